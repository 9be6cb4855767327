// Subtrees of the assembly tree factorised in threads: with BLAS on one thread, a run with four
// factorisation threads leaves every factor partition bitwise as the one-thread run does, and
// the same INFO words, PIVCHK and printed lines; also for LDLt of an indefinite K - sigma*I and
// for a Cholesky that fails on a negative pivot inside a subtree (the failure report, the row
// lists and the traceback as the sequential run leaves them). With BLAS on several threads,
// fronts below kQfxThreadedFrontOrder are eliminated on one, and the count comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "datahandling/low_level_files.hpp"
#include "deps/blas_lapack.hpp"
#include "platform/large_memory.hpp"
#include "solver/calls/partition_store.hpp"
#include "solver/calls/qfx_numerical_exchange.hpp"
#include "solver/factorisation/front_layout.hpp"
#include "solver/factorisation/numeric_factorisation.hpp"
#include "solver/factorisation/subtree_parallel.hpp"
#include "solver/symbolic/symbolic_layout.hpp"
#include "factorised_host.hpp"

namespace pelmox::testing {
namespace {

// What a factorisation leaves: its flag, every factor partition as stored (supernode by
// supernode), INFO, PIVCHK, the structure arrays, and the lines of both units.
struct Outcome {
  Int ierr = 0;
  std::vector<Real> factor;
  std::vector<Int> info;
  std::array<Real, 4> pivchk{};
  std::vector<Int4> mtree, msifa;
  std::vector<std::string> print, maintenance;
  Int subtrees = 0, teamUpdates = 0;
  // Calls and words of the transfers the factorisation made, per operation code; the bytes of
  // every file in the run's folder after it.
  std::array<Int, 10> transferCalls{}, transferWords{};
  std::map<std::string, std::string> files;
};

// The bytes of every file under the run's folder (TMPDIR), by path within it.
std::map<std::string, std::string> folderFiles() {
  std::map<std::string, std::string> files;
  const char* dir = std::getenv("TMPDIR");
  if (!dir) return files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    // (The captured units' folders are named at random; their lines are compared as lines.)
    if (!e.is_regular_file() || e.path().string().find("pelmox_unit_") != std::string::npos) continue;
    std::ifstream in(e.path(), std::ios::binary);
    files[std::filesystem::relative(e.path(), dir).string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

class SubtreeParallelFactorisation : public FactorisedHostTest {
 protected:
  void SetUp() override {
    FactorisedHostTest::SetUp();
    blasThreads_ = openblas_get_num_threads();
    openblas_set_num_threads(1);
  }
  void TearDown() override {
    qfxWaveWords = nullptr;
    openblas_set_num_threads(blasThreads_);
    FactorisedHostTest::TearDown();
  }

  // Factorises MODEL (Cholesky or LDLt of K - SIGMA*I) on THREADS factorisation threads, the
  // memory limit LIMIT (by default roomy enough for the whole factor beside the threads' private
  // areas); with a
  // CEILING, the store refuses memory requests of more words (the factor's chunk); with
  // FRESH, large areas come zero from the system (the store says so of their partitions).
  Outcome run(const HostModel& model, bool ldlt, Real sigma, Int threads, Int ceiling = -1,
              bool fresh = false, Real limit = 1.0e7) {
    resetSolverRecords();
    print_->fresh();
    maintenance_->fresh();
    start(model, ldlt, limit, sigma);
    if (fresh) releaseKeptReals();
    qfxState.factorisationThreads = threads;
    mmfStore.allocationCeiling = ceiling;
    Outcome o;
    const TransferStatistics before = transferStatistics;
    o.ierr = factorise();
    mmfStore.allocationCeiling = -1;
    for (std::size_t k = 0; k < 10; ++k) {
      o.transferCalls[k] = transferStatistics.calls[k] - before.calls[k];
      o.transferWords[k] = transferStatistics.words[k] - before.words[k];
    }
    o.files = folderFiles();
    o.subtrees = qfxState.threadedSubtrees;
    o.teamUpdates = qfxState.teamUpdates;
    for (Int k = 1; k <= 64; ++k) o.info.push_back(qfxState.INFO(k));
    o.pivchk = qfxState.factorisationRecord;
    o.mtree = qfxState.mtree;
    o.msifa = qfxState.msifa;
    o.print = print_->fresh();
    o.maintenance = maintenance_->fresh();
    if (o.ierr == 0) o.factor = storedFactor();
    return o;
  }

  // Every factor partition of every supernode, in index order, as the store hands it out.
  std::vector<Real> storedFactor() {
    const MmfKey key = factorMatrixKey();
    const QfxTreeView t = qfxTreeView(qfxState.mtree.data(), qfxState.INFO);
    std::vector<Real> all;
    for (Int js = 1; js <= qfxState.INFO(11); ++js) {
      const Int4 NCOL = t.XSUPER(Int4(js + 1)) - t.XSUPER(Int4(js));
      for (Int4 c = 1; c <= NCOL;) {
        MmfBlock b;
        Int4 nr = 0, nc = 0, st = 0, info = 0;
        MMFGET(key, t.XLINDX(Int4(js)) + c - 1, nr, nc, b, st, &info);
        EXPECT_EQ(st, 0) << "supernode " << js << " column " << c;
        if (st != 0 || info < 1) return all;
        all.insert(all.end(), b.data, b.data + Int(nr) * nc);
        MMFREL(key, t.XLINDX(Int4(js)) + c - 1, nr, nc, b, st);
        c += info;
      }
    }
    return all;
  }

  // Lines without the time table (its figures are clock readings).
  static std::vector<std::string> untimed(const std::vector<std::string>& lines) {
    std::vector<std::string> kept;
    bool table = false;
    for (const std::string& l : lines) {
      if (l.find("CPU") != std::string::npos || l.find("Time") != std::string::npos) table = true;
      if (!table) kept.push_back(l);
    }
    return kept;
  }

  static void expectSame(const Outcome& one, const Outcome& four) {
    EXPECT_EQ(one.subtrees, 0);
    EXPECT_GE(four.subtrees, 2) << "the threads took no subtree";
    EXPECT_EQ(one.teamUpdates, 0);
    EXPECT_EQ(four.ierr, one.ierr);
    ASSERT_EQ(four.factor.size(), one.factor.size());
    EXPECT_TRUE(one.factor.empty() ||
                std::memcmp(four.factor.data(), one.factor.data(), one.factor.size() * sizeof(Real)) == 0)
        << "factor partitions differ";
    for (std::size_t k = 0; k < one.info.size(); ++k)
      EXPECT_EQ(four.info[k], one.info[k]) << "INFO(" << k + 1 << ")";
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(std::memcmp(&four.pivchk[std::size_t(k)], &one.pivchk[std::size_t(k)], sizeof(Real)), 0)
          << "PIVCHK(" << k + 1 << ") " << four.pivchk[std::size_t(k)] << " against " << one.pivchk[std::size_t(k)];
    EXPECT_EQ(four.mtree, one.mtree);
    EXPECT_EQ(four.msifa, one.msifa);
    EXPECT_EQ(untimed(four.print), untimed(one.print));
    EXPECT_EQ(four.maintenance, one.maintenance);
  }

  int blasThreads_ = 1;
};

TEST_F(SubtreeParallelFactorisation, ThreadsLeaveTheSequentialFactorBitwise) {
  // (Cholesky or LDLt, shift): the clamped cube; LDLt of K - sigma*I with negative pivots in
  // many fronts (INFO(32) the count, INFO(33)/(34) the last one in plan order).
  struct Case {
    const char* name;
    bool ldlt;
    Real sigma;
  };
  const Case cases[] = {{"Cholesky", false, 0.0}, {"LDLt, sigma 1.5", true, 1.5}};
  const HostModel cube = cubeModel(10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome one = run(cube, c.ldlt, c.sigma, 1);
    const Outcome four = run(cube, c.ldlt, c.sigma, 4);
    EXPECT_EQ(four.teamUpdates, 0) << "no child's update is large enough for the front team";
    ASSERT_EQ(one.ierr, 0) << ::testing::PrintToString(one.print);
    if (c.ldlt) {
      EXPECT_GT(one.info[31], 0) << "negative pivots";
    }
    expectSame(one, four);
  }
}

TEST_F(SubtreeParallelFactorisation, WithoutAFactorChunkThreadsCopyFromPrivateMemory) {
  // The threads write their factor parts straight into the factor's chunk where the store has
  // given one (the cases above); where the chunk's memory is refused (a ceiling below the
  // factor's size, above every partition), each front's factor part has a block of its own
  // and the threads' parts are copied from their private memory: the same factor.
  const HostModel cube = cubeModel(10);
  const Outcome sized = run(cube, false, 0.0, 1);
  ASSERT_EQ(sized.ierr, 0);
  const Int ceiling = sized.info[15] / 2;  // half of INFO(16), the factor's words
  const Outcome one = run(cube, false, 0.0, 1, ceiling);
  const Outcome four = run(cube, false, 0.0, 4, ceiling);
  ASSERT_EQ(one.ierr, 0) << ::testing::PrintToString(one.maintenance);
  EXPECT_EQ(one.factor, sized.factor);
  expectSame(one, four);
}

TEST_F(SubtreeParallelFactorisation, ThreadsRunWhereTheLimitHoldsTheirPrivateAreas) {
  // Limits from the whole factor beside both stacks' peaks (INFO(16) + INFO(18) + INFO(21))
  // upwards: threads run only where the limit also holds their private areas. Where they write
  // into the factor's chunk no private copy of the subtrees' factor parts is needed, so they
  // run at limits at which, with the chunk's memory refused (a ceiling below the factor's
  // words), they do not; never the other way round. At the lowest limit there is no room for
  // them. At every limit the factor is bitwise the one-thread run's.
  const HostModel cube = cubeModel(10);
  const Outcome reference = run(cube, false, 0.0, 1);
  ASSERT_EQ(reference.ierr, 0);
  const Real factor = Real(reference.info[15]);
  const Real whole = factor + Real(reference.info[17] + reference.info[20]);
  const Int ceiling = reference.info[15] / 2;
  bool onlyWithTheChunk = false;
  for (int step = 0; step <= 12; ++step) {
    const Real limit = whole + 0.25 * step * factor;
    SCOPED_TRACE("limit " + std::to_string(limit) + " (" + std::to_string(step) + " quarters of the factor more)");
    const Outcome chunk = run(cube, false, 0.0, 4, -1, false, limit);
    const Outcome refused = run(cube, false, 0.0, 4, ceiling, false, limit);
    for (const Outcome* o : {&chunk, &refused}) {
      ASSERT_EQ(o->ierr, 0) << ::testing::PrintToString(o->maintenance);
      ASSERT_EQ(o->factor.size(), reference.factor.size());
      EXPECT_TRUE(std::memcmp(o->factor.data(), reference.factor.data(), reference.factor.size() * sizeof(Real)) == 0)
          << "factor partitions differ";
    }
    if (step == 0) {
      EXPECT_EQ(chunk.subtrees, 0) << "no room for the threads' private areas";
    }
    EXPECT_TRUE(refused.subtrees == 0 || chunk.subtrees >= 2) << "threads without the chunk but not with it";
    onlyWithTheChunk = onlyWithTheChunk || (chunk.subtrees >= 2 && refused.subtrees == 0);
  }
  EXPECT_TRUE(onlyWithTheChunk) << "no limit ran threads with the chunk that did not run them without";
}

TEST_F(SubtreeParallelFactorisation, WavesOutOfCoreLeaveTheSequentialRunAndTheLimit) {
  // A cube of 17 elements a side at limits at which the factor does not fit (shares of INFO(16),
  // the factor's words; below a half the room beside the store holds no two threads): the
  // threads run subtrees in waves where the store's words leave room beside them, writing
  // into the open chunk. Against the one-thread run: the factor bitwise, INFO, PIVCHK, the
  // structure, every printed line, the transfers (calls and words of each kind) and the bytes
  // of every file. After each front of a wave the store's words and the threads' (their update
  // stacks, work areas and the kept element groups) stay within the limit.
  const HostModel cube = cubeModel(17);
  const Outcome sized = run(cube, false, 0.0, 1);
  ASSERT_EQ(sized.ierr, 0);
  const Real factor = Real(sized.info[15]);
  struct Case {
    const char* name;
    Real share;  // the limit as a share of the factor
    bool ldlt;
    Real sigma;
  };
  const Case cases[] = {{"a half, Cholesky", 0.5, false, 0.0},
                        {"seven tenths, LDLt sigma 1.5", 0.7, true, 1.5},
                        {"nine tenths, Cholesky", 0.9, false, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Real limit = c.share * factor;
    // Each run in a folder and a data handling system of its own, as a fresh process.
    TearDown(), SetUp();
    const Outcome one = run(cube, c.ldlt, c.sigma, 1, -1, false, limit);
    TearDown(), SetUp();
    Int calls = 0, most = 0;
    qfxWaveWords = [&](Int store, Int threads) {
      ++calls;
      most = std::max(most, store + threads);
    };
    const Outcome four = run(cube, c.ldlt, c.sigma, 4, -1, false, limit);
    qfxWaveWords = nullptr;
    ASSERT_EQ(one.ierr, 0) << ::testing::PrintToString(one.maintenance);
    ASSERT_LT(Real(one.info[9]), factor) << "INFO(10), the limit used, holds the factor";
    EXPECT_GE(calls, 1) << "no wave ran";
    EXPECT_LE(most, one.info[9]) << "the store's and the threads' words pass the limit";
    expectSame(one, four);
    EXPECT_EQ(four.transferCalls, one.transferCalls);
    EXPECT_EQ(four.transferWords, one.transferWords);
    EXPECT_GT(one.transferCalls[1], 0) << "no block went to file";
    ASSERT_EQ(four.files.size(), one.files.size());
    for (const auto& [path, bytes] : one.files) {
      const auto f = four.files.find(path);
      ASSERT_NE(f, four.files.end()) << path;
      EXPECT_TRUE(f->second == bytes) << path << " differs";
    }
  }
}

TEST_F(SubtreeParallelFactorisation, FrontTeamLeavesTheSequentialFactorBitwise) {
  // A cube of 13 elements a side: the fronts above the subtrees get children's updates large
  // enough for the front team, which adds them column range by column range; the factor and
  // everything the run reports stay as the one-thread run leaves them.
  const HostModel cube = cubeModel(13);
  const Outcome one = run(cube, false, 0.0, 1);
  const Outcome four = run(cube, false, 0.0, 4);
  ASSERT_EQ(one.ierr, 0) << ::testing::PrintToString(one.print);
  EXPECT_GE(four.teamUpdates, 1) << "no child's update was added by the front team";
  expectSame(one, four);
}

TEST_F(SubtreeParallelFactorisation, FailingPivotInsideASubtreeReportsAsTheSequentialRun) {
  // Cholesky of K - sigma*I, indefinite: the first front in plan order with a negative pivot
  // fails; the threads' other subtrees are discarded and the failure report, the row lists and
  // PIVCHK are those of the one-thread run. The factor's chunk comes zero from the system, so
  // that the fronts the caller steps again after the thread's failure must be cleared of what
  // the thread wrote there, although the store knows their words as never used.
  const HostModel cube = cubeModel(10);
  const Outcome one = run(cube, false, 1.5, 1);
  const Outcome four = run(cube, false, 1.5, 4, -1, true);
  ASSERT_NE(one.ierr, 0);
  EXPECT_LT(one.info[33], one.info[10]) << "the failing supernode lies below the root";
  EXPECT_FALSE(one.maintenance.empty());
  EXPECT_EQ(one.subtrees, 0);
  EXPECT_EQ(four.ierr, one.ierr);
  for (std::size_t k = 0; k < one.info.size(); ++k) EXPECT_EQ(four.info[k], one.info[k]) << "INFO(" << k + 1 << ")";
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(four.pivchk[std::size_t(k)], one.pivchk[std::size_t(k)]) << "PIVCHK(" << k + 1 << ")";
  EXPECT_EQ(four.mtree, one.mtree);
  EXPECT_EQ(four.msifa, one.msifa);
  EXPECT_EQ(untimed(four.print), untimed(one.print));
  EXPECT_EQ(four.maintenance, one.maintenance);
}

TEST_F(SubtreeParallelFactorisation, BlasThreadsComeBackAndTheFactorStays) {
  // BLAS on four threads, the factorisation's threads following it: in core (subtrees in
  // threads, the fronts above them on the caller) and with the limit at a quarter of the
  // factor (subtrees in waves of threads where the store leaves room). Every front of the cube is below
  // kQfxThreadedFrontOrder, so each runs BLAS on one thread as the reference does: the factor
  // is bitwise the one-thread run's, and BLAS has its four threads again afterwards.
  const HostModel cube = cubeModel(10);
  const Outcome reference = run(cube, false, 0.0, 1);
  ASSERT_EQ(reference.ierr, 0);
  ASSERT_LT(reference.info[13], kQfxThreadedFrontOrder) << "INFO(14), the largest front";
  struct Case {
    const char* name;
    Real limit;
  };
  const Case cases[] = {{"in core", 1.0e7}, {"a quarter of the factor", Real(reference.info[15]) / 4.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openblas_set_num_threads(4);
    const Outcome four = run(cube, false, 0.0, 0, -1, false, c.limit);
    EXPECT_EQ(openblas_get_num_threads(), 4);
    openblas_set_num_threads(1);
    ASSERT_EQ(four.ierr, 0) << ::testing::PrintToString(four.maintenance);
    ASSERT_EQ(four.factor.size(), reference.factor.size());
    EXPECT_TRUE(std::memcmp(four.factor.data(), reference.factor.data(), reference.factor.size() * sizeof(Real)) == 0)
        << "factor partitions differ";
  }
}

TEST(FrontBlasThreads, FrontsBelowTheThresholdTakeOneThread) {
  // (front order, BLAS threads at the start) -> BLAS threads of the front.
  struct Case {
    Int order;
    int blas, expected;
  };
  const Case cases[] = {{1, 4, 1},
                        {kQfxThreadedFrontOrder - 1, 8, 1},
                        {kQfxThreadedFrontOrder, 8, 8},
                        {5000, 4, 4},
                        {5000, 1, 1},
                        {5000, 0, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(qfxFrontBlasThreads(c.order, c.blas), c.expected) << "order " << c.order << ", " << c.blas << " threads";
}

// Seven one-column supernodes, each its own group: 1, 2 under 3; 4, 5 under 6; 3, 6 under the
// root 7; row counts 4, 4, 3, 4, 4, 3, 2; none retained, every one an in-memory step.
struct SevenSupernodes {
  std::vector<Int4> xsuper = {1, 2, 3, 4, 5, 6, 7, 8}, xchild = {1, 1, 1, 3, 3, 3, 5, 7},
                    child = {1, 2, 4, 5, 3, 6, 1, 0}, supsep = std::vector<Int4>(7, 0),
                    stpsup = {1, 2, 3, 4, 5, 6, 7, 8}, plan = std::vector<Int4>(7 * 8, 0),
                    rows = {4, 4, 3, 4, 4, 3, 2};
  QfxTreeView view() {
    QfxTreeView t;
    t.XSUPER.p = xsuper.data(), t.XCHILD.p = xchild.data(), t.CHILD.p = child.data();
    t.SUPSEP.p = supsep.data(), t.STPSUP.p = stpsup.data(), t.STKPLN.p = plan.data();
    return t;
  }
  // GOT are the leaves EXPECTED ((FIRST, LAST) each), each of 16 multiply-adds, its own group
  // and a factor of a 4-row column.
  static void expectLeaves(const std::vector<QfxSubtree>& got, const std::vector<std::pair<Int, Int>>& expected) {
    std::vector<std::pair<Int, Int>> ranges;
    for (const QfxSubtree& s : got) ranges.emplace_back(s.FIRST, s.LAST);
    EXPECT_EQ(ranges, expected);
    for (const QfxSubtree& s : got) {
      EXPECT_EQ(s.FLOPS, 16.0);
      EXPECT_EQ(s.GROUP0, s.FIRST);
      EXPECT_EQ(s.GROUP1, s.LAST);
      EXPECT_EQ(s.FACTORWORDS, QFX_FACTOR_SIZE(4, 1));
    }
  }
};

TEST(SubtreeChoice, ExcludesRetainedAndOutOfMemorySupernodesAndTheirAncestors) {
  // Seven one-column supernodes, each its own group: 1, 2 under 3; 4, 5 under 6; 3, 6 under
  // the root 7. Row counts 4, 4, 3, 4, 4, 3, 2: multiply-adds 16 per leaf, 41 per middle
  // subtree, 86 in all. With two threads the roots are split down to the four leaves (the
  // largest then holds 16 of 64). A retained supernode, or one stepped out of memory, is no
  // thread's, nor is any ancestor of it.
  struct Case {
    const char* name;
    Int retained, outOfMemory, threads;
    std::vector<std::pair<Int, Int>> expected;  // (FIRST, LAST) of each subtree
  };
  const std::vector<Case> cases = {
      {"all qualify", 0, 0, 2, {{1, 1}, {2, 2}, {4, 4}, {5, 5}}},
      {"5 retained", 5, 0, 2, {{1, 1}, {2, 2}, {4, 4}}},
      {"2 out of memory", 0, 2, 2, {{1, 1}, {4, 4}, {5, 5}}},
      {"one thread", 0, 0, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SevenSupernodes tree;
    if (c.retained) tree.supsep[std::size_t(c.retained - 1)] = 1;
    if (c.outOfMemory) tree.plan[std::size_t((c.outOfMemory - 1) * 8 + 2)] = -1;
    const std::vector<QfxSubtree> got = QFX_CHOOSE_SUBTREES(7, 7, tree.view(), tree.rows.data(), c.threads);
    SevenSupernodes::expectLeaves(got, c.expected);
  }
}

TEST(SubtreeChoice, WithinARangeOnlySubtreesLyingWhollyInIt) {
  // The tree above (1, 2 under 3; 4, 5 under 6; 3, 6 under 7), two threads, supernodes FROM..TO:
  // a subtree qualifies only with all its supernodes in the range, and the splitting starts
  // from the largest such subtrees (6 for 4..7, 3 for 1..3; 2 and 6 for 2..6, where 3 and 7
  // reach below the range), down to the leaves here. The whole range is the whole tree.
  struct Case {
    const char* name;
    Int from, to;
    std::vector<std::pair<Int, Int>> expected;  // (FIRST, LAST) of each subtree
  };
  const std::vector<Case> cases = {
      {"4..7", 4, 7, {{4, 4}, {5, 5}}},
      {"1..3", 1, 3, {{1, 1}, {2, 2}}},
      {"2..6", 2, 6, {{2, 2}, {4, 4}, {5, 5}}},
      {"5..7: one leaf", 5, 7, {}},
      {"1..7", 1, 7, {{1, 1}, {2, 2}, {4, 4}, {5, 5}}},
  };
  SevenSupernodes tree;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<QfxSubtree> got = QFX_CHOOSE_SUBTREES(7, 7, tree.view(), tree.rows.data(), 2, c.from, c.to);
    SevenSupernodes::expectLeaves(got, c.expected);
  }
}

}  // namespace
}  // namespace pelmox::testing
