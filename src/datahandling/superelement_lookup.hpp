// Superelement number lookup in the table of superelements of the run (IAS), which the
// superelement layer keeps in a control-data array described by /ISELTY/.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// OPTION "S": ELEMENT becomes the internal element number of superelement type TYPE; "N":
// TYPE becomes the superelement type number of internal element ELEMENT. The result is 0 when
// the search fails, with the error text on unit IW; a failed control-data read leaves IERR as
// the read set it.
void NSNO00(char OPTION, Int& TYPE, Int& ELEMENT);

}  // namespace pelmox
