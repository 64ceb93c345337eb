// Placeholder until the script reader lands: everything maps to itself.
#include "script/conversion_script.h"

void ResetScriptState() {}
void LoadConversionScript() {}
int16_t MapThingType(int16_t type) { return type; }
void MapTexture(LumpName&) {}
void MapFlat(LumpName&) {}
