// Writers of the engine's scrambled record files and containers. The game itself never
// writes them; the tools, the tests' fixtures and the sample data do, with the same
// stream and seed as the reader.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/UnitRecords.h"

// Scrambles lines into records (each a 32-bit length and the XORed text), the stream
// running on from record to record. Lines over 8192 bytes are refused (returns false).
bool ScrambleRecords(const std::vector<std::string>& lines, std::vector<uint8_t>& out,
                     uint32_t seed = TextFileSeed);
std::vector<uint8_t> ScrambleRecords(const std::vector<std::string>& lines, uint32_t seed = TextFileSeed);
bool WriteScrambledFile(const std::string& path, const std::vector<std::string>& lines,
                        uint32_t seed = TextFileSeed);
// Splits a plain text file into lines (LF or CR LF; a last line without LF counts), as the
// authoring tools turn text into records.
std::vector<std::string> SplitTextLines(const std::vector<uint8_t>& bytes);
// The inverse, for the authoring tool: every record of a scrambled buffer as text.
// Throws LoadError on a damaged buffer.
std::vector<std::string> DescrambleRecords(const std::vector<uint8_t>& bytes, uint32_t seed = TextFileSeed,
                                           const std::string& name = "");

// A container: a count, then per entry an 8-bit name length, the name and the absolute
// offset of its data; the entries' data follow the directory in the given order.
std::vector<uint8_t> BuildContainer(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries);
