// Rigid-body accelerations and the inertia loads of 2-node beams: the reversed accelerations of a
// field at a point (closed forms), the words a BRIGAC group needs, and the span-load records
// written for beams from rigid-body, gravity and nodal accelerations, read back from the 4-byte
// file and compared with mass per length times acceleration computed by hand.
#include "datahandling/allocation_accounts.hpp"
#include "loads/beam_inertia_loads.hpp"
#include "loads/load_preparation.hpp"
#include "loads/loads_fixture.hpp"
#include "loads/rigid_body_accelerations.hpp"

namespace pelmox::testing {
namespace {

// Fields 1..20 of a BRIGAC record: load case, complex flag, reference point, a, w (real), and
// the imaginary a and w.
std::vector<Real> brigac(Real llc, Real cplx, std::array<Real, 3> x0, std::array<Real, 3> a,
                         std::array<Real, 3> w, std::array<Real, 6> imag = {}) {
  std::vector<Real> f = {llc, 0, cplx, 0, x0[0], x0[1], x0[2], 0, a[0], a[1], a[2], w[0], w[1], w[2]};
  if (cplx != 0.0) f.insert(f.end(), imag.begin(), imag.end());
  return f;
}

// N 4-byte reals from value address AT of FILE.
std::vector<float> singles(Int file, Int at, Int n) {
  std::vector<float> v(static_cast<std::size_t>(n));
  MARS02(file, at, n, v.data());
  return v;
}

using RigidBodyAccelerations = LoadsTest;

TEST_F(RigidBodyAccelerations, FieldsGiveReversedAccelerationsAtAPoint) {
  struct Case {
    std::array<Real, 3> point;
    std::vector<Real> card;
    std::array<Real, 6> accr;
    bool imaginary;
  };
  const std::vector<Case> cases = {
      // At the reference point: -(a, w).
      {{1, 2, 3}, brigac(1, 0, {1, 2, 3}, {1, 2, 3}, {4, 5, 6}), {-1, -2, -3, -4, -5, -6}, false},
      // w = (0,0,1) at r = (1,0,0): w × r = (0,1,0).
      {{1, 0, 0}, brigac(1, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}), {0, -1, 0, 0, 0, -1}, false},
      // Complex flag 0.4 rounds to 0: ACCI untouched; 1.4 rounds to 1.
      {{0, 0, 0}, brigac(1, 0.4, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}), {-1, 0, 0, 0, 0, 0}, false},
      {{0, 0, 0}, brigac(1, 1.4, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 2, 0, 0, 0, 0}),
       {-1, 0, 0, 0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    std::vector<Real> card = c.card;
    card.resize(20, 0.0);
    Real accr[6], acci[6] = {9, 9, 9, 9, 9, 9};
    RIGA80(c.point.data(), card.data(), accr, acci);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(accr[k], c.accr[k]) << "component " << k;
    EXPECT_EQ(acci[1], c.imaginary ? -2.0 : 9.0);
  }
}

TEST_F(RigidBodyAccelerations, GroupsCountAndBeamRecordsCarryMassTimesAcceleration) {
  makeSuperelement({6, 6}, 2);
  const GroupEntry g = addGroup(grp::BRIGAC,
                                {brigac(1, 0, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}),
                                 brigac(2, 1, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 1, 0, 0, 0}),
                                 {2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}});  // a = (0,1,0) only
  const Int desc[3] = {g.file, g.address, g.words};
  Int nw = 0, ierr = 9;
  CRIG80(desc, nw, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(nw, 59) << "two real records of 17 words and one complex of 25";
  // A beam from (0,0,0) to (2,0,0), density 2 and area 3: mass per length 6.
  Int file = ICDR00(58, 43);
  const Int address = IAMS03(file, 59);
  Int IADBEL[3] = {file, address, 0};
  const Real xyz[6] = {0, 0, 0, 2, 0, 0};
  BRIG80(5, 2, xyz, 2.0, 3.0, desc, IADBEL, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(IADBEL[1], address + 59);
  const auto r = singles(file, address, 59);
  // Record 1: uniform a = (1,0,0) gives -6 in x at both ends.
  EXPECT_EQ(std::vector<float>(r.begin(), r.begin() + 17),
            (std::vector<float>{16, 1, 1, 0, 0, 5, 0, 0, 6, 0, -6, 0, 0, -6, 0, 0, 0}));
  // Record 2: w = (0,0,1): end 2 at r = (2,0,0) has -6·(0,2,0); the imaginary part is uniform.
  EXPECT_EQ(r[17], 24.0f);
  EXPECT_EQ(r[17 + 3], 1.0f);
  EXPECT_EQ(r[17 + 14], -12.0f);
  EXPECT_EQ(r[17 + 18], -6.0f);
  EXPECT_EQ(r[17 + 21], -6.0f);
  // Record 3 is shorter: its rotation reads as zero, not as record 2's.
  EXPECT_EQ(std::vector<float>(r.begin() + 42 + 10, r.begin() + 42 + 16),
            (std::vector<float>{0, -6, 0, 0, -6, 0}));
  // A load case beyond NR, a complex flag 2: bad records; the address stays.
  for (const auto& bad : {brigac(3, 0, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}),
                          brigac(1, 2, {0, 0, 0}, {1, 0, 0}, {0, 0, 0})}) {
    const GroupEntry b = addGroup(grp::BRIGAC, {bad});
    const Int d2[3] = {b.file, b.address, b.words};
    Int at[3] = {file, address, 0};
    BRIG80(5, 2, xyz, 2.0, 3.0, d2, at, ierr);
    EXPECT_EQ(ierr, -3);
    EXPECT_EQ(at[1], address);
  }
  const GroupEntry b = addGroup(grp::BRIGAC, {brigac(1, 2, {0, 0, 0}, {1, 0, 0}, {0, 0, 0})});
  const Int d3[3] = {b.file, b.address, b.words};
  CRIG80(d3, nw, ierr);
  EXPECT_EQ(ierr, -3) << "complex flag 2 would write 25 words into a 17-word slot";
  EXPECT_TRUE(contains(printLines(), " *** ERROR *** in Input Interface File record BRIGAC"));
}

class BeamInertiaLoads : public LoadsTest {
 public:
  // Two beams 1-2 and 2-3 along x (nodes at x = 0, 1, 2), density 7850, area 0.01, and the
  // beam data records, element type counts and node lists that the load preparation reads.
  void beams(Int NLT = 1) {
    makeSuperelement({6, 6, 6}, NLT, -1, {}, 2);
    const Int p53 = IACD03(53, 100);
    Int ip = p53;
    CDAC01(53, ip, 100, 0);
    set(53, p53 + 14, 2);
    setSlot(53, p53);
    const Int mpigc[3] = {1, 3, 5}, migc[4] = {1, 2, 2, 3};
    const Int p16 = IACD03(16, 3), p17 = IACD03(17, 4);
    ip = p16;
    NCDW01(16, ip, 3, mpigc);
    ip = p17;
    NCDW01(17, ip, 4, migc);
    setSlot(16, p16);
    setSlot(17, p17);
    std::vector<Real> rec(70, 0.0);
    for (int b = 0; b < 2; ++b) {
      Real* r = rec.data() + 35 * b;
      r[0] = b + 1;
      r[2] = b;
      r[3] = b + 1;
      r[11] = 7850.0;
      r[16] = 0.01;
    }
    Int file = ICDR00(58, 4);
    const Int address = IAMD03(file, 70);
    ip = address;
    MAWT02(file, ip, 70, rec.data());
    const Int ipmgla = IACD03(67, 45);
    ip = ipmgla;
    CDAC01(67, ip, 45, 0);
    setSlot(67, ipmgla);
    const Int triple[3] = {file, address, 70};
    ip = ipmgla;
    NCDW01(67, ip, 3, triple);
    ASSERT_GE(safe.IERR(), 0);
  }
  // The span-load records of MGLADI words 25-27.
  std::vector<float> spans() {
    const Int ipmgla = slot(67);
    return singles(ICDR00(67, ipmgla + 24), ICDR00(67, ipmgla + 25), ICDR00(67, ipmgla + 26));
  }
};

TEST_F(BeamInertiaLoads, GravityGivesAUniformRecordPerBeam) {
  ASSERT_EQ(readCommands("Z\n"), 0);
  beams();
  addGroup(61, {{1, 0, 0, 0, 0, 0, -9.81, 0}});
  Int ierr = 9;
  ACCB80(IELT, ierr);
  ASSERT_EQ(ierr, 0);
  const auto r = spans();
  ASSERT_EQ(r.size(), 34u);
  // Mass per length 7850 · 0.01 = 78.5; times -9.81 in z: -770.085 at both ends.
  const float q = static_cast<float>(78.5 * -9.81);
  for (int b = 0; b < 2; ++b) {
    const std::vector<float> want = {16, 1, 1, 0, 0, static_cast<float>(b + 1), 0, 0, 6, 0,
                                     0,  0, q, 0, 0, q, 0};
    EXPECT_EQ(std::vector<float>(r.begin() + 17 * b, r.begin() + 17 * (b + 1)), want) << "beam " << b + 1;
  }
  EXPECT_TRUE(contains(maintenanceLines(), "     ACCB80: NWALLO =        34"));
}

TEST_F(BeamInertiaLoads, NodalAccelerationsMakeAComplexRecordFromEitherEnd) {
  ASSERT_EQ(readCommands("Z\n"), 0);
  beams(2);
  // Node 1: real -9.81 in z for case 1; node 2: complex (1 real, 2 imaginary in x) for case 1.
  addGroup(67, {{1, 0, 0, 0, 1, 3, 0, 0, -9.81}, {1, 0, 1, 0, 2, 3, 1, 0, 0, 2, 0, 0}});
  Int ierr = 9;
  LCOA80(IELT, ierr);
  ASSERT_EQ(ierr, 0);
  Int file = ICDR00(58, 43);
  const Int address = IAMS03(file, 50);
  Int IADBEL[3] = {file, address, 0};
  const Int IADNAC[3] = {81, slot(81), 0};
  const Int nodes[2] = {1, 2};
  BNAC80(1, 2, nodes, 7850.0, 0.01, IADNAC, IADBEL, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_EQ(IADBEL[1], address + 25) << "one complex record";
  const auto r = singles(file, address, 25);
  const float m = 78.5f;
  EXPECT_EQ(r[0], 24.0f);
  EXPECT_EQ(r[3], 1.0f);
  EXPECT_FLOAT_EQ(r[12], static_cast<float>(78.5 * 9.81)) << "the acceleration enters reversed";
  EXPECT_FLOAT_EQ(r[13], -m) << "end 2 real x";
  EXPECT_FLOAT_EQ(r[19], -2 * m) << "end 2 imaginary x, kept although end 1 is real";
  EXPECT_EQ(r[16], 0.0f) << "end 1 has no imaginary part";
}

}  // namespace
}  // namespace pelmox::testing
