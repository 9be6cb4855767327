// The backward substitution on factors of the real factorisation, with the forward half set up
// directly from LAPACK (Y = Lᵀ·X for X of dposv / dsysv): single supernodes of 63, 64, 65 and
// 130 columns (one, one full, a remainder plus a full block, two full plus a remainder), a
// chain of 65-freedom nodes and a HEX8 cube (trees with gathers from parent fronts), 1, 64
// and 65 right-hand sides, Cholesky and LDLt, in memory and out of memory (factor chains of a
// small memory limit, pivot rows in column partitions); the whole solve on one and on four
// BLAS threads, and with subtrees solved on threads of their own; the store that the sweeps'
// one look-up a step leaves, word for word the long way's; the failures with their lines and
// traceback.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "common/hex8_cube.hpp"
#include "common/real_bits.hpp"
#include "factorised_model.hpp"
#include "solver/substitution/backward_block_routines.hpp"
#include "solver/calls/qfx_lifecycle.hpp"
#include "solver/substitution/backward_substitution.hpp"
#include "solver/substitution/forward_substitution.hpp"
#include "solver/calls/partition_store.hpp"
#include "solver/factorisation/front_solve_kernels.hpp"
#include "solver/factorisation/front_team.hpp"
#include "solver/factorisation/subtree_parallel.hpp"

namespace pelmox::testing {
namespace {

HostModel cube(int edge) {
  const Hex8Cube c = makeHex8Cube(edge);
  HostModel m;
  for (const auto& e : c.elements) m.elements.push_back(std::vector<Int4>(e.begin(), e.end()));
  m.freedoms.assign(std::size_t(c.nnode), 3);
  m.status.assign(std::size_t(3 * c.nnode), 1);
  return m;
}

// Largest difference of A from B relative to B's largest entry.
Real relativeDifference(const std::vector<Real>& A, const std::vector<Real>& B) {
  Real d = 0.0, s = 0.0;
  for (std::size_t k = 0; k < B.size(); ++k) {
    d = std::max(d, std::fabs(A[k] - B[k]));
    s = std::max(s, std::fabs(B[k]));
  }
  return s > 0.0 ? d / s : d;
}

// The subtrees that the sweeps give to threads when BLAS runs on THREADS.
std::vector<QfxSubtree> threadedSubtrees(const QfxTreeView& t, Int threads) {
  const Int NS = qfxState.INFO(11);
  std::vector<Int4> rows(static_cast<std::size_t>(NS));
  for (Int js = 1; js <= NS; ++js) rows[std::size_t(js - 1)] = t.XLINDX(Int4(js + 1)) - t.XLINDX(Int4(js));
  return QFX_CHOOSE_SUBTREES(NS, qfxState.INFO(12), t, rows.data(), threads);
}

// The supernodes of the first COUNT of SUBTREES.
Int supernodesOf(const std::vector<QfxSubtree>& subtrees, std::size_t count) {
  Int n = 0;
  for (std::size_t k = 0; k < count && k < subtrees.size(); ++k) n += subtrees[k].LAST - subtrees[k].FIRST + 1;
  return n;
}

class BackwardSolve : public FactorisedModel {
 protected:
  // X solving A·X = B for a pseudo-random B (dposv, or dsysv for LDLt).
  std::vector<Real> lapackSolution(Int nrhs) {
    return lapackSolve(randomBlock(qfxState.INFO(8), nrhs, Real(nrhs)), nrhs);
  }
  // X solving A·X = B (NRHS columns).
  std::vector<Real> lapackSolve(std::vector<Real> X, Int nrhs) {
    const Int n = qfxState.INFO(8);
    std::vector<Real> A = denseMatrix();
    int nn = int(n), nr = int(nrhs), info = 0;
    if (ldlt_) {
      std::vector<int> ipiv(static_cast<std::size_t>(n));
      int lwork = -1;
      Real q = 0.0;
      dsysv_("L", &nn, &nr, A.data(), &nn, ipiv.data(), X.data(), &nn, &q, &lwork, &info, 1);
      lwork = int(q);
      std::vector<Real> work(std::size_t(std::max(lwork, 1)));
      dsysv_("L", &nn, &nr, A.data(), &nn, ipiv.data(), X.data(), &nn, work.data(), &lwork,
             &info, 1);
    } else {
      dposv_("L", &nn, &nr, A.data(), &nn, X.data(), &nn, &info, 1);
    }
    EXPECT_EQ(info, 0);
    return X;
  }
  // BLAS's thread count comes back after every test that sets it.
  void TearDown() override {
    forwardSubtreeThreadStops = nullptr;
    mmfResidentLongWay = false;
    mmfKeepSavedCopies = true;
    backwardRowsCheckedAlways = false;
    backwardKeptParentPositions = true;
    openblas_set_num_threads(blasThreads_);
    FactorisedModel::TearDown();
  }
  const int blasThreads_ = openblas_get_num_threads();
  // Factorises a cube with several subtrees for four threads on one thread, the solver's lines
  // to its unit; the first supernode of the second subtree (a leaf with update rows), 0 when
  // there are fewer subtrees.
  Int factoriseForThreads(bool ldlt) {
    openblas_set_num_threads(1);
    qfxState.factorisationThreads = 1;
    factorise(cube(8), ldlt);
    qfxState.INFO(50) = kSolverUnit;
    const std::vector<QfxSubtree> subtrees = threadedSubtrees(tree(), 4);
    return subtrees.size() >= 2 ? subtrees[1].FIRST : 0;
  }
  // The forward solve of two pseudo-random vectors given by equation on THREADS BLAS threads
  // with DAMAGE applied (true) during it and mended (false) after: its status, INFO(34) and
  // the solver's lines.
  struct ForwardReport {
    Int status = 0, supernode = 0;
    std::vector<std::string> lines;
  };
  ForwardReport forwardWithDamage(int threads, const std::function<void(bool)>& damage) {
    const Int n = qfxState.INFO(8), nrhs = 2;
    openblas_set_num_threads(threads);
    // As after a solve: the forward sweep clears the pivot rows the failed one left.
    qfxState.INFO(1) = 9;
    qfxState.INFO(34) = 0;
    std::vector<Real> B = randomBlock(n, nrhs, 3.0);
    print_->fresh();
    damage(true);
    ForwardReport r;
    PslDescriptor d = descriptor(210, 0, Int4(n), Int4(nrhs));
    QFX_SendDdata(d, nullptr, nullptr, B.data(), inst_, r.status);
    damage(false);
    r.supernode = qfxState.INFO(34);
    r.lines = print_->fresh();
    return r;
  }
  // Damage that sets the first pivot of supernode JS's stored factor to zero (on) or back.
  std::function<void(bool)> zeroPivot(Int JS) {
    return [this, JS, kept = Real(0.0)](bool on) mutable {
      QfxMatrixDescriptor desc;
      QFX_GET_TEMPLATE(desc);
      const MmfKey factorKey{Int4(std::abs(desc[9])), Int4(std::abs(desc[9]) / 10)};
      MmfBlock blk;
      Int4 nr = 0, nc = 0, st = 0;
      MMFGET(factorKey, tree().XLINDX(Int4(JS)), nr, nc, blk, st);
      ASSERT_EQ(st, 0);
      if (on) kept = blk.data[0], blk.data[0] = 0.0;
      else blk.data[0] = kept;
      MMFPUT(factorKey, tree().XLINDX(Int4(JS)), nr, nc, blk, st);
    };
  }
  // The whole solve of NRHS pseudo-random loads given by equation: forward through the call
  // layer, backward into an array (NEQ x NRHS).
  std::vector<Real> solveGivenLoads(Int4 nrhs) {
    const Int n = qfxState.INFO(8);
    std::vector<Real> B = randomBlock(n, nrhs, 3.0), X(std::size_t(n * nrhs), 0.0);
    Int ierr = 0;
    PslDescriptor d = descriptor(210, 0, Int4(n), nrhs);
    QFX_SendDdata(d, nullptr, nullptr, B.data(), inst_, ierr);
    EXPECT_EQ(ierr, 0) << "forward solve";
    const QfxTraceback t = backward(nrhs, n, X.data());
    EXPECT_TRUE(t.empty()) << "backward solve";
    return X;
  }
};

struct Case {
  const char* name;
  HostModel model;
};

std::vector<Case> structures() {
  return {{"block 63", blockModel(63)},   {"block 64", blockModel(64)},
          {"block 65", blockModel(65)},   {"block 130", blockModel(130)},
          {"chain of 65", chainModel(4, 65)}, {"cube 4", cube(4)}};
}

TEST_F(BackwardSolve, InMemoryEqualsLapack) {
  for (const Case& c : structures())
    for (const bool ldlt : {false, true})
      for (const Int4 nrhs : {1, 64, 65}) {
        SCOPED_TRACE(::testing::Message() << c.name << (ldlt ? " LDLt" : " Cholesky") << " NRHS "
                                          << nrhs);
        resetSolverRecords();
        factorise(c.model, ldlt);
        const std::vector<Real> X = lapackSolution(nrhs);
        storeFront(forwardResult(X, nrhs), nrhs);
        // Into the caller's array (leading dimension NEQ + 2: the two spare rows stay).
        const Int n = qfxState.INFO(8), ld = n + 2;
        std::vector<Real> out(std::size_t(ld * nrhs), 7.0), got(std::size_t(n * nrhs));
        const QfxTraceback t = backward(nrhs, ld, out.data());
        ASSERT_TRUE(t.empty()) << t.entries.back().name << t.entries.back().code;
        EXPECT_EQ(qfxState.INFO(1), 9);
        for (Int k = 0; k < nrhs; ++k) {
          std::copy(out.begin() + k * ld, out.begin() + k * ld + n, got.begin() + k * n);
          EXPECT_EQ(out[std::size_t(k * ld + n)], 7.0);
        }
        EXPECT_LT(relativeDifference(got, X), 1e-12);
        // The front matrix holds the same solution.
        EXPECT_LT(relativeDifference(frontValues(nrhs), X), 1e-12);
      }
}

TEST_F(BackwardSolve, OutOfMemoryEqualsInCore) {
  // The smallest memory limit the factorisation takes stores the big fronts' factors as
  // partition chains; pivot rows in column partitions of 2 and 3 send every step out of
  // memory. Element recovery (mode 0) runs on a host that accepts everything.
  int handed = 0;
  for (const Case& c : {structures()[3], structures()[4], structures()[5]})
    for (const bool ldlt : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.name << (ldlt ? " LDLt" : " Cholesky"));
      resetSolverRecords();
      factorise(c.model, ldlt, 1.0);
      qfxHost.QFXE72 = [&](Int, Int kind, Int, Int*, Int*, Int*, Real*, Int& nvec, Int& st) {
        handed += kind == 5;
        if (kind == 0) nvec = 0;
        st = 0;
      };
      const Int4 nrhs = 7;
      const std::vector<Real> X = lapackSolution(nrhs), Y = forwardResult(X, nrhs);
      storeFront(Y, nrhs);
      QfxTraceback t = backward(nrhs, -1);
      ASSERT_TRUE(t.empty()) << ::testing::PrintToString(print_->lines()) << t.entries[0].name
                             << t.entries[0].code << t.entries[1].code;
      const std::vector<Real> inCore = frontValues(nrhs);
      EXPECT_LT(relativeDifference(inCore, X), 1e-12);
      storeFront(Y, nrhs, {2, 3});
      qfxState.INFO(49) = 1;
      qfxState.INFO(50) = kSolverUnit;
      handed = 0;
      t = backward(nrhs, 0);
      ASSERT_TRUE(t.empty()) << t.entries.back().name << t.entries.back().code;
      EXPECT_LT(relativeDifference(frontValues(nrhs), inCore), 1e-13);
      EXPECT_EQ(handed, Int(model_.elements.size()));
      const auto lines = print_->fresh();
      EXPECT_TRUE(contains(lines, "Substitution overview from QFXBSL"));
      EXPECT_TRUE(contains(lines, "Number of Out-of-Memory steps                 :"));
      EXPECT_FALSE(contains(lines, "Number of In-Memory steps                     :"));
      // Into an array every step out of memory: children gather from the array.
      storeFront(Y, nrhs, {2, 3});
      const Int n = qfxState.INFO(8);
      std::vector<Real> out(std::size_t(n * nrhs), 0.0);
      t = backward(nrhs, n, out.data());
      ASSERT_TRUE(t.empty()) << t.entries.back().name << t.entries.back().code;
      EXPECT_LT(relativeDifference(out, inCore), 1e-13);
      EXPECT_LT(relativeDifference(frontValues(nrhs), inCore), 1e-13);
    }
}

// The whole solve, forward through the call layer with the loads given by equation and
// backward into an array, with the store's limit cut below the factor (at the floor, and at a
// quarter and at 60 % of the factor's words): both sweeps page the factor out and read it
// back, and the solution is the in-core one bit for bit (which matches LAPACK). After the
// factorisation the store works to the solver's raised working limit, not the user's.
TEST_F(BackwardSolve, PagedSolveEqualsTheInCoreSolveBitForBit) {
  const HostModel model = cube(5);
  const Int4 nrhs = 10;
  for (const bool ldlt : {false, true}) {
    auto solve = [&](Real limit, Int& factorWords) {
      resetSolverRecords();
      // Paging is compared here, not threads: the in-core run alone could hand subtrees to
      // threads whose BLAS runs on one thread, and OpenBLAS on several threads may round a
      // front's last bits otherwise. Threads are compared with the sequential run elsewhere.
      qfxState.factorisationThreads = 1;
      factorise(model, ldlt, limit);
      // The store works to the limit the factorisation raised the solver's to.
      EXPECT_EQ(mmfStore.memLimit, qfxState.INFO(57)) << "limit " << limit;
      EXPECT_EQ(mmfStore.memLimit, qfxState.INFO(10)) << "limit " << limit;
      factorWords = qfxState.INFO(16);
      return solveGivenLoads(nrhs);
    };
    Int factor = 0, ignored = 0;
    const std::vector<Real> inCore = solve(0.0, factor);
    {
      // LAPACK's solution of the same loads.
      const Int n = qfxState.INFO(8);
      std::vector<Real> A = denseMatrix(), X = randomBlock(n, nrhs, 3.0);
      int nn = int(n), nr = int(nrhs), info = 0;
      dposv_("L", &nn, &nr, A.data(), &nn, X.data(), &nn, &info, 1);
      ASSERT_EQ(info, 0);
      EXPECT_LT(relativeDifference(inCore, X), 1e-12) << (ldlt ? "LDLt" : "Cholesky");
    }
    for (const Real share : {0.0, 0.25, 0.6}) {
      SCOPED_TRACE(::testing::Message() << (ldlt ? "LDLt" : "Cholesky") << " limit at " << share
                                        << " of the factor");
      const Real limit = share > 0.0 ? std::floor(share * Real(factor)) : 1.0;
      const std::vector<Real> paged = solve(limit, ignored);
      ASSERT_LT(mmfStore.memLimit, factor);
      ASSERT_EQ(paged.size(), inCore.size());
      for (std::size_t k = 0; k < paged.size(); ++k)
        ASSERT_EQ(paged[k], inCore[k]) << "word " << k;
    }
  }
}

// The whole solve (forward with the loads given by equation, backward into an array) on a cube
// whose larger fronts' products are cut into pieces for a team, one and ten right-hand sides,
// Cholesky and LDLt, in core and with the limit at the factorisation's floor (the big supernodes
// then take the out-of-memory steps of both sweeps): with BLAS on four threads the solution is
// the one-thread solution bit for bit (the factor made once on one thread).
TEST_F(BackwardSolve, FourBlasThreadsSolveAsOneBitForBit) {
  const HostModel model = cube(12);
  const int before = openblas_get_num_threads();
  for (const bool paged : {false, true})
    for (const bool ldlt : {false, true}) {
      openblas_set_num_threads(1);
      resetSolverRecords();
      qfxState.factorisationThreads = 1;
      factorise(model, ldlt, paged ? 1.0 : 0.0);
      for (const Int4 nrhs : {Int4(1), Int4(10)}) {
        SCOPED_TRACE(::testing::Message() << (ldlt ? "LDLt" : "Cholesky") << ", " << nrhs << " vectors"
                                          << (paged ? ", limit at the floor" : ", in core"));
        auto solve = [&](int threads) {
          openblas_set_num_threads(threads);
          return solveGivenLoads(nrhs);
        };
        const std::vector<Real> one = solve(1), four = solve(4);
        EXPECT_EQ(qfxState.backwardOutOfMemory > 0, paged);
        if (openblas_get_num_threads() != 4) continue;  // a BLAS built for fewer threads
        ASSERT_EQ(four.size(), one.size());
        for (std::size_t k = 0; k < one.size(); ++k) ASSERT_EQ(four[k], one[k]) << "word " << k;
      }
    }
  openblas_set_num_threads(before);
}

// With loads given by equation and the solution into the caller's array, both sweeps solve
// independent subtrees of the assembly tree on threads of their own: on a cube with several of
// them, one and three vectors, Cholesky and LDLt, the solution on two and four BLAS threads is
// the one-thread solution bit for bit (that one LAPACK's), the subtrees' steps taken by the
// threads. A memory limit that holds what the store holds but not the threads' stacks and
// fronts leaves every step to the caller, with the same solution.
TEST_F(BackwardSolve, SubtreeThreadsSolveAsOneThreadBitForBit) {
  const HostModel model = cube(8);
  for (const bool ldlt : {false, true}) {
    openblas_set_num_threads(1);
    resetSolverRecords();
    qfxState.factorisationThreads = 1;
    factorise(model, ldlt);
    ASSERT_GE(threadedSubtrees(tree(), 4).size(), 4u);
    for (const Int4 nrhs : {Int4(1), Int4(3)}) {
      SCOPED_TRACE(::testing::Message() << (ldlt ? "LDLt" : "Cholesky") << ", " << nrhs << " vectors");
      auto solve = [&](int threads) {
        openblas_set_num_threads(threads);
        return solveGivenLoads(nrhs);
      };
      const std::vector<Real> one = solve(1);
      EXPECT_EQ(qfxState.forwardThreadedSteps + qfxState.backwardThreadedSteps, 0);
      EXPECT_LT(relativeDifference(one, lapackSolve(randomBlock(qfxState.INFO(8), nrhs, 3.0), nrhs)), 1e-10);
      for (const int threads : {2, 4}) {
        SCOPED_TRACE(::testing::Message() << threads << " threads");
        const std::vector<Real> many = solve(threads);
        if (openblas_get_num_threads() != threads) continue;  // a BLAS built for fewer threads
        EXPECT_GT(qfxState.forwardThreadedSteps, 0);
        EXPECT_GT(qfxState.backwardThreadedSteps, 0);
        EXPECT_EQ(qfxState.backwardOutOfMemory, 0);
        ASSERT_EQ(many, one);
      }
      // The limit at what the store holds: no room for the threads' areas.
      const Int limit = mmfStore.memLimit;
      MMFLIM(mmfStore.memUsed, 0);
      const std::vector<Real> tight = solve(4);
      MMFLIM(limit, 0);
      EXPECT_EQ(qfxState.forwardThreadedSteps + qfxState.backwardThreadedSteps, 0);
      EXPECT_EQ(tight, one);
    }
  }
}

// What the sweeps keep from one solve to the next (the subtrees chosen for the threads, the
// supernodes with update rows outside the equations, the plans, the store's partitions) never
// outlives the factor it was found for: one-vector solves with subtree threads on a cube, then
// the same structure factorised anew at other shifts (K + s·I, Cholesky, then into the spectrum
// by LDLt) and solved again, then the solver started afresh and the factor made again from
// other element matrices on a cube of another size: every solution is LAPACK's solution of the
// matrix factorised last, which the one before it is not.
TEST_F(BackwardSolve, SolvesAfterARefactorisationOrAFactorMadeAgainAreLapacksOfTheNewMatrix) {
  // The element matrices shifted by S on their diagonals (lower packed by columns) and scaled.
  const auto shifted = [](Real s, Real scale) {
    return [s, scale](Int E, Int V, const std::vector<Int>& dofs, Real* K) {
      randomElementMatrix(E, V, dofs, K);
      for (Int k = 0; k < V * (V + 1) / 2; ++k) K[k] *= scale;
      for (Int c = 0, p = 0; c < V; p += V - c, ++c) K[p] += s;
    };
  };
  struct Step {
    const char* name;
    Real shift, scale;
    bool ldlt;
    int edge;  // > 0: the solver started afresh on a cube of this edge (the factor made again)
    bool floor;  // refactorised with the memory limit at the factorisation's floor: the large
                 // supernodes' steps then go out of memory, the subtrees' plan changes
  };
  const Step steps[] = {
      {"first factor", 0.0, 1.0, false, 8, false},
      {"refactorised at +0.75", 0.75, 1.0, false, 0, false},
      {"refactorised into the spectrum at -1.3 by LDLt", -1.3, 1.0, true, 0, false},
      {"refactorised at +0.5 at the floor", 0.5, 1.0, false, 0, true},
      {"refactorised at +0.6 in memory again", 0.6, 1.0, false, 0, false},
      {"made again from other matrices", 0.25, 2.5, false, 9, false},
      {"refactorised at +0.1 after that", 0.1, 2.5, false, 0, false},
  };
  Int inMemoryLimit = 0;
  openblas_set_num_threads(1);
  qfxState.factorisationThreads = 1;
  std::vector<Real> previous;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    openblas_set_num_threads(1);
    if (step.edge > 0) {
      // The solve ended and the factor released (QFX_EndSolve), then the solver started anew
      // as a run starts it for another superelement, nothing reset by hand: what the sweeps
      // kept must be found stale by themselves.
      if (!previous.empty()) {
        Int ierr = 0;
        QFX_EndSolve(inst_, ierr);
        ASSERT_EQ(ierr, 0);
      }
      factorise(cube(step.edge), step.ldlt, 0.0, shifted(step.shift, step.scale));
    } else {
      // As the eigenvalue iteration factorises at a new shift: the same structure, new values.
      fn_ = shifted(step.shift, step.scale), ldlt_ = step.ldlt;
      qfxState.ldltFactorisation = step.ldlt;
      qfxState.INFO(10) = step.floor ? 1 : inMemoryLimit;
      Int ierr = 0;
      PslDescriptor d = descriptor(200);
      QFX_SendDdata(d, nullptr, nullptr, nullptr, inst_, ierr);
      ASSERT_EQ(ierr, 0) << ::testing::PrintToString(print_->lines());
      ASSERT_EQ(qfxState.INFO(1), 6);
    }
    if (step.edge > 0) inMemoryLimit = qfxState.INFO(10);
    const std::vector<Real> lapack = lapackSolve(randomBlock(qfxState.INFO(8), 1, 3.0), 1);
    // Two solves in a row on four threads: the second finds what the first kept, and takes the
    // subtree threads in memory.
    for (int solve = 0; solve < 2; ++solve) {
      openblas_set_num_threads(4);
      const std::vector<Real> x = solveGivenLoads(1);
      EXPECT_LT(relativeDifference(x, lapack), 1e-10) << "solve " << solve;
      EXPECT_EQ(qfxState.backwardOutOfMemory > 0, step.floor) << "solve " << solve;
      if (openblas_get_num_threads() == 4 && !step.floor && solve == 1) {
        EXPECT_GT(qfxState.forwardThreadedSteps, 0) << "solve " << solve;
        EXPECT_GT(qfxState.backwardThreadedSteps, 0) << "solve " << solve;
      }
    }
    // The new matrix's solution is not the old one's: a stale factor would be seen.
    if (previous.size() == lapack.size()) {
      EXPECT_GT(relativeDifference(previous, lapack), 1e-3);
    }
    previous = lapack;
  }
}

// One-vector solves in a row, as an eigenvalue iteration makes them, on a cube whose larger
// fronts' products are shared on a team, Cholesky and LDLt: with the team kept from sweep to
// sweep or made for each sweep, its tasks taken from a ticket or under its lock, and the BLAS
// thread count changed between solves (the kept team is made anew for it), every solution is
// the one-thread solution bit for bit, and that one is LAPACK's.
TEST_F(BackwardSolve, OneVectorSolvesInARowSolveAsOneThreadWithAKeptTeam) {
  struct Restore {
    ~Restore() {
      oneVectorTeamKept = true;
      frontTeamTakesTasksWithoutLock = true;
    }
  } restore;
  const HostModel model = cube(12);
  for (const bool ldlt : {false, true}) {
    openblas_set_num_threads(1);
    resetSolverRecords();
    qfxState.factorisationThreads = 1;
    factorise(model, ldlt);
    const Int n = qfxState.INFO(8);
    const std::vector<Real> one = solveGivenLoads(1);
    EXPECT_LT(relativeDifference(one, lapackSolve(randomBlock(n, 1, 3.0), 1)), 1e-10);
    struct Way {
      bool kept, withoutLock;
    };
    for (const Way w : {Way{true, true}, Way{false, true}, Way{true, false}, Way{false, false}}) {
      oneVectorTeamKept = w.kept;
      frontTeamTakesTasksWithoutLock = w.withoutLock;
      for (const int threads : {4, 4, 2, 4}) {
        SCOPED_TRACE(::testing::Message() << (ldlt ? "LDLt, " : "Cholesky, ") << (w.kept ? "kept team, " : "team per sweep, ")
                                          << (w.withoutLock ? "ticket, " : "lock, ") << threads << " threads");
        openblas_set_num_threads(threads);
        const std::vector<Real> many = solveGivenLoads(1);
        ASSERT_EQ(bitsOf(many), bitsOf(one));
      }
    }
  }
}

// A step inside a threaded subtree that fails (an update row outside the equations, first,
// amid and last of the rows, a factor length off the blocked layout) is reported as on one
// thread: the same lines, the same traceback, and OUT keeps what it held.
TEST_F(BackwardSolve, AFailingBackwardSubtreeStepReportsAsOnOneThread) {
  const Int JS = factoriseForThreads(false);
  ASSERT_GT(JS, 0);
  const QfxTreeView t = tree();
  const QfxFactorView f = factorView();
  const Int4 NCOLS = t.XSUPER(Int4(JS + 1)) - t.XSUPER(Int4(JS));
  Int4* row = f.LINDX.p + (t.XLINDX(Int4(JS)) - 1) + NCOLS;
  const Int4 NUPD = t.XLINDX(Int4(JS + 1)) - t.XLINDX(Int4(JS)) - NCOLS;
  ASSERT_GT(NUPD, 0);
  const Int n = qfxState.INFO(8), nrhs = 2;
  const Int goodLength = f.XLNZ(JS + 1);
  struct Damage {
    const char* name;
    Int code;
    std::function<void(bool)> apply;  // true: damage, false: mend
  };
  // Update row K of JS set to VALUE (on) or back to what it was (off).
  const auto rowDamage = [&](Int4 k, Int4 value) {
    return [row, k, value, good = row[k]](bool on) { row[k] = on ? value : good; };
  };
  const std::vector<Damage> damages = {
      {"first update row past the equations", -55, rowDamage(0, Int4(n + 1))},
      {"middle update row zero", -55, rowDamage(NUPD / 2, 0)},
      {"last update row negative", -55, rowDamage(NUPD - 1, -3)},
      {"factor length", -45, [&](bool on) { f.XLNZ.set(JS + 1, on ? goodLength + 1 : goodLength); }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    std::vector<std::vector<std::string>> lines;
    std::vector<QfxTraceback> traces;
    for (const int threads : {1, 4}) {
      openblas_set_num_threads(threads);
      std::vector<Real> B = randomBlock(n, nrhs, 3.0), out(std::size_t(n * nrhs), 5.0);
      Int ierr = 0;
      PslDescriptor d = descriptor(210, 0, Int4(n), Int4(nrhs));
      QFX_SendDdata(d, nullptr, nullptr, B.data(), inst_, ierr);
      ASSERT_EQ(ierr, 0);
      print_->fresh();
      damage.apply(true);
      traces.push_back(backward(Int4(nrhs), n, out.data()));
      damage.apply(false);
      lines.push_back(print_->fresh());
      EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](Real v) { return v == 5.0; }));
      EXPECT_EQ(qfxState.backwardThreadedSteps, 0);
    }
    ASSERT_EQ(traces[0].entries.size(), 2u);
    EXPECT_EQ(traces[0].entries[0].code, damage.code);
    ASSERT_EQ(traces[1].entries.size(), traces[0].entries.size());
    for (std::size_t k = 0; k < traces[0].entries.size(); ++k) {
      EXPECT_EQ(traces[1].entries[k].name, traces[0].entries[k].name);
      EXPECT_EQ(traces[1].entries[k].code, traces[0].entries[k].code);
    }
    EXPECT_EQ(lines[1], lines[0]);
  }
}

// A forward step inside a threaded subtree that fails is reported as on one thread: a factor
// length off the blocked layout (found before the threads start), and a zero pivot of the LDLt
// factor (found by the subtree's thread, whose subtree the sweep then solves again itself).
// The same status, the same lines and the same supernode in INFO(34).
TEST_F(BackwardSolve, AFailingForwardSubtreeStepReportsAsOnOneThread) {
  const Int JS = factoriseForThreads(true);
  ASSERT_GT(JS, 0);
  const QfxFactorView f = factorView();
  const Int goodLength = f.XLNZ(JS + 1);
  struct Damage {
    const char* name;
    Int supernode;                    // INFO(34) after the failure, 0 not set
    std::function<void(bool)> apply;  // true: damage, false: mend
  };
  const std::vector<Damage> damages = {
      {"factor length", 0, [&](bool on) { f.XLNZ.set(JS + 1, on ? goodLength + 1 : goodLength); }},
      {"zero pivot", JS, zeroPivot(JS)},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    const ForwardReport one = forwardWithDamage(1, damage.apply), four = forwardWithDamage(4, damage.apply);
    EXPECT_NE(one.status, 0);
    EXPECT_EQ(four.status, one.status);
    EXPECT_EQ(four.supernode, one.supernode);
    EXPECT_EQ(four.lines, one.lines);
    if (damage.supernode > 0) {
      EXPECT_EQ(one.supernode, damage.supernode);
    }
  }
}

// The forward sweep gives every subtree to its threads at once; the supernodes outside them
// that come between them in plan order wait and are stepped by the caller afterwards. On cubes
// whose subtrees come in groups of one and two between such supernodes (edges 4 and 5 at four
// and five threads, 8 at five; two and four threads group them in twos), Cholesky and LDLt, one
// and two vectors, the solution on 2, 4 and 5 BLAS threads is the one-thread solution bit for
// bit (that one LAPACK's), the threads started once and every subtree's steps theirs.
TEST_F(BackwardSolve, SubtreesInEveryGroupingSolveAsOneThreadBitForBit) {
  for (const int edge : {4, 5, 8})
    for (const bool ldlt : {false, true}) {
      openblas_set_num_threads(1);
      resetSolverRecords();
      qfxState.factorisationThreads = 1;
      factorise(cube(edge), ldlt);
      for (const Int4 nrhs : {Int4(1), Int4(2)}) {
        SCOPED_TRACE(::testing::Message() << "cube " << edge << ", " << (ldlt ? "LDLt" : "Cholesky") << ", "
                                          << nrhs << " vectors");
        openblas_set_num_threads(1);
        const std::vector<Real> one = solveGivenLoads(nrhs);
        EXPECT_EQ(qfxState.forwardThreadRounds, 0);
        EXPECT_LT(relativeDifference(one, lapackSolve(randomBlock(qfxState.INFO(8), nrhs, 3.0), nrhs)), 1e-10);
        for (const int threads : {2, 4, 5}) {
          SCOPED_TRACE(::testing::Message() << threads << " threads");
          openblas_set_num_threads(threads);
          const std::vector<Real> many = solveGivenLoads(nrhs);
          if (openblas_get_num_threads() != threads) continue;  // a BLAS built for fewer threads
          const std::vector<QfxSubtree> subtrees = threadedSubtrees(tree(), threads);
          Int groups = 0;
          for (std::size_t k = 0; k < subtrees.size(); ++k)
            groups += k + 1 == subtrees.size() || subtrees[k].LAST + 1 < subtrees[k + 1].FIRST;
          EXPECT_GE(groups, 2);
          EXPECT_EQ(qfxState.forwardThreadRounds, 1);
          EXPECT_EQ(qfxState.forwardThreadedSteps, supernodesOf(subtrees, subtrees.size()));
          ASSERT_EQ(many, one);
        }
      }
    }
}

// A forward subtree thread that stops (the guard of a failure the caller's checks did not
// foresee) leaves that subtree, and every subtree and waiting supernode after it, to the
// caller in plan order: on cube 8 at four threads, the second, third or last subtree's thread
// stopped, the solution is the one-thread solution bit for bit, the threads' steps those of
// the subtrees before it.
TEST_F(BackwardSolve, AStoppedForwardSubtreeThreadLeavesTheRestToTheCaller) {
  factoriseForThreads(false);
  const std::vector<QfxSubtree> subtrees = threadedSubtrees(tree(), 4);
  ASSERT_GE(subtrees.size(), 4u);
  for (const Int4 nrhs : {Int4(1), Int4(2)}) {
    openblas_set_num_threads(1);
    const std::vector<Real> one = solveGivenLoads(nrhs);
    for (const std::size_t stopped : {std::size_t(1), std::size_t(2), subtrees.size() - 1}) {
      SCOPED_TRACE(::testing::Message() << nrhs << " vectors, subtree " << stopped << " stopped");
      const Int root = subtrees[stopped].LAST;
      forwardSubtreeThreadStops = [root](Int r) { return r == root; };
      openblas_set_num_threads(4);
      const std::vector<Real> many = solveGivenLoads(nrhs);
      forwardSubtreeThreadStops = nullptr;
      if (openblas_get_num_threads() != 4) continue;  // a BLAS built for fewer threads
      EXPECT_EQ(qfxState.forwardThreadedSteps, supernodesOf(subtrees, stopped));
      ASSERT_EQ(many, one);
    }
  }
}

// A zero pivot of the LDLt factor in a forward step around the waiting supernodes is reported
// as on one thread, at four and five threads: in a waiting supernode (the parent of the first
// two subtrees, stepped by the caller after the threads, when the later subtrees are solved
// already), in the first supernode of a subtree that comes after waiting ones, and in the
// root of the last subtree (both found by a thread, then solved again by the caller). The same
// status, the same lines, and the supernode in INFO(34).
TEST_F(BackwardSolve, AFailingForwardStepAmidTheSubtreesReportsAsOnOneThread) {
  factoriseForThreads(true);
  const std::vector<QfxSubtree> subtrees = threadedSubtrees(tree(), 4);
  ASSERT_GE(subtrees.size(), 4u);
  ASSERT_LT(subtrees[1].LAST + 1, subtrees[2].FIRST);
  const struct {
    const char* name;
    Int JS;
  } places[] = {{"waiting parent of the first two subtrees", subtrees[1].LAST + 1},
                {"first supernode of the third subtree", subtrees[2].FIRST},
                {"root of the last subtree", subtrees.back().LAST}};
  for (const auto& place : places) {
    SCOPED_TRACE(place.name);
    const std::function<void(bool)> damage = zeroPivot(place.JS);
    const ForwardReport one = forwardWithDamage(1, damage);
    EXPECT_NE(one.status, 0);
    EXPECT_EQ(one.supernode, place.JS);
    for (const int threads : {4, 5}) {
      SCOPED_TRACE(::testing::Message() << threads << " threads");
      const ForwardReport many = forwardWithDamage(threads, damage);
      EXPECT_EQ(many.status, one.status);
      EXPECT_EQ(many.supernode, one.supernode);
      EXPECT_EQ(many.lines, one.lines);
    }
  }
}

// A superelement's parked state serves every later retracking: each restore of it must give
// the backward solve the forward-solved right-hand sides that were saved, although the solve
// before left its solution in the front matrix (in memory, and at a tiny memory limit paged
// out to file). Two restores, each solved, give the LAPACK solution twice; a third, without a
// solve, still holds the saved forward values.
TEST_F(BackwardSolve, EveryRestoreOfASavedStateSolvesFromTheForwardResult) {
  for (const Real limit : {0.0, 1.0})
    for (const bool ldlt : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "limit " << limit << (ldlt ? " LDLt" : " Cholesky"));
      resetSolverRecords();
      factorise(chainModel(4, 65), ldlt, limit);
      const Int4 nrhs = 3;
      const std::vector<Real> X = lapackSolution(nrhs), Y = forwardResult(X, nrhs);
      storeFront(Y, nrhs);
      Int ierr = 0;
      QFX_Save(inst_, ierr);
      ASSERT_EQ(ierr, 0) << ::testing::PrintToString(print_->lines());
      const Int n = qfxState.INFO(8);
      for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        QFX_Restore(inst_, ierr);
        ASSERT_EQ(ierr, 0) << ::testing::PrintToString(print_->lines());
        EXPECT_EQ(mmfStore.memLimit, qfxState.INFO(57));
        std::vector<Real> out(std::size_t(n * nrhs), 0.0);
        const QfxTraceback t = backward(nrhs, n, out.data());
        ASSERT_TRUE(t.empty()) << t.entries.back().name << t.entries.back().code;
        EXPECT_LT(relativeDifference(out, X), 1e-12);
        QFX_EndSolve(inst_, ierr);
        ASSERT_EQ(ierr, 0);
      }
      QFX_Restore(inst_, ierr);
      ASSERT_EQ(ierr, 0);
      EXPECT_EQ(frontValues(nrhs), Y);
      QFX_EndSolve(inst_, ierr);
    }
}

// The factor kept in memory from the save to the restore (the in-core route) and the factor
// read back from file (the copies switched off) give the same solution bit for bit, LAPACK's;
// kept, every partition of the restored factor is in memory before the solve reads it.
TEST_F(BackwardSolve, ARestoredFactorKeptInMemorySolvesAsTheOneReadFromFile) {
  for (const bool ldlt : {false, true}) {
    std::vector<std::vector<Real>> solutions;
    for (const bool keep : {true, false}) {
      SCOPED_TRACE(::testing::Message() << (ldlt ? "LDLt" : "Cholesky") << (keep ? ", kept" : ", read back"));
      resetSolverRecords();
      qfxState.factorisationThreads = 1;
      factorise(cube(6), ldlt, 0.0);
      const Int4 nrhs = 4;
      const std::vector<Real> X = lapackSolution(nrhs), Y = forwardResult(X, nrhs);
      storeFront(Y, nrhs);
      QfxMatrixDescriptor desc;
      QFX_GET_TEMPLATE(desc);
      const Int4 factor = Int4(std::abs(desc[9]));
      mmfKeepSavedCopies = keep;
      Int ierr = 0;
      QFX_Save(inst_, ierr);
      ASSERT_EQ(ierr, 0) << ::testing::PrintToString(print_->lines());
      QFX_Restore(inst_, ierr);
      ASSERT_EQ(ierr, 0) << ::testing::PrintToString(print_->lines());
      Int partitions = 0, inMemory = 0;
      const MmfMatrix& m = mmfStore.matrices[std::size_t(factor - 1)];
      for (const MmfLink* p = m.head.next; p && p != &m.tail; p = p->next) ++partitions, inMemory += p->block != nullptr;
      ASSERT_GT(partitions, 0);
      EXPECT_EQ(inMemory, keep ? partitions : 0);
      const Int n = qfxState.INFO(8);
      std::vector<Real> out(std::size_t(n * nrhs), 0.0);
      const QfxTraceback t = backward(nrhs, n, out.data());
      ASSERT_TRUE(t.empty()) << t.entries.back().name << t.entries.back().code;
      EXPECT_LT(relativeDifference(out, X), 1e-12);
      solutions.push_back(out);
      QFX_EndSolve(inst_, ierr);
      mmfKeepSavedCopies = true;
    }
    EXPECT_TRUE(solutions[0] == solutions[1]) << (ldlt ? "LDLt" : "Cholesky");
  }
}

// What the partition store shows of its state, word by word: its memory words, and for every
// matrix its cursor, last index and every partition of its chain (index, dimensions, info, its
// place in memory and on file, whether handed out or read back), then the recency list from the
// newest partition to the oldest as (matrix, index).
std::vector<Int> storeState() {
  std::vector<Int> w{mmfStore.memUsed, mmfStore.memLimit, mmfStore.limitWarned ? 1 : 0};
  for (Int4 number = 1; number <= 100; ++number) {
    const MmfMatrix& m = mmfStore.matrices[std::size_t(number - 1)];
    w.insert(w.end(), {-Int(number), m.cursor ? Int(m.cursor->index) : 0, m.lastIndex, m.allocTable});
    for (const MmfLink* p = m.head.next; p && p != &m.tail; p = p->next)
      w.insert(w.end(), {p->index, p->nrow, p->ncol, p->info, p->chunkPos, p->fileAddr, p->fileWords,
                         p->savedBlock, p->blockWords, p->inArena, p->area, p->inUse, p->readBack,
                         p->inRecency, p->block != nullptr});
  }
  for (const MmfLink* p = mmfStore.newest; p; p = p->older) w.insert(w.end(), {p->matrix, p->index});
  return w;
}

// The sweeps look each partition held in memory up once a step instead of in every call of
// MMFINF, MMFGET, MMFREL and MMFPUT (the backward sweep into an array its factor and pivot rows,
// the forward sweep its factor and pivot rows' hand-backs; mmfResidentLongWay sends them the
// long way): on a cube in core and with the limit at the factorisation's floor (the factor paged
// through memory, a partition read back taken the long way), one and three vectors, the
// solution is the long way's bit for bit and the store is left word for word as the long way
// leaves it: cursors, last indices, recency order, file blocks. So is it after a second solve
// with the limit cut to half of what the store holds, which pages out by that recency order.
TEST_F(BackwardSolve, OneLookupAStepLeavesTheStoreAsTheLongWay) {
  const HostModel model = cube(6);
  struct Outcome {
    std::vector<Real> first, second;
    std::vector<Int> afterFirst, afterSecond;
    std::vector<std::string> lines;
    Int readBack = 0, pagedOut = 0;
  };
  for (const bool paged : {false, true})
    for (const Int4 nrhs : {Int4(1), Int4(3)}) {
      SCOPED_TRACE(::testing::Message() << nrhs << " vectors" << (paged ? ", limit at the floor" : ", in core"));
      auto run = [&](bool longWay) {
        // Fresh files as well, so that both ways write at the same addresses.
        TearDown();
        SetUp();
        openblas_set_num_threads(1);
        qfxState.factorisationThreads = 1;
        factorise(model, false, paged ? 1.0 : 0.0);
        mmfResidentLongWay = longWay;
        Outcome o;
        print_->fresh();
        o.first = solveGivenLoads(nrhs);
        o.afterFirst = storeState();
        o.readBack = mmfStore.arena.words;
        MMFLIM(std::max<Int>(mmfStore.memUsed / 2, 1), 0);
        o.second = solveGivenLoads(nrhs);
        o.afterSecond = storeState();
        for (const MmfMatrix& m : mmfStore.matrices)
          for (const MmfLink* p = m.head.next; p && p != &m.tail; p = p->next) o.pagedOut += p->block == nullptr;
        o.lines = print_->fresh();
        mmfResidentLongWay = false;
        return o;
      };
      const Outcome longWay = run(true), shortWay = run(false);
      EXPECT_GT(qfxState.backwardInMemory, 0);
      // The floor's solve reads partitions back into the arena, and the long way's solve is
      // LAPACK's.
      EXPECT_EQ(shortWay.readBack > 0, paged);
      EXPECT_GT(shortWay.pagedOut, 0);  // the second solve paged
      EXPECT_LT(relativeDifference(longWay.first, lapackSolve(randomBlock(qfxState.INFO(8), nrhs, 3.0), nrhs)), 1e-10);
      ASSERT_EQ(shortWay.first.size(), longWay.first.size());
      for (std::size_t k = 0; k < longWay.first.size(); ++k) {
        ASSERT_EQ(shortWay.first[k], longWay.first[k]) << "first solve, word " << k;
        ASSERT_EQ(shortWay.second[k], longWay.second[k]) << "second solve, word " << k;
      }
      ASSERT_EQ(shortWay.afterFirst.size(), longWay.afterFirst.size());
      for (std::size_t k = 0; k < longWay.afterFirst.size(); ++k)
        ASSERT_EQ(shortWay.afterFirst[k], longWay.afterFirst[k]) << "store after the first solve, word " << k;
      ASSERT_EQ(shortWay.afterSecond.size(), longWay.afterSecond.size());
      for (std::size_t k = 0; k < longWay.afterSecond.size(); ++k)
        ASSERT_EQ(shortWay.afterSecond[k], longWay.afterSecond[k]) << "store after the second solve, word " << k;
      EXPECT_EQ(shortWay.lines, longWay.lines);
    }
}

// One vector into an array gathers the update rows that the kept child row positions found
// to be equations without checking them again (backwardRowsCheckedAlways checks every row):
// on a cube and on a chain of blocks, Cholesky and LDLt, two solves in a row, the solution is
// the checked way's bit for bit and the store is left word for word as it leaves it.
TEST_F(BackwardSolve, UpdateRowsKnownToBeEquationsGatherAsTheCheckedWay) {
  const struct {
    const char* name;
    HostModel model;
  } cases[] = {{"cube 6", cube(6)}, {"chain of 65", chainModel(4, 65)}};
  for (const auto& c : cases)
    for (const bool ldlt : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.name << (ldlt ? " LDLt" : " Cholesky"));
      auto run = [&](bool checked) {
        // Fresh files as well, so that both ways write at the same addresses.
        TearDown();
        SetUp();
        openblas_set_num_threads(1);
        qfxState.factorisationThreads = 1;
        factorise(c.model, ldlt);
        backwardRowsCheckedAlways = checked;
        std::vector<Real> x = solveGivenLoads(1), again = solveGivenLoads(1);
        backwardRowsCheckedAlways = false;
        x.insert(x.end(), again.begin(), again.end());
        return std::make_pair(x, storeState());
      };
      const auto checked = run(true), known = run(false);
      EXPECT_LT(relativeDifference(std::vector<Real>(known.first.begin(), known.first.begin() + qfxState.INFO(8)),
                                   lapackSolve(randomBlock(qfxState.INFO(8), 1, 3.0), 1)),
                1e-10);
      // Every word alike bit for bit, the first that differs named.
      const auto sameWords = [](const auto& got, const auto& want, const char* what) {
        ASSERT_EQ(got.size(), want.size()) << what;
        const auto d = std::mismatch(got.begin(), got.end(), want.begin(), [](const auto& a, const auto& b) {
          return std::memcmp(&a, &b, sizeof a) == 0;
        });
        EXPECT_TRUE(d.first == got.end()) << what << " word " << (d.first - got.begin());
      };
      sameWords(known.first, checked.first, "solution");
      sameWords(known.second, checked.second, "store");
    }
}

// A step that gathers from its parent's front takes its rows' positions in the parent's row
// list from the kept child row positions (backwardKeptParentPositions) instead of merging the
// two row lists: on a cube and on a chain of blocks, Cholesky and LDLt, in memory and with the
// vectors in column partitions of 2 and 3 (every step out of memory), into the front matrix and
// through the element recovery, the fronts are the merged way's bit for bit (and LAPACK's
// solution) and the store is left word for word as it leaves it.
TEST_F(BackwardSolve, KeptParentPositionsGatherAsTheMerge) {
  const struct {
    const char* name;
    HostModel model;
  } cases[] = {{"cube 6", cube(6)}, {"chain of 65", chainModel(4, 65)}};
  const struct {
    const char* name;
    Int mode;
    std::vector<Int> widths;
  } ways[] = {{"front matrix in memory", -1, {}},
              {"front matrix out of memory", -1, {2, 3}},
              {"element recovery out of memory", 0, {2, 3}}};
  for (const auto& c : cases)
    for (const bool ldlt : {false, true})
      for (const auto& w : ways) {
        SCOPED_TRACE(::testing::Message() << c.name << (ldlt ? " LDLt" : " Cholesky") << ", " << w.name);
        const Int4 nrhs = 5;
        auto run = [&](bool kept) {
          // Fresh files as well, so that both ways write at the same addresses.
          TearDown();
          SetUp();
          openblas_set_num_threads(1);
          qfxState.factorisationThreads = 1;
          factorise(c.model, ldlt, 1.0);
          qfxHost.QFXE72 = [](Int, Int kind, Int, Int*, Int*, Int*, Real*, Int& nvec, Int& st) {
            if (kind == 0) nvec = 0;
            st = 0;
          };
          const std::vector<Real> X = lapackSolution(nrhs);
          storeFront(forwardResult(X, nrhs), nrhs, w.widths);
          backwardKeptParentPositions = kept;
          const QfxTraceback t = backward(nrhs, w.mode);
          backwardKeptParentPositions = true;
          EXPECT_TRUE(t.empty()) << (t.empty() ? "" : t.entries.back().name);
          const std::vector<Real> front = frontValues(nrhs);
          EXPECT_LT(relativeDifference(front, X), 1e-12);
          return std::make_pair(front, storeState());
        };
        const auto merged = run(false), kept = run(true);
        ASSERT_EQ(kept.first.size(), merged.first.size());
        const auto d = std::mismatch(kept.first.begin(), kept.first.end(), merged.first.begin(),
                                     [](Real a, Real b) { return std::memcmp(&a, &b, sizeof a) == 0; });
        EXPECT_TRUE(d.first == kept.first.end()) << "front word " << (d.first - kept.first.begin());
        EXPECT_EQ(kept.second, merged.second) << "store";
      }
}

TEST_F(BackwardSolve, FailuresEndTheSweepWithTheirLinesAndTraceback) {
  factorise(blockModel(65), false);
  const Int4 nrhs = 2;
  const std::vector<Real> X = randomBlock(65, nrhs);
  qfxState.INFO(50) = kSolverUnit;
  // A root whose memory limit is twice its rows passes the space check and stops on 220.
  storeFront(forwardResult(X, nrhs), nrhs);
  qfxState.INFO(57) = 2 * 65;
  QfxTraceback t = backward(nrhs, -1);
  ASSERT_EQ(t.entries.size(), 2u);
  EXPECT_EQ(t.entries[0].code, -220);
  EXPECT_EQ(t.entries[0].name.substr(0, 6), "QFXBS1");
  EXPECT_EQ(t.entries[1].code, -40);
  EXPECT_EQ(t.entries[1].name.substr(0, 11), "QFXBSL_BLAS");
  EXPECT_TRUE(contains(print_->fresh(), "QFXFS1 Memory requirement 220 =        4160"));
  EXPECT_EQ(qfxState.INFO(1), 7);
  // A factor length off the blocked layout.
  qfxState.INFO(57) = 0;
  const QfxFactorView f = factorView();
  f.XLNZ.set(2, f.XLNZ(2) + 1);
  t = backward(nrhs, -1);
  ASSERT_EQ(t.entries.size(), 2u);
  EXPECT_EQ(t.entries[0].code, -45);
  const auto lines = print_->fresh();
  EXPECT_TRUE(contains(lines, "LNLCOL      = "));
  EXPECT_TRUE(contains(lines, "Len_FAC_New = "));
  f.XLNZ.set(2, f.XLNZ(2) - 1);
  // A missing pivot block: the store's own status first, then the sweep, then the driver.
  MmfBlock b;
  Int4 nr = 0, nc = 0, st = 0;
  MMFDEL(frontKey(), tree().XLINDX(1), nr, nc, b, st);
  t = backward(nrhs, -1);
  ASSERT_EQ(t.entries.size(), 3u);
  EXPECT_EQ(t.entries[0].name.substr(0, 6), "MMFGET");
  EXPECT_LT(t.entries[0].code, 0);
  EXPECT_EQ(t.entries[1].code, -80);
  EXPECT_EQ(t.entries[2].code, -40);
  // An output array shorter than the equations is refused before anything is written.
  storeFront(forwardResult(X, nrhs), nrhs);
  std::vector<Real> out(std::size_t(64 * nrhs), 3.0);
  t = backward(nrhs, 64, out.data());
  ASSERT_FALSE(t.empty());
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](Real v) { return v == 3.0; }));
}

TEST_F(BackwardSolve, AChildRowItsParentDoesNotHoldEndsTheSweep) {
  // A child's update row that its parent's row list does not hold (a damaged row list) would
  // gather from outside the parent's front: the sweep stops with -55 before touching it. The
  // row is put below the parent's first row and past its last one.
  factorise(chainModel(4, 65), false);
  const Int4 nrhs = 2;
  const Int n = qfxState.INFO(8);
  const std::vector<Real> X = lapackSolution(nrhs);
  const QfxTreeView t = tree();
  const QfxFactorView f = factorView();
  Int4 child = 0;
  for (Int4 js = 1; js <= qfxState.INFO(11) && child == 0; ++js)
    if (t.XLINDX(js + 1) - t.XLINDX(js) > t.XSUPER(js + 1) - t.XSUPER(js)) child = js;
  ASSERT_GT(child, 0);
  const Int4 firstUpdate = t.XLINDX(child) + t.XSUPER(child + 1) - t.XSUPER(child);
  const Int4 lastUpdate = t.XLINDX(child + 1) - 1;
  const struct {
    const char* name;
    Int4 slot, row;
  } cases[] = {{"below the parent's rows", firstUpdate, 0}, {"past the parent's rows", lastUpdate, Int4(n + 1)}};
  // Into the front matrix the child gathers from its parent's front, into an array from the
  // array.
  std::vector<Real> out(std::size_t(n * nrhs), 0.0);
  for (const Int mode : {Int(-1), n})
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.name << " mode " << mode);
    storeFront(forwardResult(X, nrhs), nrhs);
    const Int4 kept = f.LINDX(c.slot);
    f.LINDX(c.slot) = c.row;
    const QfxTraceback tb = backward(nrhs, mode, mode > 0 ? out.data() : nullptr);
    f.LINDX(c.slot) = kept;
    ASSERT_EQ(tb.entries.size(), 2u);
    EXPECT_EQ(tb.entries[0].code, -55);
    EXPECT_EQ(tb.entries[0].name.substr(0, 6), "QFXBS1");
    EXPECT_EQ(tb.entries[1].code, -40);
    EXPECT_NE(qfxState.INFO(1), 9);
  }
  // Intact, the same fronts solve.
  storeFront(forwardResult(X, nrhs), nrhs);
  EXPECT_TRUE(backward(nrhs, -1).empty());
  EXPECT_LT(relativeDifference(frontValues(nrhs), X), 1e-12);
}

TEST_F(BackwardSolve, BlockRoutines) {
  // Gather: rows 3-4 of F from parent rows 5 and 2, two columns; a root (no off-diagonal
  // rows) gathers nothing.
  const Int4 pos[2] = {5, 2};
  std::vector<Real> parent(12);
  for (std::size_t k = 0; k < parent.size(); ++k) parent[k] = Real(k + 1);
  std::vector<Real> F(8, 0.0);
  QFX_GATHER_PARENT(2, 4, 2, pos, F.data(), 4, parent.data(), 6);
  EXPECT_EQ(F, (std::vector<Real>{0, 0, 5, 2, 0, 0, 11, 8}));
  QFX_GATHER_PARENT(2, 2, 2, pos, F.data(), 4, parent.data(), 6);
  EXPECT_EQ(F, (std::vector<Real>{0, 0, 5, 2, 0, 0, 11, 8}));
  // Copy of a 2-row pivot block into a front of 4 rows; scatter of 3 rows by equation.
  const std::vector<Real> B = {1, 2, 3, 4};
  QFX_COPY_PIVOT_ROWS(2, 2, B.data(), F.data(), 2, 4);
  EXPECT_EQ(F, (std::vector<Real>{1, 2, 5, 2, 3, 4, 11, 8}));
  const Int4 rows[3] = {4, 1, 3};
  std::vector<Real> out(10, 0.0);
  QFX_SCATTER_SOLUTION(2, 3, rows, F.data(), 4, out.data(), 5);
  EXPECT_EQ(out, (std::vector<Real>{2, 0, 5, 1, 0, 4, 0, 11, 3, 0}));
  // The same rows kept three values per row (columns 2-3 of three, from offset 1): the
  // scatter puts F's two columns where the column-major scatter put them, the gather takes
  // them back as the gather from the column-major array does.
  std::vector<Real> rx(15, -1.0);
  scatterInterleavedRows(2, 3, rows, F.data(), 4, rx.data() + 1, 3);
  EXPECT_EQ(rx, (std::vector<Real>{-1, 2, 4, -1, -1, -1, -1, 5, 11, -1, 1, 3, -1, -1, -1}));
  const Int4 solved[2] = {4, 1};
  std::vector<Real> G(8, 0.0), H(8, 0.0);
  gatherInterleavedRows(2, 4, 2, solved, G.data(), 4, rx.data() + 1, 3);
  QFX_GATHER_PARENT(2, 4, 2, solved, H.data(), 4, out.data(), 5);
  EXPECT_EQ(G, H);
  EXPECT_EQ(G, (std::vector<Real>{0, 0, 1, 2, 0, 0, 3, 4}));
  // Whole rows of a row-interleaved copy, moved run by run (one vector: word by word): rows in
  // runs and single rows go where the row-by-row copy puts them, and placing them back is the
  // inverse.
  for (const Int4 nrhs : {Int4(1), Int4(3)}) {
    SCOPED_TRACE(::testing::Message() << nrhs << " vectors");
    const Int4 rowsInRuns[6] = {2, 3, 4, 7, 9, 10};
    std::vector<Real> X(std::size_t(10 * nrhs));
    for (std::size_t k = 0; k < X.size(); ++k) X[k] = Real(k);
    std::vector<Real> G(std::size_t(6 * nrhs), 0.0), want(G.size());
    for (std::size_t j = 0; j < 6; ++j)
      for (std::size_t c = 0; c < std::size_t(nrhs); ++c)
        want[j * nrhs + c] = X[std::size_t(rowsInRuns[j] - 1) * nrhs + c];
    EXPECT_TRUE(copyInterleavedRows(6, rowsInRuns, X.data(), 10, nrhs, G.data()));
    EXPECT_EQ(G, want);
    std::vector<Real> Y(X.size(), -1.0), wantY(X.size(), -1.0);
    for (std::size_t j = 0; j < 6; ++j)
      for (std::size_t c = 0; c < std::size_t(nrhs); ++c)
        wantY[std::size_t(rowsInRuns[j] - 1) * nrhs + c] = X[std::size_t(rowsInRuns[j] - 1) * nrhs + c];
    placeInterleavedRows(6, rowsInRuns, G.data(), nrhs, Y.data());
    EXPECT_EQ(Y, wantY);
    // A row outside 1..LIMIT, alone or ending a run, below the first row or far past the
    // last, is refused; a limit below 1 refuses any row, and no row is no failure. The rows
    // lie in X (10 rows), so that reading one outside the limit is seen by the sanitizers.
    const Int4 pastTheEnd[3] = {8, 9, 11}, endsARun[2] = {9, 10}, zero[2] = {0, 1}, negative[2] = {2, -7},
               farPast[2] = {1, 2000000000};
    EXPECT_FALSE(copyInterleavedRows(3, pastTheEnd, X.data(), 10, nrhs, G.data()));
    EXPECT_FALSE(copyInterleavedRows(2, endsARun, X.data(), 9, nrhs, G.data()));
    EXPECT_FALSE(copyInterleavedRows(2, zero, X.data(), 10, nrhs, G.data()));
    EXPECT_FALSE(copyInterleavedRows(2, negative, X.data(), 10, nrhs, G.data()));
    EXPECT_FALSE(copyInterleavedRows(2, farPast, X.data(), 10, nrhs, G.data()));
    EXPECT_FALSE(copyInterleavedRows(1, rowsInRuns, X.data(), 0, nrhs, G.data()));
    EXPECT_TRUE(copyInterleavedRows(0, zero, X.data(), 0, nrhs, G.data()));
    // Five rows (one vector: a pass of four and one row behind it), the bad row (past the last
    // or below the first) at each place.
    for (const Int4 bad : {Int4(11), Int4(0)})
      for (std::size_t at = 0; at < 5; ++at) {
        Int4 five[5] = {2, 3, 4, 5, 6};
        five[at] = bad;
        std::vector<Real> G5(std::size_t(5 * nrhs));
        EXPECT_FALSE(copyInterleavedRows(5, five, X.data(), 10, nrhs, G5.data())) << "row " << bad << " at " << at;
      }
    // Fifteen rows (one vector: a check of eight and of four rows a pass and three behind them),
    // the rows gathered where the row-by-row copy puts them, and the bad row at each place
    // refused.
    {
      Int4 fifteen[15];
      for (std::size_t j = 0; j < 15; ++j) fifteen[j] = Int4(1 + (j * 7) % 10);
      std::vector<Real> G15(std::size_t(15 * nrhs), 0.0), want15(G15.size());
      for (std::size_t j = 0; j < 15; ++j)
        for (std::size_t c = 0; c < std::size_t(nrhs); ++c)
          want15[j * nrhs + c] = X[std::size_t(fifteen[j] - 1) * nrhs + c];
      EXPECT_TRUE(copyInterleavedRows(15, fifteen, X.data(), 10, nrhs, G15.data()));
      // The check alone: every row within the limit, one past it, a limit below 1, no rows.
      EXPECT_TRUE(rowsWithin(15, fifteen, 10));
      EXPECT_FALSE(rowsWithin(15, fifteen, 9));
      EXPECT_FALSE(rowsWithin(15, fifteen, -3));
      EXPECT_TRUE(rowsWithin(0, fifteen, -3));
      EXPECT_EQ(G15, want15);
      for (const Int4 bad : {Int4(11), Int4(0), Int4(-2000000000)})
        for (std::size_t at = 0; at < 15; ++at) {
          Int4 rows15[15];
          std::copy(fifteen, fifteen + 15, rows15);
          rows15[at] = bad;
          EXPECT_FALSE(copyInterleavedRows(15, rows15, X.data(), 10, nrhs, G15.data()))
              << "row " << bad << " at " << at << " of 15";
        }
    }
  }
  // The row-interleaved copy of 70 rows (past one 64-row group) of columns 7 apart and back:
  // XR((e-1)*NRHS + i) = X(e, i); with one vector the copy is the column itself, the words
  // between the columns neither read nor written.
  for (const Int nrhs : {Int(1), Int(3)}) {
    SCOPED_TRACE(::testing::Message() << nrhs << " vectors, interleaved");
    const Int neq = 70, ld = 77;
    std::vector<Real> X(std::size_t(ld * nrhs)), XR(std::size_t(neq * nrhs), 0.0), want(XR.size());
    for (std::size_t k = 0; k < X.size(); ++k) X[k] = Real(k) + 0.5;
    for (Int e = 0; e < neq; ++e)
      for (Int i = 0; i < nrhs; ++i) want[std::size_t(e * nrhs + i)] = X[std::size_t(e + i * ld)];
    interleaveRows(X.data(), ld, neq, nrhs, XR.data());
    EXPECT_EQ(XR, want);
    std::vector<Real> Y(X.size(), -2.0), wantY(X.size(), -2.0);
    for (Int e = 0; e < neq; ++e)
      for (Int i = 0; i < nrhs; ++i) wantY[std::size_t(e + i * ld)] = X[std::size_t(e + i * ld)];
    deinterleaveRows(XR.data(), neq, nrhs, Y.data(), ld);
    EXPECT_EQ(Y, wantY);
  }
  // A kernel failure (front rows below its columns) sets INFO(33)/(34) and the status, and is
  // silent with a negative message switch.
  QfxInfo info;
  info(49) = -1;
  Int4 status = 0;
  const Int4 blk[2] = {1, 3};
  const Int dpos[3] = {1, 2, 3};
  QFX_FRONT_BACKWARD(0, 4, 1, 2, 1, info, blk, dpos, B.data(), 1, F.data(), 2, F.data(), 1,
                     status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(info(33), 1);
  EXPECT_EQ(info(34), 4);
  EXPECT_TRUE(maintenance_->lines().empty());
}

}  // namespace
}  // namespace pelmox::testing
