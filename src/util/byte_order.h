// Little-endian fields of WAD files. Every field goes through these; no
// structure is ever laid over bytes.
#pragma once

#include <cstdint>

inline int16_t GetS16(const uint8_t* p)
{
    // Byte 0 is the low byte, and the 16-bit pattern is read as signed, so FF FF gives -1.
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

inline uint16_t GetU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline int32_t GetS32(const uint8_t* p)
{
    // Each byte is widened to 32 bits before its shift, so byte 3 moved up 24 cannot overflow a
    // signed int; 00 00 00 80 gives the lowest int32_t.
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

inline void PutS16(uint8_t* p, int16_t v)
{
    // Written through the unsigned pattern, low byte first: -2 becomes FE FF.
    auto u = static_cast<uint16_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
}

inline void PutU16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

inline void PutS32(uint8_t* p, int32_t v)
{
    auto u = static_cast<uint32_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
    p[2] = static_cast<uint8_t>(u >> 16);
    p[3] = static_cast<uint8_t>(u >> 24);
}
