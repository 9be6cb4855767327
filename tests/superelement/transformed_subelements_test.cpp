// Transformed subelements (MOSK52): the working copy becomes TᵀKT, T block diagonal with the
// group transformation on the transformed group's rows, in one partition (in core) and
// repartitioned (the group's rows in a partition of their own); the new partitioning and the
// refusal of overlapping groups (MMPP50).
#include <gtest/gtest.h>

#include <vector>

#include "datahandling/work_arrays.hpp"
#include "superelement/transformed_matrices.hpp"
#include "superelement_test_support.hpp"

namespace pelmox::testing {
namespace {

class TransformedSubelements : public ElementTypeFixture {
 protected:
  void SetUp() override {
    ElementTypeFixture::SetUp();
    safe.IPSW05() = 0;
  }
  // Superelement 2 whose only subelement (basic type 1) connects input groups 1 and 2 of six
  // freedoms each; group 2 is transformed by T1 (6 x 6, t of one partition).
  void make(const std::vector<Real>& t1) {
    createElementType(1, 0, 0);
    createElementType(2, 8, 1, 1);
    setControlArray(2, mplcdSlot::MSFIG, {1, 7, 13});
    setControlArray(2, mplcdSlot::MPIGC, {1, 3});
    setControlArray(2, mplcdSlot::MIGC, {1, 2});
    setControlArray(2, mplcdSlot::MIGT, {2});
    setMparWord(2, mparWord::NIG, 2);
    setMparWord(2, mparWord::NIGT, 1);
    setSlot(2, 101, writeSupermatrix(5, {1, 7}, {1, 7}, t1));
  }
  // MOSK52 on K (12 x 12, row starts RS); returns the dense result of the working copy.
  std::vector<Real> transform(const std::vector<Real>& k, const std::vector<Int>& rs, Int& ierr) {
    const Int ipk = writeSupermatrix(4, rs, {}, k);
    Int ip = 1, ip2 = 0, ip3 = 0;
    CDIN50(2, ip, ip2, ip3);
    Int pos = ip3 + 36, next = 0;
    copyMdi(kMdi, ipk, pos, next);
    Int ipc = 0;
    MOSK52(1, ipk, 3, ipc, 1, ip2, ip3, pos, safe.NIWORK(), ierr);
    if (ierr != 0) return {};
    Int r = 0, c = 0;
    return readSupermatrix(ipc, r, c, 3);
  }
  // Dense TᵀKT with T = diag(I6, T1).
  static std::vector<Real> reference(const std::vector<Real>& k, const std::vector<Real>& t1) {
    std::vector<Real> t(144, 0.0), kt(144, 0.0), r(144, 0.0);
    for (int i = 0; i < 6; ++i) t[i + 12 * i] = 1.0;
    for (int j = 0; j < 6; ++j)
      for (int i = 0; i < 6; ++i) t[(6 + i) + 12 * (6 + j)] = t1[i + 6 * j];
    for (int j = 0; j < 12; ++j)
      for (int i = 0; i < 12; ++i)
        for (int l = 0; l < 12; ++l) kt[i + 12 * j] += k[i + 12 * l] * t[l + 12 * j];
    for (int j = 0; j < 12; ++j)
      for (int i = 0; i < 12; ++i)
        for (int l = 0; l < 12; ++l) r[i + 12 * j] += t[l + 12 * i] * kt[l + 12 * j];
    return r;
  }
};

TEST_F(TransformedSubelements, CongruenceInOnePartitionAndRepartitioned) {
  const auto t1 = randomMatrix(6, 6, 21);
  const auto k = spdMatrix(12, 22);
  struct Case {
    Int maxsub;
    std::vector<Int> starts;
  };
  const Case cases[] = {{12, {1, 13}}, {5, {1, 6, 11, 13}}};
  Int ielt = 0;
  for (const Case& c : cases) {
    safe.MAXSUB() = c.maxsub;
    if (ielt++ == 0) make(t1);
    Int ierr = 0;
    const auto result = transform(k, c.starts, ierr);
    ASSERT_EQ(ierr, 0) << "MAXSUB " << c.maxsub;
    EXPECT_LT(relDiff(result, reference(k, t1)), 1e-12) << "MAXSUB " << c.maxsub;

  }
}

TEST_F(TransformedSubelements, NewPartitionsAndOverlappingGroups) {
  // Order 12 with starts 1, 6, 11, 13 and a group of 6 on rows 7-12: starts 1, 6, 7, 13 with
  // markers 0, 0, -1.
  const std::vector<Int> d = {0, 0, 4, 42, 1, 3, -1, 1, 6, 11, 13};
  const std::vector<Int> t = {0, 0, 5, 42, 1, 1, 1, 1, 7, 1, 7};
  for (std::size_t i = 0; i < d.size(); ++i) iworkWord(1 + Int(i)) = d[i];
  for (std::size_t i = 0; i < t.size(); ++i) iworkWord(21 + Int(i)) = t[i];
  const Int mtmn[] = {1}, mpgs[] = {7};
  Int markPos = 0, ierr = 0;
  MMPP50(1, 21, mtmn, mpgs, 1, 100, 400, markPos, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(iworkWord(105), 3);
  EXPECT_EQ((std::vector<Int>{iworkWord(107), iworkWord(108), iworkWord(109), iworkWord(110)}),
            (std::vector<Int>{1, 6, 7, 13}));
  EXPECT_EQ((std::vector<Int>{iworkWord(markPos + 1), iworkWord(markPos + 2), iworkWord(markPos + 3)}),
            (std::vector<Int>{0, 0, -1}));
  const Int twoGroups[] = {1, 1}, overlapping[] = {1, 4};
  MMPP50(1, 21, twoGroups, overlapping, 2, 100, 400, markPos, ierr);
  EXPECT_EQ(ierr, -2);
}

}  // namespace
}  // namespace pelmox::testing
