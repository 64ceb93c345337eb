#include "driver/run_files.h"

#include "driver/command_line.h"
#include "run/run_exit.h"
#include "run/settings.h"
#include "platform/files.h"
#include "platform/host.h"
#include "script/conversion_script.h"
#include "util/strings.h"
#include "wad/wad_files.h"

#include <map>
#include <string>
#include <vector>

namespace {

struct RunFile {
    const char* role; // as the refusal names it
    std::string path;
    bool created;
    FileIdentity directory; // of the directory it lies in
    std::string name;       // its name in that directory
    FileIdentity file;      // what the name leads to now
};

RunFile Describe(FileSystem& files, const char* role, const std::string& path, bool created)
{
    RunFile f{role, path, created, {}, {}, {}};
    std::string directory, rest;
    SplitHostPath(path, directory, rest);
    f.directory = files.Identify(directory.empty() ? "." : directory, true);
    f.name = rest;
    f.file = files.Identify(path, true);
    return f;
}

// Keys under which two files of the run meet: the name as the host resolves
// it (the directory's identity and the name in it) and, for a file that
// exists, the file itself.
std::vector<std::string> KeysOf(const RunFile& f)
{
    std::vector<std::string> keys;
    // Directories that do not exist yet are told apart by how they are
    // written; creating a file in them fails later anyway.
    if (f.directory.kind == FileKind::Missing)
        keys.push_back("path " + f.path);
    else
        keys.push_back("name " + std::to_string(f.directory.device) + ":" + std::to_string(f.directory.inode) + "/" +
                       f.name);
    if (f.file.kind != FileKind::Missing)
        keys.push_back("file " + std::to_string(f.file.device) + ":" + std::to_string(f.file.inode));
    return keys;
}

} // namespace

void CheckRunFiles(int32_t levelCount)
{
    FileSystem& files = *CurrentHost().files;

    // A split run of more than 99 levels numbers its files with more
    // digits, so that level 101 does not land in the file of level 1.
    if (Settings.SplitLevels) {
        int digits = 2;
        for (int32_t n = levelCount; n > 99; n /= 10)
            digits++;
        if (digits > 2)
            SetSplitSuffixDigits(digits);
    }

    std::vector<RunFile> run;
    run.push_back(Describe(files, "source pwad", Settings.SourcePath, false));
    // The source is the file the run has open, whatever its name leads to
    // by now.
    if (Wad.SourceFile.IsOpen())
        run.back().file = files.IdentifyOpen(Wad.SourceFile.handle);
    run.push_back(Describe(files, "conversion script", Settings.ScriptPath, false));
    if (!Settings.TablePath.empty())
        run.push_back(Describe(files, "translation table", Settings.TablePath, false));
    run.push_back(Describe(files, "working copy", WorkingCopyName, true));
    if (!Settings.SplitLevels) {
        run.push_back(Describe(files, "output", OutputHostPath(""), true));
    } else {
        std::string picture(static_cast<size_t>(Settings.SplitSuffixDigits), '~');
        for (int32_t n = 1; n <= levelCount; n++)
            run.push_back(Describe(files, "output", OutputHostPath(FormatPicture(IntToStr(n), picture)), true));
    }
    if (!Settings.ReportPath.empty())
        run.push_back(Describe(files, "report file", Settings.ReportPath, true));
    if (Settings.MapPage && !Settings.ReportPath.empty())
        run.push_back(Describe(files, "map page", Settings.MapPagePath, true));

    std::map<std::string, size_t> seen;
    for (size_t j = 0; j < run.size(); j++) {
        const RunFile& b = run[j];
        // The working copy's own name is looked at when it is made.
        if (b.created && b.path != WorkingCopyName && b.file.kind != FileKind::Missing &&
            b.file.kind != FileKind::Regular)
            EndRun(1, "QUILLMAP: the " + std::string(b.role) + " " + b.path +
                          " is a directory or a special file; name a file.");
        for (const std::string& key : KeysOf(b)) {
            auto [it, fresh] = seen.emplace(key, j);
            if (fresh)
                continue;
            const RunFile& a = run[it->second];
            EndRun(1, "QUILLMAP: the " + std::string(b.role) + " " + b.path + " would replace the " + a.role + " " +
                          a.path + "; choose another name. Nothing was written.");
        }
    }
}
