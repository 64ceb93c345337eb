#pragma once

// Walks the input directory once, entry 1 to the last: every level goes
// through the conversion from its marker to its BLOCKMAP and on to the
// report and the map page; every other lump is copied (or converted on its
// own).
void DispatchLumps();
