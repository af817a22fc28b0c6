// The sample world's hand carts on the way "Lane", played through the built program: End
// starts both; twenty seconds later the front cart has reached the end of the way, and the
// one behind it, which gives way to it at every point (they share the way), still rolls
// north, offering its move sound.
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/ProgramTestSupport.h"

namespace {

namespace fs = std::filesystem;

struct MoverLine {
    int Row = -1, Way = -1, Point = -1;
    float Speed = 0, X = 0, Y = 0, Z = 0;
};

std::vector<MoverLine> Movers(const std::string& report) {
    std::vector<MoverLine> movers;
    for (size_t at = report.find("\nmover "); at != std::string::npos; at = report.find("\nmover ", at + 1)) {
        MoverLine m;
        if (std::sscanf(report.c_str() + at + 1, "mover %d way %d point %d speed %f position %f %f %f", &m.Row, &m.Way,
                        &m.Point, &m.Speed, &m.X, &m.Y, &m.Z) == 7)
            movers.push_back(m);
    }
    return movers;
}

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST_F(ProgramTest, EndStartsBothCartsAlongTheLaneWithTheirRollingSound) {
    const fs::path script = home / "carts.txt", report = home / "state.txt", shot = home / "carts.png";
    const std::string text = "# End starts the carts\n10 key down End\n11 key up End\n";
    ASSERT_TRUE(WriteFileBytes(script.string(), std::vector<uint8_t>(text.begin(), text.end())));
    ASSERT_EQ(Run("--start --windowed --width 320 --height 240 --constant-frame-time 33 --quit-after-frame 610 "
                  "--input-script '" +
                  script.string() + "' --state-report '" + report.string() + "' --screenshot-at-frame 300 '" +
                  shot.string() + "'"),
              0)
        << Output();
    const std::string r = ReadReport(report);
    EXPECT_EQ(ReportLine(r, "frames"), "frames 610");
    EXPECT_EQ(Count(r, " object EVENT_WAYSTART "), 2) << r;
    EXPECT_GE(Count(r, " object EVENT_WAYPOINT "), 8) << r;
    EXPECT_EQ(Count(r, " object EVENT_WAYEND "), 1) << r;
    EXPECT_GE(Count(r, " object EVENT_WAYCOLLISION "), 1) << r;
    // The first cart started for point 1 (numbered 2) from the way's start and has passed
    // points since; its number variable follows.
    EXPECT_EQ(ReportLine(r, "global CARTWAY"), "global CARTWAY number 1.000");
    float point = 0;
    ASSERT_EQ(std::sscanf(ReportLine(r, "global CARTPOINT").c_str(), "global CARTPOINT number %f", &point), 1) << r;
    EXPECT_GE(point, 4);
    const std::vector<MoverLine> movers = Movers(r);
    ASSERT_EQ(movers.size(), 1u) << r;
    EXPECT_NEAR(movers[0].X, 12, 0.01f);
    EXPECT_GT(movers[0].Z, -8);
    EXPECT_GT(movers[0].Speed, 0.9f);
    EXPECT_EQ(movers[0].Point, int(point) - 1) << "the variable holds the number of the point it heads for";
    float attenuation = 1, sx = 0, sy = 0, sz = 0;
    ASSERT_EQ(std::sscanf(ReportLine(r, "moving-sound Roll").c_str(),
                          "moving-sound Roll attenuation %f source %f %f %f", &attenuation, &sx, &sy, &sz),
              4)
        << r;
    EXPECT_LT(attenuation, 1);
    EXPECT_GT(attenuation, 0);
    EXPECT_NEAR(sz, movers[0].Z, 0.001f) << "the rolling cart is the source";
    // The ambient step plays the rolling sound from there.
    EXPECT_NE(ReportLine(r, "ambient").find("\"Roll\" 1 "), std::string::npos) << r;
    EXPECT_GT(fs::file_size(shot), 0u);
}

}  // namespace
