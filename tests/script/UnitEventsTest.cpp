// The event observer seam: every raise reaches the installed observer with its owner kind,
// type row, event and owner, and an observer can answer an item's use as CANUSE would.
#include <gtest/gtest.h>

#include "script/UnitEvents.h"
#include "script/UnitScriptRun.h"
#include "tests/support/EventRecorder.h"

namespace {

TEST(EventObserverTest, SeesEveryRaiseWithItsOwner) {
    ResetEvents();
    EventRecorder events;
    RunCharacterEvent(2, CharacterEventHit, -1);
    RunObjectEvent(5, ObjectEventCrash, 7);
    RunItemEvent(1, ItemEventUse, -1);
    RunGlobalEvent(GlobalEventTimer);
    ASSERT_EQ(events.Raised().size(), 4u);
    const RaisedEventType expected[] = {{OwnerCharacter, 2, CharacterEventHit, -1},
                                        {OwnerObject, 5, ObjectEventCrash, 7},
                                        {OwnerItem, 1, ItemEventUse, -1},
                                        {OwnerGlobal, -1, GlobalEventTimer, -1}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(events.Raised()[i].OwnerKind, expected[i].OwnerKind);
        EXPECT_EQ(events.Raised()[i].TypeRow, expected[i].TypeRow);
        EXPECT_EQ(events.Raised()[i].Event, expected[i].Event);
        EXPECT_EQ(events.Raised()[i].OwnerIndex, expected[i].OwnerIndex);
    }
}

TEST(EventObserverTest, AnObserverCanAnswerAnItemsUse) {
    ResetEvents();
    {
        EventRecorder events;
        EventRecorder::Answer() = [](const RaisedEventType& e) { UseAllowed = e.Event == ItemEventUse; };
        RunItemEvent(0, ItemEventUse, -1);
        EXPECT_TRUE(UseAllowed);
    }
    RunItemEvent(0, ItemEventUseBack, -1);  // no observer any more: nothing happens
    EXPECT_TRUE(UseAllowed);
    ResetEvents();
    EXPECT_FALSE(UseAllowed);
}

}  // namespace
