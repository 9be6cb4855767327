// Inertia-relief accelerations carried down: STRN80's composed placement against the hand
// product of the placements, refused positions; INRT80's records against hand-rotated
// accelerations (a 90° turn about Z and a reflection), and records of the wrong case or kind.
// Inertia relief of a free structure: after INRF80 every load case of a superelement of element
// and point masses balances (load sums 0 within 1e-10 of the load), with a complex case; the
// printed accelerations; a beam's balancing span loads against the closed-form consistent
// vector of a linearly varying load; the element dispatch.
#include <cmath>
#include <string>
#include <vector>

#include "control/interim_registry.hpp"
#include "control/superelement_lookup.hpp"
#include "elements/allocate_stiffness.hpp"
#include "loads/balancing_inertia_loads.hpp"
#include "loads/inertia_relief.hpp"
#include "loads/loads_fixture.hpp"
#include "loads/relief_accelerations.hpp"

namespace pelmox::testing {
namespace {

constexpr Int kGelmnt2 = 49;

// GELMNT2 data words: four unused, R by columns, t.
std::vector<Real> placement(const std::array<Real, 9>& R, const std::array<Real, 3>& t) {
  std::vector<Real> d{0, 0, 0, 0};
  d.insert(d.end(), R.begin(), R.end());
  d.insert(d.end(), t.begin(), t.end());
  return d;
}
const std::array<Real, 9> kTurnZ{0, 1, 0, -1, 0, 0, 0, 0, 1};   // 90° about Z
const std::array<Real, 9> kMirrorZ{1, 0, 0, 0, 1, 0, 0, 0, -1};  // z -> -z
const std::array<Real, 9> kTurnX{1, 0, 0, 0, 0, 1, 0, -1, 0};   // 90° about X

class ReliefAccelerationTransfer : public LoadsTest {
 public:
  void prepare(const std::string& inrf, Int NLT, Int IHLC, const std::vector<Int>& imag) {
    ASSERT_EQ(readCommands(inrf + "Z\n"), 0);
    makeSuperelement({6, 6}, NLT, IHLC, imag);
    const Int ipmgla = IACD03(67, 45);
    Int ip = ipmgla;
    CDAC01(67, ip, 45, 0);
    setSlot(67, ipmgla);
  }
  // Stores the top's acceleration records (count word first) as MGLADI words 10-12.
  void topRecords(const std::vector<std::vector<Real>>& records) {
    std::vector<Real> words;
    for (const auto& r : records) words.insert(words.end(), r.begin(), r.end());
    Int file = ICDR00(58, 4);
    const Int n = static_cast<Int>(words.size());
    const Int address = IAMD03(file, n);
    Int ip = address;
    MAWT02(file, ip, n, words.data());
    const Int triple[3] = {file, address, n};
    ip = slot(67) + 9;
    NCDW01(67, ip, 3, triple);
  }
  // A record of the top: case L, complex flag, six real and (complex) six imaginary values.
  static std::vector<Real> record(Int L, Int cplx, std::vector<Real> values) {
    std::vector<Real> r{cplx ? 20.0 : 16.0, static_cast<Real>(L), 0, static_cast<Real>(cplx),
                        0, 0, 0, 0, 0};
    r.insert(r.end(), values.begin(), values.end());
    r.resize(cplx ? 21 : 17, 0.0);
    return r;
  }
  std::vector<Real> storedRecords() {
    const Int p = slot(67) + 9;
    std::vector<Real> out(static_cast<std::size_t>(ICDR00(67, p + 2)));
    Int at = ICDR00(67, p + 1);
    MARD02(ICDR00(67, p), at, static_cast<Int>(out.size()), out.data());
    return out;
  }
  static std::vector<Real> transform(const std::array<Real, 9>& R, const std::array<Real, 3>& t) {
    std::vector<Real> T(16, 0.0);
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r) T[r + 4 * c] = R[static_cast<std::size_t>(r + 3 * c)];
    for (int r = 0; r < 3; ++r) T[12 + r] = t[static_cast<std::size_t>(r)];
    T[15] = 1;
    return T;
  }
};

TEST_F(ReliefAccelerationTransfer, PlacementsComposeAlongThePath) {
  prepare("", 1, 1, {});
  // Element 1 holds subelements 2 and 3; element 2 holds subelement 4 with its own placement.
  const Int list1 = IACD03(14, 2);
  const Int l1[2] = {2, 3};
  Int ip = list1;
  NCDW01(14, ip, 2, l1);
  setSlot(14, list1);
  addGroup(kGelmnt2, {placement(kTurnZ, {1, 2, 3}), placement(kMirrorZ, {0, 0, 5})});
  const Int E2 = IACD03(12, 250);
  ip = E2;
  CDAC01(12, ip, 250, 0);
  const Int entry2[14] = {1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, E2, 250};
  ip = 15;
  NCDW01(11, ip, 14, entry2);
  const Int list2 = IACD03(14, 1);
  const Int l2[1] = {4};
  ip = list2;
  NCDW01(14, ip, 1, l2);
  set(12, E2 + 13, list2);
  const Int mladi2 = IACD03(57, kMladiWords);
  ip = mladi2;
  CDAC01(57, ip, kMladiWords, 0);
  set(12, E2 + 56, mladi2);
  const Int keep = IP57;
  IP57 = mladi2;
  addGroup(kGelmnt2, {placement(kTurnX, {4, 0, 0})});
  IP57 = keep;
  // Hand products: T2·T1 with T1 the turn about Z (t (1,2,3)), T2 the turn about X (t (4,0,0)).
  const std::vector<Real> T1 = transform(kTurnZ, {1, 2, 3}), T2 = transform(kTurnX, {4, 0, 0});
  std::vector<Real> want(16, 0.0);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) want[i + 4 * j] += T2[i + 4 * k] * T1[k + 4 * j];
  struct Case {
    std::vector<Int> path;
    Int flag;
    std::vector<Real> trans;
  };
  const Case cases[] = {
      {{1}, 0, T1},
      {{1, 1}, 0, want},
      {{3}, -5, {}},     // past the list of two
      {{1, 2}, -5, {}},  // element 2 has one placement
  };
  for (const Case& c : cases) {
    std::vector<Real> trans(16, -7.0);
    Int ierr = 9;
    STRN80(IELT, c.path.data(), static_cast<Int>(c.path.size()), trans.data(), ierr);
    EXPECT_EQ(ierr, c.flag) << "path of " << c.path.size() << " ending " << c.path.back();
    if (c.flag == 0) {
      for (int i = 0; i < 16; ++i) EXPECT_NEAR(trans[i], c.trans[i], 1e-15) << i;
    }
  }
}

TEST_F(ReliefAccelerationTransfer, RecordsAreTurnedIntoTheSubelementAxes) {
  // Case 1 complex (imaginary part case 3), case 2 real; two user cases.
  struct Case {
    std::array<Real, 9> R;
    std::vector<Real> case1, case2;  // the new accelerations by hand
  };
  const Case cases[] = {
      // a' = R a, w' = R w: (1,0,0) -> (0,1,0), (0,0,1) stays.
      {kTurnZ, {0, 0, 2, 0, 1, 0, 0, 1, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 1}},
      // det -1: w' = -R w, so (0,0,1) -> (0,0,1) while a (0,0,2) -> (0,0,-2).
      {kMirrorZ, {0, 0, -2, -1, 0, 0, 1, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    prepare("INRF    0    0    0\n", 3, 2, {3, 0});
    topRecords({record(1, 1, {0, 0, 2, 1, 0, 0, 1, 0, 0, 0, 0, 0}),
                record(2, 0, {1, 0, 0, 0, 0, 1})});
    const std::vector<Real> T = transform(c.R, {1, 2, 3});
    Int ierr = 9;
    INRT80(IELT, IELT, T.data(), ierr);
    ASSERT_EQ(ierr, 0);
    std::vector<Real> want = record(1, 1, c.case1);
    const std::vector<Real> second = record(2, 0, c.case2);
    want.insert(want.end(), second.begin(), second.end());
    for (std::size_t at : {std::size_t{5}, std::size_t{21 + 5}}) {
      want[at] = 1, want[at + 1] = 2, want[at + 2] = 3;  // the image of the top's origin
    }
    const std::vector<Real> got = storedRecords();
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-15) << i;
  }
}

TEST_F(ReliefAccelerationTransfer, RecordsOfTheWrongCaseOrKindAreRefused) {
  struct Case {
    std::vector<std::vector<Real>> records;
    Int flag;
    const char* what;
  };
  const std::vector<Real> a{1, 0, 0, 0, 0, 0};
  const Case cases[] = {
      {{record(2, 0, a), record(2, 0, a)}, -6, "case 2 where case 1 is expected"},
      {{record(1, 0, a), record(2, 1, {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0})}, -7,
       "complex record of a real case"},
      {{record(1, 0, a)}, -3, "case 2 missing"},
      {{}, -4, "no records"},
  };
  for (const Case& c : cases) {
    prepare("INRF    0    0    0\n", 2, 2, {});
    if (!c.records.empty()) topRecords(c.records);
    const std::vector<Real> T = transform(kTurnZ, {0, 0, 0});
    Int ierr = 9;
    INRT80(IELT, IELT, T.data(), ierr);
    EXPECT_EQ(ierr, c.flag) << c.what;
  }
  EXPECT_TRUE(contains(maintenanceLines(), " *** ERROR RETURN FROM INRT80"));
}

// T(P): the motion of point P from the rigid motion (u0, θ0) of the origin, 6x6 by columns.
std::vector<Real> rigidMap(const std::array<Real, 3>& p) {
  std::vector<Real> T(36, 0.0);
  for (int i = 0; i < 6; ++i) T[i + 6 * i] = 1;
  const Real x = p[0], y = p[1], z = p[2];
  // u = u0 + θ × r = u0 - [r]× θ; columns 4-6 rows 1-3 hold -[r]×.
  const Real cross[9] = {0, z, -y, -z, 0, x, y, -x, 0};  // [r]× by columns
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) T[r + 6 * (3 + c)] = -cross[r + 3 * c];
  return T;
}
// G += Tᵀ·B·T for a 6x6 block B at P.
void addRigid(std::vector<Real>& G, const std::vector<Real>& B, const std::array<Real, 3>& p) {
  const std::vector<Real> T = rigidMap(p);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j)
      for (int k = 0; k < 6; ++k)
        for (int l = 0; l < 6; ++l) G[i + 6 * j] += T[k + 6 * i] * B[k + 6 * l] * T[l + 6 * j];
}

class InertiaRelief : public ReliefAccelerationTransfer {
 public:
  const std::vector<std::array<Real, 3>> xyz{{0, 0, 0}, {2, 0, 0}, {2, 1, 0.5}};
  std::vector<Real> M;  // the 12x12 mass of element 1

  // A level-1 top superelement of three 6-freedom nodes: element 1 (type ELTYP, nodes 1-2) with
  // a full 12x12 mass, element 2 of type 40 without mass, element 3 a 2-node beam from node 2 to
  // node 3 (ρA 78.5), a point mass at node 3; three load columns, case 2 complex with its
  // imaginary part in column 3; GMASS by hand (the beam as a line mass, two-point Gauss, exact
  // for its quadratic integrand); load sums F.
  void build(Int ELTYP = 10, Real density = 7850) {
    ASSERT_EQ(readCommands("INRF    1    0    0\nZ\n"), 0);
    makeSuperelement({6, 6, 6}, 3, 2, {0, 3}, 3, 1);
    iselty.NIAS = 1;
    const Int ias[5] = {1, IELT, 1, 1, 2};
    Int ip = IACD03(51, 5);
    NCDW01(51, ip, 5, ias);
    // Elements 1 to 3 are entries 2 to 4.
    const Int list = IACD03(14, 3), entries[3] = {2, 3, 4};
    ip = list;
    NCDW01(14, ip, 3, entries);
    setSlot(14, list);
    const std::vector<Int> zero(42, 0);
    ip = 15;
    NCDW01(11, ip, 42, zero.data());
    const Int p53 = IACD03(53, 60);
    ip = p53;
    CDAC01(53, ip, 60, 0);
    set(53, p53 + 14, 1);
    setSlot(53, p53);
    interimRegistry.flags["LCOP81"] = 0;
    M.assign(144, 0.0);
    for (int i = 0; i < 12; ++i)
      for (int j = 0; j < 12; ++j) M[i + 12 * j] = (i == j ? 40.0 + i : 0.0) + 1.0 / (2 + i + j);
    std::vector<Int> iwa(200);
    std::vector<Real> wa(2000);
    Int f = 0;
    ALLM83(2, ICDR00(58, 8), 12, M.data(), iwa.data(), wa.data(), f);
    ASSERT_EQ(f, 0);
    addCoordinates(xyz);
    addGroup(grp::IDENT, {{1, 1, 0}});
    addGroup(grp::GELMNT1, {{1, 1, static_cast<Real>(ELTYP), 0, 1, 2, 0, 0},
                            {2, 2, 40, 0, 1, 3, 0, 0},
                            {3, 3, 15, 0, 2, 3, 0, 0}});
    addGroup(grp::GELREF1, {{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}});
    addGroup(grp::BNMASS, {{3, 6, 100, 100, 100, 10, 10, 10}});
    const Int ipmgla = IACD03(67, 45);
    ip = ipmgla;
    CDAC01(67, ip, 45, 0);
    setSlot(67, ipmgla);
    // GMASS = Tᵀ M T of the element plus the point mass at node 3.
    std::vector<Real> G(36, 0.0);
    {
      // The element's mass seen by the origin: sum over node blocks.
      for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b) {
          const std::vector<Real> Ta = rigidMap(xyz[a]), Tb = rigidMap(xyz[b]);
          for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
              for (int k = 0; k < 6; ++k)
                for (int l = 0; l < 6; ++l)
                  G[i + 6 * j] += Ta[k + 6 * i] * M[(6 * a + k) + 12 * (6 * b + l)] * Tb[l + 6 * j];
        }
      std::vector<Real> D(36, 0.0);
      for (int i = 0; i < 6; ++i) D[7 * i] = i < 3 ? 100 : 10;
      addRigid(G, D, xyz[2]);
      // The beam: mass per length ρA along the line from node 2 to node 3.
      const Real rhoA = density * 0.01;
      Real len = 0;
      for (int k = 0; k < 3; ++k) len += (xyz[2][k] - xyz[1][k]) * (xyz[2][k] - xyz[1][k]);
      len = std::sqrt(len);
      for (Real s : {0.5 - 0.5 / std::sqrt(3.0), 0.5 + 0.5 / std::sqrt(3.0)}) {
        std::array<Real, 3> p{};
        for (int k = 0; k < 3; ++k) p[k] = xyz[1][k] + s * (xyz[2][k] - xyz[1][k]);
        std::vector<Real> B(36, 0.0);
        for (int k = 0; k < 3; ++k) B[7 * k] = rhoA * len / 2;
        addRigid(G, B, p);
      }
    }
    given = {3, -1, 2, 0, 0, 0, 1, 4, -2,    // case 1
            0, 5, 0, 0, 0, 0, 0, 0, 7,      // case 2, real part
            1, 0, 1, 0, 0, 0, -1, 2, 0};    // case 2, imaginary part
    store(33, G);
    store(3, given);
    // The beam record: ends and a guiding point off the axis, density 7850, area 0.01.
    std::vector<Real> ec(35, 0.0);
    ec[0] = 3;
    const Real guide[3] = {3, 0, 0};
    for (int k = 0; k < 3; ++k) {
      ec[2 + 3 * k] = xyz[1][k];
      ec[3 + 3 * k] = xyz[2][k];
      ec[4 + 3 * k] = guide[k];
    }
    ec[11] = density, ec[16] = 0.01, ec[14] = 2.1e11, ec[15] = 8e10, ec[17] = 1e-6, ec[18] = 1e-6;
    ec[19] = 1e-6, ec[30] = 3;
    store(0, ec);
  }
  void store(Int word, const std::vector<Real>& v) {
    Int file = ICDR00(58, 4);
    const Int n = static_cast<Int>(v.size());
    const Int a = IAMD03(file, n);
    Int ip = a;
    MAWT02(file, ip, n, v.data());
    const Int t[3] = {file, a, n};
    ip = slot(67) + word;
    NCDW01(67, ip, 3, t);
  }
  std::vector<Real> given;
  // GMASS (36 reals by columns) and the load sums (9 per column) of superelement 1.
  void massAndSums(const std::vector<Real>& gmass, const std::vector<Real>& sums) {
    Int file = ICDR00(58, 4);
    for (auto [words, slotWord] : {std::pair{&gmass, Int{33}}, std::pair{&sums, Int{3}}}) {
      if (words->empty()) continue;
      const Int n = static_cast<Int>(words->size());
      const Int address = IAMD03(file, n);
      Int ip = address;
      MAWT02(file, ip, n, words->data());
      const Int triple[3] = {file, address, n};
      ip = slot(67) + slotWord;
      NCDW01(67, ip, 3, triple);
    }
  }
};

TEST_F(InertiaRelief, AccelerationsBalanceTheLoadSums) {
  // Case 1 real, case 2 complex with its imaginary part in column 3.
  prepare("INRF    0    0    0\n", 3, 2, {0, 3});
  // A full symmetric positive definite GMASS; truth is the residual GMASS·a − F.
  std::vector<Real> M(36);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) M[i + 6 * j] = (i == j ? 20.0 + i : 0.0) + 1.0 / (1 + i + j);
  const std::vector<Real> sums = {1, 2, 3, 0, 0, 0, 4, 5, 6,     // F (1,2,3), RMOM (4,5,6)
                                  -1, 0, 0, 9, 9, 9, 0, 0, 7,    // local moments ignored
                                  0, 2, 0, 0, 0, 0, 3, 0, 0};
  massAndSums(M, sums);
  Int ierr = 9;
  INRA80(IELT, ierr);
  ASSERT_EQ(ierr, 0);
  const std::vector<Real> got = storedRecords();
  ASSERT_EQ(got.size(), std::size_t{17 + 21});
  EXPECT_EQ(got[0], 16);
  EXPECT_EQ(got[17], 20);
  EXPECT_EQ(got[17 + 3], 1) << "complex flag";
  const std::vector<std::pair<std::size_t, std::size_t>> checks = {{9, 0}, {17 + 9, 1}, {17 + 15, 2}};
  for (auto [at, column] : checks) {
    const Real F[6] = {sums[9 * column], sums[9 * column + 1], sums[9 * column + 2],
                       sums[9 * column + 6], sums[9 * column + 7], sums[9 * column + 8]};
    for (int i = 0; i < 6; ++i) {
      Real r = -F[i];
      for (int j = 0; j < 6; ++j) r += M[i + 6 * j] * got[at + j];
      EXPECT_NEAR(r, 0.0, 1e-12) << "column " << column << " row " << i;
    }
  }
  // diag(m,m,m,J,J,J) and a force (m,0,0): acceleration (1,0,0) by hand.
  prepare("INRF    0    1    1\n", 1, 1, {});
  massAndSums({2, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0,
               0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 5},
              {2, 0, 0, 0, 0, 0, 0, 0, 0});
  INRA80(IELT, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(storedRecords(), (std::vector<Real>{16, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(InertiaRelief, MissingMassOrLoadIsAnInputError) {
  struct Case {
    bool mass, sums;
    std::string card;
    Int flag;
    const char* line;
  };
  const Case cases[] = {
      {false, true, "INRF    0    0    0\n", -3, " *** Mass is missing"},
      {true, false, "INRF    0    0    0\n", -4, " *** Load is missing"},
      {true, true, "INRF    0    1    5\n", -3, " *** Load is missing"},  // last case 5 of 2
  };
  std::vector<Real> M(36, 0.0);
  for (int i = 0; i < 6; ++i) M[7 * i] = 1;
  for (const Case& c : cases) {
    prepare(c.card, 2, 2, {});
    massAndSums(c.mass ? M : std::vector<Real>{}, c.sums ? std::vector<Real>(18, 1.0)
                                                          : std::vector<Real>{});
    Int ierr = 9;
    INRA80(IELT, ierr);
    EXPECT_EQ(ierr, c.flag) << c.line;
    EXPECT_TRUE(contains(printLines(), c.line)) << c.line;
  }
}

TEST_F(InertiaRelief, EveryCaseOfAFreeStructureBalances) {
  // The beam's span loads are records of 4-byte reals, so with a beam of mass the balance holds
  // to single precision; without it to 1e-10.
  struct Case {
    Real density, tolerance;
  };
  for (const Case c : {Case{0.0, 1e-10}, Case{7850.0, 1e-7}}) {
    build(10, c.density);
    Int ierr = 9;
    INRF80(IELT, ierr);
    ASSERT_EQ(ierr, 0) << "density " << c.density;
    for (Int col = 1; col <= 3; ++col) {
      const std::vector<Real> before(given.begin() + 9 * (col - 1), given.begin() + 9 * col);
      Real scale = 0;
      for (Real v : before) scale = std::max(scale, std::fabs(v));
      const std::vector<Real> after = LoadsTest::sums(col);
      for (int k : {0, 1, 2, 6, 7, 8})
        EXPECT_NEAR(after[k], 0.0, c.tolerance * scale)
            << "density " << c.density << " column " << col << " sum " << k + 1;
    }
  }
  // The balancing loads of element 1 and of the beam went into their load matrices.
  EXPECT_GT(ICDR00(11, 14 + 7), 0);
  EXPECT_GT(ICDR00(11, 42 + 7), 0);
  const auto lis = printLines();
  const std::string performed = std::string(36, ' ') + "- INERTIA RELIEF PERFORMED";
  bool found = false;
  for (const auto& l : lis) found |= l.find(performed) == 1 || l.rfind(performed, 0) == 0;
  EXPECT_TRUE(found);
  EXPECT_TRUE(contains(lis, "     *** ACCELERATIONS FROM INERTIA RELIEF FOR SUPERELEMENT       1 ON LEVEL  1 ***"));
  EXPECT_TRUE(contains(lis, " *** WARNING *** Unkown element type =  40 in INRE80"));
}

TEST_F(InertiaRelief, AnElementWithMassThatGetsNoLoadIsNamed) {
  // Type 13 gets no inertia loads; with a stored mass it is in GMASS, so its cases stay
  // unbalanced: INRE80 warns (flag 1) and inertia relief goes on.
  build(13, 0.0);
  Int ierr = 9;
  INRF80(IELT, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(contains(printLines(),
                       " *** WARNING *** Element with mass gets no inertia relief load, ISE =       1"));
  EXPECT_TRUE(contains(maintenanceLines(), " *** WARNING FROM INRE80"));
}

TEST_F(InertiaRelief, ElementsWithoutReliefStopIt) {
  struct Case {
    Int type;
    const char* line;
  };
  for (const Case c : {Case{41, "     Inertia relief is not implemented foraxisymmetric elements."},
                       Case{70, "     Inertia relief is not implemented formatrix elements."}}) {
    build(c.type);
    Int ierr = 9;
    INRF80(IELT, ierr);
    EXPECT_EQ(ierr, -2) << c.type;
    EXPECT_TRUE(contains(printLines(), c.line)) << c.type;
    EXPECT_TRUE(contains(maintenanceLines(), " *** ERROR RETURN FROM INRE80")) << c.type;
  }
}

TEST_F(InertiaRelief, PrintedAccelerationIsReversedAndSummedWithInput) {
  // diag(m,m,m,J,J,J) at the origin and a force (m,0,0): acceleration (1,0,0), printed -1.
  ASSERT_EQ(readCommands("INRF    1    0    0\nZ\n"), 0);
  makeSuperelement({6}, 1, 1, {}, 1, 1);
  const Int ipmgla = IACD03(67, 45);
  Int ip = ipmgla;
  CDAC01(67, ip, 45, 0);
  setSlot(67, ipmgla);
  addGroup(grp::IDENT, {{1, 1, 0}});
  std::vector<Real> G(36, 0.0);
  for (int i = 0; i < 6; ++i) G[7 * i] = i < 3 ? 2.0 : 5.0;
  InertiaRelief::store(33, G);
  InertiaRelief::store(3, {2, 0, 0, 0, 0, 0, 0, 0, 0});
  Int ierr = 9;
  INRA80(IELT, ierr);
  ASSERT_EQ(ierr, 0);
  // An input BRIGAC acceleration (0.5, 0, 0) for case 1 is added on the NEW line, shown OLD.
  addGroup(grp::BRIGAC, {{1, 0, 0, 0, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0}});
  PINR80(IELT, 1, ierr);
  ASSERT_EQ(ierr, 0);
  const auto lis = printLines();
  EXPECT_TRUE(contains(lis, "       1    NEW  -1.5000E+00   0.0000E+00   0.0000E+00     0.0000E+00   0.0000E+00   0.0000E+00"));
  EXPECT_TRUE(contains(lis, "       1    OLD  -5.0000E-01   0.0000E+00   0.0000E+00     0.0000E+00   0.0000E+00   0.0000E+00"));
  // An input record of load case 0 cannot be indexed.
  addGroup(grp::BRIGAC, {{0, 0, 0, 0, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0}});
  PINR80(IELT, 1, ierr);
  EXPECT_EQ(ierr, -7);
}

using BalancingInertiaLoads = InertiaRelief;

TEST_F(BalancingInertiaLoads, BeamSpanLoadsGiveTheConsistentVector) {
  // One beam from (0,0,0) to (2,0,0), ρA = 3, z-point above; records of a rotational
  // acceleration w = (0,0,1) about the origin: intensity along y -ρA·x, 0 at end 1 and -6 at
  // end 2 (linear load q1 = 0, q2 = -6 over L = 2).
  ASSERT_EQ(readCommands("INRF    0    0    0\nZ\n"), 0);
  makeSuperelement({6, 6}, 1, 1, {}, 1, 1);
  const Int list = IACD03(14, 1), entry[1] = {2};
  Int ip = list;
  NCDW01(14, ip, 1, entry);
  setSlot(14, list);
  const std::vector<Int> zero(14, 0);
  ip = 15;
  NCDW01(11, ip, 14, zero.data());
  addCoordinates({{0, 0, 0}, {2, 0, 0}});
  const Int ipmgla = IACD03(67, 45);
  ip = ipmgla;
  CDAC01(67, ip, 45, 0);
  setSlot(67, ipmgla);
  std::vector<Real> ec(35, 0.0);
  ec[0] = 1, ec[3] = 2, ec[4] = 0, ec[7] = 0, ec[10] = 1;  // z-point (0,0,1)
  ec[11] = 300, ec[16] = 0.01, ec[14] = 2.1e11, ec[15] = 8e10, ec[17] = 1e-6, ec[18] = 1e-6,
  ec[19] = 1e-6, ec[30] = 1;
  InertiaRelief::store(0, ec);
  InertiaRelief::store(3, std::vector<Real>(9, 0.0));
  InertiaRelief::store(9, {16, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0});
  // The span-load area and the per-beam index that INAB80 would make.
  const Int p53 = IACD03(53, 30);
  ip = p53;
  CDAC01(53, ip, 30, 0);
  set(53, p53 + 14, 1);
  setSlot(53, p53);
  Int IAIRLO = 0, IPIRLO = 0, ierr = 9;
  interimRegistry.flags["LCOP81"] = 0;
  INAB80(IELT, IAIRLO, IPIRLO, ierr);
  ASSERT_EQ(ierr, 0);
  const Real gelm[8] = {1, 1, 15, 0, 1, 2, 0, 0};
  Int IADEC[3] = {ICDR00(67, ipmgla), ICDR00(67, ipmgla + 1), 35};
  safe.MAXSUB() = 36;
  INRB80(IELT, 1, gelm, 8, IADEC, IAIRLO, IPIRLO, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(IADEC[1], ICDR00(67, ipmgla + 1) + 35);
  // Closed form of a linear load q1, q2 over L: F1 = L(7q1+3q2)/20, F2 = L(3q1+7q2)/20,
  // Mz1 = L²(3q1+2q2)/60, Mz2 = -L²(2q1+3q2)/60; here q1 0, q2 -6, L 2.
  const Real L = 2, q2 = -6;
  const std::vector<Real> s = LoadsTest::sums(1);
  EXPECT_NEAR(s[1], L * q2 / 2, 1e-9) << "Y-LOAD: the whole load";
  // Z-RMOM about the origin: Mz1 + Mz2 + x2·F2.
  const Real F2 = L * 7 * q2 / 20, Mz1 = L * L * 2 * q2 / 60, Mz2 = -L * L * 3 * q2 / 60;
  EXPECT_NEAR(s[8], Mz1 + Mz2 + 2 * F2, 1e-9);
  EXPECT_NEAR(s[5], Mz1 + Mz2, 1e-9) << "Z-MOM: the given moments";
  // A beam record of another element is refused.
  const Real other[8] = {2, 2, 15, 0, 1, 2, 0, 0};
  Int again[3] = {IADEC[0], ICDR00(67, ipmgla + 1), 35};
  INRB80(IELT, 2, other, 8, again, IAIRLO, IPIRLO, ierr);
  EXPECT_EQ(ierr, -3);
}

}  // namespace
}  // namespace pelmox::testing
