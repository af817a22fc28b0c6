// Shared by the tests that draw on a real GL context (offscreen llvmpipe under ctest): the
// hidden test windows, the GL device on them and the comparison with golden images. Each file that includes
// it gets a private copy of the PNG reader and writer.
#pragma once

#include "platform/DrawDevice.h"
#include "platform/PlatformWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

// One hidden window per title for the whole test program: closing the last GL context
// unloads the driver, whose own bookkeeping LeakSanitizer would then report as leaks.
// Null, with the reason in error, where no GL context can be had.
inline TPlatformWindow* SharedTestWindow(const std::string& title, int width, int height,
                                         std::string& error) {
    struct Slot {
        TPlatformWindow* Window = nullptr;
        std::string Error;
        bool Tried = false;
    };
    static auto& slots =
        *new std::map<std::string, Slot>;  // outlives the program on purpose, like its windows
    Slot& slot = slots[title];
    if (!slot.Tried) {
        slot.Tried = true;
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        auto* w = new TPlatformWindow();
        if (w->Create(title, width, height, WindowModeType::Hidden, slot.Error))
            slot.Window = w;
        else
            delete w;
    }
    error = slot.Error;
    return slot.Window;
}

// A GL drawing device on the shared hidden window of that title; null, with the reason in
// error, where no context or device can be had (the caller skips its test then).
inline std::unique_ptr<TDrawDevice> CreateTestGlDevice(const std::string& title, int width, int height,
                                                       std::string& error) {
    TPlatformWindow* window = SharedTestWindow(title, width, height, error);
    if (!window) {
        error = "no OpenGL context here: " + error;
        return nullptr;
    }
    std::unique_ptr<TDrawDevice> device = TDrawDevice::CreateGl(*window, error);
    if (!device) error = "no GL drawing device here: " + error;
    return device;
}

// Compares ARGB pixels with the golden PNG at path. Rasterisers differ on edges and in
// rounding, so a channel may differ by 6 anywhere and by more on at most 1 % of the values.
// With QM_UPDATE_GOLDEN=1 the image is written instead (look at it before committing it).
inline void ExpectMatchesGolden(const std::string& path, const std::vector<uint32_t>& pixels, int width,
                                int height) {
    std::vector<uint8_t> rgb(pixels.size() * 3);
    for (size_t i = 0; i < pixels.size(); ++i) {
        rgb[i * 3] = static_cast<uint8_t>(pixels[i] >> 16);
        rgb[i * 3 + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        rgb[i * 3 + 2] = static_cast<uint8_t>(pixels[i]);
    }
    const char* update = std::getenv("QM_UPDATE_GOLDEN");
    if (update && *update == '1') {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3));
        return;
    }
    int w = 0, h = 0, n = 0;
    unsigned char* golden = stbi_load(path.c_str(), &w, &h, &n, 3);
    ASSERT_NE(golden, nullptr) << "missing golden image " << path;
    const bool sameSize = w == width && h == height;
    int bad = 0;
    if (sameSize)
        for (size_t i = 0; i < rgb.size(); ++i)
            if (std::abs(int(rgb[i]) - int(golden[i])) > 6) ++bad;
    stbi_image_free(golden);
    ASSERT_TRUE(sameSize) << path << " is " << w << "x" << h << ", the picture " << width << "x" << height;
    EXPECT_LE(bad, static_cast<int>(rgb.size() / 100)) << path << ": " << bad << " channel values differ";
}

// The same for the golden image name.png of the test folder (tests/FOLDER/golden/).
inline void ExpectMatchesGoldenImage(const std::string& folder, const std::string& name,
                                     const std::vector<uint32_t>& pixels, int width, int height) {
    // Appended piece by piece: gcc 12 takes a chain of + on a temporary for an overflow.
    std::string path = QM_SOURCE_DIR;
    path.append("/tests/").append(folder).append("/golden/").append(name).append(".png");
    ExpectMatchesGolden(path, pixels, width, height);
}
