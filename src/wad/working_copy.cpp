#include "wad/working_copy.h"

#include <cerrno>

namespace {

TakenCopy Outcome(TakeOutcome outcome)
{
    TakenCopy t;
    t.outcome = outcome;
    return t;
}

TakenCopy Failure(const char* operation, int error)
{
    TakenCopy t;
    t.operation = operation;
    t.error = error;
    return t;
}

// The locked handle is the file the name leads to now.
bool StillNamed(FileSystem& files, int handle, const std::string& name)
{
    return files.IdentifyOpen(handle).SameFileAs(files.Identify(name, false));
}

} // namespace

TakenCopy TakeWorkingCopy(FileSystem& files, const std::string& name, uint32_t permissions)
{
    // Each round either takes the copy, gives up, or finds that another run
    // changed the name in between and looks again; rounds end quickly, as
    // the other run's change is done when its call returns.
    for (int round = 0; round < 1000; round++) {
        int h = files.CreateNew(name, permissions);
        if (h >= 0) {
            int r = files.Lock(h);
            if (r == 0 && StillNamed(files, h, name)) {
                TakenCopy t = Outcome(TakeOutcome::Taken);
                t.handle = h;
                return t;
            }
            // Another run opened the new file and locked it first: it is
            // live. Or the file was deleted in between: look again.
            if (r == -EWOULDBLOCK) {
                files.Close(h);
                return Outcome(TakeOutcome::InUse);
            }
            if (r < 0) {
                // Nobody else holds it: the empty file is this run's own.
                if (StillNamed(files, h, name))
                    files.Delete(name);
                files.Close(h);
                return Failure("lock", -r);
            }
            files.Close(h);
            continue;
        }
        if (h != -EEXIST)
            return Failure("create", -h);

        // The name is taken: a live run's copy, or one left behind.
        FileIdentity there = files.Identify(name, false);
        if (there.kind == FileKind::Missing)
            continue;
        if (there.kind != FileKind::Regular)
            return Outcome(TakeOutcome::NotAFile);
        h = files.Open(name, OpenMode::ReadWriteNoFollow);
        if (h == -ENOENT)
            continue;
        if (h == -ELOOP)
            return Outcome(TakeOutcome::NotAFile);
        if (h < 0)
            return Failure("open", -h);
        if (files.IdentifyOpen(h).kind != FileKind::Regular) {
            files.Close(h);
            return Outcome(TakeOutcome::NotAFile);
        }
        int r = files.Lock(h);
        if (r == -EWOULDBLOCK) {
            files.Close(h);
            return Outcome(TakeOutcome::InUse);
        }
        if (r < 0) {
            files.Close(h);
            return Failure("lock", -r);
        }
        if (!StillNamed(files, h, name)) {
            // Its run deleted it while ending: a new copy may stand there now.
            files.Close(h);
            continue;
        }
        // Left behind by a run that has ended. It is deleted while locked,
        // so a run that opened it meanwhile finds it no longer named.
        r = files.Delete(name);
        files.Close(h);
        if (r < 0 && r != -ENOENT)
            return Failure("delete", -r);
    }
    return Failure("create", EBUSY);
}
