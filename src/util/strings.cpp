/*
 * Text helpers for names, numbers and console lines: conversions between strings, zero-padded lump
 * names and four-byte tags, centring, blank removal, upper-casing and a signed number parser.
 * CentreStr and FormatPicture end in CutString, so their results never exceed MaxStringLength.
 * FormatPicture fits a value into a picture whose '#', '~', ',' and '.' characters form a field
 * filled from its right end, with the picture's text before and after it kept.
 */
#include "util/strings.h"

#include <cstdlib>

std::string CutString(std::string s)
{
    if (s.size() > MaxStringLength)
        s.resize(MaxStringLength);
    return s;
}

std::string LumpNameToStr(const LumpName& name)
{
    std::string s;
    // Stops at the first zero byte; a name with no zero gives all its bytes.
    for (uint8_t c : name) {
        if (c == 0)
            break;
        s.push_back(static_cast<char>(c));
    }
    return s;
}

LumpName StrToLumpName(std::string_view s)
{
    LumpName name{};
    // Bytes past the name's size are dropped, and a shorter string leaves the rest zero.
    for (size_t i = 0; i < s.size() && i < name.size(); i++)
        name[i] = static_cast<uint8_t>(s[i]);
    return name;
}

uint32_t StrToTag(std::string_view s)
{
    uint32_t tag = 0;
    // Little-endian, as WAD tags are read: "ABCD" gives 0x44434241.
    for (size_t i = 0; i < s.size() && i < 4; i++)
        tag |= static_cast<uint32_t>(static_cast<uint8_t>(s[i])) << (8 * i);
    return tag;
}

std::string CentreStr(std::string_view s, uint16_t width)
{
    // A string wider than the field is returned uncentred, only cut.
    if (s.size() > width)
        return CutString(std::string(s));
    // Half the width less half the length, each rounded down: width 10 and "ABC" give 5 - 1 = 4
    // blanks.
    size_t pad = width / 2 - s.size() / 2;
    return CutString(std::string(pad, ' ') + std::string(s));
}

std::string CentreInColumns(std::string_view s, uint8_t left, uint8_t right)
{
    // Both columns count: left 2 and right 11 give width 10.
    return CentreStr(s, static_cast<uint16_t>(right - left + 1));
}

std::string Spaces(uint8_t n)
{
    return std::string(n, ' ');
}

std::string RemoveSpaces(std::string_view s)
{
    std::string r;
    for (char c : s)
        if (c != ' ')
            r.push_back(c);
    return r;
}

std::string TrimLeading(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        i++;
    return std::string(s.substr(i));
}

std::string IntToStr(int32_t n)
{
    return std::to_string(n);
}

static int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int16_t StrToInt(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        i++;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        i++;
    }
    int base = 10;
    // '$' after the sign marks hexadecimal: "$1F" gives 31 and "-$10" gives -16.
    if (i < s.size() && s[i] == '$') {
        base = 16;
        i++;
    }
    // An empty string, or only a sign or '$', gives 0.
    if (i >= s.size())
        return 0;
    // The number is read in 32 bits; text beyond the signed 32-bit range is
    // invalid. The magnitude may reach 2^31 only with a minus sign.
    int64_t value = 0;
    for (; i < s.size(); i++) {
        int d = HexDigitValue(s[i]);
        // Any other character, a trailing blank too, makes the whole result 0.
        if (d < 0 || d >= base)
            return 0;
        value = value * base + d;
        if (value > 2147483648LL)
            return 0;
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL)
        return 0;
    // Only the low 16 bits are kept: 70000 gives 4464, and -1 stays -1.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFF));
}

std::string UpperStr(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return r;
}

static bool IsFieldChar(char c)
{
    return c == '#' || c == '~' || c == ',' || c == '.' || c == '\'';
}

static bool IsPictureDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

std::string FormatPicture(std::string_view valueIn, std::string_view picture)
{
    if (picture.empty())
        return CutString(std::string(valueIn));

    // An empty value becomes blanks as long as the picture, so '#' places show blanks and '~'
    // places show '0'.
    std::string value = valueIn.empty() ? std::string(picture.size(), ' ') : TrimLeading(valueIn);

    // Split the picture into prefix, field and suffix. The last character
    // never belongs to the prefix.
    size_t fieldStart = 0;
    // The field starts at the first '#' or '~'; with neither, it is the picture's last character
    // alone.
    while (fieldStart + 1 < picture.size() && picture[fieldStart] != '#' && picture[fieldStart] != '~')
        fieldStart++;
    size_t fieldEnd = fieldStart + 1;
    while (fieldEnd < picture.size() && IsFieldChar(picture[fieldEnd]))
        fieldEnd++;
    std::string prefix(picture.substr(0, fieldStart));
    std::string field(picture.substr(fieldStart, fieldEnd - fieldStart));
    std::string suffix(picture.substr(fieldEnd));

    // Decimal alignment.
    size_t valuePoint = value.find('.');
    size_t fieldPoint = field.find('.');
    if (valuePoint != std::string::npos && fieldPoint != std::string::npos) {
        size_t vd = value.size() - valuePoint - 1;
        size_t fd = field.size() - fieldPoint - 1;
        // Extra value decimals are cut; extra field decimals move to the suffix as '0' for '~',
        // else a blank: "3.5" in "##.##" leaves field "##.#" and suffix " ".
        if (fd < vd) {
            value.resize(value.size() - (vd - fd));
        } else if (fd > vd) {
            for (size_t k = 0; k < fd - vd; k++) {
                char removed = field.back();
                field.pop_back();
                suffix.insert(suffix.begin(), removed == '~' ? '0' : ' ');
            }
        }
    }

    // Fill from the right.
    std::string built;
    long cursor = static_cast<long>(value.size()) - 1;
    // Field and value are walked from their right ends; ',' uses no value character, so "1234" in
    // "#,###" gives "1,234".
    for (long f = static_cast<long>(field.size()) - 1; f >= 0; f--) {
        char pc = field[static_cast<size_t>(f)];
        bool onValue = cursor >= 0;
        switch (pc) {
        case '#':
            if (onValue)
                built.insert(built.begin(), value[static_cast<size_t>(cursor)]);
            else
                suffix.push_back(' ');
            break;
        case '~':
            // A value character that is not a digit or A-F is still used up, and '0' takes its
            // place.
            if (onValue && IsPictureDigit(value[static_cast<size_t>(cursor)]))
                built.insert(built.begin(), value[static_cast<size_t>(cursor)]);
            else
                built.insert(built.begin(), '0');
            break;
        case ',':
            if (onValue)
                built.insert(built.begin(), ',');
            else
                suffix.push_back(' ');
            break;
        default:
            // '.' and other picture characters are copied and use up one value character, the
            // value's own point when decimals are aligned.
            built.insert(built.begin(), pc);
            break;
        }
        if (pc != ',' && cursor >= 0)
            cursor--;
    }
    return CutString(prefix + built + suffix);
}
