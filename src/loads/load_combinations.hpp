// Top-level load combinations and result cases: LCOM80 builds one column of a combination matrix
// L from an LCOM card and its SCAL card, SLCX78 reorders L into the L*-matrix in which every
// complex result case has its imaginary column right after its real one (with the matching load
// control array), LLSM78 forms the load sums of one result vector through L*, WAVE84 checks that
// the load cases named by the LOHI commands' combinations exist, and NCDM01 copies a run of
// control-data words between arrays. Messages go to the message unit IW of /SAFE/.
#pragma once
#include <span>

#include "platform/types.hpp"

namespace pelmox {

// Fills column ICOL of the combination matrix at word IPLC of array 41 from LCOM card IDLCOM:
// each listed load case adds its SCAL factor (1.0 without SCAL, the single factor of a SCAL of
// length -1) to its row. IERR 0, -1, -2 lookup or transfer failed, -3 IPLC or ICOL below 1,
// -4 a list beyond a third of the work space or a SCAL list shorter than the LCOM list, -5 no
// rows, -6 a load case beyond the rows.
void LCOM80(Int IDLCOM, Int ICOL, Int IPLC, Int& IERR);

// From the combination matrix IPLSIN (array 41) and the input load control array IPLOIN (array
// 61) makes the L*-matrix IPLSTA and the output load control array IPLOAC (word 1+k 1 for a
// complex result case), new matrices on file IFILE; NLR result vectors. Without complex result
// cases the input pointers come back unchanged. IERR 0, -1, -2 a matrix step failed, -3 NLR
// below the result-case count, -5 L of no usable type.
void SLCX78(Int NLR, Int IFILE, Int IPLSIN, Int IPLOIN, Int& IPLSTA, Int& IPLOAC, Int& IERR);

// RLSUM (X/Y/Z-LOAD, X/Y/Z-RMOM) of result vector IRES (from 1) through the L*-matrix whose MDI
// copy is MDI, from the load sums described by SUMS (file, address, words); WSUB holds one
// block. Every coefficient is summed with its sign. IERR 0, -1, -2 a transfer failed, -3 IRES or
// the sums do not fit, -4 L* of another type than 1 or 5.
void LLSM78(Int IRES, const Int* SUMS, const Int* MDI, std::span<Real> WSUB, Real* RLSUM,
            Int& IERR);

// Checks for the top superelement IELT that the load cases of the LCOM cards named by the LOHI
// commands exist. IERR 0, -2 a lookup failed, -8 loads missing or a case beyond IHLC (input-error
// lines on the print file).
void WAVE84(Int IELT, Int& IERR);

// Copies NWCD words from word IPCD1 of array IACD1 to word IPCD2 of array IACD2, at most NBUFF at
// a time through BUFFER. IERR 0 or -1.
void NCDM01(Int IACD1, Int IPCD1, Int IACD2, Int IPCD2, Int NWCD, Int* BUFFER, Int NBUFF,
            Int& IERR);

}  // namespace pelmox
