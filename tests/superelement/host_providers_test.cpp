// Host data providers of the solver hand-over (PSLC50, PSLA80, PSLG80, PSLL50, PSLP53) on
// small superelements whose lists are worked out by hand beside each case.
#include <gtest/gtest.h>

#include <vector>

#include "datahandling/matrix_data_transfers.hpp"
#include "handover_fixture.hpp"
#include "superelement/host_providers.hpp"

namespace pelmox::testing {
namespace {

class HostProviders : public HandoverFixture {
 protected:
  void SetUp() override {
    HandoverFixture::SetUp();
    resetPsll50();
    resetPslp53();
  }
  // Element type 3: ten input groups of three freedoms (group g: freedoms 3g-2..3g).
  void groupsOfThree(const std::vector<Int>& migr) {
    createElementType(1, 0, 0);
    createElementType(2, 0, 0);
    createElementType(3, 8, 1, 1);
    std::vector<Int> msfig;
    for (Int g = 1; g <= 11; ++g) msfig.push_back(3 * g - 2);
    setMparWord(3, mparWord::NIG, 10);
    setMparWord(3, mparWord::NIGRD, static_cast<Int>(migr.size()));
    setControlArray(3, mplcdSlot::MSFIG, msfig);
    setControlArray(3, mplcdSlot::MIGR, migr);
  }
  // Copies of IELT's records at the top of IWORK.
  void copies(Int ielt) {
    kpcd = safe.NIWORK();
    CDIN50(ielt, kpcd, kplc, kpar);
    ASSERT_EQ(safe.IERR(), 0);
    safe.NIWORK() = kpar - 1;
  }
  // Writes VALUES on file 1 as data group T (1-based) of IELT's directory (array 57).
  void dataGroup(Int ielt, Int t, const std::vector<Real>& values) {
    std::vector<Int> dir(111, 0);
    Int file = 1;
    Int ip = IAMD03(file, static_cast<Int>(values.size()));
    dir[static_cast<std::size_t>(3 * (t - 1))] = 1;
    dir[static_cast<std::size_t>(3 * (t - 1) + 1)] = ip;
    dir[static_cast<std::size_t>(3 * (t - 1) + 2)] = static_cast<Int>(values.size());
    MAWT02(1, ip, static_cast<Int>(values.size()), values.data());
    setControlArray(ielt, 57, dir);
  }
  Int kpcd = 0, kplc = 0, kpar = 0;
};

TEST_F(HostProviders, FixedAndRetainedFreedomLists) {
  struct Case {
    std::vector<Int> migr;
    Int flag;
    std::vector<Int> list;
  };
  const std::vector<Case> cases = {
      // All of group 5, freedoms 2 and 3 of group 7, all of group 9.
      {{5, 7, -2, -3, 9}, 0, {13, 14, 15, 20, 21, 25, 26, 27}},
      {{5, 0, 9}, -1, {}},     // a 0 word is no group
      {{5, -4}, -1, {}},       // group 5 has three freedoms
      {{-1, 5}, -1, {}},       // a freedom without a group
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    groupsOfThree(c.migr);
    copies(3);
    std::vector<Int> list(40, -7);
    Int n = 0, maxidx = 0, e = 9;
    PSLC50(n, maxidx, list.data(), 40, kplc, kpar, 3, e);
    EXPECT_EQ(e, c.flag) << c.migr.size();
    if (e != 0) continue;
    EXPECT_EQ(std::vector<Int>(list.begin(), list.begin() + n), c.list);
    EXPECT_EQ(maxidx, 27);
    // Room for fewer: refused before anything is written.
    std::vector<Int> small(4, -7);
    PSLC50(n, maxidx, small.data(), 4, kplc, kpar, 3, e);
    EXPECT_EQ(e, -4);
  }
}

TEST_F(HostProviders, OutputGroupPointersAndCoordinates) {
  groupsOfThree({1});
  setMparWord(3, mparWord::NOG, 6);
  setMparWord(3, mparWord::NOGS, 2);
  setMparWord(3, mparWord::NOGI, 3);
  setMparWord(3, mparWord::NOGR, 1);
  setControlArray(3, mplcdSlot::MSFOG, {1, 3, 5, 8, 10, 13, 15});
  setControlArray(3, 57, std::vector<Int>(111, 0));
  copies(3);
  std::vector<Int> a(20, 0);
  Int n = 0, e = 9;
  PSLA80(3, -2, n, a.data(), 20, kplc, kpar, e);
  ASSERT_EQ(e, 0);
  EXPECT_EQ(std::vector<Int>(a.begin(), a.begin() + n + 1), (std::vector<Int>{1, 4, 6, 9}));
  PSLA80(3, -3, n, a.data(), 20, kplc, kpar, e);
  EXPECT_EQ(std::vector<Int>(a.begin(), a.begin() + n + 1), (std::vector<Int>{1, 3}));
  // No coordinate group: NIG nodes at zero.
  std::vector<Real> xyz(30, 9.0);
  PSLG80(3, 0, n, a.data(), xyz.data(), 10, kplc, kpar, e);
  ASSERT_EQ(e, 0);
  EXPECT_EQ(n, 10);
  EXPECT_EQ(xyz, std::vector<Real>(30, 0.0));
  EXPECT_EQ(a[2], 7);
}

TEST_F(HostProviders, LinearDependencyEquations) {
  groupsOfThree({1});
  // Node 2 (freedoms 4-6) in two records, on nodes 4 and 5; node 6 (16-18) on node 1.
  dataGroup(3, 37, {12, 2, 4, 3, 2, 1, 1, 0.5, 0, 2, 3, 0.25, 0,
                    12, 2, 5, 3, 2, 1, 2, -1.0, 0, 3, 1, 2.0, 0,
                    8, 6, 1, 3, 1, 2, 2, 1.5, 0});
  copies(3);
  // By hand: 4 = 0.5·x10 − 1.0·x14; 5 = 0.25·x12; 6 = 2.0·x13; 17 = 1.5·x2.
  const std::vector<Int> icolAll = {4, 10, 14, 5, 12, 6, 13, 17, 2};
  const std::vector<Real> coefAll = {0, 0.5, -1.0, 0, 0.25, 0, 2.0, 0, 1.5};
  const std::vector<Int> iptrAll = {1, 4, 6, 8, 10};
  std::vector<Int> iptr(20), icol(40);
  std::vector<Real> coef(40);
  Int neq = 0, nwd = 0, iop = 0, e = 9;
  PSLL50(neq, nwd, iptr.data(), 20, icol.data(), 40, coef.data(), kplc, kpar, iop, e);
  ASSERT_EQ(e, 0);
  EXPECT_EQ(nwd, 35 / 4);
  ASSERT_EQ(neq, 4);
  EXPECT_EQ(std::vector<Int>(iptr.begin(), iptr.begin() + 5), iptrAll);
  EXPECT_EQ(std::vector<Int>(icol.begin(), icol.begin() + 9), icolAll);
  EXPECT_EQ(std::vector<Real>(coef.begin(), coef.begin() + 9), coefAll);
  // MAXEQ 3: subsets whose union, in order, is the one-call result.
  std::vector<Int> icolU;
  std::vector<Real> coefU;
  iop = 0;
  int calls = 0;
  do {
    PSLL50(neq, nwd, iptr.data(), 3, icol.data(), 40, coef.data(), kplc, kpar, iop, e);
    ASSERT_GE(e, 0);
    icolU.insert(icolU.end(), icol.begin(), icol.begin() + iptr[neq] - 1);
    coefU.insert(coefU.end(), coef.begin(), coef.begin() + iptr[neq] - 1);
    ++calls;
  } while (iop == 2 && calls < 10);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(icolU, icolAll);
  EXPECT_EQ(coefU, coefAll);
  EXPECT_TRUE(anyEquals(iwLines(), "   * Subset of linear dependency equations."));
  // Arrays that cannot hold one node's equations: an error, not IOP 2 for ever.
  iop = 0;
  PSLL50(neq, nwd, iptr.data(), 2, icol.data(), 40, coef.data(), kplc, kpar, iop, e);
  EXPECT_EQ(e, -5);
}

TEST_F(HostProviders, PrescribedDisplacementsOfASubelement) {
  springs();
  copies(kSe);
  std::vector<Real> out(12, 9.0);
  Int ipmdi = 0, ipos = 1, neq = 0, maxfre = 0, ncol = 0, e = 9;
  std::vector<Real> wsub(4);
  // No D: the required columns (NCOLR -2) all zero for spring 1's list (5, 1).
  PSLP53(kSe, 1, 0, kpcd, kplc, kpar, 0, ipmdi, ipos, -2, neq, maxfre, ncol, out.data(), 12,
         wsub.data(), e);
  ASSERT_EQ(e, 0);
  EXPECT_EQ(neq, 2);
  EXPECT_EQ(ncol, 2);
  EXPECT_EQ(std::vector<Real>(out.begin(), out.begin() + 4), std::vector<Real>(4, 0.0));
  // D of 6 freedoms x 3 cases: D(f, c) = 10f + c; spring 5 (4, 6) gets rows 4 and 6.
  std::vector<Real> d(18);
  for (Int c = 1; c <= 3; ++c)
    for (Int f = 1; f <= 6; ++f) d[(f - 1) + 6 * (c - 1)] = 10.0 * f + c;
  setSlot(kSe, 223, freedomMatrix(d, 3));
  copies(kSe);
  ipmdi = 0;
  neq = 0;
  ncol = 0;
  PSLP53(kSe, 5, 0, kpcd, kplc, kpar, 0, ipmdi, ipos, -3, neq, maxfre, ncol, out.data(), 12,
         wsub.data(), e);
  ASSERT_EQ(e, 0);
  EXPECT_EQ(ncol, 3);
  EXPECT_EQ(std::vector<Real>(out.begin(), out.begin() + 6),
            (std::vector<Real>{41, 61, 42, 62, 43, 63}));
  // Room for fewer than 2 x 3 values: refused, nothing written.
  std::vector<Real> small(5, 9.0);
  neq = 0;
  ncol = 0;
  PSLP53(kSe, 5, 0, kpcd, kplc, kpar, 0, ipmdi, ipos, -3, neq, maxfre, ncol, small.data(), 5,
         wsub.data(), e);
  EXPECT_EQ(e, -5);
  EXPECT_EQ(small, std::vector<Real>(5, 9.0));
}

}  // namespace
}  // namespace pelmox::testing
