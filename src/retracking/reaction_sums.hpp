// Sums of reaction forces carried up the superelement hierarchy: a subelement's 6 x NRH sums
// (forces and moments about its origin) turned into its parent's coordinates and added there;
// at the top the table of the total sum of reaction forces.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// REACTR = REACSU referred to the parent's coordinates through "RSUPTRAN" record 1 (the
// identity when bit 1 of IFLAG is set): F' = R'F, M' = ±R'M (sign of det R), plus s x F' with
// s = -R't. IERR 0, -1 the record was not fetched, -2 a product failed.
void AGRF78(Int IFLAG, const Real* REACSU, Real* REACTR, Int& IERR);
// Carries the sums MACDS(8) of subelement ISUBNO into its parent's sums MACDP(8) (created on
// IFILE when 0 or less) by the subelement's placement in the parent's element records, then
// releases them (MACDS(8) = 0). MACDP(1) 0: prints the total sums of the top (IPSW07 >= 1).
// IERR 0, -1 data handling, -2 "CPRI", a transfer or a record shorter than 16 words, -4 ISUBNO
// beyond the parent's subelements, -5 no element record of ISUBNO, -6 the two sum matrices
// have other case counts. Nothing is added before the checks have passed.
void ILRF78(Int IFILE, Int ISUBNO, Int* MACDP, Int* MACDS, Int& IERR);

}  // namespace pelmox
