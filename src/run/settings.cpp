/*
 * Keeps the run's single settings object and derives from it whether a map page is written and the
 * output files' shown names and host paths.
 */
#include "run/settings.h"

#include "util/strings.h"

RunSettings Settings;

void ResetSettings()
{
    Settings = RunSettings{};
}

bool MapPageAsked()
{
    return Settings.MapPage && !Settings.ReportFileName.empty();
}

std::string OutputShownName(const std::string& suffix)
{
    std::string name = Settings.TargetMask + suffix + Settings.TargetExtension;
    // Without -n the shown name is cut to MaxStringLength characters.
    return Settings.NamesAsTyped ? name : CutString(name);
}

std::string OutputHostPath(const std::string& suffix)
{
    return Settings.TargetDirectory + Settings.TargetName + suffix + Settings.TargetExtension;
}
