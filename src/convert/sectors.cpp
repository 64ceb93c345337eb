// Placeholder: copies the lump unchanged until its converter lands.
#include "convert/converters.h"
#include "wad/wad_files.h"

void ConvertSectors(int32_t i)
{
    CopyLump(i);
}
