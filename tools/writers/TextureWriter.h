// Writers of the texture files the engine reads (".dds" and ".bmp"), for tests, fuzz
// corpora and tools: files are built field by field as the decoders expect them.
#pragma once

#include <cstdint>
#include <vector>

enum class DdsPixelKind { Dxt1, Dxt3, Dxt5, A8R8G8B8, X8R8G8B8, R5G6B5, A1R5G5B5, R8G8B8 };

// A DDS file: the 128-byte header, then the level data as given (mipCount 0 or 1: one level).
std::vector<uint8_t> BuildDdsFile(int32_t width, int32_t height, DdsPixelKind kind, int32_t mipCount,
                                  const std::vector<uint8_t>& data);
// Bytes of one level of a plain DDS kind from ARGB pixels.
std::vector<uint8_t> DdsPlainPixels(DdsPixelKind kind, const std::vector<uint32_t>& argb);

// A BMP file with a 40-byte info header; height < 0 stores the rows top-down. rows holds
// the unpadded bytes of each row in file order; palette entries are ARGB (alpha dropped).
// masks (3 or 4) make a bit-field file.
std::vector<uint8_t> BuildBmpFile(int32_t width, int32_t height, int32_t bitCount,
                                  const std::vector<std::vector<uint8_t>>& rows,
                                  const std::vector<uint32_t>& palette = {},
                                  const std::vector<uint32_t>& masks = {});
