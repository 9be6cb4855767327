// Control words that no element routine changes while the element loop runs (a superelement's
// entry, its MPLCD slots, the heads of its load tables), read once per loop: the load drivers
// and their load sums ask for the same few words for every element. The element loop's lookup
// caches turn the kept words on and off with themselves; with them off every call reads.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// ICDR00(IA, IP), kept while the element loop's caches are on where the read succeeded and wrote
// nothing (control-data trace off); every other call goes to ICDR00.
Int loopConstantWord(Int IA, Int IP);

// Empties the kept words and turns keeping on (ON true) or off.
void resetLoopConstantWords(bool on);

}  // namespace pelmox
