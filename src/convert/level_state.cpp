/*
 * Holds the one shared LevelState; ResetLevelState restores every default.
 */
#include "convert/level_state.h"

LevelState Level;

void ResetLevelState()
{
    Level = LevelState{};
}
