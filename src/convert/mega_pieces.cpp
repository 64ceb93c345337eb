// Placeholder until the mega weapon pieces land.
#include "convert/mega_pieces.h"

void AddMegaPieces(int32_t) {}
