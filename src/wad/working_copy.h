// Taking the working copy "$TMPWAD$.WAD" for a run. Runs in one directory
// share the name, so the copy is held under an exclusive lock for the
// whole run, and a run owns the copy only when the file it has locked is
// still the one the name leads to: a run that ends deletes the name before
// it lets the lock go, and a run that opened the file just before that
// must not work on the deleted file while the next run creates a new one.
#pragma once

#include "platform/files.h"

#include <string>

enum class TakeOutcome {
    Taken,    // `handle` is a new, empty, locked file under the name
    InUse,    // a live run holds the copy
    NotAFile, // the name is taken by a link, a directory or a special file
    Failed,   // a file operation failed: `operation` and `error`
};

struct TakenCopy {
    TakeOutcome outcome = TakeOutcome::Failed;
    int handle = -1;
    const char* operation = "";
    int error = 0;
};

// Creates the working copy `name` afresh (with the permission bits given)
// and locks it. A copy that a run left behind (its file unlocked) is
// deleted under its lock and made anew, never reused and never truncated;
// a link at the name is never followed.
TakenCopy TakeWorkingCopy(FileSystem& files, const std::string& name, uint32_t permissions);
