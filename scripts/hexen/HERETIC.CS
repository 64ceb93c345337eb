# HERETIC.CS - conversion script for Heretic levels played with Hexen
#
# QuillMap reads this script from the current directory when the source game
# is HERETIC. It maps every wall texture, flat and thing type of Heretic to
# one that the Hexen IWAD has: Hexen stops with a fatal error on a texture,
# flat or thing type it does not know. The targets were chosen by theme and
# material, so that a converted level still reads as the same place: metal to
# metal, stone to stone, wood to wood, hell to Hexen's dark and fiery walls,
# doors to doors, switches to switches and liquids to Hexen's splashing
# liquids.
#
# How to edit it:
# - A line whose first character is # is a comment. A # anywhere else belongs
#   to the line, so never put a comment behind a pair.
# - [DEFAULTS], [TEXTURES], [FLATS] and [THINGS] begin the sections. Write
#   them exactly so: upper case, at the very start of the line, nothing
#   behind.
# - A pair is SOURCE = TARGET. Blanks do not count and case does not matter.
#   Names have at most eight characters (longer ones are cut); thing types are
#   decimal numbers.
# - The first pair for a source wins; a later pair for the same source is
#   never used.
# - Every name or type without a pair becomes the default set in [DEFAULTS],
#   '-' (no texture) included. A PWAD's own textures and flats need pairs of
#   their own, if only one that maps a name to itself.
# - Hexen takes every thing type of 4 or below as a player start, and types
#   1400-1409 and 3000-3002 as sound sequences and polyobject spots: map
#   nothing there but the player starts 1-4 themselves.

[DEFAULTS]

# What every unlisted texture, flat and thing type becomes: a plain stone
# wall, a stone floor and an invisible map spot.
DEFAULTTEXTURE = CASTLE01
DEFAULTFLAT = F_009
DEFAULTTHING = 9001

[TEXTURES]

# '-' marks a sidedef part without texture; it must stay as it is.
- = -

# Castle stone.
CSTLRCK  = CASTLE01
GRSTNPB  = CASTLE02
GRSTNPBV = CASTLE03
GRSTNPBW = CASTLE04
SQPEB1   = CASTLE05
SQPEB2   = CASTLE06

# Banners on grey stone, ornamented and carved stone: the monastery.
BANNER1  = MONK01
BANNER2  = MONK02
BANNER3  = MONK03
BANNER4  = MONK04
BANNER5  = MONK05
BANNER6  = MONK06
BANNER7  = MONK07
BANNER8  = MONK08
ORNGRAY  = MONK09
TRISTON1 = MONK11
TRISTON2 = MONK12
HORSES1  = MONK14
SAINT1   = MONK15
CELTIC   = MONK16
BLUEFRAG = MONK17
MOSAIC1  = MONK18
MOSAIC2  = MONK19
MOSAIC3  = MONK21
MOSAIC4  = MONK22
MOSAIC5  = MONK23

# Green blocks: the sewers' green stone.
GRNBLOK1 = SEWER01
GRNBLOK2 = SEWER02
GRNBLOK3 = SEWER05
GRNBLOK4 = SEWER06
DRIPWALL = SEWER07

# Moss, rock and roots.
CSTLMOSS = FOREST02
MOSSRCK1 = SWAMP01
ROOTWALL = FOREST03
LOOSERCK = CAVE01
BRWNRCKS = CAVE02
RCKSNMUD = CAVE03

# Sandstone: the wasteland's stone.
SANDSQ2  = WASTE01
SNDBLCKS = WASTE02
SNDCHNKS = WASTE03
SNDPLAIN = WASTE04

# Red walls: the fire region.
REDWALL = FIRE01

# Skulls, spines and bodies: the tombs.
SPINE1   = TOMB04
SPINE2   = TOMB05
CHAINMAN = TOMB07
DMNMSK   = TOMB08
GRSKULL1 = TOMB09
GRSKULL2 = TOMB10
GRSKULL3 = TOMB11
SKULLSB1 = TOMB12
SKULLSB2 = TOMB13

# Gravestones.
TMBSTON1 = GRAVE01
TMBSTON2 = GRAVE03

# Village plaster and timber.
CTYSTCI1 = VILL01
CTYSTCI2 = VILL04
CTYSTCI4 = VILL05
CTYSTUC1 = VILL01
CTYSTUC2 = VILL04
CTYSTUC3 = VILL05
CTYSTUC4 = VILL01
CTYSTUC5 = VILL04

# Wood.
WOODWL = WOOD01

# Metal.
METL1   = STEEL01
METL2   = STEEL02
CHAINSD = STEEL07

# Doors become Hexen doors.
DOORWOOD = D_WD01
DOOREXIT = D_WD04
DOORSTON = D_CAST

# Switches become Hexen switch pairs, off picture to off picture.
SW1OFF = SW_1_UP
SW1ON  = SW_1_DN
SW2OFF = SW51_OFF
SW2ON  = SW51_ON

# See-through gratings, webs and stained glass.
GATMETL  = GATE01
GATMETL2 = GATE02
GATMETL3 = GATE03
GATMETL4 = GATE04
GATMETL5 = GATE51
WDGAT64  = VILL06
WEB1_B   = WEB1_L
WEB1_F   = WEB1_R
WEB2_B   = WEB2_L
WEB2_F   = WEB2_R
WEB3_M   = WEB3
STNGLS1  = GLASS01
STNGLS2  = GLASS02
STNGLS3  = GLASS03

# Falls of lava and water take the first picture of Hexen's animations.
LAVA1    = X_FIRE01
LAVAFL1  = X_FIRE01
LAVAFL2  = X_FIRE01
LAVAFL3  = X_FIRE01
WATRWAL1 = X_WATER1
WATRWAL2 = X_WATER1
WATRWAL3 = X_WATER1

# Skies.
SKY1    = SKY1
SKY2    = SKY2
SKY3    = SKY3
SKY5    = SKY4
OLDSKY2 = SKY2
OLDSKY3 = SKY3

[FLATS]

# Liquids take the first picture of Hexen's liquid animations: only that
# name splashes and, for lava, burns.
FLTWAWA1 = X_005
FLTWAWA2 = X_005
FLTWAWA3 = X_005
FLTFLWW1 = X_005
FLTFLWW2 = X_005
FLTFLWW3 = X_005
FLAT517  = X_005
FLTLAVA1 = X_001
FLTLAVA2 = X_001
FLTLAVA3 = X_001
FLTLAVA4 = X_001
FLATHUH1 = X_001
FLATHUH2 = X_001
FLATHUH3 = X_001
FLATHUH4 = X_001
FLTSLUD1 = X_009
FLTSLUD2 = X_009
FLTSLUD3 = X_009

# Sky.
F_SKY1 = F_SKY

# Teleport pads.
FLTTELE1 = F_081
FLTTELE2 = F_081
FLTTELE3 = F_081
FLTTELE4 = F_081

# Castle floors and ceilings.
FLAT500 = F_008
FLAT503 = F_009
FLAT504 = F_010
FLAT520 = F_011
FLAT521 = F_012
FLAT522 = F_013
FLAT523 = F_014
FLOOR00 = F_015
FLOOR01 = F_018
FLOOR03 = F_021
FLOOR06 = F_022
FLOOR07 = F_023
FLOOR09 = F_025
FLOOR18 = F_027
FLOOR19 = F_030
FLOOR20 = F_031
FLOOR08 = F_032
FLOOR21 = F_037
FLOOR22 = F_041
FLOOR23 = F_042
FLOOR24 = F_043
FLOOR26 = F_044
FLOOR28 = F_045
FLOOR29 = F_046
FLOOR30 = F_047

# Village floors: wood, tiles and paving.
FLAT502 = F_054
FLAT506 = F_055
FLAT507 = F_057
FLAT508 = F_058
FLAT509 = F_048
FLAT510 = F_049
FLAT512 = F_050
FLAT513 = F_051
FLAT516 = F_052
FLOOR25 = F_053
FLOOR27 = F_077

# Outdoors: dirt, grass and rock.
FLOOR04 = F_001
FLOOR05 = F_002
FLOOR10 = F_003
FLOOR11 = F_004
FLOOR12 = F_005
FLOOR16 = F_006
FLOOR17 = F_007

[THINGS]

# Starts and teleport destinations keep their numbers; Hexen takes any type
# of 4 or below as a player start, so nothing else may map there.
# Player 1 -> Player 1 start
1 = 1
# Player 2 -> Player 2 start
2 = 2
# Player 3 -> Player 3 start
3 = 3
# Player 4 -> Player 4 start
4 = 4
# Deathmatch start -> Deathmatch start
11 = 11
# Teleport Spot -> Teleport exit
14 = 14

# Monsters, by strength: gargoyles become Afrits, golems and sabreclaws
# Ettins, warriors Centaurs, disciples Dark Bishops, the bosses Hexen's.
# Gargoyle -> Afrit
66 = 10060
# Fire Gargoyle -> Afrit
5 = 10060
# Golem -> Ettin
68 = 10030
# Golem Ghost -> Ettin
69 = 10030
# Sabreclaw -> Ettin
90 = 10030
# Nitro Golem -> Centaur
45 = 107
# Nitro Golem Ghost -> Centaur
46 = 107
# Undead Warrior -> Centaur
64 = 107
# Undead Warrior Ghost -> Centaur
65 = 107
# Disciple -> Dark bishop
15 = 114
# Weredragon -> Slaughtaur
70 = 115
# Ophidian -> Wendigo
92 = 8020
# Ironlich -> Traductus
6 = 10101
# Maulotaur -> Heresiarch
9 = 10080
# D'Sparil -> Heresiarch
7 = 10080

# D'Sparil's teleport spots are invisible places.
# D'Sparil Spot -> Map spot
56 = 9001

# Weapons become Hexen weapons of all three classes.
# Gauntlets -> Axe
2005 = 8010
# Dragon Claw -> Frost shards
53 = 53
# Ethereal Crossbow -> Serpent staff
2001 = 10
# Mace -> Hammer
2002 = 123
# Hellstaff -> Lightning
2004 = 8040
# Phoenix Rod -> Fire storm
2003 = 8009

# Ammunition becomes mana: small ammunition blue or green, large combined.
# Wand Crystal -> Blue mana
10 = 122
# Ethereal Arrows -> Blue mana
18 = 122
# Flame Orb -> Blue mana
22 = 122
# Mace Spheres -> Green mana
13 = 124
# Lesser Runes -> Green mana
20 = 124
# Claw Orb -> Green mana
54 = 124
# Wand Geode -> Combined mana
12 = 8004
# Pile of Mace Spheres -> Combined mana
16 = 8004
# Ethereal Quiver -> Combined mana
19 = 8004
# Greater Runes -> Combined mana
21 = 8004
# Inferno Orb -> Combined mana
23 = 8004
# Energy Orb -> Combined mana
55 = 8004
# Bag of Holding -> Combined mana
8 = 8004

# Health and armor.
# Crystal Vial -> Healing vial
81 = 81
# Quartz Flask -> Quartz flask
82 = 82
# Mystic Urn -> Mystic urn
32 = 32
# Shield (Silver) -> Mesh armor
85 = 8005
# Shield (Enchanted) -> Falcon shield
31 = 8006

# Artifacts.
# Morph Ovum -> Porkalator
30 = 30
# Torch -> Torch
33 = 33
# Time Bomb -> Flechette
34 = 8000
# Chaos Device -> Chaos device
36 = 36
# Shadowsphere -> Boots of speed
75 = 8002
# Wings of Wrath -> Wings of wrath
83 = 83
# Ring of Invulnerability -> Icon of the defender
84 = 84
# Tome of Power -> Krater of might
86 = 8003
# Map Scroll -> Mystic ambit incant
35 = 10120

# Keys become the Hexen keys whose locks the converted key doors use: blue
# the axe key (lock 3), yellow the cave key (lock 2), green the castle key
# (lock 11).
# Blue Key -> Axe key
79 = 8032
# Yellow Key -> Cave key
80 = 8031
# Green Key -> Castle key
73 = 8200

# Key statues become gargoyle statues.
# Blue Key Statue -> Gargoyle Blue
94 = 73
# Green Key Statue -> Gargoyle Green
95 = 72
# Yellow Key Statue -> Gargoyle Tan
96 = 8047

# Lights.
# Serpent Torch -> Twined Torch
27 = 116
# Chandelier -> Chandelier
28 = 17
# Wall Torch -> Wall Torch
50 = 54
# Fire Brazier -> Brass Torch
76 = 8061

# Decorations.
# Hanging Skull 70 -> Chain w/ skull
17 = 8077
# Hanging Skull 60 -> Chain w/ skull
24 = 8077
# Hanging Skull 45 -> Chain w/ skull
25 = 8077
# Hanging Skull 35 -> Chain w/ skull
26 = 8077
# Small Pillar -> Vase Pillar
29 = 103
# Brown Pillar -> Stalagmite Pillar
47 = 48
# Stalagmite (small) -> Stalagmite Small
37 = 51
# Stalagmite (large) -> Stalagmite Large
38 = 49
# Stalactite (small) -> Stalactite Small
39 = 57
# Stalactite (large) -> Stalactite Large
40 = 52
# Moss 1 -> Moss Ceiling 1
48 = 58
# Moss 2 -> Moss Ceiling 2
49 = 59
# Hanging Corpse -> Corpse Hanging
51 = 71
# Barrel -> Barrel
44 = 8100
# Pod -> Barrel
2035 = 8100
# Volcano -> Fire Thing
87 = 8060
# Teleport Glitter (exit) -> Teleport Smoke
52 = 140
# Teleport Glitter -> Teleport Smoke
74 = 140

# Sound sources: the wind has a Hexen counterpart, the rest become map spots.
# Env: Wind -> Wind Sound
42 = 1410
# Env: Waterfall -> Map spot
41 = 9001
# Sound: Scream -> Map spot
1200 = 9001
# Sound: Squish -> Map spot
1201 = 9001
# Sound: Waterdrip -> Map spot
1202 = 9001
# Sound: Slow Footsteps -> Map spot
1203 = 9001
# Sound: Heartbeat -> Map spot
1204 = 9001
# Sound: Bells -> Map spot
1205 = 9001
# Sound: Growl -> Map spot
1206 = 9001
# Sound: Magic -> Map spot
1207 = 9001
# Sound: Laughter -> Map spot
1208 = 9001
# Sound: Fast Footsteps -> Map spot
1209 = 9001

# The pod generator has no Hexen counterpart: a map spot.
# Pod Generator -> Map spot
43 = 9001
