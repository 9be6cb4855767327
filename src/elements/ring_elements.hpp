// The ring element drivers of the harmonic loop: AXCS (ELTYP 41), AXLQ (42), AXLS (43) and AXQQ
// (44). Each reads its element's radii and axial coordinates from the node table (x is the
// radius, y the axial coordinate), the material (DMAT86), the integration record (GELINT) and
// the stress-point record (GELSTRP, whose station count becomes NSTPC of /AXMA/), has the
// element library compute the stiffness and the consistent or lumped mass of the current
// harmonic and stores them under the element's entry, then calls the type's load driver.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The driver of basic element ISE of superelement IELT with the harmonic loop's LCTR (NLCTR
// words), GELM (NGELM words) and matrix-data file IFILE; AXLS80 takes the node count NNODE (6)
// as its geometry flag. IERR 0, or -1 data handling, -2 GELM(2) not ISE or a node number
// outside 1..the node table, -3 a reference record not fetched, -4 an integration record not
// GELINT with word 2 equal to 1 or a count below 1, or a stress-point record not GELSTRP with
// word 2 at least 1, -5 more integration points than the element takes, GELSTRP word 3 above
// 9 or a station count outside 1..8, -6 the stiffness kernel failed, -7 the mass kernel, -8 a
// store, -9 the load driver, -10 DMAT86. A failure prints its error block on IW.
void AXCS80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM, Int IFILE,
            Int& IERR);
void AXLQ80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM, Int IFILE,
            Int& IERR);
void AXLS80(Int IELT, Int ISE, Int NNODE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM,
            Int IFILE, Int& IERR);
void AXQQ80(Int IELT, Int ISE, const Int* LCTR, Int NLCTR, const Real* GELM, Int NGELM, Int IFILE,
            Int& IERR);

}  // namespace pelmox
