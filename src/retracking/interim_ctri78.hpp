// Interim of the superelement index of the reaction print until displacement recovery brings
// the routines: CTRI78 answers "no index" and FTRI78 names a node by its external number.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Would build the superelement index of IELT below IELTS. Interim: INDEX -1 (no index) with a
// line on IW and IERR -1.
void CTRI78(Int IELTS, Int IELT, Int IPMPAI, Int* IARR, Int NARR, Int& INDEX, Int& IERR);
// LTRIP (0, 0, external node number from array 77) of internal node NODE of IELT for INDEX -1,
// ISTAT 0; for any other INDEX the interim has no answer: ISTAT -5, IERR -1.
void FTRI78(Int IELT, Int NODE, Int INDEX, Int* LTRIP, Int& ISTAT, Int& IERR);

}  // namespace pelmox
