// The membrane drivers of the element loop: CSTA (element types 3 and 4), ILST (6), IQQE (8) and
// LQUA (9). Each reads its element's nodes, thicknesses and material, sets up the element's
// plane axes (COPL80), has the element library compute the in-plane stiffness and mass, widens
// them to three freedoms a node with a small normal stiffness (SING80) and a normal mass, turns
// them to the superelement's axes, places them into the freedom block of the element's nodes
// and stores them; then it calls the family's element-load driver. No damping.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The drivers of CSTA (EMPC80), ILST (EMPL80), IQQE (EMQQ80) and LQUA (EMQU80) for basic
// element ISE of superelement IELT with the element loop's LCTR (NLCTR words), GELM (NGELM words)
// and matrix-data file IFILE. IERR 0, or -1 data handling (ILST also material 0), -2 GELM(2) not
// ISE or a node outside the coordinate group (LQUA also material 0), -3 a reference record not
// fetched, -4 geometry number 0 or below -1, a record of the wrong kind, material 0 (CSTA, IQQE)
// or unusable, -5 material, axes, shape checks, products, freedom block or normal stiffness
// failed, -6 a kernel failed or LCTR(2) below -3, -7 a store failed, -8 (CSTA: transformation;
// others: load driver), -45 a thickness not above 0, -55 CSTA's axes, -85 CSTA's load driver.
// A failure names the element on the print file.
void EMPC80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM, Int IFILE,
            Int& IERR);
void EMPL80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM, Int IFILE,
            Int& IERR);
void EMQQ80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM, Int IFILE,
            Int& IERR);
void EMQU80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM, Int IFILE,
            Int& IERR);

}  // namespace pelmox
