// The merge step of a superelement (MERM91): the subelements' reduced stiffness, mass
// (consistent, or lumped to diagonals), point masses, damping, loads, nodal loads and geometric
// stiffness are added into the superelement's assembly matrices as its merge segment of KCTR
// requests; ADDC55 adds point masses into a consistent mass; DKM, DMM and DRM print the results.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Merges what the merge segment KCTRM requests; completed merges request the sequential save
// in the saving segment KCTRS. IERR 0 or -1 (segments not written back).
void MERM91(Int IELT, const Int* KCTRM, const Int* KCTRS, Int& IERR);
// Adds the point masses IPPM (slot 127) into the consistent matrices of kind IM. IERR 0; -1
// data handling; -2 DALL51, ADDD54 or the first addition; -3, -4 the second and third.
void ADDC55(Int IELT, Int IM, Int IPPM, Int& IERR);
// Prints of the stiffness (IOPT 1) or geometric stiffness (2), mass and load assembly matrices
// under IPSW05 (11 loads, 12 stiffness, 13 all, 14 mass). IERR 0 or -1.
void DKM(Int IELT, Int IOPT, Int& IERR);
void DMM(Int IELT, Int& IERR);
void DRM(Int IELT, Int& IERR);

}  // namespace pelmox
