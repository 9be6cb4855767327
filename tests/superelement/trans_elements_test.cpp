// Trans-elements: matrices of the parent carried through T (ALLT42 then TRAN43): a unity T
// copies them with the parent's partitions, a rectangular T gives TᵀAT (checked against a
// dense product); malformed code lists are refused.
#include <gtest/gtest.h>

#include <vector>

#include "model/transformation_allocation.hpp"
#include "superelement/trans_elements.hpp"
#include "superelement_test_support.hpp"

namespace pelmox::testing {
namespace {

class TransElements : public ElementTypeFixture {
 protected:
  void SetUp() override {
    ElementTypeFixture::SetUp();
    safe.MAXSUB() = 3;
    safe.IPSW04() = 0;
  }
  // Parent 1 with stiffness K (5 x 5, partitions 1-2, 3-5); trans-element 2 of it with T.
  void make(const std::vector<Real>& k, Int t) {
    createElementType(1, 5, 1, 1);
    setMpcdWord(1, mpcdWord::IPMDIK, writeSupermatrix(4, {1, 3, 6}, {}, k));
    createElementType(2, -5, 1, -1);
    setSlot(2, 1, 1);
    setSlot(2, 5, t);
    safe.lastElementNumber() = 2;
  }
};

TEST_F(TransElements, UnityTransformationCopiesTheParentsMatrix) {
  const auto k = spdMatrix(5, 4);
  const Int unity = IACD03(kMdi, 3);
  putWord(kMdi, unity + 2, 1);
  make(k, unity);
  const Int list[] = {2, 6};
  Int ierr = 0;
  ALLT42(2, 1, list, ierr);
  ASSERT_EQ(ierr, 0);
  TRAN43(2, 1, list, ierr);
  ASSERT_EQ(ierr, 0);
  const Int c = mpcdWordOf(2, mpcdWord::IPMDIK);
  EXPECT_EQ(readSupermatrix(c), k);
  std::vector<Int> mdi;
  readMdi(kMdi, c, mdi);
  EXPECT_EQ(std::vector<Int>(mdi.begin() + 5, mdi.begin() + 10), (std::vector<Int>{2, -1, 1, 3, 6}));
  EXPECT_TRUE(anyEquals(iwLines(), "     Transformation matrix is Unity matrix"));
}

TEST_F(TransElements, RectangularTransformationGivesCongruence) {
  const auto k = spdMatrix(5, 5);
  const auto t = randomMatrix(5, 3, 6);
  make(k, writeSupermatrix(5, {1, 3, 6}, {1, 3, 4}, t));
  const Int list[] = {3, 6, 0};
  Int ierr = 0;
  ALLT42(2, 1, list, ierr);
  ASSERT_EQ(ierr, 0);
  TRAN43(2, 1, list, ierr);
  ASSERT_EQ(ierr, 0);
  // Dense TᵀKT by hand loops.
  std::vector<Real> kt(15, 0.0), ref(9, 0.0);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 5; ++i)
      for (int l = 0; l < 5; ++l) kt[i + 5 * j] += k[i + 5 * l] * t[l + 5 * j];
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      for (int l = 0; l < 5; ++l) ref[i + 3 * j] += t[l + 5 * i] * kt[l + 5 * j];
  EXPECT_LT(relDiff(readSupermatrix(mpcdWordOf(2, mpcdWord::IPMDIK)), ref), 1e-12);
}

TEST_F(TransElements, MalformedRequestsAreRefused) {
  const Int unity = IACD03(kMdi, 3);
  putWord(kMdi, unity + 2, 1);
  make(spdMatrix(5, 1), unity);
  Int ierr = 0;
  const Int countOnly[] = {1};
  ALLT42(2, 1, countOnly, ierr);
  EXPECT_EQ(ierr, -2);
  const Int tooLong[] = {9, 6, 6, 6, 6, 6, 6, 6, 6};
  TRAN43(2, 1, tooLong, ierr);
  EXPECT_EQ(ierr, -2);
  const Int notAllocated[] = {2, 6};
  TRAN43(2, 1, notAllocated, ierr);
  EXPECT_EQ(ierr, -4);
  ALLT42(1, 1, notAllocated, ierr);
  EXPECT_EQ(ierr, -2) << "element 1 is no trans-element";
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM ALLT42 ***"));
}

TEST_F(TransElements, TransformationRecordsFollowTheRetainedPartitions) {
  // Superelement with NIF 4 and NRF 5 in stored partitions 1-3, 4-5 | 6-8, 9-10.
  createElementType(1, 5, 1, 1);
  setMparWord(1, mparWord::NIF, 4);
  setMparWord(1, mparWord::NRF, 5);
  setMparWord(1, mparWord::NPKI, 2);
  setMparWord(1, mparWord::NPKR, 2);
  setControlArray(1, mplcdSlot::STATUS, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4, 6, 9, 11});
  Int ipmdi = 0, type = 5, ierr = 9;
  TALL44(1, 7, kMdi, ipmdi, kMa, type, ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<Int> mdi;
  readMdi(kMdi, ipmdi, mdi);
  // Rows: the retained partitions renumbered (1, 4, 6); columns: blocks of 3 of the order 7.
  EXPECT_EQ(std::vector<Int>(mdi.begin() + 5, mdi.end()),
            (std::vector<Int>{2, 3, 1, 4, 6, 1, 4, 7, 8}));
  const auto ma = std::vector<Int>{getWord(kMa, mdi[4] + 2), getWord(kMa, mdi[4] + 7)};
  EXPECT_EQ(ma, (std::vector<Int>{-1, -1}));

  // Without retained freedoms no T; an unknown type is refused; block diagonal without a
  // structure becomes rectangular.
  setMparWord(1, mparWord::NRF, 0);
  TALL44(1, 7, kMdi, ipmdi, kMa, type, ierr);
  EXPECT_EQ(ipmdi, 0);
  EXPECT_EQ(ierr, 0);
  type = 7;
  TALL44(1, 7, kMdi, ipmdi, kMa, type, ierr);
  EXPECT_EQ(ierr, -6);
  createElementType(2, 6, 1, 1);
  setMparWord(2, mparWord::NRF, 7);
  type = 3;
  TALL44(2, 7, kMdi, ipmdi, kMa, type, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(type, 5);
}

}  // namespace
}  // namespace pelmox::testing
