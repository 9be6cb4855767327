// Trans-elements: element types whose matrices come from their parent through a transformation
// matrix T (square matrices TᵀAT, load matrices TᵀR), allocated (ALLT42, ALLC42) and computed
// (TRAN43, CTRA43) one MPCD word at a time by a code list (word 1 its length in words, 2 to 8;
// then codes c: |c| the MPCD word, c > 0 congruence, c < 0 load, 0 skipped); and the general
// transformation of one supermatrix by T (CTRA53).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Checks the request and allocates the trans-element's matrices on IFILE. IERR 0, 1 (a parent
// matrix missing, warned), -1 data handling or ALLC42 failed, -2 arguments, -3 transformation
// kind.
void ALLT42(Int IELTT, Int IFILE, const Int* LIST, Int& IERR);
// Checks again and computes them. IERR 0, -1, -2, -3 parent lacks a matrix or kind, -4 the
// trans-element's matrix is not allocated.
void TRAN43(Int IELTT, Int IFILE, const Int* LIST, Int& IERR);
// The allocation: records in arrays 41/42, file space on IFILE, pointers to MPCD. IERR 0, 1, -2.
void ALLC42(Int IELTT, Int IFILE, const Int* LIST, Int& IERR);
// The products. IERR 0, -1 a product failed, -2 a zero T.
void CTRA43(Int IELTT, Int IFILE, const Int* LIST, Int& IERR);
// C (MDI pointer IMDIC out, records in IAMDIC/IAMAC) = TᵀP (IOPT < 0), P·T (0) or TᵀPT (> 0)
// for P = (IAMDIP, IMDIP), T = (IAMDIT, IMDIT), file space on IFILE. IERR 0, -1, -2 zero T.
void CTRA53(Int IAMDIP, Int IMDIP, Int IAMDIT, Int IMDIT, Int IAMDIC, Int IAMAC, Int& IMDIC,
            Int IOPT, Int IFILE, Int& IERR);

}  // namespace pelmox
