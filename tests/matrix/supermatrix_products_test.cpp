// Tests of the supermatrix product against dgemm on dense copies: every operation code with
// every pair of operand types (diagonal vector, block diagonal, symmetric, rectangular), with
// the default work area, one block at a time and two blocks a panel; symmetric, block-diagonal
// and diagonal results; rectangular partitions; zero and unity operands; the checks and their
// messages; zero blocks; the split mode; and the extended work area.
#include "matrix/supermatrix_products.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "datahandling/timers_and_run_log.hpp"
#include "shell/configuration_store.hpp"
#include "supermatrix_algebra_support.hpp"

namespace pelmox {
namespace {

using testing::Dense;
using testing::kMdiArray;

constexpr Int kCodes[] = {1, 2, 3, 4, -1, -2, -3, -4, 11, 12, 13, 14, -11, -12, -13, -14};

class SupermatrixProductsTest : public testing::SupermatrixAlgebraFixture {
 protected:
  void TearDown() override {
    resetConfigurationStore();
    resetSplitMode();
    mult21KeepOperandCopies = true;
    SupermatrixAlgebraFixture::TearDown();
  }
  // A random dense N x N matrix as a supermatrix of type IT keeps it (symmetric for type 4).
  static Dense operand(Int it, int n, int p, unsigned seed) {
    Dense d = it == 4 ? testing::randomSpd(n, seed) : testing::randomDense(n, n, seed);
    return testing::keptByType(d, it, p);
  }
  // C := the product; IERR returned.
  static Int multiply(Int ipa, Int ipb, Int ipc, Int code) {
    Int ierr = 99;
    MULT21(kMdiArray, ipa, kMdiArray, ipb, kMdiArray, ipc, code, ierr);
    return ierr;
  }
  // Expected C after CODE: the product, negated for a negative code, added to C0 from 11 on.
  static Dense expected(const Dense& a, const Dense& b, const Dense& c0, Int code) {
    Dense p = testing::denseProduct(a, b, code);
    const double s = code < 0 ? -1.0 : 1.0;
    for (std::size_t i = 0; i < p.v.size(); ++i)
      p.v[i] = (std::abs(code) > 10 ? c0.v[i] : 0.0) + s * p.v[i];
    return p;
  }
};

TEST_F(SupermatrixProductsTest, EveryCodeAndTypePairMatchesDgemm) {
  const int n = 10, p = 4;  // blocks of 4, 4 and 2 rows
  struct Work {
    const char* name;
    Int buffers;  // 0: the default work area
  };
  for (Work w : {Work{"default work area", 0}, Work{"one block at a time", 3},
                 Work{"two blocks a panel", 7}}) {
    if (w.buffers > 0) workBuffers(w.buffers);
    for (Int ta : {2, 3, 4, 5})
      for (Int tb : {2, 3, 4, 5}) {
        const Dense a = operand(ta, n, p, unsigned(10 * ta + tb));
        const Dense b = operand(tb, n, p, unsigned(100 + 10 * ta + tb));
        const Dense c0 = testing::randomDense(n, n, unsigned(200 + 10 * ta + tb));
        const Int ipa = establish(ta, n, n, p, p), ipb = establish(tb, n, n, p, p);
        const Int ipc = establish(5, n, n, p, p);
        store(ipa, a);
        store(ipb, b);
        for (Int code : kCodes) {
          store(ipc, c0);
          ASSERT_EQ(multiply(ipa, ipb, ipc, code), 0)
              << w.name << " types " << ta << "," << tb << " code " << code;
          EXPECT_LT(testing::relDiff(load(ipc), expected(a, b, c0, code)), 1e-13)
              << w.name << " types " << ta << "," << tb << " code " << code;
        }
      }
  }
}

TEST_F(SupermatrixProductsTest, KeptOperandCopiesGiveTheCopiesMadeAgainWordForWord) {
  // The operands' MDI copies kept across ZERO21 (mult21KeepOperandCopies) against the copies
  // read again: every type pair and code, C's words equal bit for bit, and both dgemm's product.
  const int n = 10, p = 4;
  for (Int ta : {2, 3, 4, 5})
    for (Int tb : {2, 3, 4, 5})
      for (Int code : kCodes) {
        const Dense a = operand(ta, n, p, unsigned(10 * ta + tb));
        const Dense b = operand(tb, n, p, unsigned(100 + 10 * ta + tb));
        const Dense c0 = testing::randomDense(n, n, unsigned(200 + 10 * ta + tb));
        Dense result[2];
        for (const bool keep : {false, true}) {
          mult21KeepOperandCopies = keep;
          const Int ipa = establish(ta, n, n, p, p), ipb = establish(tb, n, n, p, p);
          const Int ipc = establish(5, n, n, p, p);
          store(ipa, a);
          store(ipb, b);
          store(ipc, c0);
          ASSERT_EQ(multiply(ipa, ipb, ipc, code), 0)
              << "types " << ta << "," << tb << " code " << code << " keep " << keep;
          result[keep] = load(ipc);
        }
        mult21KeepOperandCopies = true;
        ASSERT_EQ(result[0].v.size(), result[1].v.size());
        EXPECT_EQ(std::memcmp(result[0].v.data(), result[1].v.data(),
                              result[0].v.size() * sizeof(double)),
                  0)
            << "types " << ta << "," << tb << " code " << code;
        EXPECT_LT(testing::relDiff(result[1], expected(a, b, c0, code)), 1e-13)
            << "types " << ta << "," << tb << " code " << code;
      }
}

TEST_F(SupermatrixProductsTest, RectangularPartitionsForEveryTransposeDigit) {
  // Shapes (rows, cols, row partition, column partition) of A, B and C for each digit.
  struct Shape {
    int r, c, pr, pc;
  };
  struct Case {
    Int code;
    Shape a, b, c;
  };
  const std::vector<Case> cases = {
      {1, {10, 7, 4, 3}, {7, 5, 3, 2}, {10, 5, 4, 2}},
      {-12, {10, 7, 4, 3}, {10, 5, 4, 2}, {7, 5, 3, 2}},
      {13, {10, 7, 4, 3}, {5, 7, 2, 3}, {10, 5, 4, 2}},
      {4, {7, 10, 3, 4}, {5, 7, 2, 3}, {10, 5, 4, 2}},
  };
  for (Int buffers : {Int{0}, Int{3}}) {
    if (buffers > 0) workBuffers(buffers);
    for (const auto& c : cases) {
      const Dense a = testing::randomDense(c.a.r, c.a.c, 1);
      const Dense b = testing::randomDense(c.b.r, c.b.c, 2);
      const Dense c0 = testing::randomDense(c.c.r, c.c.c, 3);
      const Int ipa = establish(5, c.a.r, c.a.c, c.a.pr, c.a.pc);
      const Int ipb = establish(5, c.b.r, c.b.c, c.b.pr, c.b.pc);
      const Int ipc = establish(5, c.c.r, c.c.c, c.c.pr, c.c.pc);
      store(ipa, a);
      store(ipb, b);
      store(ipc, c0);
      ASSERT_EQ(multiply(ipa, ipb, ipc, c.code), 0) << "code " << c.code;
      EXPECT_LT(testing::relDiff(load(ipc), expected(a, b, c0, c.code)), 1e-13)
          << "code " << c.code << " buffers " << buffers;
    }
  }
}

TEST_F(SupermatrixProductsTest, SymmetricBlockDiagonalAndDiagonalResults) {
  // C = At A symmetric: only the blocks I <= J are written, the diagonal ones exactly symmetric.
  const Dense a = testing::randomDense(10, 7, 4);
  const Int ipa = establish(5, 10, 7, 4, 3);
  store(ipa, a);
  const Int ips = establish(4, 7, 7, 3, 3);
  ASSERT_EQ(multiply(ipa, ipa, ips, 2), 0);
  const Dense ata = testing::denseProduct(a, a, 2);
  const Dense s = load(ips);
  EXPECT_LT(testing::relDiff(s, ata), 1e-13);
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(s(i, j), s(j, i)) << "diagonal block exactly symmetric";

  // The full product into block-diagonal and diagonal-vector results: only their parts.
  const Dense f = testing::randomDense(10, 10, 5), g = testing::randomDense(10, 10, 6);
  const Int ipf = establish(5, 10, 10, 4, 4), ipg = establish(5, 10, 10, 4, 4);
  store(ipf, f);
  store(ipg, g);
  for (Int tc : {2, 3}) {
    const Int ipc = establish(tc, 10, 10, 4, 4);
    for (Int code : {1, -3, 12}) {
      const Dense c0 = testing::keptByType(testing::randomDense(10, 10, 7), tc, 4);
      store(ipc, c0);
      ASSERT_EQ(multiply(ipf, ipg, ipc, code), 0) << "type " << tc << " code " << code;
      const Dense want = testing::keptByType(expected(f, g, c0, code), tc, 4);
      EXPECT_LT(testing::relDiff(load(ipc), want), 1e-13) << "type " << tc << " code " << code;
    }
  }
}

TEST_F(SupermatrixProductsTest, ZeroAndUnityOperands) {
  const Dense b = testing::randomDense(10, 10, 8), c0 = testing::randomDense(10, 10, 9);
  const Int zero = establish(0, 0, 0, 0, 0), unity = establish(1, 0, 0, 0, 0);
  const Int ipb = establish(5, 10, 10, 4, 4), ipc = establish(5, 10, 10, 4, 4);
  store(ipb, b);
  store(ipc, c0);
  EXPECT_EQ(multiply(zero, ipb, ipc, 11), 1);
  EXPECT_EQ(load(ipc).v, c0.v) << "accumulating: C unchanged";
  EXPECT_EQ(multiply(zero, ipb, ipc, 1), 1);
  EXPECT_EQ(testing::maxAbs(load(ipc).v), 0.0);
  EXPECT_LT(entryOf(ipc, 1, 1), 0) << "zero blocks keep their space";

  struct Case {
    bool aUnity;
    Int code;
  };
  for (Case c : {Case{true, 3}, Case{true, -1}, Case{true, 14}, Case{false, -12}, Case{false, 2},
                 Case{false, 11}}) {
    store(ipc, c0);
    const Int ipa = c.aUnity ? unity : ipb, ipbb = c.aUnity ? ipb : unity;
    ASSERT_EQ(multiply(ipa, ipbb, ipc, c.code), 0) << c.aUnity << " " << c.code;
    Dense identity(10, 10);
    for (int i = 1; i <= 10; ++i) identity(i, i) = 1.0;
    const Dense want =
        c.aUnity ? expected(identity, b, c0, c.code) : expected(b, identity, c0, c.code);
    EXPECT_LT(testing::relDiff(load(ipc), want), 1e-15) << c.aUnity << " " << c.code;
  }
}

TEST_F(SupermatrixProductsTest, ChecksRefuseBeforeCIsTouched) {
  const Dense a = testing::randomDense(10, 10, 10);
  const Int ipa = establish(5, 10, 10, 4, 4), ipb = establish(5, 10, 10, 4, 4);
  const Int odd = establish(5, 10, 10, 5, 5);
  store(ipa, a);
  store(ipb, a);
  store(odd, a);
  struct Case {
    const char* name;
    Int ipb, ipc, code, flag;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"C is A", ipb, ipa, 1, -2, "       Output Matrix owerwriting Input Matrix."},
      {"code 5", ipb, odd, 5, -4, "       Illegal operation code."},
      {"code 10", ipb, odd, 10, -4, "       Illegal operation code."},
      {"partitions", ipb, odd, 1, -3,
       "       Incompatibility in size or partitioning of matrices."},
  };
  for (const auto& c : cases) {
    clearIw();
    EXPECT_EQ(multiply(ipa, c.ipb, c.ipc, c.code), c.flag) << c.name;
    const auto lines = iwText();
    ASSERT_GE(lines.size(), 5u) << c.name;
    char head[64];
    std::snprintf(head, sizeof head, " ERROR FROM CHCK20, IERR=%8lld",
                  static_cast<long long>(c.flag));
    EXPECT_EQ(lines[0], head) << c.name;
    EXPECT_EQ(lines[1], c.text) << c.name;
    EXPECT_EQ(lines[3], "       Error from CHCK20") << c.name;
    EXPECT_EQ(lines[4], " ** ERROR DUMP FROM MULT21 **") << c.name;
    EXPECT_EQ(load(ipa).v, a.v) << c.name;
    EXPECT_EQ(load(odd).v, a.v) << c.name << ": C unchanged";
  }
}

TEST_F(SupermatrixProductsTest, ZeroBlocksAreNeitherReadNorWritten) {
  // A with its block (2, 1) a zero block without space; C's block (3, 3) gets no contribution
  // from A B when B's last block column is zero.
  Dense a = testing::randomDense(10, 10, 11), b = testing::randomDense(10, 10, 12);
  const Int ipa = establish(5, 10, 10, 4, 4), ipb = establish(5, 10, 10, 4, 4);
  store(ipa, a);
  store(ipb, b);
  setEntry(ipa, 2, 1, 0);
  for (int j = 1; j <= 4; ++j)
    for (int i = 5; i <= 8; ++i) a(i, j) = 0.0;
  for (int r = 1; r <= 3; ++r) setEntry(ipb, r, 3, 0);
  for (int j = 9; j <= 10; ++j)
    for (int i = 1; i <= 10; ++i) b(i, j) = 0.0;
  const Int ipc = establish(5, 10, 10, 4, 4);
  ASSERT_EQ(multiply(ipa, ipb, ipc, -1), 0);
  const Dense want = expected(a, b, Dense(10, 10), -1);
  EXPECT_LT(testing::relDiff(load(ipc), want), 1e-13);
  EXPECT_LT(entryOf(ipc, 3, 3), -1) << "no contribution: still a zero block with its space";
}

TEST_F(SupermatrixProductsTest, SplitModeMatrixComputesTheProduct) {
  SPLT00("PUT", "MATRIX", 3);
  const Dense a = testing::randomDense(10, 10, 13), b = testing::randomDense(10, 10, 14);
  const Int ipa = establish(5, 10, 10, 4, 4), ipb = establish(5, 10, 10, 4, 4);
  const Int ipc = establish(5, 10, 10, 4, 4);
  store(ipa, a);
  store(ipb, b);
  ASSERT_EQ(multiply(ipa, ipb, ipc, 1), 0);
  EXPECT_LT(testing::relDiff(load(ipc), testing::denseProduct(a, b, 1)), 1e-13);
}

TEST_F(SupermatrixProductsTest, LargeResultTakesTheExtendedWorkArea) {
  // 16 blocks of C do not fit a work area of 10 buffers: the setting gives 1,000,000 words.
  addConfigurationLine("MSIZE=8000000");
  workBuffers(10);
  const Int nwork = safe.NWORK();
  const Dense a = testing::randomDense(16, 16, 15), b = testing::randomDense(16, 16, 16);
  const Int ipa = establish(5, 16, 16, 4, 4), ipb = establish(5, 16, 16, 4, 4);
  const Int ipc = establish(5, 16, 16, 4, 4);
  store(ipa, a);
  store(ipb, b);
  ASSERT_EQ(multiply(ipa, ipb, ipc, 3), 0);
  EXPECT_LT(testing::relDiff(load(ipc), testing::denseProduct(a, b, 3)), 1e-13);
  EXPECT_EQ(
      iwText(),
      (std::vector<std::string>{"     Extended work array allocated     1000000 variables."}));
  EXPECT_EQ(safe.NWORK(), nwork);
  EXPECT_FALSE(extendedWorkArea.lent);
}

TEST_F(SupermatrixProductsTest, TraceLines) {
  safe.IPSW02() = 1;
  const Dense a = testing::randomDense(4, 4, 17);
  const Int ipa = establish(5, 4, 4, 4, 4), ipc = establish(5, 4, 4, 4, 4);
  store(ipa, a);
  clearIw();
  ASSERT_EQ(multiply(ipa, ipa, ipc, 1), 0);
  const auto lines = iwText();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "  Entering MULT21");
  char args[80];
  std::snprintf(
      args, sizeof args, " IARA,IPA,IARB,IPB,IARC,IPC,IOP=  41%8lld  41%8lld  41%8lld   1",
      static_cast<long long>(ipa), static_cast<long long>(ipa), static_cast<long long>(ipc));
  EXPECT_EQ(lines[1], args);
  EXPECT_TRUE(iwHasLine("  Leaving  MULT21"));
}

// Each of the matrices a one-block product takes: A (type 4 or 5) N x N, B and C N x NC.
struct OneBlockCase {
  const char* name;
  Int typeA;
  int n, nc;
};

TEST_F(SupermatrixProductsTest, SingleBlocksGiveMult21sWordsBitForBit) {
  // multiplySingleBlocks against MULT21 with IOP 1 on the same C: C's block words bit for
  // bit, its block address kept, and the block handed back equal to what C holds.
  for (const OneBlockCase c : {OneBlockCase{"beam: symmetric 12 x 12, one column", 4, 12, 1},
                               OneBlockCase{"symmetric 12 x 12, three columns", 4, 12, 3},
                               OneBlockCase{"rectangular 7 x 7, two columns", 5, 7, 2}}) {
    const Dense a = c.typeA == 4 ? testing::randomSpd(c.n, 31) : testing::randomDense(c.n, c.n, 31);
    const Dense b = testing::randomDense(c.n, c.nc, 32);
    const Int ipa = establish(c.typeA, c.n, c.n, c.n, c.n);
    const Int ipb = establish(5, c.n, c.nc, c.n, c.nc), ipc = establish(5, c.n, c.nc, c.n, c.nc);
    store(ipa, a);
    store(ipb, b);
    ASSERT_EQ(multiply(ipa, ipb, ipc, 1), 0) << c.name;
    const Dense plain = load(ipc);
    const Int address = entryOf(ipc, 1, 1);
    store(ipc, testing::randomDense(c.n, c.nc, 33));
    std::vector<Real> out;
    std::vector<Int> mdiC;
    ASSERT_EQ(multiplySingleBlocks(kMdiArray, ipa, kMdiArray, ipb, kMdiArray, ipc, out, mdiC), 1)
        << c.name;
    const Dense direct = load(ipc);
    ASSERT_EQ(direct.v.size(), plain.v.size()) << c.name;
    EXPECT_EQ(std::memcmp(direct.v.data(), plain.v.data(), plain.v.size() * sizeof(double)), 0)
        << c.name;
    ASSERT_EQ(out.size(), plain.v.size()) << c.name;
    EXPECT_EQ(std::memcmp(out.data(), plain.v.data(), plain.v.size() * sizeof(double)), 0)
        << c.name;
    EXPECT_EQ(entryOf(ipc, 1, 1), address) << c.name;
    EXPECT_EQ(mdiC, mdi(ipc)) << c.name;
    EXPECT_LT(testing::relDiff(direct, testing::denseProduct(a, b, 1)), 1e-13) << c.name;
  }
}

TEST_F(SupermatrixProductsTest, SingleBlocksOfAHandProduct) {
  // K = [2 1 0; 1 3 1; 0 1 4] (symmetric), u = (1, 2, 3): K·u = (4, 10, 14) by hand.
  Dense k(3, 3), u(3, 1);
  const double kv[9] = {2, 1, 0, 1, 3, 1, 0, 1, 4};
  std::copy(kv, kv + 9, k.v.begin());
  u.v = {1, 2, 3};
  const Int ipk = establish(4, 3, 3, 3, 3), ipu = establish(5, 3, 1, 3, 1);
  const Int ipr = establish(5, 3, 1, 3, 1);
  store(ipk, k);
  store(ipu, u);
  std::vector<Real> out;
  std::vector<Int> mdiR;
  ASSERT_EQ(multiplySingleBlocks(kMdiArray, ipk, kMdiArray, ipu, kMdiArray, ipr, out, mdiR), 1);
  EXPECT_EQ(out, (std::vector<Real>{4, 10, 14}));
  EXPECT_EQ(load(ipr).v, (std::vector<Real>{4, 10, 14}));
}

TEST_F(SupermatrixProductsTest, SingleBlocksLeaveOtherCasesToMult21) {
  // Every case the short way does not take returns 0 with C as it was: two partitions, a zero
  // block of A, MULT21's trace on, the split mode.
  struct Case {
    const char* name;
    Int partition;  // rows of A's partitions
    bool zeroA, trace, split;
  };
  for (const Case c : {Case{"two partitions", 4, false, false, false},
                       Case{"zero block of A", 6, true, false, false},
                       Case{"trace", 6, false, true, false},
                       Case{"split mode", 6, false, false, true}}) {
    const Dense a = testing::randomDense(6, 6, 41), b = testing::randomDense(6, 1, 42);
    const Dense c0 = testing::randomDense(6, 1, 43);
    const Int ipa = establish(5, 6, 6, c.partition, c.partition);
    const Int ipb = establish(5, 6, 1, c.partition, 1), ipc = establish(5, 6, 1, c.partition, 1);
    store(ipa, a);
    store(ipb, b);
    store(ipc, c0);
    if (c.zeroA) setEntry(ipa, 1, 1, 0);
    if (c.trace) safe.IPSW02() = 1;
    if (c.split) SPLT00("PUT", "MATRIX", 3);
    const Int address = entryOf(ipc, 1, 1);
    std::vector<Real> out;
    std::vector<Int> mdiC;
    EXPECT_EQ(multiplySingleBlocks(kMdiArray, ipa, kMdiArray, ipb, kMdiArray, ipc, out, mdiC), 0)
        << c.name;
    safe.IPSW02() = 0;
    resetSplitMode();
    EXPECT_EQ(load(ipc).v, c0.v) << c.name;
    EXPECT_EQ(entryOf(ipc, 1, 1), address) << c.name;
  }
}

}  // namespace
}  // namespace pelmox
