// Where each supernode's update rows lie in its parent's row list, for the forward sweep's
// adding of a child's update vectors. They depend on the symbolic structure alone, so they are
// found once (at the first solve of a structure) and kept with a copy of the words they were
// found from; a later solve whose structure differs in any of those words finds them anew.
#pragma once
#include "platform/types.hpp"
#include "solver/calls/solver_state.hpp"
#include "solver/symbolic/symbolic_layout.hpp"

namespace pelmox {

// The positions for the tree T and row lists F of NS supernodes (LINDX of NL words, equations
// 1..NEQ): KEPT when it was found from the same words, else found now into KEPT. Each parent's
// row list is marked as markRowPositions does and each child looked up as markedRowPositions
// does, so a solve sees what marking per solve would give. Null (KEPT emptied) when the tree's
// child lists are not a proper tree (a child outside 1..NS or under two parents) or memory is
// refused: the caller then marks per solve.
const QfxChildRowPositions* keptChildRowPositions(const QfxTreeView& T, const QfxFactorView& F, Int NS,
                                                  Int NL, Int NEQ, QfxChildRowPositions& KEPT);

}  // namespace pelmox
