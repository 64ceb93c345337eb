// How a run ends before its last step: the usage text, a missing source, a
// failed file operation, a window error. The procedure that meets the end
// calls EndRun; RunQuillMap catches it, gives the terminal back and returns
// the exit code, so that tests and fuzz targets can run whole conversions
// in-process.
#pragma once

#include <string>

struct RunEnded {
    int code;
    std::string errorLine; // shown on the error output once the terminal is restored
};

[[noreturn]] void EndRun(int code, std::string errorLine = "");

// A checkpoint of the run: once a signal that ends it has been recorded
// (Ctrl-C, SIGTERM, SIGHUP), the run ends here, without a line, with the
// status a shell gives a death by that signal (128 + n), and cleans up as
// every run that ends half way does. The file operations of the run and
// each lump are checkpoints.
void EndRunIfInterrupted();

// The failure path of a file operation: one line naming the operation, the
// file and the system's reason; the exit code is the system's error number.
[[noreturn]] void FailFileOperation(const char* operation, const std::string& file, int error);
