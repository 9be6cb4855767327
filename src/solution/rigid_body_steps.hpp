// The processing phase's rigid-body checks: RIGD91 checks the stiffness of the structure after
// its matrix interface file step, RIGL91 the reduced stiffness of a lower-level superelement
// after its reduction, each when a RIGD command is given for that superelement. The checks
// themselves live above this floor and are reached through MatrixFileActions.
#pragma once
#include <array>

#include "platform/types.hpp"

namespace pelmox {

// The first 14 values of a RIGD card (FOUND of them given) with the defaults of zero values:
// 1.0 for the translations, 2.5 degrees for the angles, 1.0E-4 for both limits.
std::array<Real, 14> rigidBodyParameters(const Real* card, Int FOUND);

// Checks the structure IELT. IERD 0; 1 the structure has no stiffness (a warning); -1 the
// lookup, the control data or the check failed.
void RIGD91(Int IELT, Int& IERD);
// Checks reduced superelement IELT (by node blocks when its MPAR word 19 is set, else by one
// product). IERD 0 or -1.
void RIGL91(Int IELT, Int& IERD);

}  // namespace pelmox
