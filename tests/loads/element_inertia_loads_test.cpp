// Inertia loads of elements and point masses: the products M·(g − a) read back from the
// element-load file against a plain hand loop over the same mass matrix and acceleration
// vectors; the sparse and the dense set of one field give the same vectors; bad records and
// arguments are refused; point masses reach the load matrix and the load sums (hand values).
#include <cmath>
#include <string>
#include <vector>

#include "loads/element_inertia_loads.hpp"
#include "loads/load_preparation.hpp"
#include "loads/load_sums.hpp"
#include "loads/loads_fixture.hpp"
#include "loads/point_mass_inertia_loads.hpp"

namespace pelmox::testing {
namespace {

constexpr Int kBgrav = 61, kBnacclo = 67;

class ElementInertiaLoads : public LoadsTest {
 public:
  // Superelement with nodes of 3 and 6 freedoms (NEDOF 9), NLT cases, and the element-load area.
  void prepare(Int NLT, Int IHLC = -1, const std::vector<Int>& imag = {}) {
    ASSERT_EQ(readCommands("Z\n"), 0);
    makeSuperelement({3, 6}, NLT, IHLC, imag);
    if (safe.NWORK() < 5000) safe.NWORK() = 5000;
    file = ICDR00(58, 31);
    base = IAMD03(file, 2 * NLT * 9 + 100 * 9);
    Int at = base;
    MDAC02(file, at, 2 * NLT * 9 + 100 * 9, 0.0);
    ASSERT_GE(safe.IERR(), 0);
  }
  // A full symmetric 9x9 mass (diagonally dominant, all entries distinct).
  static std::vector<Real> fullMass() {
    std::vector<Real> m(81);
    for (int i = 0; i < 9; ++i)
      for (int j = 0; j < 9; ++j) m[i + 9 * j] = 1.0 / (i + j + 1) + (i == j ? 10.0 + i : 0.0);
    return m;
  }
  // Runs LACC80 with MASS (type 2 or 4) in WORK and returns the NLC result vectors.
  std::vector<Real> run(Int type, const std::vector<Real>& mass, Int NLC, Int& ierr) {
    std::vector<Real> work(static_cast<std::size_t>(safe.NWORK()), 0.0);
    work[0] = static_cast<Real>(type);
    std::copy(mass.begin(), mass.end(), work.begin() + 1);
    const Int nodes[2] = {1, 2};
    Int icfree = 100;
    const Int n = NLC < 0 ? -NLC : NLC;
    LACC80(IELT, -1, file, base, base + n * 9, NLC, 2, nodes, icfree, work.data(), ierr);
    std::vector<Real> out(static_cast<std::size_t>(n * 9));
    Int at = base;
    MARD02(file, at, n * 9, out.data());
    return out;
  }
  // The hand product M·v (full or diagonal) of one vector.
  static std::vector<Real> times(Int type, const std::vector<Real>& m, const std::vector<Real>& v) {
    std::vector<Real> r(9, 0.0);
    for (int i = 0; i < 9; ++i)
      for (int j = 0; j < 9; ++j)
        r[i] += (type == 2 ? (i == j ? m[i] : 0.0) : m[i + 9 * j]) * v[j];
    return r;
  }
  static void expectNear(const std::vector<Real>& got, const std::vector<Real>& want,
                         const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_NEAR(got[i], want[i], 1e-12 * (1.0 + std::fabs(want[i]))) << what << " word " << i;
  }
  Int file = 0, base = 0;
};

TEST_F(ElementInertiaLoads, GravityAndNodalAccelerationsGiveMassTimesGravityMinusAcceleration) {
  // Case 1 gravity; case 2 gravity and six nodal accelerations of node 2 (summed); case 3 a
  // complex nodal acceleration of node 1 whose imaginary part is case 4; 3 user cases.
  prepare(4, 3, {0, 0, 4});
  addGroup(kBgrav, {{1, 0, 0, 0, 0, 0, -9.81, 0}, {2, 0, 0, 0, 1, 0, 0, 0}});
  addGroup(kBnacclo, {{2, 0, 0, 0, 2, 6, 1, 2, 3, 4, 5, 6},
                      {3, 0, 1, 0, 1, 3, 7, 8, 9, 0.5, 0.25, 0.125}});
  Int ierr = 9;
  LCOA80(IELT, ierr);
  ASSERT_EQ(ierr, 0);
  // By hand: gravity enters with its sign on each node's first three freedoms, accelerations
  // with the opposite sign.
  const std::vector<std::vector<Real>> fields = {
      {0, 0, -9.81, 0, 0, -9.81, 0, 0, 0},
      {1, 0, 0, 1 - 1, -2, -3, -4, -5, -6},
      {-7, -8, -9, 0, 0, 0, 0, 0, 0},
      {-0.5, -0.25, -0.125, 0, 0, 0, 0, 0, 0}};
  std::vector<Real> diag(9);
  for (int i = 0; i < 9; ++i) diag[i] = 2.0 + i;
  for (Int type : {4, 2}) {
    const std::vector<Real> m = type == 4 ? fullMass() : diag;
    Int at = base;
    MDAC02(file, at, 2 * 4 * 9, 0.0);
    const std::vector<Real> got = run(type, m, 4, ierr);
    ASSERT_EQ(ierr, 0) << "type " << type;
    std::vector<Real> want;
    for (const auto& f : fields) {
      const auto r = times(type, m, f);
      want.insert(want.end(), r.begin(), r.end());
    }
    expectNear(got, want, "type " + std::to_string(type));
  }
}

TEST_F(ElementInertiaLoads, SparseAndDenseSetsGiveTheSameVectors) {
  // Nodal accelerations on K of 20 cases: 1 makes a sparse set, 5 a dense one; 101 gravity
  // records without nodal accelerations make the set dense; 25 stay sparse with cases 1-5 listed
  // twice, 3 give one consecutive block. Each vector against the hand loop.
  struct Case {
    Int accelerated, gravity;
  };
  for (const Case c : {Case{1, 0}, Case{5, 0}, Case{0, 101}, Case{1, 3}, Case{0, 25}, Case{0, 3}}) {
    SCOPED_TRACE("accelerated " + std::to_string(c.accelerated) + " gravity " +
                 std::to_string(c.gravity));
    prepare(20);
    std::vector<std::vector<Real>> acc, grav;
    std::vector<std::vector<Real>> want(20, std::vector<Real>(9, 0.0));
    for (Int k = 0; k < c.accelerated; ++k) {
      const Int L = 3 + 4 * k;
      acc.push_back({static_cast<Real>(L), 0, 0, 0, 1, 3, 1.0 + L, 2, 3});
      want[L - 1][0] -= 1.0 + L, want[L - 1][1] -= 2, want[L - 1][2] -= 3;
    }
    for (Int k = 0; k < c.gravity; ++k) {
      const Int L = 1 + k % 20;
      const Real g = 0.5 + k;
      grav.push_back({static_cast<Real>(L), 0, 0, 0, g, 0, -g, 0});
      for (int n : {0, 3}) want[L - 1][n] += g, want[L - 1][n + 2] -= g;
    }
    addGroup(kBgrav, grav);
    addGroup(kBnacclo, acc);
    Int ierr = 9;
    LCOA80(IELT, ierr);
    ASSERT_EQ(ierr, 0);
    const auto m = fullMass();
    const std::vector<Real> got = run(4, m, 20, ierr);
    ASSERT_EQ(ierr, 0);
    std::vector<Real> all;
    for (const auto& v : want) {
      const auto r = times(4, m, v);
      all.insert(all.end(), r.begin(), r.end());
    }
    expectNear(got, all, "vectors");
  }
}

TEST_F(ElementInertiaLoads, BadArgumentsAndRecordsAreRefused) {
  prepare(2, 2);
  Int ierr = 9;
  std::vector<Real> work(static_cast<std::size_t>(safe.NWORK()));
  const Int nodes[2] = {1, 2};
  Int icfree = 100;
  LACC80(IELT, 0, file, base, base + 18, 2, 2, nodes, icfree, work.data(), ierr);
  EXPECT_EQ(ierr, -7) << "IELTBA 0";
  // Element 2 has an entry whose word 8 is 0: no mass, nothing happens.
  const Int entry[14] = {};
  Int ip = 15;
  NCDW01(11, ip, 14, entry);
  addGroup(kBgrav, {{1, 0, 0, 0, 0, 0, -9.81, 0}});
  LACC80(IELT, 2, file, base, base + 18, 2, 2, nodes, icfree, work.data(), ierr);
  EXPECT_EQ(ierr, 0);
  std::vector<Real> out(18, 1.0);
  Int at = base;
  MARD02(file, at, 18, out.data());
  EXPECT_EQ(out, std::vector<Real>(18, 0.0)) << "vectors untouched";
  struct Case {
    std::vector<std::vector<Real>> grav, nacc;
    Int flag;
    const char* what;
  };
  const Case cases[] = {
      {{}, {{1, 0, 1, 0, 1, 3, 1, 2, 3, 1, 2, 3}}, -2, "complex BNACCLO without a partner"},
      {{}, {{1, 0, 0, 0, 1, 9, 1, 2, 3}}, -2, "BNACCLO values past its length"},
      {{{1, 0, 0, 0, 0, 0, -9.81}}, {}, -2, "BGRAV of 7 words"},
      {{{3, 0, 0, 0, 0, 0, -9.81, 0}}, {}, -2, "BGRAV of case 3 of 2"},
  };
  for (const Case& c : cases) {
    addGroup(kBgrav, c.grav);
    addGroup(kBnacclo, c.nacc);
    LCOA80(IELT, ierr);
    ASSERT_EQ(ierr, 0) << c.what;
    run(2, std::vector<Real>(9, 1.0), 2, ierr);
    EXPECT_EQ(ierr, c.flag) << c.what;
  }
  EXPECT_TRUE(contains(maintenanceLines(), " *** ERROR RETURN FROM ENAC80"));
  // Rigid-body accelerations are evaluated at the nodes: a rotation about x through the origin
  // gives both nodes on the x-axis no acceleration, so the element is loaded without error.
  addGroup(kBgrav, {});
  addGroup(kBnacclo, {});
  addCoordinates({{0, 0, 0}, {1, 0, 0}});
  addGroup(grp::BRIGAC, {{1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}});
  run(2, std::vector<Real>(9, 1.0), 2, ierr);
  EXPECT_EQ(ierr, 0) << "BRIGAC";
  EXPECT_FALSE(contains(maintenanceLines(), " *** ERROR RETURN FROM ERIG80"));
  EXPECT_TRUE(contains(printLines(), " *** ERROR *** in Input Interface File record BNACCLO"));
}

TEST_F(ElementInertiaLoads, MassProductOfFullAndDiagonalMatricesInBlocks) {
  // MUMV80 directly: 7 dense vectors in blocks of 2 (NARR 4·N), added to what is stored, and a
  // sparse list naming case 3 twice (its two vectors summed). Hand loop as truth.
  prepare(7);
  const auto m = fullMass();
  std::vector<Real> in(63), prior(63);
  for (int i = 0; i < 63; ++i) in[i] = std::sin(1.0 + i), prior[i] = 0.25 * i;
  Int at = base + 63;
  MAWT02(file, at, 63, in.data());
  at = base;
  MAWT02(file, at, 63, prior.data());
  std::vector<Real> W(36);
  Int ierr = 9;
  const Int dense[1] = {0};
  MUMV80(m.data(), 4, file, base + 63, file, base, 9, 7, dense, 0, 1, W.data(), 36, ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<Real> got(63), want;
  at = base;
  MARD02(file, at, 63, got.data());
  for (int k = 0; k < 7; ++k) {
    auto r = times(4, m, {in.begin() + 9 * k, in.begin() + 9 * k + 9});
    for (int i = 0; i < 9; ++i) r[i] += prior[9 * k + i];
    want.insert(want.end(), r.begin(), r.end());
  }
  expectNear(got, want, "dense add");
  // Sparse, store: list (3, 3) of the first two input vectors into case 3.
  const Int list[2] = {3, 3};
  MUMV80(m.data(), 2, file, base + 63, file, base, 9, 7, list, 2, 1, W.data(), 36, ierr);
  ASSERT_EQ(ierr, 0);
  at = base + 18;
  std::vector<Real> c3(9);
  MARD02(file, at, 9, c3.data());
  auto r1 = times(2, m, {in.begin(), in.begin() + 9});
  auto r2 = times(2, m, {in.begin() + 9, in.begin() + 18});
  for (int i = 0; i < 9; ++i) r1[i] += r2[i] + want[18 + i];
  expectNear(c3, r1, "sparse add");
  MUMV80(m.data(), 3, file, base + 63, file, base, 9, 7, dense, 0, 0, W.data(), 36, ierr);
  EXPECT_EQ(ierr, -3) << "type 3";
  MUMV80(m.data(), 4, file, base + 63, file, base, 9, 7, dense, 0, 0, W.data(), 17, ierr);
  EXPECT_EQ(ierr, -4) << "NARR below 2N";
}

class PointMassInertiaLoads : public LoadsTest {
 public:
  void prepare(Int NLT) {
    ASSERT_EQ(readCommands("Z\n"), 0);
    makeSuperelement({6, 6}, NLT);
    if (safe.NWORK() < 5000) safe.NWORK() = 5000;
    const Int ipmgla = IACD03(67, 45);
    Int ip = ipmgla;
    CDAC01(67, ip, 45, 0);
    setSlot(67, ipmgla);
    addGroup(grp::IDENT, {{1, 1, 1, 0}});
    Int ierr = 9;
    ALSU80(IELT, ierr);
    ASSERT_EQ(ierr, 0);
  }
};

TEST_F(PointMassInertiaLoads, GravityOnATipMassReachesTheLoadMatrixAndTheSums) {
  // 100 at (3,0,0) on node 2 (six masses, the rotational ones 10), gravity (0,0,-9.81) in case
  // 1, a nodal acceleration (1,0,0,0,0,2) of node 2 in case 2. By hand: case 1 Fz = -981,
  // Y-RMOM = -x·Fz = 2943; case 2 Fx = -100 and Mz = -20.
  prepare(2);
  addCoordinates({{0, 0, 0}, {3, 0, 0}});
  addGroup(grp::BNMASS, {{2, 6, 100, 100, 100, 10, 10, 10, 99}});
  addGroup(kBgrav, {{1, 0, 0, 0, 0, 0, -9.81, 0}});
  addGroup(kBnacclo, {{2, 0, 0, 0, 2, 6, 1, 0, 0, 0, 0, 2}});
  Int ierr = 9;
  LCOA80(IELT, ierr);
  ASSERT_EQ(ierr, 0);
  PMAC80(IELT, 1, 1, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_GT(slot(103), 0) << "load matrix made";
  Int nrow = 0, ncol = 0;
  const std::vector<Real> q = dense(slot(103), nrow, ncol);
  ASSERT_EQ(nrow, 12);
  ASSERT_EQ(ncol, 2);
  std::vector<Real> want(24, 0.0);
  want[6 + 2] = 100 * -9.81;
  want[12 + 6] = -100, want[12 + 11] = -20;
  for (std::size_t i = 0; i < 24; ++i) EXPECT_NEAR(q[i], want[i], 1e-12) << "word " << i;
  const auto s1 = sums(1), s2 = sums(2);
  EXPECT_NEAR(s1[2], -981, 1e-9);
  EXPECT_NEAR(s1[7], 2943, 1e-9);
  EXPECT_NEAR(s2[0], -100, 1e-12);
  EXPECT_NEAR(s2[5], -20, 1e-12);
  // Without accelerations nothing happens; a mode other than 1 or 2 is refused.
  struct Case {
    Int level, mode, flag;
  };
  for (const Case c : {Case{2, 1, 0}, Case{1, 3, -6}}) {
    PMAC80(IELT, c.level, c.mode, ierr);
    EXPECT_EQ(ierr, c.flag) << "level " << c.level << " mode " << c.mode;
  }
  addGroup(grp::BNMASS, {{3, 6, 1, 1, 1, 1, 1, 1}});
  PMAC80(IELT, 1, 1, ierr);
  EXPECT_EQ(ierr, -5) << "node 3 of 2";
}

}  // namespace
}  // namespace pelmox::testing
