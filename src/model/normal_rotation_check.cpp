// checkShellNormalRotations: one pass over GELMNT1 finds the FTRS triangles and marks the nodes of
// every other element; without FTRS nothing more is read. Then GELMNT2 marks the subelements'
// nodes, GCOORD gives the triangles' normals and BNBCD the codes of the rotations; the candidate
// nodes' rotation axes come from their node transformation when they have one.
#include "model/normal_rotation_check.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "control/command_lookups.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/control_words.hpp"
#include "model/node_transformations.hpp"
#include "model/stored_records.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

using Vec = std::array<Real, 3>;

Vec cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Real dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

constexpr Int kFtrs = 25;

// The stored data words of the record that W read last from GROUP, all of them.
bool wholeRecord(const RecordWalker& w, const GroupEntry& group, std::vector<Real>& d) {
  const Int stored = group.address + w.used() - w.recordAddress() - 1;
  d.assign(static_cast<std::size_t>(std::max<Int>(stored, 0)), 0.0);
  return stored <= 0 || readRealWords(group.file, w.recordAddress() + 1, stored, d.data());
}

}  // namespace

bool normalRotationUnheld(const NormalRotationNode& node) {
  if (node.otherElement || node.normals.empty()) return false;
  const Vec& n = node.normals.front();
  for (const Vec& m : node.normals) {
    const Vec c = cross(n, m);
    if (std::sqrt(dot(c, c)) >= kCoplanarSine) return false;
  }
  // The free axes are orthonormal: the normal's part in their span is the sum of its squared
  // components along them.
  Real inSpan = 0.0;
  for (const Vec& a : node.freeAxes) inSpan += dot(a, n) * dot(a, n);
  return inSpan > 1.0 - kCoplanarSine * kCoplanarSine;
}

void checkShellNormalRotations(Int IELT, Int ISETYP, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM checkShellNormalRotations");
    writeMessage("     ERROR FLAG =" + intField(flag, 5));
    writeMessage("     IELT =" + intField(IELT, 9));
  };
  // An element version from ELOP gives type 25 a drilling membrane tied to its rotation.
  Int version = 0, e = 0;
  CARP80("ELOP", 0, 1, version, e);
  if (e == -4) e = 0, version = 0;
  if (e < 0) return fail(-2);
  if (version != 0) return;

  bool failed = false;
  const Int ipmplc = elements::readControlWord(11, 14 * (IELT - 1) + 13, failed);
  const Int ip13 = elements::readControlWord(12, ipmplc + 12, failed);
  const Int ip57 = elements::readControlWord(12, ipmplc + 56, failed);
  const Int nigt = elements::readControlWord(13, ip13 + 3, failed);
  if (failed) return fail(-1);
  std::vector<Int> mladi(3 * grp::GELMNT2);
  if (!readControlWords(kMladiArray, ip57, 3 * grp::GELMNT2, mladi.data())) return fail(-1);
  const GroupEntry gelmnt1 = groupEntry(mladi.data(), grp::GELMNT1);
  if (gelmnt1.words < 1) return;

  // Every GNODE record is five words (FECH80 has checked them).
  const GroupEntry gnode = groupEntry(mladi.data(), grp::GNODE);
  const Int nn = gnode.words / 5;
  Int count = 0;
  std::vector<Real> d;
  std::vector<std::array<Int, 3>> triangles;
  std::vector<bool> other(static_cast<std::size_t>(std::max<Int>(nn, 0)), false);
  auto touch = [&](Int node) {
    if (node >= 1 && node <= nn) other[static_cast<std::size_t>(node - 1)] = true;
  };
  {
    RecordWalker w(gelmnt1);
    while (w.next(count, d, 0)) {
      if (!wholeRecord(w, gelmnt1, d)) return fail(-1);
      std::array<Int, 3> corner{};
      bool ftrs = d.size() >= 7 && nearestInt(d[2]) == kFtrs;
      for (std::size_t k = 0; ftrs && k < 3; ++k) {
        corner[k] = nearestInt(d[4 + k]);
        if (corner[k] < 1 || corner[k] > nn) ftrs = false;
      }
      if (ftrs) {
        triangles.push_back(corner);
      } else {
        for (std::size_t k = 4; k < d.size(); ++k) touch(nearestInt(d[k]));
      }
    }
    if (w.failed()) return fail(-1);
  }
  if (triangles.empty()) return;
  {
    const GroupEntry gelmnt2 = groupEntry(mladi.data(), grp::GELMNT2);
    RecordWalker w(gelmnt2);
    while (w.next(count, d, 0)) {
      if (!wholeRecord(w, gelmnt2, d)) return fail(-1);
      for (std::size_t k = 17; k < d.size(); ++k) touch(nearestInt(d[k]));
    }
    if (w.failed()) return fail(-1);
  }
  // The coordinates of the nodes, in internal order, and the normals of the triangles at their
  // corners. A triangle without area is the element routine's to refuse: its corners pass.
  std::vector<Vec> coord(other.size());
  {
    RecordWalker w(groupEntry(mladi.data(), grp::GCOORD));
    while (w.next(count, d, 4)) {
      const Int node = nearestInt(d[0]);
      if (node >= 1 && node <= nn) coord[static_cast<std::size_t>(node - 1)] = {d[1], d[2], d[3]};
    }
    if (w.failed()) return fail(-1);
  }
  std::vector<NormalRotationNode> nodes(other.size());
  for (const auto& t : triangles) {
    const Vec& a = coord[static_cast<std::size_t>(t[0] - 1)];
    const Vec& b = coord[static_cast<std::size_t>(t[1] - 1)];
    const Vec& c = coord[static_cast<std::size_t>(t[2] - 1)];
    Vec n = cross({b[0] - a[0], b[1] - a[1], b[2] - a[2]}, {c[0] - a[0], c[1] - a[1], c[2] - a[2]});
    const Real length = std::sqrt(dot(n, n));
    for (Int node : t) {
      NormalRotationNode& at = nodes[static_cast<std::size_t>(node - 1)];
      if (!(length > 0.0)) at.otherElement = true;
      else at.normals.push_back({n[0] / length, n[1] / length, n[2] / length});
    }
  }
  for (std::size_t k = 0; k < other.size(); ++k)
    if (other[k]) nodes[k].otherElement = true;
  // The codes of the rotations; no record: all free.
  std::vector<std::array<Int, 3>> codes(other.size(), std::array<Int, 3>{});
  {
    RecordWalker w(groupEntry(mladi.data(), grp::BNBCD));
    while (w.next(count, d, 8)) {
      const Int node = nearestInt(d[0]), ndof = nearestInt(d[1]);
      if (node < 1 || node > nn) continue;
      for (Int j = 4; j <= 6 && j <= ndof; ++j)
        codes[static_cast<std::size_t>(node - 1)][static_cast<std::size_t>(j - 4)] =
            nearestInt(d[static_cast<std::size_t>(1 + j)]);
    }
    if (w.failed()) return fail(-1);
  }

  std::vector<Int> refused;
  std::vector<Int> search(static_cast<std::size_t>(std::max<Int>(nigt, 0) + 8), 0);
  for (Int node = 1; node <= nn; ++node) {
    NormalRotationNode& at = nodes[static_cast<std::size_t>(node - 1)];
    if (at.normals.empty() || at.otherElement) continue;
    std::array<Real, 9> T = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (nigt > 0) {
      Int itrans = 0, flag = 0;
      nodeRotationTransformation(IELT, node, search.data(), static_cast<Int>(search.size()), itrans,
                                 T.data(), flag);
      if (flag < 0) return fail(-2);
    }
    for (std::size_t j = 0; j < 3; ++j)
      if (codes[static_cast<std::size_t>(node - 1)][j] == 0) at.freeAxes.push_back({T[3 * j], T[3 * j + 1], T[3 * j + 2]});
    if (normalRotationUnheld(at)) refused.push_back(node);
  }
  if (refused.empty()) return;

  writeMessageBlanks(1);
  blankBoth();
  writeBoth(" *** ERROR *** Superelement type" + intField(ISETYP, 6) +
            ": the rotation about the shell normal is free at" +
            intField(static_cast<Int>(refused.size()), 6) + " FTRS nodes");
  blankBoth();
  writeBoth("     Only FTRS elements meet at these nodes, all in one plane, and the rotation about");
  writeBoth("     their normal is a free freedom: FTRS gives that rotation no stiffness.");
  writeBoth("     Hold the rotation about the shell's normal, or use FTAS/FQUS.");
  blankBoth();
  writeBoth(refused.size() <= 20 ? "     These nodes are:" : "     The first 20 nodes are:");
  for (std::size_t k = 0; k < refused.size() && k < 20; ++k) {
    Real external = 0.0;
    if (!readRealWords(gnode.file, gnode.address + 5 * (refused[k] - 1) + 1, 1, &external)) return fail(-1);
    writeBoth("      " + intField(nearestInt(external), 10));
  }
  blankBoth();
  writeMessageBlanks(1);
  writeMessage(" *** INPUT ERROR FOUND");
  IERR = -3;
}

}  // namespace pelmox
