// Writes the fuzzers' seed corpora: small sound PWADs made with the test
// fixture builder, and the smallest level of an IWAD when one is given.
//
//   make_fuzz_seeds CONVERT_DIR SCRIPT_DIR [IWAD]
#include "robust/fixture_level.h"
#include "support/wad_builder.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

int written = 0;

void Seed(const std::string& dir, const std::string& name, const Bytes& prefix, const Bytes& body)
{
    Bytes bytes = prefix;
    bytes.insert(bytes.end(), body.begin(), body.end());
    WriteFileBytes(dir + "/" + name, bytes);
    written++;
}

Bytes Text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// The smallest MAPxx or ExMy level of an IWAD as a PWAD of its own.
Bytes SmallestLevel(const std::string& path)
{
    Bytes iwad = ReadFileBytes(path);
    if (iwad.size() < WadHeaderSize)
        return {};
    WadHeader h;
    ReadWadHeader(iwad.data(), h);
    std::vector<DirEntry> dir;
    for (int32_t k = 0; k < h.LumpCount; k++) {
        size_t at = static_cast<size_t>(h.DirectoryOffset) + 16u * static_cast<size_t>(k);
        if (at + 16 > iwad.size())
            return {};
        DirEntry e;
        ReadDirEntry(&iwad[at], e);
        dir.push_back(e);
    }
    size_t best = 0;
    int64_t bestSize = -1;
    for (size_t k = 0; k + 10 < dir.size(); k++) {
        std::string name = LumpNameToStr(dir[k].Name);
        bool marker = (name.size() == 5 && name.compare(0, 3, "MAP") == 0) ||
                      (name.size() == 4 && name[0] == 'E' && name[2] == 'M');
        if (!marker || LumpNameToStr(dir[k + 1].Name) != "THINGS")
            continue;
        int64_t size = 0;
        for (size_t j = k + 1; j <= k + 10; j++)
            size += dir[j].Size;
        if (bestSize < 0 || size < bestSize) {
            best = k;
            bestSize = size;
        }
    }
    if (bestSize < 0)
        return {};
    WadBuilder wad;
    for (size_t j = best; j <= best + 10; j++) {
        const DirEntry& e = dir[j];
        if (int64_t{e.FilePos} + e.Size > static_cast<int64_t>(iwad.size()))
            return {};
        wad.Lump(LumpNameToStr(e.Name), Bytes(iwad.begin() + e.FilePos, iwad.begin() + e.FilePos + e.Size));
    }
    std::printf("seed level %s of %s (%lld bytes of lumps)\n", LumpNameToStr(dir[best].Name).c_str(), path.c_str(),
                static_cast<long long>(bestSize));
    return wad.Build();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s CONVERT_DIR SCRIPT_DIR [IWAD]\n", argv[0]);
        return 2;
    }
    std::string convert = argv[1], script = argv[2];
    std::filesystem::create_directories(convert);
    std::filesystem::create_directories(script);

    // The first byte of a conversion seed chooses the options (low three
    // bits: '-akm', '-1sb', '-k', none, '-s'; 0x08 a report; 0x10 HERETIC;
    // 0x20 the full-screen display; 0x40 short runs copied by the system),
    // the second a failing file operation.
    Bytes levels = SmallLevelsWad();
    WadBuilder mixed;
    mixed.Lump("DEHACKED", Text("Patch File for DeHackEd v3.0\n"));
    AddSmallLevel(mixed, "MAP01");
    mixed.Lump("ENDOOM", Bytes(40, 0x20));
    WadBuilder heretic;
    AddSmallLevel(heretic, "E2M9");

    Seed(convert, "levels-plain", {0x03, 0}, levels);
    Seed(convert, "levels-akm-report-screen", {0x28, 0}, levels);
    Seed(convert, "levels-1sb-report", {0x09, 0}, levels);
    Seed(convert, "mixed-k-report", {0x0A, 0}, mixed.Build());
    Seed(convert, "heretic-s-screen", {0x34, 0}, heretic.Build());
    Seed(convert, "empty", {0x03, 0}, WadBuilder().Build("IWAD"));
    Seed(convert, "levels-fault-read", {0x08, 0x07}, levels);
    Seed(convert, "levels-short-write", {0x0C, 0x80 | 0x2A}, levels);
    Seed(convert, "mixed-range-copies-failing", {0x4B, 0x80 | 0x0D}, mixed.Build());
    Seed(convert, "mixed-range-copies-refused", {0x43, 0x71}, mixed.Build());
    if (argc > 3 && std::filesystem::exists(argv[3])) {
        Bytes level = SmallestLevel(argv[3]);
        if (!level.empty()) {
            Seed(convert, "iwad-level-akm-report-screen", {0x28, 0}, level);
            Seed(convert, "iwad-level-1sb-report", {0x09, 0}, level);
        }
    }

    // Script seeds: the first byte chooses the options as above.
    Seed(script, "small-screen", {0x28}, Text(SmallConversionScript()));
    Seed(script, "small-heretic-split", {0x1C}, Text(SmallConversionScript()));
    Seed(script, "odd-lines", {0x0A},
         Text("# comment\r\n"
              "  # not a comment\r\n"
              "[textures]\r\n"
              "[TEXTURES] \r\n"
              "before = header\r\n"
              "[TEXTURES]\r\n"
              "a = b = c\r\n"
              "NOEQUALS\r\n"
              "   \r\n"
              "STARTAN3 = AVERYLONGNAME\r\n"
              "[FLATS]\r\n"
              "nukage1=x_005\n"
              "[THINGS]\r\n"
              "$7D1 = 8010\r\n"
              "14=-1\r\n"
              "1A = 12 \r\n"
              "[DEFAULTS]\r\n"
              "DEFAULT TEXTURE = GRAY4\r\n"
              "DEFAULTTHING = 99999\r\n"
              "\x1a"
              "[THINGS]\r\n1 = 1\r\n"));
    std::printf("%d seeds written\n", written);
    return 0;
}
