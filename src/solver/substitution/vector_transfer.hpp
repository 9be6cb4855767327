// Transfer of superelement vectors into host equation order (data code 220, configuration
// 1005): the host's stores 1 (specified part, one row per constraint equation), 2 (internal
// part) and 3 (retained part, both one row per solver equation) are copied supernode by
// supernode into store 4 (one row per host equation), in runs of consecutive target rows and,
// when a piece does not fit the buffer limit, in chunks of columns. Every row lands at its host
// equation: internal and retained equations at the host equation they belong to, a constraint
// at its dependent host equation. Only the numbering and the supernodal structure are used; no
// arithmetic.
#pragma once
#include "platform/types.hpp"
#include "solver/calls/qfx_phase_table.hpp"
#include "solver/calls/solver_state.hpp"

namespace pelmox {

// Transfers the parts that INFO(53) chooses (1: specified, 2: internal, 12 or more: all that
// apply) for NDOF host equations and NCOL vectors (made positive). INFO(1) = 9 on success.
// IERR 0; -10 IWORK; -2 the host's store call failed; -3 no buffer; -4 a row without a target
// (a constraint without its dependent host equation, an equation no host equation maps to).
void QFX_TRANSFER_DRIVER(const QfxDataContext& DATA, Int NDOF, Int4& NCOL, QfxInfo& INFO,
                         Int4* MTREE, Int4* MSIFA, Int4& IERR);

// Moves rows F..F+R-1 of store PART to store 4 in C columns: RUNS(1..NRUNS+1) the run starts
// (first F, last F+R), MAP the target row of each run start (indexed by the row number), W the
// buffer limit (chunks of max(1, W/R) columns when R·C exceeds it). A read status of 1 ends the
// piece without error. IERR 0, -2 (host failure, printed through QFX_ERROR_RETURN when SWITCH
// is 0 or more), -3 no buffer.
void QFXTS2(Int F, Int R, Int PART, Int W, const Int4* MAP, Int NRUNS, const Int* RUNS, Int C,
            Int SWITCH, Int UNIT, Int4& IERR);

}  // namespace pelmox
