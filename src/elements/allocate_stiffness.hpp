// Stiffness and mass of a basic element kind handed to the superelement library: the matrix
// computed in memory becomes a supermatrix of MAXSUB-sized partitions on a matrix-data file,
// and its MDI pointer becomes the kind's stiffness (MPCD word 6) or mass (word 8; consistent
// or diagonal, whichever was stored last) or damping (word 9).
#pragma once
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// ALLK83's flag for a matrix that holds a value that is not finite.
inline constexpr Int kStiffnessNotFinite = -4;

// Partition starts 1, 1 + MAXSUB, ... of order N, then N + 1.
std::vector<Int> elementPartitionStarts(Int N, Int maxsub);
// Appends those starts (N + 1 last) to STARTS, for callers that keep the vector between calls.
void appendPartitionStarts(std::vector<Int>& starts, Int N, Int maxsub);

// Writes the symmetric N x N matrix A (column-major) of element type IELT as a type-4
// supermatrix on IFILE (IWK and WSUB the integer and real work of MRIT82) and stores its MDI
// pointer as MPCD word 6. IERR 0; -3 more than 27 partitions (nothing written);
// kStiffnessNotFinite a value that is not finite (said on the print file and IW, nothing
// written); else MRIT82's.
void ALLK83(Int IELT, const Real* A, Int N, Int IFILE, Int* IWK, Real* WSUB, Int& IERR);

// Writes the symmetric N x N mass EM (column-major) of element type IELT as a type-4
// supermatrix on IFIL (IWA, WA the work of MRIT82) and stores its MDI pointer as MPCD word 8.
// IERR 0; -1 (N < 1, more than 5 partitions, or the writer failed; word 8 kept).
void ALLM83(Int IELT, Int IFIL, Int N, const Real* EM, Int* IWA, Real* WA, Int& IERR);
// As ALLM83 for the diagonal mass EM (N values), stored as a diagonal-vector supermatrix.
void ALDM83(Int IELT, Int IFIL, Int N, const Real* EM, Int* IWA, Real* WA, Int& IERR);
// As ALLM83 for the damping D of element type ITYP, its MDI pointer stored as MPCD word 9.
void ALLD83(Int ITYP, Int IFILE, Int N, const Real* D, Int* IWA, Real* WA, Int& IERR);

// Stores the further element array ES (NR x NC, column-major) of element type IELT as a
// one-column rectangular supermatrix of NR·NC rows (partitions of MAXSUB² rows) on IFNO and its
// MDI pointer in word IOP + l + 3m + 4 of the element's pointer table (array 12 from MPCD word
// 13; l, m its words 2 and 3). IW, IPSW: trace unit and level. IERR 0; -11 arguments, data
// handling or establishing the matrix; -21 clearing or writing it.
void ALLS83(Int IELT, Int IFNO, Int IOP, Int NR, Int NC, const Real* ES, Int IW, Int IPSW,
            Int& IERR);

// Stores the symmetric N x N matrix EKG (column-major) of element E as its geometric-stiffness
// supermatrix on IFILE and its MDI pointer as MPCD word 12, releasing a matrix that word named
// before. Callers hand it the negative of the geometric stiffness K_G, so that the buckling step
// solves (K + lambda·(-K_G))·x = 0 as the eigenvalue batch expects. IWORK, WORK: the work of
// MRIT82. IERR 0; -1 (N < 1, more than 5 partitions of MAXSUB, or the writer failed).
void ALKG83(Int E, Int IFILE, Int N, const Real* EKG, Int* IWORK, Real* WORK, Int& IERR);

// Adds the NB x NB matrix A (column-major) into the symmetric supermatrix at IPMDI of array MDI
// (its order NB), block by stored block; WORK holds one block (MAXSUB² words). IERR 0; -1 data
// handling; -2 MDI or IPMDI below 1; -3 not symmetric (type 4) or of another order; -4 ADDM10
// failed; -5 NIWORK below the words of its control data; -6 a part of A with a nonzero value
// falls on a block that is not stored (address 0 or below; nothing is changed then).
void ADSK80(Int MDI, Int IPMDI, const Real* A, Int NB, Real* WORK, Int& IERR);

}  // namespace pelmox
