// The GL back end of the drawing device. The fixed-function pipeline is emulated by
// programs generated from the state (vertex layout, lighting, the two texture stages,
// alpha test, fog, shading) and cached by a packed key, so a draw never compiles and
// only uploads uniform groups whose version moved since that program last saw them.
//
// Orientation: everything is drawn into framebuffer objects with clip control set to
// upper-left origin and 0..1 depth, so memory row 0 is the top row of a target and
// v = 0 samples it, as the engine's data expects. Depth is a 32-bit float buffer used
// reversed (stored depth = 1 - depth); the depth functions the engine sets are mirrored.
// Present draws the back buffer into the window, flipped, through the gamma ramp.
#include "platform/DrawDevice_local.h"
#include "platform/PlatformWindow.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace {

// One texture stage, cut down to what changes the shader text. Values that can travel as uniforms,
// such as the texture factor or the matrices, stay out, so changing them needs no new program.
struct StageConfigType {
    uint32_t colorOp = 0, colorArg1 = 0, colorArg2 = 0, alphaOp = 0, alphaArg1 = 0, alphaArg2 = 0;
    uint32_t source = 0;  // 0, 1: coordinate set; 2: camera-space position
    uint32_t count = 0;   // texture transform components, 0 off
    uint32_t projected = 0;
};

// Everything the shader generators may read. BuildConfig fills it and PackKey packs it, so a field
// added here must also get bits in the key. Without them, two states that need different shaders
// would share one cached program.
struct ProgramConfigType {
    uint32_t format = 0;
    uint32_t lighting = 0, lightMask = 0, diffuseVertex = 0, ambientVertex = 0, emissiveVertex = 0;
    uint32_t specular = 0, localViewer = 0;
    uint32_t stageCount = 0, bump = 0;
    StageConfigType stage[DeviceStageCount];
    uint32_t alphaFunc = 0;  // 0: no alpha test
    uint32_t fogMode = 0;
    uint32_t flat = 0;
};

// Two words compared whole, so programs whose hashes collide in the map are still told apart.
// PackKey decides what each bit holds.
struct ProgramKeyType {
    uint64_t a = 0, b = 0;
    bool operator==(const ProgramKeyType& o) const { return a == o.a && b == o.b; }
};
// The multiplication spreads the low bits of the first word before the second is mixed in. With a
// plain exclusive-or, equal stage settings in both words would cancel each other out.
struct ProgramKeyHash {
    size_t operator()(const ProgramKeyType& k) const {
        return std::hash<uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b);
    }
};

// Index into ProgramType::loc and into UniformNames. The two lists are matched by position alone,
// so a slot added or moved here must be added or moved there as well.
enum UniformSlot : int {
    UWorldView,
    UProj,
    URevZ,
    UTexM0,
    UTexM1,
    UScreen,
    ULightDir,
    ULightDiffuse,
    ULightAmbient,
    ULightSpecular,
    UGlobalAmbient,
    UMatDiffuse,
    UMatAmbient,
    UMatSpecular,
    UMatEmissive,
    UMatPower,
    UTFactor,
    UBumpMat,
    UBumpLum,
    UAlphaRef,
    UFogColor,
    UFogParams,
    UTex0,
    UTex1,
    USlotCount
};
// Kept in UniformSlot order. The spellings must match the uniform declarations in the two shader
// generators, because BuildProgram looks up the locations by these strings.
const char* const UniformNames[USlotCount] = {
    "uWorldView",  "uProj",         "uRevZ",         "uTexM0",         "uTexM1",         "uScreen",
    "uLightDir",   "uLightDiffuse", "uLightAmbient", "uLightSpecular", "uGlobalAmbient", "uMatDiffuse",
    "uMatAmbient", "uMatSpecular",  "uMatEmissive",  "uMatPower",      "uTFactor",       "uBumpMat",
    "uBumpLum",    "uAlphaRef",     "uFogColor",     "uFogParams",     "uTex0",          "uTex1"};

// A linked program with its uniform locations and, for each uniform group, the version it last
// received. Uniform values live in the GL program object, so every program needs its own record: a
// group brought up to date in one program may still be stale in another.
struct ProgramType {
    GLuint program = 0;
    GLint loc[USlotCount] = {};
    std::array<uint32_t, GroupCount> uploaded{};
};

}  // namespace

// Fixed-function GL values the back end remembers to skip repeated calls.
enum AppliedSlot : int {
    AppliedBlendEnable,
    AppliedBlendSrc,
    AppliedBlendDst,
    AppliedBlendEquation,
    AppliedBlendColor,
    AppliedDepthEnable,
    AppliedDepthFunc,
    AppliedDepthMask,
    AppliedStencilEnable,
    AppliedStencilFunc,
    AppliedStencilRef,
    AppliedStencilReadMask,
    AppliedStencilFail,
    AppliedStencilZFail,
    AppliedStencilPass,
    AppliedStencilWriteMask,
    AppliedCullEnable,
    AppliedCullFace,
    AppliedPolygonMode,
    AppliedColorMask,
    AppliedScissorEnable,
    AppliedCount
};

// The GL objects the device owns, plus a shadow of what GL currently has bound or set. Code that
// changes GL directly must update the matching shadow field or mark it unknown, or a later call
// that is needed will be skipped.
struct GlBackendType {
    std::unordered_map<ProgramKeyType, std::unique_ptr<ProgramType>, ProgramKeyHash> programs;
    ProgramKeyType key;
    ProgramType* program = nullptr;  // program of the current key (null: failed to build)
    GLuint usedProgram = 0;
    GLuint vao = 0, emptyVao = 0;
    GLuint samplers[DeviceStageCount] = {};
    GLuint blitProgram = 0, copyProgram = 0, gammaTexture = 0;
    GammaRampType uploadedGamma{};
    bool gammaValid = false;
    bool gammaIdentity = false;  // the uploaded ramp changes no level: the plain copy serves
    // One framebuffer object for each pair of colour texture and depth surface used together,
    // where depth id 0 stands for no depth. Entries must go before their texture or renderbuffer
    // is deleted, which ForgetFramebuffers sees to.
    std::map<std::pair<TextureId, DepthSurfaceId>, GLuint> framebuffers;
    // Name of the framebuffer bound now. 0xFFFFFFFF marks it as unknown, so the next ApplyTarget
    // binds again whatever it wants.
    GLuint boundFramebuffer = 0;
    // Texture name on each unit, with 0xFFFFFFFF for unknown. Functions that bind a texture for
    // their own work use unit 0 and write the name here, so ApplyTextures can see that the unit no
    // longer holds the stage's texture.
    GLuint boundTexture[DeviceStageCount] = {};
    std::array<uint32_t, AppliedCount> applied{};  // GL values last sent, AppliedSlot order
    void ForgetApplied() { applied.fill(0xFFFFFFFFu); }
};

namespace {

uint32_t Rs(const CurrentDeviceStatesType& s, RenderStateId id) { return s.render[static_cast<int>(id)]; }
uint32_t Ts(const CurrentDeviceStatesType& s, int stage, TextureStageStateId id) {
    return s.stage[stage][static_cast<int>(id)];
}
// Float states are kept as their raw bits in 32-bit slots, so 0x3F800000 reads back as 1.0. The
// copy through memcpy avoids the aliasing rules that a pointer cast would break.
float AsFloat(uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// Reduces the device state to the choices that alter shader text, and folds settings with the same
// effect into one form so they share a program. For example, with lighting off the material
// sources and the specular switch stay 0 whatever the state says, so changing them then builds
// nothing new.
ProgramConfigType BuildConfig(const CurrentDeviceStatesType& s) {
    ProgramConfigType c;
    c.format = s.vertexFormat;
    bool pre = (s.vertexFormat & 0x4) != 0;
    bool hasDiffuse = (s.vertexFormat & 0x40) != 0;
    if (!pre && Rs(s, RenderStateId::Lighting)) {
        c.lighting = 1;
        // Bit i stands for light i, so lights 0 and 2 give a mask of 5. The shader gets a block of
        // code only for lights in the mask, which means that switching a light on or off selects
        // another program.
        for (int i = 0; i < 4; ++i)
            if (s.lightEnabled[i] && s.light[i].kind == LightKind::Directional) c.lightMask |= 1u << i;
        // A material colour is taken from the vertex only if the vertex has one. Otherwise the
        // source falls back to the material, even when the state names the vertex colour.
        bool colorVertex = Rs(s, RenderStateId::ColorVertex) && hasDiffuse;
        c.diffuseVertex =
            colorVertex && Rs(s, RenderStateId::DiffuseMaterialSource) == MaterialSourceType::Color1;
        c.ambientVertex =
            colorVertex && Rs(s, RenderStateId::AmbientMaterialSource) == MaterialSourceType::Color1;
        c.emissiveVertex =
            colorVertex && Rs(s, RenderStateId::EmissiveMaterialSource) == MaterialSourceType::Color1;
        c.specular = Rs(s, RenderStateId::SpecularEnable) ? 1 : 0;
        c.localViewer = Rs(s, RenderStateId::LocalViewer) ? 1 : 0;
    }
    int stages = CascadeStageCount(s);
    for (int i = 0; i < stages; ++i) {
        StageConfigType st;
        st.colorOp = Ts(s, i, TextureStageStateId::ColorOp);
        st.colorArg1 = Ts(s, i, TextureStageStateId::ColorArg1) & 0x3F;
        st.colorArg2 = Ts(s, i, TextureStageStateId::ColorArg2) & 0x3F;
        st.alphaOp = Ts(s, i, TextureStageStateId::AlphaOp);
        st.alphaArg1 = Ts(s, i, TextureStageStateId::AlphaArg1) & 0x3F;
        st.alphaArg2 = Ts(s, i, TextureStageStateId::AlphaArg2) & 0x3F;
        st.colorOp = KnownTextureOp(st.colorOp);
        st.alphaOp = KnownTextureOp(st.alphaOp);
        // The bump operation has a meaning only for colour. OpText would write a product for it in
        // any case, so storing Modulate gives the same text and lets both states share one key.
        if (st.alphaOp == TextureOp::BumpEnvMapLuminance) st.alphaOp = TextureOp::Modulate;
        // With no texture bound there is nothing for the alpha operation to read. Disable makes
        // the fragment shader hand on the alpha it had before this stage.
        if (s.texture[i] == 0 && TextureOpReadsTexture(st.alphaOp, st.alphaArg1, st.alphaArg2))
            st.alphaOp = TextureOp::Disable;
        uint32_t index = Ts(s, i, TextureStageStateId::TexCoordIndex);
        // The high half of the index chooses where coordinates come from and the low half chooses
        // the set. Just the lowest bit of the set is kept, so the result is 0, 1 or, for the
        // camera-space position, 2.
        st.source = (index & 0xFFFF0000u) == TexCoordCameraSpacePosition ? 2 : (index & 1);
        uint32_t flags = Ts(s, i, TextureStageStateId::TextureTransformFlags);
        // The low three bits give the number of transformed components. Values 5 to 7 are treated
        // as no transform, which also keeps the divisor table in FragmentShaderText within its
        // five entries.
        st.count = flags & 7;
        if (st.count > 4) st.count = 0;
        // Projection divides by the last transformed component, so it needs at least two of them.
        st.projected = (flags & TextureTransform::Projected) && st.count >= 2 ? 1 : 0;
        // Pretransformed vertices have no camera-space position, since the shader gives them a
        // constant one. They use coordinate set 0 instead.
        if (pre && st.source == 2) st.source = 0;
        c.stage[i] = st;
        c.stageCount = static_cast<uint32_t>(i + 1);
    }
    // The bump stage shifts the coordinates of the stage after it, so the flag is set only when
    // stage 0 is the bump stage and stage 1 exists.
    if (c.stageCount == 2 && c.stage[0].colorOp == TextureOp::BumpEnvMapLuminance) c.bump = 1;
    if (Rs(s, RenderStateId::AlphaTestEnable)) {
        uint32_t f = Rs(s, RenderStateId::AlphaFunc);
        // 0 in alphaFunc means no test, so a comparison out of range becomes Always instead of
        // being dropped to 0. The test then stays in the shader and lets every pixel through.
        c.alphaFunc = f >= CompareFunc::Never && f <= CompareFunc::Always ? f : CompareFunc::Always;
    }
    if (!pre && Rs(s, RenderStateId::FogEnable)) {
        uint32_t mode = Rs(s, RenderStateId::FogTableMode);
        // The table mode wins and the vertex mode is the fallback. Both end in the same per-pixel
        // fog, because the fragment shader works from the interpolated depth in either case.
        if (mode == FogModeType::None) mode = Rs(s, RenderStateId::FogVertexMode);
        c.fogMode = mode <= FogModeType::Linear ? mode : FogModeType::None;
    }
    c.flat = Rs(s, RenderStateId::ShadeMode) == ShadeModeType::Flat ? 1 : 0;
    return c;
}

// Gives each field its own bit range. A stage takes 40 bits (0 to 39), and the shared fields
// follow from bit 40 of the first word up to bit 59. The second word holds stage 1 and the vertex
// format. A field that outgrows its width would spill into its neighbour and mix up programs, so
// widening one means moving those above it.
ProgramKeyType PackKey(const ProgramConfigType& c) {
    ProgramKeyType k;
    auto stageBits = [](const StageConfigType& st) {
        return uint64_t(st.colorOp & 31) | uint64_t(st.colorArg1) << 5 | uint64_t(st.colorArg2) << 11 |
               uint64_t(st.alphaOp & 31) << 17 | uint64_t(st.alphaArg1) << 22 | uint64_t(st.alphaArg2) << 28 |
               uint64_t(st.source) << 34 | uint64_t(st.count) << 36 | uint64_t(st.projected) << 39;
    };
    k.a = stageBits(c.stage[0]) | uint64_t(c.stageCount) << 40 | uint64_t(c.bump) << 42 |
          uint64_t(c.alphaFunc) << 43 | uint64_t(c.fogMode) << 47 | uint64_t(c.flat) << 49 |
          uint64_t(c.lighting) << 50 | uint64_t(c.lightMask) << 51 | uint64_t(c.diffuseVertex) << 55 |
          uint64_t(c.ambientVertex) << 56 | uint64_t(c.emissiveVertex) << 57 | uint64_t(c.specular) << 58 |
          uint64_t(c.localViewer) << 59;
    // Twelve format bits are enough: the generators read the pretransformed and normal flags and
    // the coordinate count in bits 8 to 11.
    k.b = stageBits(c.stage[1]) | uint64_t(c.format & 0xFFF) << 40;
    return k;
}

// ---- shader text

std::string ArgText(uint32_t arg, int stage) {
    std::string base;
    switch (arg & 0xF) {
    case TextureArg::Diffuse:
        base = "diffuse";
        break;
    case TextureArg::Current:
        base = "current";
        break;
    case TextureArg::Texture:
        base = "tex" + std::to_string(stage);
        break;
    case TextureArg::TFactor:
        base = "uTFactor";
        break;
    case TextureArg::Specular:
        base = "specular";
        break;
    default:
        base = "current";
        break;
    }
    // Replication comes before the complement. With both bits on the diffuse source the text is
    // (vec4(1.0) - vec4(diffuse.a)), which is one minus alpha in all four channels.
    if (arg & TextureArg::AlphaReplicate) base = "vec4(" + base + ".a)";
    if (arg & TextureArg::Complement) base = "(vec4(1.0) - " + base + ")";
    return base;
}

// Writes the four-component expression for an operation, without a clamp or outer brackets. The
// caller adds both and picks .rgb or .a, so one function serves the colour and the alpha side. The
// default is the plain product, which covers Modulate.
std::string OpText(uint32_t op, const std::string& a, const std::string& b, int stage) {
    std::string tex = "tex" + std::to_string(stage);
    switch (op) {
    case TextureOp::SelectArg1:
        return a;
    case TextureOp::SelectArg2:
        return b;
    case TextureOp::Modulate2x:
        return a + " * " + b + " * 2.0";
    case TextureOp::Modulate4x:
        return a + " * " + b + " * 4.0";
    case TextureOp::Add:
        return a + " + " + b;
    case TextureOp::AddSigned:
        return a + " + " + b + " - 0.5";
    case TextureOp::AddSigned2x:
        return "(" + a + " + " + b + " - 0.5) * 2.0";
    case TextureOp::Subtract:
        return a + " - " + b;
    case TextureOp::BlendDiffuseAlpha:
        // GLSL mix returns its first operand at weight 0, so b comes first: an alpha of 1 must
        // give a, and an alpha of 0 must give b.
        return "mix(" + b + ", " + a + ", diffuse.a)";
    case TextureOp::BlendTextureAlpha:
        return "mix(" + b + ", " + a + ", " + tex + ".a)";
    case TextureOp::BlendFactorAlpha:
        return "mix(" + b + ", " + a + ", uTFactor.a)";
    case TextureOp::BlendCurrentAlpha:
        return "mix(" + b + ", " + a + ", current.a)";
    default:
        return a + " * " + b;
    }
}

std::string CompareText(uint32_t func, const std::string& a, const std::string& b) {
    switch (func) {
    case CompareFunc::Never:
        return "false";
    case CompareFunc::Less:
        return a + " < " + b;
    case CompareFunc::Equal:
        return a + " == " + b;
    case CompareFunc::LessEqual:
        return a + " <= " + b;
    case CompareFunc::Greater:
        return a + " > " + b;
    case CompareFunc::NotEqual:
        return a + " != " + b;
    case CompareFunc::GreaterEqual:
        return a + " >= " + b;
    default:
        return "true";
    }
}

// Writes the vertex shader for one configuration. The attribute locations are those ApplyStream
// sets up: 0 position, 1 normal, 2 colour, 3 and 4 the coordinate sets. The outputs must agree in
// name, type and flat qualifier with the inputs in FragmentShaderText, or the program will not
// link.
void VertexShaderText(const ProgramConfigType& c, std::string& vs) {
    bool pre = (c.format & 0x4) != 0;
    bool hasNormal = (c.format & 0x10) != 0;
    int texCount = static_cast<int>((c.format >> 8) & 0xF);
    std::string flat = c.flat ? "flat " : "";
    vs = "#version 330 core\n";
    vs += "layout(location = 0) in vec4 aPos;\nlayout(location = 1) in vec3 aNormal;\n"
          "layout(location = 2) in vec4 aColor;\nlayout(location = 3) in vec2 aTc0;\n"
          "layout(location = 4) in vec2 aTc1;\n";
    vs += "uniform mat4 uWorldView, uProj, uTexM0, uTexM1;\nuniform vec4 uRevZ, uScreen;\n";
    vs += "uniform vec3 uLightDir[4];\nuniform vec4 uLightDiffuse[4], uLightAmbient[4], uLightSpecular[4];\n";
    vs += "uniform vec4 uGlobalAmbient, uMatDiffuse, uMatAmbient, uMatSpecular, uMatEmissive;\n";
    vs += "uniform float uMatPower;\n";
    vs += flat + "out vec4 vDiffuse;\n" + flat +
          "out vec4 vSpecular;\nout vec4 vTc0;\nout vec4 vTc1;\n"
          "out float vDepth;\n";
    vs += "void main() {\n";
    if (pre) {
        // Pixel coordinates with pixel centres on whole numbers; rhw restores perspective.
        // With the upper-left origin GL leaves out a row whose centre lies exactly on a
        // triangle's top edge and takes the one on its bottom edge; lifting everything by
        // 1/256 pixel gives the design's top-left rule (the transformed path does the same).
        vs += "  float w = aPos.w > 0.0 ? 1.0 / aPos.w : 1.0;\n"
              "  vec2 p = aPos.xy + vec2(0.5, 0.5 - 1.0 / 256.0);\n"
              "  float nx = (p.x - uScreen.x) / uScreen.z * 2.0 - 1.0;\n"
              "  float ny = 1.0 - (p.y - uScreen.y) / uScreen.w * 2.0;\n"
              "  gl_Position = vec4(nx * w, ny * w, (1.0 - aPos.z) * w, w);\n"
              "  vec4 eye = vec4(0.0, 0.0, 0.0, 1.0);\n"
              "  vDiffuse = aColor;\n  vSpecular = vec4(0.0);\n";
    } else {
        // Matrices are stored for row vectors and uploaded untransposed, so GLSL takes each stored
        // row as a column and matrix times vector gives the engine's product. Depth comes from
        // uRevZ instead of clip.z. The small term added to y is 1/256 pixel: a pixel is 2 / height
        // in clip units, times w because the division comes later.
        vs += "  vec4 eye = uWorldView * vec4(aPos.xyz, 1.0);\n"
              "  vec4 clip = uProj * eye;\n"
              "  gl_Position = vec4(clip.x, clip.y + clip.w * (2.0 / 256.0) / uScreen.w, dot(eye, uRevZ), "
              "clip.w);\n";
        if (c.lighting) {
            vs +=
                std::string("  vec3 n = ") + (hasNormal ? "mat3(uWorldView) * aNormal" : "vec3(0.0)") + ";\n";
            vs += std::string("  vec4 dsrc = ") + (c.diffuseVertex ? "aColor" : "uMatDiffuse") + ";\n";
            vs += std::string("  vec4 asrc = ") + (c.ambientVertex ? "aColor" : "uMatAmbient") + ";\n";
            vs += std::string("  vec4 esrc = ") + (c.emissiveVertex ? "aColor" : "uMatEmissive") + ";\n";
            // Light that does not depend on direction: the emissive colour plus the ambient source
            // times the global ambient. The blocks for the single lights then add to acc and spec.
            vs += "  vec3 acc = esrc.rgb + asrc.rgb * uGlobalAmbient.rgb;\n  vec3 spec = vec3(0.0);\n";
            // Direction from the vertex to the viewer in camera space, where the camera looks
            // along +z. Without a local viewer one constant direction serves for the whole scene
            // and saves a normalize for each vertex.
            std::string view = c.localViewer ? "-normalize(eye.xyz)" : "vec3(0.0, 0.0, -1.0)";
            for (int i = 0; i < 4; ++i) {
                if (!(c.lightMask & (1u << i))) continue;
                std::string n = std::to_string(i);
                vs += "  {\n    vec3 l = uLightDir[" + n + "];\n    float nl = dot(n, l);\n";
                // A light's ambient part is added before the facing test, so surfaces turned away
                // from the light still receive it.
                vs += "    acc += asrc.rgb * uLightAmbient[" + n + "].rgb;\n";
                vs += "    if (nl > 0.0) {\n      acc += dsrc.rgb * uLightDiffuse[" + n + "].rgb * nl;\n";
                // The highlight uses the half vector between light and viewer and sits inside the
                // facing test, so a surface turned away from the light gets none.
                if (c.specular)
                    vs += "      vec3 h = normalize(l + " + view +
                          ");\n      spec += uMatSpecular.rgb * uLightSpecular[" + n +
                          "].rgb * pow(max(dot(n, h), 0.0), uMatPower);\n";
                vs += "    }\n  }\n";
            }
            // Alpha comes from the diffuse source alone; lights do not change it.
            vs += "  vDiffuse = vec4(clamp(acc, 0.0, 1.0), dsrc.a);\n";
            vs += "  vSpecular = vec4(clamp(spec, 0.0, 1.0), 0.0);\n";
        } else {
            vs += "  vDiffuse = aColor;\n  vSpecular = vec4(0.0);\n";
        }
    }
    for (int i = 0; i < static_cast<int>(c.stageCount); ++i) {
        const StageConfigType& st = c.stage[i];
        std::string n = std::to_string(i);
        std::string src;
        // Two-component coordinates are widened to (u, v, 1, 0). The 1 in third place makes the
        // matrix's third stored row the translation, so a value of 0.25 in m[2][0] moves u by
        // 0.25. A set the vertex lacks counts as u = v = 0 and can still be moved by the matrix.
        if (st.source == 2)
            src = "vec4(eye.xyz, 1.0)";
        else if (static_cast<int>(st.source) < texCount)
            src = st.source == 0 ? "vec4(aTc0, 1.0, 0.0)" : "vec4(aTc1, 1.0, 0.0)";
        else
            src = "vec4(0.0, 0.0, 1.0, 0.0)";
        if (st.count > 0)
            vs += "  vTc" + n + " = uTexM" + n + " * " + src + ";\n";
        else
            vs += "  vTc" + n + " = " + src + ";\n";
    }
    // The fragment shader declares both coordinate inputs in every configuration, so stages not in
    // use still get a defined value.
    for (int i = static_cast<int>(c.stageCount); i < DeviceStageCount; ++i)
        vs += "  vTc" + std::to_string(i) + " = vec4(0.0);\n";
    // Fog depth is the camera-space z, not the distance to the eye. For pretransformed vertices it
    // is 0, and BuildConfig gives those no fog.
    vs += "  vDepth = eye.z;\n}\n";
}

// Writes the fragment shader: the stages run in order, each reading and replacing current, and
// then come specular, the alpha test and fog. The order matters. The alpha test sees the alpha
// left by the last stage, and fog covers the highlight as well.
void FragmentShaderText(const ProgramConfigType& c, std::string& fs) {
    std::string flat = c.flat ? "flat " : "";
    fs = "#version 330 core\n";
    fs += flat + "in vec4 vDiffuse;\n" + flat +
          "in vec4 vSpecular;\nin vec4 vTc0;\nin vec4 vTc1;\nin float vDepth;\n";
    fs += "uniform sampler2D uTex0, uTex1;\nuniform vec4 uTFactor, uBumpMat, uFogColor, uFogParams;\n"
          "uniform vec2 uBumpLum;\nuniform float uAlphaRef;\nout vec4 oColor;\n";
    fs += "void main() {\n  vec4 diffuse = vDiffuse;\n  vec4 specular = vSpecular;\n  vec4 current = "
          "diffuse;\n";
    fs += "  vec2 bumpOffset = vec2(0.0);\n  float bumpLum = 1.0;\n";
    for (int i = 0; i < static_cast<int>(c.stageCount); ++i) {
        const StageConfigType& st = c.stage[i];
        std::string n = std::to_string(i);
        std::string uv = "vTc" + n + ".xy";
        if (st.projected) {
            // Indexed by the component count, so the divisor is the last transformed component:
            // count 3 gives xy / z and count 4 gives xy / w. The first two entries only fill the
            // table, since projection needs a count of at least 2.
            static const char* comp[] = {"x", "x", "y", "z", "w"};
            uv = "(vTc" + n + ".xy / vTc" + n + "." + comp[st.count] + ")";
        }
        if (i == 1 && c.bump) uv = "(" + uv + " + bumpOffset)";
        // The sample is declared outside the stage's braces and after the previous stage's block.
        // By then stage 0 has set bumpOffset and bumpLum, which stage 1 needs for its own lookup.
        fs += "  vec4 tex" + n + " = texture(uTex" + n + ", " + uv + ");\n";
        if (i == 1 && c.bump) fs += "  tex1.rgb *= bumpLum;\n";
        // The braces give each stage its own rgb and a, so the same names can be declared again in
        // the next stage.
        fs += "  {\n";
        if (st.colorOp == TextureOp::BumpEnvMapLuminance) {
            // The bump stage perturbs the next stage; the colour passes through unchanged.
            fs += "    vec2 d = tex" + n + ".rg * 2.0 - 1.0;\n";
            // The offset is the row vector d times the 2x2 matrix, whose entries 00, 01, 10 and 11
            // lie in x, y, z and w. With d = (0.5, 0), 00 = 0.1 and 01 = 0.2 the offset is (0.05,
            // 0.1).
            fs += "    bumpOffset = vec2(d.x * uBumpMat.x + d.y * uBumpMat.z, d.x * uBumpMat.y + d.y * "
                  "uBumpMat.w);\n";
            fs += "    bumpLum = clamp(tex" + n + ".b * uBumpLum.x + uBumpLum.y, 0.0, 1.0);\n";
            fs += "    vec3 rgb = current.rgb;\n";
        } else {
            // Each stage clamps its result, so a doubled or added colour cannot carry more than 1
            // into the next stage. The alpha expression below is clamped the same way.
            fs += "    vec3 rgb = clamp((" +
                  OpText(st.colorOp, ArgText(st.colorArg1, i), ArgText(st.colorArg2, i), i) +
                  ").rgb, 0.0, 1.0);\n";
        }
        if (st.alphaOp == TextureOp::Disable)
            fs += "    float a = current.a;\n";
        else
            fs += "    float a = clamp((" +
                  OpText(st.alphaOp, ArgText(st.alphaArg1, i), ArgText(st.alphaArg2, i), i) +
                  ").a, 0.0, 1.0);\n";
        fs += "    current = vec4(rgb, a);\n  }\n";
    }
    if (c.specular) fs += "  current.rgb = clamp(current.rgb + specular.rgb, 0.0, 1.0);\n";
    // Alpha is rounded to a whole level from 0 to 255 before the comparison, because uAlphaRef is
    // a whole number too. An alpha of 0.5 becomes 128 and passes GreaterEqual against 128;
    // comparing fractions would make Equal depend on rounding.
    if (c.alphaFunc)
        fs += "  float alpha8 = floor(current.a * 255.0 + 0.5);\n  if (!(" +
              CompareText(c.alphaFunc, "alpha8", "uAlphaRef") + ")) discard;\n";
    // In each mode fog is the share of the pixel's own colour that remains, so 1 is clear and 0 is
    // all fog. Linear with start 100 and end 300 gives (300 - 150) / 200 = 0.75 at depth 150. The
    // division is done beforehand and arrives in uFogParams.w.
    if (c.fogMode == FogModeType::Linear)
        fs += "  float fog = clamp((uFogParams.y - vDepth) * uFogParams.w, 0.0, 1.0);\n";
    else if (c.fogMode == FogModeType::Exp)
        fs += "  float fog = clamp(exp(-uFogParams.z * vDepth), 0.0, 1.0);\n";
    else if (c.fogMode == FogModeType::Exp2)
        fs += "  float fog = clamp(exp(-(uFogParams.z * vDepth) * (uFogParams.z * vDepth)), 0.0, 1.0);\n";
    if (c.fogMode) fs += "  current.rgb = mix(uFogColor.rgb, current.rgb, fog);\n";
    fs += "  oColor = current;\n}\n";
}

// Returns 0 on failure, after printing the log together with the generated source, which exists
// nowhere else.
GLuint CompileShader(GLenum type, const std::string& text) {
    GLuint shader = glCreateShader(type);
    const char* src = text.c_str();
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[2048];
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        std::fprintf(stderr, "drawing device: shader compile failed: %s\n%s\n", info, text.c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Returns 0 if either shader or the link fails, and leaves no GL objects behind in that case. Both
// shaders are compiled even when the first one fails, so the log shows the errors of both.
GLuint LinkProgram(const std::string& vsText, const std::string& fsText) {
    GLuint vs = CompileShader(GL_VERTEX_SHADER, vsText);
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fsText);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting a shader that is still attached only marks it. GL frees it when the program goes,
    // so nothing else has to remember it.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[2048];
        glGetProgramInfoLog(program, sizeof info, nullptr, info);
        std::fprintf(stderr, "drawing device: program link failed: %s\n", info);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Generates, links and prepares a program. After a failed build it still returns an entry, with
// program 0, and the caller caches it like the others, so a bad configuration is compiled and
// reported once and not on every draw.
std::unique_ptr<ProgramType> BuildProgram(const ProgramConfigType& c) {
    std::string vs, fs;
    VertexShaderText(c, vs);
    FragmentShaderText(c, fs);
    auto p = std::make_unique<ProgramType>();
    p->program = LinkProgram(vs, fs);
    if (!p->program) return p;
    // A uniform the compiler removed, or one this configuration does not use, gets location -1. GL
    // ignores uploads to -1, so UploadGroup can send whole groups without asking what the program
    // reads.
    for (int i = 0; i < USlotCount; ++i) p->loc[i] = glGetUniformLocation(p->program, UniformNames[i]);
    glUseProgram(p->program);
    glUniform1i(p->loc[UTex0], 0);
    glUniform1i(p->loc[UTex1], 1);
    // Group versions start at 1, so this value marks the groups as never sent and the first draw
    // fills them.
    for (auto& v : p->uploaded) v = 0xFFFFFFFFu;
    return p;
}

// ---- uniforms

DrawMatrixType Multiply(const DrawMatrixType& a, const DrawMatrixType& b) {
    DrawMatrixType r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += double(a.m[i][k]) * b.m[k][j];
            r.m[i][j] = static_cast<float>(sum);
        }
    return r;
}

// Splits a packed colour with alpha in the top byte into red, green, blue and alpha from 0 to 1.
// For example, 0x80FF0000 gives (1, 0, 0, 0.502).
void ColorOf(uint32_t argb, float out[4]) {
    out[0] = ((argb >> 16) & 255) / 255.0f;
    out[1] = ((argb >> 8) & 255) / 255.0f;
    out[2] = (argb & 255) / 255.0f;
    out[3] = (argb >> 24) / 255.0f;
}

// Sends one group of uniforms to the program in use, which must be p because glUniform acts on the
// current program. A group's version has to move whenever any state read in its case changes; the
// lights case, for instance, also depends on the view matrix and the Ambient render state.
void UploadGroup(const DrawDeviceData& d, ProgramType& p, int group) {
    const CurrentDeviceStatesType& s = d.state;
    const GLint* loc = p.loc;
    switch (group) {
    case GroupTransform: {
        DrawMatrixType wv = Multiply(s.transform[static_cast<int>(TransformId::World)],
                                     s.transform[static_cast<int>(TransformId::View)]);
        const DrawMatrixType& proj = s.transform[static_cast<int>(TransformId::Projection)];
        glUniformMatrix4fv(loc[UWorldView], 1, GL_FALSE, &wv.m[0][0]);
        glUniformMatrix4fv(loc[UProj], 1, GL_FALSE, &proj.m[0][0]);
        // Reversed depth: w - z of the projection, taken column-wise so no precision is lost.
        float rev[4];
        // With a near plane at 1 and a far plane at 101, z' = 1.01z - 1.01 and w = z, so the terms
        // become -0.01 and 1.01. A point at z = 1 then gets depth 1, and one at z = 101 gets 0.
        // Subtracting z from w in the shader would lose the small differences far away.
        for (int i = 0; i < 4; ++i) rev[i] = static_cast<float>(double(proj.m[i][3]) - double(proj.m[i][2]));
        glUniform4fv(loc[URevZ], 1, rev);
        break;
    }
    case GroupTexMatrix:
        glUniformMatrix4fv(loc[UTexM0], 1, GL_FALSE,
                           &s.transform[static_cast<int>(TransformId::Texture0)].m[0][0]);
        glUniformMatrix4fv(loc[UTexM1], 1, GL_FALSE,
                           &s.transform[static_cast<int>(TransformId::Texture1)].m[0][0]);
        break;
    case GroupLights: {
        const DrawMatrixType& v = s.transform[static_cast<int>(TransformId::View)];
        float dir[12], dif[16], amb[16], spe[16];
        for (int i = 0; i < 4; ++i) {
            const LightType& l = s.light[i];
            // Turns the light's direction into camera space with the view matrix's upper 3x3 part;
            // the translation must not affect a direction. It is then brought to length 1 and
            // negated, because the shader wants the vector towards the light.
            float x = l.direction[0] * v.m[0][0] + l.direction[1] * v.m[1][0] + l.direction[2] * v.m[2][0];
            float y = l.direction[0] * v.m[0][1] + l.direction[1] * v.m[1][1] + l.direction[2] * v.m[2][1];
            float z = l.direction[0] * v.m[0][2] + l.direction[1] * v.m[1][2] + l.direction[2] * v.m[2][2];
            float len = std::sqrt(x * x + y * y + z * z);
            // A zero direction keeps len at 0, so the result is a zero vector and not a division
            // by zero. Such a light adds only its ambient part.
            if (len > 0) len = 1 / len;
            dir[i * 3 + 0] = -x * len;
            dir[i * 3 + 1] = -y * len;
            dir[i * 3 + 2] = -z * len;
            const DrawColorType* cs[3] = {&l.diffuse, &l.ambient, &l.specular};
            float* outs[3] = {dif, amb, spe};
            for (int k = 0; k < 3; ++k) {
                outs[k][i * 4 + 0] = cs[k]->r;
                outs[k][i * 4 + 1] = cs[k]->g;
                outs[k][i * 4 + 2] = cs[k]->b;
                outs[k][i * 4 + 3] = cs[k]->a;
            }
        }
        glUniform3fv(loc[ULightDir], 4, dir);
        glUniform4fv(loc[ULightDiffuse], 4, dif);
        glUniform4fv(loc[ULightAmbient], 4, amb);
        glUniform4fv(loc[ULightSpecular], 4, spe);
        float ambient[4];
        ColorOf(Rs(s, RenderStateId::Ambient), ambient);
        glUniform4fv(loc[UGlobalAmbient], 1, ambient);
        break;
    }
    case GroupMaterial: {
        const MaterialType& m = s.material;
        glUniform4f(loc[UMatDiffuse], m.diffuse.r, m.diffuse.g, m.diffuse.b, m.diffuse.a);
        glUniform4f(loc[UMatAmbient], m.ambient.r, m.ambient.g, m.ambient.b, m.ambient.a);
        glUniform4f(loc[UMatSpecular], m.specular.r, m.specular.g, m.specular.b, m.specular.a);
        glUniform4f(loc[UMatEmissive], m.emissive.r, m.emissive.g, m.emissive.b, m.emissive.a);
        glUniform1f(loc[UMatPower], m.power);
        break;
    }
    case GroupTFactor: {
        float c[4];
        ColorOf(Rs(s, RenderStateId::TextureFactor), c);
        glUniform4fv(loc[UTFactor], 1, c);
        break;
    }
    case GroupBump:
        // The matrix and luminance values are read from stage 0 alone, since that is the stage
        // whose bump result stage 1 uses.
        glUniform4f(loc[UBumpMat], AsFloat(Ts(s, 0, TextureStageStateId::BumpEnvMat00)),
                    AsFloat(Ts(s, 0, TextureStageStateId::BumpEnvMat01)),
                    AsFloat(Ts(s, 0, TextureStageStateId::BumpEnvMat10)),
                    AsFloat(Ts(s, 0, TextureStageStateId::BumpEnvMat11)));
        glUniform2f(loc[UBumpLum], AsFloat(Ts(s, 0, TextureStageStateId::BumpEnvLScale)),
                    AsFloat(Ts(s, 0, TextureStageStateId::BumpEnvLOffset)));
        break;
    case GroupAlphaRef:
        glUniform1f(loc[UAlphaRef], static_cast<float>(Rs(s, RenderStateId::AlphaRef) & 255));
        break;
    case GroupFog: {
        float c[4];
        ColorOf(Rs(s, RenderStateId::FogColor), c);
        glUniform4fv(loc[UFogColor], 1, c);
        float start = AsFloat(Rs(s, RenderStateId::FogStart)), end = AsFloat(Rs(s, RenderStateId::FogEnd));
        // When start and end are equal the scale becomes 0. The linear formula then gives 0
        // everywhere, which is full fog.
        float range = end - start;
        glUniform4f(loc[UFogParams], start, end, AsFloat(Rs(s, RenderStateId::FogDensity)),
                    range != 0 ? 1 / range : 0.0f);
        break;
    }
    case GroupScreen: {
        const ViewportType& vp = s.viewport;
        // The shader divides by width and height, so an empty viewport is passed as one pixel in
        // size.
        glUniform4f(loc[UScreen], float(vp.x), float(vp.y), float(std::max(1, vp.width)),
                    float(std::max(1, vp.height)));
        break;
    }
    default:
        break;
    }
}

// ---- fixed-function GL state

GLenum BlendFactorGl(uint32_t f) {
    switch (f) {
    case BlendFactor::Zero:
        return GL_ZERO;
    case BlendFactor::One:
        return GL_ONE;
    case BlendFactor::SrcColor:
        return GL_SRC_COLOR;
    case BlendFactor::InvSrcColor:
        return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SrcAlpha:
        return GL_SRC_ALPHA;
    case BlendFactor::InvSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DestAlpha:
        return GL_DST_ALPHA;
    case BlendFactor::InvDestAlpha:
        return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::DestColor:
        return GL_DST_COLOR;
    case BlendFactor::InvDestColor:
        return GL_ONE_MINUS_DST_COLOR;
    case 11:
        return GL_SRC_ALPHA_SATURATE;
    case BlendFactor::BlendFactor:
        return GL_CONSTANT_COLOR;
    case BlendFactor::InvBlendFactor:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    default:
        return GL_ONE;
    }
}

GLenum BlendOpGl(uint32_t op) {
    switch (op) {
    case BlendOperation::Subtract:
        return GL_FUNC_SUBTRACT;
    case BlendOperation::RevSubtract:
        return GL_FUNC_REVERSE_SUBTRACT;
    case BlendOperation::Min:
        return GL_MIN;
    case BlendOperation::Max:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

GLenum CompareGl(uint32_t f, bool reversed) {
    switch (f) {
    case CompareFunc::Never:
        return GL_NEVER;
    case CompareFunc::Less:
        return reversed ? GL_GREATER : GL_LESS;
    case CompareFunc::Equal:
        return GL_EQUAL;
    case CompareFunc::LessEqual:
        return reversed ? GL_GEQUAL : GL_LEQUAL;
    case CompareFunc::Greater:
        return reversed ? GL_LESS : GL_GREATER;
    case CompareFunc::NotEqual:
        return GL_NOTEQUAL;
    case CompareFunc::GreaterEqual:
        return reversed ? GL_LEQUAL : GL_GEQUAL;
    default:
        return GL_ALWAYS;
    }
}

// The saturating operations map to GL's INCR and DECR, which stop at the ends, and the plain ones
// to the WRAP forms, which go round from 255 to 0. The similar names are easy to swap.
GLenum StencilOpGl(uint32_t op) {
    switch (op) {
    case StencilOperation::Zero:
        return GL_ZERO;
    case StencilOperation::Replace:
        return GL_REPLACE;
    case StencilOperation::IncrSat:
        return GL_INCR;
    case StencilOperation::DecrSat:
        return GL_DECR;
    case StencilOperation::Invert:
        return GL_INVERT;
    case StencilOperation::Incr:
        return GL_INCR_WRAP;
    case StencilOperation::Decr:
        return GL_DECR_WRAP;
    default:
        return GL_KEEP;
    }
}

// Finds or creates the framebuffer for a pair. A new one is left bound and recorded as such; a
// cached one is returned without being bound, so the caller must still bind it. An incomplete one
// is reported and cached too, which keeps the message from repeating on every draw.
GLuint FramebufferFor(DrawDeviceData& d, TextureId target, DepthSurfaceId depth) {
    auto& fbs = d.gl->framebuffers;
    auto it = fbs.find({target, depth});
    if (it != fbs.end()) return it->second;
    GLuint fb = 0;
    glGenFramebuffers(1, &fb);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, d.textures[target].glTexture,
                           0);
    if (depth > 0)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  d.depthSurfaces[depth].glRenderbuffer);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        std::fprintf(stderr, "drawing device: render target %d with depth %d incomplete (0x%x)\n", target,
                     depth, status);
    fbs[{target, depth}] = fb;
    d.gl->boundFramebuffer = fb;
    return fb;
}

// Drops each cached framebuffer that uses the given texture or depth surface; an id of 0 matches
// nothing, so callers pass 0 for the one they do not mean. Deleting the bound framebuffer makes GL
// fall back to 0, and the shadow follows. Erasing returns the next iterator, which keeps the loop
// valid.
void ForgetFramebuffers(DrawDeviceData& d, TextureId target, DepthSurfaceId depth) {
    auto& fbs = d.gl->framebuffers;
    for (auto it = fbs.begin(); it != fbs.end();) {
        if ((target && it->first.first == target) || (depth && it->first.second == depth)) {
            if (d.gl->boundFramebuffer == it->second) d.gl->boundFramebuffer = 0;
            glDeleteFramebuffers(1, &it->second);
            it = fbs.erase(it);
        } else {
            ++it;
        }
    }
    d.dirty |= DirtyBit::Target;
}

void ApplyTarget(DrawDeviceData& d) {
    GLuint fb = FramebufferFor(d, d.state.target, d.state.depthSurface);
    if (d.gl->boundFramebuffer != fb) {
        glBindFramebuffer(GL_FRAMEBUFFER, fb);
        d.gl->boundFramebuffer = fb;
    }
}

void ApplyViewport(DrawDeviceData& d) {
    const ViewportType& vp = d.state.viewport;
    glViewport(vp.x, vp.y, std::max(0, vp.width), std::max(0, vp.height));
    // The range is mirrored along with the depth. With minZ = 0 and maxZ = 0.5 it becomes 0.5 to
    // 1, so the nearest point stores 1 and the farthest 0.5, each one minus the value the engine
    // expects.
    glDepthRange(1.0 - vp.maxZ, 1.0 - vp.minZ);
}

// Describes the vertex layout to GL from the format bits. Fields are taken in memory order and
// offset grows past each one present: format 0x152 has its position at 0, normal at 12, colour at
// 24 and coordinates at 28, 36 bytes in all. The order of these steps must therefore stay as it
// is.
void ApplyStream(DrawDeviceData& d) {
    const CurrentDeviceStatesType& s = d.state;
    // The buffer must be bound before the pointer calls, because each of them records the buffer
    // bound at that moment.
    glBindBuffer(GL_ARRAY_BUFFER, s.stream > 0 ? d.buffers[s.stream].glBuffer : 0);
    GLsizei stride = s.streamStride;
    uint32_t f = s.vertexFormat;
    bool pre = (f & 0x4) != 0;
    size_t offset = 0;
    auto at = [](size_t o) { return reinterpret_cast<const void*>(o); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, pre ? 4 : 3, GL_FLOAT, GL_FALSE, stride, at(0));
    offset = pre ? 16 : 12;
    if (f & 0x10) {
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offset));
        offset += 12;
    } else {
        glDisableVertexAttribArray(1);
        // A disabled array makes the shader read this constant for every vertex, so a missing
        // field has a known value and not one left by an earlier layout.
        glVertexAttrib3f(1, 0, 0, 0);
    }
    if (f & 0x40) {
        glEnableVertexAttribArray(2);
        // GL_BGRA swaps red and blue on reading, so colours packed with alpha in the top byte
        // arrive as red, green, blue and alpha. Normalizing turns 0 to 255 into 0 to 1.
        glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offset));
        offset += 4;
    } else {
        glDisableVertexAttribArray(2);
        glVertexAttrib4f(2, 1, 1, 1, 1);  // no diffuse: opaque white
    }
    int texCount = static_cast<int>((f >> 8) & 0xF);
    for (int i = 0; i < 2; ++i) {
        if (i < texCount) {
            glEnableVertexAttribArray(3 + i);
            glVertexAttribPointer(3 + i, 2, GL_FLOAT, GL_FALSE, stride, at(offset));
            offset += 8;
        } else {
            glDisableVertexAttribArray(3 + i);
            glVertexAttrib2f(3 + i, 0, 0);
        }
    }
}

// Writes the filter and address states into sampler objects, which override the parameters of
// whatever texture is on the unit. One texture can thus be used with different settings in each
// stage.
void ApplySamplers(DrawDeviceData& d) {
    for (int i = 0; i < DeviceStageCount; ++i) {
        const auto& sm = d.state.sampler[i];
        GLuint sampler = d.gl->samplers[i];
        auto wrap = [](uint32_t mode) {
            switch (mode) {
            case TextureAddress::Mirror:
                return GL_MIRRORED_REPEAT;
            case TextureAddress::Clamp:
                return GL_CLAMP_TO_EDGE;
            case TextureAddress::Border:
                return GL_CLAMP_TO_BORDER;
            default:
                return GL_REPEAT;
            }
        };
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrap(sm[static_cast<int>(SamplerStateId::AddressU)]));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrap(sm[static_cast<int>(SamplerStateId::AddressV)]));
        float border[4];
        ColorOf(sm[static_cast<int>(SamplerStateId::BorderColor)], border);
        glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
        bool magLinear = sm[static_cast<int>(SamplerStateId::MagFilter)] >= TextureFilter::Linear;
        bool minLinear = sm[static_cast<int>(SamplerStateId::MinFilter)] >= TextureFilter::Linear;
        uint32_t mip = sm[static_cast<int>(SamplerStateId::MipFilter)];
        GLenum minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
        // A mip filter below Point matches neither test, so the minifying filter stays free of mip
        // levels and only the base level is read.
        if (mip == TextureFilter::Point)
            minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        if (mip >= TextureFilter::Linear)
            minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    }
}

void ApplyTextures(DrawDeviceData& d) {
    for (int i = 0; i < DeviceStageCount; ++i) {
        TextureId id = d.state.texture[i];
        GLuint tex = id > 0 ? d.textures[id].glTexture : 0;
        if (d.gl->boundTexture[i] == tex) continue;
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, tex);
        d.gl->boundTexture[i] = tex;
    }
}

// Sets a GL value only when it differs from what was last sent.
bool Changed(GlBackendType& gl, int slot, uint32_t value) {
    if (gl.applied[slot] == value) return false;
    gl.applied[slot] = value;
    return true;
}

// On and off are stored as 1 and 0, so after ForgetApplied neither matches and the next call goes
// through.
void Toggle(GlBackendType& gl, int slot, GLenum cap, bool on) {
    if (!Changed(gl, slot, on ? 1 : 0)) return;
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
}

// Brings GL's fixed state in line for the groups marked dirty. The dirty bits are the coarse
// filter and Changed the fine one: a group touched but set back to its old values costs only
// comparisons.
void ApplyFixedState(DrawDeviceData& d, uint32_t dirty) {
    const CurrentDeviceStatesType& s = d.state;
    GlBackendType& gl = *d.gl;
    if (dirty & DirtyBit::Blend) {
        Toggle(gl, AppliedBlendEnable, GL_BLEND, Rs(s, RenderStateId::AlphaBlendEnable) != 0);
        GLenum src = BlendFactorGl(Rs(s, RenderStateId::SrcBlend)),
               dst = BlendFactorGl(Rs(s, RenderStateId::DestBlend));
        // The source is checked in its own statement. Inside the || it would be skipped whenever
        // the destination had changed, and its new value would never be recorded. The stencil
        // groups below follow the same pattern.
        bool srcChanged = Changed(gl, AppliedBlendSrc, src);
        if (Changed(gl, AppliedBlendDst, dst) || srcChanged) glBlendFunc(src, dst);
        GLenum eq = BlendOpGl(Rs(s, RenderStateId::BlendOp));
        if (Changed(gl, AppliedBlendEquation, eq)) glBlendEquation(eq);
        if (Changed(gl, AppliedBlendColor, Rs(s, RenderStateId::BlendFactor))) {
            float c[4];
            ColorOf(Rs(s, RenderStateId::BlendFactor), c);
            glBlendColor(c[0], c[1], c[2], c[3]);
        }
    }
    if (dirty & DirtyBit::Depth) {
        Toggle(gl, AppliedDepthEnable, GL_DEPTH_TEST, Rs(s, RenderStateId::ZEnable) != 0);
        GLenum func = CompareGl(Rs(s, RenderStateId::ZFunc), true);
        if (Changed(gl, AppliedDepthFunc, func)) glDepthFunc(func);
        bool write = Rs(s, RenderStateId::ZWriteEnable) != 0;
        if (Changed(gl, AppliedDepthMask, write)) glDepthMask(write ? GL_TRUE : GL_FALSE);
    }
    if (dirty & DirtyBit::Stencil) {
        Toggle(gl, AppliedStencilEnable, GL_STENCIL_TEST, Rs(s, RenderStateId::StencilEnable) != 0);
        GLenum func = CompareGl(Rs(s, RenderStateId::StencilFunc), false);
        uint32_t ref = Rs(s, RenderStateId::StencilRef) & 255, mask = Rs(s, RenderStateId::StencilMask);
        bool funcChanged = Changed(gl, AppliedStencilFunc, func);
        bool refChanged = Changed(gl, AppliedStencilRef, ref);
        if (Changed(gl, AppliedStencilReadMask, mask) || funcChanged || refChanged)
            glStencilFunc(func, static_cast<GLint>(ref), mask);
        GLenum fail = StencilOpGl(Rs(s, RenderStateId::StencilFail));
        GLenum zfail = StencilOpGl(Rs(s, RenderStateId::StencilZFail));
        GLenum pass = StencilOpGl(Rs(s, RenderStateId::StencilPass));
        bool failChanged = Changed(gl, AppliedStencilFail, fail);
        bool zfailChanged = Changed(gl, AppliedStencilZFail, zfail);
        if (Changed(gl, AppliedStencilPass, pass) || failChanged || zfailChanged)
            glStencilOp(fail, zfail, pass);
        if (Changed(gl, AppliedStencilWriteMask, Rs(s, RenderStateId::StencilWriteMask)))
            glStencilMask(Rs(s, RenderStateId::StencilWriteMask));
    }
    if (dirty & DirtyBit::Raster) {
        // With the upper-left origin GL counts screen-clockwise triangles as back faces.
        uint32_t cull = Rs(s, RenderStateId::CullMode);
        bool culling = cull == CullModeType::CW || cull == CullModeType::CCW;
        Toggle(gl, AppliedCullEnable, GL_CULL_FACE, culling);
        // The face is chosen only while culling is on. When culling is off, the recorded face
        // stays valid and need not be sent again if culling returns with the same mode.
        if (culling) {
            GLenum face = cull == CullModeType::CW ? GL_BACK : GL_FRONT;
            if (Changed(gl, AppliedCullFace, face)) glCullFace(face);
        }
        uint32_t fill = Rs(s, RenderStateId::FillMode);
        GLenum mode = fill == FillModeType::Wireframe ? GL_LINE
                      : fill == FillModeType::Point   ? GL_POINT
                                                      : GL_FILL;
        if (Changed(gl, AppliedPolygonMode, mode)) glPolygonMode(GL_FRONT_AND_BACK, mode);
    }
    if (dirty & (DirtyBit::Scissor | DirtyBit::Target)) {
        const bool scissor = Rs(s, RenderStateId::ScissorTestEnable) != 0;
        Toggle(gl, AppliedScissorEnable, GL_SCISSOR_TEST, scissor);
        const SpriteRectType& r = s.scissor;
        // The rectangle is not part of the applied record and is sent each time. Its top can be
        // used directly because row 0 of a target is its top row. An inverted rectangle becomes an
        // empty one, since GL rejects negative sizes.
        if (scissor) glScissor(r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top));
    }
    if (dirty & DirtyBit::ColorMask) {
        uint32_t m = Rs(s, RenderStateId::ColorWriteEnable) & ColorWrite::All;
        if (Changed(gl, AppliedColorMask, m))
            glColorMask(m & ColorWrite::Red ? GL_TRUE : GL_FALSE, m & ColorWrite::Green ? GL_TRUE : GL_FALSE,
                        m & ColorWrite::Blue ? GL_TRUE : GL_FALSE,
                        m & ColorWrite::Alpha ? GL_TRUE : GL_FALSE);
    }
}

// One triangle that covers the window, made from the vertex number with no buffer: the corners
// (-1, -1), (3, -1) and (-1, 3) reach past the edges. The picture comes out upright because the
// window's own rows count from the bottom: with the upper-left origin y = -1 lands on its top
// edge, where v = 0 reads the target's top row.
const char* const BlitVertexShader = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vUv = vec2((p.x + 1.0) * 0.5, (p.y + 1.0) * 0.5);
    gl_Position = vec4(p, 0.5, 1.0);
}
)";
const char* const BlitFragmentShader = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uGamma;
out vec4 oColor;
void main() {
    vec4 c = texture(uScene, vUv);
    ivec3 i = ivec3(floor(c.rgb * 255.0 + 0.5));
    oColor = vec4(texelFetch(uGamma, ivec2(i.r, 0), 0).r, texelFetch(uGamma, ivec2(i.g, 0), 0).g,
                  texelFetch(uGamma, ivec2(i.b, 0), 0).b, 1.0);
}
)";
// The same copy without the ramp, for a ramp that changes no level.
const char* const CopyFragmentShader = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
out vec4 oColor;
void main() { oColor = vec4(texture(uScene, vUv).rgb, 1.0); }
)";

}  // namespace

// ---- entry points

bool GlCreate(DrawDeviceData& d, std::string& error) {
    // Clip control is core from OpenGL 4.5, so either the extension or that version will do. The
    // whole orientation and depth scheme rests on it, so there is no fallback.
    if (!epoxy_has_gl_extension("GL_ARB_clip_control") && epoxy_gl_version() < 45) {
        error = "OpenGL clip control (GL_ARB_clip_control) is needed";
        return false;
    }
    d.gl = new GlBackendType();
    d.gl->ForgetApplied();
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);  // flat shading takes the first vertex
    glGenVertexArrays(1, &d.gl->vao);
    glGenVertexArrays(1, &d.gl->emptyVao);
    glBindVertexArray(d.gl->vao);
    glGenSamplers(DeviceStageCount, d.gl->samplers);
    for (int i = 0; i < DeviceStageCount; ++i) glBindSampler(i, d.gl->samplers[i]);
    // The window's two programs: the back buffer through the gamma ramp, and a plain copy.
    d.gl->blitProgram = LinkProgram(BlitVertexShader, BlitFragmentShader);
    d.gl->copyProgram = LinkProgram(BlitVertexShader, CopyFragmentShader);
    if (!d.gl->blitProgram || !d.gl->copyProgram) {
        error = "the window's copy programs failed to build";
        return false;
    }
    for (GLuint program : {d.gl->blitProgram, d.gl->copyProgram}) {
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "uScene"), 0);
        glUniform1i(glGetUniformLocation(program, "uGamma"), 1);  // -1, and nothing set, in the copy
    }
    glGenTextures(1, &d.gl->gammaTexture);
    glBindTexture(GL_TEXTURE_2D, d.gl->gammaTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 256, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    // A texture's default filter expects a full set of mip levels. Limiting the range to level 0
    // makes this one-level texture complete, and an incomplete one cannot be read reliably.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glUseProgram(0);
    // These come last because both functions work through d.gl and record their bindings there.
    GlCreateTexture(d, d.backBuffer);
    GlCreateDepthSurface(d, d.backBufferDepth);
    d.dirty = DirtyBit::All;
    for (auto& v : d.groupVersion) v = 1;
    return true;
}

// Does nothing if there is no back end, so a second call is harmless. The lists start at 1 because
// id 0 stands for none. The context must still be current, as the objects are deleted through it.
void GlDestroy(DrawDeviceData& d) {
    if (!d.gl) return;
    for (auto& [key, p] : d.gl->programs)
        if (p->program) glDeleteProgram(p->program);
    for (auto& [key, fb] : d.gl->framebuffers) glDeleteFramebuffers(1, &fb);
    for (size_t i = 1; i < d.textures.size(); ++i)
        if (d.textures[i].glTexture) glDeleteTextures(1, &d.textures[i].glTexture);
    for (size_t i = 1; i < d.buffers.size(); ++i)
        if (d.buffers[i].glBuffer) glDeleteBuffers(1, &d.buffers[i].glBuffer);
    for (size_t i = 1; i < d.depthSurfaces.size(); ++i)
        if (d.depthSurfaces[i].glRenderbuffer) glDeleteRenderbuffers(1, &d.depthSurfaces[i].glRenderbuffer);
    if (d.gl->blitProgram) glDeleteProgram(d.gl->blitProgram);
    if (d.gl->copyProgram) glDeleteProgram(d.gl->copyProgram);
    if (d.gl->gammaTexture) glDeleteTextures(1, &d.gl->gammaTexture);
    glDeleteSamplers(DeviceStageCount, d.gl->samplers);
    glDeleteVertexArrays(1, &d.gl->vao);
    glDeleteVertexArrays(1, &d.gl->emptyVao);
    delete d.gl;
    d.gl = nullptr;
}

// Allocates every level without contents. Each level halves both sides and stops at 1, so 64 x 16
// goes on as 32 x 8, 16 x 4, 8 x 2, 4 x 1, 2 x 1 and 1 x 1.
void GlCreateTexture(DrawDeviceData& d, TextureId id) {
    auto& rec = d.textures[id];
    glGenTextures(1, &rec.glTexture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, rec.glTexture);
    d.gl->boundTexture[0] = rec.glTexture;
    int32_t w = rec.width, h = rec.height;
    for (int32_t level = 0; level < rec.levels; ++level) {
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // The chain may stop before 1 x 1. Telling GL the last level keeps the texture complete for
    // the mipmapping filters.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, rec.levels - 1);
    d.dirty |= DirtyBit::Textures;
}

// Fills the levels from the given pixel lists. Surplus lists are ignored, and a list too short for
// its level is skipped, which leaves that level as it was and keeps GL from reading past the end
// of the data.
void GlUploadTexture(DrawDeviceData& d, TextureId id, const std::vector<std::vector<uint32_t>>& levels) {
    auto& rec = d.textures[id];
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, rec.glTexture);
    d.gl->boundTexture[0] = rec.glTexture;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    int32_t w = rec.width, h = rec.height;
    for (size_t level = 0; level < levels.size() && static_cast<int32_t>(level) < rec.levels; ++level) {
        if (levels[level].size() >= static_cast<size_t>(w) * h)
            glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, w, h, GL_BGRA,
                            GL_UNSIGNED_INT_8_8_8_8_REV, levels[level].data());
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    d.dirty |= DirtyBit::Textures;
}

// Copies level 0 back into the record's pixels, top row first. GL has to finish pending drawing to
// the texture before this returns, so it is costly in the middle of a frame. The pixelsValid flag
// is not touched here.
void GlReadTexture(DrawDeviceData& d, TextureId id) {
    auto& rec = d.textures[id];
    rec.pixels.assign(static_cast<size_t>(rec.width) * rec.height, 0u);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, rec.glTexture);
    d.gl->boundTexture[0] = rec.glTexture;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rec.pixels.data());
    d.dirty |= DirtyBit::Textures;
}

// The framebuffers go first, while the texture they refer to still exists.
void GlReleaseTexture(DrawDeviceData& d, TextureId id) {
    auto& rec = d.textures[id];
    ForgetFramebuffers(d, id, 0);
    // GL may hand out the freed name again. Marking the units unknown makes sure a new texture
    // with the same name is really bound and not taken for the old one.
    for (auto& bound : d.gl->boundTexture)
        if (bound == rec.glTexture) bound = 0xFFFFFFFFu;
    if (rec.glTexture) glDeleteTextures(1, &rec.glTexture);
    rec.glTexture = 0;
    d.dirty |= DirtyBit::Textures;
}

void GlCreateBuffer(DrawDeviceData& d, VertexBufferId id) {
    auto& rec = d.buffers[id];
    glGenBuffers(1, &rec.glBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, rec.glBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(rec.bytes.size()), rec.bytes.data(),
                 GL_DYNAMIC_DRAW);
    d.dirty |= DirtyBit::Stream;
}

// Copies a range of the record's bytes to GL. The range must lie inside rec.bytes, as it is not
// checked here. Replacing the whole buffer gives it new storage, so draws still reading the old
// contents need not be waited for; a partial update keeps the storage.
void GlUploadBuffer(DrawDeviceData& d, VertexBufferId id, int32_t offset, int32_t size) {
    auto& rec = d.buffers[id];
    glBindBuffer(GL_ARRAY_BUFFER, rec.glBuffer);
    if (offset == 0 && size == static_cast<int32_t>(rec.bytes.size()))
        glBufferData(GL_ARRAY_BUFFER, size, rec.bytes.data(), GL_DYNAMIC_DRAW);  // whole: orphan
    else
        glBufferSubData(GL_ARRAY_BUFFER, offset, size, rec.bytes.data() + offset);
    d.dirty |= DirtyBit::Stream;
}

void GlReleaseBuffer(DrawDeviceData& d, VertexBufferId id) {
    auto& rec = d.buffers[id];
    if (rec.glBuffer) glDeleteBuffers(1, &rec.glBuffer);
    rec.glBuffer = 0;
    d.dirty |= DirtyBit::Stream;
}

void GlCreateDepthSurface(DrawDeviceData& d, DepthSurfaceId id) {
    auto& rec = d.depthSurfaces[id];
    // New storage has undefined contents, so GlClear must not leave out the first clear.
    rec.depthKnown = false;
    glGenRenderbuffers(1, &rec.glRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, rec.glRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH32F_STENCIL8, rec.width, rec.height);
}

void GlReleaseDepthSurface(DrawDeviceData& d, DepthSurfaceId id) {
    auto& rec = d.depthSurfaces[id];
    ForgetFramebuffers(d, 0, id);
    if (rec.glRenderbuffer) glDeleteRenderbuffers(1, &rec.glRenderbuffer);
    rec.glRenderbuffer = 0;
}

// Clears the chosen buffers inside a rectangle. It goes round the applied record for speed and
// afterwards marks what it touched as unknown and dirty, so the next draw restores the engine's
// state.
void GlClear(DrawDeviceData& d, uint32_t flags, uint32_t color, float z, uint32_t stencil) {
    // A clear keeps inside the viewport, and inside the scissor rectangle while it is on.
    const ViewportType& vp = d.state.viewport;
    int32_t left = vp.x, top = vp.y, right = vp.x + std::max(0, vp.width),
            bottom = vp.y + std::max(0, vp.height);
    if (Rs(d.state, RenderStateId::ScissorTestEnable)) {
        const SpriteRectType& r = d.state.scissor;
        left = std::max(left, r.left), top = std::max(top, r.top);
        right = std::min(right, r.right), bottom = std::min(bottom, r.bottom);
    }
    // A depth-only clear of a rectangle whose depth a clear already left at that value, with
    // no depth written since, changes nothing and is left out: on a joint depth and stencil
    // buffer it reads and writes every pixel it covers, as dear as a draw over them. (A
    // sky, which writes no depth, is followed by such a clear, and so is a flare when the
    // 2D passes clear the depth again.) Joint clears always go: they are a cheap fill.
    DepthSurfaceRecordType* depth =
        (flags & ClearFlag::ZBuffer) && d.state.depthSurface ? &d.depthSurfaces[d.state.depthSurface] : nullptr;
    // Clamped before it is compared or stored, so a z of 1.5 and one of 1 count as the same clear.
    const float depthValue = std::clamp(z, 0.0f, 1.0f);
    // The new rectangle must lie wholly within the known one. After a clear of 0,0 to 640,480 at
    // depth 1, a depth-only clear of 100,100 to 200,200 at 1 is skipped, but one that reaches to
    // 700 is not.
    if (depth && flags == ClearFlag::ZBuffer && depth->depthKnown && depth->knownZ == depthValue &&
        left >= depth->knownRect[0] && top >= depth->knownRect[1] && right <= depth->knownRect[2] &&
        bottom <= depth->knownRect[3])
        return;
    // The record holds one rectangle, and a new clear replaces it. Keeping the old one after a
    // smaller clear to another value would make it untrue. An empty rectangle changes no pixels
    // and leaves the record alone.
    if (depth && right > left && bottom > top) {
        depth->depthKnown = true;
        depth->knownZ = depthValue;
        depth->knownRect[0] = left, depth->knownRect[1] = top, depth->knownRect[2] = right, depth->knownRect[3] = bottom;
    }
    ApplyTarget(d);
    ApplyViewport(d);
    // glClear ignores the viewport but obeys the scissor, so the scissor is used to keep the clear
    // inside the rectangle even when the engine has it off.
    glEnable(GL_SCISSOR_TEST);
    glScissor(left, top, std::max(0, right - left), std::max(0, bottom - top));
    GLbitfield mask = 0;
    if (flags & ClearFlag::Target) {
        float c[4];
        ColorOf(color, c);
        // glClear also obeys the write masks, so a mask left closed by an earlier draw would stop
        // the clear. The depth and stencil masks below are opened for the same reason.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(c[0], c[1], c[2], c[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & ClearFlag::ZBuffer) && d.state.depthSurface) {
        glDepthMask(GL_TRUE);
        // The mirrored value again: the engine's farthest depth, 1, is stored as 0.
        glClearDepth(1.0 - depthValue);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if ((flags & ClearFlag::Stencil) && d.state.depthSurface) {
        glStencilMask(0xFF);
        glClearStencil(static_cast<GLint>(stencil & 255));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (mask) glClear(mask);
    glDisable(GL_SCISSOR_TEST);
    d.gl->applied[AppliedColorMask] = d.gl->applied[AppliedDepthMask] = 0xFFFFFFFFu;
    d.gl->applied[AppliedStencilWriteMask] = d.gl->applied[AppliedScissorEnable] = 0xFFFFFFFFu;
    d.dirty |= DirtyBit::ColorMask | DirtyBit::Depth | DirtyBit::Stencil | DirtyBit::Scissor;
    // ApplyViewport has just run, so this bit is settled. A target change still brings the
    // viewport along in GlDraw.
    d.dirty &= ~DirtyBit::Viewport;
    d.textures[d.state.target].pixelsValid = false;
}

// Fills a whole texture with transparent black, whatever the current viewport and scissor. It uses
// a framebuffer without depth, so no depth surface is affected.
void GlClearTarget(DrawDeviceData& d, TextureId id) {
    const auto& rec = d.textures[id];
    glBindFramebuffer(GL_FRAMEBUFFER, FramebufferFor(d, id, 0));
    // Marked unknown so that the next ApplyTarget binds the engine's own target again.
    d.gl->boundFramebuffer = 0xFFFFFFFFu;
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(0, 0, rec.width, rec.height);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    d.gl->applied[AppliedColorMask] = d.gl->applied[AppliedScissorEnable] = 0xFFFFFFFFu;
    d.dirty |= DirtyBit::Target | DirtyBit::Viewport | DirtyBit::ColorMask | DirtyBit::Scissor;
}

// Draws a list of separate triangles, three vertices each, after bringing GL up to date. The
// program is chosen first because the uniform uploads go to the program in use; the remaining
// state follows and the draw comes last.
void GlDraw(DrawDeviceData& d, int32_t startVertex, int32_t triangleCount) {
    GlBackendType& gl = *d.gl;
    uint32_t dirty = d.dirty;
    d.dirty = 0;
    if (dirty & DirtyBit::ProgramKey) {
        ProgramConfigType config = BuildConfig(d.state);
        ProgramKeyType key = PackKey(config);
        // Many state changes leave the key as it was, and then the current program stays without a
        // lookup. The pointer from the map remains good as entries are added, because each program
        // is held by its own unique_ptr.
        if (!(key == gl.key) || !gl.program) {
            gl.key = key;
            auto it = gl.programs.find(key);
            if (it == gl.programs.end()) it = gl.programs.emplace(key, BuildProgram(config)).first;
            gl.program = it->second.get();
        }
    }
    ProgramType* p = gl.program;
    if (!p || !p->program) return;
    if (gl.usedProgram != p->program) {
        glUseProgram(p->program);
        gl.usedProgram = p->program;
    }
    // Versions are compared on every draw and not just when something is dirty, because a switch
    // to another program can reveal groups that changed while it was not in use.
    for (int g = 0; g < GroupCount; ++g)
        if (p->uploaded[g] != d.groupVersion[g]) {
            UploadGroup(d, *p, g);
            p->uploaded[g] = d.groupVersion[g];
        }
    if (dirty & DirtyBit::Target) ApplyTarget(d);
    if (dirty & (DirtyBit::Viewport | DirtyBit::Target)) ApplyViewport(d);
    ApplyFixedState(d, dirty);
    if (dirty & DirtyBit::Samplers) ApplySamplers(d);
    if (dirty & DirtyBit::Textures) ApplyTextures(d);
    if (dirty & DirtyBit::Stream) ApplyStream(d);
    glDrawArrays(GL_TRIANGLES, startVertex, triangleCount * 3);
    // The pixels held in memory no longer match the texture once something has been drawn to it.
    d.textures[d.state.target].pixelsValid = false;
    // GL writes depth only while the depth test is on, so both switches must be set before a draw
    // can spoil the depth GlClear remembers.
    if (d.state.depthSurface && Rs(d.state, RenderStateId::ZEnable) && Rs(d.state, RenderStateId::ZWriteEnable))
        d.depthSurfaces[d.state.depthSurface].depthKnown = false;
}

// Reads a target through a framebuffer without depth and returns its pixels top row first, in the
// same packed form as uploads. The target is marked dirty because this framebuffer replaces the
// one used for drawing.
void GlReadTarget(DrawDeviceData& d, TextureId id, std::vector<uint32_t>& pixels) {
    const auto& rec = d.textures[id];
    pixels.assign(static_cast<size_t>(rec.width) * rec.height, 0u);
    GLuint fb = FramebufferFor(d, id, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    d.gl->boundFramebuffer = fb;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, rec.width, rec.height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
    d.dirty |= DirtyBit::Target;
}

void GlPresent(DrawDeviceData& d) {
    GlBackendType& gl = *d.gl;
    // The ramp is uploaded only when its bytes differ from the last one sent, so a steady ramp
    // costs one comparison per frame.
    if (!gl.gammaValid || std::memcmp(&gl.uploadedGamma, &d.state.gamma, sizeof(GammaRampType)) != 0) {
        // A display takes the high byte of each ramp entry, as a video card's table does; a
        // ramp whose high bytes are the levels themselves (the game's plain ramp, i x 256)
        // changes nothing, and the window then gets a plain copy.
        uint8_t rgb[256 * 3];
        gl.gammaIdentity = true;
        for (int i = 0; i < 256; ++i) {
            rgb[i * 3 + 0] = GammaLevel(d.state.gamma.red[i]);
            rgb[i * 3 + 1] = GammaLevel(d.state.gamma.green[i]);
            rgb[i * 3 + 2] = GammaLevel(d.state.gamma.blue[i]);
            // All 768 entries have to equal their own index; one that differs selects the gamma
            // program.
            for (int k = 0; k < 3; ++k) gl.gammaIdentity = gl.gammaIdentity && rgb[i * 3 + k] == i;
        }
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, gl.gammaTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        gl.uploadedGamma = d.state.gamma;
        gl.gammaValid = true;
    }
    int width = 0, height = 0;
    d.window->DrawableSize(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The window is bound now, and the shadow is set to unknown so that the next draw returns to
    // its own target.
    gl.boundFramebuffer = 0xFFFFFFFFu;
    glViewport(0, 0, width, height);
    glDepthRange(0, 1);
    // These calls leave the applied record out of date on purpose. ForgetApplied at the end and
    // the full dirty mask make the next draw send everything again.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const GLuint program = gl.gammaIdentity ? gl.copyProgram : gl.blitProgram;
    glUseProgram(program);
    gl.usedProgram = program;
    // A sampler object would override the texture's own filter. Taking it off unit 0 lets the
    // nearest filter set below apply, and it is put back after the draw.
    glBindSampler(0, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, d.textures[d.backBuffer].glTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, gl.gammaTexture);
    // The triangle needs no attributes, but a core profile draws only with a vertex array bound.
    // An empty one keeps the arrays set up for the engine's vertices out of this draw.
    glBindVertexArray(gl.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(gl.vao);
    glBindSampler(0, gl.samplers[0]);
    gl.boundTexture[0] = gl.boundTexture[1] = 0xFFFFFFFFu;
    d.window->Swap();
    d.gl->ForgetApplied();
    d.dirty = DirtyBit::All;
}

// Counts every configuration met so far, including those whose build failed, since they are cached
// as well.
int32_t GlProgramCount(const DrawDeviceData& d) { return static_cast<int32_t>(d.gl->programs.size()); }

// For use after other code has used the same context. It drops everything remembered about GL's
// state, sends the fixed settings from GlCreate again, and makes the next draw send the rest. The
// cached programs and framebuffers stay.
void GlForgetState(DrawDeviceData& d) {
    GlBackendType& gl = *d.gl;
    gl.ForgetApplied();
    gl.boundFramebuffer = 0xFFFFFFFFu;
    gl.boundTexture[0] = gl.boundTexture[1] = 0xFFFFFFFFu;
    gl.usedProgram = 0;
    for (auto& [key, p] : gl.programs) p->uploaded.fill(0xFFFFFFFFu);
    glBindVertexArray(gl.vao);
    for (int i = 0; i < DeviceStageCount; ++i) glBindSampler(i, gl.samplers[i]);
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    glDisable(GL_SCISSOR_TEST);
    // Other code may have written depth, so the next depth-only clear must really be carried out.
    for (DepthSurfaceRecordType& depth : d.depthSurfaces) depth.depthKnown = false;
    d.dirty = DirtyBit::All;
}
