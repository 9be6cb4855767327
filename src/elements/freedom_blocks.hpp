// Freedom blocks of an element: kernels compute their matrices with NW freedoms per node (2 for
// NETYP 1, else 3); a superelement node carries as many freedoms as its node-freedom table gives
// it (control-data array 15). IBLO80 lists the row of every element freedom in that node layout,
// EMBL80 rearranges a matrix, a block of columns or a vector into it (zero rows and columns for
// the node's extra freedoms), and ESBL80 widens a curved-shell matrix from five to six freedoms
// per node in place. Every error prints its report on IW of /SAFE/ and leaves the outputs
// incomplete.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Block list IBLO (NBLO words) of the NNOD nodes NODE of an element of kind NETYP in the
// superelement whose MPLCD block starts at IPMPLC, and NDOFT, the rows of the node layout.
// IERR 0; -1 data handling, -3 NBLO < NNOD·NW, -5 words written wrong, -6 a node with fewer
// than NW freedoms.
void IBLO80(Int IPMPLC, Int NETYP, Int NNOD, const Int* NODE, Int NBLO, Int* IBLO, Int& NDOFT,
            Int& IERR);

// Rearranges EKIN (element order) into EKUT (NEKUT words, node layout of superelement IELT's
// node-freedom table): option IBLO 1 square matrix, 2 the columns of NROW rows, 3 a vector
// (NCOL 1). NROW, NCOL become the result's. Only a negative IERR is stored: -1 data handling,
// -2 option, -3 NNOD outside 1..20, -4 a node with fewer than NW freedoms, -5 option 3 with
// NCOL not 1, -6 EKUT too short for the result.
void EMBL80(Int IELT, const Real* EKIN, Real* EKUT, Int NEKUT, Int NETYP, const Int* NODE,
            Int ISE, Int NNOD, Int& NROW, Int& NCOL, Int IBLO, Int& IERR);
// EMBL80 with option 1 (N the order in and out), except that a matrix already in the node layout
// (no node with extra freedoms) is not copied: gives EKIN then, else EKUT holding the result;
// null when EMBL80 would fail, with its report and IERR.
const Real* placeSquareBlock(Int IELT, const Real* EKIN, Real* EKUT, Int NEKUT, Int NETYP,
                             const Int* NODE, Int ISE, Int NNOD, Int& N, Int& IERR);

// The freedom counts of the NNOD nodes NODE of superelement IELT (node-freedom table words) into
// COUNTS, through what a FreedomCountScope keeps; false on a data-handling failure.
bool elementNodeFreedoms(Int IELT, Int NNOD, const Int* NODE, Int* COUNTS);

// Widens the curved-shell input ending at word NBGNBG of X to six freedoms per node, the result
// from word 1: option 1 5N x 5N -> 6N x 6N, 2 5 x 5N -> 5 x 6N, 3 5N rows of the (5N)^2 area ->
// 6N rows. Only a negative IERR is stored: -1, -2, -3 dimensions that do not fit options 1-3,
// -4 another option, -5 NNOD < 1 or NBGNBG smaller than the input or the result.
void ESBL80(Real* X, Int NBGNBG, Int ISE, Int NNOD, Int NROW, Int NCOL, Int IBLO, Int& IERR);

// While the element loop runs, EMBL80 keeps the node-freedom table's position for its
// superelement and the freedom counts of the nodes it has read (the table does not change
// while the loop runs): an element's stiffness and mass, and neighbouring elements sharing a
// node, then read each node's pair of table words once. On for the life of the object, emptied
// when it starts and when it ends.
struct FreedomCountScope {
  FreedomCountScope();
  ~FreedomCountScope();
  FreedomCountScope(const FreedomCountScope&) = delete;
  FreedomCountScope& operator=(const FreedomCountScope&) = delete;
};

}  // namespace pelmox
