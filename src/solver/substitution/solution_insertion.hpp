// Insertion of an external solution: the mirror of the transfer into host equation order. The
// host's stores 1 (specified part), 2 (internal part) and 3 (retained part), each in host
// equation order, are read run by run into the solver's vector set, supernode by supernode, so
// that each supernode's partition holds its own equations' rows in solver order: the vector
// set a backward sweep would have left. The set of the descriptor's vector key is replaced.
#pragma once
#include <functional>

#include "platform/types.hpp"
#include "solver/calls/partition_store.hpp"
#include "solver/calls/qfx_phase_table.hpp"
#include "solver/calls/solver_state.hpp"
#include "solver/substitution/vector_transfer.hpp"

namespace pelmox {

// The insertion's hand-back of a filled partition: MMFPUT unless a test sets another step.
inline std::function<void(const MmfKey&, Int4, Int4, Int4, MmfBlock&, Int4&)> insertionHandBack;

// Inserts NCOL vectors (made positive) of the parts that INFO(53) chooses for NDOF host
// equations into the vector set of MATRIX's attribute 7, the old set deleted first. INFO(1) 6
// becomes 7 first (partitions created anew when FLAG is not 0); on success INFO(1) = 9 and
// INFO(52) = NCOL. The specified part goes to the partition after the last row-list position.
// IERR 0; -10 IWORK; -20 the second work array; -30 the old set could not be deleted; -4 a row
// without a source; a piece's flag of QFXIS2.
void QFX_INSERT_DRIVER(const QfxDataContext& DATA, QfxMatrixDescriptor& MATRIX, Int NDOF,
                       Int4& NCOL, QfxInfo& INFO, Int4* MTREE, Int4* MSIFA, Int4 FLAG,
                       Int4& IERR);

// Builds the row map and the run lists of part P exactly as QFXTS1 and fills each piece with
// QFXIS2 into the vector set KEY (C columns, CREATE: new partitions in column chunks). Returns
// 0, -4 (a row without a source) or the failing piece's flag, printed with caller QFXIS1.
Int4 QFXIS1(const QfxDataContext& DATA, Int NDOF, Int P, const QfxInfo& INFO, Int4* MTREE,
            Int4* MSIFA, QfxTransferPlan& PLAN, const MmfKey& KEY, Int C, bool CREATE);

// Fills the partitions of one piece of R rows (F..F+R-1) and C columns from host store PART:
// partition I0 (and on), each run read at its MAP row into partition rows from its position.
// R·C above the buffer limit W: partitions I0, I0+1, ... of max(1, W div R) columns (wider when
// more than ROOM partitions would be needed; ROOM 0: no bound), made anew when CREATE or when
// none exists, else fetched; otherwise one new partition, printed on unit 7
// under "   External solution:" with PRMA05 numbered F. IERR 0; -5 read, -3 MMFPUT, -4
// MMFNEW/MMFGET in chunks; -2 read, -1 MMFPUT, -6 MMFNEW for a whole piece; lines through
// QFX_ERROR_RETURN when SWITCH is 0 or more.
void QFXIS2(Int4 I0, Int ROOM, Int F, Int R, Int PART, Int W, const Int4* MAP, Int NRUNS, const Int* RUNS,
            Int C, const MmfKey& KEY, bool CREATE, Int SWITCH, Int UNIT, Int4& IERR);

}  // namespace pelmox
