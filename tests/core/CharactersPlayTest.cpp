// The sample world's characters in the running game: the knight placed beside the start
// stands and plays his idle animation frame after frame, and keeps his place and height.
#include <sstream>

#include "tests/support/ProgramTestSupport.h"

namespace {

namespace fs = std::filesystem;

struct CharacterLineType {
    std::string Name;
    int Action = -1;
    float Time = -1;
    float X = 0, Y = 0, Z = 0;
};

// "character ROW NAME action A time T position X Y Z mode M health H"
CharacterLineType ParseCharacterLine(const std::string& line) {
    CharacterLineType c;
    std::istringstream in(line);
    std::string word, row;
    in >> word >> row >> c.Name >> word >> c.Action >> word >> c.Time >> word >> c.X >> c.Y >> c.Z;
    return c;
}

class CharactersPlayTest : public ProgramTest {
  protected:
    // The knight's line of the state report after `frames` frames.
    CharacterLineType KnightAfter(int frames) {
        const fs::path report = home / ("report" + std::to_string(frames) + ".txt");
        const fs::path shot = home / ("frame" + std::to_string(frames) + ".png");
        EXPECT_EQ(Run("--start --constant-frame-time 33 --quit-after-frame " + std::to_string(frames) +
                      " --state-report '" + report.string() + "' --screenshot-at-frame " +
                      std::to_string(frames) + " '" + shot.string() + "'"),
                  0);
        const std::string r = ReadReport(report);
        const std::string line = ReportLine(r, "character 2 ");
        EXPECT_FALSE(line.empty()) << r;
        int width = 0, height = 0;
        EXPECT_FALSE(Screenshot(shot, width, height).empty());
        return ParseCharacterLine(line);
    }
};

TEST_F(CharactersPlayTest, TheKnightPlaysHisIdleAnimationInPlace) {
    const CharacterLineType early = KnightAfter(120), late = KnightAfter(300);
    EXPECT_EQ(early.Name, "Knight");
    // A stand (with his sword drawn or not) or one of its idle variants.
    for (const CharacterLineType& k : {early, late})
        EXPECT_TRUE((k.Action >= 0 && k.Action <= 3) || (k.Action >= 98 && k.Action <= 137)) << k.Action;
    EXPECT_NE(early.Time, late.Time);  // the animation runs on
    EXPECT_NEAR(late.X, -2, 0.01f);
    EXPECT_NEAR(late.Z, 8, 0.01f);
    EXPECT_NEAR(late.Y, early.Y, 0.01f);
}

}  // namespace
