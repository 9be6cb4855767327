// When a node's rotation about the normal of its FTRS elements counts as held: by a free
// rotation axis set that does not span the normal, by the bending of an FTRS element in
// another plane, or by any other element. Truth: the geometry by hand (a rotation about an axis
// that is not the normal has a part in the element's plane, which its bending holds).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/normal_rotation_check.hpp"

namespace pelmox {
namespace {

using Vec = std::array<Real, 3>;

TEST(NormalRotationCheck, TheRotationAboutTheCommonNormalIsFreeOnlyWhenTheFreeAxesSpanIt) {
  const double c = std::cos(0.5), s = std::sin(0.5);
  const Vec z = {0, 0, 1}, tilted = {0, -s, c};  // a plate turned by 0.5 about x
  const Vec ex = {1, 0, 0}, ey = {0, 1, 0}, ez = {0, 0, 1};
  // A node transformation whose third axis is the tilted normal.
  const Vec ty = {0, c, s};
  struct Case {
    const char* name;
    std::vector<Vec> normals;
    bool other;
    std::vector<Vec> freeAxes;
    bool unheld;
  } cases[] = {
      {"flat plate, rz free", {z, z, z}, false, {ez}, true},
      {"flat plate, every rotation free", {z, z}, false, {ex, ey, ez}, true},
      {"flat plate, rz held", {z, z}, false, {ex, ey}, false},
      {"flat plate, rz free, a beam at the node", {z}, true, {ez}, false},
      {"tilted plate, every rotation free", {tilted}, false, {ex, ey, ez}, true},
      {"tilted plate, only rz free: a part along its plane", {tilted}, false, {ez}, false},
      {"tilted plate, rx and rz free: their span misses the normal", {tilted}, false, {ex, ez}, false},
      {"tilted plate, ry and rz free: their span holds the normal", {tilted}, false, {ey, ez}, true},
      {"tilted plate, transformed axes, local rz free", {tilted}, false, {tilted}, true},
      {"tilted plate, transformed axes, local rz held", {tilted}, false, {ex, ty}, false},
      {"fold of 1e-4, every rotation free", {z, {0, -std::sin(1e-4), std::cos(1e-4)}}, false, {ex, ey, ez}, true},
      {"fold of 0.5, every rotation free", {z, tilted}, false, {ex, ey, ez}, false},
      {"opposite normals are one plane", {z, {0, 0, -1}}, false, {ez}, true},
      {"no FTRS at the node", {}, false, {ex, ey, ez}, false},
  };
  for (const auto& k : cases) {
    NormalRotationNode node{k.normals, k.other, k.freeAxes};
    EXPECT_EQ(normalRotationUnheld(node), k.unheld) << k.name;
  }
}

}  // namespace
}  // namespace pelmox
