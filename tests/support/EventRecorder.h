// Records the events the engine raises through the script engine's entry points while it
// lives, through the event observer seam; a test may also answer an item's use handler by
// setting UseAllowed in Answer.
#pragma once

#include <cstdint>
#include <vector>

#include "script/UnitEvents.h"
#include "script/UnitScriptRun.h"

class EventRecorder {
  public:
    EventRecorder() {
        Events().clear();
        Answer() = nullptr;
        SetEventObserver(&Record);
    }
    ~EventRecorder() {
        SetEventObserver(nullptr);
        Answer() = nullptr;
    }
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    const std::vector<RaisedEventType>& Raised() const { return Events(); }
    int32_t Count(uint8_t ownerKind, int32_t event) const {
        int32_t n = 0;
        for (const RaisedEventType& e : Events()) n += e.OwnerKind == ownerKind && e.Event == event;
        return n;
    }
    void Clear() { Events().clear(); }
    // Called for every recorded event, as a handler would run (for example to run CANUSE).
    static void (*&Answer())(const RaisedEventType&) {
        static void (*answer)(const RaisedEventType&) = nullptr;
        return answer;
    }

  private:
    static std::vector<RaisedEventType>& Events() {
        static std::vector<RaisedEventType> events;
        return events;
    }
    static void Record(const RaisedEventType& e) {
        Events().push_back(e);
        if (Answer()) Answer()(e);
    }
};
