// The village square by night, through the built program as a person plays it: a new game
// whose player is put by the well (one line added to the map's new-game handler in the test's
// copy) steps back and looks over the square, then Page Up brings the evening and a second
// press, a second later, the night. At midnight the moon lights the square: the houses, the
// cobbles and the player's own figure are made out, in a light darker and bluer than the
// sunset's, and the picture is kept (VillageMidnight). The keys are held for real durations,
// so the same run plays at 50 ms a frame as at 33.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/ProgramTestSupport.h"
#include "tests/support/TimedInput.h"

#include <gtest/gtest.h>

namespace villagenight {

namespace fs = std::filesystem;

constexpr int32_t Width = 1024, Height = 768;
constexpr int32_t KeyPageUp = 33;

// Back from the well and a look a little up over the square; the evening; the night.
std::string ScriptAt(int32_t frameTime) {
    const std::string pageUp = std::to_string(KeyPageUp);
    TimedInput in(frameTime);
    in.Hold(100, "Down", 1350).At(1600, "cursor 512 360").Hold(2000, pageUp, 100).Hold(3000, pageUp, 100);
    return in.Text;
}
// The pictures: the square at noon, at sunset (the evening just begun) and at midnight.
struct ShotType {
    const char* Name;
    int32_t At;
};
constexpr int32_t MidnightAt = 3700;
constexpr ShotType Shots[] = {{"Noon", 1900}, {"Sunset", 2600}, {"Midnight", MidnightAt}};

// The mean red, green and blue of a box of the picture, and its brightness as the eye
// weighs the three.
struct MeanColour {
    double R = 0, G = 0, B = 0;
    double Luma() const { return 0.299 * R + 0.587 * G + 0.114 * B; }
};
MeanColour Mean(const std::vector<uint32_t>& p, int32_t left, int32_t top, int32_t width, int32_t height) {
    MeanColour m;
    for (int32_t y = top; y < top + height; ++y)
        for (int32_t x = left; x < left + width; ++x) {
            const uint32_t c = p[size_t(y * Width + x)];
            m.R += double(c >> 16 & 0xFF), m.G += double(c >> 8 & 0xFF), m.B += double(c & 0xFF);
        }
    const double n = double(width * height);
    m.R /= n, m.G /= n, m.B /= n;
    return m;
}
// The boxes, with the camera behind the player looking north over the well: the plastered
// wall of the house on the right, the cobbles at the bottom left, and the player's back
// (his shirt) at the bottom middle.
MeanColour Wall(const std::vector<uint32_t>& p) { return Mean(p, 820, 150, 150, 90); }
MeanColour Cobbles(const std::vector<uint32_t>& p) { return Mean(p, 0, 660, 400, 100); }
MeanColour Figure(const std::vector<uint32_t>& p) { return Mean(p, 480, 540, 60, 70); }

class VillageNightPlayTest : public ProgramTest {};

TEST_F(VillageNightPlayTest, AtMidnightTheMoonShowsTheSquareAndThePlayer) {
    SwitchGuideOff();
    AddToNewGame("MAIN_CHARACTER_POS_OBJ_NEAR, VillageWell01");
    for (const int32_t frameTime : {33, 50}) {
        SCOPED_TRACE(frameTime);
        const fs::path input = home / "night.input", report = home / "state.txt";
        std::ofstream(input, std::ios::binary | std::ios::trunc) << ScriptAt(frameTime);
        std::string shots;
        for (const ShotType& shot : Shots)
            shots += " --screenshot-at-frame " + std::to_string(TimedInput(frameTime).Frame(shot.At)) + " '" +
                     (home / (std::string(shot.Name) + ".png")).string() + "'";
        ASSERT_EQ(Run("--start --windowed --width " + std::to_string(Width) + " --height " +
                      std::to_string(Height) + " --constant-frame-time " + std::to_string(frameTime) +
                      " --quit-after-frame " + std::to_string(TimedInput(frameTime).Frame(MidnightAt) + 1) +
                      " --input-script '" + input.string() + "' --state-report '" + report.string() + "'" +
                      shots),
                  0)
            << Output();
        EXPECT_NE(ReportLine(ReadReport(report), "global NIGHT ").find("2.000"), std::string::npos)
            << "the night, Page Up's third hour";

        std::vector<std::vector<uint32_t>> pictures;
        for (const ShotType& shot : Shots) {
            int width = 0, height = 0;
            pictures.push_back(Screenshot(home / (std::string(shot.Name) + ".png"), width, height));
            ASSERT_EQ(width, Width) << shot.Name;
            ASSERT_EQ(height, Height) << shot.Name;
        }
        const std::vector<uint32_t>&noon = pictures[0], &sunset = pictures[1], &midnight = pictures[2];
        // Made out: the wall and the cobbles well above black, the player's back apart from
        // the cobbles around him and blue with his shirt, not a black shape.
        const MeanColour wall = Wall(midnight), cobbles = Cobbles(midnight), figure = Figure(midnight);
        EXPECT_GT(wall.Luma(), 40);
        EXPECT_GT(cobbles.Luma(), 15);
        EXPECT_GT(std::abs(figure.Luma() - cobbles.Luma()), 6);
        EXPECT_GT(figure.B, figure.R + 10);
        // Night as night: darker than at sunset and than by day, and blue where the sunset
        // is red.
        const MeanColour sunsetWall = Wall(sunset), noonWall = Wall(noon);
        EXPECT_LT(wall.Luma(), sunsetWall.Luma());
        EXPECT_LT(wall.Luma(), noonWall.Luma() / 2);
        EXPECT_GT(wall.B, wall.R + 20);
        EXPECT_GT(sunsetWall.R, sunsetWall.B + 20);
        // The picture is kept at 33 ms a frame: at 50 the walk back ends a step apart.
        if (frameTime == 33) ExpectMatchesGoldenImage("core", "VillageMidnight", midnight, Width, Height);
        if (const char* folder = std::getenv("QM_KEEP_SHOTS"))
            for (const ShotType& shot : Shots)
                fs::copy_file(home / (std::string(shot.Name) + ".png"),
                              fs::path(folder) /
                                  (std::string(shot.Name) + std::to_string(frameTime) + ".png"),
                              fs::copy_options::overwrite_existing);
    }
}

}  // namespace villagenight
