/*
 * Checks how the device callbacks accept a device, fill in its settings and track its readiness.
 * The fixture saves the platform's shared capabilities before each test and puts them back
 * afterwards, so the invented ones do not leak into later tests. Tests of acceptance and settings
 * install theirs through Use before calling a callback. The last test needs none, as it only
 * follows DeviceReady through create, reset and loss.
 */
#include "core/UnitDeviceCallbacks.h"

#include "base/UnitGlobal_Flags.h"
#include "platform/DrawDevice.h"

#include <gtest/gtest.h>

namespace {

class DeviceCallbacksTest : public ::testing::Test {
  protected:
    void SetUp() override { saved = PlatformCapabilities(); }
    void TearDown() override { SetPlatformCapabilities(saved); }
    // Without blending, X8R8G8B8 stays a render target and only leaves the blendable list, so a
    // refusal can be pinned on blending alone.
    static void Use(std::vector<int32_t> depth, bool blending) {
        PlatformCapabilitiesType caps;
        caps.DepthStencilFormats = depth;
        caps.RenderTargetFormats = {FormatX8R8G8B8, FormatA8R8G8B8};
        caps.BlendableFormats = blending ? std::vector<int32_t>{FormatX8R8G8B8} : std::vector<int32_t>{};
        SetPlatformCapabilities(caps);
    }
    PlatformCapabilitiesType saved;
    PlatformDeviceCapsType caps;
};

TEST_F(DeviceCallbacksTest, BackBufferWithoutBlendingIsRejected) {
    Use({FormatD24S8}, false);
    // Shows the depth format passes by itself, so the refusal below comes from the missing
    // blending.
    EXPECT_TRUE(IsDepthFormatUsable(FormatD24S8, FormatX8R8G8B8, FormatX8R8G8B8));
    EXPECT_FALSE(IsDeviceAcceptable(caps, FormatX8R8G8B8, FormatX8R8G8B8, true));
}

TEST_F(DeviceCallbacksTest, NoUsableDepthFormatIsRejected) {
    Use({FormatD16}, true);
    EXPECT_FALSE(IsDeviceAcceptable(caps, FormatX8R8G8B8, FormatX8R8G8B8, true));
}

struct DepthCase {
    const char* what;
    std::vector<int32_t> usable;
    int32_t chosen;  // 0: the framework's choice stays
};
// GoogleTest finds this overload by argument type and prints the case's text instead of its raw
// bytes.
void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.what; }

class DepthChoiceTest : public DeviceCallbacksTest, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(DepthChoiceTest, SettingsTakeTheFirstUsableInPreferenceOrder) {
    Use(GetParam().usable, true);
    PlatformDeviceSettingsType settings;
    // Starts at 0 so an untouched format shows. With only D16 usable the device is refused, yet
    // ModifyDeviceSettings still returns true and leaves 0.
    settings.DepthStencilFormat = 0;
    EXPECT_EQ(IsDeviceAcceptable(caps, FormatX8R8G8B8, FormatX8R8G8B8, true), GetParam().chosen != 0);
    EXPECT_TRUE(ModifyDeviceSettings(settings, caps));
    EXPECT_EQ(settings.DepthStencilFormat, GetParam().chosen);
    EXPECT_EQ(settings.PresentationInterval, PresentIntervalImmediate);
}

// The second case lists D15S1 first but expects D24FS8, so the preference comes from the callback,
// not from the order of the list.
INSTANTIATE_TEST_SUITE_P(
    Formats, DepthChoiceTest,
    ::testing::Values(DepthCase{"all", {FormatD24S8, FormatD24X4S4, FormatD15S1, FormatD24FS8}, FormatD24S8},
                      DepthCase{"D15S1 and D24FS8: D24FS8 wins", {FormatD15S1, FormatD24FS8}, FormatD24FS8},
                      DepthCase{"only D15S1", {FormatD15S1}, FormatD15S1},
                      DepthCase{"only D24X4S4", {FormatD24X4S4}, FormatD24X4S4},
                      DepthCase{"none", {FormatD16}, 0}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(DeviceCallbacksTest, WeakVertexProcessingBecomesSoftware) {
    Use({FormatD24S8}, true);
    struct {
        bool transformAndLight;
        uint32_t shader;
        uint32_t flags;
    } cases[] = {{true, 0x0300, BehaviorHardwareVertexProcessing},
                 {false, 0x0300, BehaviorSoftwareVertexProcessing},
                 {true, 0x0100, BehaviorSoftwareVertexProcessing},
                 {true, 0x0101, BehaviorHardwareVertexProcessing}};
    // Each round starts from hardware processing, so software can only come from the callback.
    // Shader 0x0100 falls back while 0x0101 does not, and missing transform and light falls back
    // even at 0x0300.
    for (const auto& c : cases) {
        PlatformDeviceSettingsType settings;
        settings.BehaviorFlags = BehaviorHardwareVertexProcessing;
        caps.HardwareTransformAndLight = c.transformAndLight;
        caps.VertexShaderVersion = c.shader;
        ModifyDeviceSettings(settings, caps);
        EXPECT_EQ(settings.BehaviorFlags, c.flags);
    }
}

TEST_F(DeviceCallbacksTest, DeviceLifeSetsDeviceReady) {
    DeviceReady = false;
    EXPECT_TRUE(OnDeviceCreated());
    EXPECT_TRUE(DeviceReady);
    EXPECT_TRUE(OnDeviceReset());
    EXPECT_TRUE(DeviceReady);
    OnDeviceLost();
    EXPECT_FALSE(DeviceReady);
}

}  // namespace
