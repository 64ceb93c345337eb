// What Boom's generalized line types become: a row like the table's rows,
// made from the decoded fields for the target's engines, so that the
// translation treats them as it treats every other special. A line whose
// fields no special of the target carries gets a row rated None.
#pragma once

#include "convert/generalized_lines.h"
#include "convert/translation_tables.h"
#include "script/conversion_script.h"

// The row for a generalized line type; `keyDoors` says whether locked
// doors keep their lock (-k).
ExtendedSpecialRow GeneralizedRow(const GeneralizedLine& line, TranslationTarget target, bool keyDoors);

// Where a generalized floor or ceiling goes, or how low a lift goes down
// (its perpetual form too): the plane, the height its target names, the
// direction.
StaticMove GeneralizedStaticMove(const GeneralizedLine& line);
