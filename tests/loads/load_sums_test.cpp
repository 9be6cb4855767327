// Load sums: reservation, node loads and element load vectors summed against hand-calculated
// forces and moments about the origin, the print of the sums with its REAL/IMAG rows and the
// suppression of zero rows, and the sums kept in memory for an element loop.
#include "loads/load_sums.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "elements/freedom_blocks.hpp"
#include "loads/kept_load_sums.hpp"
#include "loads/loads_fixture.hpp"

namespace pelmox::testing {
namespace {

class LoadSums : public LoadsTest {
 public:
  // A superelement with an MGLADI and zeroed sums, IDENT type 1 on level 1.
  void prepare(const std::vector<Int>& freedoms, Int NLT, Int IHLC = -1,
               const std::vector<Int>& imag = {}) {
    ASSERT_EQ(readCommands("Z\n"), 0);
    makeSuperelement(freedoms, NLT, IHLC, imag);
    const Int ipmgla = IACD03(67, 45);
    Int ip = ipmgla;
    CDAC01(67, ip, 45, 0);
    setSlot(67, ipmgla);
    addGroup(grp::IDENT, {{1, 1, 1, 0}});
    Int ierr = 9;
    ALSU80(IELT, ierr);
    ASSERT_EQ(ierr, 0);
  }
  // The superelement's freedom codes (array 55 in MPLCD slot 55).
  void freedomCodes(const std::vector<Int>& codes) {
    const Int p55 = IACD03(55, static_cast<Int>(codes.size()));
    Int ip = p55;
    NCDW01(55, ip, static_cast<Int>(codes.size()), codes.data());
    setSlot(55, p55);
  }
  // Element vectors V on the records file: its number and their address.
  static std::pair<Int, Int> elementVectors(const std::vector<Real>& v) {
    Int file = ICDR00(58, 4);
    const Int address = IAMD03(file, static_cast<Int>(v.size()));
    Int ip = address;
    MAWT02(file, ip, static_cast<Int>(v.size()), v.data());
    return {file, address};
  }
};

// A row of the print: the lead text and nine sums in 1PE12.4.
std::string row(const std::string& lead, std::initializer_list<double> s) {
  std::string out = lead;
  char f[32];
  for (double v : s) {
    std::snprintf(f, sizeof f, "%12.4E", v);
    out += f;
  }
  return out;
}

TEST_F(LoadSums, NodeLoadsSumToForcesAndMomentsAboutTheOrigin) {
  // Node 1 at (1,2,3) with six freedoms; node 2 at (0,1,0) with freedoms Y, Z, RX (codes 2, 3, 4).
  prepare({6, 3}, 3, 2, {3, 0});
  addCoordinates({{1, 2, 3}, {0, 1, 0}});
  const Int p55 = IACD03(55, 9);
  const Int codes[9] = {1, 2, 3, 4, 5, 6, 2, 3, 4};
  Int ip = p55;
  NCDW01(55, ip, 9, codes);
  setSlot(55, p55);
  addGroup(grp::BNLOAD, {
      {1, 0, 0, 0, 1, 3, 0, 0, 10},                 // (0,0,10) at (1,2,3)
      {2, 0, 0, 0, 1, 6, 0, 0, 0, 1, 0, 0},          // a moment about X
      {2, 0, 0, 0, 2, 3, 4, 0, 0},                   // Fy = 4 at (0,1,0): no moment about Z
      {1, 0, 1, 0, 1, 3, 0, 0, 0, 2, 0, 0},          // imaginary Fx = 2 into column 3
  });
  Int ierr = 9;
  NSUM81(IELT, ierr);
  ASSERT_EQ(ierr, 0);
  // Hand calculation: r x F for F = (0,0,10) at (1,2,3) is (20,-10,0).
  EXPECT_EQ(sums(1), (std::vector<Real>{0, 0, 10, 0, 0, 0, 20, -10, 0}));
  EXPECT_EQ(sums(2), (std::vector<Real>{0, 4, 0, 1, 0, 0, 1, 0, 0}));
  // Fx = 2 at (1,2,3): Y-RMOM z*Fx = 6, Z-RMOM -y*Fx = -4; no moments from a complex NDOF 3.
  EXPECT_EQ(sums(3), (std::vector<Real>{2, 0, 0, 0, 0, 0, 0, 6, -4}));
  // A node number beyond NIG, NDOF above the node's freedoms.
  addGroup(grp::BNLOAD, {{1, 0, 0, 0, 3, 3, 1, 1, 1}});
  NSUM81(IELT, ierr);
  EXPECT_EQ(ierr, -2);
  addGroup(grp::BNLOAD, {{1, 0, 0, 0, 2, 4, 1, 1, 1, 1}});
  NSUM81(IELT, ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_EQ(sums(1), (std::vector<Real>{0, 0, 10, 0, 0, 0, 20, -10, 0})) << "nothing written";
}

TEST_F(LoadSums, PrintShowsTheHeadingAndOneRowPerColumn) {
  prepare({6}, 2);
  addCoordinates({{1, 2, 3}});
  addGroup(grp::BNLOAD, {{1, 0, 0, 0, 1, 3, 0, 0, 10}});
  Int ierr = 9;
  NSUM81(IELT, ierr);
  ASSERT_EQ(ierr, 0);
  PLSU80(IELT, 1, ierr);
  ASSERT_EQ(ierr, 0);
  const auto lis = printLines();
  EXPECT_TRUE(contains(
      lis, "     *** SUM OF LOADS AND MOMENTS FOR SUPERELEMENT TYPE     1  ON LEVEL  1  ***"));
  EXPECT_TRUE(contains(lis, "    X-RMOM = SUM OF MOMENTS ABOUT GLOBAL X-AXIS FROM GIVEN LOADS AND MOMENTS"));
  const std::string first = row("          1", {0, 0, 10, 0, 0, 0, 20, -10, 0});
  EXPECT_TRUE(contains(lis, first));
  EXPECT_TRUE(contains(lis, "  2.0000E+01 -1.0000E+01"));
  EXPECT_TRUE(contains(lis, row("          2", {0, 0, 0, 0, 0, 0, 0, 0, 0})));
  const auto iw = maintenanceLines();
  EXPECT_TRUE(contains(iw, first));
  EXPECT_TRUE(contains(iw, "     LOADCASE    X-LOAD      Y-LOAD      Z-LOAD       X-MOM"));
  // CPRI -1 drops the zero row; after inertia relief the heading says so.
  ASSERT_EQ(readCommands("CPRI   -1\nZ\n"), 0);
  PLSU80(IELT, 2, ierr);
  ASSERT_EQ(ierr, 0);
  const auto again = printLines();
  EXPECT_TRUE(contains(again, "AFTER INERTIA RELIEF FOR SUPERELEMENT TYPE     1  ON LEVEL  1"));
  EXPECT_EQ(count(again, row("          2", {0, 0, 0, 0, 0, 0, 0, 0, 0})), 1) << "first print only";
  EXPECT_EQ(count(again, first), 2);
}

TEST_F(LoadSums, ComplexCasesPrintRealAndImaginaryRows) {
  prepare({6}, 3, 2, {3, 0});
  addCoordinates({{0, 0, 0}});
  addGroup(grp::BNLOAD, {{1, 0, 1, 0, 1, 1, 5, 7}});
  Int ierr = 9;
  NSUM81(IELT, ierr);
  PLSU80(IELT, 1, ierr);
  ASSERT_EQ(ierr, 0);
  const auto lis = printLines();
  EXPECT_TRUE(contains(lis, row("       1 REAL", {5, 0, 0, 0, 0, 0, 0, 0, 0})));
  EXPECT_TRUE(contains(lis, row("       1 IMAG", {7, 0, 0, 0, 0, 0, 0, 0, 0})));
  EXPECT_TRUE(contains(lis, row("       2 REAL", {0, 0, 0, 0, 0, 0, 0, 0, 0})));
  EXPECT_FALSE(contains(lis, "       2 IMAG"));
  // IHLC above NLT, and sums of the wrong length.
  set(61, P61, 4);
  PLSU80(IELT, 1, ierr);
  EXPECT_EQ(ierr, -5);
  set(61, P61, 2);
  set(67, slot(67) + 5, 18);
  PLSU80(IELT, 1, ierr);
  EXPECT_EQ(ierr, -3);
}

TEST_F(LoadSums, ElementVectorsSumByTheirNodesFreedoms) {
  // Nodes of 3, 6 and 5 freedoms (the last X, Y, Z, RX, RZ by its codes).
  prepare({3, 6, 5}, 2);
  freedomCodes({1, 2, 3, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 6});
  // Two load vectors of 3 + 6 + 5 words on the records file.
  std::vector<Real> v(28, 0.0);
  v[0] = 1.0;                    // Fx 1 at node 1 (0,0,1)
  v[3 + 3] = 2.0;                // Mx 2 at node 2
  v[9 + 1] = 3.0;                // Fy 3 at node 3 (1,0,0)
  v[9 + 4] = 4.0;                // Mz 4 at node 3
  v[14 + 9 + 2] = -1.0;          // vector 2: Fz -1 at node 3
  const auto [file, address] = elementVectors(v);
  const Int nodes[3] = {1, 2, 3};
  const Real x[3] = {0, 5, 1}, y[3] = {0, 5, 0}, z[3] = {1, 5, 0};
  Int ierr = 9;
  PSUM80(IELT, file, address, 2, 3, nodes, x, y, z, ierr);
  ASSERT_EQ(ierr, 0);
  // Hand calculation: Fx 1 at (0,0,1) gives Y-RMOM 1; Fy 3 at (1,0,0) gives Z-RMOM 3; moments
  // add to MOM and RMOM alike.
  EXPECT_EQ(sums(1), (std::vector<Real>{1, 3, 0, 2, 0, 4, 2, 1, 7}));
  // Fz -1 at (1,0,0): Y-RMOM -x*Fz = 1.
  EXPECT_EQ(sums(2), (std::vector<Real>{0, 0, -1, 0, 0, 0, 0, 1, 0}));
  // The vectors add to the sums already stored. With a sums group of one column the second
  // case lies outside it: the call fails after the first case's sums are written.
  set(67, slot(67) + 5, 9);
  PSUM80(IELT, file, address, 2, 3, nodes, x, y, z, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(sums(1), (std::vector<Real>{2, 6, 0, 4, 0, 8, 4, 2, 14})) << "added to the stored sums";
  EXPECT_EQ(sums(2), (std::vector<Real>{0, 0, -1, 0, 0, 0, 0, 1, 0})) << "left as it was";
}

// Nodes of three freedoms follow their codes whatever they are: the translations, the rotations,
// the translations backwards (hand calculation: node 3 at (1,0,0) carries Fx 9, Fy 8, Fz 7).
TEST_F(LoadSums, ThreeFreedomNodesFollowTheirCodes) {
  prepare({3, 3, 3}, 1);
  freedomCodes({1, 2, 3, 4, 5, 6, 3, 2, 1});
  const auto [file, address] = elementVectors({1, 2, 3, 4, 5, 6, 7, 8, 9});
  const Int nodes[3] = {1, 2, 3};
  const Real x[3] = {0, 0, 1}, y[3] = {0, 0, 0}, z[3] = {0, 0, 0};
  Int ierr = 9;
  PSUM80(IELT, file, address, 1, 3, nodes, x, y, z, ierr);
  ASSERT_EQ(ierr, 0);
  // Forces 1+9, 2+8, 3+7; moments 4, 5, 6 of node 2; node 3's Fz 7 at x 1 gives Y-RMOM -7 and
  // its Fy 8 Z-RMOM 8.
  EXPECT_EQ(sums(1), (std::vector<Real>{10, 10, 10, 4, 5, 6, 4, -2, 14}));
}

// An element whose nodes all carry the three translations: each case's vector is summed into
// its own column, node by node (hand calculation; a wrong stride between cases or nodes puts a
// force at the other node or into the other case).
TEST_F(LoadSums, TranslationNodesSumEveryCaseIntoItsColumn) {
  prepare({3, 3}, 2);
  // Case 1: Fx 1 at node 1 (0,0,1), Fz 4 at node 2 (2,0,0); case 2: Fy 2 at node 1, Fy 3 at node 2.
  const auto [file, address] = elementVectors({1, 0, 0, 0, 0, 4, 0, 2, 0, 0, 3, 0});
  const Int nodes[2] = {1, 2};
  const Real x[2] = {0, 2}, y[2] = {0, 0}, z[2] = {1, 0};
  Int ierr = 9;
  PSUM80(IELT, file, address, 2, 2, nodes, x, y, z, ierr);
  ASSERT_EQ(ierr, 0);
  // Y-RMOM: z Fx - x Fz = 1 - 8; X-RMOM: -z Fy = -2; Z-RMOM: x Fy = 6.
  EXPECT_EQ(sums(1), (std::vector<Real>{1, 0, 4, 0, 0, 0, 0, -7, 0}));
  EXPECT_EQ(sums(2), (std::vector<Real>{0, 5, 0, 0, 0, 0, -2, 0, 6}));
}

// The freedom counts a caller hands in (as the element load driver has just read them from the
// node-freedom table) serve in place of the table: the sums are the hand calculation of
// TranslationNodesSumEveryCaseIntoItsColumn and Fx 1 at node 1 and Mz 2 at node 2 of 3 and 6
// freedoms, handed in or not; a node number outside the superelement still fails (-1).
TEST_F(LoadSums, HandedFreedomCountsServeInPlaceOfTheTable) {
  struct Case {
    const char* name;
    std::vector<Int> freedoms;
    std::vector<Real> vectors;
    Int cases;
    std::vector<Real> expected;  // the sums of the cases, nine a case
  };
  const std::vector<Case> table{
      {"two translation nodes", {3, 3}, {1, 0, 0, 0, 0, 4, 0, 2, 0, 0, 3, 0}, 2,
       {1, 0, 4, 0, 0, 0, 0, -7, 0, 0, 5, 0, 0, 0, 0, -2, 0, 6}},
      // Fx 1 at (0,0,1): Y-RMOM 1; Mz 2 adds to Z-MOM and Z-RMOM.
      {"three and six freedoms", {3, 6}, {1, 0, 0, 0, 0, 0, 0, 0, 2}, 1, {1, 0, 0, 0, 0, 2, 0, 1, 2}},
  };
  const Real x[2] = {0, 2}, y[2] = {0, 0}, z[2] = {1, 0};
  for (const Case& c : table) {
    for (const bool handed : {false, true}) {
      prepare(c.freedoms, c.cases);
      const auto [file, address] = elementVectors(c.vectors);
      const Int nodes[2] = {1, 2};
      Int ierr = 9;
      PSUM80(IELT, file, address, c.cases, 2, nodes, x, y, z, ierr, handed ? c.freedoms.data() : nullptr);
      ASSERT_EQ(ierr, 0) << c.name << (handed ? " handed" : " read");
      std::vector<Real> got;
      for (Int l = 1; l <= c.cases; ++l) {
        const std::vector<Real> s = sums(l);
        got.insert(got.end(), s.begin(), s.end());
      }
      EXPECT_EQ(got, c.expected) << c.name << (handed ? " handed" : " read");
      const Int outside[2] = {1, 3};
      PSUM80(IELT, file, address, c.cases, 2, outside, x, y, z, ierr, handed ? c.freedoms.data() : nullptr);
      EXPECT_EQ(ierr, -1) << c.name << (handed ? " handed" : " read") << ": node 3 outside";
    }
  }
}

// Nodes of the three translations alone are summed in registers, their zero moments added once
// a case, two cases at a time and an odd last one alone: the words must be those of adding each
// node's six components in turn (addLoadSums of 0.0 + value, as the freedom codes expand them),
// signed zeros and rounding included. Stored sums of -0.0 become +0.0 under a zero moment; a
// force of -0.0 adds +0.0; mixed magnitudes show another order of additions.
TEST_F(LoadSums, TranslationNodesGiveTheWordsOfNodeByNodeAdditions) {
  for (const Int kCases : {2, 5}) {
    SCOPED_TRACE("cases " + std::to_string(kCases));
    TearDown();
    SetUp();  // a fresh superelement for each count
    constexpr Int kNodes = 3;
    prepare({3, 3, 3}, kCases);
    // Two cases' words, repeated with a growing factor for the further cases.
    const Real vectorsOfTwo[18] = {-0.0, 1.0e16, 0.3, -0.0, -0.0, -0.0, -0.0, -2.5e-9, 1.0e16,
                                   -0.1, 0.7,    -0.0, 3.3, -0.0, 1.0,  -0.0, 0.0,    -1.0e16};
    const Real storedOfTwo[18] = {-0.0, 0.25, -0.0, -0.0, -0.0, -0.0, -0.0, 1.0e-3, -0.0,
                                  1.5,  -0.0, 2.0,  -0.0, 0.0,  -0.0, 3.0,  -0.0,   -0.0};
    std::vector<Real> v, stored;
    for (Int c = 0; c < kCases; ++c)
      for (Int k = 0; k < 9; ++k) {
        v.push_back(vectorsOfTwo[9 * (c % 2) + k] * Real(1 + c / 2));
        stored.push_back(storedOfTwo[9 * (c % 2) + k] * Real(1 + c / 2));
      }
    const auto [file, address] = elementVectors(v);
    const Int ipmgla = slot(67);
    Int ip = ICDR00(67, ipmgla + 4);
    MAWT02(ICDR00(67, ipmgla + 3), ip, 9 * kCases, stored.data());
    const Int nodes[kNodes] = {1, 2, 3};
    const Real x[kNodes] = {0.1, -3.0, 1.0e8}, y[kNodes] = {-0.0, 2.0, 0.7},
               z[kNodes] = {5.0, -0.0, 1.0e-8};
    Int ierr = 9;
    PSUM80(IELT, file, address, kCases, kNodes, nodes, x, y, z, ierr);
    ASSERT_EQ(ierr, 0);
    for (Int c = 0; c < kCases; ++c) {
      Real expected[9];
      std::copy_n(stored.begin() + 9 * c, 9, expected);
      for (Int i = 0; i < kNodes; ++i) {
        Real comp[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
        for (Int k = 0; k < 3; ++k) comp[k] += v[static_cast<std::size_t>(3 * (kNodes * c + i) + k)];
        addLoadSums(expected, comp, x[i], y[i], z[i]);
      }
      const std::vector<Real> got = sums(c + 1);
      for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(std::memcmp(&got[static_cast<std::size_t>(k)], &expected[k], sizeof(Real)), 0)
            << "case " << c + 1 << " word " << k + 1 << ": " << got[static_cast<std::size_t>(k)]
            << " against " << expected[k];
      }
    }
    EXPECT_FALSE(std::signbit(sums(1)[3])) << "-0.0 plus a zero moment is +0.0";
    EXPECT_FALSE(std::signbit(sums(1)[0])) << "-0.0 plus a force of -0.0 expanded to +0.0";
  }
}

// Without freedom codes the nodes' counts alone place the vectors, read from the table or taken
// from the counts an element loop keeps: the same sums either way (hand calculation); a node
// beyond the superelement's nodes fails with -1 and leaves the sums as they were.
TEST_F(LoadSums, ElementVectorsWithoutCodesTakeTheNodesCounts) {
  prepare({3, 6, 2}, 1);
  std::vector<Real> v(11, 0.0);
  v[0] = 1.0;      // Fx 1 at node 1 (0,0,1)
  v[3 + 5] = 2.0;  // Mz 2 at node 2
  v[9 + 1] = 3.0;  // Fy 3 at node 3 (1,0,0): its two freedoms are X and Y
  Int file = ICDR00(58, 4);
  const Int address = IAMD03(file, 11);
  Int ip = address;
  MAWT02(file, ip, 11, v.data());
  const Real x[3] = {0, 5, 1}, y[3] = {0, 5, 0}, z[3] = {1, 5, 0};
  // Fx 1 at z 1: Y-RMOM 1; Mz 2: Z-MOM and Z-RMOM 2; Fy 3 at x 1: Z-RMOM 3.
  const std::vector<Real> once{1, 3, 0, 0, 0, 2, 0, 1, 5};
  struct Case {
    const char* name;
    bool keptCounts;
    std::vector<Int> nodes;
    Int flag;
    std::vector<Real> sums;
  };
  const Case cases[] = {
      {"read from the table", false, {1, 2, 3}, 0, once},
      {"kept by the loop", true, {1, 2, 3}, 0, {2, 6, 0, 0, 0, 4, 0, 2, 10}},
      {"node beyond the table", true, {1, 2, 4}, -1, {2, 6, 0, 0, 0, 4, 0, 2, 10}},
  };
  for (const Case& c : cases) {
    std::optional<FreedomCountScope> scope;
    if (c.keptCounts) scope.emplace();
    Int ierr = 9;
    PSUM80(IELT, file, address, 1, 3, c.nodes.data(), x, y, z, ierr);
    EXPECT_EQ(ierr, c.flag) << c.name;
    EXPECT_EQ(sums(1), c.sums) << c.name;
  }
}

// Element vectors summed while the sums are kept give the very words that element-by-element
// writing gives (values of mixed magnitude, so that another order of additions would show), the
// file holds the old sums until the write-back, and the write-back happens at the scope's end
// even after a data-handling failure, which it leaves reported.
TEST_F(LoadSums, KeptSumsAreTheWordsWrittenElementByElement) {
  constexpr Int kCases = 3, kElements = 5, kLength = 3 + 6 + 3;
  prepare({3, 6, 3, 6}, kCases);
  Int file = ICDR00(58, 4);
  // Element e has nodes (e % 4 + 1, ...) and kCases vectors of kLength words.
  struct Element {
    Int nodes[3];
    Real x[3], y[3], z[3];
    Int address;
  };
  std::vector<Element> elements;
  for (Int e = 0; e < kElements; ++e) {
    Element el{{1, 2, 3}, {}, {}, {}, 0};
    std::vector<Real> v(static_cast<std::size_t>(kCases * kLength));
    for (std::size_t k = 0; k < v.size(); ++k)
      v[k] = (k % 3 == 0 ? 1.0e16 : 0.1) * Real(k + 1) * Real(e % 2 == 0 ? 1 : -1) / 3.0;
    for (int i = 0; i < 3; ++i) {
      el.x[i] = 0.3 * Real(e + i), el.y[i] = 1.7 - Real(i), el.z[i] = 1.0e-3 * Real(e * i);
    }
    el.address = IAMD03(file, kCases * kLength);
    Int ip = el.address;
    MAWT02(file, ip, kCases * kLength, v.data());
    elements.push_back(el);
  }
  auto sumAll = [&]() {
    for (const Element& el : elements) {
      Int ierr = 9;
      PSUM80(IELT, file, el.address, kCases, 3, el.nodes, el.x, el.y, el.z, ierr);
      ASSERT_EQ(ierr, 0);
    }
  };
  auto allSums = [&]() {
    std::vector<Real> all;
    for (Int c = 1; c <= kCases; ++c) {
      const auto s = sums(c);
      all.insert(all.end(), s.begin(), s.end());
    }
    return all;
  };
  auto sameWords = [](const std::vector<Real>& a, const std::vector<Real>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Real)) == 0;
  };
  const Int ipmgla = slot(67);
  const Int sumsFile = ICDR00(67, ipmgla + 3), sumsAt = ICDR00(67, ipmgla + 4);
  auto clearSums = [&]() {
    Int ip = sumsAt;
    MDAC02(sumsFile, ip, 9 * kCases, 0.0);
  };
  sumAll();
  const std::vector<Real> byElement = allSums();
  ASSERT_NE(byElement[0], 0.0);
  sumAll();
  const std::vector<Real> twice = allSums();

  clearSums();
  {
    const LoadSumsKeepScope keep;
    sumAll();
    EXPECT_TRUE(sameWords(allSums(), std::vector<Real>(9 * kCases, 0.0))) << "not written yet";
  }
  EXPECT_TRUE(sameWords(allSums(), byElement)) << "written back at the scope's end";

  // PLSU80 (as every routine reading the sums itself) finds the kept sums on the file.
  clearSums();
  {
    const LoadSumsKeepScope keep;
    sumAll();
    Int ierr = 9;
    PLSU80(IELT, 1, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_TRUE(sameWords(allSums(), byElement));
    sumAll();  // kept again, from the written sums
  }
  EXPECT_TRUE(sameWords(allSums(), twice));
  clearSums();
  {
    const LoadSumsKeepScope keep;
    sumAll();
    sumAll();
    // A failure of the data handling system: the sums of the elements summed before it still
    // reach the file, and the flag stays as it was.
    safe.IERR() = -7;
  }
  EXPECT_EQ(safe.IERR(), -7);
  safe.IERR() = 0;
  EXPECT_TRUE(sameWords(allSums(), twice)) << "written back after a failure";

  // With the matrix-data transfers traced nothing is kept: what was kept is written first and
  // each element then writes its own sums.
  clearSums();
  {
    const LoadSumsKeepScope keep;
    sumAll();
    safe.IPSWMD() = 1;
    sumAll();
    safe.IPSWMD() = 0;
    EXPECT_TRUE(sameWords(allSums(), twice)) << "on the file before the scope's end";
  }
}

}  // namespace
}  // namespace pelmox::testing
