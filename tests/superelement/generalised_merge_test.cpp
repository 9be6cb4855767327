// Merge of generalised freedoms (MERG91, MEGG52, MEGO52, MEGR52) into a level-2 superelement
// (5) of five freedoms, one S (f1), two I (f2, f3), two R (f4, f5), on four nodes: g1 = f1,
// g2 = f2..f3, g3 = f4, g4 = f5. Its subelements 1, 2, 3 pass 2, 0, 5 generalised freedoms;
// 1 sits on g1 g2, 2 on g2 g3, 3 on g3 g2 g4, so that its coupling columns run f4 f2 f3 f5. The
// expected matrices are the dense assembly: the subelements' generalised stiffnesses one after
// another on the diagonal, their couplings scattered to the columns of their freedoms and then
// cut by class, their loads times the parent's load combination L.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "reduction_step_support.hpp"
#include "superelement/generalised_allocation.hpp"
#include "superelement/generalised_merge.hpp"

namespace pelmox::testing {
namespace {

class GeneralisedMerge : public ReductionFixture {
 protected:
  Int arrayCount() const override { return 80; }
  static constexpr Int kParent = 5;
  // Counts of the three subelements and, per subelement, its parent freedoms in column order.
  std::vector<Int> counts = {2, 0, 5};
  std::vector<std::vector<Int>> freedoms = {{1, 2, 3}, {2, 3, 4}, {4, 2, 3, 5}};
  std::vector<std::vector<Real>> kgg, coupling, loads;
  std::vector<Real> L;  // parent load combination: 2 subelement cases x 3 parent cases

  // Subelements 1..3 and, when COPY, a fourth that copies the third (entry word 1 = -3) and
  // stands in its place in the parent's list. NGF the parent's count.
  void hierarchy(bool copy, Int ngf) {
    const Int m = safe.MAXSUB();
    for (Int s = 1; s <= 3; ++s) createElementType(s, s, 1);
    createElementType(4, 0, 1);
    if (copy) setMpcdWord(4, mpcdWord::NSE, -3);
    createElementType(kParent, 9, 2, 3);
    safe.lastElementNumber() = kParent;
    setControlArray(kParent, mplcdSlot::MSETN, {1, 2, copy ? 4 : 3});
    setMparWord(kParent, mparWord::NSF, 1);
    setMparWord(kParent, mparWord::NIF, 2);
    setMparWord(kParent, mparWord::NRF, 2);
    setMparWord(kParent, 22, ngf);
    setControlArray(kParent, mplcdSlot::MPIGC, {1, 3, 5, 8});
    setControlArray(kParent, mplcdSlot::MIGC, {1, 2, 2, 3, 3, 2, 4});
    setControlArray(kParent, mplcdSlot::MPIOGC, {1, 2, 3, 4, 5});
    setControlArray(kParent, mplcdSlot::MIOGC, {1, 2, 3, 4});
    setControlArray(kParent, mplcdSlot::MSFOG, {1, 2, 4, 5, 6});
    // The assembly partitions that the couplings take their columns from.
    setSlot(kParent, 105, writeSupermatrix(4, starts(1, m), {}, {1}));
    setSlot(kParent, 107, writeSupermatrix(4, starts(2, m), {}, {1, 0, 0, 1}));
    setSlot(kParent, 109, writeSupermatrix(5, starts(2, m), starts(2, m), {0, 0, 0, 0}));
    L = randomMatrix(2, 3, 5);
    setSlot(kParent, 102, writeSupermatrix(5, starts(2, m), starts(3, m), L));
    kgg.clear();
    coupling.clear();
    loads.clear();
    for (Int s = 1; s <= 3; ++s) {
      const Int n = counts[static_cast<std::size_t>(s - 1)];
      const Int cols = static_cast<Int>(freedoms[static_cast<std::size_t>(s - 1)].size());
      kgg.push_back(randomMatrix(n, 1, unsigned(20 + s)));
      coupling.push_back(randomMatrix(n, cols, unsigned(30 + s)));
      loads.push_back(randomMatrix(n, 2, unsigned(40 + s)));
      setMparWord(s, 21, n);
      if (n == 0) continue;
      setSlot(s, 151, writeDiagonal(kgg.back()));
      setSlot(s, 154, writeSupermatrix(5, starts(n, m), starts(2, m), loads.back()));
      const Int w10 = writeSupermatrix(5, starts(n, m), starts(cols, m), coupling.back());
      setMpcdWord(s == 3 && copy ? 4 : s, 10, w10);
    }
  }
  static Int writeDiagonal(const std::vector<Real>& d) {
    const Int n = static_cast<Int>(d.size());
    const Int ip = MCDE03(2, n, n, safe.MAXSUB(), safe.MAXSUB(), kMdi, kMa);
    Int f = 1;
    ALSM03(kMdi, ip, f);
    std::vector<Real> a = d, wsub(static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB()));
    Int e = 0;
    TRAM82(a.data(), kMdi, ip, 1, 1, n, 1, wsub, 1, e);
    EXPECT_GE(e, 0);
    return ip;
  }
  // The parent's generalised matrices allocated by ALLG91 (stiffness, mass, loads).
  void allocate() {
    const auto t = segment({0, 0, 0, 0, 0, 0, 0, -1, -1, 0, -1});
    Int e = 0;
    ALLG91(kParent, t.data(), 0, e);
    ASSERT_EQ(e, 0);
  }
  Int merge(const std::vector<Int>& flags, std::vector<Int>& after) {
    const auto m = segment(flags);
    const auto s = segment(std::vector<Int>(10, 0));
    Int ierr = 9;
    MERG91(kParent, m.data(), s.data(), ierr);
    after = segmentWords(m);
    return ierr;
  }
  // The dense expectations over all NGF rows.
  std::vector<Real> denseKgg(Int ngf) const {
    std::vector<Real> d;
    for (const auto& k : kgg) d.insert(d.end(), k.begin(), k.end());
    d.resize(static_cast<std::size_t>(ngf), 0.0);
    return d;
  }
  // Columns FIRST..LAST (parent freedoms) of the scattered couplings.
  std::vector<Real> denseCoupling(Int ngf, Int first, Int last) const {
    const Int cols = last - first + 1;
    std::vector<Real> a(static_cast<std::size_t>(ngf * cols), 0.0);
    Int row = 0;
    for (std::size_t s = 0; s < 3; ++s) {
      const Int n = counts[s];
      const auto& f = freedoms[s];
      for (std::size_t c = 0; c < f.size(); ++c)
        if (f[c] >= first && f[c] <= last)
          for (Int i = 0; i < n; ++i)
            a[static_cast<std::size_t>((row + i) + ngf * (f[c] - first))] = coupling[s][static_cast<std::size_t>(i + n * Int(c))];
      row += n;
    }
    return a;
  }
  // The subelements' loads combined with L: subelement K takes row partition K of L as its
  // ILTG 0 combination; with MAXSUB 2 and two rows L has one partition, which serves the first.
  std::vector<Real> denseLoads(Int ngf) const {
    std::vector<Real> a(static_cast<std::size_t>(ngf * 3), 0.0);
    const Int n = counts[0];
    const auto p = product(loads[0], L, int(n), 2, 3);
    for (Int j = 0; j < 3; ++j)
      for (Int i = 0; i < n; ++i) a[static_cast<std::size_t>(i + ngf * j)] = p[static_cast<std::size_t>(i + n * j)];
    return a;
  }
  bool printed(const std::string& text) {
    for (const auto& l : printLines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(GeneralisedMerge, BlockDiagonalStiffnessAndScatteredCouplings) {
  for (bool copy : {false, true}) {
    SCOPED_TRACE(copy ? "the third subelement a transformed copy" : "plain subelements");
    TearDown();
    SetUp();
    hierarchy(copy, 7);
    allocate();
    std::vector<Int> after;
    ASSERT_EQ(merge({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1, 0, 0}, after), 0);
    EXPECT_EQ(after[10], 1);
    EXPECT_EQ(after[11], 1);
    EXPECT_LT(relDiff(readSupermatrix(slotOf(kParent, 155)), denseKgg(7)), 1e-15);
    EXPECT_LT(relDiff(readSupermatrix(slotOf(kParent, 156)), denseCoupling(7, 1, 1)), 1e-15);
    EXPECT_LT(relDiff(readSupermatrix(slotOf(kParent, 157)), denseCoupling(7, 2, 3)), 1e-15);
    EXPECT_LT(relDiff(readSupermatrix(slotOf(kParent, 158)), denseCoupling(7, 4, 5)), 1e-15);
    EXPECT_EQ(controlArray(kParent, 69, 3), (std::vector<Int>{2, 0, 5}));
    EXPECT_TRUE(printed("- MERGE OF GENERALIZED DOFS PERFORMED"));
  }
}

TEST_F(GeneralisedMerge, CouplingsAtTransformedNodesAreTakenTimesTheirTransformation) {
  // Node g2 (freedoms f2, f3) of the parent is transformed by T; every subelement's two columns
  // at g2 become C·T before they are scattered (hand product below). A block of order 3 for the
  // node's two freedoms is refused (MEGO52 -6, MERG91 -2).
  const std::vector<Real> T = {0.6, 0.8, -0.8, 0.6};  // column-major rotation
  for (Int order : {2, 3}) {
    SCOPED_TRACE("transformation block of order " + std::to_string(order));
    TearDown();
    SetUp();
    hierarchy(false, 7);
    setMparWord(kParent, mparWord::NIGT, 1);
    setControlArray(kParent, mplcdSlot::MIGT, {2});
    std::vector<Real> block(static_cast<std::size_t>(order * order), 0.0);
    for (Int j = 0; j < order; ++j)
      for (Int i = 0; i < order; ++i)
        block[static_cast<std::size_t>(i + order * j)] = i < 2 && j < 2 ? T[static_cast<std::size_t>(i + 2 * j)] : (i == j);
    setSlot(kParent, 101, writeSupermatrix(3, {1, order + 1}, {}, block));
    allocate();
    std::vector<Int> after;
    const Int ierr = merge({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1, 0, 0}, after);
    if (order != 2) {
      EXPECT_EQ(ierr, -2);
      EXPECT_TRUE(anyContains(iwLines(), " *** ERROR RETURN FROM MEGO52"));
      EXPECT_TRUE(anyContains(iwLines(), "     ERROR FLAG=    -6"));
      continue;
    }
    ASSERT_EQ(ierr, 0);
    for (std::size_t s = 0; s < 3; ++s) {
      const auto& f = freedoms[s];
      const Int n = counts[s];
      for (std::size_t c = 0; c + 1 < f.size(); ++c) {
        if (f[c] != 2) continue;
        for (Int i = 0; i < n; ++i) {
          Real& x = coupling[s][static_cast<std::size_t>(i + n * Int(c))];
          Real& y = coupling[s][static_cast<std::size_t>(i + n * Int(c + 1))];
          const Real x0 = x, y0 = y;
          x = x0 * T[0] + y0 * T[1];
          y = x0 * T[2] + y0 * T[3];
        }
      }
    }
    EXPECT_LT(relDiff(readSupermatrix(slotOf(kParent, 156)), denseCoupling(7, 1, 1)), 1e-15);
    EXPECT_LT(relDiff(readSupermatrix(slotOf(kParent, 157)), denseCoupling(7, 2, 3)), 1e-14);
    EXPECT_LT(relDiff(readSupermatrix(slotOf(kParent, 158)), denseCoupling(7, 4, 5)), 1e-15);
  }
}

TEST_F(GeneralisedMerge, LoadsCombinedWithTheParentsLoadMatrix) {
  counts = {2, 0, 0};
  hierarchy(false, 2);
  allocate();
  std::vector<Int> after;
  ASSERT_EQ(merge({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1}, after), 0);
  EXPECT_EQ(after[13], 1);
  EXPECT_LT(relDiff(readSupermatrix(slotOf(kParent, 159)), denseLoads(2)), 1e-14);
}

TEST_F(GeneralisedMerge, ManyFreedomsGoInChunksOfMaxsub) {
  // 100 generalised freedoms of one subelement with MAXSUB 42: rows 1-42, 43-84, 85-100.
  safe.MAXSUB() = 42;
  counts = {100, 0, 0};
  hierarchy(false, 100);
  allocate();
  std::vector<Int> after;
  ASSERT_EQ(merge({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1, 0, 0}, after), 0);
  EXPECT_LT(relDiff(readSupermatrix(slotOf(kParent, 157)), denseCoupling(100, 2, 3)), 1e-15);
  EXPECT_LT(relDiff(readSupermatrix(slotOf(kParent, 155)), denseKgg(100)), 1e-15);
}

TEST_F(GeneralisedMerge, EdgeCasesAndRefusals) {
  struct Case {
    const char* name;
    Int ngf;
    bool dropL;
    std::vector<Int> flags;
    Int ierr;
    std::vector<Int> after;  // words 11..14
    bool line;
  } cases[] = {
      {"only loads, no parent L: nothing merged", 7, true, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1},
       0, {0, 0, 0, -1}, false},
      {"the parent has no generalised freedoms", 0, false, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1, 0, 0},
       -3, {-1, -1, 0, 0}, false},
      {"a count beyond the parent's", 6, false, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1, 0, 0}, -2,
       {-1, -1, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    hierarchy(false, c.ngf);
    if (c.ngf > 0) allocate();
    setMparWord(kParent, 22, c.ngf);
    if (c.dropL) setSlot(kParent, 102, 0);
    std::vector<Int> after;
    EXPECT_EQ(merge(c.flags, after), c.ierr);
    EXPECT_EQ(std::vector<Int>(after.begin() + 10, after.end()), c.after);
    EXPECT_EQ(printed("- MERGE OF GENERALIZED DOFS PERFORMED"), c.line);
  }
}

}  // namespace
}  // namespace pelmox::testing
