// GeneralMatrixElement: MATR80 assembles the blocks of AMDSTIFF / AMDMASS / AMDLOAD records
// into supermatrices over the element's freedoms; what is read back equals a dense assembly of
// the same blocks done here, the load sums equal r x F worked by hand. ContactElement: the
// checks of CTCQ80 before and around its kernel.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "datahandling/matrix_data_transfers.hpp"
#include "elements/contact_element.hpp"
#include "elements/discrete_element_fixture.hpp"
#include "elements/general_matrix_element.hpp"

namespace pelmox::testing {
namespace {

constexpr Int kAmatrix = 88, kStiff = 31, kMass = 32, kLoad = 34;
constexpr Int kSums = 600001;     // load sums of the superelement on file 1
constexpr Int kElement = 650001;  // the element's GELMNT1 record on file 1

class GeneralMatrixElement : public DiscreteElementFixture {
 protected:
  Int next_ = 500001;  // where the next data group is written on file 1
  // Writes the records of data group IDTYPE (each: data words; the count word is added) and
  // records the group in the MLADI of superelement 1.
  void group(Int idtype, const std::vector<std::vector<Real>>& records) {
    const Int first = next_;
    for (const auto& r : records) {
      const Real count = static_cast<Real>(r.size());
      MAWT02(1, next_, 1, &count);
      MAWT02(1, next_, static_cast<Int>(r.size()), r.data());
    }
    put(57, 3 * idtype - 2, 1);
    put(57, 3 * idtype - 1, first);
    put(57, 3 * idtype, next_ - first);
  }
  // A matrix element of the nodes NODES with matrix number 7: its GELMNT1 data words on file
  // (IADR kElement) and GELM (four record words, then the reference record).
  std::vector<Real> element(const std::vector<Int>& nodes, Int type = 70) {
    std::vector<Real> words{101, 1, static_cast<Real>(type), static_cast<Real>(nodes.size())};
    for (Int n : nodes) words.push_back(static_cast<Real>(n));
    Int at = kElement;
    MAWT02(1, at, static_cast<Int>(words.size()), words.data());
    put(57, 19, 1);  // the GELMNT1 group's file
    put(57, 20, kElement - 1);
    put(57, 21, static_cast<Int>(words.size()) + 1);
    std::vector<Real> g(words.begin(), words.begin() + 4);
    g.insert(g.end(), {1, 7, 0, 0});
    return g;
  }
  // Load cases: NLC columns, IHLC, the second-part columns SECOND (word c+1 of array 61), and
  // zero load sums of NLC columns.
  void loadCases(Int nlc, Int ihlc, const std::vector<Int>& second) {
    put(11, 5, nlc);
    put(12, 61, 1);
    put(61, 1, ihlc);
    for (std::size_t c = 0; c < second.size(); ++c) put(61, static_cast<Int>(c) + 2, second[c]);
    put(12, 67, 1);
    put(67, 4, 1);
    put(67, 5, kSums);
    put(67, 6, 9 * nlc);
    Int at = kSums;
    MDAC02(1, at, 9 * nlc, 0.0);
  }
  std::array<Real, 9> sums(Int column) {
    std::array<Real, 9> s{};
    Int at = kSums + 9 * (column - 1);
    MARD02(1, at, 9, s.data());
    return s;
  }
  Int run(const std::vector<Real>& g, std::array<Int, 4> lctr = {-1, -1, 0, -1}) {
    Int e = 0;
    MATR80(1, 1, lctr.data(), 4, g.data(), static_cast<Int>(g.size()), kElement, 1, e);
    return e;
  }
};
using ContactElement = DiscreteElementFixture;

// Block record between local nodes I and J: rows x cols values, column by column.
std::vector<Real> block(Int ref, Int I, Int J, Int rows, Int cols, const std::vector<Real>& v) {
  std::vector<Real> r{0, static_cast<Real>(ref), static_cast<Real>(I), static_cast<Real>(J),
                      static_cast<Real>(rows * 1000 + cols)};
  r.insert(r.end(), v.begin(), v.end());
  return r;
}
// The AMATRIX record of matrix 7 with NNOD nodes and entries of M words.
std::vector<Real> control(Int nnod, Int m, const std::vector<Real>& entries) {
  std::vector<Real> r{0, 7, 0, static_cast<Real>(nnod), static_cast<Real>(m), 0, 0, 0};
  r.insert(r.end(), entries.begin(), entries.end());
  return r;
}
// The (r0.., c0..) block of the dense matrix D of order n, column by column.
std::vector<Real> part(const Matrix& D, int n, int r0, int rows, int c0, int cols) {
  std::vector<Real> v;
  for (int j = 0; j < cols; ++j)
    for (int i = 0; i < rows; ++i) v.push_back(D[static_cast<std::size_t>(r0 + i + n * (c0 + j))]);
  return v;
}
Matrix symmetric(int n) {
  Matrix D(static_cast<std::size_t>(n * n));
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) D[static_cast<std::size_t>(i + n * j)] = i == j ? 20.0 + i : 1.0 / (2 + i + j);
  return D;
}

// Nodes of 6 and 3 freedoms: N = 9, the (1, 2) block at rows 1-6, columns 7-9. A symmetric
// entry (form 1) takes the blocks on and above the diagonal, a rectangular one (form 3) all
// four; both read back equal to the dense matrix. The first record of block (1, 1) is replaced
// by the second.
TEST_F(GeneralMatrixElement, BlocksEqualADenseAssembly) {
  const Matrix D = symmetric(9);
  for (const Int form : {Int{1}, Int{3}}) {
    SCOPED_TRACE(form);
    layout({{0, 0, 0, 6}, {1, 0, 0, 3}}, 1);
    std::vector<std::vector<Real>> records{block(11, 1, 1, 6, 6, std::vector<Real>(36, 99.0)),
                                           block(11, 1, 1, 6, 6, part(D, 9, 0, 6, 0, 6)),
                                           block(11, 1, 2, 6, 3, part(D, 9, 0, 6, 6, 3)),
                                           block(11, 2, 2, 3, 3, part(D, 9, 6, 3, 6, 3))};
    if (form == 3) records.push_back(block(11, 2, 1, 3, 6, part(D, 9, 6, 3, 0, 6)));
    group(kAmatrix, {control(2, 4, {1, 11, static_cast<Real>(form), 0})});
    group(kStiff, records);
    const auto g = element({1, 2});
    ASSERT_EQ(run(g), 0);
    const auto got = stored(2, 6, 9, 9);
    ASSERT_EQ(got.size(), 81u);
    for (std::size_t k = 0; k < 81; ++k) EXPECT_DOUBLE_EQ(got[k], D[k]) << k;
  }
}

// A 3 x 3 block on a 6-freedom node fills its first three freedoms, the others stay zero; the
// freedom warning's first line is printed once, its size line for every such block.
TEST_F(GeneralMatrixElement, SmallerBlockWarnsOnceAndLeavesTheOtherFreedomsZero) {
  layout({{0, 0, 0, 6}, {1, 0, 0, 6}}, 1);
  group(kAmatrix, {control(2, 4, {1, 11, 1, 0})});
  group(kStiff, {block(11, 1, 1, 3, 3, std::vector<Real>(9, 2.0)),
                 block(11, 2, 2, 3, 3, std::vector<Real>(9, 3.0))});
  ASSERT_EQ(run(element({1, 2})), 0);
  const auto got = stored(2, 6, 12, 12);
  ASSERT_EQ(got.size(), 144u);
  for (int j = 0; j < 12; ++j)
    for (int i = 0; i < 12; ++i) {
      const double want = (i < 3 && j < 3) ? 2.0 : (i >= 6 && i < 9 && j >= 6 && j < 9) ? 3.0 : 0.0;
      EXPECT_EQ(got[static_cast<std::size_t>(i + 12 * j)], want) << i << "," << j;
    }
  int first = 0;
  for (const auto& l : iwLines())
    if (l.find(" *** WARNING  Degrees of freedom in Matrix element") != std::string::npos) ++first;
  EXPECT_EQ(first, 1);
}

// A mass entry while LCTR(2) is not negative is skipped unread (no AMDMASS group exists); a
// complex entry is warned of and skipped, the next entry is used.
TEST_F(GeneralMatrixElement, SkippedEntries) {
  layout({{0, 0, 0, 3}}, 1);
  group(kAmatrix, {control(1, 5, {3, 1, 1, 0, 0, /*complex*/ 1, 2, 1, 0, 1, /*used*/ 1, 3, 1, 0, 0})});
  group(kStiff, {block(2, 1, 1, 3, 3, std::vector<Real>(9, 5.0)), block(3, 1, 1, 3, 3, std::vector<Real>(9, 7.0))});
  ASSERT_EQ(run(element({1}), {-1, 0, 0, 0}), 0);
  EXPECT_EQ(stored(2, 6, 3, 3), std::vector<Real>(9, 7.0));
  EXPECT_TRUE(stored(2, 8, 3, 3).empty());
  EXPECT_TRUE(anyContains(iwLines(), " *** WARNING  Complex matrices not supported for matrix element:"));
}

// A load record with a second part: the first vector in column c, the second in the column the
// load-case table names; both columns' load sums gain F and r x F at the node (1, 2, 3).
TEST_F(GeneralMatrixElement, LoadRecordWithTwoPartsFillsBothColumnsAndTheirSums) {
  layout({{1, 2, 3, 6}}, 1);
  loadCases(3, 2, {3, 0});
  group(kAmatrix, {control(1, 4, {4, 12, 0, 0})});
  group(kLoad, {{0, 12, 1, 1, 1, 6, /*first*/ 0, 0, 10, 0, 0, 0, /*second*/ 4, 0, 0, 0, 0, 1}});
  ASSERT_EQ(run(element({1})), 0);
  const auto P = stored(2, 7, 6, 3);
  ASSERT_EQ(P.size(), 18u);
  const std::vector<Real> want{0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1};
  EXPECT_EQ(P, want);
  // F = (0, 0, 10) at (1, 2, 3): r x F = (20, -10, 0); F = (4, 0, 0), M = (0, 0, 1): r x F =
  // (0, 12, -8) and the moment.
  const std::array<Real, 9> s1{0, 0, 10, 0, 0, 0, 20, -10, 0}, s3{4, 0, 0, 0, 0, 1, 0, 12, -7};
  EXPECT_EQ(sums(1), s1);
  EXPECT_EQ(sums(2), (std::array<Real, 9>{}));
  EXPECT_EQ(sums(3), s3);
}

// Refusals, each with its flag and line; a type word other than 70 returns 0 and stores nothing.
TEST_F(GeneralMatrixElement, Refusals) {
  struct Case {
    const char* what;
    int freedoms;
    std::vector<Real> entries;
    std::vector<std::vector<Real>> stiffness;
    Int type, flag;
    const char* line;
  };
  const std::vector<std::vector<Real>> six{block(11, 1, 1, 6, 6, std::vector<Real>(36, 1.0))};
  const Case cases[] = {
      {"type 69", 3, {1, 11, 1, 0}, six, 69, 0, nullptr},
      {"6x6 on 3 freedoms", 3, {1, 11, 1, 0}, six, 70, -4,
       "     NDOF from Matrix data record is not equal to NDOF from MSFIG."},
      {"form 2 with a record", 6, {1, 11, 2, 0}, six, 70, -7,
       "     Matrix form not supported, MATRTYP    1 MATRREF      11 MATRFORM    2"},
      {"kind 5", 6, {5, 11, 1, 0}, six, 70, -7, "     Matrix form not supported, MATRTYP    5"},
      {"no stiffness records", 6, {1, 11, 1, 0}, {}, 70, -5,
       "     No AMDSTIFF records for the STIFFNESS entry of the matrix element."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    layout({{0, 0, 0, c.freedoms}}, 1);
    group(kAmatrix, {control(1, 4, c.entries)});
    group(kStiff, c.stiffness);
    EXPECT_EQ(run(element({1}, c.type)), c.flag);
    EXPECT_TRUE(stored(2, 6, 1, 1).empty());
    if (c.line != nullptr) {
      EXPECT_TRUE(anyContains(iwLines(), c.line)) << c.line;
    }
  }
  // No AMATRIX record of the element's matrix number.
  layout({{0, 0, 0, 6}}, 1);
  auto other = control(1, 4, {1, 11, 1, 0});
  other[1] = 8;
  group(kAmatrix, {other});
  EXPECT_EQ(run(element({1})), -5);
  EXPECT_TRUE(anyContains(iwLines(), "     Error in reference on GELREF record, correct reference not found."));
}

// CTCQ80 reads and checks its data whatever LCTR asks; the kernel's refusal ends with -6.
TEST_F(ContactElement, ChecksAroundTheKernel) {
  constexpr Int kMcnt = 87, kGelint = 53;
  struct Case {
    const char* what;
    int freedoms;
    Int ise, material, integration, lctr1, flag;
  };
  const Case cases[] = {
      {"sound, stiffness not asked", 3, 1, 5, 0, 0, 0},
      {"internal number not ISE", 3, 2, 5, 0, -1, -2},
      {"two freedoms", 2, 1, 5, 0, -1, -8},
      {"material missing", 3, 1, 6, 0, 0, -4},
      {"five-point rule", 3, 1, 5, 9, -1, -4},
      {"stiffness formed and stored", 3, 1, 5, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    std::vector<FixtureNode> nodes;
    for (int k = 0; k < 16; ++k) nodes.push_back({static_cast<double>(k % 3), static_cast<double>(k % 8 / 3), k < 8 ? 0.0 : 0.4, c.freedoms});
    layout(nodes, 1);
    property(1, 5, kMcnt, {1, 1.0e6, 1.0});
    property(3, 9, kGelint, {1, 5});
    std::vector<Real> g(48, 0.0);
    g[0] = 11;
    g[1] = c.ise;
    g[2] = 57;
    for (int k = 0; k < 16; ++k) g[4 + k] = k + 1;
    g[20] = 1;
    g[21] = static_cast<Real>(c.material);
    g[23] = static_cast<Real>(c.integration);
    const Int lctr[4] = {c.lctr1, 0, 0, 0};
    Int e = 0;
    CTCQ80(1, 1, lctr, 4, g.data(), 48, 1, e);
    EXPECT_EQ(e, c.flag);
    EXPECT_EQ(stored(2, 6, 48, 48).empty(), c.flag != 0 || c.lctr1 != -1);
  }
}

}  // namespace
}  // namespace pelmox::testing
