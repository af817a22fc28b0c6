// A little-endian byte builder: the engine's binary file writers and the tests' fixtures
// use it, so files are built field by field exactly as the readers expect them.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

class Bytes {
  public:
    Bytes& U8(uint8_t v) {
        data_.push_back(v);
        return *this;
    }
    Bytes& U16(uint16_t v) { return U8(uint8_t(v)).U8(uint8_t(v >> 8)); }
    Bytes& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    Bytes& U32(uint32_t v) { return U16(uint16_t(v)).U16(uint16_t(v >> 16)); }
    Bytes& F32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return U32(bits);
    }
    Bytes& F64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        return U32(uint32_t(bits)).U32(uint32_t(bits >> 32));
    }
    Bytes& Raw(const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        data_.insert(data_.end(), b, b + n);
        return *this;
    }
    Bytes& Text(std::string_view s) { return Raw(s.data(), s.size()); }
    Bytes& Str32(std::string_view s) {
        return I32(static_cast<int32_t>(s.size())).Text(s);
    }  // 32-bit length + bytes
    Bytes& Str8(std::string_view s) {
        return U8(static_cast<uint8_t>(s.size())).Text(s);
    }  // 8-bit length + bytes
    Bytes& Append(const std::vector<uint8_t>& more) { return Raw(more.data(), more.size()); }
    size_t Size() const { return data_.size(); }
    const std::vector<uint8_t>& Data() const { return data_; }
    operator std::vector<uint8_t>() const { return data_; }

  private:
    std::vector<uint8_t> data_;
};

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes);
