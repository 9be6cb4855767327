// Checks of a superelement's stored interface-file records before it is registered (FECH80):
// the IDENT, GNODE, GCOORD, GELMNT1 and GELREF1 groups exist, have the right record lengths
// and follow the internal numbering; numbers that passed through 4-byte reals are still exact;
// every basic element has an allowed type, the references its type needs, existing nodes with
// the right number of freedoms and no node twice (FCCH80); then the nodal masses and boundary
// conditions (FNCH80) and the rigid-body accelerations and linear dependencies (FBCH80,
// LDCH80). Every finding of one superelement is reported in one pass, on the print file and
// the maintenance unit IW.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Checks the records of the superelement whose MLADI starts at word IPMLAD of array 57.
// IERR 0; -3 a data error; -2 a callee failed otherwise; -1 a read failed.
void FECH80(Int IPMLAD, Int& IERR);
// Checks the BNMASS (IRTYP 1) or BNBCD (IRTYP 2) records. IERR 0, 1 warnings, -3, -1.
void FNCH80(Int IRTYP, Int IPMLAD, Int& IERR);
// Counts element ISE (external number IELNOX) in NELERR when two of its NINOD internal nodes
// NODE are the same, reporting it (the GNODE group at file IFNOD, address IPNOD, NWNOD
// words). IERR 0 or -1.
void FCCH80(Int ISE, Int IELNOX, Int IFNOD, Int IPNOD, Int NWNOD, const Int* NODE, Int NINOD,
            Int& NELERR, Int& IERR);

// The largest integer n such that every integer 1..n is exact as a 4-byte real (16,777,216).
Int reliableRange();

}  // namespace pelmox
