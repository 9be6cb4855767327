// Component-mode synthesis of a superelement and generalised freedoms among its subelements
// (GDOF80).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// IMODS 1 when IELT is reduced by component-mode synthesis (its RCMS command with value 2 not
// negative; a negative value 2 sets MPCD word 21 to 0); IGF 1 when a subelement carries
// generalised freedoms. A repeated superelement is followed to its master. IERR 0, -5 IELT
// below 1, -1 data handling.
void GDOF80(Int IELT, Int LEVEL, Int& IMODS, Int& IGF, Int& IERR);

}  // namespace pelmox
