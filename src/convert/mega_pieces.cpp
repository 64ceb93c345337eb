#include "convert/mega_pieces.h"

#include "convert/problems.h"
#include "convert/random.h"
#include "run/settings.h"

#include <array>
#include <string>

namespace {

// Hexen thing types of the nine pieces, piece 1 first.
constexpr std::array<int16_t, 9> PieceTypes{12, 13, 16, 18, 19, 20, 21, 22, 23};

// All three skills, single player, cooperative and deathmatch; no class bit.
constexpr uint16_t DefaultPieceFlags = 0x0707;

constexpr int DrawsPerPiece = 999;

// Things a piece may replace. None of the piece types is among them, so no
// thing receives two pieces.
bool IsCandidate(int16_t type)
{
    return type == 81 || type == 82 || type == 122 || type == 124 || type == 8004;
}

} // namespace

uint16_t MegaPieceThingFlags()
{
    return Settings.MegaPieceFlags != 0 ? Settings.MegaPieceFlags : DefaultPieceFlags;
}

const char* MegaPiecesNeverSpawnLine(uint16_t flags)
{
    // Hexen places a thing for a skill bit (0x0001-0x0004), a game mode bit
    // (0x0100 single, 0x0200 cooperative, 0x0400 deathmatch) and, outside
    // deathmatch, the bit of the player's class (0x0020-0x0080).
    if ((flags & 0x0007) == 0)
        return "Mega pieces without a skill flag never appear in Hexen: add 1, 2 or 3 to -m.";
    if ((flags & 0x0700) == 0)
        return "Mega pieces without a game mode never appear in Hexen: add s, c or d to -m.";
    if ((flags & 0x0300) != 0 && (flags & 0x00E0) == 0)
        return "Mega pieces without a class flag appear in Hexen's deathmatch only.";
    return "";
}

void AddMegaPieces(std::vector<HexenThing>& things)
{
    uint16_t flags = MegaPieceThingFlags();
    const int32_t n = static_cast<int32_t>(things.size());
    for (size_t p = 0; p < PieceTypes.size(); p++) {
        int32_t k = 0;
        bool found = false;
        for (int draw = 0; n > 0 && draw < DrawsPerPiece && !found; draw++) {
            k = RandomBelow(n);
            found = IsCandidate(things[static_cast<size_t>(k)].Type);
        }
        if (found) {
            HexenThing& thing = things[static_cast<size_t>(k)];
            thing.Type = PieceTypes[p];
            thing.Flags = static_cast<int16_t>(flags);
        } else {
            // On the map page at the thing drawn last.
            ReportProblem(ProblemKind::MegaPiece, n > 0 ? k : -1,
                          "Unable to add MEGA PIECE #" + IntToStr(static_cast<int32_t>(p + 1)));
        }
    }
}
