// The set-up rules of placed objects that read the mesh engine: line objects (kind 4) and
// ground-fitted objects (kind 5) copy the vertex positions of one part of their model,
// and a type with "Work" starts its model's "Work" animation whatever the file stored.
#include "base/UnitGlobal.h"
#include "data/UnitWorldFile.h"
#include "tests/graphics/MeshTestSupport.h"
#include "tests/support/WorldFixtures.h"
#include "tools/writers/WorldWriter.h"

namespace {

class WorldFileModelTest : public MeshTest {
  protected:
    void SetUp() override {
        MeshTest::SetUp();
        SetUpWorldCatalogues();
        WritePart("a", "", {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
        WritePart("b", "", {{-1, 0, 0}, {-2, 0, 0}, {-3, 0, 0}, {-4, 0, 0}, {-5, 0, 0}, {-6, 0, 0}});
        ModelFileType f;
        f.Parts = {RootRecord(), PartRecord("A", "a"), PartRecord("B", "b")};
        ModelFileSetType idle, work;
        idle.Name = "Idle";
        work.Name = "Work";
        f.Animations = {idle, work};
        WriteModel("m.fmx", f);
        Model = Mesh.LoadMeshFile(ModelPath("m.fmx"), TextFileSeed, true);
        ASSERT_GE(Model, 0);
        ASSERT_EQ(Mesh.GetPartVertexCount(Model, 1), 3);
    }
    int32_t Model = -1;
};

TEST_F(WorldFileModelTest, VertexCopiesAndTheWorkAnimation) {
    const struct {
        uint8_t Kind;
        int32_t GeometryPart, LineFrame;
        bool Work;
        size_t Points;
        float FirstX;
        int32_t Animation;
    } cases[] = {
        {4, 1, 1, false, 3, 1, 9},  // the part itself
        {4, 1, 2, false, 6, -1, 9},
        {5, 2, 1, false, 6, -1, 9},  // part 1 x 2
        {0, 1, 1, true, 0, 0, 1},    // "Work" is the model's second animation
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Kind));
        ObjectItemType& t = GroundObjectList[0];
        t.Kind = c.Kind;
        t.Models = {Model};
        t.LinePart = {c.GeometryPart};
        t.Work = c.Work;
        t.WorkAnimation = c.Work ? 0 : -1;
        WorldMapDesc m;
        WorldObjectDesc o;
        o.TypeId = o.MeshTypeId = TestObjectId;
        o.Part = c.LineFrame;
        o.Animation = 9;
        m.Content.Objects = {o};
        Write(Dir.string() + "/w.map", BuildWorldMap(m));
        LoadWorld(Dir.string() + "/w.map", 0, -1);
        ASSERT_EQ(MapObjectList.size(), 1u);
        ASSERT_EQ(MapObjectList[0].LinePoints.size(), c.Points);
        if (c.Points > 0) {
            EXPECT_EQ(MapObjectList[0].LinePoints[0].x, c.FirstX);
        }
        EXPECT_EQ(MapObjectList[0].Animation, c.Animation);
    }
}

}  // namespace
