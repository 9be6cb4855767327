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
  // MOSP53 on subelement 1's load matrix R (row starts RS, column starts CS); IPC out; returns
  // the dense matrix to merge (the working copy; empty when there is none). ZEROENTRY k > 0
  // makes R's k-th submatrix a zero submatrix without file space.
  std::vector<Real> prepareLoads(Int itrans, const std::vector<Real>& r, const std::vector<Int>& rs,
                                 const std::vector<Int>& cs, Int& ipc, Int& ierr,
                                 Int zeroEntry = 0) {
    const Int ipr = writeSupermatrix(5, rs, cs, r);
    if (zeroEntry > 0) putWord(kMa, getWord(kMdi, ipr + 4) + 1 + zeroEntry, 0);
    Int ip = 1, ip2 = 0, ip3 = 0;
    CDIN50(2, ip, ip2, ip3);
    Int pos = ip3 + 36, next = 0;
    copyMdi(kMdi, ipr, pos, next);
    ipc = 0;
    MOSP53(itrans, 1, ipr, 3, ipc, 1, ip2, ip3, pos, safe.NIWORK(), ierr);
    if (ierr != 0 || ipc < 1) return {};
    Int rows = 0, cols = 0;
    return readSupermatrix(ipc, rows, cols, 3);
  }
  // Dense Tᵀ A (A 12 x C) with T = diag(I6, T1).
  static std::vector<Real> transposedTimes(const std::vector<Real>& a, Int c,
                                           const std::vector<Real>& t1) {
    std::vector<Real> r = a;
    for (Int j = 0; j < c; ++j)
      for (Int i = 0; i < 6; ++i) {
        Real sum = 0;
        for (Int l = 0; l < 6; ++l) sum += t1[l + 6 * i] * a[(6 + l) + 12 * j];
        r[(6 + i) + 12 * j] = sum;
      }
    return r;
  }
  // Dense Tᵀ KT with T = diag(I6, T1).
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

TEST_F(TransformedSubelements, LoadsCombinedAndPremultipliedByTransposedT) {
  const auto t1 = randomMatrix(6, 6, 31);
  auto r = randomMatrix(12, 3, 32);
  // Rows 11-12 of column partition 1 are zero, and with starts 1, 6, 11, 13 that submatrix
  // (3, 1) has no file space: the working copy gives it space, so the transformation fills it.
  for (Int j = 0; j < 2; ++j)
    for (Int i = 10; i < 12; ++i) r[i + 12 * j] = 0.0;
  safe.MAXSUB() = 5;
  make(t1);
  setMparWord(2, mparWord::ILTG, -1);  // no load combination
  struct Case {
    std::vector<Int> rs, cs;
  };
  const Case layouts[] = {{{1, 13}, {1, 3, 4}}, {{1, 6, 11, 13}, {1, 3, 4}}};
  for (const Case& c : layouts) {
    safe.MAXSUB() = c.rs.size() == 2 ? 12 : 5;
    Int ipc = 0, ierr = 0;
    const auto result = prepareLoads(1, r, c.rs, c.cs, ipc, ierr, c.rs.size() == 2 ? 0 : 3);
    ASSERT_EQ(ierr, 0) << c.rs.size();
    EXPECT_GT(ipc, 0);
    // Only the rows are transformed: the load cases (columns) stay as they are.
    EXPECT_LT(relDiff(result, transposedTimes(r, 3, t1)), 1e-12) << c.rs.size();
  }
  // An untransformed subelement without combination merges its own matrix.
  Int ipc = 0, ierr = 0;
  prepareLoads(0, r, {1, 6, 11, 13}, {1, 4}, ipc, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ipc, -1);

  // ILTG 2: every subelement's loads times row partition 1 of L (3 x 4), then Tᵀ.
  setMparWord(2, mparWord::ILTG, 2);
  const auto l = randomMatrix(3, 4, 33);
  setSlot(2, 102, writeSupermatrix(5, {1, 4}, {1, 3, 5}, l));
  std::vector<Real> rl(48, 0.0);
  for (Int j = 0; j < 4; ++j)
    for (Int i = 0; i < 12; ++i)
      for (Int k = 0; k < 3; ++k) rl[i + 12 * j] += r[i + 12 * k] * l[k + 3 * j];
  const auto combined = prepareLoads(1, r, {1, 6, 11, 13}, {1, 4}, ipc, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_LT(relDiff(combined, transposedTimes(rl, 4, t1)), 1e-12);
  // A partition of L without data: nothing to merge.
  const Int empty = writeSupermatrix(5, {1, 4}, {1, 3, 5}, l);
  for (Int k = 3; k <= 4; ++k) putWord(kMa, getWord(kMdi, empty + 4) + k - 1, 0);  // zero blocks
  setSlot(2, 102, empty);
  prepareLoads(1, r, {1, 6, 11, 13}, {1, 4}, ipc, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ipc, 0);
}

}  // namespace
}  // namespace pelmox::testing
