// Fuzz target: the DDS decoder (and the rounding and mip building that follow a load).
#include "platform/TextureFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodedImageType image;
    std::string error;
    if (DecodeDds(data, size, image, error) && int64_t(image.width) * image.height <= (1 << 16)) {
        RoundToPowerOfTwo(image);
        CompleteMipChain(image);
    }
    return 0;
}
