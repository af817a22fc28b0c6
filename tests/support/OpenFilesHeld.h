// Holds the process below the open files it has, so that every open fails with "too many
// open files" while the holder lives, where a status look (stat) still answers. The tests
// run as a user whom permissions cannot stop; this is how they make a file that is there
// unreadable.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

// The sanitizers' runtime opens a pipe to probe memory before it checks a polymorphic call
// (an exception's what()); with no file left to open the probe fails and it reports an
// invalid object. A case that has the engine catch and read an error while files are held
// stands aside in the sanitizers' build.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool OpenFilesHeldBlindsSanitizers = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool OpenFilesHeldBlindsSanitizers = true;
#else
inline constexpr bool OpenFilesHeldBlindsSanitizers = false;
#endif
#else
inline constexpr bool OpenFilesHeldBlindsSanitizers = false;
#endif

class OpenFilesHeld {
  public:
    OpenFilesHeld() {
        getrlimit(RLIMIT_NOFILE, &Saved);
        const int lowestFree = dup(0);
        close(lowestFree);
        rlimit held = Saved;
        held.rlim_cur = rlim_t(lowestFree);
        setrlimit(RLIMIT_NOFILE, &held);
    }
    ~OpenFilesHeld() { setrlimit(RLIMIT_NOFILE, &Saved); }
    OpenFilesHeld(const OpenFilesHeld&) = delete;
    OpenFilesHeld& operator=(const OpenFilesHeld&) = delete;

  private:
    rlimit Saved{};
};
