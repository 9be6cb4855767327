// Tests of the mass sums: point masses and element masses of a first-level superelement, the
// stored sums of turned and mirrored subelements, the centroid and its fallback, the order
// limit of element matrices, and the print. Expected matrices are the closed-form rigid-body
// mass of point masses (mass, static moments, inertia tensor) and of a uniform bar.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "control/working_file_attach.hpp"
#include "elements/allocate_stiffness.hpp"
#include "load_fixture.hpp"
#include "loads/mass_sums.hpp"
#include "matrix/supermatrix_control.hpp"

namespace pelmox::testing {
namespace {

using M6 = std::vector<Real>;  // 6 x 6 by columns

// The rigid-body mass about the origin of a point mass M at X: mass, static moments and the
// inertia tensor about the origin.
M6 pointMass(Real m, std::array<Real, 3> x) {
  M6 g(36, 0.0);
  auto s = [&](int i, int j, Real v) { g[(j - 1) * 6 + i - 1] = g[(i - 1) * 6 + j - 1] = v; };
  s(1, 1, m), s(2, 2, m), s(3, 3, m);
  s(1, 5, m * x[2]), s(1, 6, -m * x[1]), s(2, 4, -m * x[2]);
  s(2, 6, m * x[0]), s(3, 4, m * x[1]), s(3, 5, -m * x[0]);
  s(4, 4, m * (x[1] * x[1] + x[2] * x[2])), s(5, 5, m * (x[0] * x[0] + x[2] * x[2]));
  s(6, 6, m * (x[0] * x[0] + x[1] * x[1]));
  s(4, 5, -m * x[0] * x[1]), s(4, 6, -m * x[0] * x[2]), s(5, 6, -m * x[1] * x[2]);
  return g;
}

class MassSums : public LoadFixture {
 protected:
  void TearDown() override {
    setWorkingFileAttach(nullptr);
    LoadFixture::TearDown();
  }
  // Superelement 1 on level 2 whose one subelement, element 2, has the stored sums SUB with
  // centroid Q on file 2, placed by R (by columns) and T (x_sub = R·x + t).
  void parentOfOneSubelement(const M6& sub, const std::array<Real, 3>& q, const std::vector<Real>& R,
                             const std::array<Real, 3>& t) {
    element(2, 1, 0);
    Int file = 2;
    const Int a = IAMD03(file, 39);
    Int ip = a;
    MAWT02(2, ip, 36, sub.data());
    MAWT02(2, ip, 3, q.data());
    const Int desc[6] = {2, a, 36, 2, a + 36, 3};
    ip = word(12, mplcd(2) + 66) + 33;
    NCDW01(67, ip, 6, desc);
    element(1, 1, 0, {2});
    setLevel(1, 2, 1);
    group(1, 6, {{1, 0, 0, 0}});
    std::vector<Real> g2 = {1, 0, 0, 0};
    g2.insert(g2.end(), R.begin(), R.end());
    g2.insert(g2.end(), t.begin(), t.end());
    group(1, 49, {g2});
  }
  void SetUp() override {
    LoadFixture::SetUp();
    commands(true);
    put(58, 45, 2);
    if (safe.MAXSUB() < 1) safe.MAXSUB() = 64;
  }
  // First-level superelement 1 with elements ELEMENTS (element numbers) and nodes at COORDS
  // with FREEDOMS each; element k's nodes NODES[k].
  void firstLevel(const std::vector<Int>& elements, const std::vector<std::array<Real, 3>>& coords,
                  const std::vector<Int>& freedoms, const std::vector<std::vector<Int>>& nodes) {
    element(1, static_cast<Int>(elements.size()), 0, elements);
    for (Int e : elements) put(11, 14 * (e - 1) + 1, 0), put(11, 14 * (e - 1) + 8, 0);
    setLevel(1, 1, static_cast<Int>(coords.size()));
    std::vector<std::vector<Real>> g;
    for (std::size_t n = 0; n < coords.size(); ++n)
      g.push_back({static_cast<Real>(n + 1), coords[n][0], coords[n][1], coords[n][2]});
    group(1, 6, g);
    Int f = 1;
    put(12, mplcd(1) + 14, 101);
    for (std::size_t n = 0; n <= freedoms.size(); ++n) {
      put(15, 101 + static_cast<Int>(n), f);
      if (n < freedoms.size()) f += freedoms[n];
    }
    put(12, mplcd(1) + 15, 201);
    put(12, mplcd(1) + 16, 301);
    Int pos = 1;
    for (std::size_t k = 0; k <= nodes.size(); ++k) {
      put(16, 201 + static_cast<Int>(k), pos);
      if (k < nodes.size())
        for (Int n : nodes[k]) put(17, 300 + pos++, n);
    }
  }
  static void setLevel(Int ielt, Int level, Int nig) {
    put(11, 14 * (ielt - 1) + 2, level);
    const Int p13 = word(12, mplcd(ielt) + 12);
    put(13, p13, nig);
    put(13, p13 + 32, 45);
  }
  // The stored item at MGLADI words W..W+2 of IELT.
  static std::vector<Real> stored(Int ielt, Int w) {
    const auto d = words(67, word(12, mplcd(ielt) + 66) + w - 1, 3);
    return d[2] > 0 ? reals(d[0], d[1], d[2]) : std::vector<Real>{};
  }
  static void expectNear(const std::vector<Real>& got, const std::vector<Real>& want,
                         const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t k = 0; k < got.size(); ++k)
      EXPECT_NEAR(got[k], want[k], 1e-12 * (1 + std::fabs(want[k]))) << what << " word " << k + 1;
  }
};

// Mass 2 on the translations of a node at (1,2,3); six masses on a node of three freedoms use
// three; freedom 1 only: the centroid system is singular, flag 1 and the X-row fallback.
TEST_F(MassSums, PointMassesOfAFirstLevelSuperelement) {
  struct Case {
    std::vector<Real> record;
    Int flag;
    std::vector<Real> centroid;
  };
  const Case cases[] = {
      {{1, 3, 2, 2, 2}, 0, {1, 2, 3}},
      {{1, 6, 2, 2, 2, 5, 5, 5}, 0, {1, 2, 3}},  // more masses than freedoms
      {{1, 1, 2}, 1, {0, 2, 3}},
  };
  for (const Case& c : cases) {
    firstLevel({2}, {{1, 2, 3}}, {3}, {{1}});
    group(1, 48, {c.record});
    Int ierr = 9;
    SMCF80(1, ierr);
    ASSERT_EQ(ierr, c.flag);
    const auto g = stored(1, 34);
    expectNear(stored(1, 37), c.centroid, "centroid");
    if (c.flag == 0) {
      expectNear(g, pointMass(2, {1, 2, 3}), "GMASS");
      EXPECT_EQ(g[24], 6);    // M(1,5)
      EXPECT_EQ(g[30], -4);   // M(1,6)
      EXPECT_EQ(g[19], -6);   // M(2,4)
      EXPECT_EQ(g[21], 26);   // M(4,4)
      EXPECT_EQ(g[34], -12);  // M(5,6)
      M6 atCentroid(36, 0.0);
      atCentroid[0] = atCentroid[7] = atCentroid[14] = 2;
      expectNear(stored(1, 40), atCentroid, "mass at centroid");
      expectNear(stored(1, 43), g, "nodal part");
    }
  }
  EXPECT_TRUE(anyContains(iwLines(), " *** WARNING   SMCF80 COULD NOT COMPUTE THE CENTROID FOR IELT ="));
}

// A bar of mass m between (0,0,0) and (2,0,0) with the consistent mass m/6·[2 1; 1 2] in each
// direction: total m, centroid (1,0,0), and about the centroid the inertia of a rod, m·L²/12
// about y and z.
TEST_F(MassSums, ElementMassesOfAFirstLevelSuperelement) {
  firstLevel({2}, {{0, 0, 0}, {2, 0, 0}}, {3, 3}, {{1, 2}});
  const Real m = 6.0;
  std::vector<Real> em(36, 0.0);
  for (int d = 0; d < 3; ++d) {
    em[d * 6 + d] = em[(d + 3) * 6 + d + 3] = 2 * m / 6;
    em[(d + 3) * 6 + d] = em[d * 6 + d + 3] = m / 6;
  }
  std::vector<Int> iwa(2000);
  std::vector<Real> wa(20000);
  Int ierr = 0;
  ALLM83(2, 2, 6, em.data(), iwa.data(), wa.data(), ierr);
  ASSERT_EQ(ierr, 0);
  SMCF80(1, ierr);
  ASSERT_EQ(ierr, 0);
  expectNear(stored(1, 37), {1, 0, 0}, "centroid");
  const auto c = stored(1, 40);
  EXPECT_NEAR(c[0], m, 1e-12);
  EXPECT_NEAR(c[28], m * 4 / 12, 1e-12);  // about y
  EXPECT_NEAR(c[35], m * 4 / 12, 1e-12);  // about z
  EXPECT_NEAR(c[21], 0, 1e-12);           // about the bar's axis
  EXPECT_EQ(stored(1, 43), std::vector<Real>{});  // no point masses
  // An element matrix of order 142 is refused before it is read.
  const Int big = MCDE03(4, 142, 142, safe.MAXSUB(), safe.MAXSUB(), 41, 42);
  put(11, 14 * (2 - 1) + 8, big);
  SMCF80(1, ierr);
  EXPECT_EQ(ierr, -35);
}

// Subelements carry their stored sums into the parent turned by R and moved by t (x_sub = R·x +
// t), mirrored ones too: a point mass m at q of the subelement counts as the same mass at
// x = R'(q - t) of the parent.
TEST_F(MassSums, TurnedAndMirroredSubelements) {
  const std::array<Real, 3> q = {1, 2, 3};
  const Real m = 5.0;
  struct Case {
    const char* name;
    std::vector<Real> R;  // by columns
    std::array<Real, 3> t;
  };
  const Case cases[] = {
      {"plain", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, -2}},
      {"90 degrees about z", {0, 1, 0, -1, 0, 0, 0, 0, 1}, {1, 0, 0}},
      {"mirrored in x", {-1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.5, 0, 0}},
  };
  for (const Case& c : cases) {
    parentOfOneSubelement(pointMass(m, q), q, c.R, c.t);
    Int ierr = 9;
    SMCH80(1, ierr);
    ASSERT_EQ(ierr, 0) << c.name;
    std::array<Real, 3> x{};
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) x[i] += c.R[i * 3 + k] * (q[k] - c.t[k]);
    expectNear(stored(1, 34), pointMass(m, x), c.name);
    expectNear(stored(1, 37), {x[0], x[1], x[2]}, c.name);
  }
}

// An attach routine that notes the elements it is asked for and answers FLAG, attaching nothing.
namespace attachCalls {
std::vector<Int> elements;
Int flag = 0;
void attach(Int IELT, Int& NLIST, Int& IFILE, Int& IERR) {
  elements.push_back(IELT);
  NLIST = 0;
  IFILE = 0;
  IERR = flag;
}
}  // namespace attachCalls

// In a split run the subelement's working file, written by another process, is attached while
// its sums are read: the parent then holds them; a file that cannot be attached ends SMCH80
// with -7 and its line.
TEST_F(MassSums, SubelementWorkingFileIsAttachedWhileItsSumsAreRead) {
  const std::array<Real, 3> q = {1, 2, 3};
  for (const Int flag : {0, -1}) {
    SCOPED_TRACE("attach flag " + std::to_string(flag));
    attachCalls::elements.clear();
    attachCalls::flag = flag;
    setWorkingFileAttach(&attachCalls::attach);
    parentOfOneSubelement(pointMass(5.0, q), q, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0});
    Int ierr = 9;
    SMCH80(1, ierr);
    EXPECT_EQ(attachCalls::elements, std::vector<Int>{2});
    if (flag == 0) {
      ASSERT_EQ(ierr, 0);
      expectNear(stored(1, 34), pointMass(5.0, q), "the subelement's sums");
    } else {
      EXPECT_EQ(ierr, -7);
      EXPECT_TRUE(anyEquals(iwLines(), "     ERROR WHEN OPENING REMOTE MD SYSTEM"));
    }
  }
}

// The print of the stored sums, and the warning of a dynamic analysis without mass.
TEST_F(MassSums, PrintOfTheStoredSums) {
  firstLevel({2}, {{1, 2, 3}}, {3}, {{1}});
  group(1, 48, {{1, 3, 100, 100, 100}});
  group(1, 1, {{1, 1}});  // IDENT: level 1, type 1
  Int ierr = 9;
  SMCF80(1, ierr);
  ASSERT_EQ(ierr, 0);
  PMSU80(1, ierr);
  ASSERT_EQ(ierr, 0);
  const auto lines = printed();
  EXPECT_TRUE(anyEquals(lines, "     *** SUM OF MASSES AND CENTROID FOR SUPERELEMENT TYPE     1  ON LEVEL  1  ***"));
  EXPECT_TRUE(anyEquals(lines, "  MASS MATRIX IN GLOBAL COORDINATE SYSTEM (OF THE SUPERELEMENT):"));
  // Fields of 12 from columns 2, 17, 32, ...
  EXPECT_TRUE(anyEquals(lines, "  1.00000E+02    0.00000E+00    0.00000E+00    0.00000E+00    3.00000E+02   -2.00000E+02"));
  EXPECT_TRUE(anyEquals(lines, "  1.0000E+00     2.0000E+00     3.0000E+00"));
  EXPECT_TRUE(anyEquals(lines, "  CONTRIBUTION FROM NODAL MASSES IN GLOBAL COORDINATE SYSTEM"));
  EXPECT_TRUE(anyEquals(lines, "  MASS MATRIX AT CENTROID:"));
  // A database whose MGLADI has 39 words: GMASS and CENTROID recorded, the mass at the centroid
  // not, and the print says so.
  firstLevel({2}, {{1, 2, 3}}, {3}, {{1}});
  group(1, 48, {{1, 3, 100, 100, 100}});
  group(1, 1, {{1, 1}});
  put(13, word(12, mplcd(1) + 12) + 32, 39);
  SMCF80(1, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(stored(1, 34).size(), 36u);
  EXPECT_TRUE(anyEquals(iwLines(), "     CD-ARRAY MGLADI IS TOO SMALL FOR MASS SUMS =   39"));
  PMSU80(1, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(anyEquals(printed(), " Mass in centroid is not stored."));
  // An eigenvalue analysis (EIGL) and no mass at all: the warning, nothing stored.
  firstLevel({2}, {{1, 2, 3}}, {3}, {{1}});
  put(56, 18, 4);
  SMCF80(1, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(anyEquals(printed(), " *** WARNING There is no mass defined for this superelement"));
  EXPECT_EQ(stored(1, 34), std::vector<Real>{});
}

}  // namespace
}  // namespace pelmox::testing
