// Merge of subelement stiffness into a superelement (MERK52) against the dense sum of Pᵀ K P,
// the combined description of the six blocks (GDAK52), the sorting of transfer records
// (KBSU50) and the refusal when no subelement has the matrix.
#include <gtest/gtest.h>

#include <vector>

#include "superelement/combined_description.hpp"
#include "superelement/subelement_merge.hpp"
#include "superelement/supermatrix_allocation.hpp"
#include "superelement/transfer_records.hpp"
#include "superelement_test_support.hpp"

namespace pelmox::testing {
namespace {

class SubelementMerge : public ElementTypeFixture {
 protected:
  void SetUp() override {
    ElementTypeFixture::SetUp();
    safe.MAXSUB() = 3;
    safe.IPSW05() = 0;
  }

  // Ten freedoms in five output groups of two (MSFOG 1, 3, .., 11): groups 1-3 internal
  // (partitions 1-3, 4-6), groups 4-5 retained (partitions 7-9, 10). Subelements connect the
  // groups listed in GROUPS (two per subelement, in the subelement's row order); subelement k
  // is basic element type k with the 4 x 4 stiffness KS[k] (empty: none).
  Int superelement(const std::vector<std::vector<Int>>& groups,
                   const std::vector<std::vector<Real>>& ks) {
    const Int nse = static_cast<Int>(groups.size());
    for (Int k = 1; k <= nse; ++k) {
      createElementType(k, 0, 0);
      if (!ks[k - 1].empty())
        setMpcdWord(k, mpcdWord::IPMDIK, writeSupermatrix(4, {1, 4, 5}, {}, ks[k - 1]));
    }
    const Int se = nse + 1;
    createElementType(se, 50, 1, nse);
    std::vector<Int> msetn, mpogc{1}, mogc;
    for (Int k = 1; k <= nse; ++k) {
      msetn.push_back(k);
      for (Int g : groups[k - 1]) mogc.push_back(g);
      mpogc.push_back(static_cast<Int>(mogc.size()) + 1);
    }
    setControlArray(se, mplcdSlot::MSETN, msetn);
    setControlArray(se, mplcdSlot::MPOGC, mpogc);
    setControlArray(se, mplcdSlot::MOGC, mogc);
    setControlArray(se, mplcdSlot::MSFOG, {1, 3, 5, 7, 9, 11});
    setMparWord(se, mparWord::NOG, 5);
    prepareClasses(se, 0, 6, 4, 0, 2, 2, std::vector<Int>(10, 1), {1, 4, 7, 10, 11});
    return se;
  }

  // The merged stiffness of SE as a dense 10 x 10 matrix from its blocks ii, ir, rr.
  std::vector<Real> mergedStiffness(Int se) {
    std::vector<Real> k(100, 0.0);
    const auto ii = readSupermatrix(slotOf(se, 107));
    const auto ir = readSupermatrix(slotOf(se, 109));
    const auto rr = readSupermatrix(slotOf(se, 110));
    for (Int j = 0; j < 6; ++j)
      for (Int i = 0; i < 6; ++i) k[i + 10 * j] = ii[i + 6 * j];
    for (Int j = 0; j < 4; ++j)
      for (Int i = 0; i < 6; ++i) k[i + 10 * (6 + j)] = k[(6 + j) + 10 * i] = ir[i + 6 * j];
    for (Int j = 0; j < 4; ++j)
      for (Int i = 0; i < 4; ++i) k[(6 + i) + 10 * (6 + j)] = rr[i + 4 * j];
    return k;
  }
};

TEST_F(SubelementMerge, MergedStiffnessEqualsDenseAssembly) {
  // Subelement 4 lists a retained group before an internal one, so its rows map to target
  // partitions in falling order and are added transposed.
  const std::vector<std::vector<Int>> groups = {{1, 2}, {2, 3}, {3, 4}, {5, 2}};
  std::vector<std::vector<Real>> ks;
  for (unsigned s = 1; s <= 4; ++s) ks.push_back(spdMatrix(4, 10 + s));
  const Int se = superelement(groups, ks);
  Int ierr = 0;
  KALL51(se, 1, 1, ierr);
  ASSERT_EQ(ierr, 0);
  MERK52(se, 1, ierr);
  ASSERT_EQ(ierr, 0);

  // Reference: K = sum of Pᵀ K_e P, by hand-built index maps (independent of the records).
  std::vector<Real> ref(100, 0.0);
  for (std::size_t e = 0; e < groups.size(); ++e) {
    std::vector<Int> map;
    for (Int g : groups[e]) map.insert(map.end(), {2 * g - 2, 2 * g - 1});
    for (Int j = 0; j < 4; ++j)
      for (Int i = 0; i < 4; ++i) ref[map[i] + 10 * map[j]] += ks[e][i + 4 * j];
  }
  EXPECT_LT(relDiff(mergedStiffness(se), ref), 1e-13);

  // Diagonal submatrices are stored complete and exactly symmetric.
  std::vector<Int> mdi;
  readMdi(kMdi, slotOf(se, 107), mdi);
  for (Int d : {1, 3}) {  // MA entries of (1,1) and (2,2)
    const Int addr = ICDR00(mdi[3], mdi[4] + 1 + d);
    std::vector<Real> blk(9);
    Int ipt = addr;
    MARD02(1, ipt, 9, blk.data());
    for (Int j = 0; j < 3; ++j)
      for (Int i = 0; i < 3; ++i) EXPECT_EQ(blk[i + 3 * j], blk[j + 3 * i]);
  }
}

TEST_F(SubelementMerge, TransformedSubelementMergesAsTransformed) {
  // Subelement 2 connects input groups 2 and 3, of which group 3 is transformed by T1 (2 x 2);
  // its stiffness enters as Tᵀ K T with T = diag(I2, T1).
  const std::vector<std::vector<Int>> groups = {{1, 2}, {2, 3}};
  std::vector<std::vector<Real>> ks = {spdMatrix(4, 31), spdMatrix(4, 32)};
  const Int se = superelement(groups, ks);
  const std::vector<Real> t1 = {2.0, 0.5, -1.0, 1.5};
  setControlArray(se, mplcdSlot::MSFIG, {1, 3, 5, 7, 9, 11});
  setControlArray(se, mplcdSlot::MPIGC, {1, 3, 5});
  setControlArray(se, mplcdSlot::MIGC, {1, 2, 2, 3});
  setControlArray(se, mplcdSlot::MIGT, {3});
  setControlArray(se, mplcdSlot::MSET, {2});
  setMparWord(se, mparWord::NIG, 5);
  setMparWord(se, mparWord::NIGT, 1);
  setMparWord(se, mparWord::NSET, 1);
  setSlot(se, 101, writeSupermatrix(5, {1, 3}, {1, 3}, t1));
  Int ierr = 0;
  KALL51(se, 1, 1, ierr);
  ASSERT_EQ(ierr, 0);
  MERK52(se, 1, ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<Real> t(16, 0.0);
  t[0] = t[5] = 1.0;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) t[(2 + i) + 4 * (2 + j)] = t1[i + 2 * j];
  std::vector<Real> k2(16, 0.0), kt(16, 0.0);
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i)
      for (int l = 0; l < 4; ++l) kt[i + 4 * j] += ks[1][i + 4 * l] * t[l + 4 * j];
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i)
      for (int l = 0; l < 4; ++l) k2[i + 4 * j] += t[l + 4 * i] * kt[l + 4 * j];
  std::vector<Real> ref(100, 0.0);
  const std::vector<std::vector<Real>> contributions = {ks[0], k2};
  for (std::size_t e = 0; e < groups.size(); ++e) {
    std::vector<Int> map;
    for (Int g : groups[e]) map.insert(map.end(), {2 * g - 2, 2 * g - 1});
    for (Int j = 0; j < 4; ++j)
      for (Int i = 0; i < 4; ++i) ref[map[i] + 10 * map[j]] += contributions[e][i + 4 * j];
  }
  EXPECT_LT(relDiff(mergedStiffness(se), ref), 1e-13);
}

TEST_F(SubelementMerge, DiagonalMassesAddUp) {
  // Lumped masses of four values per subelement (type 2) merged into the diagonal blocks that
  // DALL51 allocated; one subelement has a consistent (type 4) mass and is warned about.
  const std::vector<std::vector<Int>> groups = {{1, 2}, {2, 3}, {5, 4}};
  const Int se = superelement(groups, {{}, {}, {}});
  const std::vector<std::vector<Real>> masses = {{1, 2, 3, 4}, {10, 20, 30, 40}, {5, 6, 7, 8}};
  for (Int k = 1; k <= 2; ++k)
    setMpcdWord(k, mpcdWord::IPMDIM, writeSupermatrix(2, {1, 4, 5}, {}, masses[k - 1]));
  setMpcdWord(3, mpcdWord::IPMDIM, writeSupermatrix(4, {1, 5}, {}, spdMatrix(4, 1)));
  Int ierr = 0;
  DALL51(se, 1, 2, ierr);
  ASSERT_EQ(ierr, 0);
  MERD52(se, 2, ierr);
  EXPECT_EQ(ierr, 602);
  EXPECT_TRUE(anyContains(iwLines(), " IS NOT DIAGONAL MATRIX"));
  const std::vector<Real> ii = {1, 2, 13, 24, 30, 40}, rr = {0, 0, 0, 0};
  EXPECT_EQ(readSupermatrix(slotOf(se, 122)), ii);
  EXPECT_EQ(readSupermatrix(slotOf(se, 125)), rr);
  for (Int slot : {122, 125}) {
    std::vector<Int> mdi;
    readMdi(kMdi, slotOf(se, slot), mdi);
    EXPECT_EQ(mdi[2], 2) << "labelled a diagonal vector again";
    EXPECT_EQ(mdi[6], -1);
  }
}

TEST_F(SubelementMerge, NoStiffnessMergedIsAnError) {
  const Int se = superelement({{1, 2}, {4, 5}}, {{}, {}});
  Int ierr = 0;
  KALL51(se, 1, 1, ierr);
  ASSERT_EQ(ierr, 0);
  MERK52(se, 1, ierr);
  EXPECT_EQ(ierr, -601);
  const auto lines = iwLines();
  EXPECT_TRUE(anyEquals(lines, "     NO STIFFNESS MERGED FOR SUPERELEMENT IELT       3"));
  EXPECT_FALSE(anyContains(lines, "MATRIX FOR SUBELEMENT")) << "basic kinds lack it silently";
  EXPECT_TRUE(anyEquals(lines, " *** ERROR RETURN FROM MERK52 ***"));
}

TEST_F(SubelementMerge, CombinedDescriptionOfSixBlocks) {
  // Ns = 2, Ni = 3, Nr = 1: 6 partitions and 21 entries; give every block entry its own value.
  createElementType(1, 9, 1, 1);
  prepareClasses(1, 4, 7, 1, 2, 3, 1, std::vector<Int>(21, 1), {});
  Int ierr = 0;
  KALL51(1, 1, 1, ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<Int> slots;
  for (Int s = 105; s <= 110; ++s) {
    slots.push_back(slotOf(1, s));
    std::vector<Int> mdi;
    readMdi(kMdi, slots.back(), mdi);
    const Int n = storedBlockCount(mdi[2], mdi[5], mdi[6]);
    for (Int k = 1; k <= n; ++k) putWord(mdi[3], mdi[4] + 1 + k, 1000 * (s - 104) + k);
  }
  const std::vector<Int> npk{2, 3, 1};
  Int p = 100, file = 0;
  GDAK52(npk.data(), slots.data(), p, 1, file, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(p, 100 + 7 + 7);
  EXPECT_EQ(iworkWord(105), 6);
  const Int S = iworkWord(104);
  auto entry = [&](Int i, Int j) { return getWord(1, S + 1 + j * (j - 1) / 2 + i); };
  EXPECT_EQ(entry(2, 4), 2000 + 4) << "si (2,2)";
  EXPECT_EQ(entry(4, 6), 5000 + 2) << "ir (2,1)";
  EXPECT_EQ(entry(5, 5), 3000 + 6) << "ii (3,3)";
  EXPECT_EQ(entry(6, 6), 6000 + 1) << "rr (1,1)";
}

TEST_F(SubelementMerge, RecordsSortedByTargetPartition) {
  const Int msi[] = {1, 2, 5, 1, 3, 1, 3, 2, 4, 2, 5, 3, 6, 1, 1, 1};  // targets 5, 3, 5, 1
  Int out[16] = {}, ipsec = 0, ipcd = 0, ierr = 9;
  KBSU50(4, msi, out, ipsec, ipcd, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ipsec, 4);
  EXPECT_EQ(ipcd, 11);
  EXPECT_EQ(std::vector<Int>(out, out + 10), (std::vector<Int>{1, 3, 5, 1, 4, 1, 2, 2, 1, 3}));
}

// An MDI of type 1 (unit) without partitions; returns its pointer.
Int unitMatrix() {
  const Int ip = IACD03(kMdi, 3);
  const std::vector<Int> w{0, 0, 1};
  Int p = ip;
  NCDW01(kMdi, p, 3, w.data());
  return ip;
}

// The 10 x C dense matrix of the load blocks Ri (rows 1-6) and Rr (rows 7-10) of SE.
std::vector<Real> loadBlocks(Int se, Int c) {
  const auto ri = readSupermatrix(slotOf(se, 112)), rr = readSupermatrix(slotOf(se, 113));
  std::vector<Real> r(static_cast<std::size_t>(10 * c), 0.0);
  for (Int j = 0; j < c; ++j) {
    for (Int i = 0; i < 6; ++i) r[i + 10 * j] = ri[i + 6 * j];
    for (Int i = 0; i < 4; ++i) r[6 + i + 10 * j] = rr[i + 4 * j];
  }
  return r;
}

TEST_F(SubelementMerge, SubelementLoadsAddUp) {
  // Loads of two load cases on subelements 1 and 2 (rows over their two groups), none on 3.
  const std::vector<std::vector<Int>> groups = {{1, 2}, {2, 4}, {5, 3}};
  const Int se = superelement(groups, {{}, {}, {}});
  const std::vector<std::vector<Real>> loads = {randomMatrix(4, 2, 41), randomMatrix(4, 2, 42)};
  for (Int k = 1; k <= 2; ++k)
    setMpcdWord(k, 7, writeSupermatrix(5, {1, 3, 5}, {1, 3}, loads[k - 1]));
  setMparWord(se, mparWord::ILTG, -1);
  setSlot(se, 102, unitMatrix());
  Int ierr = 9;
  RALL51(se, 1, 0, ierr);
  ASSERT_EQ(ierr, 0);
  MERR53(se, ierr);
  ASSERT_EQ(ierr, 0);
  // Hand assembly: row i of subelement k's group position p goes to freedom 2(g-1)+i.
  std::vector<Real> expected(20, 0.0);
  for (Int k = 0; k < 2; ++k)
    for (Int p = 0; p < 2; ++p)
      for (Int i = 0; i < 2; ++i)
        for (Int j = 0; j < 2; ++j)
          expected[2 * (groups[k][p] - 1) + i + 10 * j] += loads[k][2 * p + i + 4 * j];
  EXPECT_LT(relDiff(loadBlocks(se, 2), expected), 1e-13);

  // Without L nothing is merged: warning 1; with no subelement loads: warning 2.
  setSlot(se, 102, 0);
  MERR53(se, ierr);
  EXPECT_EQ(ierr, 1);
  setSlot(se, 102, unitMatrix());
  for (Int k = 1; k <= 2; ++k) setMpcdWord(k, 7, 0);
  MERR53(se, ierr);
  EXPECT_EQ(ierr, 2);
  const auto lines = iwLines();
  EXPECT_TRUE(anyEquals(lines, "     THE L MATRIX IS NULL- NO R IS MERGED"));
  EXPECT_TRUE(anyEquals(lines, "     NO LOADS EXISTS ON SUBELEMENTS"));
  EXPECT_LT(relDiff(loadBlocks(se, 2), expected), 1e-13) << "the blocks are left as they were";
}

TEST_F(SubelementMerge, OwnPointMassesAndNodalLoads) {
  // The superelement's own matrices run over the output-group positions MIOGC: positions 1-5
  // are the output groups 2, 1, 3, 5, 4.
  const Int se = superelement({{1, 2}}, {{}});
  setControlArray(se, mplcdSlot::MIOGC, {2, 1, 3, 5, 4});
  const std::vector<Int> group = {2, 1, 3, 5, 4};
  std::vector<Real> mp(10);
  for (Int k = 0; k < 10; ++k) mp[k] = Real(k + 1);
  const Int ipml = writeSupermatrix(2, {1, 4, 7, 10, 11}, {}, mp);
  Int ierr = 9;
  DALL51(se, 1, 2, ierr);
  ASSERT_EQ(ierr, 0);
  ADDD54(se, 2, ipml, ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<Real> diagonal(10, 0.0);
  for (Int p = 0; p < 5; ++p)
    for (Int i = 0; i < 2; ++i) diagonal[2 * (group[p] - 1) + i] = mp[2 * p + i];
  EXPECT_EQ(readSupermatrix(slotOf(se, 122)), std::vector<Real>(diagonal.begin(), diagonal.begin() + 6));
  EXPECT_EQ(readSupermatrix(slotOf(se, 125)), std::vector<Real>(diagonal.begin() + 6, diagonal.end()));
  for (Int slot : {122, 125}) EXPECT_EQ(getWord(kMdi, slotOf(se, slot) + 2), 2) << slot;

  const auto q = randomMatrix(10, 3, 43);
  setSlot(se, 103, writeSupermatrix(5, {1, 4, 7, 10, 11}, {1, 3, 4}, q));
  RALL51(se, 1, 0, ierr);
  ASSERT_EQ(ierr, 0);
  Int iflag = 0;
  ADDQ54(se, iflag, ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<Real> expected(30, 0.0);
  for (Int j = 0; j < 3; ++j)
    for (Int p = 0; p < 5; ++p)
      for (Int i = 0; i < 2; ++i) expected[2 * (group[p] - 1) + i + 10 * j] = q[2 * p + i + 10 * j];
  EXPECT_LT(relDiff(loadBlocks(se, 3), expected), 1e-15);

  // Absent matrices are warnings; a matrix of another type merges nothing and is no error.
  ADDD54(se, 2, 0, ierr);
  EXPECT_EQ(ierr, 1);
  ADDD54(se, 2, slotOf(se, 103), ierr);
  EXPECT_EQ(ierr, 0);
  setSlot(se, 103, 0);
  ADDQ54(se, iflag, ierr);
  EXPECT_EQ(ierr, 1);
  const auto lines = iwLines();
  EXPECT_TRUE(anyEquals(lines, "0    THE ML-MATRIX IS NULL, NO M IS MERGED"));
  EXPECT_TRUE(anyEquals(lines, "     THE ML-MATRIX IS NOT OF TYPE 2, NO M IS MERGED"));
  EXPECT_TRUE(anyEquals(lines, "0    THE Q MATRIX IS NULL- NO R IS MERGED"));
}

}  // namespace
}  // namespace pelmox::testing
