# DOOM.CS - conversion script for DOOM and DOOM 2 levels played with Hexen
#
# QuillMap reads this script from the current directory when the source game
# is DOOM. It maps every wall texture, flat and thing type of DOOM and DOOM 2
# to one that the Hexen IWAD has: Hexen stops with a fatal error on a texture,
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

# Tech base panels: grey and brown-grey metal become Hexen's steel.
STARTAN1 = STEEL01
STARTAN2 = STEEL01
STARTAN3 = STEEL01
STARG1   = STEEL02
STARG2   = STEEL02
STARG3   = STEEL02
STARGR1  = STEEL05
STARGR2  = STEEL05
STARBR2  = STEEL06
SHAWN1   = STEEL05
SHAWN2   = STEEL06
SHAWN3   = STEEL07
SILVER1  = STEEL05
SILVER2  = STEEL06
SILVER3  = STEEL07
MODWALL1 = S_01
MODWALL2 = S_01
MODWALL3 = WINN01
MODWALL4 = WINN01
SPACEW2  = FOREST10
SPACEW3  = FOREST10
SPACEW4  = WINN01

# Tech walls with ribs and trims: Hexen's riveted SPAWN plates.
TEKWALL1 = SPAWN01
TEKWALL2 = SPAWN02
TEKWALL3 = SPAWN03
TEKWALL4 = SPAWN01
TEKWALL5 = SPAWN02
TEKWALL6 = SPAWN04
TEKGREN1 = SPAWN05
TEKGREN2 = SPAWN06
TEKGREN3 = SPAWN05
TEKGREN4 = SPAWN06
TEKGREN5 = SPAWN07
TEKLITE  = STEEL08
TEKLITE2 = STEEL08

# Bronze and gold metal.
TEKBRON1 = GILO1
TEKBRON2 = GILO2
BRONZE1  = GILO1
BRONZE2  = GILO2
BRONZE3  = GILO1
BRONZE4  = GILO2

# Dark metal, supports and platforms.
METAL    = STEEL07
METAL1   = STEEL07
METAL2   = PLAT01
METAL3   = PLAT02
METAL4   = STEEL08
METAL5   = PLAT01
METAL6   = PLAT02
METAL7   = STEEL08
SUPPORT2 = PILLAR01
SUPPORT3 = PILLAR02
PLAT1    = PLAT01

# Brown tech walls: the brown SPAWN plates.
BROWN1   = SPAWN08
BROWN144 = SPAWN09
BROWN96  = SPAWN08
BROWNGRN = SPAWN10
BROWNHUG = SPAWN11
BRNSMAL1 = SPAWN12
BRNSMAL2 = SPAWN12
BRNSMALC = SPAWN13
BRNSMALL = SPAWN13
BRNSMALR = SPAWN13
BRNBIGC  = SPAWN09
BRNBIGL  = SPAWN09
BRNBIGR  = SPAWN09
BRNPOIS  = SPAWN11
BRNPOIS2 = SPAWN11
BROVINE  = SWAMP06
BROVINE2 = SWAMP07
BROWNWEL = SEWER05

# Grey stone-like tech walls: the monastery's grey stone.
GRAY1    = MONK01
GRAY2    = MONK02
GRAY4    = MONK03
GRAY5    = MONK04
GRAY7    = MONK05
GRAYBIG  = MONK06
GRAYTALL = MONK07
GRAYDANG = MONK08
GRAYPOIS = MONK09
GRAYVINE = SWAMP03

# Computers become Hexen's clockwork, so a machine room stays a machine room.
COMPSTA1 = GEAR01
COMPSTA2 = GEAR02
COMPTALL = GEAR03
COMPUTE1 = GEAR04
COMPUTE2 = GEAR05
COMPUTE3 = GEAR04
COMP2    = GEAR03
COMPWERD = GEAR01
COMPOHSO = GEAR02
COMPSPAN = STEEL07
COMPTILE = STEEL06
COMPBLUE = GLASS05
PLANET1  = GLASS01

# Lights: strips on metal stay metal, big light panels become lit glass.
LITE2    = STEEL08
LITE3    = STEEL08
LITE4    = STEEL08
LITE5    = STEEL08
LITE96   = STEEL08
LITEMET  = STEEL08
LITEBLU1 = GLASS03
LITEBLU2 = GLASS03
LITEBLU3 = GLASS04
LITEBLU4 = GLASS04
LITERED  = GLASS06

# Crates.
CRATE1   = CRATE01
CRATE2   = CRATE02
CRATE3   = CRATE03
CRATELIT = CRATE04
CRATINY  = CRATE05
CRATWIDE = CRATE04

# Steps.
STEP1    = T2_STEP
STEP2    = T2_STEP
STEP3    = T2_STEP
STEP4    = T2_STEP
STEP5    = T2_STEP
STEP6    = T2_STEP
STEPTOP  = T2_STEP
STEPLAD1 = T2_STEP

# Pipes become Hexen's pipes and valves.
PIPE1    = VALVE02
PIPE2    = VALVE01
PIPE4    = VALVE02
PIPE6    = VALVE01
PIPES    = VALVE01
PIPEWAL1 = VALVE02
PIPEWAL2 = VALVE02
BROWNPIP = VALVE01

# Slime-stained walls: Hexen's sewers.
ICKWALL1 = SEWER01
ICKWALL2 = SEWER02
ICKWALL3 = SEWER05
ICKWALL4 = SEWER06
ICKWALL5 = SEWER07
ICKWALL6 = SEWER01
ICKWALL7 = SEWER08
NUKE24   = SEWER09
NUKEDGE1 = SEWER10
NUKEPOIS = SEWER11
NUKESLAD = SEWER12
SLADWALL = SEWER13
SLADPOIS = SEWER14
SLADSKUL = TOMB04

# Black and blood-smeared walls: the dark tombs.
BLAKWAL1 = TOMB01
BLAKWAL2 = TOMB02
BLODGR1  = TOMB06
BLODGR2  = TOMB06
BLODGR3  = TOMB06
BLODGR4  = TOMB06

# Animated walls take the first picture of Hexen's matching animation.
SLADRIP1 = X_SWR1
SLADRIP2 = X_SWR1
SLADRIP3 = X_SWR1
SFALL1   = X_SWMP1
SFALL2   = X_SWMP1
SFALL3   = X_SWMP1
SFALL4   = X_SWMP1
BFALL1   = X_FIRE01
BFALL2   = X_FIRE01
BFALL3   = X_FIRE01
BFALL4   = X_FIRE01
FIREBLU1 = X_FIRE01
FIREBLU2 = X_FIRE01
FIRELAVA = X_FIRE01
FIRELAV2 = X_FIRE01
FIRELAV3 = X_FIRE01
FIREMAG1 = X_FIRE01
FIREMAG2 = X_FIRE01
FIREMAG3 = X_FIRE01
FIREWALA = X_FIRE01
FIREWALB = X_FIRE01
FIREWALL = X_FIRE01

# Doors become Hexen doors: metal to metal, wood to wood.
BIGDOOR1 = D_SILVER
BIGDOOR2 = D_STEEL
BIGDOOR3 = D_SLV1
BIGDOOR4 = D_RUST
BIGDOOR5 = D_WD01
BIGDOOR6 = D_WD02
BIGDOOR7 = D_WD03
DOOR1    = D_SLV2
DOOR3    = D_STEEL
DOORHI   = D_SLV1
EXITDOOR = D_BRASS1
SPCDOOR1 = D_SLV2
SPCDOOR2 = D_BRASS2
SPCDOOR3 = D_STEEL
SPCDOOR4 = D_SILVER
ICKDOOR1 = D_SWAMP
ZDOORB1  = D_DUNGEO
ZDOORF1  = D_DUNGEO
ZELDOOR  = D_STEEL

# Door tracks, stops and the coloured key strips beside doors.
DOORTRAK = D_ENDSLV
DOORSTOP = D_ENDBR
DOORBLU  = BRASS1
DOORBLU2 = BRASS1
DOORRED  = BRASS3
DOORRED2 = BRASS3
DOORYEL  = BRASS4
DOORYEL2 = BRASS4

# Exit sign and the stone around exits.
EXITSIGN = BRASS1
EXITSTON = CASTLE07

# See-through middle textures: Hexen's gates, bars and webs.
MIDGRATE = GATE01
MIDBARS1 = GATE02
MIDBARS3 = GATE03
MIDSPACE = GATE04
MIDBRN1  = GATE51
MIDBRONZ = GATE52
MIDVINE1 = WEB1_L
MIDVINE2 = WEB2_L

# Hell: skin and flesh become the dark red walls of Hexen's fire region.
SKIN2    = FIRE01
SKINBORD = FIRE02
SKINCUT  = FIRE03
SKINEDGE = FIRE02
SKINFACE = FIRE04
SKINLOW  = FIRE05
SKINMET1 = FIRE06
SKINMET2 = FIRE07
SKINSCAB = FIRE08
SKINSYMB = FIRE09
SKINTEK1 = FIRE06
SKINTEK2 = FIRE07
SKSNAKE1 = FIRE10
SKSNAKE2 = FIRE10
SKSPINE1 = FIRE11
SKSPINE2 = FIRE11
SK_LEFT  = FIRE12
SK_RIGHT = FIRE12
SLOPPY1  = FIRE14
SLOPPY2  = FIRE14
REDWALL  = FIRE15
REDWALL1 = FIRE15
SP_HOT1  = FIRE16
CRACKLE2 = FIRE17
CRACKLE4 = FIRE17
ROCKRED1 = FIRE16
ROCKRED2 = FIRE16
ROCKRED3 = FIRE17

# Hell: skulls and bodies in the walls become Hexen's tombs.
SKULWALL = TOMB04
SKULWAL3 = TOMB05
SP_DUDE1 = TOMB07
SP_DUDE2 = TOMB07
SP_DUDE3 = TOMB08
SP_DUDE4 = TOMB07
SP_DUDE5 = TOMB08
SP_DUDE6 = TOMB08
SP_DUDE7 = TOMB09
SP_DUDE8 = TOMB09

# Hell: faces, the boss brain and the wall of faces.
SP_FACE1 = X_FAC01
SP_FACE2 = X_FAC01
DBRAIN1  = X_FAC01
DBRAIN2  = X_FAC01
DBRAIN3  = X_FAC01
DBRAIN4  = X_FAC01
ZZZFACE1 = X_FAC01
ZZZFACE2 = X_FAC01
ZZZFACE3 = X_FAC01
ZZZFACE4 = X_FAC01
ZZZFACE5 = X_FAC01
ZZZFACE6 = X_FAC01
ZZZFACE7 = X_FAC01
ZZZFACE8 = X_FAC01
ZZZFACE9 = X_FAC01

# Hell: marble with demon faces and blood.
MARBLE1  = TOMB10
MARBLE2  = TOMB11
MARBLE3  = TOMB12
MARBLOD1 = TOMB13
MARBFACE = TOMB04
MARBFAC2 = TOMB05
MARBFAC3 = TOMB05
MARBFAC4 = TOMB04
MARBGRAY = MONK11
BLODRIP1 = TOMB13
BLODRIP2 = TOMB13
BLODRIP3 = TOMB13
BLODRIP4 = TOMB13

# Hell: green stone with gargoyles, lions and vines.
GSTONE1  = FOREST01
GSTONE2  = FOREST02
GSTFONT1 = FOREST03
GSTFONT2 = FOREST03
GSTFONT3 = FOREST03
GSTGARG  = FOREST04
GSTLION  = FOREST04
GSTSATYR = FOREST04
GSTVINE1 = FOREST11
GSTVINE2 = FOREST12

# Brick: castle masonry.
BRICK1   = CASTLE01
BRICK2   = CASTLE02
BRICK3   = CASTLE03
BRICK4   = CASTLE04
BRICK5   = CASTLE05
BRICK6   = CASTLE06
BRICK7   = CASTLE07
BRICK8   = CASTLE08
BRICK9   = CASTLE09
BRICK10  = CASTLE03
BRICK11  = CASTLE04
BRICK12  = CASTLE05
BIGBRIK1 = CASTLE08
BIGBRIK2 = CASTLE09
BIGBRIK3 = CASTLE09
BRICKLIT = GLASS02
BRWINDOW = GLASS01

# Stone and cement: the monastery's stone.
STONE    = MONK12
STONE2   = MONK14
STONE3   = MONK15
LITESTON = MONK16
STONGARG = MONK17
STONPOIS = MONK18
CEMPOIS  = MONK18
CEMENT1  = MONK19
CEMENT2  = MONK21
CEMENT3  = MONK22
CEMENT4  = MONK23
CEMENT5  = MONK24
CEMENT6  = MONK19
CEMENT7  = S_02
CEMENT8  = S_04
CEMENT9  = S_05
BSTONE1  = WASTE01
BSTONE2  = WASTE02
BSTONE3  = WASTE03

# Stucco: the village walls.
STUCCO  = VILL01
STUCCO1 = VILL04
STUCCO2 = VILL05
STUCCO3 = VILL01

# Wood and wood with metal.
WOOD1    = WOOD01
WOOD3    = WOOD02
WOOD4    = WOOD03
WOOD5    = WOOD04
WOOD6    = WOOD01
WOOD7    = WOOD02
WOOD8    = WOOD03
WOOD9    = WOOD04
WOOD10   = WOOD01
WOOD12   = WOOD02
WOODVERT = WOOD03
WOODGARG = WOOD04
WOODSKUL = WOOD04
WOODMET1 = WOOD01
WOODMET2 = WOOD02
WOODMET3 = WOOD03
WOODMET4 = WOOD04

# Wood panelling and bookcases.
PANEL1   = WOOD01
PANEL2   = WOOD02
PANEL3   = WOOD03
PANEL4   = WOOD04
PANEL5   = WOOD01
PANEL6   = WOOD02
PANEL7   = WOOD03
PANEL8   = WOOD04
PANEL9   = WOOD01
PANBORD1 = WOOD02
PANBORD2 = WOOD03
PANBLACK = WOOD04
PANBLUE  = WOOD01
PANRED   = WOOD02
PANCASE1 = BOOKS02
PANCASE2 = BOOKS03
PANBOOK  = BOOKS01

# Rock and caves.
ROCK1    = CAVE01
ROCK2    = CAVE02
ROCK3    = CAVE03
ROCK4    = CAVE04
ROCK5    = CAVE05
STONE4   = CAVE06
STONE5   = CAVE11
STONE6   = CAVE12
STONE7   = CASTLE11
SP_ROCK1 = CAVE01
SP_ROCK2 = CAVE02
ASHWALL  = CAVE03
ASHWALL2 = CAVE03
ASHWALL3 = CAVE04
ASHWALL4 = CAVE05
ASHWALL6 = CAVE06
ASHWALL7 = CAVE04

# Tan rock: the wasteland's stone.
TANROCK2 = WASTE01
TANROCK3 = WASTE02
TANROCK4 = WASTE03
TANROCK5 = WASTE04
TANROCK7 = WASTE01
TANROCK8 = WASTE02

# Mossy stone: the swamp and the forest.
ZIMMER1 = SWAMP01
ZIMMER2 = SWAMP03
ZIMMER3 = SWAMP04
ZIMMER4 = SWAMP06
ZIMMER5 = SWAMP07
ZIMMER7 = FOREST06
ZIMMER8 = FOREST07

# Sky.
SKY1 = SKY1
SKY2 = SKY2
SKY3 = SKY3
SKY4 = SKY4

# Waterfalls: Hexen's falling water.
WFALL1 = X_WATER1
WFALL2 = X_WATER2
WFALL3 = X_WATER3
WFALL4 = X_WATER4

# The secret Wolfenstein levels: blue-grey castle stone and wood.
ZZWOLF1  = CASTLE01
ZZWOLF2  = CASTLE02
ZZWOLF3  = CASTLE02
ZZWOLF4  = CASTLE02
ZZWOLF5  = WOOD01
ZZWOLF6  = WOOD01
ZZWOLF7  = WOOD02
ZZWOLF9  = CASTLE06
ZZWOLF10 = CASTLE06
ZZWOLF11 = CASTLE07
ZZWOLF12 = CASTLE08
ZZWOLF13 = CASTLE08

# Switches become Hexen switches: the off picture (SW1) to the first of a
# Hexen pair, the on picture (SW2) to the second, so that they still flip.
# Tech switches.
SW1BLUE  = SW51_OFF
SW2BLUE  = SW51_ON
SW1COMM  = SW51_OFF
SW2COMM  = SW51_ON
SW1COMP  = SW51_OFF
SW2COMP  = SW51_ON
SW1TEK   = SW51_OFF
SW2TEK   = SW51_ON
SW1MOD1  = SW51_OFF
SW2MOD1  = SW51_ON
SW1STRTN = SW51_OFF
SW2STRTN = SW51_ON
SW1STARG = SW51_OFF
SW2STARG = SW51_ON
SW1EXIT  = SW51_OFF
SW2EXIT  = SW51_ON
SW1GRAY  = SW51_OFF
SW2GRAY  = SW51_ON
SW1GRAY1 = SW51_OFF
SW2GRAY1 = SW51_ON
SW1STON2 = SW51_OFF
SW2STON2 = SW51_ON
SW1SLAD  = SW51_OFF
SW2SLAD  = SW51_ON

# Metal, brown and pipe switches.
SW1MET2  = SW52_OFF
SW2MET2  = SW52_ON
SW1METAL = SW52_OFF
SW2METAL = SW52_ON
SW1BRN1  = SW52_OFF
SW2BRN1  = SW52_ON
SW1BRN2  = SW52_OFF
SW2BRN2  = SW52_ON
SW1BRNGN = SW52_OFF
SW2BRNGN = SW52_ON
SW1BROWN = SW52_OFF
SW2BROWN = SW52_ON
SW1BRCOM = SW52_OFF
SW2BRCOM = SW52_ON
SW1DIRT  = SW52_OFF
SW2DIRT  = SW52_ON
SW1PIPE  = SW52_OFF
SW2PIPE  = SW52_ON

# Stone, brick and rock switches: the stone levers.
SW1BRIK  = SW_1_UP
SW2BRIK  = SW_1_DN
SW1STON1 = SW_1_UP
SW2STON1 = SW_1_DN
SW1STONE = SW_1_UP
SW2STONE = SW_1_DN
SW1CMT   = SW_1_UP
SW2CMT   = SW_1_DN
SW1STON6 = SW_1_UP
SW2STON6 = SW_1_DN
SW1ROCK  = SW_1_UP
SW2ROCK  = SW_1_DN
SW1MARB  = SW_1_UP
SW2MARB  = SW_1_DN
SW1GSTON = SW_1_UP
SW2GSTON = SW_1_DN

# Hell switches: skin, skulls, hot rock, gargoyles and vines.
SW1HOT   = SW_2_UP
SW2HOT   = SW_2_DN
SW1SKIN  = SW_2_UP
SW2SKIN  = SW_2_DN
SW1SKULL = SW_2_UP
SW2SKULL = SW_2_DN
SW1GARG  = SW_2_UP
SW2GARG  = SW_2_DN
SW1LION  = SW_2_UP
SW2LION  = SW_2_DN
SW1SATYR = SW_2_UP
SW2SATYR = SW_2_DN
SW1VINE  = SW_2_UP
SW2VINE  = SW_2_DN
SW1ZIM   = SW_2_UP
SW2ZIM   = SW_2_DN

# Wood switches.
SW1WOOD  = SW53_UP
SW2WOOD  = SW53_DN
SW1WDMET = SW53_UP
SW2WDMET = SW53_DN
SW1PANEL = SW53_UP
SW2PANEL = SW53_DN

[FLATS]

# Liquids take the first picture of Hexen's liquid animations: only that
# name splashes and, for lava, burns.
FWATER1 = X_005
FWATER2 = X_005
FWATER3 = X_005
FWATER4 = X_005
NUKAGE1 = X_009
NUKAGE2 = X_009
NUKAGE3 = X_009
SLIME01 = X_009
SLIME02 = X_009
SLIME03 = X_009
SLIME04 = X_009
SLIME05 = X_009
SLIME06 = X_009
SLIME07 = X_009
SLIME08 = X_009
LAVA1   = X_001
LAVA2   = X_001
LAVA3   = X_001
LAVA4   = X_001
SLIME09 = X_001
SLIME10 = X_001
SLIME11 = X_001
SLIME12 = X_001
RROCK05 = X_001
RROCK06 = X_001
RROCK07 = X_001
RROCK08 = X_001

# Blood becomes sludge, not lava: Hexen's lava burns whoever stands in it,
# whatever the sector, and DOOM's pools of blood are often harmless.
BLOOD1 = X_009
BLOOD2 = X_009
BLOOD3 = X_009

# Sky.
F_SKY1 = F_SKY

# Tech floors: grey metal.
FLOOR4_8 = F_061
FLOOR4_1 = F_061
FLOOR4_5 = F_062
FLOOR4_6 = F_062
FLOOR0_1 = F_063
FLOOR0_2 = F_063
FLOOR0_3 = F_064
FLOOR0_5 = F_064
FLOOR0_6 = F_065
FLOOR0_7 = F_065
FLOOR3_3 = F_066
FLAT18   = F_067
FLAT19   = F_067
FLAT20   = F_068
FLAT22   = F_068
FLAT23   = F_069
FLAT1    = F_069
FLAT3    = F_070
FLAT4    = F_070
FLAT5    = F_071
FLAT9    = F_071
FLAT14   = F_072
SLIME14  = F_073
SLIME15  = F_073
SLIME16  = F_073

# Tech floors: brown metal.
FLOOR5_1 = F_074
FLOOR5_2 = F_074
FLOOR5_3 = F_075
FLOOR7_1 = F_075
FLOOR1_1 = F_078
FLOOR1_6 = F_078
FLOOR1_7 = F_078

# Tech ceilings.
CEIL3_1 = F_084
CEIL3_2 = F_084
CEIL3_3 = F_085
CEIL3_4 = F_085
CEIL3_5 = F_086
CEIL3_6 = F_086
CEIL4_1 = F_087
CEIL4_2 = F_087
CEIL4_3 = F_087
CEIL5_1 = F_088
CEIL5_2 = F_088

# Lights in floors and ceilings.
CEIL1_2  = F_083
CEIL1_3  = F_083
FLAT2    = F_083
FLAT17   = F_083
TLITE6_1 = F_083
TLITE6_4 = F_083
TLITE6_5 = F_083
TLITE6_6 = F_083
GRNLITE1 = F_083

# Computer tops, steps and teleport pads.
COMP01  = F_091
CONS1_1 = F_091
CONS1_5 = F_091
CONS1_7 = F_091
STEP1   = F_066
STEP2   = F_066
GATE1   = F_081
GATE2   = F_081
GATE3   = F_081
GATE4   = F_081

# Wood: crate tops, planks and wooden ceilings.
CRATOP1 = F_054
CRATOP2 = F_054
CEIL1_1 = F_055
FLAT5_1 = F_054
FLAT5_2 = F_055
FLAT1_1 = F_057
FLAT1_2 = F_057
FLAT1_3 = F_058

# Stone and tiles of the buildings.
FLAT5_4  = F_008
FLAT5_5  = F_009
FLAT8    = F_010
FLOOR5_4 = F_011
MFLR8_1  = F_012
SLIME13  = F_013

# Hell: marble, skin and red stone become Hexen's dark floors.
DEM1_1   = F_041
DEM1_2   = F_041
DEM1_3   = F_042
DEM1_4   = F_042
DEM1_5   = F_043
DEM1_6   = F_043
FLOOR7_2 = F_044
FLAT5_3  = F_045
FLAT5_6  = F_046
FLOOR6_1 = F_047
SFLR6_1  = F_048
SFLR6_4  = F_048
SFLR7_1  = F_049
SFLR7_4  = F_049

# Outdoors: grass, dirt, gravel and rock.
GRASS1   = F_001
GRASS2   = F_002
FLAT10   = F_003
FLAT5_7  = F_004
FLAT5_8  = F_005
FLOOR6_2 = F_006
MFLR8_2  = F_007
MFLR8_3  = F_017
MFLR8_4  = F_019
GRNROCK  = F_020
RROCK01  = F_024
RROCK02  = F_024
RROCK03  = F_028
RROCK04  = F_028
RROCK09  = F_029
RROCK10  = F_029
RROCK11  = F_034
RROCK12  = F_034
RROCK13  = F_038
RROCK14  = F_038
RROCK15  = F_039
RROCK16  = F_039
RROCK17  = F_040
RROCK18  = F_040
RROCK19  = F_059
RROCK20  = F_076

[THINGS]

# Starts and teleport destinations keep their numbers; Hexen takes any type
# of 4 or below as a player start, so nothing else may map there.
# Player 1 start -> Player 1 start
1 = 1
# Player 2 start -> Player 2 start
2 = 2
# Player 3 start -> Player 3 start
3 = 3
# Player 4 start -> Player 4 start
4 = 4
# Deathmatch start -> Deathmatch start
11 = 11
# Teleport exit -> Teleport exit
14 = 14

# Monsters, by strength. Former humans and demons become Ettins, imps and
# lost souls Afrits, flying casters Dark Bishops, knights Centaurs, the
# strongest Hexen's bosses.
# Trooper -> Ettin
3004 = 10030
# Sergeant -> Ettin
9 = 10030
# Wolf-SS -> Ettin
84 = 10030
# Demon -> Ettin
3002 = 10030
# Chaingunner -> Centaur
65 = 107
# Imp -> Afrit
3001 = 10060
# Lost soul -> Afrit
3006 = 10060
# Spectre -> Wraith
58 = 34
# Cacodemon -> Dark bishop
3005 = 114
# Pain elemental -> Dark bishop
71 = 114
# Hell knight -> Centaur
69 = 107
# Baron of Hell -> Slaughtaur
3003 = 115
# Mancubus -> Slaughtaur
67 = 115
# Revenant -> Wendigo
66 = 8020
# Arachnotron -> Wendigo
68 = 8020
# Archvile -> Mage boss
64 = 10102
# Cyberdemon -> Heresiarch
16 = 10080
# Spider Mastermind -> Heresiarch
7 = 10080

# Weapons become Hexen weapons of all three classes.
# Chainsaw -> Axe
2005 = 8010
# Shotgun -> Serpent staff
2001 = 10
# Super shotgun -> Hammer
82 = 123
# Chaingun -> Frost shards
2002 = 53
# Rocket launcher -> Hammer
2003 = 123
# Plasma gun -> Lightning
2004 = 8040
# BFG9000 -> Fire storm
2006 = 8009

# Ammunition becomes mana: small ammunition blue or green, boxes combined.
# Clip -> Blue mana
2007 = 122
# Shells -> Green mana
2008 = 124
# Rocket -> Green mana
2010 = 124
# Energy cell -> Blue mana
2047 = 122
# Box of bullets -> Combined mana
2048 = 8004
# Box of shells -> Combined mana
2049 = 8004
# Box of rockets -> Combined mana
2046 = 8004
# Box of energy cells -> Combined mana
17 = 8004
# Backpack of ammo -> Combined mana
8 = 8004

# Health: small health to the crystal vial, large to the quartz flask, the
# full-health spheres to the mystic urn.
# Health bonus -> Healing vial
2014 = 81
# Stimpack -> Healing vial
2011 = 81
# Medikit -> Quartz flask
2012 = 82
# Supercharge -> Mystic urn
2013 = 32
# Megasphere -> Mystic urn
83 = 32

# Armor.
# Armor bonus -> Amulet of warding
2015 = 8008
# Green Armor -> Mesh armor
2018 = 8005
# Blue Armor -> Falcon shield
2019 = 8006

# Power-ups.
# Invulnerability -> Icon of the defender
2022 = 84
# Berserk -> Dragonskin bracers
2023 = 8041
# Partial invisibility -> Boots of speed
2024 = 8002
# Radiation suit -> Wings of wrath
2025 = 83
# Computer map -> Mystic ambit incant
2026 = 10120
# Light amp. goggles -> Torch
2045 = 33

# Keys become the Hexen keys whose locks the converted key doors use: blue
# the axe key (lock 3), yellow the cave key (lock 2), red the castle key
# (lock 11).
# Blue keycard -> Axe key
5 = 8032
# Blue skull key -> Axe key
40 = 8032
# Yellow keycard -> Cave key
6 = 8031
# Yellow skull key -> Cave key
39 = 8031
# Red keycard -> Castle key
13 = 8200
# Red skull key -> Castle key
38 = 8200

# Lights.
# Candle -> Candle
34 = 119
# Candelabra -> Brass Torch
35 = 8061
# Tall blue torch -> Twined Torch
44 = 116
# Tall green torch -> Twined Torch
45 = 116
# Tall red torch -> Twined Torch
46 = 116
# Short blue torch -> Brass Torch
55 = 8061
# Short green torch -> Brass Torch
56 = 8061
# Short red torch -> Brass Torch
57 = 8061
# Tall mercury lamp -> Twined Torch
85 = 116
# Short mercury lamp -> Brass Torch
86 = 8061
# Lamp -> Brass Torch
2028 = 8061
# Burning barrel -> Cauldron
70 = 8069

# Pillars, trees and other decorations.
# Tall green pillar -> Vase Pillar
30 = 103
# Short green pillar -> Vase Pillar
31 = 103
# Tall red pillar -> Vase Pillar
32 = 103
# Short red pillar -> Vase Pillar
33 = 103
# Pillar w/heart -> Vase Pillar
36 = 103
# Red pillar w/skull -> Vase Pillar
37 = 103
# Technical column -> Vase Pillar
48 = 103
# Evil eye -> Gem Pedestal
41 = 9012
# Grey tree -> Tree 1 /dead
43 = 24
# Brown tree -> Tree Gnarled
54 = 80
# Brown stub -> Stump 1
47 = 28
# Barrel -> Barrel
2035 = 8100

# Bodies and blood.
# Mushed player -> Blood Pool
10 = 111
# Mushed player 2 -> Blood Pool
12 = 111
# Pool of blood -> Blood Pool
24 = 111
# Pool of blood 2 -> Blood Pool
79 = 111
# Pool of blood 3 -> Blood Pool
80 = 111
# Pool of brains -> Blood Pool
81 = 111
# Dead player (green) -> Corpse Sleeping
15 = 62
# Dead trooper -> Corpse Sleeping
18 = 62
# Dead sergeant -> Corpse Sleeping
19 = 62
# Dead imp -> Corpse Sitting
20 = 110
# Dead demon -> Corpse Sitting
21 = 110
# Dead cacodemon -> Corpse Sitting
22 = 110
# Impaled body -> Corpse Kabob
25 = 61
# Impaled twitching -> Corpse Kabob
26 = 61
# Pole with skull -> Corpse Kabob
27 = 61
# Skewer with heads -> Corpse Kabob
28 = 61
# Pile of skulls -> Rubble 3
29 = 102
# Floating skulls -> Fire Thing
42 = 8060
# Swaying body -> Corpse Hanging
49 = 71
# Hanging arms out -> Corpse Lynched
50 = 108
# Hanging one-legged -> Corpse Lynched 2
51 = 109
# Hanging torso -> Corpse Hanging
52 = 71
# Hanging leg -> Corpse Lynched
53 = 108
# Hanging arms out /n -> Corpse Lynched
59 = 108
# Hanging torso /n -> Corpse Hanging
60 = 71
# Hanging one-legged /n -> Corpse Lynched 2
61 = 109
# Hanging leg /n -> Corpse Lynched
62 = 108
# Swaying body /n -> Corpse Hanging
63 = 71
# Hanging no guts -> Corpse Lynched 2
73 = 109
# Hanging no brain -> Corpse Lynched
74 = 108
# Hang torso looking down -> Corpse Hanging
75 = 71
# Hang torso open skull -> Corpse Lynched 2
76 = 109
# Hang torso looking up -> Corpse Lynched
77 = 108
# Hang torso w/o brain -> Corpse Hanging
78 = 71
# Commander Keen -> Corpse Hanging
72 = 71

# The dead lost soul shows nothing; so do the map spots of Hexen.
# Dead lost soul -> Map spot
23 = 9001

# The boss brain's spawner and its spots have no Hexen counterpart: the
# spots become map spots, the brain a Heresiarch behind its wall.
# Spawn spot -> Map spot
87 = 9001
# Boss shooter -> Map spot
89 = 9001
# Boss brain -> Heresiarch
88 = 10080
