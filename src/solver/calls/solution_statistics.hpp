// Statistics of one phase of a linear solution by the multifrontal solver: the size of the
// system, the memory and operation counts of the symbolic phase, the times of the symbolic
// steps, and the estimated times of the factorisation and substitutions from the speeds that
// earlier runs kept in the parameter table.
// The values come from the solver state: INFO 8 equations, 11 equation groups, 13 order of
// the largest group, 14 largest front, 20 memory of the in-core group, 16 size of L, 17 and 18
// the further in-core factorisation sizes, 10 available real work area, 35 reordering method,
// 6 internal qfx-nodes, 12 assembly steps, 15 supernodal row indices, 24 largest qfx-node count
// and 25 largest free-variable count of an element, 33 negative pivots, 52 right-hand sides;
// the integer memory is the sum of the lengths of the twelve integer arrays of the state (the
// structure arrays, msica, mtree, msifa and IWORK); operation counts from the tree record;
// test value, decay and condition estimate from words 1, 2, 3 of the factorisation record;
// times from the phase timers.
#pragma once
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// Prints the statistics of PHASE ("PREP", "FAC", "CON", "FSL", "BSL") at report level LEVEL
// on UNIT; any other phase prints only the closing line. With LEVEL 0 or more the ordering and
// factorisation times are reset to 0 afterwards.
void QFX_STATISTICS(Int4 LEVEL, Int4 UNIT, std::string_view PHASE);

}  // namespace pelmox
