// Allocation of the class blocks of a superelement matrix kind (KALL51) from the status table,
// with the fill-in rules of mass and of the stiffness variant; the basic element stiffness
// written from memory (ALLK83).
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace pelmox::testing
