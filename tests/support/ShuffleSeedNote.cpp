// Every test program links this file: a run in shuffled order says its seed even in
// GoogleTest's brief mode (which CI's shares use, and in which GoogleTest leaves its own note
// out), with the share and the filter it ran, so that an order that failed can be run again
// from the log alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

class ShuffleSeedNote : public ::testing::EmptyTestEventListener {
    void OnTestIterationStart(const ::testing::UnitTest& unitTest, int /*iteration*/) override {
        // Without brief mode GoogleTest says the seed itself, in the same opening words.
        if (!GTEST_FLAG_GET(shuffle) || !GTEST_FLAG_GET(brief)) return;
        const std::string seed = std::to_string(unitTest.random_seed());
        std::string again;
        const char* total = std::getenv("GTEST_TOTAL_SHARDS");
        const char* index = std::getenv("GTEST_SHARD_INDEX");
        if (total && index) again += std::string("GTEST_TOTAL_SHARDS=") + total + " GTEST_SHARD_INDEX=" + index + " ";
        std::error_code error;
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
        again += (error ? std::string("the program") : program.string()) + " --gtest_shuffle --gtest_random_seed=" + seed;
        const std::string filter = GTEST_FLAG_GET(filter);
        if (filter != "*") again += " '--gtest_filter=" + filter + "'";
        std::printf("Note: Randomizing tests' orders with a seed of %s; to run this order again: %s\n", seed.c_str(),
                    again.c_str());
        std::fflush(stdout);
    }
};

// Appended at program start, before GoogleTest reads its flags: the brief printer it then
// puts in place of its default one comes after this listener, so the note comes first.
[[maybe_unused]] const bool NoteAdded =
    (::testing::UnitTest::GetInstance()->listeners().Append(new ShuffleSeedNote), true);

}  // namespace
