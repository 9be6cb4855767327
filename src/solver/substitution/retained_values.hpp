// Retained values and load combination before the backward solve: the host's values of the
// retained freedoms (one column per result case) put into the front-matrix partitions of the
// retained supernodes, and the internal supernodes' forward-solved load vectors combined into
// result-case vectors with the host's result combinations (zero without them, and zero when no
// forward solve has run since the factorisation). Blocks are never wider than half the real
// work limit; retained values are asked for run by run of consecutive retained numbers.
#pragma once
#include <array>

#include "platform/types.hpp"
#include "solver/calls/qfx_phase_table.hpp"

namespace pelmox {

// Entered in state 6 or 7 with BLOCK(1) = NRES (negative: always combine in state 7; written
// back positive). In state 7 with INFO(52) (the load vectors held) not NRES, attributes 6 and 7
// of MATRIX change places after the work is reserved and the result vectors go to the former
// attribute 6 matrix; the former front matrix is emptied at the end. In state 6, INFO(1) := 7
// and INFO(52) := NRES. STATUS 0; -10 IWORK, -20 the real work; -1, -2, -3, -5, -9 from the
// sweep (a trace pair on INFO(50) names the failing call).
void QFXINV(QfxDataContext& DATA, QfxMatrixDescriptor& MATRIX, Int NDOF, Int4 NCOL,
            std::array<Int4, 2>& BLOCK, QfxInfo& INFO, Int4* MTREE, Int4* MSIFA, Int4& STATUS);

// Partition INDEX (ROWS x COLUMNS) of matrix |KEY| created, zeroed and stored. IERR 0; -1 not
// created; -2 not stored (trace pair "QFXCLR" calling "MMF").
void QFXCLR(Int4 INDEX, Int4 ROWS, Int4 KEY, Int4 COLUMNS, Int SWITCH, Int UNIT, Int4& IERR);

}  // namespace pelmox
