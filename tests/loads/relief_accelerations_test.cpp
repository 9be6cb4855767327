// Inertia-relief accelerations carried down: STRN80's composed placement against the hand
// product of the placements, refused positions; INRT80's records against hand-rotated
// accelerations (a 90° turn about Z and a reflection), and records of the wrong case or kind.
#include <cmath>
#include <string>
#include <vector>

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

class InertiaRelief : public ReliefAccelerationTransfer {
 public:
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

}  // namespace
}  // namespace pelmox::testing
