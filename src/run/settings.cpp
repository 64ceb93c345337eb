#include "run/settings.h"

#include "util/strings.h"

RunSettings Settings;

void ResetSettings()
{
    Settings = RunSettings{};
}

std::string OutputShownName(const std::string& suffix)
{
    return CutString(Settings.TargetMask + suffix + ".WAD");
}

std::string OutputHostPath(const std::string& suffix)
{
    return Settings.TargetDirectory + Settings.TargetName + suffix + ".WAD";
}
