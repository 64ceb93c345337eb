/*
 * Lays out a WAD image as a zeroed header, then every lump's data in order, recording each lump's
 * offset and size, then the directory. The header is filled in last, because the directory offset
 * is only known once all data is placed.
 */
#include "wad_image.h"

#include "util/strings.h"
#include "wad/wad_files.h"

#include <cstdio>

std::vector<uint8_t> WadImage(const WadLumps& lumps, const char* identification)
{
    std::vector<uint8_t> out(WadHeaderSize);
    std::vector<DirEntry> dir;
    for (const auto& [name, data] : lumps) {
        DirEntry e;
        e.FilePos = static_cast<int32_t>(out.size());
        e.Size = static_cast<int32_t>(data.size());
        e.Name = StrToLumpName(name);
        dir.push_back(e);
        out.insert(out.end(), data.begin(), data.end());
    }
    // The directory begins right after the last lump's data, at out.size().
    WadHeader header{StrToTag(identification), static_cast<int32_t>(dir.size()), static_cast<int32_t>(out.size())};
    WriteWadHeader(header, out.data());
    for (const DirEntry& e : dir) {
        uint8_t b[DirEntrySize];
        WriteDirEntry(e, b);
        out.insert(out.end(), b, b + DirEntrySize);
    }
    return out;
}

bool WriteWadImage(const char* path, const std::vector<uint8_t>& bytes)
{
    std::FILE* f = std::fopen(path, "wb");
    // Failure to open, a short write or a failing close each print the reason and return false.
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::perror(path);
        return false;
    }
    return true;
}
