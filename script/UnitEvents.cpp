// The state of the event entry points that outlives one raise: the item-use answer and
// the observer that tests install.
#include "script/UnitEvents.h"

bool UseAllowed = false;

namespace {
EventObserver CurrentObserver = nullptr;
}

void SetEventObserver(EventObserver observer) { CurrentObserver = observer; }

void NotifyEventObserver(const RaisedEventType& event) {
    if (CurrentObserver) CurrentObserver(event);
}

void ResetEvents() {
    CurrentObserver = nullptr;
    UseAllowed = false;
}
