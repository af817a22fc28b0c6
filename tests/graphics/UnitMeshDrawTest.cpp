// Model drawing as the recording device sees it: which parts are drawn with which states,
// textures, transforms and vertex data, per light mode, pass and part kind.
#include "tests/graphics/DrawTestSupport.h"

#include <cstring>

namespace {

using DrawMeshTest = DrawTest;

// Each case resets the light and builds a new model, so no level or enable flag carries over from
// the mode before it. Mode 0 draws unlit with both device lights off, so its two levels are given
// as -1 and the level check at the end is left out for it.
TEST_F(DrawMeshTest, LightModesSetLightingLevelsAndDoubledModulation) {
    struct Case {
        int32_t Mode;
        bool Doubled;
        uint32_t Lighting;
        float Diffuse, Ambient;  // of device light 0 for level colour 0xFF808080
        uint32_t ColorOp;
    };
    // One colour channel of 0xFF808080 is 0x80, or 128 of 255, about 0.502. In mode 1 half of
    // that, about 0.251 times the light factor, goes into ambient and none into diffuse; in mode 2
    // the same half goes into diffuse and 0.3 of the level, about 0.151, into ambient.
    const float level = 128.0f / 255, light = SystemSettings.LIGHTFACTOR[0];
    const Case cases[] = {
        {0, true, 0, -1, -1, TextureOp::Modulate2x},
        {1, true, 1, 0, 0.5f * level * light, TextureOp::Modulate2x},
        {2, false, 1, 0.5f * level * light, 0.3f * level * light, TextureOp::Modulate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Mode);
        ResetLight();
        Light.InitLights();
        // AddModel puts a root in front of the parts it is given, so the plain part is part 1 and
        // the root is part 0.
        const int32_t m = AddModel({PlainPart(0)});
        // The snapshots are built from the log, so clearing it here leaves only the draws of the
        // call under test in them.
        Device->ClearRecordLog();
        Mesh.DrawMesh(m, {.LightMode = c.Mode, .LightColor = 0xFF808080u, .DoubledLight = c.Doubled});
        const auto snaps = Snapshots(Log());
        ASSERT_EQ(snaps.size(), 1u);
        EXPECT_EQ(snaps[0].R(RenderStateId::Lighting), c.Lighting);
        EXPECT_EQ(snaps[0].S(0, TextureStageStateId::ColorOp), c.ColorOp);
        EXPECT_EQ(snaps[0].S(0, TextureStageStateId::AlphaOp), TextureOp::SelectArg1);
        EXPECT_EQ(snaps[0].S(1, TextureStageStateId::ColorOp), TextureOp::Modulate);
        EXPECT_EQ(snaps[0].Draw.format, FormatMeshVertex);
        EXPECT_EQ(snaps[0].Draw.stride, 36);
        EXPECT_EQ(snaps[0].Draw.value, 2u);
        EXPECT_EQ(Device->GetLightEnable(0), c.Mode != 0);
        EXPECT_EQ(Device->GetLightEnable(1), c.Mode != 0);
        // Diffuse is read from light 0 and ambient from light 1. The level colour is grey, so its
        // three channels are equal and one of them is enough for each check.
        if (c.Diffuse >= 0) {
            EXPECT_NEAR(Device->GetLight(0).diffuse.g, c.Diffuse, 1e-5);
            EXPECT_NEAR(Device->GetLight(1).ambient.b, c.Ambient, 1e-5);
        }
    }
}

// Pass 0 draws both kinds of texture, pass 1 the ones not read from ".dds" and pass 2 the ones
// that were, so passes 1 and 2 together draw what pass 0 draws. A part is identified in the
// snapshots by its texture image, which is why each drawn part has a row of its own.
TEST_F(DrawMeshTest, PassesAndTextureFlagsChooseTheParts) {
    const int32_t plain = 0;  // "NONE": not from ".dds"
    const int32_t dds = 1;    // "BLACK": from ".dds"
    const int32_t cutout = AddTexture("LEAF-T", /*translucent=*/true, /*dds=*/false);  // never drawn
    const int32_t cutoutDds =
        AddTexture("GLASS-T", /*translucent=*/true, /*dds=*/true);  // drawn with an alpha test
    // The last part names no texture row. It appears in no case's list, so a draw of it in some
    // pass would make the snapshot count wrong.
    const int32_t m =
        AddModel({PlainPart(plain), PlainPart(dds), PlainPart(cutout), PlainPart(cutoutDds), PlainPart(-1)});
    struct Case {
        int32_t Pass;
        // The texture rows of the parts that must be drawn, in drawing order.
        std::vector<int32_t> Rows;
    };
    const Case cases[] = {{0, {plain, dds, cutoutDds}}, {1, {plain}}, {2, {dds, cutoutDds}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Pass);
        Device->ClearRecordLog();
        Draw(m, -1, 2, 0xFFFFFFFFu, c.Pass);
        const auto snaps = Snapshots(Log());
        ASSERT_EQ(snaps.size(), c.Rows.size());
        for (size_t i = 0; i < snaps.size(); ++i) {
            const int32_t row = c.Rows[i];
            // Both ".dds" rows blend, but only the translucent one also gets the alpha test, with
            // 192 as its reference value; the others must show 0, so a test left on from an
            // earlier part would be noticed.
            const bool isDds = row == dds || row == cutoutDds;
            EXPECT_EQ(snaps[i].Texture[0], Image(row));
            EXPECT_EQ(snaps[i].Texture[1], 0);
            EXPECT_EQ(snaps[i].R(RenderStateId::AlphaBlendEnable), isDds ? 1u : 0u);
            EXPECT_EQ(snaps[i].R(RenderStateId::AlphaTestEnable), row == cutoutDds ? 1u : 0u);
            EXPECT_EQ(snaps[i].R(RenderStateId::AlphaRef), row == cutoutDds ? 192u : 0u);
        }
    }
    // The translucent part is skipped by the blended draw too.
    Device->ClearRecordLog();
    Mesh.DrawMeshBlended(m, -1);
    // Three of the five parts are left: the plain one, the ".dds" one and the translucent ".dds"
    // one.
    EXPECT_EQ(Snapshots(Log()).size(), 3u);
}

// Part 1 is hidden and part 2 is visible. With part -1, meaning all parts, the hidden one is left
// out while the program runs but drawn in mode 0, giving 1 and 2 draws. When a part is asked for
// by its number, hidden means not drawn in either mode.
TEST_F(DrawMeshTest, HiddenPartsDependOnTheProgramModeOnlyInTheAllPartsMode) {
    const int32_t m = AddModel({PlainPart(0), PlainPart(0)});
    Part(m, 1).Visible = false;
    struct Case {
        uint8_t Mode;
        int32_t Part;
        size_t Draws;
    };
    const Case cases[] = {
        {ProgramModeRunning, -1, 1}, {0, -1, 2}, {0, 1, 0}, {ProgramModeRunning, 1, 0}, {0, 2, 1}};
    for (const Case& c : cases) {
        ProgramMode = c.Mode;
        Device->ClearRecordLog();
        Draw(m, c.Part);
        EXPECT_EQ(Snapshots(Log()).size(), c.Draws) << int(c.Mode) << " part " << c.Part;
    }
    // The skipped part is left out of the all-parts mode only.
    ProgramMode = 0;
    Device->ClearRecordLog();
    // The mode is 0 here, so the hidden part 1 is drawn and only part 2 is missing. Leaving out
    // both or neither would give 0 or 2 draws.
    Mesh.DrawMesh(m, {.LightMode = 2, .SkippedPart = 2});
    EXPECT_EQ(Snapshots(Log()).size(), 1u);
}

// The four parts are drawn in one call, so each snapshot shows what the parts before it left
// behind. The part at index 1 turns depth writing off and nothing turns it on again, whereas the
// unlit, two-sided part at index 2 has its lighting and culling changes undone before index 3 is
// drawn.
TEST_F(DrawMeshTest, PartFlagsSetTheirStatesAndRestoreLightingAndCulling) {
    std::vector<MeshType> parts(4, PlainPart(0));
    parts[1].ZWrite = false;
    parts[2].Lighting = false;
    parts[2].TwoSided = true;
    const int32_t m = AddModel(parts);
    Device->ClearRecordLog();
    // Set after the log is cleared, so that the record is in the log and the first part's snapshot
    // reads 1. Before the clear it would be lost to the snapshots.
    Device->SetRenderState(RenderStateId::ZWriteEnable, 1);
    Draw(m, -1);
    const auto snaps = Snapshots(Log());
    ASSERT_EQ(snaps.size(), 4u);
    const uint32_t zWrite[4] = {1, 0, 0, 0};  // left off for the parts after it
    const uint32_t lighting[4] = {1, 1, 0, 1};
    // Culling is first turned off for the two-sided part at index 2 and is back at CW for the part
    // after it.
    const uint32_t cull[4] = {0xDEAD, 0xDEAD, CullModeType::None, CullModeType::CW};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(snaps[size_t(i)].R(RenderStateId::ZWriteEnable), zWrite[i]);
        EXPECT_EQ(snaps[size_t(i)].R(RenderStateId::Lighting), lighting[i]);
        EXPECT_EQ(snaps[size_t(i)].R(RenderStateId::CullMode), cull[i]);
        EXPECT_EQ(snaps[size_t(i)].R(RenderStateId::ZFunc), CompareFunc::Less);
    }
    // An unlit part is drawn with plain modulation even with doubled light.
    EXPECT_EQ(snaps[2].S(0, TextureStageStateId::ColorOp), TextureOp::Modulate);
    EXPECT_EQ(snaps[3].S(0, TextureStageStateId::ColorOp), TextureOp::Modulate2x);
    // The light itself stays enabled after the unlit part; only the lighting state was switched
    // for it.
    EXPECT_TRUE(Device->GetLightEnable(0));
}

// The smaller of the limit and the part's own mode decides: limit 1 with part mode 2 gives 1,
// Gouraud, and limit 2 with part mode 0 gives 0, Flat. A result of -1, from either side, means
// wireframe with flat shading.
TEST_F(DrawMeshTest, ShadingFollowsThePartUpToTheLimit) {
    struct Case {
        int32_t Limit, ShadeMode;
        uint32_t Fill, Shade;
    };
    const Case cases[] = {
        {1, 2, FillModeType::Solid, ShadeModeType::Gouraud},
        {2, 2, FillModeType::Solid, ShadeModeType::Phong},
        {5, 2, FillModeType::Solid, ShadeModeType::Phong},
        {2, 0, FillModeType::Solid, ShadeModeType::Flat},
        {2, -1, FillModeType::Wireframe, ShadeModeType::Flat},
        {-1, 2, FillModeType::Wireframe, ShadeModeType::Flat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Limit << " " << c.ShadeMode);
        MeshType p = PlainPart(0);
        p.ShadeMode = c.ShadeMode;
        const int32_t m = AddModel({p});
        // The limit is kept in Mesh and not in the model, so each case has to set its own before
        // drawing.
        Mesh.SetShadingLimit(c.Limit);
        Device->ClearRecordLog();
        Draw(m, 1);
        const auto snaps = Snapshots(Log());
        ASSERT_EQ(snaps.size(), 1u);
        EXPECT_EQ(snaps[0].R(RenderStateId::FillMode), c.Fill);
        EXPECT_EQ(snaps[0].R(RenderStateId::ShadeMode), c.Shade);
    }
    // The limit is capped at 2, so 3 is stored as 2. This is also why a limit of 5 gives the same
    // result as 2 above.
    Mesh.SetShadingLimit(3);
    EXPECT_EQ(Mesh.ShadingLimit, 2);
}

// WorldSets counts the world transforms recorded for a draw. The first two parts have the same
// pose, so the second draw needs none; the third has its own position and scale, so the matrix has
// to be set again.
TEST_F(DrawMeshTest, PartsSharingAPoseShareOneWorldTransform) {
    std::vector<MeshType> parts(3, PlainPart(0));
    parts[2].Position = Vector3(5, 0, 0);
    parts[2].Scale = Vector3(2, 2, 2);
    const int32_t m = AddModel(parts);
    Part(m, 0).Position = Vector3(10, 0, 0);  // the root places the whole model
    Draw(m, -1);
    auto snaps = Snapshots(Log());
    ASSERT_EQ(snaps.size(), 3u);
    EXPECT_EQ(snaps[0].WorldSets, 1);
    EXPECT_EQ(snaps[1].WorldSets, 0);
    EXPECT_EQ(snaps[2].WorldSets, 1);
    // The matrix scales, then places: local (1, 0, 0) of part 3 lands at 10 + 5 + 2.
    const DrawMatrixType& w = snaps[2].World;
    // Row 3 of the matrix holds the translation, so x becomes 1 * 2 + 15 = 17. If the part were
    // placed before it was scaled, the result would be (1 + 5) * 2 + 10 = 22.
    EXPECT_FLOAT_EQ(w.m[0][0] * 1 + w.m[3][0], 17.0f);
    EXPECT_FLOAT_EQ(w.m[1][1], 2.0f);

    // The one-part mode always sets it; without set transforms the caller's stays.
    Device->ClearRecordLog();
    Draw(m, 2);
    EXPECT_EQ(CountRecords(Log(), DrawRecordKind::Transform), 1);
    Device->ClearRecordLog();
    // With SetTransforms off the three parts are still drawn, but no matrix is recorded, not even
    // for the part whose pose differs.
    Mesh.DrawMesh(m, {.LightMode = 2, .SetTransforms = false});
    EXPECT_EQ(CountRecords(Log(), DrawRecordKind::Transform), 0);
    EXPECT_EQ(Snapshots(Log()).size(), 3u);
}

// Recolouring is checked in both directions: the vertices as they were when drawn must carry the
// light colour, and afterwards the model must hold its loaded colours again, in the vertex lists
// as well as in the device's buffer.
TEST_F(DrawMeshTest, RecolourDrawsTheLightColourAndPutsTheModelColoursBack) {
    const int32_t m = AddModel({PlainPart(0), BlendPart(3, 0, 2)});
    Mesh.DrawMesh(m, {.LightMode = 2, .LightColor = 0xFF00FF00u, .Recolour = true});
    const auto snaps = Snapshots(Log());
    ASSERT_EQ(snaps.size(), 2u);
    for (const MeshVertex& v : DrawnVertices<MeshVertex>(snaps[0].Draw)) EXPECT_EQ(v.Diffuse, 0xFF00FF00u);
    for (const MeshBlendVertex& v : DrawnVertices<MeshBlendVertex>(snaps[1].Draw))
        EXPECT_EQ(v.Diffuse, 0xFF00FF00u);
    const MeshType& p = Part(m, 1);
    EXPECT_EQ(p.Vertices[0].Diffuse, 0xFF102030u);
    // The buffer is read back from the device because the part's vertex list could already be
    // right while the buffer still held the green of the last draw, which the next ordinary draw
    // would then show.
    const uint8_t* bytes = Device->LockVertexBuffer(VertexBufferId(p.VertexBuffer));
    ASSERT_TRUE(bytes);
    MeshVertex first;
    // The bytes are copied into a vertex of its own while the buffer is locked; after the unlock
    // the pointer must not be used any more.
    std::memcpy(&first, bytes, sizeof first);
    Device->UnlockVertexBuffer(VertexBufferId(p.VertexBuffer));
    EXPECT_EQ(first.Diffuse, 0xFF102030u);
    // The blend part, part 2, keeps its colours in a list of its own, so it has to be checked
    // apart from the plain one.
    EXPECT_EQ(Part(m, 2).BlendVertices[5].Diffuse, 0xFF102030u);
}

// A placement's own positions: drawn (recoloured too) and picked instead of the part's own,
// which stay as loaded; the same key uploads nothing again; key -1 draws the part's own.
TEST_F(DrawMeshTest, APlacementsOwnPositionsLeaveTheModelAsLoaded) {
    const int32_t m = AddModel({PlainPart(0)});
    const std::vector<MeshVertex> loaded = Part(m, 1).Vertices;
    std::vector<Vector3Type> raised;
    // The positions passed later are the model's vertices moved up by 5, in the same order and
    // number, so vertex i of a draw can be compared with vertex i as loaded.
    for (const MeshVertex& v : Part(m, 1).ModelVertices) raised.push_back(Vector3(v.X, v.Y + 5, v.Z));
    // Returns the vertices of the single draw. A googletest ASSERT cannot leave a function that
    // returns a value, so a wrong draw count is reported by EXPECT and an empty list is returned;
    // the size checks in the callers then stop the test before indexing into it.
    auto draw = [this, m](bool recolour) {
        Device->ClearRecordLog();
        Mesh.DrawMesh(m, {.LightMode = 2, .LightColor = 0xFF00FF00u, .Recolour = recolour});
        const auto snaps = Snapshots(Log());
        EXPECT_EQ(snaps.size(), 1u);
        return snaps.empty() ? std::vector<MeshVertex>{} : DrawnVertices<MeshVertex>(snaps[0].Draw);
    };
    // Shoots a ray straight up from y = -50 and returns the height of the first hit. A miss gives
    // -1000, which matches neither of the heights expected here, 0 and 5.
    auto pickHeight = [m] {
        RayListType hits;
        Mesh.PickMesh(m, Vector3(0.1f, -50, 0.1f), Vector3(0, 1, 0), {}, hits);
        return hits.empty() ? -1000.0f : hits.front().Y;
    };
    const float ownHeight = pickHeight();
    ASSERT_FLOAT_EQ(ownHeight, 0);
    // From here until key -1 is passed, drawing and picking use the raised positions: vertices
    // come out 5 higher and the pick hits at 5 instead of 0.
    Mesh.UsePlacedPositions(m, /*key=*/7, raised.data(), raised.size());
    const std::vector<MeshVertex> drawn = draw(/*recolour=*/false);
    ASSERT_EQ(drawn.size(), loaded.size());
    for (size_t i = 0; i < drawn.size(); ++i) EXPECT_FLOAT_EQ(drawn[i].Y, loaded[i].Y + 5) << i;
    EXPECT_FLOAT_EQ(pickHeight(), ownHeight + 5);
    for (const MeshVertex& v : draw(/*recolour=*/true)) EXPECT_EQ(v.Diffuse, 0xFF00FF00u);
    // Checked after a recoloured draw as well as a plain one, so that neither the placed heights
    // nor the green may have reached the part's own vertices.
    for (size_t i = 0; i < loaded.size(); ++i) {
        EXPECT_FLOAT_EQ(Part(m, 1).Vertices[i].Y, loaded[i].Y);
        EXPECT_EQ(Part(m, 1).Vertices[i].Diffuse, loaded[i].Diffuse);
    }

    // The same placement again: its buffer is not filled a second time (blanked here, it
    // stays blank).
    const uint32_t buffer = Part(m, 1).PlacedBuffer;
    // An id of 0 would mean that the part has no placed buffer, and there would be nothing to
    // blank below.
    ASSERT_NE(buffer, 0u);
    uint8_t* bytes = Device->LockVertexBuffer(VertexBufferId(buffer));
    ASSERT_TRUE(bytes);
    std::memset(bytes, 0, size_t(Device->VertexBufferSize(VertexBufferId(buffer))));
    Device->UnlockVertexBuffer(VertexBufferId(buffer));
    // The key, not the data, decides whether the buffer is filled. If the call copied the
    // positions again, the heights below would be 5 or more and not the 0 left by the blanking.
    Mesh.UsePlacedPositions(m, /*key=*/7, raised.data(), raised.size());
    for (const MeshVertex& v : draw(/*recolour=*/false)) EXPECT_EQ(v.Y, 0.0f);

    Mesh.UsePlacedPositions(m, /*key=*/-1, nullptr, 0);
    const std::vector<MeshVertex> own = draw(/*recolour=*/false);
    ASSERT_EQ(own.size(), loaded.size());
    for (size_t i = 0; i < own.size(); ++i) EXPECT_FLOAT_EQ(own[i].Y, loaded[i].Y) << i;
    EXPECT_FLOAT_EQ(pickHeight(), ownHeight);
}

// The fade colour has alpha 0x80, about half. For the plain part it is put into the texture factor
// and multiplied with the texture's alpha; for the blend part the same byte is repeated in all
// four channels, 0x80808080, and used as a constant blend factor, so that about 0.502 of the part
// is mixed with 0.498 of the target.
TEST_F(DrawMeshTest, FadeHalvesTextureAlphaOfPlainPartsAndBlendFactorOfBlendParts) {
    const int32_t m = AddModel({PlainPart(0), BlendPart(1, 0, 2)});
    Mesh.DrawMesh(m, {.LightMode = 2, .FadeColor = 0x80FFFFFFu});
    const auto snaps = Snapshots(Log());
    ASSERT_EQ(snaps.size(), 2u);
    const DrawSnapshot& plain = snaps[0];
    EXPECT_EQ(plain.R(RenderStateId::AlphaBlendEnable), 1u);
    EXPECT_EQ(plain.R(RenderStateId::TextureFactor), 0x80FFFFFFu);
    EXPECT_EQ(plain.S(0, TextureStageStateId::AlphaOp), TextureOp::Modulate);
    EXPECT_EQ(plain.S(0, TextureStageStateId::AlphaArg2), TextureArg::TFactor);
    EXPECT_EQ(plain.S(0, TextureStageStateId::ColorOp), TextureOp::Modulate);
    EXPECT_EQ(plain.S(1, TextureStageStateId::AlphaArg2), TextureArg::TFactor);
    EXPECT_EQ(plain.R(RenderStateId::SrcBlend), BlendFactor::SrcAlpha);
    const DrawSnapshot& blend = snaps[1];
    EXPECT_EQ(blend.R(RenderStateId::BlendFactor), 0x80808080u);
    EXPECT_EQ(blend.R(RenderStateId::SrcBlend), BlendFactor::BlendFactor);
    EXPECT_EQ(blend.R(RenderStateId::DestBlend), BlendFactor::InvBlendFactor);
}

// The snapshot is taken at the draw, so both textures must still be bound there in each mode. The
// last check asks the device after the call: only mode 3 leaves stage 1 without a texture.
TEST_F(DrawMeshTest, BlendPartModesSetBothStagesAndModeThreeEmptiesThem) {
    struct Case {
        int32_t Mode;
        uint32_t Colour0, Colour1;
        bool Emptied;
    };
    const Case cases[] = {{1, TextureOp::Modulate, TextureOp::Add, false},
                          {2, TextureOp::SelectArg1, TextureOp::Modulate, false},
                          {3, TextureOp::Modulate, TextureOp::Modulate2x, true}};
    const int32_t base = AddTexture("BASE", /*translucent=*/false, /*dds=*/false),
                  overlay = AddTexture("OVER", /*translucent=*/false, /*dds=*/true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Mode);
        const int32_t m = AddModel({BlendPart(c.Mode, base, overlay)});
        Device->ClearRecordLog();
        Draw(m, -1);
        const auto snaps = Snapshots(Log());
        ASSERT_EQ(snaps.size(), 1u);
        EXPECT_EQ(snaps[0].S(0, TextureStageStateId::ColorOp), c.Colour0);
        EXPECT_EQ(snaps[0].S(1, TextureStageStateId::ColorOp), c.Colour1);
        // Stage 1 reads the second set of texture coordinates, so the overlay can lie differently
        // on the part than the base does.
        EXPECT_EQ(snaps[0].S(1, TextureStageStateId::TexCoordIndex), 1u);
        EXPECT_EQ(snaps[0].Texture[0], Image(base));
        EXPECT_EQ(snaps[0].Texture[1], Image(overlay));
        EXPECT_EQ(snaps[0].Draw.format, FormatMeshBlendVertex);
        // Eight bytes more than the 36 of a plain vertex, which is room for the second pair of
        // texture coordinates.
        EXPECT_EQ(snaps[0].Draw.stride, 44);
        EXPECT_EQ(Device->GetTexture(1) == 0, c.Emptied);
    }
}

// Tells which of several sources wins. A texture object passed with the call goes before a texture
// row passed with it, and a row passed with the call goes before the part's own; when the part's
// own row is used and the lamp is switched off, its off image is taken.
TEST_F(DrawMeshTest, TextureChoiceObjectRowOffImageAndMemoPose) {
    const int32_t lamp = AddTexture("LAMP", /*translucent=*/false, /*dds=*/false, /*withOff=*/true);
    const int32_t other = AddTexture("OTHER", /*translucent=*/false, /*dds=*/false);
    MeshType p = PlainPart(lamp);
    const int32_t m = AddModel({p});
    Mesh.UseMesh(m, true);
    const uint32_t memo =
        CreateMeshVertexBuffer(Part(m, 1).Vertices.data(),
                               int32_t(Part(m, 1).Vertices.size() * sizeof(MeshVertex)), MeshVertexFormat);
    // The part now has one memo pose. Pose 0 draws from this buffer, while -1 and 5, both outside
    // the one-entry list, draw from the part's own buffer.
    Part(m, 1).MemoBuffers = {memo};
    const TextureId object = Device->CreateTexture(4, 4, 1, FormatA8R8G8B8);
    struct Case {
        const char* What;
        bool SwitchedOn;
        int32_t Row, Object, Pose;
        int32_t Texture, Stream;
    };
    const int32_t own = int32_t(Part(m, 1).VertexBuffer);
    const Case cases[] = {
        {"own row", true, -1, 0, -1, Image(lamp), own},
        {"switched off", false, -1, 0, -1, int32_t(Mesh.TextureList[size_t(lamp)].OffTexture), own},
        {"call's row", true, other, 0, 0, Image(other), int32_t(memo)},
        {"object wins", true, other, object, 5, object, own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Device->ClearRecordLog();
        Mesh.DrawMesh(m, {.Part = 1,
                          .LightMode = 2,
                          .SwitchedOn = c.SwitchedOn,
                          .Pose = c.Pose,
                          .TextureRow = c.Row,
                          .TextureObject = c.Object});
        const auto snaps = Snapshots(Log());
        ASSERT_EQ(snaps.size(), 1u);
        EXPECT_EQ(snaps[0].Texture[0], c.Texture);
        EXPECT_EQ(snaps[0].Stream, c.Stream);
    }
}

// The pairs are a negative model row, a row past the last one, a part past the last one and the
// root, which has nothing of its own to draw. All three draw calls must turn them away without an
// error.
TEST_F(DrawMeshTest, BadRowsAndPartsDrawNothing) {
    const int32_t m = AddModel({PlainPart(0)});
    for (auto [model, part] : {std::pair{-1, -1}, {m + 1, 1}, {m, 2}, {m, 0}}) {
        Device->ClearRecordLog();
        Draw(model, part);
        Mesh.DrawMeshBlended(model, part);
        // The texture id given is not 0, since an id of 0 would be enough to stop this call and
        // would hide a missing check of the row or part.
        Mesh.DrawPartTextured(model, part, 1);
        EXPECT_EQ(CountRecords(Log(), DrawRecordKind::Draw), 0) << model << " " << part;
    }
}

// Without the factor, colour and alpha both come from the vertices; with it, both come from the
// factor; with the vertex colour kept, only alpha comes from the factor. X is the expected colour
// argument of stage 0 and Y the alpha argument of both stages.
TEST_F(DrawMeshTest, BlendedDrawUsesTheFactorAsColourAndAlpha) {
    struct Case {
        bool Keep, UseFactor;
        uint32_t X, Y;
    };
    const Case cases[] = {{false, false, TextureArg::Diffuse, TextureArg::Diffuse},
                          {false, true, TextureArg::TFactor, TextureArg::TFactor},
                          {true, true, TextureArg::Diffuse, TextureArg::TFactor}};
    std::vector<MeshType> parts{PlainPart(0), PlainPart(0), PlainPart(0)};
    parts[1].Visible = false;
    parts[2].Lighting = false;
    const int32_t m = AddModel(parts);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Keep << c.UseFactor);
        Device->ClearRecordLog();
        Mesh.DrawMeshBlended(
            m, -1, {.UseFactor = c.UseFactor, .KeepVertexColor = c.Keep, .FactorColor = 0x40A0B0C0u});
        const auto snaps = Snapshots(Log());
        ASSERT_EQ(snaps.size(), 2u);  // the hidden part is skipped, the one after it drawn
        EXPECT_EQ(snaps[0].WorldSets, 1);
        // Both drawn parts have the same pose, yet each gets its own world transform: unlike
        // DrawMesh, the blended draw does not share one between parts.
        EXPECT_EQ(snaps[1].WorldSets, 1);
        for (const DrawSnapshot& s : snaps) {
            EXPECT_EQ(s.R(RenderStateId::AlphaBlendEnable), 1u);
            EXPECT_EQ(s.R(RenderStateId::ZWriteEnable), 0u);
            // Equal depth passes here, while DrawMesh uses Less, so a blended part can be laid
            // over the same surface drawn before. Depth writing is off, so it does not hide what
            // is drawn after it.
            EXPECT_EQ(s.R(RenderStateId::ZFunc), CompareFunc::LessEqual);
            EXPECT_EQ(s.S(0, TextureStageStateId::ColorArg2), c.X);
            EXPECT_EQ(s.S(0, TextureStageStateId::AlphaOp), TextureOp::Modulate);
            EXPECT_EQ(s.S(0, TextureStageStateId::AlphaArg2), c.Y);
            EXPECT_EQ(s.S(1, TextureStageStateId::AlphaArg2), c.Y);
        }
        // The first drawn part is lit and gets the doubled modulation; the second is the unlit one
        // and gets the plain one.
        EXPECT_EQ(snaps[0].S(0, TextureStageStateId::ColorOp), TextureOp::Modulate2x);
        EXPECT_EQ(snaps[1].S(0, TextureStageStateId::ColorOp), TextureOp::Modulate);
        if (c.UseFactor) {
            EXPECT_EQ(snaps[0].R(RenderStateId::TextureFactor), 0x40A0B0C0u);
        }
        // The stage arguments must be back at these values after the last draw whichever case ran,
        // or the factor would colour later draws that rely on them.
        const DrawSnapshot end = FinalState(Log());
        EXPECT_EQ(end.S(0, TextureStageStateId::ColorArg2), TextureArg::Diffuse);
        EXPECT_EQ(end.S(1, TextureStageStateId::ColorArg2), TextureArg::Current);
        EXPECT_EQ(end.S(1, TextureStageStateId::AlphaArg2), TextureArg::Diffuse);
    }
}

// A plain part blended with a factor of alpha 0 would leave the target as it was: it is not
// drawn, unless the stencil test is on (its writes would still land); alpha 1 draws. A blend
// part's colour does not hang on the factor's alpha: it is drawn.
TEST_F(DrawMeshTest, BlendedDrawLeavesOutPlainPartsWithoutFactorAlpha) {
    const int32_t plain = AddModel({PlainPart(0)});
    const int32_t blend = AddModel({BlendPart(1, 0, 0)});
    struct Case {
        const char* What;
        int32_t Model;
        uint32_t Factor;
        bool Stencil;
        int Draws;
    };
    // With alpha 0 the blend gives source * 0 + target * 1, which is the target unchanged. 0x01 is
    // the smallest alpha above that, so these two cases lie on either side of the limit.
    const Case cases[] = {
        {"alpha 0", plain, 0x00FFFFFFu, false, 0},
        {"alpha 1", plain, 0x01FFFFFFu, false, 1},
        {"alpha 0, stencil on", plain, 0x00FFFFFFu, true, 1},
        {"blend part, alpha 0", blend, 0x00FFFFFFu, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Device->SetRenderState(RenderStateId::StencilEnable, c.Stencil ? 1 : 0);
        Device->ClearRecordLog();
        Mesh.DrawMeshBlended(c.Model, -1, {.UseFactor = true, .FactorColor = c.Factor});
        EXPECT_EQ(CountRecords(Log(), DrawRecordKind::Draw), c.Draws);
        const DrawSnapshot end = FinalState(Log());  // the draw's states are left the same either way
        EXPECT_EQ(end.R(RenderStateId::TextureFactor), c.Factor);
    }
    Device->SetRenderState(RenderStateId::StencilEnable, 0);
}

// An alpha test of "above 0" on a plain part blended by its alpha turns away only fragments
// that would leave the target as it was: the draw goes without it. Wherever such a fragment
// would still change something (a stencil write, a blend that is not an addition) or the
// test turns away more, the draw keeps it; either way the test is left as it was.
TEST_F(DrawMeshTest, BlendedDrawLeavesOutAnAlphaTestThatTurnsAwayNothingVisible) {
    const int32_t plain = AddModel({PlainPart(0)});
    struct Case {
        const char* What;
        uint32_t Test, Func, Stencil, Op;
        uint32_t TestInDraw;
    };
    // Each "kept" case differs from the first in one state. "At least 0" turns nothing away, but
    // the test is still kept: only Greater with a reference of 0 is left out.
    const Case cases[] = {
        {"above 0, added", 1, CompareFunc::Greater, 0, BlendOperation::Add, 0},
        {"stencil on", 1, CompareFunc::Greater, 1, BlendOperation::Add, 1},
        {"subtracted", 1, CompareFunc::Greater, 0, BlendOperation::Subtract, 1},
        {"the smaller kept", 1, CompareFunc::Greater, 0, BlendOperation::Min, 1},
        {"at least 0", 1, CompareFunc::GreaterEqual, 0, BlendOperation::Add, 1},
        {"no test", 0, CompareFunc::Greater, 0, BlendOperation::Add, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Device->ClearRecordLog();
        Device->SetRenderState(RenderStateId::AlphaTestEnable, c.Test);
        Device->SetRenderState(RenderStateId::AlphaFunc, c.Func);
        Device->SetRenderState(RenderStateId::StencilEnable, c.Stencil);
        Device->SetRenderState(RenderStateId::BlendOp, c.Op);
        // An alpha of 0x80 is neither 0, which would drop the draw altogether, nor full, which
        // could make the blend unnecessary, so only the alpha test is in question.
        Mesh.DrawMeshBlended(plain, -1, {.UseFactor = true, .FactorColor = 0x80FFFFFFu});
        const auto snaps = Snapshots(Log());
        ASSERT_EQ(snaps.size(), 1u);
        EXPECT_EQ(snaps[0].R(RenderStateId::AlphaTestEnable), c.TestInDraw);
        EXPECT_EQ(snaps[0].R(RenderStateId::AlphaRef), 0u);
        // Read from the device after the call: a test left out for the draw must be on again for
        // whoever set it.
        EXPECT_EQ(Device->GetRenderState(RenderStateId::AlphaTestEnable), c.Test);
    }
    Device->SetRenderState(RenderStateId::StencilEnable, 0);
    Device->SetRenderState(RenderStateId::BlendOp, BlendOperation::Add);
}

// A plain part whose every fragment has alpha 1 (an opaque texture, a factor of full alpha)
// is drawn without the blend, which would write it as it is; a texture with a see-through
// texel, a factor below full alpha, the vertices' own alpha, an addressing that can read the
// border colour or a blend that is not an addition keep it. The blend is left on after.
TEST_F(DrawMeshTest, BlendedDrawGoesWithoutTheBlendWhereEveryFragmentIsOpaque) {
    const int32_t plain = AddModel({PlainPart(0)});
    // Makes a 4 by 4 texture of one colour and then overwrites the first texel with the corner
    // colour, so a single texel can differ from the rest. Rows are found through the pitch, which
    // may be larger than the 16 bytes a row needs.
    auto filled = [&](uint32_t texel, uint32_t corner) {
        const TextureId t = Device->CreateTexture(4, 4, 1, FormatA8R8G8B8);
        LockedRectType locked;
        EXPECT_TRUE(Device->LockTexture(t, locked));
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x) std::memcpy(locked.bits + y * locked.pitch + x * 4, &texel, 4);
        std::memcpy(locked.bits, &corner, 4);
        Device->UnlockTexture(t);
        return int32_t(t);
    };
    // The see-through texture has one texel of alpha 0xFE, one step below opaque, so even the
    // slightest transparency in one of sixteen texels has to be found.
    const int32_t opaque = filled(0xFF808080u, 0xFF808080u), seeThrough = filled(0xFF808080u, 0xFE808080u);
    struct Case {
        const char* What;
        int32_t Texture;
        bool UseFactor;
        uint32_t Factor, Address, Op;
        uint32_t BlendInDraw;
    };
    // The first two cases meet every condition, and each of the others breaks just one. With alpha
    // 1 the blend gives source * 1 + target * 0, so it can be left out; at 0xFE a little of the
    // target still shows through.
    const Case cases[] = {
        {"opaque, full alpha", opaque, true, 0xFF808080u, TextureAddress::Wrap, BlendOperation::Add, 0},
        {"clamped", opaque, true, 0xFFFFFFFFu, TextureAddress::Clamp, BlendOperation::Add, 0},
        {"factor below full", opaque, true, 0xFEFFFFFFu, TextureAddress::Wrap, BlendOperation::Add, 1},
        {"a see-through texel", seeThrough, true, 0xFFFFFFFFu, TextureAddress::Wrap, BlendOperation::Add, 1},
        {"vertex alpha", opaque, false, 0xFFFFFFFFu, TextureAddress::Wrap, BlendOperation::Add, 1},
        {"border colour", opaque, true, 0xFFFFFFFFu, TextureAddress::Border, BlendOperation::Add, 1},
        {"the larger kept", opaque, true, 0xFFFFFFFFu, TextureAddress::Wrap, BlendOperation::Max, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Only the V direction is changed, so the border case also shows that both directions are
        // looked at and not U alone.
        Device->SetSamplerState(0, SamplerStateId::AddressV, c.Address);
        Device->SetRenderState(RenderStateId::BlendOp, c.Op);
        Device->ClearRecordLog();
        Mesh.DrawMeshBlended(plain, -1, {.TextureObject = c.Texture, .UseFactor = c.UseFactor, .FactorColor = c.Factor});
        const auto snaps = Snapshots(Log());
        ASSERT_EQ(snaps.size(), 1u);
        EXPECT_EQ(snaps[0].R(RenderStateId::AlphaBlendEnable), c.BlendInDraw);
        EXPECT_EQ(Device->GetRenderState(RenderStateId::AlphaBlendEnable), 1u);
    }
    Device->SetSamplerState(0, SamplerStateId::AddressV, TextureAddress::Wrap);
    Device->SetRenderState(RenderStateId::BlendOp, BlendOperation::Add);
}

// The two calls before the count must draw nothing: one has no texture object, the other names a
// blend part.
TEST_F(DrawMeshTest, PartTexturedDrawsOnlyWithAnObjectAndUnlit) {
    const int32_t m = AddModel({PlainPart(0), BlendPart(1, 0, 0)});
    const TextureId object = Device->CreateTexture(4, 4, 1, FormatA8R8G8B8);
    Mesh.DrawPartTextured(m, 1, 0);
    Mesh.DrawPartTextured(m, 2, object);
    EXPECT_EQ(CountRecords(Log(), DrawRecordKind::Draw), 0);
    // Lighting is turned on first, so the 0 found in the snapshot must come from the call itself.
    Device->SetRenderState(RenderStateId::Lighting, 1);
    Mesh.DrawPartTextured(m, 1, object);
    const auto snaps = Snapshots(Log());
    ASSERT_EQ(snaps.size(), 1u);
    EXPECT_EQ(snaps[0].Texture[0], object);
    EXPECT_EQ(snaps[0].R(RenderStateId::Lighting), 0u);
}

TEST_F(DrawMeshTest, MaterialsSwitchOnlyOnChange) {
    EXPECT_EQ(Mesh.CurrentMaterial, 0);
    EXPECT_FLOAT_EQ(Device->GetMaterial().ambient.r, 0.6f);  // material 0 since the start
    EXPECT_FLOAT_EQ(Device->GetMaterial().diffuse.g, 1.0f);
    // None of these three calls may reach the device: 0 is already current, and 2 and -1 are not
    // materials that can be selected.
    Mesh.SelectMaterial(0);
    Mesh.SelectMaterial(2);
    Mesh.SelectMaterial(-1);
    EXPECT_EQ(CountRecords(Log(), DrawRecordKind::Material), 0);
    Mesh.SelectMaterial(1);
    Mesh.SelectMaterial(1);
    EXPECT_EQ(CountRecords(Log(), DrawRecordKind::Material), 1);
    const MaterialType m = Device->GetMaterial();
    EXPECT_FLOAT_EQ(m.emissive.r, 0.6f);
    EXPECT_FLOAT_EQ(m.diffuse.a, 0.6f);
    EXPECT_FLOAT_EQ(m.power, 1.0f);
}

// Setting a level takes two light records, one for each device light. Five draws of one colour and
// mode need them once; mode 1 splits the same colour differently between diffuse and ambient, so
// the pair is set again and the count goes from 2 to 4.
TEST_F(DrawMeshTest, LevelsAreSetOnceForManyDrawsOfOneColour) {
    const int32_t m = AddModel({PlainPart(0)});
    for (int i = 0; i < 5; ++i) Draw(m, -1, 2, 0xFF808080u);
    EXPECT_EQ(CountRecords(Log(), DrawRecordKind::Light), 2);  // the pair, once
    Draw(m, -1, 1, 0xFF808080u);                               // flat differs
    EXPECT_EQ(CountRecords(Log(), DrawRecordKind::Light), 4);
}

}  // namespace
