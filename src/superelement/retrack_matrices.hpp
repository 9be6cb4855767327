// Matrices of the retracking of a subelement (child) from its superelement (mother): the
// allocation of the child's solution (SRAL70), the extraction of the child's rows of the
// mother's solution (AMER70, the inverse of the merge), the solution carried through a
// trans-element (INVT44, INVC44), and the partition with storage of its own for split runs
// (PART22). MACD is the retracking control data of an element (word 1 its element number,
// words 3 to 5 the MDI pointers of its solution in its specified, internal and retained
// freedoms); MACDM the mother's.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Allocates the child's solution on IFILE (rows like its reduced matrix, columns like the
// mother's solution) into MACD word 5; INDEX and LIWORK the IWORK area of MALL03. IERR 0; -1
// allocation; -3 a trans-element child without T; -8 data handling.
void SRAL70(Int IFILE, const Int* MACDM, Int* MACD, Int INDEX, Int LIWORK, Int& IERR);
// Adds subelement ISUB's rows of the mother's solution into the child's (MACD word 5). IERR 0;
// -1 mother's description or ISUB outside 1..NSE; -2 records; -3 IWORK; -4/-5 child/mother
// access; -6 adding; flag-10 data handling.
void AMER70(Int ISUB, const Int* MACDM, const Int* MACD, Int& IERR);
// Child solution = T · mother solution for a trans-element mother. IERR 0; -1 data handling or
// INVC44 failed; -2 element numbers or solutions; -3 mother not a trans-element; -4 its kind.
void INVT44(const Int* MACDM, const Int* MACD, Int& IERR);
// The product of INVT44. IERR 0; -2 product; -3 no T.
void INVC44(const Int* MACDM, const Int* MACD, Int& IERR);
// PART21's block range of A selected by L and IPART, copied into a rectangular supermatrix with
// storage of its own on IFILE (IPOUT). IERR 0; -1 pointers; -2 data handling; -3 copy.
void PART22(Int IARA, Int IPA, Int IARL, Int IPL, Int IAMDI, Int& IPOUT, Int IFILE, Int IAMA,
            Int IPART, Int& IERR);

// The MDI pointer of a trans-element's transformation matrix T (MPLCD slot t+3u+5, t and u in
// slots 2 and 3); 0 when unreadable.
Int transformationMatrix(Int IELTT);

}  // namespace pelmox
