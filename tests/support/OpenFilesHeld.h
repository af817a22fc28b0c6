// Holds the process below the open files it has, so that every open fails with "too many
// open files" while the holder lives, where a status look (stat) still answers. The tests
// run as a user whom permissions cannot stop; this is how they make a file that is there
// unreadable.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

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
