// The state machine through the recording back end: defaults, inheritance of states set
// while their feature is off, the stage cascade, transforms read back, viewport resets,
// the log of draws with their vertices, and the sprite's save and restore.
#include "DrawTestScenes.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/TextureWriter.h"

#include <gtest/gtest.h>

namespace {

// Googletest builds a new fixture object for each test, so each test starts from a fresh 640 x 480
// device with default states, an empty set of resources and no bindings left by another test.
// Numbers such as the 640 and 480 expected of the back buffer come from the size given here.
class RecordingDevice : public ::testing::Test {
  protected:
    std::unique_ptr<TDrawDevice> device_ = TDrawDevice::CreateRecording(640, 480);
    TDrawDevice& d() { return *device_; }
};

TEST_F(RecordingDevice, StartsWithTheDirect3D9Defaults) {
    struct Case {
        RenderStateId id;
        uint32_t value;
    };
    // One row for each state read as a whole number. The rows carry no name, so a failure prints
    // the numeric id of the state instead.
    const Case cases[] = {
        {RenderStateId::ZEnable, 1},
        {RenderStateId::ZFunc, CompareFunc::LessEqual},
        {RenderStateId::ZWriteEnable, 1},
        {RenderStateId::AlphaTestEnable, 0},
        {RenderStateId::AlphaFunc, CompareFunc::Always},
        {RenderStateId::AlphaBlendEnable, 0},
        {RenderStateId::SrcBlend, BlendFactor::One},
        {RenderStateId::DestBlend, BlendFactor::Zero},
        {RenderStateId::BlendOp, BlendOperation::Add},
        {RenderStateId::BlendFactor, 0xFFFFFFFFu},
        {RenderStateId::TextureFactor, 0xFFFFFFFFu},
        {RenderStateId::FillMode, FillModeType::Solid},
        {RenderStateId::ShadeMode, ShadeModeType::Gouraud},
        {RenderStateId::CullMode, CullModeType::CCW},
        {RenderStateId::Lighting, 1},
        {RenderStateId::Ambient, 0},
        {RenderStateId::FogEnable, 0},
        {RenderStateId::ColorWriteEnable, ColorWrite::All},
        {RenderStateId::StencilEnable, 0},
        {RenderStateId::StencilFunc, CompareFunc::Always},
        {RenderStateId::StencilMask, 0xFFFFFFFFu},
        {RenderStateId::StencilWriteMask, 0xFFFFFFFFu},
        {RenderStateId::StencilPass, StencilOperation::Keep},
        {RenderStateId::ColorVertex, 1},
        {RenderStateId::DiffuseMaterialSource, MaterialSourceType::Color1},
        {RenderStateId::AmbientMaterialSource, MaterialSourceType::Material},
        {RenderStateId::EmissiveMaterialSource, MaterialSourceType::Material},
        {RenderStateId::NormalizeNormals, 0},
        {RenderStateId::LocalViewer, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(d().GetRenderState(c.id), c.value) << static_cast<int>(c.id);
    // Fog distances and density are floats kept in the same state table, so they are read through
    // the float getter and can't be rows of the table above.
    EXPECT_EQ(d().GetRenderStateFloat(RenderStateId::FogEnd), 1.0f);
    EXPECT_EQ(d().GetRenderStateFloat(RenderStateId::FogDensity), 1.0f);
    // Stage 0 starts switched on and stage 1 off, which is why the tests below have to set the
    // second stage's operation before it counts. The coordinate index starts at the stage's own
    // number, so stage 1 reads set 1 unless told otherwise.
    EXPECT_EQ(d().GetTextureStageState(0, TextureStageStateId::ColorOp), TextureOp::Modulate);
    EXPECT_EQ(d().GetTextureStageState(0, TextureStageStateId::AlphaOp), TextureOp::SelectArg1);
    EXPECT_EQ(d().GetTextureStageState(1, TextureStageStateId::ColorOp), TextureOp::Disable);
    EXPECT_EQ(d().GetTextureStageState(1, TextureStageStateId::AlphaOp), TextureOp::Disable);
    EXPECT_EQ(d().GetTextureStageState(0, TextureStageStateId::ColorArg1), TextureArg::Texture);
    EXPECT_EQ(d().GetTextureStageState(0, TextureStageStateId::ColorArg2), TextureArg::Current);
    EXPECT_EQ(d().GetTextureStageState(1, TextureStageStateId::TexCoordIndex), 1u);
    EXPECT_EQ(d().GetSamplerState(1, SamplerStateId::AddressU), TextureAddress::Wrap);
    EXPECT_EQ(d().GetSamplerState(0, SamplerStateId::MinFilter), TextureFilter::Point);
    EXPECT_EQ(d().GetSamplerState(0, SamplerStateId::MipFilter), TextureFilter::None);
    EXPECT_EQ(d().GetSamplerState(0, SamplerStateId::BorderColor), 0u);
    ViewportType vp = d().GetViewport();
    EXPECT_EQ(vp.width, 640);
    EXPECT_EQ(vp.height, 480);
    // With no target set, the device draws to its back buffer and that buffer's own depth surface;
    // both getters name them instead of answering 0.
    EXPECT_EQ(d().GetRenderTarget(), d().GetBackBuffer());
    EXPECT_EQ(d().GetDepthStencilSurface(), d().GetBackBufferDepthSurface());
    // The ramp's last entry is the full 16-bit value, as an identity ramp ends.
    EXPECT_EQ(d().GetGammaRamp().red[255], 65535);
}

TEST_F(RecordingDevice, StatesSetWhileTheirFeatureIsOffAreKept) {
    // The order is the point here: blending, fog, stencil and stage 1 are all still off when their
    // settings are written, and are switched on only afterwards. Each value differs from its
    // default (the source blend starts at One, for instance), so a setting dropped while its
    // feature was off would read back as the default and fail.
    d().SetRenderState(RenderStateId::SrcBlend, BlendFactor::DestColor);
    d().SetRenderState(RenderStateId::BlendOp, BlendOperation::Max);
    d().SetRenderStateFloat(RenderStateId::FogStart, 12.5f);
    d().SetRenderState(RenderStateId::StencilPass, StencilOperation::Decr);
    d().SetTextureStageState(1, TextureStageStateId::ColorArg1, TextureArg::TFactor);
    d().SetRenderState(RenderStateId::AlphaBlendEnable, 1);
    d().SetRenderState(RenderStateId::FogEnable, 1);
    d().SetRenderState(RenderStateId::StencilEnable, 1);
    d().SetTextureStageState(1, TextureStageStateId::ColorOp, TextureOp::Modulate);
    EXPECT_EQ(d().GetRenderState(RenderStateId::SrcBlend), BlendFactor::DestColor);
    EXPECT_EQ(d().GetRenderState(RenderStateId::BlendOp), BlendOperation::Max);
    EXPECT_EQ(d().GetRenderStateFloat(RenderStateId::FogStart), 12.5f);
    EXPECT_EQ(d().GetRenderState(RenderStateId::StencilPass), StencilOperation::Decr);
    EXPECT_EQ(d().GetTextureStageState(1, TextureStageStateId::ColorArg1), TextureArg::TFactor);
    // Turning a feature off and on again does not reset its settings.
    d().SetRenderState(RenderStateId::AlphaBlendEnable, 0);
    d().SetRenderState(RenderStateId::AlphaBlendEnable, 1);
    EXPECT_EQ(d().GetRenderState(RenderStateId::SrcBlend), BlendFactor::DestColor);
}

// The count of active stages runs up from stage 0 and stops at the first one that is disabled or
// that takes its colour from a texture slot holding 0. Later stages don't count even when they are
// complete in themselves.
TEST_F(RecordingDevice, StageCascadeEndsAtAStageReadingAnUnsetTexture) {
    TextureId tex = d().CreateTexture(4, 4, 1, FormatA8R8G8B8);
    struct Case {
        const char* what;
        TextureId tex0, tex1;
        uint32_t op0, op1, arg1Stage1;
        int stages;
    };
    // Two rows show that it is the argument that matters, not the empty slot: with slot 1 empty, a
    // second stage reading Texture gives 1 stage, while the same stage reading TFactor gives 2. In
    // the row with operation 99 the first stage still counts, and the second ends the cascade
    // because its texture is unset.
    const Case cases[] = {
        {"both textured", tex, tex, TextureOp::Modulate, TextureOp::Modulate, TextureArg::Texture, 2},
        {"second stage unset", tex, 0, TextureOp::Modulate, TextureOp::Modulate, TextureArg::Texture, 1},
        {"first stage unset ends everything", 0, tex, TextureOp::Modulate, TextureOp::Modulate,
         TextureArg::Texture, 0},
        {"second stage reads no texture", tex, 0, TextureOp::Modulate, TextureOp::Modulate,
         TextureArg::TFactor, 2},
        {"second stage disabled", tex, tex, TextureOp::Modulate, TextureOp::Disable, TextureArg::Texture, 1},
        {"unknown operation acts as modulate", tex, 0, 99, TextureOp::Add, TextureArg::Texture, 1},
        {"first stage disabled", tex, tex, TextureOp::Disable, TextureOp::Modulate, TextureArg::Texture, 0},
    };
    // All the rows share one device, so each pass sets every input that varies; otherwise a row
    // would inherit values from the one before. Stage 0 keeps its default first argument, Texture,
    // which is why an empty slot 0 gives 0 stages.
    for (const Case& c : cases) {
        d().SetTexture(0, c.tex0);
        d().SetTexture(1, c.tex1);
        d().SetTextureStageState(0, TextureStageStateId::ColorOp, c.op0);
        d().SetTextureStageState(1, TextureStageStateId::ColorOp, c.op1);
        d().SetTextureStageState(1, TextureStageStateId::ColorArg1, c.arg1Stage1);
        EXPECT_EQ(d().ActiveStageCount(), c.stages) << c.what;
    }
}

TEST_F(RecordingDevice, TransformsReadBackExactly) {
    // Every element of every matrix gets its own value, so a transposed matrix or a mixed-up slot
    // would show. For t = 2 and i = 5 the element m[1][1] holds 205 * 0.37, about 75.85.
    for (int t = 0; t < static_cast<int>(TransformId::Count); ++t) {
        DrawMatrixType m;
        for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = float(t * 100 + i) * 0.37f;
        d().SetTransform(static_cast<TransformId>(t), m);
    }
    // Reading starts only after all the matrices are written, so that a write landing in another
    // transform's slot is caught too. The comparison is exact: the same float expression is worked
    // out again, and the device has to hand back the stored bits without recomputing them.
    for (int t = 0; t < static_cast<int>(TransformId::Count); ++t) {
        DrawMatrixType m = d().GetTransform(static_cast<TransformId>(t));
        for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i / 4][i % 4], float(t * 100 + i) * 0.37f);
    }
    EXPECT_EQ(d().GetTransform(TransformId::Count).m[0][0], 1.0f);  // a bad id answers identity
}

TEST_F(RecordingDevice, SettingARenderTargetResetsTheViewportAndTheScissorRectangle) {
    TextureId target = d().CreateRenderTarget(1024, 512);
    // Creation answers 0 when it fails, and the rest of the test would mean nothing without a
    // target, so it stops here.
    ASSERT_NE(target, 0);
    // Each of the six fields differs from what the new target should give (0, 0, 1024, 512, 0 and
    // 1), so a field left out of the reset can't pass by chance.
    d().SetViewport({10, 20, 100, 50, 0.25f, 0.5f});
    d().SetRenderTarget(target);
    ViewportType vp = d().GetViewport();
    EXPECT_EQ(vp.x, 0);
    EXPECT_EQ(vp.y, 0);
    EXPECT_EQ(vp.width, 1024);
    EXPECT_EQ(vp.height, 512);
    EXPECT_EQ(vp.minZ, 0.0f);
    EXPECT_EQ(vp.maxZ, 1.0f);
    // The way back resets the viewport as well: it takes the size of the back buffer, not the
    // rectangle that was set before the first switch.
    d().SetRenderTarget(d().GetBackBuffer());
    EXPECT_EQ(d().GetViewport().width, 640);
    EXPECT_EQ(d().GetViewport().height, 480);
    // So is the scissor rectangle, which the log keeps as it is set; its switch stays.
    d().SetRenderState(RenderStateId::ScissorTestEnable, 1);
    // Clearing the log after the switch is set leaves the scissor call as its only record, so the
    // size of 1 and index 0 below are exact.
    d().ClearRecordLog();
    // The rectangle is given by its edges, not by a size: 70 and 80 come back as right and bottom,
    // not as 75 and 86.
    d().SetScissorRect({5, 6, 70, 80});
    ASSERT_EQ(d().RecordLog().size(), 1u);
    EXPECT_EQ(d().RecordLog()[0].kind, DrawRecordKind::ScissorRect);
    EXPECT_EQ(d().RecordLog()[0].rect.right, 70);
    EXPECT_EQ(d().GetScissorRect().bottom, 80);
    // Setting the target replaces the scissor rectangle with the whole 1024 x 512 surface but
    // leaves the test enabled, so a caller who wants a smaller rectangle must set it after the
    // target.
    d().SetRenderTarget(target);
    const SpriteRectType whole = d().GetScissorRect();
    EXPECT_EQ(whole.left, 0);
    EXPECT_EQ(whole.top, 0);
    EXPECT_EQ(whole.right, 1024);
    EXPECT_EQ(whole.bottom, 512);
    EXPECT_EQ(d().GetRenderState(RenderStateId::ScissorTestEnable), 1u);
    // The back buffer is made current first, so the check at the end shows that the refused
    // texture left the former target in place.
    d().SetRenderTarget(d().GetBackBuffer());
    // A plain texture is not a target: nothing changes.
    TextureId plain = d().CreateTexture(8, 8, 1, FormatA8R8G8B8);
    d().SetRenderTarget(plain);
    EXPECT_EQ(d().GetRenderTarget(), d().GetBackBuffer());
}

// The log keeps calls in order, and the tests find records by index. Here the state change is
// record 0, the clear is 1, the calls between the clear and the draw fill 2 and 3, and the draw is
// 4.
TEST_F(RecordingDevice, LogsStatesClearsAndDrawsWithTheirVertices) {
    d().ClearRecordLog();
    d().SetRenderState(RenderStateId::CullMode, CullModeType::CW);
    d().Clear(ClearFlag::Target | ClearFlag::ZBuffer, 0xFF102030u, 1.0f, 0);
    auto quad = ScreenQuad({.Right = 10, .Bottom = 10, .Color = 0xFF00FF00u});
    VertexBufferId vb = UploadVertices(d(), quad);
    d().SetVertexFormat(FormatScreenVertex);
    d().SetStreamSource(vb, 28);
    // The arguments are the first vertex and the number of triangles. The quad has six vertices:
    // starting at 3, one triangle uses 3 to 5 and fits; starting at 4 it would need vertex 6, so
    // the call is refused and leaves no record, which keeps the log at five entries.
    EXPECT_TRUE(d().DrawPrimitive(3, 1));
    EXPECT_FALSE(d().DrawPrimitive(4, 1));  // past the end of the buffer: nothing drawn
    const auto& log = d().RecordLog();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].kind, DrawRecordKind::RenderState);
    EXPECT_EQ(log[0].value, CullModeType::CW);
    EXPECT_EQ(log[1].kind, DrawRecordKind::Clear);
    EXPECT_EQ(log[1].value, 0xFF102030u);
    EXPECT_EQ(log[4].kind, DrawRecordKind::Draw);
    EXPECT_EQ(log[4].format, FormatScreenVertex);
    // A draw record holds a copy of only the vertices it used: three of 28 bytes, 84 in all, which
    // must match the quad from its fourth vertex on. The size is asserted first because the
    // comparison below reads that many bytes.
    ASSERT_EQ(log[4].vertices.size(), 3u * 28);
    EXPECT_EQ(std::memcmp(log[4].vertices.data(), &quad[3], 3 * 28), 0);
    std::vector<uint32_t> pixels;
    int32_t w = 0, h = 0;
    // A clear is not just logged: it also fills the target's pixels, which can be read back.
    ASSERT_TRUE(d().ReadTargetPixels(d().GetBackBuffer(), pixels, w, h));
    EXPECT_EQ(pixels[0], 0xFF102030u);
}

TEST_F(RecordingDevice, VertexBufferLocksAreBoundedAndDrawsWaitForUnlock) {
    // The 120 bytes hold six vertices of 20 bytes, the stride used below, so two triangles fill
    // the buffer exactly.
    VertexBufferId vb = d().CreateVertexBuffer(120);
    EXPECT_EQ(d().CreateVertexBuffer(0), 0);
    // An offset equal to the size is already outside, as is a negative one; both give a null
    // pointer, which callers must check before writing.
    EXPECT_EQ(d().LockVertexBuffer(vb, 120, 0), nullptr);
    EXPECT_EQ(d().LockVertexBuffer(vb, -4, 0), nullptr);
    uint8_t* p = d().LockVertexBuffer(vb, 60, 1000);  // clipped to the buffer
    ASSERT_NE(p, nullptr);
    d().SetVertexFormat(FormatScreenColorVertex);
    d().SetStreamSource(vb, 20);
    // The lock covers bytes 60 to 119 and this triangle needs only bytes 0 to 59, yet the draw is
    // refused: a lock blocks the whole buffer, not just the range it covers.
    EXPECT_FALSE(d().DrawPrimitive(0, 1));  // still locked
    d().UnlockVertexBuffer(vb);
    EXPECT_TRUE(d().DrawPrimitive(0, 2));
    // Releasing a buffer that is the current stream source also unbinds it, so later draws fail
    // instead of reading a released buffer, and the old id can't be locked any more.
    d().ReleaseVertexBuffer(vb);
    EXPECT_EQ(d().GetStreamSource(), 0);
    EXPECT_FALSE(d().DrawPrimitive(0, 1));
    EXPECT_EQ(d().LockVertexBuffer(vb), nullptr);
}

// The mesh engine reads its buffers back and tells them apart by format, without a GPU.
TEST_F(RecordingDevice, VertexBuffersKeepTheirFormatAndReadBack) {
    const VertexBufferId plain = d().CreateVertexBuffer(72, FormatMeshVertex);
    // A buffer created without a format answers 0 when asked for it, the same answer an id that
    // has been released gives below, so 0 alone doesn't tell the two apart.
    const VertexBufferId untagged = d().CreateVertexBuffer(12);
    EXPECT_EQ(d().VertexBufferCount(), 2);
    EXPECT_EQ(d().VertexBufferFormat(plain), FormatMeshVertex);
    EXPECT_EQ(d().VertexBufferFormat(untagged), 0u);
    // The pointer returned is already moved on by the offset: writing p[0] after locking at 36
    // changes byte 36 of the buffer, and byte 0 keeps the zero it was created with.
    uint8_t* p = d().LockVertexBuffer(plain, 36, 4);
    ASSERT_NE(p, nullptr);
    p[0] = 0xAB;
    d().UnlockVertexBuffer(plain);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(d().ReadVertexBuffer(plain, bytes));
    ASSERT_EQ(bytes.size(), 72u);
    EXPECT_EQ(bytes[36], 0xAB);
    EXPECT_EQ(bytes[0], 0);
    d().ReleaseVertexBuffer(plain);
    // After release, the id fails to read and the count drops, while the untagged buffer remains.
    EXPECT_FALSE(d().ReadVertexBuffer(plain, bytes));
    EXPECT_EQ(d().VertexBufferFormat(plain), 0u);
    EXPECT_EQ(d().VertexBufferCount(), 1);
    // A released row is reused; the new buffer starts with its own format and zeroed bytes.
    EXPECT_EQ(d().CreateVertexBuffer(8, FormatPositionVertex), plain);
    // The id is the same number as the released one, so an id kept past its release may come to
    // name someone else's buffer.
    EXPECT_EQ(d().VertexBufferFormat(plain), FormatPositionVertex);
    ASSERT_TRUE(d().ReadVertexBuffer(plain, bytes));
    // The vector still held the 72 bytes of the earlier read; a read has to resize it to the
    // buffer's 8 bytes, not just overwrite its start.
    EXPECT_EQ(bytes, std::vector<uint8_t>(8, 0));
}

TEST_F(RecordingDevice, TextureLockKeepsWhatWasWritten) {
    TextureId tex = d().CreateTexture(4, 2, 1, FormatA8R8G8B8);
    EXPECT_EQ(d().CreateTexture(4, 2, 1, 22), 0);  // only A8R8G8B8 blanks
    LockedRectType locked;
    ASSERT_TRUE(d().LockTexture(tex, locked));
    // A row takes 4 texels of 4 bytes, so 16 bytes with no padding.
    EXPECT_EQ(locked.pitch, 16);
    EXPECT_FALSE(d().LockTexture(tex, locked));  // one lock at a time
    d().UnlockTexture(tex);
    ASSERT_TRUE(d().LockTexture(tex, locked));
    uint32_t c = 0x80FF4020u;
    // One pitch down and 12 bytes in is the last texel, row 1 and column 3. Rows must be stepped
    // by the pitch, and a wrong pitch or a short copy would lose this one first. The value has to
    // survive the unlock and the next lock.
    std::memcpy(locked.bits + locked.pitch + 12, &c, 4);
    d().UnlockTexture(tex);
    ASSERT_TRUE(d().LockTexture(tex, locked));
    uint32_t back;
    std::memcpy(&back, locked.bits + locked.pitch + 12, 4);
    EXPECT_EQ(back, c);
    d().UnlockTexture(tex);
    d().SetTexture(0, tex);
    // Releasing a texture takes it out of the stage it is bound to, so the slot reads 0, and the
    // id can't be locked afterwards.
    d().ReleaseTexture(tex);
    EXPECT_EQ(d().GetTexture(0), 0);
    EXPECT_FALSE(d().LockTexture(tex, locked));
}

// Whether every texel of every level of a texture is opaque: from the file as decoded, then
// from what a lock left; never for a render target, whose pixels the draws change.
TEST_F(RecordingDevice, TexturesKnowWhetherEveryTexelIsOpaque) {
    // The check inside is an EXPECT because googletest's ASSERT macros return without a value and
    // can't be used in a lambda that returns bool.
    auto opaque = [&](TextureId texture) {
        TextureInfoType info;
        EXPECT_TRUE(d().GetTextureInfo(texture, info));
        return info.opaque;
    };
    std::string error;
    // A 24-bit bitmap stores no alpha, so its texels decode as fully opaque.
    const std::vector<uint8_t> plain = BuildBmp24(2, 2, {0xFF102030u, 0xFF102030u, 0xFF102030u, 0xFF102030u});
    const TextureId bmp = d().CreateTextureFromMemory(plain.data(), plain.size(), error);
    ASSERT_NE(bmp, 0) << error;
    EXPECT_TRUE(opaque(bmp));
    // The second texel has alpha 0xFE, one step below full, which shows that a single texel just
    // short of opaque is enough to change the answer.
    const std::vector<uint8_t> seeThrough = BuildDdsFile(
        2, 1, DdsPixelKind::A8R8G8B8, 1, DdsPlainPixels(DdsPixelKind::A8R8G8B8, {0xFF102030u, 0xFE102030u}));
    const TextureId dds = d().CreateTextureFromMemory(seeThrough.data(), seeThrough.size(), error);
    ASSERT_NE(dds, 0) << error;
    EXPECT_FALSE(opaque(dds));
    // A file's own smaller levels are drawn at a distance: one of them see-through is enough.
    std::vector<uint8_t> levels = DdsPlainPixels(DdsPixelKind::A8R8G8B8, {0xFF102030u, 0xFF102030u});
    // The second level of a 2 x 1 texture is a single texel. Its bytes follow those of the first
    // level, whose two texels are both opaque, so only a scan of all the levels can find the 0x80.
    const std::vector<uint8_t> second = DdsPlainPixels(DdsPixelKind::A8R8G8B8, {0x80102030u});
    levels.insert(levels.end(), second.begin(), second.end());
    const std::vector<uint8_t> farSeeThrough = BuildDdsFile(2, 1, DdsPixelKind::A8R8G8B8, 2, levels);
    const TextureId mipped = d().CreateTextureFromMemory(farSeeThrough.data(), farSeeThrough.size(), error);
    ASSERT_NE(mipped, 0) << error;
    EXPECT_FALSE(opaque(mipped));
    EXPECT_FALSE(opaque(d().CreateRenderTarget(8, 8)));
    LockedRectType locked;
    ASSERT_TRUE(d().LockTexture(bmp, locked));
    const uint32_t half = 0x80FFFFFFu;
    std::memcpy(locked.bits, &half, 4);
    // The unlock is where the written texels are taken in, so the answer has to be worked out
    // again and not kept from loading: one texel with alpha 0x80 turns this opaque texture into a
    // see-through one.
    d().UnlockTexture(bmp);
    EXPECT_FALSE(opaque(bmp));
}

// What the draws between the two calls can have covered, in the target's pixels: a pixel
// quad as it is, a transformed triangle where the view puts it, cut at the near plane as the
// rasterizer cuts it (nothing for one wholly before it); empty when nothing was drawn.
TEST_F(RecordingDevice, DrawnBoundsCoverWhatTheDrawsCover) {
    SpriteRectType rect;
    d().BeginDrawnBounds();
    // Ending succeeds even when nothing was drawn. Callers have to tell that case by the empty
    // rectangle, not by the return value.
    ASSERT_TRUE(d().EndDrawnBounds(rect));
    EXPECT_EQ(rect.right - rect.left, 0);  // nothing drawn

    d().BeginDrawnBounds();
    DrawVertices(d(), FormatScreenVertex, ScreenQuad({.Left = 100, .Top = 50, .Right = 200, .Bottom = 80}));
    ASSERT_TRUE(d().EndDrawnBounds(rect));
    // The bounds may be slightly too large but never too small: up to 2 pixels more on the left
    // and top and 3 on the right and bottom are accepted, while cutting into the quad is not.
    EXPECT_TRUE(rect.left <= 100 && rect.left >= 98 && rect.right >= 200 && rect.right <= 203) << rect.left;
    EXPECT_TRUE(rect.top <= 50 && rect.top >= 48 && rect.bottom >= 80 && rect.bottom <= 83) << rect.top;

    // A triangle straight ahead of an eye at the origin: round the middle of 640 x 480.
    d().SetTransform(TransformId::World, DrawIdentityMatrix());
    d().SetTransform(TransformId::View, LookAt(0, 0, 0, 0, 0, 1));
    d().SetTransform(TransformId::Projection, Perspective(1.0f, 480.0f / 640.0f, 0.1f, 100));
    const std::vector<MeshVertex> ahead = {{-0.5f, -0.5f, 10, 0, 0, 1, 0xFFFFFFFFu, 0, 0},
                                           {0, 0.5f, 10, 0, 0, 1, 0xFFFFFFFFu, 0, 0},
                                           {0.5f, -0.5f, 10, 0, 0, 1, 0xFFFFFFFFu, 0, 0}};
    d().BeginDrawnBounds();
    DrawVertices(d(), FormatMeshVertex, ahead);
    ASSERT_TRUE(d().EndDrawnBounds(rect));
    EXPECT_TRUE(rect.left < 320 && rect.right > 320 && rect.top < 240 && rect.bottom > 240);
    // A corner at x 0.5 and z 10 lies about 39 pixels from the middle, so the triangle is about 78
    // wide. The limit of 100 leaves room for slack but rejects bounds that have grown towards the
    // whole target.
    EXPECT_LT(rect.right - rect.left, 100);
    // A corner behind the eye: the triangle cut at the near plane (z 0.1) reaches from its
    // two corners ahead (round y 262) up past the top, between the cut points at x -0.02 and
    // 0.02 (round x 164 and 476). Cut whole, it adds nothing.
    std::vector<MeshVertex> behind = ahead;
    // Vertex 1, the top, moves to z -1. Going from a lower corner at z 10 to it, the near plane is
    // met after (10 - 0.1) / 11 = 0.9 of the way, at x 0.2 * 0.1 = 0.02 and y -0.5 + 0.9 = 0.4.
    // That is four times its depth of 0.1, far above the view, so the top is held at 0.
    behind[0].x = -0.2f, behind[2].x = 0.2f, behind[1].z = -1;
    d().BeginDrawnBounds();
    DrawVertices(d(), FormatMeshVertex, behind);
    ASSERT_TRUE(d().EndDrawnBounds(rect));
    EXPECT_EQ(rect.top, 0);
    EXPECT_TRUE(rect.left >= 160 && rect.left <= 164 && rect.right >= 476 && rect.right <= 480) << rect.left << " "
                                                                                               << rect.right;
    EXPECT_TRUE(rect.bottom >= 262 && rect.bottom <= 266) << rect.bottom;
    // The first depth is behind the eye; the second is in front of it but nearer than the near
    // plane at 0.1. Both triangles are cut whole, so the bounds stay empty.
    for (float z : {-1.0f, 0.05f}) {
        std::vector<MeshVertex> before = ahead;
        for (MeshVertex& v : before) v.z = z;
        d().BeginDrawnBounds();
        DrawVertices(d(), FormatMeshVertex, before);
        ASSERT_TRUE(d().EndDrawnBounds(rect)) << z;
        EXPECT_EQ(rect.right - rect.left, 0) << z;
    }
    // Draws after the end are not counted.
    DrawVertices(d(), FormatScreenVertex, ScreenQuad({.Right = 640, .Bottom = 480}));
    // The quad drawn just before covers the whole target but falls between an end and the next
    // begin. Beginning again must start from empty bounds, without that quad or anything from
    // earlier rounds.
    d().BeginDrawnBounds();
    ASSERT_TRUE(d().EndDrawnBounds(rect));
    EXPECT_EQ(rect.right - rect.left, 0);
}

// Only what lies on the target counts: triangles clipped away beside it, in one draw with
// one that is seen, leave the bounds round the seen one; a triangle reaching off the target
// counts up to its edge. (Casters round the edge of a shadow map once opened the bounds to
// the whole map.)
TEST_F(RecordingDevice, DrawnBoundsKeepToWhatLiesOnTheTarget) {
    // The quads are joined into one vertex list so that one draw holds both seen and unseen
    // triangles. Drawn separately, they would pass even if clipping were judged for a draw as a
    // whole.
    auto join = [](std::initializer_list<std::vector<ScreenVertex>> quads) {
        std::vector<ScreenVertex> all;
        for (const auto& q : quads) all.insert(all.end(), q.begin(), q.end());
        return all;
    };
    const uint32_t white = 0xFFFFFFFFu;
    // Each outer rectangle is the visible part of the quad with 3 pixels of slack, so 300 to 320
    // becomes 297 to 323, cut to the 640 x 480 target. The quad from -300 to 50 therefore gives 0
    // to 53.
    const struct {
        const char* Name;
        std::vector<ScreenVertex> Vertices;
        SpriteRectType Within;  // the bounds lie inside this and hold its middle
    } cases[] = {
        {"beside it on either side",
         join({ScreenQuad({.Left = -900, .Top = 200, .Right = -700, .Bottom = 220}),
               ScreenQuad({.Left = 300, .Top = 200, .Right = 320, .Bottom = 220}),
               ScreenQuad({.Left = 900, .Top = 200, .Right = 1000, .Bottom = 220})}),
         {297, 197, 323, 223}},
        {"above and below it",
         join({ScreenQuad({.Left = 300, .Top = -500, .Right = 320, .Bottom = -400}),
               ScreenQuad({.Left = 300, .Top = 200, .Right = 320, .Bottom = 220}),
               ScreenQuad({.Left = 300, .Top = 700, .Right = 320, .Bottom = 900})}),
         {297, 197, 323, 223}},
        {"reaching off its left edge",
         ScreenQuad({.Left = -300, .Top = 200, .Right = 50, .Bottom = 220}),
         {0, 197, 53, 223}},
        {"reaching off its lower right corner",
         ScreenQuad({.Left = 600, .Top = 450, .Right = 900, .Bottom = 900}),
         {597, 447, 640, 480}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SpriteRectType rect;
        d().BeginDrawnBounds();
        DrawVertices(d(), FormatScreenVertex, c.Vertices);
        ASSERT_TRUE(d().EndDrawnBounds(rect));
        EXPECT_TRUE(rect.left >= c.Within.left && rect.right <= c.Within.right && rect.top >= c.Within.top &&
                    rect.bottom <= c.Within.bottom)
            << rect.left << " " << rect.top << " " << rect.right << " " << rect.bottom;
        // Lying inside the outer rectangle isn't enough, since empty bounds could do that too. The
        // bounds must also hold its middle: x 310 and y 210 in the first row, x 618 and y 463 in
        // the last.
        const int32_t x = (c.Within.left + c.Within.right) / 2, y = (c.Within.top + c.Within.bottom) / 2;
        EXPECT_TRUE(rect.left <= x && rect.right > x && rect.top <= y && rect.bottom > y);
    }

    // Seen through a camera: triangles wholly beside the view, one of them reaching behind
    // the eye, are clipped away and leave the bounds round the one straight ahead.
    d().SetTransform(TransformId::World, DrawIdentityMatrix());
    d().SetTransform(TransformId::View, LookAt(0, 0, 0, 0, 0, 1));
    d().SetTransform(TransformId::Projection, Perspective(1.0f, 480.0f / 640.0f, 0.1f, 100));
    // The third triangle has a corner at x 60 and z -10. Divided by its depth without cutting,
    // that corner would land at -6, to the left of the view, while the other two land at 4 and 10
    // to the right, and the bounds would stretch across the whole target. Cutting at the near
    // plane has to come before the division.
    const std::vector<MeshVertex> seen = {
        {-0.5f, -0.5f, 10, 0, 0, 1, white, 0, 0},  {0, 0.5f, 10, 0, 0, 1, white, 0, 0},
        {0.5f, -0.5f, 10, 0, 0, 1, white, 0, 0},   {-60, -0.5f, 10, 0, 0, 1, white, 0, 0},
        {-50, 0.5f, 10, 0, 0, 1, white, 0, 0},     {-40, -0.5f, 10, 0, 0, 1, white, 0, 0},
        {40, -0.5f, 10, 0, 0, 1, white, 0, 0},     {50, 0.5f, 5, 0, 0, 1, white, 0, 0},
        {60, -0.5f, -10, 0, 0, 1, white, 0, 0}};
    SpriteRectType rect;
    d().BeginDrawnBounds();
    DrawVertices(d(), FormatMeshVertex, seen);
    ASSERT_TRUE(d().EndDrawnBounds(rect));
    EXPECT_TRUE(rect.left < 320 && rect.right > 320 && rect.top < 240 && rect.bottom > 240);
    EXPECT_LT(rect.right - rect.left, 100);
}

// The test fills the device with values unlike those the sprite sets, takes a snapshot, checks the
// states between Begin and End and one draw, and then compares everything with the snapshot. A
// state that the sprite changes but forgets to restore shows up as a difference at the end.
TEST_F(RecordingDevice, SpriteSetsItsStatesAndRestoresEveryOne) {
    TextureId tex = d().CreateTexture(64, 32, 1, FormatA8R8G8B8);
    // Unusual values everywhere the sprite touches.
    d().SetRenderState(RenderStateId::AlphaBlendEnable, 0);
    d().SetRenderState(RenderStateId::SrcBlend, BlendFactor::DestColor);
    d().SetRenderState(RenderStateId::DestBlend, BlendFactor::InvBlendFactor);
    d().SetRenderState(RenderStateId::BlendOp, BlendOperation::Min);
    d().SetRenderState(RenderStateId::AlphaTestEnable, 1);
    d().SetRenderState(RenderStateId::AlphaFunc, CompareFunc::Less);
    d().SetRenderState(RenderStateId::AlphaRef, 192);
    d().SetRenderState(RenderStateId::CullMode, CullModeType::CW);
    d().SetRenderState(RenderStateId::FogEnable, 1);
    d().SetRenderState(RenderStateId::ZFunc, CompareFunc::Less);
    d().SetRenderState(RenderStateId::FillMode, FillModeType::Wireframe);
    d().SetTextureStageState(0, TextureStageStateId::ColorOp, TextureOp::AddSigned);
    d().SetTextureStageState(1, TextureStageStateId::ColorOp, TextureOp::Modulate2x);
    d().SetTextureStageState(0, TextureStageStateId::TexCoordIndex, TexCoordCameraSpacePosition);
    d().SetVertexFormat(FormatMeshVertex);
    // Ten vertices of 36 bytes. The buffer, its stride and the vertex format are all replaced by a
    // sprite draw, so they are checked again at the end.
    VertexBufferId mine = d().CreateVertexBuffer(360);
    d().SetStreamSource(mine, 36);
    TextureId other = d().CreateTexture(8, 8, 1, FormatA8R8G8B8);
    // Both slots hold a texture other than the one the sprite draws, so a slot left with the
    // sprite's texture, or emptied, is noticed.
    d().SetTexture(0, other);
    d().SetTexture(1, other);

    std::vector<uint32_t> render;
    // The loop runs over the ids up to Count, so a state added to the enumeration is included in
    // the snapshot and the comparison without a change here.
    for (int i = 0; i < static_cast<int>(RenderStateId::Count); ++i)
        render.push_back(d().GetRenderState(static_cast<RenderStateId>(i)));
    std::vector<uint32_t> stages;
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < static_cast<int>(TextureStageStateId::Count); ++i)
            stages.push_back(d().GetTextureStageState(s, static_cast<TextureStageStateId>(i)));

    TDrawSprite sprite(d());
    sprite.Begin();
    EXPECT_EQ(d().GetRenderState(RenderStateId::AlphaBlendEnable), 1u);
    EXPECT_EQ(d().GetRenderState(RenderStateId::SrcBlend), BlendFactor::SrcAlpha);
    EXPECT_EQ(d().GetRenderState(RenderStateId::DestBlend), BlendFactor::InvSrcAlpha);
    EXPECT_EQ(d().GetRenderState(RenderStateId::AlphaFunc), CompareFunc::Greater);
    EXPECT_EQ(d().GetRenderState(RenderStateId::AlphaRef), 0u);
    EXPECT_EQ(d().GetRenderState(RenderStateId::CullMode), CullModeType::None);
    EXPECT_EQ(d().GetRenderState(RenderStateId::Lighting), 0u);
    EXPECT_EQ(d().GetRenderState(RenderStateId::ZEnable), 0u);
    // Stage 1 was set to Modulate2x with a texture bound, so it would take part in the draw if
    // Begin didn't disable it. The draw record below confirms this with a single active stage.
    EXPECT_EQ(d().GetTextureStageState(1, TextureStageStateId::ColorOp), TextureOp::Disable);
    // Dropping what Begin logged leaves only the records that the sprite's own calls make.
    d().ClearRecordLog();
    // The source covers 32 x 16 texels of the 64 x 32 texture. Its edges give u from 16 / 64 =
    // 0.25 to 48 / 64 = 0.75, and v from 8 / 32 = 0.25 to 24 / 32 = 0.75.
    SpriteRectType source{16, 8, 48, 24};
    DrawMatrixType scale = DrawIdentityMatrix();
    scale.m[0][0] = 2;
    scale.m[1][1] = 2;
    sprite.SetTransform(scale);
    sprite.Draw(tex, &source, /*centreX=*/0, /*centreY=*/0, /*x=*/10, /*y=*/20, /*color=*/0x80FFFFFFu);
    // This points into the device's log, so the record has to be read before further calls add to
    // the log or clear it; the vertices are copied out before End is called.
    const DrawRecordType* draw = nullptr;
    for (const auto& r : d().RecordLog())
        if (r.kind == DrawRecordKind::Draw) draw = &r;
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->format, FormatScreenVertex);
    EXPECT_EQ(draw->value, 2u);
    EXPECT_EQ(draw->activeStages, 1);
    ScreenVertex v[6];
    // Two triangles of three 28-byte vertices make 168 bytes. The assertion guards the copy into
    // the fixed array that follows.
    ASSERT_EQ(draw->vertices.size(), sizeof v);
    std::memcpy(v, draw->vertices.data(), sizeof v);
    // Scaled by 2 about the origin, texel edges on pixel edges.
    EXPECT_FLOAT_EQ(v[0].x, 19.5f);
    // The transform scales the position as well as the size, and the half pixel is taken off
    // afterwards. The left edge is 10 * 2 - 0.5 = 19.5 and the top 20 * 2 - 0.5 = 39.5; the far
    // corner is (10 + 32) * 2 - 0.5 = 83.5 and (20 + 16) * 2 - 0.5 = 71.5.
    EXPECT_FLOAT_EQ(v[0].y, 39.5f);
    EXPECT_FLOAT_EQ(v[2].x, 83.5f);
    EXPECT_FLOAT_EQ(v[2].y, 71.5f);
    EXPECT_FLOAT_EQ(v[0].u, 0.25f);
    EXPECT_FLOAT_EQ(v[0].v, 0.25f);
    EXPECT_FLOAT_EQ(v[2].u, 0.75f);
    EXPECT_FLOAT_EQ(v[2].v, 0.75f);
    EXPECT_EQ(v[0].color, 0x80FFFFFFu);
    sprite.End();

    for (int i = 0; i < static_cast<int>(RenderStateId::Count); ++i)
        EXPECT_EQ(d().GetRenderState(static_cast<RenderStateId>(i)), render[i]) << "render state " << i;
    // The snapshot is one flat list, stage 0 followed by stage 1, so n keeps counting across both
    // stages and isn't reset with i.
    for (int s = 0, n = 0; s < 2; ++s)
        for (int i = 0; i < static_cast<int>(TextureStageStateId::Count); ++i, ++n)
            EXPECT_EQ(d().GetTextureStageState(s, static_cast<TextureStageStateId>(i)), stages[n])
                << "stage " << s << " state " << i;
    EXPECT_EQ(d().GetTexture(0), other);
    EXPECT_EQ(d().GetTexture(1), other);
    EXPECT_EQ(d().GetVertexFormat(), FormatMeshVertex);
    int32_t stride = 0;
    // The stride comes back through the pointer, and it must be the caller's 36, not the 28 of the
    // sprite's vertices: the right buffer with the wrong stride would draw garbage.
    EXPECT_EQ(d().GetStreamSource(&stride), mine);
    EXPECT_EQ(stride, 36);
}

TEST_F(RecordingDevice, CapabilitiesForTheDeviceChecks) {
    for (int32_t format : {FormatD24S8, FormatD24X4S4, FormatD15S1, FormatD24FS8, FormatD16})
        EXPECT_TRUE(d().CheckDepthStencilFormat(format)) << format;
    // A colour format must be refused, or the check would tell a caller nothing about depth
    // support.
    EXPECT_FALSE(d().CheckDepthStencilFormat(FormatA8R8G8B8));
    EXPECT_TRUE(d().SupportsAlphaBlending());
    EXPECT_TRUE(d().SupportsBlendOperation(BlendOperation::Min));
    EXPECT_TRUE(d().SupportsBlendOperation(BlendOperation::Max));
    EXPECT_FALSE(d().SupportsBlendOperation(6));
    // Two targets share one depth surface.
    DepthSurfaceId depth = d().CreateDepthStencilSurface(1024, 512, FormatD24S8);
    TextureId a = d().CreateRenderTarget(1024, 512), b = d().CreateRenderTarget(1024, 512);
    // The depth surface is bound while the first target is current and must still be bound after
    // the switch to the second. Setting a target resets the viewport and the scissor rectangle but
    // not the depth surface, so a caller who wants another one has to set it.
    d().SetRenderTarget(a);
    d().SetDepthStencilSurface(depth);
    d().SetRenderTarget(b);
    EXPECT_EQ(d().GetDepthStencilSurface(), depth);
}

}  // namespace
