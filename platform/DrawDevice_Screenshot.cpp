// Reading targets back and writing the back buffer as a PNG (stb_image_write, kept
// private to this unit so another unit may include its own copy).
#include "platform/DrawDevice_local.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

// Pixels come from the GL back end when there is one, otherwise from the target's record; the
// screenshot reads the back buffer through the same call, then drops alpha and encodes what is
// left.
bool TDrawDevice::ReadTargetPixels(TextureId target, std::vector<uint32_t>& pixels, int32_t& width,
                                   int32_t& height) {
    width = height = 0;
    // Row 0 stands for no texture, so id 0 fails here, with both sizes already zeroed and pixels
    // untouched.
    if (target <= 0 || target >= static_cast<TextureId>(d_->textures.size())) return false;
    const auto& rec = d_->textures[target];
    if (!rec.used || !rec.renderTarget) return false;
    width = rec.width;
    height = rec.height;
    // Without GL, a target lacking valid pixels reads as a solid fill of its last clear colour.
    if (d_->gl)
        GlReadTarget(*d_, target, pixels);
    else if (rec.pixelsValid)
        pixels = rec.pixels;
    else
        pixels.assign(static_cast<size_t>(width) * height, rec.clearColor);
    return true;
}

bool TDrawDevice::SaveScreenshot(const std::string& pngPath) {
    std::vector<uint32_t> pixels;
    int32_t width = 0, height = 0;
    if (!ReadTargetPixels(d_->backBuffer, pixels, width, height)) return false;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // The cast keeps the low eight bits: 0xFF102030 becomes bytes 0x10, 0x20, 0x30.
        rgb[i * 3 + 0] = static_cast<uint8_t>(pixels[i] >> 16);
        rgb[i * 3 + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        rgb[i * 3 + 2] = static_cast<uint8_t>(pixels[i]);
    }
    // Rows are packed without padding, hence a stride of width * 3.
    return stbi_write_png(pngPath.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}
