// Hexen's compiled scripts (the ACS object format of the BEHAVIOR lump):
// the p-code instruction set, a writer for scripts made of plain
// instructions, and a reader that checks and decodes a lump.
//
// Layout of a lump (every number a 32-bit little-endian integer):
//   0  "ACS" and a zero byte
//   4  offset of the script directory
//   8  p-code of the scripts, one after the other
//   directory: script count, then per script its number, code offset and
//   argument count; then the string count and an offset per string.
// A script numbered 1000 + n is OPEN script n: the engine starts it by
// itself 35 tics after the level starts.
//
// Jump operands (GOTO, IFGOTO, IFNOTGOTO, CASEGOTO) are absolute offsets in
// the lump. A script held here names its jumps by their offset from the
// start of its own code, which does not depend on where the script lands:
// the writer adds the script's offset, the reader takes it away.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The opcodes this program writes; the instruction set has 102 (0-101).
enum AcsOpcode : int32_t {
    AcsTerminate = 1,
    AcsPushNumber = 3,
    AcsLineSpecial2 = 5,       // special inline; pops its 2 arguments
    AcsLineSpecial1Direct = 9, // special and 1 argument inline; 10-13 take 2-5
    AcsLessThan = 21,          // pops b, a; pushes a < b
    AcsAssignScriptVar = 25,
    AcsAssignMapVar = 26,
    AcsPushScriptVar = 28,
    AcsPushMapVar = 29,
    AcsIncMapVar = 47,
    AcsGoto = 52,
    AcsIfGoto = 53,    // pops a value; jumps when it is not 0
    AcsDelayDirect = 56,
    AcsThingCountDirect = 60, // type and thing ID inline; type 0 counts every thing with the ID, dead or alive
    AcsTagWaitDirect = 62, // the tag inline: wait until its sectors' movers stop
    AcsChangeFloorDirect = 66, // tag and string number inline: the floor flat named
    AcsIfNotGoto = 79, // pops a value; jumps when it is 0
};

constexpr int32_t AcsOpcodeCount = 102;
constexpr int32_t AcsOpenScriptBase = 1000;
// The empty lump: no scripts, no strings.
constexpr size_t AcsEmptyLumpSize = 16;

// The number of 32-bit operands that follow an opcode inline, or -1 for a
// value that is no opcode.
int AcsOperandCount(int32_t opcode);
// The opcode's name as ACS assemblers list it ("LSPEC5DIRECT"), or "?".
const char* AcsOpcodeName(int32_t opcode);

struct AcsInstruction {
    int32_t Opcode = 0;
    std::vector<int32_t> Operands;
    bool operator==(const AcsInstruction&) const = default;
};

struct AcsScript {
    int32_t Number = 0;
    int32_t ArgCount = 0;
    std::vector<AcsInstruction> Code;
    // Where the reader found the code; the writer ignores it.
    int32_t CodeOffset = 0;
};

// A call of Hexen line special `special` with its arguments inline
// (LSPEC1DIRECT ... LSPEC5DIRECT, 1 to 5 arguments). Arguments reach the
// special as bytes.
AcsInstruction AcsLineSpecial(int32_t special, const std::vector<int32_t>& args);
AcsInstruction AcsDelay(int32_t tics);
AcsInstruction AcsTagWait(int32_t tag);
AcsInstruction AcsChangeFloor(int32_t tag, int32_t string);
AcsInstruction AcsEnd();
// A jump to the instruction `target` (its index in `code`, which may be
// code.size() for the instruction appended next).
AcsInstruction AcsJump(int32_t opcode, const std::vector<AcsInstruction>& code, size_t target);
// True for the opcodes whose last operand is a jump target.
bool AcsIsJump(int32_t opcode);

// The lump holding these scripts, code in the order given, and the strings
// (numbered from 0 in the order given; their text follows the code).
// Without scripts and strings it is the 16-byte empty lump.
std::vector<uint8_t> WriteAcsObject(const std::vector<AcsScript>& scripts,
                                    const std::vector<std::string>& strings = {});

struct AcsObject {
    int32_t DirectoryOffset = 0;
    // Each script's instructions in address order, every one reachable from
    // its start.
    std::vector<AcsScript> Scripts;
    std::vector<std::string> Strings;
};

// Reads a lump as the engine loads it and checks what the engine would
// trip over or hang on: the marker, a directory and string table inside
// the lump, code offsets between the header and the directory, every
// opcode known with its operands inside the code, jumps that land on an
// instruction of the script, and every path through a script ending in
// TERMINATE. False with a one-line reason when a check fails.
bool ReadAcsObject(const std::vector<uint8_t>& lump, AcsObject& object, std::string& error);
