/*
 * Stops the build if the flags outgrow their single int.
 */
#include "game/foundation/BitSet32.h"

static_assert(sizeof(BitSet32) == sizeof(int32_t), "a bit set is exactly one int");
