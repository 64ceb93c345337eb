/*
 * Writes and reads ACS script objects: "ACS" and a zero byte, the directory offset, the scripts'
 * code as 32-bit opcode and operand words, the zero-padded strings, then the script directory and
 * the string offset table. WriteAcsObject lays each script's instructions end to end from offset 8
 * and turns jump targets, held relative to their script's start, into lump offsets. ReadAcsObject
 * checks the header and directory, reads the strings, then ReadScriptCode follows each script's
 * control flow and turns jump targets back into script-relative offsets. The Opcodes table's
 * operand counts size instructions in both directions and in AcsJump.
 */
#include "convert/acs_object.h"

#include "util/byte_order.h"

#include <map>

namespace {

// An instruction takes 4 * (1 + Operands) bytes: the opcode word and one word per operand.
struct OpcodeInfo {
    const char* Name;
    int Operands;
};

// Opcode n is entry n.
constexpr OpcodeInfo Opcodes[AcsOpcodeCount] = {
    {"NOP", 0}, {"TERMINATE", 0}, {"SUSPEND", 0}, {"PUSHNUMBER", 1}, {"LSPEC1", 1}, {"LSPEC2", 1},
    {"LSPEC3", 1}, {"LSPEC4", 1}, {"LSPEC5", 1}, {"LSPEC1DIRECT", 2}, {"LSPEC2DIRECT", 3}, {"LSPEC3DIRECT", 4},
    {"LSPEC4DIRECT", 5}, {"LSPEC5DIRECT", 6}, {"ADD", 0}, {"SUBTRACT", 0}, {"MULTIPLY", 0}, {"DIVIDE", 0},
    {"MODULUS", 0}, {"EQ", 0}, {"NE", 0}, {"LT", 0}, {"GT", 0}, {"LE", 0}, {"GE", 0}, {"ASSIGNSCRIPTVAR", 1},
    {"ASSIGNMAPVAR", 1}, {"ASSIGNWORLDVAR", 1}, {"PUSHSCRIPTVAR", 1}, {"PUSHMAPVAR", 1}, {"PUSHWORLDVAR", 1},
    {"ADDSCRIPTVAR", 1}, {"ADDMAPVAR", 1}, {"ADDWORLDVAR", 1}, {"SUBSCRIPTVAR", 1}, {"SUBMAPVAR", 1},
    {"SUBWORLDVAR", 1}, {"MULSCRIPTVAR", 1}, {"MULMAPVAR", 1}, {"MULWORLDVAR", 1}, {"DIVSCRIPTVAR", 1},
    {"DIVMAPVAR", 1}, {"DIVWORLDVAR", 1}, {"MODSCRIPTVAR", 1}, {"MODMAPVAR", 1}, {"MODWORLDVAR", 1},
    {"INCSCRIPTVAR", 1}, {"INCMAPVAR", 1}, {"INCWORLDVAR", 1}, {"DECSCRIPTVAR", 1}, {"DECMAPVAR", 1},
    {"DECWORLDVAR", 1}, {"GOTO", 1}, {"IFGOTO", 1}, {"DROP", 0}, {"DELAY", 0}, {"DELAYDIRECT", 1},
    {"RANDOM", 0}, {"RANDOMDIRECT", 2}, {"THINGCOUNT", 0}, {"THINGCOUNTDIRECT", 2}, {"TAGWAIT", 0},
    {"TAGWAITDIRECT", 1}, {"POLYWAIT", 0}, {"POLYWAITDIRECT", 1}, {"CHANGEFLOOR", 0}, {"CHANGEFLOORDIRECT", 2},
    {"CHANGECEILING", 0}, {"CHANGECEILINGDIRECT", 2}, {"RESTART", 0}, {"ANDLOGICAL", 0}, {"ORLOGICAL", 0},
    {"ANDBITWISE", 0}, {"ORBITWISE", 0}, {"EORBITWISE", 0}, {"NEGATELOGICAL", 0}, {"LSHIFT", 0}, {"RSHIFT", 0},
    {"UNARYMINUS", 0}, {"IFNOTGOTO", 1}, {"LINESIDE", 0}, {"SCRIPTWAIT", 0}, {"SCRIPTWAITDIRECT", 1},
    {"CLEARLINESPECIAL", 0}, {"CASEGOTO", 2}, {"BEGINPRINT", 0}, {"ENDPRINT", 0}, {"PRINTSTRING", 0},
    {"PRINTNUMBER", 0}, {"PRINTCHARACTER", 0}, {"PLAYERCOUNT", 0}, {"GAMETYPE", 0}, {"GAMESKILL", 0},
    {"TIMER", 0}, {"SECTORSOUND", 0}, {"AMBIENTSOUND", 0}, {"SOUNDSEQUENCE", 0}, {"SETLINETEXTURE", 0},
    {"SETLINEBLOCKING", 0}, {"SETLINESPECIAL", 0}, {"THINGSOUND", 0}, {"ENDPRINTBOLD", 0},
};

// These must match the positions of RESTART and CASEGOTO in Opcodes.
constexpr int32_t AcsRestart = 69;
constexpr int32_t AcsCaseGoto = 84;

// The header is the 4-byte signature and the directory offset, so code starts at offset 8; a
// directory entry is number, code offset and argument count.
constexpr int32_t HeaderSize = 8;
constexpr int32_t DirectoryEntrySize = 12;

// Byte order is whatever PutS32 writes; GetS32 reads it back in ReadAcsObject.
void Append(std::vector<uint8_t>& out, int32_t v)
{
    uint8_t b[4];
    PutS32(b, v);
    out.insert(out.end(), b, b + 4);
}

// Example: a script of LSPEC2DIRECT (3 operands) and TERMINATE takes 16 + 4 = 20 bytes.
size_t CodeSize(const AcsScript& script)
{
    size_t n = 0;
    for (const AcsInstruction& i : script.Code)
        n += 4 * (1 + i.Operands.size());
    return n;
}

} // namespace

// -1 marks an opcode outside the table; ReadScriptCode rejects it as unknown.
int AcsOperandCount(int32_t opcode)
{
    return opcode >= 0 && opcode < AcsOpcodeCount ? Opcodes[opcode].Operands : -1;
}

const char* AcsOpcodeName(int32_t opcode)
{
    return opcode >= 0 && opcode < AcsOpcodeCount ? Opcodes[opcode].Name : "?";
}

// The opcode counts up from LSPEC1DIRECT by argument count: two args give the next opcode, with
// operands special, arg1, arg2.
AcsInstruction AcsLineSpecial(int32_t special, const std::vector<int32_t>& args)
{
    AcsInstruction i;
    i.Opcode = AcsLineSpecial1Direct + static_cast<int32_t>(args.size()) - 1;
    i.Operands.push_back(special);
    i.Operands.insert(i.Operands.end(), args.begin(), args.end());
    return i;
}

AcsInstruction AcsDelay(int32_t tics)
{
    return {AcsDelayDirect, {tics}};
}

AcsInstruction AcsTagWait(int32_t tag)
{
    return {AcsTagWaitDirect, {tag}};
}

AcsInstruction AcsChangeFloor(int32_t tag, int32_t string)
{
    return {AcsChangeFloorDirect, {tag, string}};
}

AcsInstruction AcsEnd()
{
    return {AcsTerminate, {}};
}

bool AcsIsJump(int32_t opcode)
{
    return opcode == AcsGoto || opcode == AcsIfGoto || opcode == AcsIfNotGoto || opcode == AcsCaseGoto;
}

// target is an instruction index in code; the operand is that instruction's byte offset from the
// script's start. Example: code [PUSHNUMBER 5, DELAY], target 2 gives 8 + 4 = 12. An index past
// the end gives the code's size.
AcsInstruction AcsJump(int32_t opcode, const std::vector<AcsInstruction>& code, size_t target)
{
    int32_t offset = 0;
    for (size_t k = 0; k < target && k < code.size(); k++)
        offset += 4 * (1 + static_cast<int32_t>(code[k].Operands.size()));
    return {opcode, {offset}};
}

std::vector<uint8_t> WriteAcsObject(const std::vector<AcsScript>& scripts, const std::vector<std::string>& strings)
{
    size_t code = 0;
    for (const AcsScript& s : scripts)
        code += CodeSize(s);
    // Each string's text ends with a zero byte and is padded to 4 bytes.
    size_t text = 0;
    for (const std::string& s : strings)
        text += (s.size() + 4) / 4 * 4;
    std::vector<uint8_t> out{'A', 'C', 'S', 0};
    out.reserve(HeaderSize + code + text + 8 + DirectoryEntrySize * scripts.size() + 4 * strings.size());
    // The directory follows the code and the strings, so its offset is their total after the
    // header.
    Append(out, static_cast<int32_t>(HeaderSize + code + text));
    int32_t start = HeaderSize;
    for (const AcsScript& s : scripts) {
        for (const AcsInstruction& i : s.Code) {
            Append(out, i.Opcode);
            for (size_t k = 0; k < i.Operands.size(); k++)
                Append(out, i.Operands[k] + (AcsIsJump(i.Opcode) && k + 1 == i.Operands.size() ? start : 0));
        }
        start += static_cast<int32_t>(CodeSize(s));
    }
    std::vector<int32_t> stringOffsets;
    for (const std::string& s : strings) {
        stringOffsets.push_back(static_cast<int32_t>(out.size()));
        out.insert(out.end(), s.begin(), s.end());
        // Adds 4 - size % 4 zeros, as counted above: 3 characters get 1 zero, 4 get 4.
        out.resize(out.size() + 4 - s.size() % 4, 0);
    }
    Append(out, static_cast<int32_t>(scripts.size()));
    // Recomputed the same way as start above, so each entry points at its script's first
    // instruction.
    int32_t offset = HeaderSize;
    for (const AcsScript& s : scripts) {
        Append(out, s.Number);
        Append(out, offset);
        Append(out, s.ArgCount);
        offset += static_cast<int32_t>(CodeSize(s));
    }
    Append(out, static_cast<int32_t>(strings.size()));
    for (int32_t offset : stringOffsets)
        Append(out, offset);
    return out;
}

namespace {

// Reads the lump's 32-bit numbers with bounds checks; the first failure
// is kept as the reason.
struct LumpReader {
    const std::vector<uint8_t>& Lump;
    std::string& Error;

    // Offsets are 64-bit so that a directory offset near the int32 limit plus 4 cannot wrap.
    bool Word(int64_t offset, int32_t& value, const char* what)
    {
        if (offset < 0 || offset + 4 > static_cast<int64_t>(Lump.size())) {
            Error = std::string(what) + " at offset " + std::to_string(offset) + " lies outside the lump of " +
                    std::to_string(Lump.size()) + " bytes";
            return false;
        }
        value = GetS32(&Lump[static_cast<size_t>(offset)]);
        return true;
    }
};

// Reads a script by following its control flow from CodeOffset with a stack of pending offsets.
// The map is keyed by offset, so each instruction is read once and comes out in offset order. A
// path ends at TERMINATE, RESTART or GOTO; a conditional jump queues its target and falls through.
// codeEnd is the directory offset.
bool ReadScriptCode(LumpReader& in, int32_t codeEnd, AcsScript& script)
{
    std::map<int32_t, AcsInstruction> code;
    std::vector<int32_t> pending{script.CodeOffset};
    bool terminates = false;
    std::string where = "script " + std::to_string(script.Number);
    while (!pending.empty()) {
        int32_t at = pending.back();
        pending.pop_back();
        // Reaching an offset already read ends this path, so loops in the code do not loop here.
        while (code.find(at) == code.end()) {
            if (at < HeaderSize || at + 4 > codeEnd) {
                in.Error = where + " runs to offset " + std::to_string(at) + ", outside the code (8 to " +
                           std::to_string(codeEnd) + ")";
                return false;
            }
            AcsInstruction i;
            // Cannot fail: at + 4 <= codeEnd, and the word at codeEnd was read as the script
            // count.
            in.Word(at, i.Opcode, "opcode");
            int operands = AcsOperandCount(i.Opcode);
            if (operands < 0) {
                in.Error = where + " has the unknown opcode " + std::to_string(i.Opcode) + " at offset " +
                           std::to_string(at);
                return false;
            }
            // Example: CASEGOTO at offset 100 has two operands, so next is 112.
            int32_t next = at + 4 * (1 + operands);
            if (next > codeEnd) {
                in.Error = where + ": the operands of " + AcsOpcodeName(i.Opcode) + " at offset " +
                           std::to_string(at) + " run past the code";
                return false;
            }
            i.Operands.resize(static_cast<size_t>(operands));
            for (int k = 0; k < operands; k++)
                in.Word(at + 4 * (1 + k), i.Operands[static_cast<size_t>(k)], "operand");
            int32_t op = i.Opcode;
            code[at] = std::move(i);
            if (op == AcsTerminate) {
                terminates = true;
                break;
            }
            if (op == AcsRestart)
                break; // back to the start, which is already read
            if (AcsIsJump(op)) {
                // The target here is still a lump offset; it is made relative only after all
                // checks.
                int32_t target = code[at].Operands.back();
                pending.push_back(target);
                if (op == AcsGoto)
                    break;
            }
            at = next;
        }
    }
    // A jump must land on the start of an instruction, not inside one:
    // the instructions read must not overlap.
    int32_t end = 0;
    // Example: an instruction at 20 with one operand ends at 28; a jump that landed at 24 is
    // caught because 24 < 28.
    for (const auto& [at, i] : code) {
        if (at < end) {
            in.Error = where + " jumps into the middle of an instruction at offset " + std::to_string(at);
            return false;
        }
        end = at + 4 * (1 + static_cast<int32_t>(i.Operands.size()));
    }
    // A script whose paths all end in RESTART or GOTO loops is rejected.
    if (!terminates) {
        in.Error = where + " never reaches TERMINATE";
        return false;
    }
    // Targets become relative to the script's start, the form AcsJump builds and WriteAcsObject
    // expects.
    for (auto& [at, i] : code) {
        if (AcsIsJump(i.Opcode))
            i.Operands.back() -= script.CodeOffset;
        script.Code.push_back(std::move(i));
    }
    return true;
}

} // namespace

// Fills object from lump or returns false with a reason in error; object is reset first.
bool ReadAcsObject(const std::vector<uint8_t>& lump, AcsObject& object, std::string& error)
{
    object = AcsObject{};
    error.clear();
    LumpReader in{lump, error};
    if (lump.size() < 4 || lump[0] != 'A' || lump[1] != 'C' || lump[2] != 'S' || lump[3] != 0) {
        error = "the lump does not start with \"ACS\" and a zero byte";
        return false;
    }
    int32_t dir = 0, count = 0;
    if (!in.Word(4, dir, "the directory offset") || !in.Word(dir, count, "the script count"))
        return false;
    if (dir < HeaderSize) {
        error = "the directory offset " + std::to_string(dir) + " lies inside the header";
        return false;
    }
    object.DirectoryOffset = dir;
    // A rough bound against huge counts before the loop; each entry word is still checked by Word.
    if (count < 0 || static_cast<int64_t>(count) * DirectoryEntrySize > static_cast<int64_t>(lump.size())) {
        error = "the script count " + std::to_string(count) + " does not fit in the lump";
        return false;
    }
    // Entries start after the count word at dir.
    int64_t at = static_cast<int64_t>(dir) + 4;
    for (int32_t k = 0; k < count; k++, at += DirectoryEntrySize) {
        AcsScript s;
        if (!in.Word(at, s.Number, "a script number") || !in.Word(at + 4, s.CodeOffset, "a code offset") ||
            !in.Word(at + 8, s.ArgCount, "an argument count"))
            return false;
        // Argument counts outside 0 to 3 are refused.
        if (s.ArgCount < 0 || s.ArgCount > 3) {
            error = "script " + std::to_string(s.Number) + " takes " + std::to_string(s.ArgCount) +
                    " arguments (0 to 3 are possible)";
            return false;
        }
        object.Scripts.push_back(std::move(s));
    }
    // The engine reads the string table only when there are scripts.
    if (count > 0) {
        int32_t strings = 0;
        if (!in.Word(at, strings, "the string count"))
            return false;
        // Each string needs a 4-byte offset, so more strings than the lump has words cannot fit.
        if (strings < 0 || static_cast<int64_t>(strings) * 4 > static_cast<int64_t>(lump.size())) {
            error = "the string count " + std::to_string(strings) + " does not fit in the lump";
            return false;
        }
        for (int32_t k = 0; k < strings; k++) {
            int32_t offset = 0;
            if (!in.Word(at + 4 + 4 * static_cast<int64_t>(k), offset, "a string offset"))
                return false;
            // A negative offset starts the scan at the lump's end, so it falls into the error
            // below.
            size_t end = offset < 0 ? lump.size() : static_cast<size_t>(offset);
            while (end < lump.size() && lump[end] != 0)
                end++;
            if (offset < 0 || end >= lump.size()) {
                error = "string " + std::to_string(k) + " at offset " + std::to_string(offset) +
                        " has no zero byte inside the lump";
                return false;
            }
            // The string excludes its zero byte.
            object.Strings.emplace_back(lump.begin() + offset, lump.begin() + static_cast<int64_t>(end));
        }
    }
    // Code is read only after the whole directory and string table pass, and must lie between the
    // header and the directory.
    for (AcsScript& s : object.Scripts)
        if (!ReadScriptCode(in, dir, s))
            return false;
    return true;
}
