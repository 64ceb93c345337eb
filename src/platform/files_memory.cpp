/*
 * Keeps files in memory: files_ maps each path to a shared Node holding the bytes, an inode
 * number, permissions, a change count and the lock holder. handles_ is a table of OpenFile slots
 * indexed by handle number, each pointing at its node and keeping its own position. Because
 * handles share the node, a rename or delete changes only the name, and open handles go on reading
 * and writing the same bytes. Directories are not stored: a path is a directory when some file
 * lies below it. capacity_ caps the total bytes when positive, logging_ records reads, writes and
 * renames, and unreplaceable_ lists paths that Delete, Rename and CheckReplace refuse.
 */
#include "platform/files_memory.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <strings.h>

MemoryFileSystem::Data MemoryFileSystem::NewNode(std::vector<uint8_t> bytes, uint32_t permissions)
{
    auto node = std::make_shared<Node>();
    node->bytes = std::move(bytes);
    // Inode numbers come from a counter, so they start at 1 and are never reused.
    node->inode = ++inodes_;
    node->permissions = permissions & 0777;
    return node;
}

void MemoryFileSystem::SetFile(const std::string& path, std::vector<uint8_t> bytes)
{
    // A new node: the path gets a fresh inode, and handles open on the old node keep the old
    // bytes.
    files_[path] = NewNode(std::move(bytes), 0644);
}

void MemoryFileSystem::RewriteFile(const std::string& path, std::vector<uint8_t> bytes)
{
    auto it = files_.find(path);
    if (it == files_.end()) {
        SetFile(path, std::move(bytes));
        return;
    }
    // The node is kept, so the inode stays the same and open handles see the new bytes; raising
    // changes moves Identify's changed value.
    it->second->bytes = std::move(bytes);
    it->second->changes++;
}

const std::vector<uint8_t>* MemoryFileSystem::GetFile(const std::string& path) const
{
    auto it = files_.find(path);
    // Null when no file has that path, directories included.
    return it == files_.end() ? nullptr : &it->second->bytes;
}

std::vector<std::string> MemoryFileSystem::Paths() const
{
    std::vector<std::string> paths;
    for (const auto& [path, data] : files_)
        paths.push_back(path);
    return paths;
}

int MemoryFileSystem::OpenHandles() const
{
    // Closed slots stay in handles_ with open false, so only the open ones are counted.
    return static_cast<int>(std::count_if(handles_.begin(), handles_.end(), [](const OpenFile& f) { return f.open; }));
}

MemoryFileSystem::OpenFile* MemoryFileSystem::Handle(int handle)
{
    // Every handle call goes through this check and answers -EBADF on null: a negative number, one
    // past the table or a closed slot.
    if (handle < 0 || static_cast<size_t>(handle) >= handles_.size() || !handles_[static_cast<size_t>(handle)].open)
        return nullptr;
    return &handles_[static_cast<size_t>(handle)];
}

int64_t MemoryFileSystem::UsedBytes() const
{
    int64_t used = 0;
    // Only files_ is walked, so the bytes of a deleted file still held open are not counted.
    for (const auto& [path, data] : files_)
        used += static_cast<int64_t>(data->bytes.size());
    return used;
}

int MemoryFileSystem::Open(const std::string& path, OpenMode mode)
{
    // A name ending in '/' names a directory and cannot be opened as a file.
    if (path.empty() || path.back() == '/')
        return -EISDIR;
    auto it = files_.find(path);
    Data data;
    if (it != files_.end()) {
        data = it->second;
        // Create truncates an existing file; CreateKeep keeps its bytes.
        if (mode == OpenMode::Create)
            data->bytes.clear();
    } else {
        // Only the creating modes make a missing file, with permissions 0644.
        if (mode == OpenMode::Read || mode == OpenMode::ReadWrite || mode == OpenMode::ReadWriteNoFollow)
            return -ENOENT;
        data = NewNode({}, 0644);
        files_[path] = data;
    }
    return NewHandle(path, mode, std::move(data));
}

int MemoryFileSystem::NewHandle(const std::string& path, OpenMode mode, Data data)
{
    // Handles are numbered like descriptors: the lowest free one is reused.
    size_t h = 0;
    while (h < handles_.size() && handles_[h].open)
        h++;
    if (h == handles_.size())
        handles_.emplace_back();
    // openId comes from a counter that is never reset, so the log tells apart two openings that
    // got the same handle number.
    handles_[h] = OpenFile{true, path, ++opens_, mode, std::move(data), 0};
    return static_cast<int>(h);
}

int64_t MemoryFileSystem::Read(int handle, void* buffer, int64_t count)
{
    OpenFile* f = Handle(handle);
    if (f == nullptr)
        return -EBADF;
    if (count < 0)
        return -EINVAL;
    int64_t size = static_cast<int64_t>(f->data->bytes.size());
    // A file of 10 bytes read at position 8 for 5 bytes gives n = 2; a position at or past the end
    // gives 0. Zero-length reads are logged too.
    int64_t n = std::clamp<int64_t>(size - f->position, 0, count);
    if (n > 0)
        std::memcpy(buffer, f->data->bytes.data() + f->position, static_cast<size_t>(n));
    if (logging_)
        reads_.push_back(ReadRecord{f->path, f->openId, f->mode, f->position, n});
    f->position += n;
    return n;
}

int64_t MemoryFileSystem::Write(int handle, const void* buffer, int64_t count)
{
    OpenFile* f = Handle(handle);
    if (f == nullptr || f->mode == OpenMode::Read)
        return -EBADF;
    if (count < 0)
        return -EINVAL;
    std::vector<uint8_t>& data = f->data->bytes;
    int64_t sizeBefore = static_cast<int64_t>(data.size());
    int64_t end = f->position + count;
    // Only the growth is checked against the room left. With capacity 100, 90 bytes used and a
    // 20-byte file written at 20 for 15 bytes, the growth of 15 exceeds the room of 10, so count
    // becomes 20 + 10 - 20 = 10. The next write that grows finds count 0 and gets -ENOSPC.
    if (capacity_ > 0 && end > sizeBefore) {
        int64_t room = capacity_ - UsedBytes();
        if (end - sizeBefore > room) {
            // Fill what is left of the disk; the next write finds no room.
            count = std::max<int64_t>(0, sizeBefore + room - f->position);
            if (count == 0)
                return -ENOSPC;
            end = f->position + count;
        }
    }
    // A position past the end leaves a gap, which resize fills with zero bytes.
    if (end > sizeBefore)
        data.resize(static_cast<size_t>(end));
    if (count > 0)
        std::memcpy(data.data() + f->position, buffer, static_cast<size_t>(count));
    f->data->changes++;
    // sizeBefore lets a test see whether the write extended the file.
    if (logging_)
        writes_.push_back(WriteRecord{f->path, f->openId, f->mode, f->position, count, sizeBefore});
    f->position = end;
    return count;
}

int64_t MemoryFileSystem::Seek(int handle, int64_t position)
{
    OpenFile* f = Handle(handle);
    if (f == nullptr)
        return -EBADF;
    // Positions past the end are allowed; a Read there gives 0, and a Write fills the gap with
    // zeros.
    if (position < 0)
        return -EINVAL;
    f->position = position;
    return position;
}

int64_t MemoryFileSystem::Tell(int handle)
{
    OpenFile* f = Handle(handle);
    return f == nullptr ? -EBADF : f->position;
}

int64_t MemoryFileSystem::Size(int handle)
{
    OpenFile* f = Handle(handle);
    return f == nullptr ? -EBADF : static_cast<int64_t>(f->data->bytes.size());
}

int MemoryFileSystem::Close(int handle)
{
    OpenFile* f = Handle(handle);
    if (f == nullptr)
        return -EBADF;
    // The opening's lock goes with it; resetting the slot marks its number free for NewHandle.
    if (f->data->lockHolder == handle)
        f->data->lockHolder = -1;
    *f = OpenFile{};
    return 0;
}

int MemoryFileSystem::Delete(const std::string& path)
{
    auto it = files_.find(path);
    // A name without a file but with files below it is a directory. Handles open on a removed file
    // keep its node.
    if (it == files_.end())
        return Exists(path) ? -EISDIR : -ENOENT;
    if (unreplaceable_.count(path) != 0)
        return -EPERM;
    files_.erase(it);
    return 0;
}

bool MemoryFileSystem::Exists(const std::string& path)
{
    // An empty path is ruled out before path.back() would be called on it.
    if (path.empty())
        return false;
    if (files_.count(path) != 0)
        return true;
    // A directory: some file lies below it.
    std::string prefix = path.back() == '/' ? path : path + "/";
    // The first key not below the prefix is the only candidate: for "maps" the prefix "maps/"
    // finds "maps/E1M1.WAD" if any such path exists.
    auto it = files_.lower_bound(prefix);
    return it != files_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

std::vector<std::string> MemoryFileSystem::FindNoCase(const std::string& directory, const std::string& name)
{
    // The map keeps the paths in byte order, and so the names found.
    std::vector<std::string> found;
    for (const auto& [path, data] : files_) {
        // The directory is matched as a raw prefix: "maps/" finds "maps/E1M1.WAD" as "E1M1.WAD",
        // while "maps" gives "/E1M1.WAD", whose slash makes it skipped, as are entries of
        // subdirectories.
        if (path.size() <= directory.size() || path.compare(0, directory.size(), directory) != 0)
            continue;
        std::string entry = path.substr(directory.size());
        if (entry.find('/') == std::string::npos && ::strcasecmp(entry.c_str(), name.c_str()) == 0)
            found.push_back(entry);
    }
    return found;
}

bool MemoryFileSystem::SameFile(const std::string& a, const std::string& b)
{
    return Identify(a, true).SameFileAs(Identify(b, true));
}

int MemoryFileSystem::Lock(int handle)
{
    OpenFile* f = Handle(handle);
    if (f == nullptr)
        return -EBADF;
    // Like flock: the lock belongs to the opening, and one opening of the
    // file holds it at a time.
    if (f->data->lockHolder >= 0 && f->data->lockHolder != handle)
        return -EWOULDBLOCK;
    // The holder locking again succeeds.
    f->data->lockHolder = handle;
    return 0;
}

// followLinks is ignored: no links are stored.
FileIdentity MemoryFileSystem::Identify(const std::string& path, bool)
{
    FileIdentity id;
    auto it = files_.find(path);
    if (it != files_.end()) {
        id.kind = FileKind::Regular;
        id.inode = it->second->inode;
        id.permissions = it->second->permissions;
        id.size = static_cast<int64_t>(it->second->bytes.size());
        id.changed = it->second->changes;
        return id;
    }
    // Directories have no node of their own: the current one ("" or ".")
    // and every directory that holds a file are told apart by name.
    std::string name = path;
    // "maps//" becomes "maps" and "." becomes "", while "/" stays as it is because a single
    // character is never trimmed.
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    if (name == ".")
        name = "";
    // A name that is neither a file nor has files below it gets the default identity.
    if (!name.empty() && !Exists(name))
        return id;
    id.kind = FileKind::Directory;
    id.device = 1;
    // Directories get device 1 and an inode hashed from the trimmed name, so "maps" and "maps/"
    // identify as the same directory.
    id.inode = std::hash<std::string>{}(name);
    id.permissions = 0755;
    return id;
}

// Reads the node, so an open file is still identified after it is renamed or deleted.
FileIdentity MemoryFileSystem::IdentifyOpen(int handle)
{
    FileIdentity id;
    OpenFile* f = Handle(handle);
    if (f == nullptr)
        return id;
    id.kind = FileKind::Regular;
    id.inode = f->data->inode;
    id.permissions = f->data->permissions;
    id.size = static_cast<int64_t>(f->data->bytes.size());
    id.changed = f->data->changes;
    return id;
}

int MemoryFileSystem::CreateNew(const std::string& path, uint32_t permissions)
{
    if (path.empty() || path.back() == '/')
        return -EISDIR;
    // Exists is true for files and directories, so both give -EEXIST.
    if (Exists(path))
        return -EEXIST;
    Data data = NewNode({}, permissions);
    files_[path] = data;
    return NewHandle(path, OpenMode::CreateKeep, std::move(data));
}

int MemoryFileSystem::Rename(const std::string& from, const std::string& to)
{
    auto it = files_.find(from);
    if (it == files_.end())
        return -ENOENT;
    // A target that is a directory (no file of that name, yet Exists) or empty is refused.
    if (to.empty() || (files_.count(to) == 0 && Exists(to)))
        return -EISDIR;
    // unreplaceable_ matters only while a file holds that name.
    if (unreplaceable_.count(to) != 0 && files_.count(to) != 0)
        return -EPERM;
    Data data = it->second;
    files_.erase(it);
    // A file already at `to` loses its name; handles open on it keep its node.
    files_[to] = data;
    if (logging_)
        renames_.emplace_back(from, to);
    return 0;
}

int MemoryFileSystem::CheckReplace(const std::string& path)
{
    // A name with no file can always be taken.
    if (files_.count(path) == 0)
        return 0;
    return unreplaceable_.count(path) != 0 ? -EPERM : 0;
}

int MemoryFileSystem::CloneFile(int from, int to)
{
    OpenFile* source = Handle(from);
    OpenFile* target = Handle(to);
    if (source == nullptr || target == nullptr || target->mode == OpenMode::Read)
        return -EBADF;
    // Only an empty target is cloned into; the capacity check counts the whole source size as
    // growth.
    if (!target->data->bytes.empty())
        return -EINVAL;
    if (capacity_ > 0 && static_cast<int64_t>(source->data->bytes.size()) > capacity_ - UsedBytes())
        return -ENOSPC;
    // The vector is copied, so later writes to either file leave the other alone. The log shows
    // the clone as one write from 0 over an empty file.
    target->data->bytes = source->data->bytes;
    target->data->changes++;
    if (logging_)
        writes_.push_back(WriteRecord{target->path, target->openId, target->mode, 0,
                                      static_cast<int64_t>(target->data->bytes.size()), 0});
    return 0;
}

int64_t MemoryFileSystem::CopyRange(int from, int64_t fromPosition, int to, int64_t toPosition, int64_t count)
{
    OpenFile* source = Handle(from);
    if (source == nullptr || Handle(to) == nullptr)
        return -EBADF;
    if (fromPosition < 0 || toPosition < 0 || count < 0)
        return -EINVAL;
    // Through the ordinary calls, so that logging and the capacity see the
    // copy as the reads and writes it amounts to; the positions are put
    // back.
    int64_t n = std::clamp<int64_t>(static_cast<int64_t>(source->data->bytes.size()) - fromPosition, 0, count);
    std::vector<uint8_t> bytes(static_cast<size_t>(n));
    int64_t fromKept = Handle(from)->position, toKept = Handle(to)->position;
    Handle(from)->position = fromPosition;
    int64_t got = Read(from, bytes.data(), n);
    Handle(from)->position = fromKept;
    if (got < 0)
        return got;
    Handle(to)->position = toPosition;
    int64_t put = Write(to, bytes.data(), got);
    Handle(to)->position = toKept;
    return put;
}

int64_t MemoryFileSystem::ReadAt(int handle, void* buffer, int64_t count, int64_t position)
{
    // Goes through Read and Write, so the log and the capacity limit apply to positioned transfers
    // too.
    return AtPosition(handle, position, [&] { return Read(handle, buffer, count); });
}

int64_t MemoryFileSystem::WriteAt(int handle, const void* buffer, int64_t count, int64_t position)
{
    return AtPosition(handle, position, [&] { return Write(handle, buffer, count); });
}
