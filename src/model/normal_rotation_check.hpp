// The check of the FTRS nodes of a superelement: FTRS (element type 25 without an element
// version from ELOP) holds the rotation about its normal only by an artificial stiffness of
// SINGK times its bending, with nothing coupling it to the membrane. A node where only FTRS
// elements meet, all in one plane, whose rotation about that plane's normal is a free freedom
// would be solved on that artificial stiffness alone: such nodes are refused by their external
// numbers. Where FTRS elements meet at an angle (a fold), the rotation about one normal is held
// by the bending of the others, and any other element or subelement at the node is left to
// give the rotation its stiffness. A rotation that is specified (codes 1, 2), dependent (3) or
// retained to the level above (4) is not free here.
#pragma once
#include <array>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// Normals within this sine of one another lie in one plane; a node's rotation about the normal
// is free when the normal lies within this sine of the span of its free rotation axes. A fold
// of this angle holds the rotation by 1e-6 of the bending, a hundred times SINGK's default.
inline constexpr Real kCoplanarSine = 1.0e-3;

// One node's part in the check: the unit normals of the FTRS elements that meet there, whether
// any other element or subelement does, and the free rotation axes (unit vectors, superelement
// axes).
struct NormalRotationNode {
  std::vector<std::array<Real, 3>> normals;
  bool otherElement = false;
  std::vector<std::array<Real, 3>> freeAxes;
};

// Whether the node's rotation about its FTRS elements' common normal is free without stiffness.
bool normalRotationUnheld(const NormalRotationNode& node);

// The check of superelement IELT of type ISETYP. IERR 0; -3 nodes refused (the lines on the
// print file and IW); -1 a read failed; -2 a lookup failed.
void checkShellNormalRotations(Int IELT, Int ISETYP, Int& IERR);

}  // namespace pelmox
