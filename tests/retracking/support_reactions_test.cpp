// Reactions of a superelement: the product of a load matrix with the block of the
// load-combination matrix that belongs to a subelement (MMLJ78), against a dense product.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "results/direct_records.hpp"
#include "results/record_access.hpp"
#include "results/record_layer_state.hpp"
#include "results/results_files.hpp"
#include "retracking/ground_reactions.hpp"
#include "retracking/internal_nodal_forces.hpp"
#include "retracking/load_combination_blocks.hpp"
#include "retracking/reaction_sums.hpp"
#include "retracking/residual_force_print.hpp"
#include "retracking/support_reaction_records.hpp"
#include "elements/axisymmetric_control.hpp"
#include "control/element_control_data.hpp"
#include "retracking/specified_freedom_lists.hpp"
#include "superelement/superelement_test_support.hpp"

namespace pelmox::testing {
namespace {

class SupportReactions : public ElementTypeFixture {
 protected:
  Int arrayCount() const override { return 100; }
  void SetUp() override {
    ElementTypeFixture::SetUp();
    resetRecordLayer();
    safe.MAXSUB() = 4;
    safe.IPSW07() = 0;
    std::vector<Int> commands(300, 0);  // no global commands
    Int ip = IACD03(56, 300);
    NCDW01(56, ip, 300, commands.data());
    ip = IACD03(58, 40);
    putWord(58, ip + 37, 2);  // scratch matrices of the retracking on file 2
  }
  void TearDown() override {
    resetRecordLayer();
    ElementTypeFixture::TearDown();
  }
  // Stores WORDS on matrix-data file 1; returns their first address.
  static Int store(const std::vector<Real>& words) {
    Int file = 1;
    const Int address = IAMD03(file, static_cast<Int>(words.size()));
    Int ipt = address;
    MAWT02(file, ipt, static_cast<Int>(words.size()), words.data());
    return address;
  }
  // A 6 x NRH reaction-sum matrix holding SUMS (by columns).
  static Int sums(const std::vector<Real>& values) {
    const Int nrh = static_cast<Int>(values.size()) / 6;
    std::vector<Int> cs;
    for (Int c = 1; c <= nrh + 1; ++c) cs.push_back(c);
    return writeSupermatrix(5, {1, 5, 7}, cs, values);
  }
};

TEST_F(SupportReactions, LoadTimesTheSubelementsBlockOfTheCombination) {
  // L: four load cases in blocks of two, three result cases; P: three rows, two load cases.
  const auto l = randomMatrix(4, 3, 51), p2 = randomMatrix(3, 2, 52), p4 = randomMatrix(3, 4, 53);
  const Int ipl = writeSupermatrix(5, {1, 3, 5}, {1, 4}, l);
  const Int a2 = writeSupermatrix(5, {1, 4}, {1, 3}, p2);
  const Int a4 = writeSupermatrix(5, {1, 4}, {1, 3, 5}, p4);
  const Int t29 = IACD03(29, 2), t30 = IACD03(30, 2);
  putWord(29, t29, 2);
  putWord(29, t29 + 1, 1);
  putWord(30, t30, 2);
  putWord(30, t30 + 1, 1);
  // (ILT, ISE) and the block of L they take less one; -1 marks the whole of L.
  struct Case {
    Int ilt, ise, first;
  } cases[] = {{0, 2, 1}, {1, 1, 1}, {3, 1, 0}, {-3, 2, 0}, {2, 9, -1}, {-1, 1, -1}};
  for (const auto& c : cases) {
    const bool whole = c.first < 0;
    const int nl = whole ? 4 : 2;
    const Int a = whole ? a4 : a2;
    const auto& p = whole ? p4 : p2;
    std::vector<Real> lj;
    for (int j = 0; j < 3; ++j)
      for (int r = 0; r < nl; ++r) lj.push_back(l[(whole ? r : 2 * c.first + r) + 4 * j]);
    const Int cm = writeSupermatrix(5, {1, 4}, {1, 4}, std::vector<Real>(9, 0.0));
    const Int before = IACD03(41, 0);
    Int imdilj = 0, ierr = 0;
    MMLJ78(41, a, ipl, c.ilt, c.ise, 41, cm, t29, t30, 1, 0, imdilj, ierr);
    ASSERT_EQ(ierr, 0) << "ILT " << c.ilt;
    EXPECT_LT(relDiff(readSupermatrix(cm), product(p, lj, 3, nl, 3)), 1e-14) << "ILT " << c.ilt;
    if (whole)
      EXPECT_EQ(imdilj, ipl);
    else
      EXPECT_EQ(IACD03(41, 0), before) << "the block's control data are given back";
  }
  Int imdilj = 0, ierr = 0;
  MMLJ78(41, a2, ipl, 0, 1, 41, a2, t29, t30, 2, 0, imdilj, ierr);
  EXPECT_EQ(ierr, -3);
  MMLJ78(41, a2, ipl, 1, 1, 41, a2, 0, t30, 1, 0, imdilj, ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM MMLJ78"));
}

TEST_F(SupportReactions, SpecifiedFreedomListsAreReordered) {
  struct Case {
    std::vector<Int> in, out;
    Int flag;
  } cases[] = {
      {{7, -3, 2, -1, 7, -1}, {2, -1, 7, -1, -3}, 0},
      {{4, -1, -2, -3, -4, -5, -6}, {4}, 0},
      {{5, 9, -2}, {5, 9, -2}, 0},
      {{9, -2, 9}, {9}, 0},
      {{-1, 3}, {}, -2},   // no node first
      {{3, 0}, {}, -2},    // a word 0
      {{3, -7}, {}, -2},   // a freedom beyond six
      {{3, 11}, {}, -2},   // a node beyond NIG
  };
  for (const auto& c : cases) {
    const Int n = static_cast<Int>(c.in.size());
    const Int at = IACD03(6, n);
    Int ip = at;
    NCDW01(6, ip, n, c.in.data());
    Int iprmig = 0, nigdi = 0, ierr = 0;
    RMIG80(6, at, n, 10, 3, iprmig, nigdi, ierr);
    ASSERT_EQ(ierr, c.flag) << "list starting " << c.in[0];
    if (ierr != 0) continue;
    std::vector<Int> got(static_cast<std::size_t>(nigdi));
    ip = iprmig;
    NCDR01(3, ip, nigdi, got.data());
    EXPECT_EQ(got, c.out) << "list starting " << c.in[0];
  }
}

TEST_F(SupportReactions, SpecifiedFreedomsFromTheBoundaryConditionGroups) {
  createElementType(3, 60, 1, 1);
  // Groups (length word, node, count, codes) on matrix-data file 2, described at array 57.
  auto store = [&](const std::vector<Real>& words) {
    Int file = 2;
    const Int address = IAMD03(file, static_cast<Int>(words.size()));
    Int ipt = address;
    MAWT02(file, ipt, static_cast<Int>(words.size()), words.data());
    std::vector<Int> slot57(110, 0);
    slot57[105] = file;
    slot57[106] = address;
    slot57[107] = static_cast<Int>(words.size());
    setControlArray(3, 57, slot57);
  };
  store({5, 4, 3, 1, 2, 0, 5, 12, 3, 1, 5, 2, 4, 7, 2, 0, 2, 4, 8, 2, 0, 4});
  Int ipmig = 0, nigd = 0, ierr = 0;
  MIGS80(3, 6, ipmig, nigd, ierr);
  EXPECT_EQ(ierr, 1) << "node 12 has an unknown code";
  ASSERT_EQ(nigd, 5);
  std::vector<Int> got(5);
  for (Int k = 0; k < 5; ++k) got[k] = getWord(6, ipmig + k);
  EXPECT_EQ(got, (std::vector<Int>{4, -1, -2, 7, -2}));
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR *** UNKNOWN BOUNDARY CONDTION TYPE:      5 FOR NODE    12"));
  // A group shorter than its freedoms need.
  store({3, 9, 3, 1});
  MIGS80(3, 6, ipmig, nigd, ierr);
  EXPECT_EQ(ierr, -2);
}

TEST_F(SupportReactions, MatrixElementReducedToForceAndMomentAboutTheOrigin) {
  // Superelement 3; its matrix element 1 (element type 4) has one node at (0, 0, 2) with the
  // freedoms X, Y, Z; K = 1000 I3, V = (1e-3, 0, 0). W = -K V = (-1, 0, 0), and its moment
  // about the origin (0, 0, 2) x (-1, 0, 0) = (0, -2, 0) (hand calculation).
  createElementType(3, 60, 1, 1);
  createElementType(4, 0, 1);
  std::vector<Real> k(9, 0.0);
  k[0] = k[4] = k[8] = 1000.0;
  const Int K = writeSupermatrix(4, {1, 4}, {}, k);
  const Int V = writeSupermatrix(5, {1, 4}, {1, 2}, {1e-3, 0, 0});
  setMpcdWord(4, 6, K);
  std::vector<Int> block(15, 0);
  block[0] = 4, block[4] = V;
  const Int ipmacd = IACD03(40, 15);
  Int ip = ipmacd;
  NCDW01(40, ip, 15, block.data());
  setControlArray(3, 15, {1, 4});
  setControlArray(3, 16, {1, 2});
  setControlArray(3, 17, {1});
  setControlArray(3, 55, {1, 2, 3});
  std::vector<Int> directory(600, 0);
  directory[15] = 1, directory[16] = store({4, 1, 0, 0, 2}), directory[17] = 5;
  setControlArray(3, 57, directory);
  Int ipmdif = 0, ierr = 9;
  REGM78(3, 1, ipmacd, ipmdif, 1, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_GT(ipmdif, 0) << "the reaction sums are created";
  Int rows = 0, cols = 0;
  const std::vector<Real> want = {-1, 0, 0, 0, -2, 0};
  EXPECT_LT(relDiff(readSupermatrix(ipmdif, rows, cols), want), 1e-14);
  EXPECT_TRUE(anyEquals(printLines(), "  REACTION FORCES IN MATRIX ELEMENT."));
  EXPECT_TRUE(anyEquals(printLines(), "        1             1   -1.0000E+00    0.0000E+00"
                                      "    0.0000E+00    0.0000E+00   -2.0000E+00    0.0000E+00"));
  REGM78(3, 1, ipmacd, ipmdif, 1, ierr);  // a second element adds into the same sums
  ASSERT_EQ(ierr, 0);
  EXPECT_LT(relDiff(readSupermatrix(ipmdif, rows, cols), {-2, 0, 0, 0, -4, 0}), 1e-14);
  // A node table entry of another node.
  directory[16] = store({4, 2, 0, 0, 2});
  setControlArray(3, 57, directory);
  REGM78(3, 1, ipmacd, ipmdif, 1, ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM REGM78"));
}

TEST_F(SupportReactions, GroundSpringsAndTheirSum) {
  // Spring 7 (element type 4) at node 1, (0, 1, 0), freedoms X, Y, Z: K = 10 I3 and two cases
  // V = (0.1, 0, 0), (0, 0, 0.2). W = -K V = (-1, 0, 0) and (0, 0, -2); about the origin their
  // moments are (0, 1, 0) x W = (0, 0, 1) and (-2, 0, 0) (hand calculation).
  createElementType(4, 0, 1);
  std::vector<Real> k(9, 0.0);
  k[0] = k[4] = k[8] = 10.0;
  setMpcdWord(4, 6, writeSupermatrix(4, {1, 4}, {}, k));
  std::vector<Int> block(15, 0);
  block[0] = 4, block[4] = writeSupermatrix(5, {1, 4}, {1, 2, 3}, {0.1, 0, 0, 0, 0, 0.2});
  const Int ipmacd = IACD03(40, 15);
  Int ip = ipmacd;
  NCDW01(40, ip, 15, block.data());
  const Int codes = IACD03(55, 3);
  for (Int j = 0; j < 3; ++j) putWord(55, codes + j, j + 1);
  std::vector<Int> idat = {7, 1007, codes, 2, 0, 0, 0, 1};
  Int ierr = 9;
  REGS78(7, ipmacd, 16, 8, idat.data(), ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(idat[5], 3);
  EXPECT_EQ(idat[6], 2);
  const Int records = IACD03(1, 8);
  ip = records;
  NCDW01(1, ip, 8, idat.data());
  const Int table = store({4, 1, 0, 1, 0});
  Int macd[16] = {3};
  PRGS78(1, records, 1, 1, table, 5, macd, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_GT(macd[7], 0);
  EXPECT_EQ(macd[15], -11);
  Int rows = 0, cols = 0;
  EXPECT_LT(relDiff(readSupermatrix(macd[7], rows, cols), {-1, 0, 0, 0, 0, 1, 0, 0, -2, -2, 0, 0}), 1e-14);
  EXPECT_TRUE(anyEquals(printLines(), "  SUM OF REACTION FORCES IN GROUND SPRINGS."));
  EXPECT_FALSE(anyEquals(printLines(), "  REACTION FORCES IN GROUND SPRINGS.")) << "no CPRI: no spring table";
  // A spring whose node lies outside the node table.
  idat[7] = 2;
  ip = records;
  NCDW01(1, ip, 8, idat.data());
  PRGS78(1, records, 1, 1, table, 5, macd, ierr);
  EXPECT_EQ(ierr, -6);
}

TEST_F(SupportReactions, ResidualForcesAboveEpsilon) {
  // Superelement 3: one node (user number 11) with the freedoms X and Y; external forces
  // P L = (3, 4) (L the 1 x 1 unit), whose root mean square 3.5355 gives EPSILON 3.5E-04.
  createElementType(3, 60, 1);
  putWord(58, 19, 2);
  setMparWord(3, 1, 1);
  setControlArray(3, 15, {1, 3});
  setControlArray(3, 60, {1, 2});
  setControlArray(3, 77, {11});
  const Int l = writeSupermatrix(5, {1, 2}, {1, 3}, {1.0, 1.0});
  setSlot(3, 115, writeSupermatrix(5, {1, 3}, {1, 2}, {3, 4}));
  const Int residual = writeSupermatrix(5, {1, 3}, {1, 3}, {1e-3, 2e-4, 0, 0});
  Int ierr = 9;
  PDIF78(residual, mpcdWordOf(3, 13), 60, 1, l, -1, 0, 0, 0, ierr);
  EXPECT_EQ(ierr, 0);
  const auto lines = printLines();
  EXPECT_TRUE(anyEquals(lines, "  3.5E-04     11    1.00000E-03   0.0"));
  // sqrt((1E-6 + 4E-8) / 2) / 3.5355 (hand calculation)
  EXPECT_TRUE(anyEquals(lines, "              NORM OF RESIDUAL FORCES DIVIDED BY NORM OF REFERENCE VECTOR =  2.03961E-04"));
  EXPECT_TRUE(anyEquals(lines, "  3.5E-04    NO SIGNIFICANT DIFFERENCES OCCURED FOR THIS LOADCASE"));
  EXPECT_TRUE(anyEquals(lines, "              NORM OF RESIDUAL FORCES DIVIDED BY NORM OF REFERENCE VECTOR =  0.00000E+00"));
  // Without loads EPSILON is 1.0E-4 and the norm is the one for a reference equal zero; the
  // node's Y freedom is specified and left out of the norm.
  setSlot(3, 115, 0);
  setMparWord(3, 2, 2);
  setControlArray(3, 18, {1, -2});
  PDIF78(residual, mpcdWordOf(3, 13), 60, 1, l, -1, 0, 0, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(anyEquals(printLines(), "  1.0E-04     11    1.00000E-03   SPECIFIED"));
  EXPECT_TRUE(anyContains(printLines(), "NORM OF RESIDUAL FORCES (NORM OF REFERENCE VECTOR WAS EQUAL ZERO) =  1.00000E-03"));
}

TEST_F(SupportReactions, ReactionRecordsOnlyOfFirstLevelSuperelements) {
  createElementType(3, 60, 2);
  createElementType(4, 40, 1);
  Int ierr = 9;
  SREA74(3, 0, 4, 0, ierr);  // above the first level: no records, still the time line
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(anyContains(iwLines(), " TIME CONSUMED IN SREA74 FOR IELT=        3 CPU TIME:"));
  // First level without boundary-condition groups: no list, so no nodal reaction records (the
  // record writer would refuse a missing list).
  setControlArray(4, 57, std::vector<Int>(600, 0));
  SREA74(4, 0, 4, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FALSE(anyEquals(iwLines(), " *** ERROR RETURN FROM SREA74"));
}

TEST_F(SupportReactions, AxisymmetricReactionsRoundTheCircumference) {
  // One node, reactions (1, 2, 3) in harmonics 0 and 1, four points at 0, 90, 180, 270 degrees:
  // harmonic 0 gives (1, 2, 0) everywhere; harmonic 1 adds (cos, 2 cos, 3 sin) of the angle.
  const Int reac = writeSupermatrix(5, {1, 4}, {1, 2}, {1, 2, 3});
  axma = AXMA{};
  axma.NSTPC = 4;
  axma.IHARM = 1;
  axma.NFH = 0;
  Int ierx = 9;
  AXRE78(1, 3, reac, 2, ierx);
  ASSERT_EQ(ierx, 0);
  ASSERT_GT(axma.IPN, 0);
  axma.IHARM = 2;
  axma.NFH = 1;
  AXRE78(1, 3, reac, 2, ierx);
  ASSERT_EQ(ierx, 0);
  std::vector<Real> points(12);
  Int ipt = axma.IPN;
  MARD02(2, ipt, 12, points.data());
  const std::vector<Real> want = {2, 4, 0, 1, 2, 3, 0, 0, 0, 1, 2, -3};
  for (std::size_t k = 0; k < 12; ++k) EXPECT_NEAR(points[k], want[k], 1e-14) << "word " << k;
  // A later pass without the area of a first pass.
  axma.IPN = 0;
  AXRE78(1, 3, reac, 2, ierx);
  EXPECT_EQ(ierx, -2);
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM AXRE78"));
  axma = AXMA{};
}

TEST_F(SupportReactions, SumsReferredToTheParentsCoordinates) {
  Int in = 4, out = 4, st = 0;
  SRES73(in, "KELDAT", out, "KELDAT", 0, st);
  const std::vector<Real> f = {0, 1, 0, 0, 0, 0};  // FY = 1
  std::vector<Real> r(6, 9.0);
  Int ierr = 9;
  AGRF78(1, f.data(), r.data(), ierr);  // no transformation
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(r, f);
  AGRF78(0, f.data(), r.data(), ierr);
  EXPECT_EQ(ierr, -1) << "no RSUPTRAN record";
  // R = I, t = (1, 0, 0): the origin lies at s = (-1, 0, 0) of the parent, and FY = 1 there
  // has the moment s x F = (0, 0, -1) (hand calculation).
  std::vector<Real4> rec = {18, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1};
  Int n = 18;
  PRES73("RSUPTRAN", n, rec.data(), n, st);
  ASSERT_EQ(st, 0);
  AGRF78(0, f.data(), r.data(), ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(r, (std::vector<Real>{0, 1, 0, 0, 0, -1}));
  // A mirror (z reversed, no shift): R'M = (0, 0, -1) changes sign again.
  rec = {18, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
  const Int one[1] = {1};
  PREM73("RSUPTRAN", 18, one, 1, 1, rec.data(), n, st);
  const std::vector<Real> m = {0, 0, 0, 0, 0, 1};
  AGRF78(0, m.data(), r.data(), ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(r, (std::vector<Real>{0, 0, 0, 0, 0, 1}));
}

TEST_F(SupportReactions, SumsCarriedIntoTheParent) {
  // Parent 5 with two subelements; its element records place subelement 2 with B = I and
  // t = (1, 0, 0), so FY = 1 of the subelement adds (0, 1, 0, 0, 0, -1) in the parent.
  createElementType(5, 50, 2, 2);
  auto records = [&](const std::vector<Int>& numbers) {
    std::vector<Real> words;
    for (Int k : numbers) {
      std::vector<Real> r = {16, static_cast<Real>(k), 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0};
      words.insert(words.end(), r.begin(), r.end());
    }
    std::vector<Int> directory(600, 0);
    directory[144] = 1, directory[145] = store(words), directory[146] = static_cast<Int>(words.size());
    setControlArray(5, 57, directory);
  };
  struct Case {
    const char* what;
    std::vector<Int> records;
    Int isubno, parentColumns, ierr;
  } cases[] = {
      {"carried over", {1, 2}, 2, 2, 0},
      {"subelement 3 of two", {1, 2}, 3, 2, -4},
      {"no record of subelement 2", {1}, 2, 2, -5},
      {"parent sums of three cases", {1, 2}, 2, 3, -6},
  };
  for (const Case& c : cases) {
    records(c.records);
    const std::vector<Real> parent(static_cast<std::size_t>(6 * c.parentColumns), 1.0);
    Int macdp[16] = {5, 0, 0, 0, 0, 0, 0, sums(parent)};
    Int macds[16] = {6, 0, 0, 0, 0, 0, 0, sums({0, 1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0})};
    const Int subSums = macds[7];
    Int ierr = 9;
    ILRF78(1, c.isubno, macdp, macds, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.what;
    Int rows = 0, cols = 0;
    if (c.ierr != 0) {
      EXPECT_EQ(readSupermatrix(macdp[7], rows, cols), parent) << c.what << ": nothing added";
      EXPECT_EQ(macds[7], subSums) << c.what << ": the subelement keeps its sums";
      continue;
    }
    EXPECT_EQ(macds[7], 0) << c.what;
    EXPECT_LT(relDiff(readSupermatrix(macdp[7], rows, cols), {1, 2, 1, 1, 1, 0, 3, 1, 1, 1, 1, 1}), 1e-14)
        << c.what;
  }
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM ILRF78"));
  // At the top the table of the total sums, only with IPSW07 at 1 or more.
  Int top[16] = {0};
  Int macds[16] = {1, 0, 0, 0, 0, 0, 0, sums({1, 2, 3, 4, 5, 6})};
  Int ierr = 9;
  ILRF78(1, 1, top, macds, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FALSE(anyEquals(printLines(), "  TOTAL SUM OF REACTION FORCES."));
  safe.IPSW07() = 1;
  ILRF78(1, 1, top, macds, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(anyEquals(printLines(), "  TOTAL SUM OF REACTION FORCES."));
  EXPECT_TRUE(anyEquals(printLines(), "        1            1.0000E+00    2.0000E+00    3.0000E+00"
                                      "    4.0000E+00    5.0000E+00    6.0000E+00"));
}


// Internal nodal forces (MERR78). Superelement 4: twelve freedoms in six output groups of two
// (MSFOG 1, 3, .., 13): group 1 specified (rows 1-2), groups 2-4 internal (rows 3-8, partitions
// 3-6 and 7-8), groups 5-6 retained (rows 9-12); five result cases in column partitions 1-4, 5.
// Subelement k is basic element k; its rows run over the groups FORCE_GROUPS[k-1] in that order.
const std::vector<std::vector<Int>> kForceGroups = {{1, 2}, {3, 6, 5}, {4, 6}};

struct ForcesSuperelement {
  Int macd[16] = {};  // the superelement's MACD: word 1 the element, 3-5 the displacement parts
  Int ipmpac = 0;     // its PAC list in array 66: the subelements' MACD positions in array 40
  Int own = 0;        // position of its own MACD record in array 40 (retrack set 1)
  std::vector<Int> sub;  // the subelements' MACD positions
};

ForcesSuperelement forcesSuperelement() {
  ForcesSuperelement f;
  for (Int k = 1; k <= 3; ++k) createElementType(k, 0, 0);
  createElementType(4, 50, 1, 3);
  setControlArray(4, mplcdSlot::MSETN, {1, 2, 3});
  setControlArray(4, mplcdSlot::MPOGC, {1, 3, 6, 8});
  setControlArray(4, mplcdSlot::MOGC, {1, 2, 3, 6, 5, 4, 6});
  setControlArray(4, mplcdSlot::MSFOG, {1, 3, 5, 7, 9, 11, 13});
  setMparWord(4, mparWord::NOG, 6);
  prepareClasses(4, 2, 6, 4, 1, 2, 1, std::vector<Int>(10, 1), {1, 3, 7, 9, 13});
  putWord(58, 19, 2);
  const std::vector<Int> cs = {1, 5, 6};
  f.macd[0] = 4;
  f.macd[2] = writeSupermatrix(5, {1, 3}, cs, randomMatrix(2, 5, 61), 2);
  f.macd[3] = writeSupermatrix(5, {1, 5, 7}, cs, randomMatrix(6, 5, 62), 2);
  f.macd[4] = writeSupermatrix(5, {1, 5}, cs, randomMatrix(4, 5, 63), 2);
  auto record = [](const std::vector<Int>& words) {
    std::vector<Int> w = words;
    w.resize(static_cast<std::size_t>(safe.NMACD()), 0);
    Int ip = IACD03(40, safe.NMACD());
    const Int first = ip;
    NCDW01(40, ip, safe.NMACD(), w.data());
    return first;
  };
  for (Int k = 1; k <= 3; ++k) f.sub.push_back(record({k}));
  f.own = record({4});
  f.ipmpac = IACD03(66, 3);
  for (Int k = 0; k < 3; ++k) putWord(66, f.ipmpac + k, f.sub[static_cast<std::size_t>(k)]);
  // Retrack set 1 of top 4: its MARS column holds the superelement's own MACD position.
  const Int ipmar = IACD03(39, 1);
  putWord(39, ipmar, f.own);
  safe.NMPMAR() = 8;
  safe.NMARS() = 1;
  const Int entry[8] = {4, 1, ipmar, 1, 1, 5, 0, 0};
  Int ip = IACD03(38, 8);
  NCDW01(38, ip, 8, entry);
  return f;
}

// The 12 x 5 internal forces from the three parts (absent parts are zero rows).
std::vector<Real> internalForces(Int s, Int i, Int r) {
  std::vector<Real> out(60, 0.0);
  const Int parts[3] = {s, i, r}, first[3] = {0, 2, 8}, rows[3] = {2, 6, 4};
  for (int p = 0; p < 3; ++p) {
    if (parts[p] <= 0) continue;
    const auto a = readSupermatrix(parts[p]);
    for (Int c = 0; c < 5; ++c)
      for (Int k = 0; k < rows[p]; ++k) out[first[p] + k + 12 * c] = a[k + rows[p] * c];
  }
  return out;
}

// Whether every block address of the supermatrix at IPMDI is positive (data on its file).
bool everyBlockStored(Int ipmdi) {
  std::vector<Int> mdi;
  readMdi(kMdi, ipmdi, mdi);
  const MdiCopy m{mdi.data()};
  for (Int k = 1; k <= m.NRP() * m.NCP(); ++k)
    if (getWord(m.IAMA(), m.IPMA() + 1 + k) <= 0) return false;
  return true;
}

TEST_F(SupportReactions, InternalForcesOfTheSubelementsSumIntoThreeParts) {
  // Subelements 1 and 2 have K (4 x 4 and 6 x 6) and retracked displacements V* (5 cases);
  // subelement 3 has neither K nor loads and gives no W*. With IOPEQU 1 each W* = K V* is formed
  // (and kept in the subelement's MACD word 7); with IOPEQU 2 the stored W* are taken. Either way
  // RINT is the sum of the W* rows at their groups' freedoms (hand-built scatter of K V*, the
  // product by plain loops). Group 4 (rows 7-8, internal partition 2) is reached by no W*.
  ForcesSuperelement f = forcesSuperelement();
  const std::vector<Int> sizes = {4, 6};
  const std::vector<std::vector<Int>> krows = {{1, 3, 5}, {1, 5, 7}};
  std::vector<Real> expected(60, 0.0);
  for (Int k = 1; k <= 2; ++k) {
    const Int n = sizes[static_cast<std::size_t>(k - 1)];
    const auto K = spdMatrix(n, static_cast<unsigned>(70 + k));
    const auto V = randomMatrix(n, 5, static_cast<unsigned>(80 + k));
    setMpcdWord(k, mpcdWord::IPMDIK, writeSupermatrix(4, krows[static_cast<std::size_t>(k - 1)], {}, K));
    putWord(40, f.sub[static_cast<std::size_t>(k - 1)] + 4,
            writeSupermatrix(5, krows[static_cast<std::size_t>(k - 1)], {1, 5, 6}, V, 2));
    const auto W = product(K, V, static_cast<int>(n), static_cast<int>(n), 5);
    std::vector<Int> rowOf;
    for (Int g : kForceGroups[static_cast<std::size_t>(k - 1)]) rowOf.insert(rowOf.end(), {2 * g - 2, 2 * g - 1});
    for (Int c = 0; c < 5; ++c)
      for (Int i = 0; i < n; ++i) expected[rowOf[static_cast<std::size_t>(i)] + 12 * c] += W[i + n * c];
  }
  const Int nwork = safe.NWORK();
  for (Int iopequ : {1, 2}) {
    f.macd[6] = 0;
    Int s = -1, i = -1, r = -1, ierr = 9;
    MERR78(1, f.macd, 66, f.ipmpac, 0, iopequ, s, i, r, ierr);
    ASSERT_EQ(ierr, 0) << "IOPEQU " << iopequ;
    EXPECT_EQ(safe.NWORK(), nwork) << "IOPEQU " << iopequ;
    ASSERT_TRUE(s > 0 && i > 0 && r > 0) << "IOPEQU " << iopequ;
    EXPECT_LT(relDiff(internalForces(s, i, r), expected), 1e-13) << "IOPEQU " << iopequ;
    for (Int p : {s, i, r}) EXPECT_TRUE(everyBlockStored(p)) << "IOPEQU " << iopequ << ", part " << p;
    EXPECT_EQ(f.macd[6], r) << "IOPEQU " << iopequ << ": MACD(7) is RINT(R)*";
    EXPECT_EQ(getWord(40, f.own + 6), r) << "IOPEQU " << iopequ << ": and so is the retrack entry's";
    if (iopequ == 1) {
      EXPECT_GT(getWord(40, f.sub[0] + 6), 0) << "W* kept in the subelement's MACD";
    }
  }
}

TEST_F(SupportReactions, InternalForcesWithoutAnyWstarOrOnFailure) {
  ForcesSuperelement f = forcesSuperelement();
  const Int nwork = safe.NWORK();
  // No subelement gives a W*: three zero matrices, MACD(7) left as it was.
  f.macd[6] = 777;
  Int s = 0, i = 0, r = 0, ierr = 9;
  MERR78(1, f.macd, 66, f.ipmpac, 0, 2, s, i, r, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(internalForces(s, i, r), std::vector<Real>(60, 0.0));
  EXPECT_EQ(f.macd[6], 777);
  EXPECT_EQ(getWord(40, f.own + 6), 0);

  // Failures: the flag, nothing handed back, NWORK as it was.
  const Int wrongColumns = writeSupermatrix(5, {1, 3, 5}, {1, 6}, randomMatrix(4, 5, 90), 2);
  const Int good = writeSupermatrix(5, {1, 3, 5}, {1, 5, 6}, randomMatrix(4, 5, 91), 2);
  struct Case {
    const char* what;
    Int ipmpac, nwork, wstar, ilastr, ierr;
    bool released;  // false: the data handling system failed and refuses the release
  } cases[] = {
      {"a PAC list beyond array 66", 100000, nwork, 0, 1, -2, false},
      {"no room for the two buffers in WORK", f.ipmpac, 2 * 16, 0, 1, -11, true},
      {"W* columns cut unlike the displacements'", f.ipmpac, nwork, wrongColumns, 1, -11, true},
      {"no retrack set 2 to hold RINT(R)*", f.ipmpac, nwork, good, 2, -10, true},
  };
  for (const Case& c : cases) {
    safe.IERR() = 0;
    safe.NWORK() = c.nwork;
    putWord(40, f.sub[0] + 6, c.wstar);
    s = i = r = -1;
    MERR78(c.ilastr, f.macd, 66, c.ipmpac, 0, 3, s, i, r, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.what;
    EXPECT_EQ(safe.NWORK(), c.nwork) << c.what;
    EXPECT_EQ(s == 0 && i == 0 && r == 0, c.released) << c.what << ": the matrices released";
  }
  safe.IERR() = 0;
  const auto lines = iwLines();
  EXPECT_TRUE(anyEquals(lines, " *** ERROR RETURN FROM MERR78"));
  EXPECT_TRUE(anyEquals(lines, "     ERROR FLAG = -11"));
  EXPECT_TRUE(anyEquals(lines, "     IAMPAC =         66"));
  EXPECT_TRUE(anyEquals(lines, "     THE COLUMNS OF W* OF SUBELEMENT     1 ARE NOT PARTITIONED AS THE DISPLACEMENTS"));
}

}  // namespace
}  // namespace pelmox::testing
