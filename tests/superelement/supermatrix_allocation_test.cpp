// Allocation of the class blocks of a superelement matrix kind (KALL51) from the status table,
// with the fill-in rules of mass and of the stiffness variant; the basic element stiffness
// written from memory (ALLK83), refused when it holds a value that is not finite.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "elements/allocate_stiffness.hpp"
#include "superelement/supermatrix_allocation.hpp"
#include "superelement_test_support.hpp"

namespace pelmox::testing {
namespace {

class SupermatrixAllocation : public ElementTypeFixture {
 protected:
  void SetUp() override {
    ElementTypeFixture::SetUp();
    safe.MAXSUB() = 3;
    safe.IPSW05() = 0;
  }
  // A superelement with NIF 5 (partitions 1-3, 4-5) and NRF 2 (partition 6-7), no specified
  // freedoms; status: (1,1), (2,2), (1,3), (3,3) filled, (2,3) fill-in, (1,2) zero. STARTS
  // stored or not.
  Int superelement(Int ielt, bool storedStarts) {
    createElementType(ielt, ielt, 1, 2);
    prepareClasses(ielt, 0, 5, 2, 0, 2, 1, {1, 0, 1, 1, -1, 1},
                   storedStarts ? std::vector<Int>{1, 4, 6, 8} : std::vector<Int>{});
    return ielt;
  }
  static std::vector<Int> maOf(Int ipmdi) {
    std::vector<Int> m;
    readMdi(kMdi, ipmdi, m);
    const Int n = storedBlockCount(m[2], m[5], m[6]);
    std::vector<Int> w(static_cast<std::size_t>(n + 2));
    Int ip = m[4];
    NCDR01(m[3], ip, n + 2, w.data());
    return w;
  }
  static std::vector<Int> mdiOf(Int ipmdi) {
    std::vector<Int> m;
    readMdi(kMdi, ipmdi, m);
    return m;
  }
};

TEST_F(SupermatrixAllocation, BlocksFollowClassesAndStatus) {
  for (bool stored : {true, false}) {
    const Int ielt = superelement(stored ? 1 : 2, stored);
    Int ierr = 0;
    KALL51(ielt, 1, 1, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(slotOf(ielt, 105), 0) << "ss";
    EXPECT_EQ(slotOf(ielt, 106), 0) << "si";
    EXPECT_EQ(slotOf(ielt, 108), 0) << "sr";
    const auto ii = mdiOf(slotOf(ielt, 107)), ir = mdiOf(slotOf(ielt, 109)),
               rr = mdiOf(slotOf(ielt, 110));
    EXPECT_EQ(std::vector<Int>(ii.begin() + 2, ii.end()),
              (std::vector<Int>{4, 42, ii[4], 2, -1, 1, 4, 6}));
    EXPECT_EQ(std::vector<Int>(ir.begin() + 5, ir.end()), (std::vector<Int>{2, 1, 1, 4, 6, 1, 3}));
    EXPECT_EQ(std::vector<Int>(rr.begin() + 5, rr.end()), (std::vector<Int>{1, -1, 1, 3}));
    // ii: (1,1) space, (1,2) none, (2,2) space; ir: (1,1) space, (2,1) fill-in with space.
    const auto maII = maOf(slotOf(ielt, 107)), maIR = maOf(slotOf(ielt, 109));
    EXPECT_LT(maII[2], 0);
    EXPECT_EQ(maII[3], 0);
    EXPECT_LT(maII[4], 0);
    EXPECT_LT(maIR[2], 0);
    EXPECT_LT(maIR[3], 0) << "KIND 1 gives fill-in space";
    EXPECT_EQ(maII[0], 1) << "file";
  }
}

TEST_F(SupermatrixAllocation, FillInRulesOfMassAndStiffnessVariant) {
  struct Case {
    Int kind, slotII, slotIR;
    bool irFillSpace;
  };
  const Case cases[] = {{-1, 107, 109, false}, {2, 122, 124, false}, {3, 132, 134, true}};
  Int ielt = 0;
  for (const Case& c : cases) {
    superelement(++ielt, true);
    Int ierr = 0;
    KALL51(ielt, 1, c.kind, ierr);
    ASSERT_EQ(ierr, 0) << c.kind;
    const auto maIR = maOf(slotOf(ielt, c.slotIR));
    EXPECT_EQ(maIR[3] != 0, c.irFillSpace) << "KIND " << c.kind;
    EXPECT_LT(maIR[2], 0) << "a filled block always has space, KIND " << c.kind;
    EXPECT_EQ(mdiOf(slotOf(ielt, c.slotII))[0], c.kind == -1 ? 1 : c.kind) << "status word";
  }
}

TEST_F(SupermatrixAllocation, IworkTooSmallIsRefused) {
  const Int ielt = superelement(1, true);
  safe.NIWORK() = 14 + kMplcdCreated + 36 + 60;  // forward copy fits, the combined MDI not
  Int ierr = 0;
  KALL51(ielt, 1, 1, ierr);
  EXPECT_EQ(ierr, 0);
  safe.NIWORK() = 14 + kMplcdCreated + 36 + 10;
  KALL51(ielt, 1, 1, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(anyEquals(iwLines(), "     COMMON IWORK OVERFLOWED BY       1"));
}

TEST_F(SupermatrixAllocation, DiagonalBlocksAreWrittenAsZeros) {
  const Int ielt = superelement(1, true);
  setSlot(ielt, 121, 77);
  Int ierr = 0;
  DALL51(ielt, 1, 2, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(slotOf(ielt, 120), 0) << "no specified freedoms";
  EXPECT_EQ(slotOf(ielt, 121), 0) << "cleared";
  for (Int slot : {122, 125}) {
    const Int ip = slotOf(ielt, slot);
    ASSERT_GT(ip, 0);
    const auto ma = maOf(ip);
    for (std::size_t k = 2; k < ma.size(); ++k) EXPECT_GT(ma[k], 0) << "written, slot " << slot;
    const auto d = readSupermatrix(ip);
    EXPECT_EQ(d, std::vector<Real>(d.size(), 0.0));
  }
  EXPECT_EQ(readSupermatrix(slotOf(ielt, 122)).size(), 5u);
  createElementType(2, 2, 1, 1);
  DALL51(2, 1, 3, ierr);
  EXPECT_EQ(ierr, -2) << "no freedoms";
}

TEST_F(SupermatrixAllocation, LoadBlocksAreZeroed) {
  const Int ielt = superelement(1, true);
  const Int ri = writeSupermatrix(5, {1, 4, 6}, {1, 3}, randomMatrix(5, 2, 3));
  const Int rr = writeSupermatrix(5, {1, 3}, {1, 3}, randomMatrix(2, 2, 4));
  setSlot(ielt, 112, ri);
  setSlot(ielt, 113, rr);
  Int ierr = 0;
  RZER53(ielt, 1, 0, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(readSupermatrix(ri), std::vector<Real>(10, 0.0));
  EXPECT_EQ(readSupermatrix(rr), std::vector<Real>(4, 0.0));
}

TEST_F(SupermatrixAllocation, BasicElementStiffnessFromMemory) {
  createElementType(1, 0, 0);
  const Int n = 27 * safe.MAXSUB();
  const auto a = spdMatrix(n, 9);
  std::vector<Int> iwk(4000);
  std::vector<Real> wsub(4000);
  Int ierr = 0;
  ALLK83(1, a.data(), n, 1, iwk.data(), wsub.data(), ierr);
  ASSERT_EQ(ierr, 0);
  const Int ip = mpcdWordOf(1, mpcdWord::IPMDIK);
  EXPECT_EQ(mdiOf(ip)[5], 27);
  EXPECT_EQ(readSupermatrix(ip), a);

  const Int next = IACD03(kMdi, 0);
  const auto b = spdMatrix(n + 1, 9);
  ALLK83(1, b.data(), n + 1, 1, iwk.data(), wsub.data(), ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_EQ(IACD03(kMdi, 0), next) << "nothing written";
  EXPECT_EQ(mpcdWordOf(1, mpcdWord::IPMDIK), ip);
}

// The look at the finished matrix: an infinity or a NaN anywhere (in the words checked four at
// a time and in the remainder) refuses the matrix and stores nothing; the largest finite values
// and the smallest subnormal pass.
TEST_F(SupermatrixAllocation, StiffnessThatIsNotFiniteIsRefused) {
  createElementType(1, 0, 0);
  constexpr Real inf = std::numeric_limits<Real>::infinity();
  const Real nan = std::numeric_limits<Real>::quiet_NaN();
  std::vector<Int> iwk(4000);
  std::vector<Real> wsub(4000);
  struct Case {
    Int n, at;
    Real value;
    Int ierr;
  } cases[] = {{3, 0, nan, kStiffnessNotFinite},   {3, 5, inf, kStiffnessNotFinite},
               {3, 8, -inf, kStiffnessNotFinite},  {3, 8, nan, kStiffnessNotFinite},
               {5, 24, inf, kStiffnessNotFinite},  {5, 13, -nan, kStiffnessNotFinite},
               {2, 3, inf, kStiffnessNotFinite},   {3, 4, std::numeric_limits<Real>::max(), 0},
               {3, 8, -std::numeric_limits<Real>::max(), 0},
               {3, 2, std::numeric_limits<Real>::denorm_min(), 0}};
  for (const Case& c : cases) {
    auto a = spdMatrix(c.n, 5);
    a[static_cast<std::size_t>(c.at)] = c.value;
    const Int before = mpcdWordOf(1, mpcdWord::IPMDIK), next = IACD03(kMdi, 0);
    Int ierr = 9;
    ALLK83(1, a.data(), c.n, 1, iwk.data(), wsub.data(), ierr);
    EXPECT_EQ(ierr, c.ierr) << c.n << "/" << c.at << "/" << c.value;
    if (c.ierr == 0) continue;
    EXPECT_EQ(IACD03(kMdi, 0), next) << "nothing written";
    EXPECT_EQ(mpcdWordOf(1, mpcdWord::IPMDIK), before);
  }
}

// An MDI of type 0 (zero) or 1 (unit) without partitions; returns its pointer.
Int plainMatrix(Int type) {
  const Int ip = IACD03(kMdi, 3);
  const std::vector<Int> w{0, 0, type};
  Int p = ip;
  NCDW01(kMdi, p, 3, w.data());
  return ip;
}

TEST_F(SupermatrixAllocation, LoadBlocksTakeTheColumnsOfTheirSource) {
  // Superelement 3: NSF 2, NIF 4, NRF 2 (MAXSUB 3: partitions 1-2 | 3-5, 6 | 7-8). Subelement
  // 1 has no loads, subelement 2 reduced loads of 5 columns in partitions {1,3,6}.
  createElementType(1, 0, 0);
  createElementType(2, 0, 0);
  setMpcdWord(2, 7, writeSupermatrix(5, {1, 4}, {1, 3, 6}, randomMatrix(3, 5, 1)));
  createElementType(3, 9, 1, 2);
  setControlArray(3, mplcdSlot::MSETN, {1, 2});
  prepareClasses(3, 2, 4, 2, 1, 2, 1, std::vector<Int>(10, 1), {1, 3, 6, 7, 9});
  // Q a zero matrix, L the unit matrix: the columns of subelement 2.
  setSlot(3, 103, plainMatrix(0));
  setSlot(3, 102, plainMatrix(1));
  Int ierr = 9;
  RALL51(3, 1, 1, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(mpcdWordOf(3, 5), 5);
  struct Block {
    Int slot;
    std::vector<Int> partitions;  // NRP, NCP, row starts, column starts
    Int rows;
  };
  const Block blocks[] = {{111, {1, 2, 1, 3, 1, 3, 6}, 2},
                          {112, {2, 2, 1, 4, 5, 1, 3, 6}, 4},
                          {113, {1, 2, 1, 3, 1, 3, 6}, 2},
                          {104, {1, 2, 1, 3, 1, 3, 6}, 2}};
  for (const Block& b : blocks) {
    const Int ipmdi = slotOf(3, b.slot);
    ASSERT_GT(ipmdi, 0) << b.slot;
    const auto m = mdiOf(ipmdi);
    EXPECT_EQ(m[2], 5) << b.slot;
    EXPECT_EQ(std::vector<Int>(m.begin() + 5, m.end()), b.partitions) << b.slot;
    // Every submatrix reserved (negative, not -1) on file 1, nothing written: reads as zeros.
    const auto ma = maOf(ipmdi);
    EXPECT_EQ(ma[0], 1) << b.slot;
    for (std::size_t k = 2; k < ma.size(); ++k) EXPECT_LT(ma[k], -1) << b.slot << " entry " << k;
    EXPECT_EQ(readSupermatrix(ipmdi), std::vector<Real>(b.rows * 5, 0.0)) << b.slot;
  }

  // Sources that cannot give the columns.
  struct Case {
    Int q, l;  // types of Q and L; -1 none
    bool subelementLoads;
    Int flag;
  };
  const Case cases[] = {{4, -1, true, -4}, {-1, 4, true, -2}, {-1, -1, true, -3},
                        {0, 1, false, -5}, {-1, 0, true, -3}};
  Int ielt = 4;
  for (const Case& c : cases) {
    createElementType(ielt, 10 + ielt, 1, 2);
    setControlArray(ielt, mplcdSlot::MSETN, {1, c.subelementLoads ? 2 : 1});
    prepareClasses(ielt, 2, 4, 2, 1, 2, 1, std::vector<Int>(10, 1), {1, 3, 6, 7, 9});
    if (c.q == 4) setSlot(ielt, 103, writeSupermatrix(4, {1, 9}, {}, spdMatrix(8, 2)));
    else if (c.q >= 0) setSlot(ielt, 103, plainMatrix(c.q));
    if (c.l == 4) setSlot(ielt, 102, writeSupermatrix(4, {1, 3}, {}, spdMatrix(2, 2)));
    else if (c.l >= 0) setSlot(ielt, 102, plainMatrix(c.l));
    RALL51(ielt, 1, 0, ierr);
    EXPECT_EQ(ierr, c.flag) << "Q " << c.q << " L " << c.l;
    EXPECT_EQ(slotOf(ielt, 111), 0) << "Q " << c.q << " L " << c.l;
    ++ielt;
  }
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM RALL51 ***"));
}

}  // namespace
}  // namespace pelmox::testing
