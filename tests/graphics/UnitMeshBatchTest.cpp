// Triangle batches: templates, appends up to capacity, corner overrides, and uploads and
// draws as the recording device sees them.
#include "tests/graphics/DrawTestSupport.h"

namespace {

// Gives the tests one model whose parts 1 to 3 have 12, 2 and 3 triangles. Appends copy corners
// from a part's template, so both the single-texture and the two-texture templates are prepared
// here before a test adds anything.
class BatchTest : public DrawTest {
  protected:
    int32_t Model = -1;
    void SetUp() override {
        DrawTest::SetUp();
        Model = AddModel({PlainPart(0, 12), PlainPart(1, 2), BlendPart(2, 3, 4, 3)});
        for (int32_t part = 1; part <= 3; ++part) {
            // Position zero with forward along Z and up along Y is the unturned pose, so the
            // template corners keep the part's own axes.
            Mesh.PrepareBatchPart(Model, part, Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 0));
            Mesh.PrepareMultiBatchPart(Model, part, Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 0));
        }
    }
};

TEST_F(BatchTest, AppendsStopAtCapacity) {
    Mesh.ResetBatch(7);
    // 170 appends of 12 triangles make 2040. Eight more fill the batch at 2048, so the next append
    // is cut inside the part and returns 8 instead of 12.
    for (int i = 0; i < 170; ++i) ASSERT_EQ(Mesh.AddBatchPart(7, Model, 1, {}, {.Colour = 0xFFFFFFFFu}), 12);
    EXPECT_EQ(Mesh.BatchList[7].TriangleCount, 2040);
    EXPECT_EQ(Mesh.AddBatchPart(7, Model, 1, {}, {.Colour = 0xFFFFFFFFu}), 8);
    EXPECT_EQ(Mesh.BatchList[7].TriangleCount, BatchTriangles);
    EXPECT_EQ(Mesh.AddBatchPart(7, Model, 1, {}, {.Colour = 0xFFFFFFFFu}), 0);
    // Three corners per triangle: 2048 * 3 = 6144.
    EXPECT_EQ(Mesh.BatchList[7].Vertices.size(), size_t(BatchTriangles) * 3);
    // Bad batches, models and parts are ignored.
    for (auto [batch, model, part] :
         {std::tuple{-1, Model, 1}, {BatchCount, Model, 1}, {0, Model + 1, 1}, {0, Model, 9}})
        EXPECT_EQ(Mesh.AddBatchPart(batch, model, part, {}, {}), 0);
    // Two of the bad calls name batch 0 with a wrong model or part, so this shows that a refused
    // append leaves a valid batch untouched.
    EXPECT_EQ(Mesh.BatchList[0].TriangleCount, 0);
}

TEST_F(BatchTest, WholeTrianglesAreKeptAsGivenUpToCapacity) {
    std::vector<MeshVertex> corners(size_t(9) * 3);
    // X holds the corner's own number, so a value read from the batch tells which source corner
    // landed there.
    for (size_t i = 0; i < corners.size(); ++i) corners[i].X = float(i), corners[i].Diffuse = 0x12345678u;
    Mesh.ResetBatch(3);
    EXPECT_EQ(Mesh.AddBatchTriangles(3, corners.data(), 2), 2);
    EXPECT_EQ(Mesh.BatchList[3].Vertices[5].X, 5.0f);
    EXPECT_EQ(Mesh.BatchList[3].Vertices[5].Diffuse, 0x12345678u);
    // Appends go by TriangleCount, so setting it leaves room for exactly four triangles without
    // filling the batch first.
    Mesh.BatchList[3].TriangleCount = BatchTriangles - 4;
    EXPECT_EQ(Mesh.AddBatchTriangles(3, corners.data(), 9), 4);  // the rest does not fit
    EXPECT_EQ(Mesh.BatchList[3].TriangleCount, BatchTriangles);
    // Four triangles take corners 0 to 11, so the batch's very last corner is number 11.
    EXPECT_EQ(Mesh.BatchList[3].Vertices[size_t(BatchTriangles) * 3 - 1].X, 11.0f);
    EXPECT_EQ(Mesh.AddBatchTriangles(3, corners.data(), 1), 0);
    EXPECT_EQ(Mesh.AddBatchTriangles(-1, corners.data(), 1), 0);
    // A null source and a negative count are both refused with 0, and batch 4 stays empty.
    EXPECT_EQ(Mesh.AddBatchTriangles(4, nullptr, 1), 0);
    EXPECT_EQ(Mesh.AddBatchTriangles(4, corners.data(), -2), 0);
    EXPECT_EQ(Mesh.BatchList[4].TriangleCount, 0);
}

TEST_F(BatchTest, CornersAreMovedScaledAndRecolouredUnlessOverridden) {
    // This colour differs from both the override's and the append's, so a template colour that
    // slipped through would show.
    Part(Model, 2).BatchTemplate[0].Diffuse = 0xFF0000FFu;
    // Three overrides cover the first of the part's two triangles; the second falls back to the
    // template. Normals and coordinates are filled in as well, to show that they are ignored when
    // their flags are off.
    MeshVertex overrides[3];
    for (int i = 0; i < 3; ++i) {
        overrides[i].X = 100.0f + float(i);
        overrides[i].Diffuse = 0xFF00FF00u;
        overrides[i].U = 0.5f;
        overrides[i].NX = 1;
    }
    Mesh.ResetBatch(3);
    ASSERT_EQ(Mesh.AddBatchPart(3, Model, 2, overrides,
                                {.At = Vector3(10, 20, 30),
                                 .Colour = 0xFFABCDEFu,
                                 .Scale = Vector3(2, 3, 4),
                                 .SetNormal = false,
                                 .SetCoords = false}),
              2);
    const MeshParticleItemType& b = Mesh.BatchList[3];
    EXPECT_EQ(b.TriangleCount, 2);
    EXPECT_EQ(b.TextureRow, 1);  // the part's row, as the batch had none
    for (int i = 0; i < 3; ++i) {
        const MeshVertex& v = b.Vertices[size_t(i)];
        const MeshVertex& t = Part(Model, 2).BatchTemplate[size_t(i)];
        EXPECT_EQ(v.X, 100.0f + float(i));  // taken, not moved or scaled
        // Neither the offset of 20 nor the scale of 3 shows in Y, as an overridden position is
        // final.
        EXPECT_EQ(v.Y, t.Y);
        EXPECT_EQ(v.Diffuse, 0xFF00FF00u);
        EXPECT_EQ(v.NX, t.NX);  // normals and coordinates were not asked for
        EXPECT_EQ(v.U, t.U);
    }
    for (int i = 3; i < 6; ++i) {
        const MeshVertex& v = b.Vertices[size_t(i)];
        const MeshVertex& t = Part(Model, 2).BatchTemplate[size_t(i)];
        // Scale comes before the move: a template corner at (1, 0, 0) ends at (12, 20, 30).
        EXPECT_EQ(v.X, 10 + 2 * t.X);
        EXPECT_EQ(v.Y, 20 + 3 * t.Y);
        EXPECT_EQ(v.Z, 30 + 4 * t.Z);
        EXPECT_EQ(v.Diffuse, 0xFFABCDEFu);
    }
    // An append supplies a texture row when the batch has none; a row chosen here must survive
    // later appends of parts with other rows.
    Mesh.SetBatchTexture(3, 4);
    Mesh.AddBatchPart(/*batch=*/3, Model, /*part=*/1, {}, {});
    EXPECT_EQ(Mesh.BatchList[3].TextureRow, 4);  // a row set stays
}

TEST_F(BatchTest, TemplatesTakeThePoseAndTheTemplateVertexAnswersSafely) {
    Part(Model, 2).Scale = Vector3(2, 2, 2);
    // The template takes up the turn and the part's scale but not the position, since each append
    // brings its own. The 50s are there to show up if they leaked in.
    Mesh.PrepareBatchPart(Model, 2, Vector3(50, 50, 50), Vector3(1, 0, 0), Vector3(0, 1, 0));
    MeshVertex v;
    Mesh.GetBatchTemplateVertex(Model, 2, 2, v);
    const MeshVertex& source = Part(Model, 2).Vertices[2];  // (1, 0, 0)
    EXPECT_EQ(v.U, source.U);
    EXPECT_EQ(v.Diffuse, source.Diffuse);
    EXPECT_NEAR(v.X, 0.0f, 1e-6);  // turned, scaled, not moved
    // With forward along X and up along Y, the part's own X axis points along -Z, so (1, 0, 0)
    // scaled by 2 becomes (0, 0, -2).
    EXPECT_NEAR(v.Z, -2.0f, 1e-6);
    for (auto [model, part, index] : {std::tuple{Model, 2, 6}, {Model, 2, -1}, {Model, 9, 0}, {-1, 1, 0}}) {
        // Two triangles have corners 0 to 5, so 6 is just outside. For a bad model, part or index
        // the vertex is filled with a white default whose normal points up.
        Mesh.GetBatchTemplateVertex(model, part, index, v);
        EXPECT_EQ(v.X, 0.0f);
        EXPECT_EQ(v.NY, 1.0f);
        EXPECT_EQ(v.Diffuse, 0xFFFFFFFFu);
    }
    // A template longer than the part's vertices is cut to them.
    Part(Model, 2).Vertices.resize(3);
    // Preparing again has to shrink the template from 6 corners to 3, because the later ones no
    // longer have a source vertex.
    Mesh.PrepareBatchPart(Model, 2, Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 0));
    EXPECT_EQ(Part(Model, 2).BatchTemplate.size(), 3u);
}

TEST_F(BatchTest, TwoTextureBatchesNeedOverridesAndStopWhereTheyRunOut) {
    MeshBlendVertex overrides[4];
    // U2 is the one field this test takes from the overrides; the other groups of fields are
    // switched off in the append below.
    for (int i = 0; i < 4; ++i) overrides[i].U2 = 7;
    Mesh.ResetMultiBatch(2);
    EXPECT_EQ(Mesh.AddMultiBatchPart(2, Model, 3, {}, {}), 0);
    // A span with a valid pointer but no elements counts as no overrides, just like an empty one.
    EXPECT_EQ(Mesh.AddMultiBatchPart(2, Model, 3, std::span(overrides, 0), {}), 0);
    // Four overrides run out in the second triangle: the third is not appended.
    EXPECT_EQ(Mesh.AddMultiBatchPart(2, Model, 3, overrides,
                                     {.At = Vector3(5, 0, 0),
                                      .Colour = 0xFF112233u,
                                      .SetPosition = false,
                                      .SetNormal = false,
                                      .SetColor = false,
                                      .SetCoords = false}),
              2);
    const MeshParticleMultiItemType& b = Mesh.MultiBatchList[2];
    EXPECT_EQ(b.TriangleCount, 2);
    // Corner 3 takes the last override. Corners 4 and 5 complete the same triangle from the
    // template, so a triangle is finished once its first corner has an override.
    EXPECT_EQ(b.Vertices[3].U2, 7.0f);
    EXPECT_EQ(b.Vertices[4].U2, Part(Model, 3).MultiBatchTemplate[4].U2);
    // With SetPosition off, the template's position is used and still moved by At, here by 5 along
    // X.
    EXPECT_EQ(b.Vertices[4].X, 5 + Part(Model, 3).MultiBatchTemplate[4].X);
    EXPECT_EQ(b.TextureRow0, 3);
    EXPECT_EQ(b.TextureRow1, 4);
}

TEST_F(BatchTest, DrawsUploadPlaceAndBindButEmptyBatchesTouchNothing) {
    Mesh.ResetBatch(0);
    Mesh.DrawBatch(/*batch=*/0, Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 0), /*upload=*/true,
                   /*textureObject=*/0);
    Mesh.ResetMultiBatch(0);
    Mesh.DrawMultiBatch(/*batch=*/0, Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 0), /*upload=*/true,
                        /*textureObject0=*/0, /*textureObject1=*/0);
    // Even with an upload asked for, an empty batch must leave no record on the device.
    EXPECT_TRUE(Log().empty());

    Mesh.AddBatchPart(/*batch=*/0, Model, /*part=*/2, {}, {.At = Vector3(1, 0, 0), .Colour = 0xFF445566u});
    Mesh.DrawBatch(/*batch=*/0, Vector3(5, 6, 7), Vector3(0, 0, 1), Vector3(0, 1, 0), /*upload=*/true,
                   /*textureObject=*/0);
    auto snaps = Snapshots(Log());
    ASSERT_EQ(snaps.size(), 1u);
    EXPECT_EQ(snaps[0].Draw.value, 2u);
    EXPECT_EQ(snaps[0].Draw.format, FormatMeshVertex);
    // A texture object of 0 means the image of the batch's own row, and stage 1 stays empty for a
    // single-texture batch.
    EXPECT_EQ(snaps[0].Texture[0], Image(1));
    EXPECT_EQ(snaps[0].Texture[1], 0);
    // The fourth row of the world matrix holds the position given to DrawBatch; the vertices
    // themselves are uploaded unmoved.
    EXPECT_FLOAT_EQ(snaps[0].World.m[3][0], 5.0f);
    EXPECT_FLOAT_EQ(snaps[0].World.m[3][2], 7.0f);
    const auto drawn = DrawnVertices<MeshVertex>(snaps[0].Draw);
    ASSERT_EQ(drawn.size(), 6u);
    EXPECT_EQ(std::memcmp(drawn.data(), Mesh.BatchList[0].Vertices.data(), 6 * sizeof(MeshVertex)), 0);
    // No render or stage state is set by the batch draw.
    EXPECT_EQ(CountRecords(Log(), DrawRecordKind::RenderState) +
                  CountRecords(Log(), DrawRecordKind::StageState),
              0);

    // Appends after a draw without upload still show the old content; with upload the new.
    Mesh.AddBatchPart(/*batch=*/0, Model, /*part=*/2, {}, {.At = Vector3(1, 0, 0), .Colour = 0xFF445566u});
    Device->ClearRecordLog();
    // CommitBatch does the upload on its own, so the draw after it can pass false and still show
    // all 2 + 2 triangles.
    Mesh.CommitBatch(0);
    Mesh.DrawBatch(/*batch=*/0, Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 0), /*upload=*/false,
                   /*textureObject=*/0);
    EXPECT_EQ(Snapshots(Log())[0].Draw.value, 4u);

    // All the flags are off, so these overrides serve by their number alone: six corners let two
    // triangles through.
    MeshBlendVertex overrides[6];
    Mesh.AddMultiBatchPart(/*batch=*/1, Model, /*part=*/3, overrides,
                           {.SetPosition = false,
                            .SetNormal = false,
                            .SetColor = false,
                            .SetCoords = false,
                            .SetCoords2 = false});
    const TextureId object = Device->CreateTexture(4, 4, 1, FormatA8R8G8B8);
    Device->ClearRecordLog();
    Mesh.DrawMultiBatch(/*batch=*/1, Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 0), /*upload=*/true,
                        /*textureObject0=*/0, object);
    snaps = Snapshots(Log());
    ASSERT_EQ(snaps.size(), 1u);
    EXPECT_EQ(snaps[0].Texture[0], Image(3));
    // A non-zero object replaces the row's image on its stage, while stage 0 still gets the image
    // of its row.
    EXPECT_EQ(snaps[0].Texture[1], object);
    EXPECT_EQ(snaps[0].Draw.stride, 44);
    // Both stages are unbound after the draw, so neither texture leaks into what is drawn next.
    EXPECT_EQ(Device->GetTexture(0), 0);
    EXPECT_EQ(Device->GetTexture(1), 0);
}

// A batch's device buffer holds what the batch holds (a region's ground layer fills a small
// part of its capacity), and a batch that outgrows it gets a larger one: every triangle
// is drawn, uploaded as it was appended, up to a full batch.
TEST_F(BatchTest, TheDeviceBufferHoldsWhatTheBatchHoldsAndGrowsWithIt) {
    Mesh.ResetBatch(5);
    // The upper bounds below the full batch are multiples of 64, so a buffer may be rounded up
    // that far: 130 triangles may take up to 192.
    const struct {
        int32_t Triangles;     // held after the appends of the step
        int32_t LeastBuffer;   // triangles the buffer holds at least ...
        int32_t MostBuffer;    // ... and at most
    } steps[] = {{2, 2, 64}, {60, 60, 64}, {130, 130, 192}, {BatchTriangles, BatchTriangles, BatchTriangles}};
    std::vector<MeshVertex> corners(size_t(BatchTriangles) * 3);
    for (size_t i = 0; i < corners.size(); ++i) corners[i].X = float(i);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Triangles);
        const int32_t held = Mesh.BatchList[5].TriangleCount;
        // Only the difference is appended, starting where the last step stopped: from 2 to 60 that
        // is 58 triangles, beginning at corner 6.
        ASSERT_EQ(Mesh.AddBatchTriangles(5, corners.data() + size_t(held) * 3, step.Triangles - held),
                  step.Triangles - held);
        Mesh.CommitBatch(5);
        // The buffer is looked up again after each commit, since growing may have put another one
        // in its place.
        const int32_t bytes = Device->VertexBufferSize(VertexBufferId(Mesh.BatchList[5].VertexBuffer));
        EXPECT_GE(bytes, step.LeastBuffer * 3 * int32_t(sizeof(MeshVertex)));
        EXPECT_LE(bytes, step.MostBuffer * 3 * int32_t(sizeof(MeshVertex)));
        Device->ClearRecordLog();
        Mesh.DrawBatch(/*batch=*/5, Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 0), /*upload=*/false,
                       /*textureObject=*/0);
        const auto snaps = Snapshots(Log());
        ASSERT_EQ(snaps.size(), 1u);
        EXPECT_EQ(snaps[0].Draw.value, uint32_t(step.Triangles));
        const auto drawn = DrawnVertices<MeshVertex>(snaps[0].Draw);
        ASSERT_EQ(drawn.size(), size_t(step.Triangles) * 3);
        // The comparison starts at corner 0, so a larger buffer must also hold the triangles of
        // earlier steps, not just the new ones.
        EXPECT_EQ(std::memcmp(drawn.data(), corners.data(), drawn.size() * sizeof(MeshVertex)), 0);
    }
}

}  // namespace
