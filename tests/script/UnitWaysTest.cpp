// Ways: reading "Way.scr", the reversed copies, the handles the file leaves open, the curve
// samples and their lengths, and a map load that keeps the forward ways.
#include "script/UnitWays.h"

#include "base/UnitLoadError.h"
#include "base/UnitSettings.h"
#include "tests/script/ScriptLoaderTestSupport.h"

namespace {

// Each component is checked on its own against an absolute tolerance of 1e-4. A failure is
// reported at the lines in this helper, so the label is what tells one call from another.
void ExpectNear(const Vector3Type& a, const Vector3Type& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

class WayTest : public ScriptLoaderTest {
  protected:
    // Goes through a real script file and the empty map name, so only the common ways are read.
    // The returned reference points into WayList and must not be used after another load; at(0)
    // throws when no way was loaded.
    const GroundWayType& Load(const std::vector<std::string>& lines) {
        WriteScript("Way.scr", lines);
        LoadScripts("");
        return WayList.at(0);
    }
};

TEST_F(WayTest, SectionWordsAreExactRows) {
    EXPECT_EQ(WaySectionCode("WAY"), 1);
    EXPECT_EQ(WaySectionCode("POINT"), 2);
    EXPECT_EQ(WaySectionCode("NONE"), 0);
    // The lookup itself is case-sensitive, yet an indented lower-case "point" row loads in a later
    // test, so the loader has to normalise the word before it asks for the code.
    EXPECT_EQ(WaySectionCode("way"), 0);
}

TEST_F(WayTest, TwoPointsWithoutHandlesMakeAStraightCurve) {
    // The points lie 10 apart on the x axis, so each made handle is 0.4 x 10 = 4 long.
    const GroundWayType& w =
        Load({"WAY, Line, 1", "POINT, 0, 0, 0, 0, 0, 0, 0, 0, 0", "POINT, 10, 0, 0, 0, 0, 0, 0, 0, 0"});
    const WayPointType &a = w.Points[0], &b = w.Points[1];
    ExpectNear(a.HandleOut, Vector3(4, 0, 0), "0.4 of the distance, toward the next point");
    ExpectNear(a.HandleIn, Vector3(-4, 0, 0), "the first point aims at the second");
    ExpectNear(b.HandleIn, Vector3(-4, 0, 0), "the last point aims from the one before");
    EXPECT_FLOAT_EQ(a.InLength, 4);
    EXPECT_FLOAT_EQ(a.OutHandleLength, 4);
    // Points and handles all lie on the x axis, so the samples may not leave it, nor overshoot
    // either end.
    for (const Vector3Type& s : a.Samples) {
        EXPECT_NEAR(s.y, 0, 1e-5f);
        EXPECT_NEAR(s.z, 0, 1e-5f);
        EXPECT_GE(s.x, -1e-4f);
        EXPECT_LE(s.x, 10 + 1e-4f);
    }
    ExpectNear(a.Samples.front(), a.Position, "the curve starts at the point");
    ExpectNear(a.Samples.back(), b.Position, "and ends at the next");
    EXPECT_NEAR(a.Lengths.back(), 10, 1e-3f);
    // Lengths accumulate along the curve: the last entry is the whole length, 10 here, and no
    // entry may be smaller than the one before it.
    for (size_t k = 1; k < a.Lengths.size(); ++k) EXPECT_GE(a.Lengths[k], a.Lengths[k - 1]);
    // The last point has no curve.
    for (size_t k = 0; k < b.Samples.size(); ++k) {
        ExpectNear(b.Samples[k], Vector3(0, 0, 0), "last point's sample");
        EXPECT_EQ(b.Lengths[k], 0);
    }
}

TEST_F(WayTest, GivenHandlesStayAndNumbersAreRead) {
    // A POINT row holds the position, the in handle, the out handle and then the user number. The
    // row before the first WAY has no way to join and is dropped, which is why three points remain
    // out of four.
    const GroundWayType& w =
        Load({"// a comment", "POINT, 9, 9, 9, 0, 0, 0, 0, 0, 0, 99",  // before any WAY
              "WAY, Ring, 5", "POINT, 0, 0, 0, 0, 0, -1, 0, 0, 2, 7", "  point, 0, 0, 10, 0, 0, 0, 0, 0, 0",
              "POINT, 5, 0, 10, 1, 0, 0, 0, 0, 0, 3x", "NOTE, ignored"});
    ASSERT_EQ(w.Points.size(), 3u);
    EXPECT_EQ(w.Name, "Ring");
    EXPECT_EQ(w.Id, 5);
    const WayPointType& given = w.Points[0];
    ExpectNear(given.HandleIn, Vector3(0, 0, -1), "given in");
    ExpectNear(given.HandleOut, Vector3(0, 0, 2), "given out");
    EXPECT_FLOAT_EQ(given.InLength, 1);
    EXPECT_FLOAT_EQ(given.OutLength, 2);
    EXPECT_EQ(given.UserNumber, 7);
    // A row that ends before the user number leaves it at -1, while "3x" below yields its leading
    // digits, 3.
    EXPECT_EQ(w.Points[1].UserNumber, -1);
    EXPECT_EQ(w.Points[2].UserNumber, 3);
    // The middle point's neighbours do not change the given handles; one zero handle
    // (the last point's) has both made.
    ExpectNear(w.Points[2].HandleOut, Vector3(2, 0, 0), "made: 0.4 x 5 along the last stretch");
    // The row gave (1, 0, 0) as its in handle, but its out handle was zero, so the given one is
    // replaced as well.
    ExpectNear(w.Points[2].HandleIn, Vector3(-2, 0, 0), "made");
}

TEST_F(WayTest, ReversedCopiesFollowTheForwardWays) {
    SystemSettings.WAY_BACK_OFFSET = 100;
    Load({"WAY, A, 5", "POINT, 0, 0, 0, 0, 0, -1, 0, 0, 1, 1", "POINT, 0, 0, 10, 0, 0, -2, 0, 0, 3, 2",
          "WAY, Empty, 6"});
    ASSERT_EQ(WayList.size(), 4u);
    // This is the index of the last forward way, not a count: forward ways take 0 and 1, and their
    // copies follow in the same order at 2 and 3. A way without points is copied too.
    EXPECT_EQ(ForwardWayHigh, 1);
    const GroundWayType& back = WayList[2];
    EXPECT_EQ(back.Name, "A-B");
    // The forward id plus WAY_BACK_OFFSET: 5 + 100.
    EXPECT_EQ(back.Id, 105);
    EXPECT_EQ(WayList[3].Name, "Empty-B");
    ASSERT_EQ(back.Points.size(), 2u);
    const WayPointType &first = back.Points[0], &forwardLast = WayList[0].Points[1];
    ExpectNear(first.Position, forwardLast.Position, "reversed order");
    ExpectNear(first.HandleIn, forwardLast.HandleOut, "the handles swap");
    ExpectNear(first.HandleOut, forwardLast.HandleIn, "the handles swap");
    EXPECT_FLOAT_EQ(first.InLength, forwardLast.OutLength);
    EXPECT_EQ(first.UserNumber, 2);
    ExpectNear(first.StartPosition, first.Position, "a reversed point starts at itself");
    ExpectNear(WayList[0].Points[0].StartPosition, Vector3(0, 0, 0), "a forward one at the origin");
    ExpectNear(first.Samples.back(), back.Points[1].Position, "the reversed curve runs back");
}

TEST_F(WayTest, AMiddlePointBetweenTwoEqualNeighboursAimsAlongZ) {
    // The neighbours coincide, so the line between them has no direction and the z axis stands in.
    // The lengths still come from the real distance, the root of 3 x 3 + 4 x 4, which is 5.
    const GroundWayType& w = Load({"WAY, Back, 1", "POINT, 0, 0, 0, 0, 0, 0, 0, 0, 0",
                                   "POINT, 3, 4, 0, 0, 0, 0, 0, 0, 0", "POINT, 0, 0, 0, 0, 0, 0, 0, 0, 0"});
    ExpectNear(w.Points[1].HandleOut, Vector3(0, 0, 2), "(0, 0, 1) x 0.4 x 5");
    ExpectNear(w.Points[1].HandleIn, Vector3(0, 0, -2), "(0, 0, 1) x -(0.4 x 5)");
}

TEST_F(WayTest, AOnePointWayHasNoHandlesAndNoCurve) {
    const GroundWayType& w = Load({"WAY, Post, 3", "POINT, 1, 2, 3, 0, 0, 0, 0, 0, 0"});
    ASSERT_EQ(w.Points.size(), 1u);
    ExpectNear(w.Points[0].HandleIn, Vector3(0, 0, 0), "no neighbour");
    ExpectNear(w.Points[0].HandleOut, Vector3(0, 0, 0), "no neighbour");
    EXPECT_EQ(w.Points[0].Lengths.back(), 0);
    ExpectNear(w.Points[0].Samples[50], Vector3(0, 0, 0), "no curve");
}

TEST_F(WayTest, AMapLoadKeepsTheForwardWaysAndBuildsTheReversedBlockOnce) {
    const std::vector<std::string> common = {
        "WAY, A, 1", "POINT, 0, 0, 0, 0, 0, 0, 0, 0, 0", "POINT, 4, 0, 4, 0, 0, 0, 0, 0, 0",
        "POINT, 0, 0, 8, 0, 0, 0, 0, 0, 0", "POINT, 4, 0, 8, 0, 0, 0, 0, 0, 0"};
    const std::vector<std::string> map = {"WAY, B, 2", "POINT, 0, 0, 0, 0, 0, 0, 0, 0, 0",
                                          "POINT, 0, 0, 5, 1, 0, 0, 0, 0, 1"};
    WriteScript("Map/Way.scr", map);
    Load(common);
    // Values no load would produce, so the comparison at the end shows whether the map load reset
    // them on the ways it kept.
    for (WayPointType& p : WayList[0].Points) p.Passed = 1, p.StartPosition = Vector3(9, 9, 9);  // a mover's marks
    LoadScripts("Map");
    LoadScripts("Map");  // a second map load changes nothing but the map's ways, read again
    // A copy, because the load of the combined file below replaces WayList.
    const std::vector<GroundWayType> loaded = WayList;
    EXPECT_EQ(ForwardWayHigh, 2);
    std::vector<std::string> names;
    for (const GroundWayType& w : loaded) names.push_back(w.Name);
    // The reversed block is dropped and rebuilt behind all the forward ways at each map load; had
    // it been kept, "A-B" would stand between the forward ways.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "B", "A-B", "B-B", "B-B"}));
    // The same as one file holding all of them.
    std::vector<std::string> all = common;
    all.insert(all.end(), map.begin(), map.end());
    all.insert(all.end(), map.begin(), map.end());
    std::filesystem::remove_all(Dir / "Map");
    Load(all);
    // Must stop the test on a mismatch, since the loops index both lists with the same numbers.
    ASSERT_EQ(WayList.size(), loaded.size());
    for (size_t w = 0; w < loaded.size(); ++w)
        for (size_t i = 0; i < loaded[w].Points.size(); ++i) {
            const WayPointType &a = loaded[w].Points[i], &b = WayList[w].Points[i];
            ExpectNear(a.HandleIn, b.HandleIn, "in");
            ExpectNear(a.HandleOut, b.HandleOut, "out");
            // A sample from inside the curve, where the handles shape it; the ends would match
            // whatever the handles were.
            ExpectNear(a.Samples[37], b.Samples[37], "sample");
            EXPECT_FLOAT_EQ(a.Lengths.back(), b.Lengths.back());
            EXPECT_EQ(a.Passed, b.Passed) << "a map load leaves no point passed";
            ExpectNear(a.StartPosition, b.StartPosition, "start");
        }
}

// Long ways load whole; only a count of points no person writes is refused.
TEST_F(WayTest, OnlyARunawayCountOfPointsIsRefused) {
    std::vector<std::string> lines = {"WAY, Long, 1"};
    for (int32_t i = 0; i < 40000; ++i) lines.push_back("POINT, " + std::to_string(i) + ", 0, 0");
    WriteScript("Way.scr", lines);
    LoadScripts("");
    ASSERT_EQ(WayList.size(), 2u);
    EXPECT_EQ(WayList[0].Points.size(), 40000u);
    // The reversed copy is as long as its forward way.
    EXPECT_EQ(WayList[1].Points.size(), 40000u);
    lines.resize(1);
    for (int32_t i = 0; i <= 65536; ++i) lines.push_back("POINT");
    WriteScript("Way.scr", lines);
    try {
        LoadScripts("");
        // Without this a load that throws nothing would pass unnoticed.
        ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("line 65538:"), std::string::npos) << e.what();
    }
    EXPECT_EQ(WayList.size(), 2u);  // the table stays as the last load left it
}

}  // namespace
