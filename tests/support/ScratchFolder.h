// A scratch folder under the system's temporary folder, named after the process and the
// caller's name, emptied when made and removed by its destructor.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// The process a test's folder is named after: the test program's own. A death test's child
// (run again from the start by the "threadsafe" style) takes its parent's, so the folder its
// test made is the one the parent's test removes: the child dies before any clean-up of its
// own, and its parent waits on it meanwhile.
inline std::string TestProcessName() {
    return std::to_string(GTEST_FLAG_GET(internal_run_death_test).empty() ? getpid() : getppid());
}

// A name made fit for one folder: the "/" of a parameterised test's name made "_" (it would
// make a folder within a folder, and only the inner one would be removed).
inline std::string ScratchName(std::string name) {
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}

// A folder under the system's temporary folder named after the process and the running test,
// so parallel test processes never share one.
inline std::filesystem::path PerTestFolder(const std::string& prefix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string test = std::string(info->test_suite_name()) + "_" + info->name();
    return std::filesystem::temp_directory_path() / (prefix + "_" + TestProcessName() + "_" + ScratchName(test));
}

class ScratchFolder {
  public:
    explicit ScratchFolder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / ("qm_" + std::to_string(getpid()) + "_" + ScratchName(name))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    std::string Folder() const { return path_.string() + "/"; }

  private:
    std::filesystem::path path_;
};
