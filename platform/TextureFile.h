// Decoders of the texture files the game ships: ".dds" / ".dxt" (DXT1, DXT3, DXT5 and
// plain 16-, 24- and 32-bit formats with their mip chains) and ".bmp" (1, 4, 8, 16, 24
// and 32 bits, bottom-up or top-down). Every count and size is checked against the
// file's length before it is used; a bad file gives false and a reason, never a crash.
// Pixels come out as A8R8G8B8 words, top row first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DecodedImageType {
    int32_t width = 0, height = 0;
    std::vector<std::vector<uint32_t>> levels;  // level 0 first, each halving (at least 1)
};

constexpr int32_t MaxTextureSize = 8192;

bool DecodeDds(const uint8_t* bytes, size_t size, DecodedImageType& image, std::string& error);
bool DecodeBmp(const uint8_t* bytes, size_t size, DecodedImageType& image, std::string& error);
bool DecodeTextureFile(const uint8_t* bytes, size_t size, DecodedImageType& image, std::string& error);

// Decodes one 4 x 4 block into 16 ARGB texels (row by row). kind 1, 3 or 5.
void DecodeDxtBlock(int kind, const uint8_t* block, uint32_t texels[16]);

int32_t FullMipCount(int32_t width, int32_t height);
// Scales level 0 up to powers of two (bilinear) when it is not; drops the file's mips then.
void RoundToPowerOfTwo(DecodedImageType& image);
// Adds box-filtered levels down to 1 x 1 when the image has a single level.
void CompleteMipChain(DecodedImageType& image);
