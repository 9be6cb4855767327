// Internal nodal forces of a retracked superelement for its equilibrium check: the matrices
// W* = K·V* - P·L(J)* of its subelements summed into three matrices shaped like its specified,
// internal and retained displacement parts.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Sums the W* of every subelement of superelement MACD(1) (BAIF78 with IOPEQU and the load
// combination MACD(2); subelement i's MACD position is word IPMPAC+i-1 of array IAMPAC) into
// RINT(S)*, RINT(I)*, RINT(R)* (IPRIS, IPRII, IPRIR in array 41, 0 for an absent part), shaped
// as MACD(3), MACD(4), MACD(5). When a subelement gave a W*, IPRIR goes to MACD(7) and to word 7
// of the superelement's MACD record of retrack set ILASTR (path IPMPA in array 36, 0 the top).
// NWORK is the same on return as on entry. IERR 0; -1 data handling; -2/-3 reading the MACD
// list or the transformed-subelement list; -4 output-group records; -6 a record unreadable;
// -7 releasing W*; -8 write-back; -9 address words; -10 the retrack-matrix entry; -11 a service
// failed; -12 IWORK too small. On an error the three matrices are released (pointers 0) unless
// the data handling system has failed (it then refuses the release: they are handed back).
void MERR78(Int ILASTR, Int* MACD, Int IAMPAC, Int IPMPAC, Int IPMPA, Int IOPEQU, Int& IPRIS,
            Int& IPRII, Int& IPRIR, Int& IERR);

}  // namespace pelmox
