// Displacements computed elsewhere, read back from the open matrix interface file as the
// structure's solution: RDSP88 sets up the result-case list (DLST61) and the displacement
// supermatrix (ALDG61, MPLCD slot 142), reads the displacements node by node and result case by
// result case in the result form (RDRESREF, RVNODDIS, RDNODRES) or the matrix form (AMDDISP),
// checks them against the model (RDCH80, FCHK80) and fills the result-case reference table
// (MPLCD slot 163) for the retracking. Records move through a 410-word buffer: a record longer
// than the buffer, or one whose count words promise more than it holds, is refused, never read
// past its end.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Words of the record buffer of the read-back.
inline constexpr Int kReadBackRecordWords = 410;

// An AMDDISP record: NW, the matrix reference, the node, the result case, the number of values
// N, then the N values from word 6; NW is N + 5.
inline constexpr Int kAmdDispHeadWords = 5;

// Reads the displacements of superelement IELT from the record layer's current input file;
// MATR the request array (its first five values shown in the trace), NNODR the node count.
// IERD 0; -1 an error box (node count, result-case table, nodal transformation); -2 a check,
// lookup or record-size failure; -3 a transfer into the displacement matrix; -4 a record not
// found (status box).
void RDSP88(Int IELT, const Int* MATR, Int& NNODR, Int& IERD);

// The load/result-case list of IELT for NRES result cases: the L-matrix IPLST (SLCO78 with load
// cases, else a zero matrix and a load control array of NRES), registered in MPLCD slot 61 and
// in the four-word entry of control-data array 72 that word 6 points to. IERR 0, -1 data
// handling, -2 SLCO78 failed.
void DLST61(Int IELT, Int NRES, Int& IPLST, Int& IERR);

// Establishes and allocates the displacement supermatrices IPXRET(i) for IALOPT(i) > 0: rows as
// MPLCD slot 145 (else 146), columns as the L-matrix IPLST (slot 145 for a unit L-matrix, one
// row of NLRES columns for a zero one); stored in MPLCD slots 142 to 144. IERR 0, -1 data
// handling, -3 no row pattern.
void ALDG61(Int IELT, Int IPLST, Int NLRES, const Int* IALOPT, Int* IPXRET, Int& IERR);

}  // namespace pelmox
