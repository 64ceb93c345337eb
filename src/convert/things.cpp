// THINGS are widened from DOOM's 10-byte record to Hexen's 20-byte one, with
// the type mapped through the conversion script and the flags converted;
// teleport destinations get thing IDs, since Hexen teleporters name their
// destination by TID rather than by sector tag.
#include "convert/things.h"

#include "convert/extended_level.h"
#include "convert/mega_pieces.h"
#include "convert/random.h"
#include "convert/sector_search.h"
#include "platform/host.h"
#include "run/settings.h"
#include "script/conversion_script.h"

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

uint16_t ExtendedThingFlags(uint16_t doomFlags)
{
    constexpr uint16_t DoomThingBits = 0x001F;
    return static_cast<uint16_t>(ConvertThingFlags(doomFlags & DoomThingBits) & ~HexenDormant);
}

void ConvertThings(const LevelModel& source, HexenLevel& level, int16_t& nextTid)
{
    level.TeleportDestinations.clear();
    level.HasThings = true;
    level.Things.resize(source.Things.size());
    for (size_t k = 0; k < source.Things.size(); k++) {
        const DoomThing& d = source.Things[k];
        HexenThing& h = level.Things[k];
        h = HexenThing{};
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
                NoteDefaultThing(level.Extended, d.Type);
        }
        if (h.Type == TeleportDestinationType) {
            if (Settings.ExtendedSpecials) {
                h.Tid = TakeLevelTid(level.Extended);
            } else {
                nextTid = static_cast<int16_t>(nextTid + 1);
                h.Tid = nextTid;
            }
            level.TeleportDestinations.push_back(TeleportDestination{h.X, h.Y, -1, h.Tid});
        }
        if (h.Type == RaisedTypeA || h.Type == RaisedTypeB)
            h.Z = RaisedHeight;
    }

    if (Settings.ExtendedSpecials) {
        // Where the engine places each destination: through the level's
        // nodes, by the ray search where they cannot tell.
        SectorSearchLevel search;
        bool searchBuilt = false;
        for (TeleportDestination& t : level.TeleportDestinations) {
            int32_t sector = SectorByNodes(source, t.X, t.Y);
            if (sector == -2) {
                if (!searchBuilt)
                    search = BuildSectorSearch(source);
                searchBuilt = true;
                sector = FindSectorIn(search, t.X, t.Y);
            }
            t.Sector = static_cast<int16_t>(sector);
        }
    } else if (!level.TeleportDestinations.empty()) {
        // The level's lines are gathered once for all the destinations, and
        // indexed when there are enough of them to pay for it: the index
        // lists each line under a dozen or so nodes and orders them, which
        // costs about as much as looking through all the lines for a
        // dozen destinations.
        SectorSearchLevel search = BuildSectorSearch(source);
        if (level.TeleportDestinations.size() >= 16)
            IndexSectorSearchLevel(search);
        for (TeleportDestination& t : level.TeleportDestinations)
            t.Sector = FindSectorIn(search, t.X, t.Y);
    }

    // Seeded for every THINGS lump, whether or not pieces are added.
    SeedRandom(CurrentHost().clock->TimeOfDaySeed());
    if (Settings.AddMegaWeapons)
        AddMegaPieces(level.Things);
}
