#pragma once

#include <string>
#include <vector>

// Fills the run settings from the arguments (without the program name);
// shows the usage text and ends the run when they are not acceptable.
void ParseCommandLine(const std::vector<std::string>& args);

// Arguments that ask about the program instead of for a run: "-h", "-?"
// and "--help" for the usage text, "--version" for the version line,
// wherever they stand.
enum class ProgramQuestion { None, Help, Version };
ProgramQuestion QuestionAsked(const std::vector<std::string>& args);
// Prints the answer on the standard output and ends the run with exit
// code 0.
[[noreturn]] void AnswerQuestion(ProgramQuestion question);

// Prints the usage text, and the reason on the error output.
[[noreturn]] void ShowUsage(const std::string& reason);

// The width of the split files' number: 2 ("NEWWAD01.WAD"), more for a
// source of more than 99 levels, with the name part cut to keep 8
// characters. Sets TargetMask and TargetName.
void SetSplitSuffixDigits(int digits);

struct PathParts {
    std::string directory; // up to and including the last "\", "/" or ":", at most 67
    std::string name;      // up to the first "." after it, at most 8
    std::string extension; // from that ".", at most 4 with the dot
};

// The DOS path split: parts cut to their limits, characters kept as given.
PathParts SplitPath(const std::string& path);

// The directory part exactly as typed (no limit), with "\" turned into "/"
// so that the host understands it; and the rest of the path after it.
void SplitHostPath(const std::string& path, std::string& directory, std::string& rest);
