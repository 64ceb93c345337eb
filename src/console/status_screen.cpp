#include "console/status_screen.h"

#include "console/console.h"
#include "console/screen.h"
#include "console/screen_image.h"
#include "console/text_windows.h"
#include "platform/host.h"
#include "platform/terminal.h"
#include "run/settings.h"
#include "util/strings.h"

StatusState Status;

void ResetStatus()
{
    Status = StatusState{};
}

namespace {

constexpr uint8_t NameAttribute = 0x07;
constexpr uint8_t TickAttribute = 0x1F;    // white on blue
constexpr uint8_t ProblemAttribute = 0x1E; // yellow on blue
constexpr uint8_t BarAttribute = 0x4F;     // white on red
constexpr uint8_t DoneAttribute = 0x8E;    // yellow on black, blinking
constexpr uint8_t StatusRow = 23, StatusLeft = 16, StatusRight = 65;
constexpr int NameFieldWidth = 61;
constexpr uint8_t Tick = 0xFE; // the square in code page 437

struct OptionTick {
    bool RunSettings::*option;
    uint8_t row, column;
};

constexpr OptionTick OptionTicks[] = {
    {&RunSettings::AllowKeyDoors, 19, 25},     {&RunSettings::AddMegaWeapons, 20, 25},
    {&RunSettings::StartAtMap01, 21, 25},      {&RunSettings::AdjustLowSectors, 19, 72},
    {&RunSettings::SplitLevels, 20, 72},       {&RunSettings::SectorScripts, 21, 72},
};

// The options in the order of the usage text. Those without a box in the
// status image (not ticked) can be seen only in the plain-text display.
struct OptionLetter {
    bool RunSettings::*option;
    const char* letter;
    bool ticked;
};

constexpr OptionLetter OptionLetters[] = {
    {&RunSettings::AdjustLowSectors, "-a", true}, {&RunSettings::AllowKeyDoors, "-k", true},
    {&RunSettings::SplitLevels, "-s", true},      {&RunSettings::StartAtMap01, "-1", true},
    {&RunSettings::SectorScripts, "-b", true}, {&RunSettings::AddMegaWeapons, "-m", true},
    {&RunSettings::LevelsOnly, "-l", false},       {&RunSettings::ExtendedSpecials, "-x", false},
    {&RunSettings::MapPage, "-p", false},          {&RunSettings::NamesAsTyped, "-n", false},
};

} // namespace

std::string PlainOptionsLine()
{
    bool unticked = false;
    std::string line = "Options:";
    for (const OptionLetter& o : OptionLetters)
        if (Settings.*o.option) {
            line += ' ';
            line += o.letter;
            unticked = unticked || !o.ticked;
        }
    // A run with only the options of the status image shows what it always
    // showed.
    return unticked ? line : "";
}

std::string FileNameField(std::string_view name)
{
    // A long path would run over the frame and the next row's label; its
    // end, which holds the file's own name, is what matters.
    if (name.size() <= NameFieldWidth)
        return std::string(name);
    return "..." + std::string(name.substr(name.size() - (NameFieldWidth - 3)));
}

int ProgressBarLength(int32_t i, int32_t n)
{
    if (n < 1)
        return 0;
    // i / n * 100 rounded to the nearest integer, an exact half to the even
    // neighbour; in integers, so that halves are exact.
    int64_t scaled = int64_t{i} * 100;
    int64_t percent = scaled / n;
    int64_t twiceRest = (scaled % n) * 2;
    if (twiceRest > n || (twiceRest == n && percent % 2 != 0))
        percent++;
    int64_t bar = percent / 2;
    if (bar > 49)
        bar = 49;
    if (bar < 0)
        bar = 0;
    return static_cast<int>(bar);
}

void DrawStatusScreen()
{
    OpenImageWindow(1, 1, 80, 25, StatusScreenImage.data(), StatusScreenImageLength);
    // Row 1 right of the title is not drawn by the image and must not keep
    // what the screen showed there. Only those ten cells are cleared; the
    // title keeps its last letter and its version.
    ClearArea(71, 1, 80, 1, NameAttribute);
    WriteAt(FileNameField(Settings.SourceWadName), 3, 18, NameAttribute);
    if (!Settings.ReportFileName.empty())
        WriteAt(FileNameField(Settings.ReportFileName), 5, 18, NameAttribute);
    for (const OptionTick& tick : OptionTicks)
        if (Settings.*tick.option)
            WriteAt(std::string(1, static_cast<char>(Tick)), tick.row, tick.column, TickAttribute);

    SetTextWindow(2, 7, 79, 17);
    Console.TextAttribute = ProblemAttribute;
    ClearTextWindow();
    PresentScreen();
    // Without the display, plain text is the only place to show options
    // that the image has no box for.
    std::string options = PlainOptionsLine();
    if (!Screen.DisplayShown && !options.empty())
        ConsoleWriteLine(options);
}

void ShowProgress(const std::string& text)
{
    int bar = ProgressBarLength(Status.CurrentEntry, Status.EntryCount);
    ClearArea(StatusLeft, StatusRow, StatusRight, StatusRow, NameAttribute);
    WriteAt(CentreInColumns(text, StatusLeft, StatusRight), StatusRow, StatusLeft, NameAttribute);
    // The bar recolours the cells, so the text inside it stays readable.
    ColorArea(StatusLeft, StatusRow, static_cast<uint8_t>(StatusLeft + bar), StatusRow, BarAttribute);
    PresentScreen();
}

void ShowLumpProgress(std::string_view verb, const LumpName& name)
{
    if (!Screen.DisplayShown)
        return;
    ShowProgress(std::string(verb) + " Lump \"" + LumpNameToStr(name) + "\"");
}

void ShowOutputName(const std::string& name)
{
    ClearArea(17, 4, 78, 4, NameAttribute);
    WriteAt(FileNameField(name), 4, 18, NameAttribute);
}

void LogProblem(const std::string& text)
{
    Console.TextAttribute = ProblemAttribute;
    ConsoleWriteLine(text);
}

void LogProblemGroup(const std::string& heading)
{
    // Straight to the terminal: the screen buffer's box holds what the
    // display would show, and that is the problems alone.
    Terminal* terminal = CurrentHost().terminal;
    if (!Screen.DisplayShown && terminal)
        terminal->WriteText(heading + "\r\n");
}

void FinishStatusScreen(int32_t totalProblems)
{
    ConsoleWriteLine("");
    ConsoleWriteLine("Total # of problem spots: " + IntToStr(totalProblems));
    SetTextWindow(1, 1, 80, 25);
    ClearArea(StatusLeft, StatusRow, StatusRight, StatusRow, NameAttribute);
    WriteAt(CentreInColumns("Conversion Complete, press any key!", StatusLeft, StatusRight), StatusRow, StatusLeft,
            DoneAttribute);
    WaitForKey();
    CloseWindow();
    Console.TextAttribute = NameAttribute;
}
