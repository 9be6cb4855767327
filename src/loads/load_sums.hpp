// Load sums of a superelement: for each load-vector column nine reals (X/Y/Z-LOAD, X/Y/Z-MOM and
// X/Y/Z-RMOM, the moments about the superelement's origin of all given forces and moments), kept
// on the matrix-data file of MDFI word 26 and described by triplet 2 of MGLADI (words 4-6).
// ALSU80 reserves them, NSUM81 adds the node loads, PSUM80 the load vectors of one element, and
// PLSU80 prints them on the print file and the message unit.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Reserves 9·NLT zeroed sums of superelement IELT and points MGLADI triplet 2 at them; nothing
// when NLT is 0. IERR 0, -1 data handling, -3 no MGLADI (MPLCD word 67 is 0).
void ALSU80(Int IELT, Int& IERR);

// Adds the BNLOAD records of IELT to its sums, at the node coordinates of its GCOORD records.
// IERR 0, -1, -2 an invalid record (as the node-load matrix refuses it), -3 NDOF above the
// node's freedoms.
void NSUM81(Int IELT, Int& IERR);

// Adds NLV load vectors of one element (at word IPMDSR of file IFMDSR, one after another, node
// blocks of the freedom counts of the NNOD internal nodes NODES, at coordinates X, Y, Z) to the
// sums of columns 1..NLV. A node of other than 3 or 6 freedoms is summed by its freedom codes
// (control-data array 55). IERR 0 or -1. COUNTS, where given, are the nodes' freedom counts as
// the caller has just read them from the node-freedom table, taken instead of reading it again.
void PSUM80(Int IELT, Int IFMDSR, Int IPMDSR, Int NLV, Int NNOD, const Int* NODES,
            const Real* X, const Real* Y, const Real* Z, Int& IERR,
            const Int* COUNTS = nullptr);

// Prints the sums of IELT (IOPT 1 normal, 2 after inertia relief); a negative CPRI field 1
// drops rows whose nine sums are zero. IERR 0, -1, -2 CPRI lookup failed, -3 IDENT or sums
// missing or of the wrong length, -4 WORK too small, -5 IHLC above NLT.
void PLSU80(Int IELT, Int IOPT, Int& IERR);

// Adds the six components F (Fx, Fy, Fz, Mx, My, Mz) acting at (X, Y, Z) to the nine sums S
// (in line: PSUM80 calls it for every node and case of every element). Written out word by
// word: as two short loops the compiler kept them as loops through a copy of F on the stack.
inline void addLoadSums(Real* S, const Real* F, Real X, Real Y, Real Z) {
  S[0] += F[0];
  S[1] += F[1];
  S[2] += F[2];
  S[3] += F[3];
  S[4] += F[4];
  S[5] += F[5];
  S[6] += Y * F[2] - Z * F[1] + F[3];
  S[7] += Z * F[0] - X * F[2] + F[4];
  S[8] += X * F[1] - Y * F[0] + F[5];
}

}  // namespace pelmox
