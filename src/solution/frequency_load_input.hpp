// Frequency-response load input of the top superelement: the frequencies at which a harmonic
// response is wanted and the load vector of each, from the LOHI commands with their FRLO
// lists (FRLO86: equal frequencies merged, each solved once with all its load vectors) or from
// the arithmetic series of the FRQL commands (FRQL86). Both build a solution block in a
// control-data array (header of 10 words, the number of result cases per frequency, FRLO86
// also the result case of each pair position), the frequency list (circular frequencies) and
// the (load case, factor) pair list on the matrix-data file of MDFI word 36, and one RESF
// record per result case in the table that ALRF80 keeps at MPLCD slot 162.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Frequencies and load cases from LOHI with FRLO, LCOM, SCAL, SEAS for superelement IELT; the
// solution block in array IASOL from word IPSOL on. IERR 0; -1 data handling or a cut LOHI
// record; -2 a lookup (any non-zero status) or ALRF80 failed; -3 too many distinct
// frequencies; -5 an LCOM list whose length differs from its FRLO list; -6 IOPT other than 6
// or 7; -11 record length other than 49. IPSOL 0 without LOHI data.
void FRLO86(Int IELT, Int IASOL, Int& IPSOL, Int& IERR);
// Frequencies and load cases from the FRQL series (negative frequencies: eigenvalue numbers).
// IERR 0; -1; -2 ALRF80 or the eigenvalue read failed; -3 a card with more frequencies than the work areas hold (text);
// -4 no load cases (input-error text); -5 an eigenvalue number outside 1..NEIG (text); -6 a
// negative frequency without eigenvalues (text); -7 no top-level load-case data; -8 no
// complete FRQL card; -9 a series whose first load case is not among 1..NLTOP (text); -11.
void FRQL86(Int IELT, Int IASOL, Int& IPSOL, Int& IERR);

}  // namespace pelmox
