#include "script/ScriptCommands.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(ScriptCommandTable, HasOneRowPerCodeWithTheUtilitiesWords) {
    ASSERT_EQ(ScriptCommandTable.size(), 277u);
    std::set<std::string> seen;
    for (int32_t code = 0; code < ScriptCommandCount; ++code) {
        const ScriptCommandInfo& row = ScriptCommandTable[size_t(code)];
        ASSERT_NE(row.Word, nullptr) << "code " << code;
        EXPECT_STREQ(row.Word, ScriptCommandNames[code]) << "code " << code;
        EXPECT_TRUE(seen.insert(row.Word).second) << "word used twice: " << row.Word;
        EXPECT_EQ(ScriptCommandCode(row.Word), code) << row.Word;
    }
    EXPECT_STREQ(ScriptCommandTable[0].Word, "NONE");
    EXPECT_EQ(ScriptCommandTable[0].Handler, nullptr);  // NONE never does anything
    EXPECT_STREQ(ScriptCommandTable[83].Word, "OBJECT_MOVE_SPEED");
}

}  // namespace
