// Transfer of superelement vectors into host equation order (data code 220, configuration
// 1005): the host's stores 1 (specified part, one row per constraint equation), 2 (internal
// part) and 3 (retained part, both one row per solver equation) are copied supernode by
// supernode into store 4 (one row per host equation), in runs of consecutive target rows and,
// when a piece does not fit the buffer limit, in chunks of columns. Every row lands at its host
// equation: internal and retained equations at the host equation they belong to, a constraint
// at its dependent host equation. Only the numbering and the supernodal structure are used; no
// arithmetic.
// The insertion of an external solution (solution_insertion.hpp) walks the parts the same way.
#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "platform/types.hpp"
#include "solver/calls/qfx_phase_table.hpp"
#include "solver/calls/solver_state.hpp"

namespace pelmox {

// What the transfer and the insertion share for one call: the buffer limit W (INFO(10) div 2,
// 1,000,000 when below 1), the parts INFO(53) chooses, the constraint count and the run list.
struct QfxTransferPlan {
  Int W = 0, NCEQ = 0;
  std::vector<int> parts;
  std::vector<Int> runs;
};

// One piece of a part as QFXTS1 and QFXIS1 hand it on: I0..I1-1 its row-list positions (both 0
// for the specified part), F its first row, R rows, MAP the target row of each row,
// RUNS(1..NRUNS+1) the run starts (the last F+R). Returns the piece's flag.
using QfxPieceMove = std::function<Int4(Int I0, Int I1, Int F, Int R, const Int4* MAP,
                                        const Int* RUNS, Int NRUNS)>;

// Reserves IWORK for NDOF host equations and fills PLAN. Returns 0, or -10 when IWORK or the
// run list cannot be had.
Int4 qfxTransferPlan(const QfxDataContext& DATA, Int NDOF, const QfxInfo& INFO,
                     QfxTransferPlan& PLAN);

// Transfers the parts that INFO(53) chooses (1: specified, 2: internal, 12 or more: all that
// apply) for NDOF host equations and NCOL vectors (made positive). INFO(1) = 9 on success.
// IERR 0; -10 IWORK; -2 the host's store call failed; -3 no buffer; -4 a row without a target
// (a constraint without its dependent host equation, an equation no host equation maps to).
void QFX_TRANSFER_DRIVER(const QfxDataContext& DATA, Int NDOF, Int4& NCOL, QfxInfo& INFO,
                         Int4* MTREE, Int4* MSIFA, Int4& IERR);

// Builds the row map of part P (1 specified, 2 internal, 3 retained) in IWORK and moves each
// piece with QFXTS2 in C columns. Returns 0, a piece's flag (printed with caller QFXTS1 for
// parts 2 and 3), or -4 for a row without a target.
Int4 QFXTS1(const QfxDataContext& DATA, Int NDOF, Int P, const QfxInfo& INFO, Int4* MTREE,
            Int4* MSIFA, QfxTransferPlan& PLAN, Int C);
// The walk of QFXTS1 with each piece handed to MOVE; a failed piece of part 2 or 3 is printed
// with CALLER and CALLEE (the specified part's flag passes unprinted).
Int4 transferPartPieces(const QfxDataContext& DATA, Int NDOF, Int P, const QfxInfo& INFO,
                        Int4* MTREE, Int4* MSIFA, QfxTransferPlan& PLAN,
                        std::string_view CALLER, std::string_view CALLEE,
                        const QfxPieceMove& MOVE);

// Moves rows F..F+R-1 of store PART to store 4 in C columns: RUNS(1..NRUNS+1) the run starts
// (first F, last F+R), MAP the target row of each run start (indexed by the row number), W the
// buffer limit (chunks of max(1, W/R) columns when R·C exceeds it). A read status of 1 ends the
// piece without error. IERR 0, -2 (host failure, printed through QFX_ERROR_RETURN when SWITCH
// is 0 or more), -3 no buffer.
void QFXTS2(Int F, Int R, Int PART, Int W, const Int4* MAP, Int NRUNS, const Int* RUNS, Int C,
            Int SWITCH, Int UNIT, Int4& IERR);

}  // namespace pelmox
