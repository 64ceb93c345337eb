// THINGS are widened from DOOM's 10-byte record to Hexen's 20-byte one, with
// the type mapped through the conversion script and the flags converted;
// teleport destinations get thing IDs, since Hexen teleporters name their
// destination by TID rather than by sector tag.
#include "console/status_screen.h"
#include "convert/converters.h"
#include "convert/extended_level.h"
#include "convert/level_state.h"
#include "convert/mega_pieces.h"
#include "convert/random.h"
#include "convert/sector_search.h"
#include "convert/things.h"
#include "run/settings.h"
#include "platform/host.h"
#include "script/conversion_script.h"
#include "wad/map_records.h"
#include "wad/wad_files.h"

// Hexen thing types that matter here.
constexpr int16_t TeleportDestinationType = 14;
// These two are placed 48 units above the floor.
constexpr int16_t RaisedTypeA = 54;
constexpr int16_t RaisedTypeB = 55;
constexpr int16_t RaisedHeight = 48;

// DOOM flag bits 0x0001-0x0008 (skills, ambush) mean the same in Hexen.
// Hexen adds the three player classes (0x0020-0x0080) and the game modes:
// 0x0100 single player, 0x0200 cooperative, 0x0400 deathmatch.
constexpr uint16_t AllClassesSingleAndCoop = 0x03E0;
constexpr uint16_t DoomMultiplayerOnly = 0x0010;
constexpr uint16_t Deathmatch = 0x0400;
constexpr uint16_t NotSingleNorCoop = 0xFCFF;
// In Hexen 0x0010 marks a dormant thing: a monster that stands frozen and
// cannot be hurt until a script wakes it. DOOM's "multiplayer only" bit must
// not turn into it.
constexpr uint16_t HexenDormant = 0x0010;

uint16_t ConvertThingFlags(uint16_t doomFlags)
{
    uint16_t r = doomFlags | AllClassesSingleAndCoop;
    if (doomFlags & DoomMultiplayerOnly)
        r |= Deathmatch;
    // A deathmatch thing is placed only in deathmatch. This also holds for a
    // DOOM word that had 0x0400 set already. Every other bit passes except
    // 0x0010, Hexen's dormant bit.
    if (r & Deathmatch)
        r &= NotSingleNorCoop;
    return static_cast<uint16_t>(r & ~HexenDormant);
}

void ConvertThings(int32_t i)
{
    Level.TeleportDestinations.clear();
    if (SkipLumpWithoutOutput(i))
        return;
    OpenOutputEntry(InputEntry(i).Name);
    ShowLumpProgress("Converting", InputEntry(i).Name);

    std::vector<uint8_t> in = ReadInputLump(i);
    size_t n = in.size() / DoomThingSize;
    std::vector<uint8_t> out(n * HexenThingSize);
    for (size_t k = 0; k < n; k++) {
        DoomThing d;
        ReadDoomThing(&in[k * DoomThingSize], d);
        HexenThing h;
        h.X = d.X;
        h.Y = d.Y;
        h.Angle = d.Angle;
        // Every test below looks at the mapped type: the script decides what
        // becomes a teleport destination.
        h.Type = MapThingType(d.Type);
        h.Flags = static_cast<int16_t>(ConvertThingFlags(static_cast<uint16_t>(d.Flags)));
        if (Settings.ExtendedSpecials) {
            h.Flags = static_cast<int16_t>(ExtendedThingFlags(static_cast<uint16_t>(d.Flags)));
            if (!ThingTypeInScript(d.Type))
                NoteDefaultThing(d.Type);
        }
        if (h.Type == TeleportDestinationType) {
            if (Settings.ExtendedSpecials) {
                h.Tid = TakeLevelTid();
            } else {
                Level.NextTid = static_cast<int16_t>(Level.NextTid + 1);
                h.Tid = Level.NextTid;
            }
            Level.TeleportDestinations.push_back(TeleportDestination{h.X, h.Y, -1, h.Tid});
        }
        if (h.Type == RaisedTypeA || h.Type == RaisedTypeB)
            h.Z = RaisedHeight;
        WriteHexenThing(h, &out[k * HexenThingSize]);
    }
    WriteOutput(out.data(), static_cast<int64_t>(out.size()));
    CloseOutputEntry(static_cast<int32_t>(out.size()));

    if (Settings.ExtendedSpecials) {
        // Where the engine places each destination: through the level's
        // nodes.
        const LevelGeometry& level = ExtendedGeometry(i, LevelLumpPosition::Things);
        for (TeleportDestination& t : Level.TeleportDestinations)
            t.Sector = static_cast<int16_t>(SectorOfPoint(level, t.X, t.Y));
    } else if (!Level.TeleportDestinations.empty()) {
        // The level's lines are decoded once for all the destinations, and
        // indexed when there are enough of them to pay for it: the index
        // lists each line under a dozen or so nodes and orders them, which
        // costs about as much as looking through all the lines for a
        // dozen destinations.
        SectorSearchLevel level = LoadSectorSearchLevel(i);
        if (Level.TeleportDestinations.size() >= 16)
            IndexSectorSearchLevel(level);
        for (TeleportDestination& t : Level.TeleportDestinations)
            t.Sector = FindSectorIn(level, t.X, t.Y);
    }

    // Seeded for every THINGS lump, whether or not pieces are added.
    SeedRandom(CurrentHost().clock->TimeOfDaySeed());
    if (Settings.AddMegaWeapons)
        AddMegaPieces(static_cast<int32_t>(n));
}
