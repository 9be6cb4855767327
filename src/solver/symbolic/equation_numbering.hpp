// First step of the symbolic phase: the host's equation statuses and constraint equations are
// checked (messages name the freedom within its node and the node's external number), every
// host equation is sorted into its class and each active equation numbered in MEQN (internal
// first, then retained, both in host order), the structure record QFXDIM completed, and the
// sizes of msica and of the later work areas estimated into INFO. Scratch lives for one call.
#pragma once
#include "platform/types.hpp"
#include "solver/calls/qfx_phase_table.hpp"

namespace pelmox {

// Checks, numbering and size estimate. IERR 0; -1 no scratch; -10 QFXDIM(3) differs from the
// equations of XDOFH (or XDOFH is not a pointer array); -20 QFXSEQ found errors.
void QFXPRP(QfxDataContext& DATA, QfxDim& QFXDIM, QfxInfo& INFO, Int4& IERR);
// Status and constraint check, counts into QFXDIM and numbering into MEQN; NERR 0 or minus
// the number of errors reported on UNIT. Indices that later steps follow (masters, term
// ranges, element nodes) are checked before they are used.
void QFXSEQ(const QfxDataContext& DATA, QfxDim& QFXDIM, Int UNIT, Int4& NERR);
// Host node holding equation IEQ: IDOF its freedom within the node and INODE its external
// number (both 0 when no node holds it).
void QFX_LOCATE_DOF(const QfxDataContext& DATA, Int NNODH, Int IEQ, Int& IDOF, Int& INODE);
// Provisional sizes of the node structure into all 100 words of INFO (M, K, Q scratch of
// NDOF, NNODH and NDOF words).
void QFX_SIZE_ESTIMATE(const QfxDataContext& DATA, const QfxDim& QFXDIM, QfxInfo& INFO,
                       Int4* M, Int4* K, Int4* Q);

}  // namespace pelmox
