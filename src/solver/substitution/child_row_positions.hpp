// Where each supernode's update rows lie in its parent's row list, for the forward sweep's
// adding of a child's update vectors. They depend on the symbolic structure alone, so they are
// found once (at the first solve of a structure) and kept with a copy of the words they were
// found from. Found from the state's own mtree and msifa, they serve while those arrays stay in
// place and the state's structure generation is unchanged (whoever writes the arrays' words
// anew counts it up, qfxStructureChanged); found from other arrays, while those arrays' words
// equal the copy. Otherwise a solve finds them anew.
#pragma once
#include "platform/types.hpp"
#include "solver/calls/solver_state.hpp"
#include "solver/symbolic/symbolic_layout.hpp"

namespace pelmox {

// The positions for the tree T and row lists F of NS supernodes (LINDX of NL words, equations
// 1..NEQ): KEPT when it still serves (see above), else found now into KEPT. Each parent's
// row list is marked as markRowPositions does and each child looked up as markedRowPositions
// does, so a solve sees what marking per solve would give. Null (KEPT emptied) when the tree's
// child lists are not a proper tree (a child outside 1..NS or under two parents) or memory is
// refused: the caller then marks per solve.
const QfxChildRowPositions* keptChildRowPositions(const QfxTreeView& T, const QfxFactorView& F, Int NS,
                                                  Int NL, Int NEQ, QfxChildRowPositions& KEPT);

}  // namespace pelmox
