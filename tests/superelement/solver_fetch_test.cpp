// The fetch of a superelement for the solver (QFXE58 with PSLK52, PSLM22, PSLR53, PSLP53) on
// the spring superelement of the hand-over fixture. The oracle: element data fetched,
// assembled by their freedom lists, condensed by LAPACK and stored through QFXS68 give the
// closed form of five springs in series (k/5) and the lever rule for the load.
#include <gtest/gtest.h>

#include <vector>

#include "deps/blas_lapack.hpp"
#include "handover_fixture.hpp"
#include "matrix/supermatrix_control.hpp"
#include "superelement/host_providers.hpp"
#include "superelement/solver_handover.hpp"

namespace pelmox::testing {
namespace {

class SolverFetch : public HandoverFixture {
 protected:
  void SetUp() override {
    HandoverFixture::SetUp();
    resetSolverHandover();
    springs();
    setSlot(kSe, 102, 1);  // a load transformation exists
  }
  void TearDown() override {
    resetSolverHandover();
    HandoverFixture::TearDown();
  }
  // Fetches LSUB with MODE on the open superelement.
  Int fetch(Int mode, const std::vector<Int>& lsub) {
    lptr.assign(lsub.size() + 1, 0);
    lind.assign(64, 0);
    a.assign(256, 0.0);
    Int e = 9;
    QFXE58(0, mode, static_cast<Int>(lsub.size()), lsub.data(), lptr.data(), lind.data(),
           a.data(), ncol, e, 64, 256);
    return e;
  }
  Int open(Int mode, Real shift = 0.0) {
    Int e = 9;
    Real s[1] = {shift};
    QFXE58(kSe, mode, 0, nullptr, nullptr, nullptr, s, ncol, e);
    return e;
  }
  void close() {
    Int e = 9;
    QFXE58(0, 0, 0, nullptr, nullptr, nullptr, nullptr, ncol, e);
  }
  // Entry (i, j) of the packed matrix of order N at A(first).
  Real at(Int first, Int n, Int i, Int j) const {
    if (i < j) std::swap(i, j);
    return a[static_cast<std::size_t>(first - 1 + (j - 1) * n - (j - 1) * (j - 2) / 2 + i - j)];
  }
  std::vector<Int> lptr, lind;
  std::vector<Real> a;
  Int ncol = 0;
};

TEST_F(SolverFetch, SpringChainCondensesToOneSpring) {
  setSlot(kSe, 103, freedomMatrix({0, 1, 0, 0, 0, 0}, 1));  // unit load at node 3 (freedom 2)
  const Int nw = safe.NWORK(), niw = safe.NIWORK();
  ASSERT_EQ(open(1), 0);
  EXPECT_EQ(ncol, 1);
  ASSERT_EQ(fetch(1, {1, 2, 3, 4, 5}), 0);
  std::vector<Real> K(36, 0.0), R(6, 0.0);
  Int first = 1;
  std::vector<std::vector<Int>> lists;
  for (std::size_t e = 0; e < 5; ++e) {
    const auto l = listOf(lptr, lind, e);
    lists.push_back(l);
    for (Int i = 1; i <= 2; ++i)
      for (Int j = 1; j <= 2; ++j) K[(l[i - 1] - 1) + 6 * (l[j - 1] - 1)] += at(first, 2, i, j);
    first += 3;
  }
  EXPECT_EQ(lists, (std::vector<std::vector<Int>>{{5, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 6}}));
  ASSERT_EQ(fetch(0, {1, 2, 3, 4, 5}), 0);
  EXPECT_EQ(ncol, 1);
  for (std::size_t e = 0; e < 5; ++e)
    for (Int i = 1; i <= 2; ++i) R[lists[e][i - 1] - 1] += a[2 * e + i - 1];
  EXPECT_EQ(R, (std::vector<Real>{0, 1, 0, 0, 0, 0})) << "the load once, in its owner only";
  // Condensation by LAPACK: K_II = U'U (dpotrf), W = K_II⁻¹[K_IR R_I] (dpotrs).
  std::vector<Real> kii(16), rhs(4 * 3);
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) kii[i + 4 * j] = K[i + 6 * j];
  for (int i = 0; i < 4; ++i) {
    rhs[i] = K[i + 6 * 4];
    rhs[i + 4] = K[i + 6 * 5];
    rhs[i + 8] = R[i];
  }
  int n = 4, m = 3, info = 0;
  dpotrf_("U", &n, kii.data(), &n, &info, 1);
  ASSERT_EQ(info, 0);
  dpotrs_("U", &n, &m, kii.data(), &n, rhs.data(), &n, &info, 1);
  std::vector<Real> schur(4), rred(2);
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 2; ++i) {
      Real v = K[(4 + i) + 6 * (4 + j)];
      for (int l = 0; l < 4; ++l) v -= K[l + 6 * (4 + i)] * rhs[l + 4 * j];
      schur[i + 2 * j] = v;
    }
    Real r = R[4 + j];
    for (int l = 0; l < 4; ++l) r -= K[l + 6 * (4 + j)] * rhs[l + 8];
    rred[j] = r;
  }
  // Store: the Schur complement column by column from the diagonal down, then the loads.
  Int nlc = 1, e = 9;
  for (Int c = 1; c <= 2; ++c) {
    const Int blk[5] = {c, c, -2, 3 - c, 1};
    QFXS68(0, 6, 1, blk, schur.data() + (c - 1) * 3, nlc, e);
    ASSERT_EQ(e, 0);
  }
  const Int blk7[5] = {1, 1, 2, 2, 1};
  QFXS68(0, 7, 1, blk7, rred.data(), nlc, e);
  ASSERT_EQ(e, 0);
  close();
  EXPECT_EQ(safe.NWORK(), nw);
  EXPECT_EQ(safe.NIWORK(), niw);
  EXPECT_EQ(slotOf(kSe, 7), 0);
  EXPECT_LT(relDiff(readSupermatrix(mpcdWordOf(kSe, mpcdWord::IPMDIK)), {200, -200, -200, 200}),
            1e-12);
  EXPECT_LT(relDiff(readSupermatrix(mpcdWordOf(kSe, mpcdWord::IPMDIP)), {0.6, 0.4}), 1e-12);
  EXPECT_EQ(mpcdWordOf(kSe, mpcdWord::NRF), 2);
}

TEST_F(SolverFetch, PackedLayoutRepeatsAndShift) {
  // Subelement type 1 also has a mass matrix; point masses 5 on freedom 1 (node 2), 7 on 6.
  setMpcdWord(1, mpcdWord::IPMDIM, writeSupermatrix(4, {1, 3}, {}, {2, 1, 1, 2}));
  const Int pm = MCDE03(2, 6, 1, 2, 2, kMdi, kMa);
  Int file = 1;
  ALSM03(kMdi, pm, file);
  std::vector<Real> masses = {5, 0, 0, 0, 0, 7};
  Int e = 0;
  TRAM82(masses.data(), kMdi, pm, 1, 1, 6, 6, std::span<Real>(WORK(), 4), 1, e);
  ASSERT_EQ(e, 0);
  setSlot(kSe, 127, pm);
  // The same subelement twice: nothing rebuilt, the caller's LPTR gives the second list.
  ASSERT_EQ(open(1), 0);
  lptr = {0, 0, 5};
  lind.assign(64, -1);
  a.assign(256, 0.0);
  const Int two[2] = {2, 2};
  lptr[2] = 5;
  QFXE58(0, 1, 2, two, lptr.data(), lind.data(), a.data(), ncol, e, 64, 256);
  ASSERT_EQ(e, 0);
  EXPECT_EQ(lptr[1], 3);
  EXPECT_EQ(lptr[2], 5) << "caller's";
  EXPECT_EQ(lind[2], -1) << "LIND left for the repeat";
  EXPECT_EQ(std::vector<Real>(a.begin(), a.begin() + 6), (std::vector<Real>{k, -k, k, k, -k, k}));
  // Kind 12 with shift σ: K − σ(M + point masses); spring 2 (list 1, 2) owns the mass of 1.
  Real sigma[1] = {0.5};
  QFXE58(kSe, 12, 0, nullptr, nullptr, nullptr, sigma, ncol, e);
  ASSERT_EQ(e, 0);
  ASSERT_EQ(fetch(1, {2, 1, 5}), 0);
  EXPECT_EQ(listOf(lptr, lind, 0), (std::vector<Int>{1, 2}));
  EXPECT_DOUBLE_EQ(at(1, 2, 1, 1), k - 0.5 * (2 + 5));
  EXPECT_DOUBLE_EQ(at(1, 2, 2, 1), -k - 0.5 * 1);
  EXPECT_DOUBLE_EQ(at(1, 2, 2, 2), k - 0.5 * 2);
  EXPECT_DOUBLE_EQ(at(4, 2, 2, 2), k - 0.5 * 2) << "spring 1 (5, 1): not the owner of 1";
  EXPECT_DOUBLE_EQ(at(7, 2, 2, 2), k - 0.5 * (2 + 7));
  // A later mass pass in another order: the mass stays with its owner (mend).
  QFXE58(kSe, 2, 0, nullptr, nullptr, nullptr, sigma, ncol, e);
  ASSERT_EQ(fetch(1, {1, 2}), 0);
  EXPECT_DOUBLE_EQ(at(1, 2, 2, 2), 2) << "spring 1";
  EXPECT_DOUBLE_EQ(at(4, 2, 1, 1), 2 + 5) << "spring 2";
  close();
}

TEST_F(SolverFetch, PackedEntriesOfAPartitionedSubelementMatrix) {
  // Element type 3: a 4 x 4 SPD stiffness in partitions of 2 (off-diagonal block (1, 2));
  // superelement 4 with one such subelement on groups 2 then 1 (freedoms 3, 4, 1, 2).
  createElementType(3, 0, 0);
  const auto k4 = spdMatrix(4, 21);
  setMpcdWord(3, mpcdWord::IPMDIK, writeSupermatrix(4, {1, 3, 5}, {}, k4));
  createElementType(4, 9, 1, 1);
  setMparWord(4, mparWord::NIG, 2);
  setMparWord(4, mparWord::NIF, 4);
  setControlArray(4, mplcdSlot::MSETN, {3});
  setControlArray(4, mplcdSlot::MSFIG, {1, 3, 5});
  setControlArray(4, mplcdSlot::MPIGC, {1, 3});
  setControlArray(4, mplcdSlot::MIGC, {2, 1});
  setSlot(4, 102, 1);
  Int e = 9;
  Real s[1] = {0};
  QFXE58(4, 1, 0, nullptr, nullptr, nullptr, s, ncol, e);
  ASSERT_EQ(e, 0);
  ASSERT_EQ(fetch(1, {1}), 0);
  EXPECT_EQ(listOf(lptr, lind, 0), (std::vector<Int>{3, 4, 1, 2}));
  // Entry (i, j), i >= j, at (j-1)n - (j-1)(j-2)/2 + i-j+1 holds K(i, j) of the subelement.
  const Int n = 4;
  for (Int j = 1; j <= n; ++j)
    for (Int i = j; i <= n; ++i)
      EXPECT_EQ(a[(j - 1) * n - (j - 1) * (j - 2) / 2 + i - j], k4[(i - 1) + n * (j - 1)])
          << i << "," << j;
  close();
}

TEST_F(SolverFetch, SubmatrixNotStoredReadsZeroOverWhatTheCallersAreaHeld) {
  // The partitioned subelement of the test before, its off-diagonal block (1, 2) not stored
  // (MA entry 0): those entries are 0 whatever A held, the others K, for several subelements
  // of the type in one fetch.
  createElementType(3, 0, 0);
  const auto k4 = spdMatrix(4, 22);
  const Int p = writeSupermatrix(4, {1, 3, 5}, {}, k4);
  setMpcdWord(3, mpcdWord::IPMDIK, p);
  std::vector<Int> mdi;
  ASSERT_TRUE(readMdi(kMdi, p, mdi));
  Int ip = mdi[4] + 3;  // MA word 4: entry of submatrix 2, block (1, 2)
  SCDW00(mdi[3], ip, 0);
  createElementType(4, 9, 1, 2);
  setMparWord(4, mparWord::NIG, 2);
  setMparWord(4, mparWord::NIF, 4);
  setControlArray(4, mplcdSlot::MSETN, {3, 3});
  setControlArray(4, mplcdSlot::MSFIG, {1, 3, 5});
  setControlArray(4, mplcdSlot::MPIGC, {1, 3, 5});
  setControlArray(4, mplcdSlot::MIGC, {1, 2, 1, 2});
  setSlot(4, 102, 1);
  Int e = 9;
  Real s[1] = {0};
  QFXE58(4, 1, 0, nullptr, nullptr, nullptr, s, ncol, e);
  ASSERT_EQ(e, 0);
  for (const auto& lsub : {std::vector<Int>{1, 2}, std::vector<Int>{2}}) {
    lptr.assign(lsub.size() + 1, 0);
    lind.assign(64, 0);
    a.assign(256, 99.0);
    QFXE58(0, 1, static_cast<Int>(lsub.size()), lsub.data(), lptr.data(), lind.data(), a.data(),
           ncol, e, 64, 256);
    ASSERT_EQ(e, 0);
    const Int n = 4;
    for (std::size_t m = 0; m < lsub.size(); ++m)
      for (Int j = 1; j <= n; ++j)
        for (Int i = j; i <= n; ++i) {
          const bool stored = (i <= 2) == (j <= 2);
          EXPECT_EQ(at(1 + Int(m) * 10, n, i, j), stored ? k4[(i - 1) + n * (j - 1)] : 0.0)
              << "subelement " << lsub[m] << " (" << i << "," << j << ")";
        }
  }
  close();
}

TEST_F(SolverFetch, ConcentratedLoadsStayWithTheirOwner) {
  setSlot(kSe, 103, freedomMatrix({3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2));
  setMpcdWord(kSe, mpcdWord::NLOAD, 2);
  ASSERT_EQ(open(0), 0);
  EXPECT_EQ(ncol, 2);
  for (const auto& order : {std::vector<Int>{2, 1}, std::vector<Int>{1, 2}, std::vector<Int>{2}}) {
    ASSERT_EQ(fetch(0, order), 0);
    EXPECT_EQ(ncol, 2);
    for (std::size_t e = 0; e < order.size(); ++e) {
      const Real want = order[e] == 2 ? 3.0 : 0.0;
      const Int row = order[e] == 2 ? 0 : 1;  // freedom 1 is entry 1 of spring 2, 2 of spring 1
      EXPECT_EQ(a[4 * e + row], want) << "subelement " << order[e];
    }
  }
  // NCOLX -3 with a solution set: three columns; NCOLX negative without: none.
  sehand.NCOLX = -3;
  sehand.IDRES = 5;
  ASSERT_EQ(fetch(0, {3}), 0);
  EXPECT_EQ(ncol, 3);
  sehand.IDRES = 0;
  ASSERT_EQ(fetch(0, {3}), 0);
  EXPECT_EQ(ncol, 0);
  close();
}

TEST_F(SolverFetch, EveryFreedomsLoadsFromItsOwnRowPartition) {
  // Q(f, c) = 10 f + c on all six freedoms and three load columns (column partitions 1-2, 3),
  // under several row partitionings (at most MAXSUB = 2 rows each). Fetching all five springs and adding each one's loads at
  // its freedom list must give Q back exactly: every freedom's row read from the partition
  // that holds it, once, in its owner only.
  struct Case {
    const char* name;
    std::vector<Int> rowStarts;
  };
  const Case cases[] = {{"three of two rows", {1, 3, 5, 7}},
                        {"uneven", {1, 2, 4, 5, 7}},
                        {"uneven, last of one row", {1, 3, 4, 6, 7}},
                        {"one row each", {1, 2, 3, 4, 5, 6, 7}}};
  std::vector<Real> q(18);
  for (Int c = 1; c <= 3; ++c)
    for (Int f = 1; f <= 6; ++f) q[(f - 1) + 6 * (c - 1)] = 10.0 * f + c;
  setMpcdWord(kSe, mpcdWord::NLOAD, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setSlot(kSe, 7, 0);  // a fresh ownership array
    setSlot(kSe, 103, writeSupermatrix(5, c.rowStarts, {1, 3, 4}, q));
    ASSERT_EQ(open(0), 0);
    ASSERT_EQ(fetch(0, {1, 2, 3, 4, 5}), 0);
    ASSERT_EQ(ncol, 3);
    std::vector<Real> sum(18, 0.0);
    Int at = 0;
    for (std::size_t e = 0; e < 5; ++e) {
      const auto l = listOf(lptr, lind, e);
      const Int n = static_cast<Int>(l.size());
      for (Int col = 0; col < 3; ++col)
        for (Int i = 0; i < n; ++i) sum[(l[i] - 1) + 6 * col] += a[at + i + n * col];
      at += 3 * n;
    }
    EXPECT_EQ(sum, q);
    close();
  }
}

TEST_F(SolverFetch, OpenAndRangeFailures) {
  setSlot(kSe, 102, 0);
  safe.IPSW06() = 1;
  EXPECT_EQ(open(1), 1);
  EXPECT_TRUE(anyEquals(iwLines(),
                        "     L-matrix is not present. Loads from subelements are not assembled."));
  safe.IPSW06() = 0;
  // NSE + 1: the entries before it are delivered, then the failure.
  EXPECT_LT(fetch(1, {3, 6}), 0);
  EXPECT_EQ(listOf(lptr, lind, 0), (std::vector<Int>{2, 3}));
  EXPECT_EQ(a[0], k);
  EXPECT_TRUE(anyEquals(iwLines(), "     Subelement number out of range."));
  // A fetch below kind -2, and A too small for the packed matrix.
  EXPECT_EQ(fetch(-3, {1}), -8);
  std::vector<Real> small(2);
  Int e = 0;
  lptr.assign(2, 0);
  const Int one[1] = {1};
  QFXE58(0, 1, 1, one, lptr.data(), lind.data(), small.data(), ncol, e, 64, 2);
  EXPECT_EQ(e, -6);
  close();
  // Nothing open.
  EXPECT_EQ(fetch(1, {1}), -7);
  // NWORK that leaves no room for a submatrix.
  safe.NWORK() = 5;
  EXPECT_EQ(open(1), -4);
  EXPECT_EQ(safe.NWORK(), 5);
  EXPECT_EQ(sehand.IELTH, 0);
}

TEST_F(SolverFetch, OpeningAnotherSuperelementClosesTheFirst) {
  const Int nw = safe.NWORK(), niw = safe.NIWORK();
  ASSERT_EQ(open(1), 0);
  ASSERT_GT(slotOf(kSe, 7), 0);
  createElementType(3, 9, 1, 1);
  setSlot(3, 102, 1);
  setMparWord(3, mparWord::NIF, 1);
  Int e = 9;
  Real s[1] = {0};
  QFXE58(3, 1, 0, nullptr, nullptr, nullptr, s, ncol, e);
  ASSERT_EQ(e, 0);
  EXPECT_EQ(slotOf(kSe, 7), 0) << "the first superelement's merge array released";
  close();
  EXPECT_EQ(safe.NWORK(), nw);
  EXPECT_EQ(safe.NIWORK(), niw);
}

TEST_F(SolverFetch, PrescribedValuesOfTheCallersList) {
  std::vector<Real> d(6);
  for (Int f = 1; f <= 6; ++f) d[f - 1] = 0.1 * f;
  setSlot(kSe, 223, freedomMatrix(d, 1));
  ASSERT_EQ(open(1), 0);
  // Kind -2: the caller's list (6, 2) at LIND(LPTR(1)); afterwards no list is current.
  lptr = {1, 3};
  lind = {6, 2, 0, 0};
  a.assign(8, 0.0);
  const Int none[1] = {-1};
  Int e = 9;
  QFXE58(0, -2, 1, none, lptr.data(), lind.data(), a.data(), ncol, e, 4, 8);
  ASSERT_EQ(e, 0);
  EXPECT_EQ(ncol, 1);
  EXPECT_EQ(std::vector<Real>(a.begin(), a.begin() + 2), (std::vector<Real>{d[5], d[1]}));
  EXPECT_EQ(sehand.JSUBH, 0);
  // Kind -1: spring 5's freedoms (4, 6).
  ASSERT_EQ(fetch(-1, {5}), 0);
  EXPECT_EQ(std::vector<Real>(a.begin(), a.begin() + 2), (std::vector<Real>{d[3], d[5]}));
  close();
}

}  // namespace
}  // namespace pelmox::testing
