// FlatShellStresses: SSFT78 and SSFQ78 in the retracking (and the kernel FQUS32 through SSFQ78)
// against closed forms, on a general triangle and quadrilateral in the XY-plane (stress axes
// along global X and Y). A linear in-plane field u = A x gives the plane-stress D e on both
// surfaces; the pure bending field w = k x^2/2 gives +-E k t/(2(1 - nu^2)) along x (nu times it
// along y) on the lower and upper surface; a LOCS vector normal to the element marks it for the
// warning list; ISTIF 1 hands on the centroid's membrane forces t (sx, sy, txy).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "retracking/flat_shell_stresses.hpp"
#include "stress_frame_fixture.hpp"

namespace pelmox::testing {
namespace {

constexpr Real kT = 0.01;

struct ShellType {
  const char* name;
  Int eltyp;
  std::vector<std::array<Real, 3>> xyz;
  Int nsp;
};
const ShellType kTypes[] = {
    {"FTRS", 25, {{0.2, 0.1, 0}, {2.1, 0.3, 0}, {0.9, 1.7, 0}}, 8},
    {"FQUS", 24, {{0.2, 0.1, 0}, {2.1, 0.3, 0}, {2.4, 1.6, 0}, {-0.1, 1.2, 0}}, 10},
};

class FlatShellStresses : public SolidFixture {
 protected:
  void SetUp() override {
    SolidFixture::SetUp();
    // No LOCS vector for the structure; GELTH 1 of thickness 0.01.
    const Int at = IACD03(56, 160);
    const std::vector<Int> zeros(160, 0);
    Int ip = at;
    NCDW01(56, ip, 160, zeros.data());
    ASSERT_EQ(at, 1);
    index.add({6, 1, 9, {1, kT}});
  }
  // GELM of a flat shell: user number 101, nodes 1..NNOD, material 5, thickness reference G17.
  void shell(const ShellType& t, Int g17 = 1) {
    gelm.assign(40, 0.0);
    gelm[0] = 101, gelm[1] = 1, gelm[2] = Real(t.eltyp);
    for (std::size_t i = 0; i < t.xyz.size(); ++i) gelm[4 + i] = Real(i + 1);
    gelm[9] = 5;
    gelm[16] = Real(g17);
  }
  Int runShell(const ShellType& t, Int istif = 0, Int iprint = 0) {
    Int ierr = 9;
    const Int n = static_cast<Int>(gelm.size());
    if (t.eltyp == 25)
      SSFT78(1, 1, iprint, 1, ipmpac, gelm.data(), n, ipmres, ip83, istif, 5, SM.data(), ierr);
    else
      SSFQ78(1, 1, iprint, 1, 1, ipmpac, gelm.data(), n, ipmres, ip83, istif, 5, SM.data(), ierr);
    return ierr;
  }
  void newMarks() {
    ip83 = IACD03(83, 2);
    putWord(83, ip83, 0);
    putWord(83, ip83 + 1, 0);
  }
  // Element displacements, six a node, of u = A (x, y) and w = k x^2/2 (rx = w,y, ry = -w,x).
  static std::vector<Real> displacements(const ShellType& t, const Mat3& A, Real k) {
    std::vector<Real> v;
    for (const auto& p : t.xyz) {
      const Real u = A[0][0] * p[0] + A[0][1] * p[1] + 1e-3, w = A[1][0] * p[0] + A[1][1] * p[1] - 2e-3;
      v.insert(v.end(), {u, w, k * p[0] * p[0] / 2, 0.0, -k * p[0], 0.0});
    }
    return v;
  }
  std::array<Real, 3> SM{};
  Int ip83 = 0;
};

std::array<Real, 3> planeHooke(Real ex, Real ey, Real g) {
  const Real c = kE / (1 - kNu * kNu);
  return {c * (ex + kNu * ey), c * (ey + kNu * ex), c * (1 - kNu) / 2 * g};
}

TEST_F(FlatShellStresses, MembraneAndBendingFieldsAgainstClosedForms) {
  const Mat3 A = {{{1.0e-3, 2.0e-4, 0}, {-5.0e-4, -4.0e-4, 0}, {0, 0, 0}}};
  const auto membrane = planeHooke(A[0][0], A[1][1], A[0][1] + A[1][0]);
  const Real k = 0.3;
  const auto bending = planeHooke(k * kT / 2, 0, 0);  // lower surface: strain +k t/2 along x
  struct Case {
    const char* name;
    Real membrane, bending;
  };
  for (const ShellType& t : kTypes)
    for (const Case& c : {Case{"membrane", 1, 0}, Case{"bending", 0, 1}, Case{"both", 1, 1}}) {
      SCOPED_TRACE(std::string(t.name) + " " + c.name);
      resetPrec74Capture();
      newMarks();
      nodes(t.xyz, 6);
      shell(t);
      const Int rows = 6 * static_cast<Int>(t.xyz.size());
      const Mat3 a = {{{c.membrane * A[0][0], c.membrane * A[0][1], 0}, {c.membrane * A[1][0], c.membrane * A[1][1], 0}, {0, 0, 0}}};
      macd(writeSupermatrix(5, {1, rows + 1}, {1, 2}, displacements(t, a, c.bending * k)), 0, 0, {1});
      ASSERT_EQ(runShell(t), 0);
      ASSERT_EQ(prec74Capture.records.size(), 2u);
      EXPECT_EQ(prec74Capture.records[0].name, "RDPOINTS");
      EXPECT_EQ(prec74Capture.records[0].words.size(), t.eltyp == 25 ? 60u : 66u);
      const auto got = stresses(1);
      ASSERT_EQ(got.size(), static_cast<std::size_t>(3 * t.nsp));
      // The record places point k by its number: the lower surface first, then the upper.
      const std::size_t half = got.size() / 2;
      for (std::size_t i = 0; i < half; ++i) {
        const std::size_t q = i % 3;
        const Real m = c.membrane * membrane[q], b = c.bending * bending[q];
        EXPECT_NEAR(got[i], m + b, 1e-9 * std::abs(bending[0])) << "lower word " << i;
        EXPECT_NEAR(got[half + i], m - b, 1e-9 * std::abs(bending[0])) << "upper word " << i;
      }
    }
}

// ISTIF 1: SM holds t times the centroid's mean membrane stresses of the last result case, in
// element axes (here the element's x runs from node 1 to node 2).
TEST_F(FlatShellStresses, GeometricStiffnessGetsTheCentroidMembraneForces) {
  const Mat3 A = {{{1.0e-3, 0, 0}, {0, -4.0e-4, 0}, {0, 0, 0}}};
  for (const ShellType& t : kTypes) {
    SCOPED_TRACE(t.name);
    resetPrec74Capture();
    newMarks();
    nodes(t.xyz, 6);
    shell(t);
    const Int rows = 6 * static_cast<Int>(t.xyz.size());
    std::vector<Real> v = displacements(t, Mat3{}, 0.2);
    const std::vector<Real> second = displacements(t, A, 0.2);
    v.insert(v.end(), second.begin(), second.end());
    macd(writeSupermatrix(5, {1, rows + 1}, {1, 3}, v), 0, 0, {1, 2});
    SM = {7, 7, 7};
    ASSERT_EQ(runShell(t, 1), 0);
    // Element x along node 1 -> node 2 at angle a: the strains of A turned into it.
    const Real dx = t.xyz[1][0] - t.xyz[0][0], dy = t.xyz[1][1] - t.xyz[0][1], L = std::hypot(dx, dy);
    const Real c = dx / L, s = dy / L;
    const Real ex = c * c * A[0][0] + s * s * A[1][1], ey = s * s * A[0][0] + c * c * A[1][1];
    const Real g = 2 * c * s * (A[1][1] - A[0][0]);
    const auto want = planeHooke(ex, ey, g);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(SM[static_cast<std::size_t>(i)], kT * want[static_cast<std::size_t>(i)], 1e-9 * kT * want[0]) << i;
  }
}

// A LOCS vector normal to the element: STRA79 substitutes an axis, the table says TRANSF 1 and
// the element is marked in array 83 for the warning list.
TEST_F(FlatShellStresses, ReferenceNormalToTheElementMarksIt) {
  Int file = 1;
  const Int at = IAMD03(file, 5);
  const Real w[5] = {4, 1, 0, 0, 1};
  Int ip = at;
  MAWT02(1, ip, 5, w);
  const Int entry[3] = {1, at, 4};
  ip = 151;
  NCDW01(56, ip, 3, entry);
  for (const ShellType& t : kTypes) {
    SCOPED_TRACE(t.name);
    resetPrec74Capture();
    newMarks();
    nodes(t.xyz, 6);
    shell(t);
    const Int rows = 6 * static_cast<Int>(t.xyz.size());
    macd(writeSupermatrix(5, {1, rows + 1}, {1, 2}, displacements(t, Mat3{}, 0.1)), 0, 0, {1});
    const std::size_t before = printLines().size();
    ASSERT_EQ(runShell(t, 0, 3), 0);
    EXPECT_EQ(getWord(83, ip83), 1);
    EXPECT_GT(getWord(83, ip83 + 1), 0);
    const auto lines = printLines();
    int marked = 0;
    for (std::size_t k = before; k < lines.size(); ++k)
      if (lines[k].find("    101      1") != std::string::npos && lines[k].find("  1         " + std::string(t.name)) != std::string::npos) ++marked;
    EXPECT_EQ(marked, t.nsp);
    EXPECT_TRUE(anyContains(std::vector<std::string>(lines.begin() + static_cast<long>(before), lines.end()),
                            " DEFINITION OF LOCAL STRESS COORDINATE SYSTEM"));
  }
}

// An element without results is named and passed over (SM cleared); a thickness reference of
// 0 or below -1 is refused with -4 before any result case.
TEST_F(FlatShellStresses, ElementsWithoutResultsOrThickness) {
  for (const ShellType& t : kTypes) {
    SCOPED_TRACE(t.name);
    resetPrec74Capture();
    newMarks();
    nodes(t.xyz, 6);
    shell(t);
    macd(0, 0, 0, {1});
    SM = {7, 7, 7};
    ASSERT_EQ(runShell(t, 1), 0);
    EXPECT_TRUE(anyContains(iwLines(), " WARNING Element       1 has no results."));
    EXPECT_EQ(SM, (std::array<Real, 3>{0, 0, 0}));
    EXPECT_TRUE(prec74Capture.records.empty());
    for (const Int g17 : {0, -2}) {
      shell(t, g17);
      EXPECT_EQ(runShell(t), -4) << g17;
      EXPECT_TRUE(anyContains(iwLines(), std::string(" *** ERROR RETURN FROM ") + (t.eltyp == 25 ? "SSFT78" : "SSFQ78")));
    }
  }
}

}  // namespace
}  // namespace pelmox::testing
