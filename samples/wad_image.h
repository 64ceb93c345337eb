// A WAD file built in memory from named lumps, and written out: what the
// programs that make sample and fixture PWADs share.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using WadLumps = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// The file's bytes: the header ("PWAD" or "IWAD"), the lumps in order, then
// the directory.
std::vector<uint8_t> WadImage(const WadLumps& lumps, const char* identification = "PWAD");

// Writes the bytes to `path`; false after printing why it could not.
bool WriteWadImage(const char* path, const std::vector<uint8_t>& bytes);
