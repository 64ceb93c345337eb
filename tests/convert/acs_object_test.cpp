/*
 * Checks the ACS object lump both ways: WriteAcsObject lays out scripts and strings, and
 * ReadAcsObject parses them back or refuses with an error text. The layout the tests pin down is
 * the marker "ACS", a 32-bit directory offset, the code of each script in turn with the strings
 * after it, and then the directory. The directory holds a script count, twelve bytes per script
 * with its number and code offset, a string count and one offset per string. Jump operands are
 * script-relative in memory and lump offsets in the lump.
 */
#include "convert/acs_object.h"
#include "util/byte_order.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Expects the read to succeed, printing the reader's error otherwise, and returns the parsed
// object.
AcsObject Read(const Bytes& lump)
{
    AcsObject object;
    std::string error;
    EXPECT_TRUE(ReadAcsObject(lump, object, error)) << error;
    return object;
}

// Expects a refusal and returns the reason, so tests can search it for a phrase.
std::string Refusal(const Bytes& lump)
{
    AcsObject object;
    std::string error;
    EXPECT_FALSE(ReadAcsObject(lump, object, error));
    return error;
}

// Values are stored least significant byte first, as the expected bytes below show for 1001 (0xe9,
// 0x03).
void Put(Bytes& lump, size_t offset, int32_t v)
{
    PutS32(&lump[offset], v);
}

// script 1 OPEN { Light_Strobe(1, 255, 64, 4, 14); }
AcsScript StrobeScript()
{
    return {1001, 0, {AcsLineSpecial(116, {1, 255, 64, 4, 14}), AcsEnd()}, 0};
}

TEST(AcsObject, NoScriptsIsTheSixteenByteEmptyLump)
{
    // Marker and directory offset 8, then a zero script count and a zero string count: 4 + 4 + 4 +
    // 4 bytes.
    Bytes lump = WriteAcsObject({});
    EXPECT_EQ(lump, (Bytes{'A', 'C', 'S', 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(lump.size(), AcsEmptyLumpSize);
    AcsObject object = Read(lump);
    EXPECT_EQ(object.DirectoryOffset, 8);
    EXPECT_TRUE(object.Scripts.empty());
}

TEST(AcsObject, OneOpenScriptIsWrittenAsTheEngineLoadsIt)
{
    // The 60 bytes ACC makes of the strobe script above.
    const Bytes expected = {
        0x41, 0x43, 0x53, 0x00, 0x28, 0x00, 0x00, 0x00, 0x0d, 0x00, 0x00, 0x00, 0x74, 0x00, 0x00, 0x00,
        0x01, 0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00,
        0x0e, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xe9, 0x03, 0x00, 0x00,
        0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    };
    // The 8-byte header comes first, then 32 bytes of code from offset 8: opcode 13, special 116,
    // the five arguments and TERMINATE (1). The directory at 40 holds count 1, the entry 1001, 8,
    // 0 and string count 0, so the lump is 40 + 4 + 12 + 4 = 60 bytes.
    EXPECT_EQ(WriteAcsObject({StrobeScript()}), expected);

    AcsObject object = Read(expected);
    ASSERT_EQ(object.Scripts.size(), 1u);
    EXPECT_EQ(object.Scripts[0].Number, 1001);
    EXPECT_EQ(object.Scripts[0].CodeOffset, 8);
    EXPECT_EQ(object.Scripts[0].Code, StrobeScript().Code);
    EXPECT_STREQ(AcsOpcodeName(object.Scripts[0].Code[0].Opcode), "LSPEC5DIRECT");
}

TEST(AcsObject, ScriptsFollowOneAnotherAndReadBack)
{
    // Its code is 2 + 4 + 5 + 1 words: DELAYDIRECT with its ticks, each special with its number
    // and arguments, and TERMINATE.
    AcsScript doors{1002, 0, {AcsDelay(1015), AcsLineSpecial(10, {7, 16}), AcsLineSpecial(12, {8, 16, 150}), AcsEnd()}, 0};
    Bytes lump = WriteAcsObject({StrobeScript(), doors});
    AcsObject object = Read(lump);
    ASSERT_EQ(object.Scripts.size(), 2u);
    // The second script follows the 32 bytes of the first.
    EXPECT_EQ(object.Scripts[1].CodeOffset, 8 + 32);
    EXPECT_EQ(object.Scripts[1].Code, doors.Code);
    EXPECT_EQ(object.DirectoryOffset, 8 + 32 + 4 * (2 + 4 + 5 + 1));
    // Directory at 88, then the count, two 12-byte entries and the string count: 120 bytes.
    EXPECT_EQ(lump.size(), static_cast<size_t>(object.DirectoryOffset) + 4 + 2 * 12 + 4);
}

TEST(AcsObject, StringsFollowTheCodeEachEndedAndPadded)
{
    AcsScript floor{1, 0, {AcsChangeFloor(3, 1), AcsEnd()}, 0};
    // Each string takes its text plus a zero byte, rounded up to a multiple of 4, so "FLOOR7_2"
    // with nine bytes takes 12 and "ABC" takes 4.
    const std::vector<std::string> strings = {"F_033", "X_001", "FLOOR7_2", "ABC"};
    Bytes lump = WriteAcsObject({floor}, strings);
    AcsObject object = Read(lump);
    EXPECT_EQ(object.Strings, strings);
    EXPECT_EQ(object.Scripts[0].Code, floor.Code);
    // Code 16 bytes, then 8 + 8 + 12 + 4 bytes of text.
    EXPECT_EQ(object.DirectoryOffset, 8 + 16 + 32);
    // After the directory's count, its one entry and the string count come four string offsets.
    EXPECT_EQ(lump.size(), static_cast<size_t>(object.DirectoryOffset) + 4 + 12 + 4 + 4 * 4);
}

TEST(AcsObject, ReaderFollowsJumpsAndStrings)
{
    // 8: PUSHNUMBER 1; 16: IFGOTO 32; 24: GOTO 36; 32: NOP; 36: TERMINATE;
    // then the string "F_033" at 40 and the directory at 48.
    Bytes lump(48, 0);
    lump[0] = 'A', lump[1] = 'C', lump[2] = 'S';
    Put(lump, 4, 48);
    int32_t words[] = {3, 1, 53, 32, 52, 36, 0, 1};
    for (size_t k = 0; k < 8; k++)
        Put(lump, 8 + 4 * k, words[k]);
    const char text[] = "F_033";
    // Copies the terminating zero too; bytes 46 and 47 stay zero as padding before the directory.
    std::copy(text, text + 6, lump.begin() + 40);
    // Directory: one script numbered 1001 at offset 8 with a third word of 0, then one string at
    // offset 40.
    for (int32_t v : {1, 1001, 8, 0, 1, 40}) {
        lump.resize(lump.size() + 4);
        Put(lump, lump.size() - 4, v);
    }
    AcsObject object = Read(lump);
    ASSERT_EQ(object.Scripts.size(), 1u);
    EXPECT_EQ(object.Scripts[0].Code.size(), 5u);
    EXPECT_EQ(object.Strings, std::vector<std::string>{"F_033"});
}

// A script names its jumps from its own start; in the lump they are
// offsets of the lump, wherever the script lands.
TEST(AcsObject, JumpsLandWhereTheirScriptIsWritten)
{
    // 0: DELAYDIRECT 1; 8: PUSHNUMBER 1; 16: IFGOTO 0; 24: IFNOTGOTO 32; 32: TERMINATE
    std::vector<AcsInstruction> code{AcsDelay(1), {AcsPushNumber, {1}}};
    // AcsJump turns an instruction index into its byte offset from the script's start, so index 0
    // gives offset 0.
    code.push_back(AcsJump(AcsIfGoto, code, 0));
    // The placeholder makes index 3 exist, so its 8 bytes count toward the offset of index 4: 8 +
    // 8 + 8 + 8 = 32.
    code.push_back({AcsIfNotGoto, {0}});
    code[3] = AcsJump(AcsIfNotGoto, code, 4);
    code.push_back(AcsEnd());
    EXPECT_EQ(code[2].Operands, std::vector<int32_t>{0});
    EXPECT_EQ(code[3].Operands, std::vector<int32_t>{32});
    const AcsScript loop{2, 0, code, 0};
    Bytes lump = WriteAcsObject({StrobeScript(), loop});
    // The second script starts at 8 + 32.
    EXPECT_EQ(GetS32(&lump[40 + 20]), 40);
    EXPECT_EQ(GetS32(&lump[40 + 28]), 72);
    AcsObject object = Read(lump);
    ASSERT_EQ(object.Scripts.size(), 2u);
    EXPECT_EQ(object.Scripts[1].CodeOffset, 40);
    // Reading subtracts the script's start again, giving back the script-relative operands.
    EXPECT_EQ(object.Scripts[1].Code, code);
}

TEST(AcsObject, ReaderRefusesWhatTheEngineCannotRun)
{
    const Bytes good = WriteAcsObject({StrobeScript()}); // directory at 40
    struct Case {
        const char* what;
        size_t offset; // where the 32-bit value goes
        int32_t value;
        const char* reason;
    };
    // Offsets into the good lump: 4 directory offset, 8 first opcode, 36 TERMINATE, 40 script
    // count, 48 the entry's code offset, 52 its third word, 56 string count. With NOP (0) in place
    // of TERMINATE, the code runs on into the directory. Writing 13 there makes an LSPEC5DIRECT
    // whose six operands would pass offset 40.
    const Case cases[] = {
        {"marker", 0, 0x00445343, "does not start with \"ACS\""},
        {"directory past the end", 4, 400, "the script count at offset 400 lies outside"},
        {"directory in the header", 4, 4, "inside the header"},
        {"script count too large", 40, 1000000, "does not fit in the lump"},
        {"code offset past the directory", 48, 40, "outside the code"},
        {"code offset in the header", 48, 4, "outside the code"},
        {"unknown opcode", 8, 102, "unknown opcode 102"},
        {"negative opcode", 8, -1, "unknown opcode -1"},
        {"no TERMINATE", 36, 0, "outside the code"},
        {"operands past the code", 36, 13, "run past the code"},
        {"too many arguments", 52, 4, "takes 4 arguments"},
        {"string count too large", 56, 1000000, "does not fit in the lump"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes lump = good;
        Put(lump, c.offset, c.value);
        // The second Refusal call only builds the failure message.
        EXPECT_NE(Refusal(lump).find(c.reason), std::string::npos) << Refusal(lump);
    }
    // Cut to 11 bytes, the lump ends before the directory at 40.
    EXPECT_NE(Refusal(Bytes(good.begin(), good.begin() + 11)).find("outside the lump"), std::string::npos);

    // A string without its zero byte, and a jump into an instruction.
    Bytes lump = good;
    Put(lump, 56, 1);
    lump.resize(lump.size() + 4);
    // One string whose offset is the last byte, which then becomes 'X', so no zero byte follows it
    // inside the lump.
    Put(lump, lump.size() - 4, static_cast<int32_t>(lump.size() - 1));
    lump.back() = 'X';
    EXPECT_NE(Refusal(lump).find("has no zero byte"), std::string::npos) << Refusal(lump);
    // 8: IFGOTO 20; 16: PUSHNUMBER 1; 24: TERMINATE. The jump lands on the
    // operand of PUSHNUMBER, which reads as a TERMINATE of its own.
    lump = good;
    int32_t words[] = {53, 20, 3, 1, 1};
    for (size_t k = 0; k < 5; k++)
        Put(lump, 8 + 4 * k, words[k]);
    EXPECT_NE(Refusal(lump).find("middle of an instruction at offset 20"), std::string::npos) << Refusal(lump);
}

TEST(AcsObject, EveryOpcodeHasItsOperandCount)
{
    // The direct line specials carry the special and 1-5 arguments.
    for (int32_t n = 1; n <= 5; n++)
        EXPECT_EQ(AcsOperandCount(AcsLineSpecial(80, std::vector<int32_t>(static_cast<size_t>(n), 0)).Opcode), n + 1);
    EXPECT_EQ(AcsOperandCount(84), 2); // CASEGOTO value, offset
    EXPECT_EQ(AcsOperandCount(101), 0);
    // 102 is the opcode the refusal cases call unknown, and its count is -1.
    EXPECT_EQ(AcsOperandCount(102), -1);
    EXPECT_STREQ(AcsOpcodeName(56), "DELAYDIRECT");
}

} // namespace
