// A hand-in: a call that a lower unit makes upward, through a function pointer it declares
// and program start sets (HandInUnitHooks, core/UnitHooks.h), since the unit may not include
// the one above. Every program sets them all before anything else runs, so a call through
// one still unset is a program that skipped that step: it would lose events, scripts or
// voices without a word. The call names the hand-in on standard error and ends the program
// instead, so no test and no run can miss it (a throw could be taken by the frame's guard).
#pragma once

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void UnsetHandInCalled(const char* handIn) {
    std::fprintf(stderr,
                 "the hand-in %s was called before it was set: every program runs HandInUnitHooks "
                 "(core/UnitHooks.h) first\n",
                 handIn);
    std::fflush(stderr);
    std::abort();
}
