// The files of a run, looked at before anything is created.
#pragma once

#include <cstdint>

// Works out every file the run will create (the output, or one per level
// in split mode, the report, its map page and the working copy) and ends the run with
// one line, exit code 1, when one of them would replace the source, the
// conversion script or another one of them, by its name as the host
// resolves it or by being the same file (a hard or symbolic link), or when
// a name the user gave is taken by a directory or a special file.
// `levelCount` is the number of split files.
void CheckRunFiles(int32_t levelCount);
