// The equations of the retained freedoms: the pivot columns of the supernodes that the symbolic
// phase keeps for the reduced matrix (the separator chain at the roots), in ascending order, as
// the host's transfer of retained values (data code 220, layout 4) needs them.
#pragma once
#include "platform/types.hpp"
#include "solver/calls/solver_state.hpp"

namespace pelmox {

// FOUND := the number of retained equations; LIST(1..min(FOUND, WANTED)) := them, ascending.
// STATUS 0; -1 (and a line on UNIT) without an assembly tree; -2 when FOUND exceeds WANTED
// (LIST holds the first WANTED).
void QFX_SUPERNODE_EQUATIONS(QfxDataContext& DATA, Int4 WANTED, Int4& FOUND, Int4* LIST, Int4 UNIT,
                             Int4& STATUS);

}  // namespace pelmox
