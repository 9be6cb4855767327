// Paths of a higher-level superelement down to its first-level superelements: PATH80 gives
// every node the external node number of the first-level node it stands for and the chain of
// subelement positions that leads to it (IANOF, control-data array 85; IAPATH, array 84).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Path arrays of superelement IELTM, registered in MPLCD slots 84 and 85. IERR 0; -1 data
// handling or attach failure; -3 a higher-level subelement without path arrays; -4 a GELMNT2
// record out of order; -5 a subelement of more than 10,000 paths; -6 node counts that
// disagree; -7 more supernodes than nodes; -8 a failed reservation; -9 more than 9,999 paths,
// 100,000 record words, a supernode outside its subelement's path arrays, or node lists
// (MPIGC) out of order.
void PATH80(Int IELTM, Int& IERR);

}  // namespace pelmox
