/*
 * Checks the raw bytes of a WAD against what its header and directory claim, and against the exact
 * layout of a finished output. FinishedOutputProblem runs WadClaimsProblem first, so its own
 * directory reads stay inside the buffer. All offset arithmetic is done in int64_t, so claims near
 * INT32_MAX cannot overflow.
 */
#include "robust/wad_layout.h"

#include "util/byte_order.h"
#include "wad/wad_files.h"

std::string WadClaimsProblem(const std::vector<uint8_t>& bytes)
{
    int64_t size = static_cast<int64_t>(bytes.size());
    // Too short to hold a header means nothing is claimed, so there is no problem to report.
    if (size < WadHeaderSize)
        return "";
    WadHeader h;
    ReadWadHeader(bytes.data(), h);
    if (h.LumpCount < 0)
        return "the header claims " + std::to_string(h.LumpCount) + " lumps";
    // With no lumps the directory offset is never read, so any value passes.
    if (h.LumpCount == 0)
        return "";
    // For example, a count of 0x7FFFFFFF times 16 needs 64 bits; in 32 bits it would wrap and
    // could slip past the size test.
    int64_t end = static_cast<int64_t>(h.DirectoryOffset) + int64_t{DirEntrySize} * h.LumpCount;
    if (h.DirectoryOffset < 0 || end > size)
        return "the header claims " + std::to_string(h.LumpCount) + " entries at " +
               std::to_string(h.DirectoryOffset) + " in a file of " + std::to_string(size) + " bytes";
    for (int32_t k = 0; k < h.LumpCount; k++) {
        DirEntry e;
        ReadDirEntry(&bytes[static_cast<size_t>(h.DirectoryOffset + int64_t{DirEntrySize} * k)], e);
        // Entries are checked in directory order; the first that fails is reported, counted from
        // 1.
        if (e.FilePos < 0 || e.Size < 0 || int64_t{e.FilePos} + e.Size > size)
            return "entry " + std::to_string(k + 1) + " claims " + std::to_string(e.Size) + " bytes at " +
                   std::to_string(e.FilePos) + " in a file of " + std::to_string(size) + " bytes";
    }
    return "";
}

std::string FinishedOutputProblem(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() < WadHeaderSize)
        return "shorter than a header (" + std::to_string(bytes.size()) + " bytes)";
    // Any claim outside the file is returned first, and only then are directory entries read by
    // index.
    std::string claims = WadClaimsProblem(bytes);
    if (!claims.empty())
        return claims;
    WadHeader h;
    ReadWadHeader(bytes.data(), h);
    if (h.Identification != StrToTag("PWAD"))
        return "not a PWAD";
    // Lumps must follow each other with no gaps. For example, lumps of 10 and 6 bytes must start
    // at 12 and 22, the directory at 28, and the file must end at 28 + 2 × 16 = 60. Zero-size
    // lumps share the offset of the next one.
    int64_t offset = WadHeaderSize;
    for (int32_t k = 0; k < h.LumpCount; k++) {
        DirEntry e;
        ReadDirEntry(&bytes[static_cast<size_t>(h.DirectoryOffset + int64_t{DirEntrySize} * k)], e);
        if (e.FilePos != offset)
            return "entry " + std::to_string(k + 1) + " starts at " + std::to_string(e.FilePos) + ", not at " +
                   std::to_string(offset);
        offset += e.Size;
    }
    if (h.DirectoryOffset != offset)
        return "the directory is at " + std::to_string(h.DirectoryOffset) + ", not right after the lumps at " +
               std::to_string(offset);
    // Bytes after the directory are not allowed either.
    int64_t end = offset + int64_t{DirEntrySize} * h.LumpCount;
    if (static_cast<int64_t>(bytes.size()) != end)
        return "the file is " + std::to_string(bytes.size()) + " bytes, not " + std::to_string(end);
    return "";
}

// Only the twelve header bytes are looked at; anything after them is ignored.
bool HasPlaceholderHeader(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() < WadHeaderSize)
        return false;
    WadHeader h;
    ReadWadHeader(bytes.data(), h);
    return h.Identification == StrToTag("PWAD") && h.LumpCount == 0 && h.DirectoryOffset == WadHeaderSize;
}
