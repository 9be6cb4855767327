// The forward substitution through the call layer on host models with the real symbolic phase
// and factorisation: fixture F (four unit springs, ends retained; reduced stiffness k/4 and
// reduced loads 1.5 by hand), cliques of 63, 64, 65 and 130 internal freedoms and a HEX8 cube
// with its top face retained, whose reduced stiffness and loads are checked against LAPACK
// (K_rr - K_ri K_ii^-1 K_ir and f_r - K_ri K_ii^-1 f_i from dpotrf/dpotrs), the cube's fronts
// with the memory limit cut until the out-of-memory cases B, C and D occur against the
// in-memory run, the refusals and failures of the sweep, and the front products shared on a
// team against one call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "common/real_bits.hpp"
#include "deps/blas_lapack.hpp"
#include "factorised_host.hpp"
#include "solver/calls/partition_store.hpp"
#include "solver/factorisation/front_layout.hpp"
#include "solver/factorisation/front_solve_kernels.hpp"
#include "solver/factorisation/substitution_plans.hpp"
#include "solver/substitution/backward_block_routines.hpp"
#include "solver/substitution/child_row_positions.hpp"
#include "solver/substitution/forward_front_blocks.hpp"
#include "solver/substitution/forward_substitution.hpp"
#include "solver/substitution/kept_forward_plan.hpp"
#include "solver/substitution/supernode_equations.hpp"
#include "solver/symbolic/symbolic_layout.hpp"

namespace pelmox::testing {
namespace {

class ForwardSolve : public FactorisedHostTest {
 protected:
  // Counts the host's retained freedoms and captures the code 6 and code 7 blocks into dense
  // matrices in the retained numbering.
  void captureHost(Int nrhs) {
    nr_ = std::count(model_.status.begin(), model_.status.end(), 2);
    K_.assign(std::size_t(nr_ * nr_), 0.0);
    F_.assign(std::size_t(nr_ * std::max<Int>(nrhs, 1)), 0.0);
    records_.clear();
    qfxHost.QFXS68 = [this](Int, Int code, Int, Int* rec, Real* block, Int, Int& st) {
      records_.push_back({code, rec[0], rec[1], rec[2], rec[3], rec[4]});
      const Int ld = std::abs(rec[2]);
      for (Int c = 0; c < rec[4]; ++c)
        for (Int r = 0; r < rec[3]; ++r) {
          const Real v = block[c * ld + r];
          const Int i = rec[0] + r - 1, j = rec[1] + c - 1;
          if (code == 6 && i >= j) K_[std::size_t(j * nr_ + i)] = K_[std::size_t(i * nr_ + j)] = v;
          if (code == 7) F_[std::size_t(j * nr_ + i)] = v;
        }
      st = 0;
    };
  }
  // Data code 210 of NRHS vectors (LDB 0: element loads).
  Int forward(Int ldb, Int nrhs, Real* b = nullptr) {
    nrhs_ = nrhs;
    captureHost(nrhs);
    Int ierr = 0;
    PslDescriptor d = descriptor(210, 0, Int4(ldb), Int4(nrhs));
    QFX_SendDdata(d, nullptr, nullptr, b, inst_, ierr);
    return ierr;
  }
  // LAPACK's reduction of the dense matrix and loads: KR (nr x nr), FR (nr x nrhs), and the
  // internal rows of L^-1 f (YI, ni x nrhs, equations 1..ni).
  void reference(Int nrhs, std::vector<Real>& KR, std::vector<Real>& FR, std::vector<Real>& YI) {
    Int n = 0;
    const std::vector<Real> A = denseMatrix(n);
    const std::vector<Real> F = denseLoads(nrhs);
    std::vector<Int> ret;  // solver equations of the retained freedoms, host order
    for (std::size_t h = 0; h < model_.status.size(); ++h)
      if (model_.status[h] == 2) ret.push_back(qfxState.meqn[h]);
    const Int ni = n - Int(ret.size()), r = Int(ret.size());
    std::vector<Real> AII(std::size_t(ni * ni)), X(std::size_t(ni * (r + nrhs)));
    for (Int j = 0; j < ni; ++j)
      for (Int i = 0; i < ni; ++i) AII[std::size_t(j * ni + i)] = A[std::size_t(j * n + i)];
    for (Int j = 0; j < r; ++j)
      for (Int i = 0; i < ni; ++i) X[std::size_t(j * ni + i)] = A[std::size_t((ret[std::size_t(j)] - 1) * n + i)];
    for (Int j = 0; j < nrhs; ++j)
      for (Int i = 0; i < ni; ++i) X[std::size_t((r + j) * ni + i)] = F[std::size_t(j * n + i)];
    int nn = int(ni), m = int(r + nrhs), info = 0, k1 = int(nrhs);
    dpotrf_("L", &nn, AII.data(), &nn, &info, 1);
    ASSERT_EQ(info, 0);
    YI.assign(X.begin() + r * ni, X.end());
    const double one = 1.0;
    dtrsm_("L", "L", "N", "N", &nn, &k1, &one, AII.data(), &nn, YI.data(), &nn, 1, 1, 1, 1);
    dpotrs_("L", &nn, &m, AII.data(), &nn, X.data(), &nn, &info, 1);
    ASSERT_EQ(info, 0);
    KR.assign(std::size_t(r * r), 0.0);
    FR.assign(std::size_t(r * nrhs), 0.0);
    for (Int a = 0; a < r; ++a) {
      const Int ea = ret[std::size_t(a)] - 1;
      for (Int b = 0; b < r; ++b) {
        Real v = A[std::size_t(ret[std::size_t(b)] - 1) * std::size_t(n) + std::size_t(ea)];
        for (Int i = 0; i < ni; ++i) v -= A[std::size_t(ea * n + i)] * X[std::size_t(b * ni + i)];
        KR[std::size_t(b * r + a)] = v;
      }
      for (Int j = 0; j < nrhs; ++j) {
        Real v = F[std::size_t(j * n + ea)];
        for (Int i = 0; i < ni; ++i) v -= A[std::size_t(ea * n + i)] * X[std::size_t((r + j) * ni + i)];
        FR[std::size_t(j * r + a)] = v;
      }
    }
  }
  // Every supernode's front rows (the front matrix, all its column partitions), NEQ x NRHS in
  // the solver's equation order.
  std::vector<Real> fronts(Int nrhs) {
    QfxMatrixDescriptor desc;
    QFX_GET_TEMPLATE(desc);
    Int4 a7 = 0;
    QFX_MATRIX_INFO(desc, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &a7);
    const MmfKey key{Int4(std::abs(a7)), Int4(std::abs(a7) / 10)};
    const QfxTreeView t = qfxTreeView(qfxState.mtree.data(), qfxState.INFO);
    const Int n = qfxState.INFO(8), NS = qfxState.INFO(11);
    std::vector<Real> Y(std::size_t(n * nrhs), 0.0);
    for (Int js = 1; js <= NS; ++js) {
      Int4 idx = t.XLINDX(Int4(js));
      for (Int c = 0; c < nrhs; ++idx) {
        MmfBlock b;
        Int4 rows = 0, cols = 0, st = 0;
        MMFGET(key, idx, rows, cols, b, st);
        EXPECT_EQ(st, 0) << "supernode " << js;
        if (st != 0 || cols < 1) return Y;
        for (Int k = 0; k < cols; ++k)
          for (Int i = 0; i < rows; ++i)
            Y[std::size_t((c + k) * n + t.XSUPER(Int4(js)) - 1 + i)] = b.data[k * rows + i];
        MMFREL(key, idx, rows, cols, b, st);
        c += cols;
      }
    }
    return Y;
  }
  static Real largestDifference(const std::vector<Real>& a, const std::vector<Real>& b) {
    Real w = a.size() == b.size() ? 0.0 : 1e300;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) w = std::max(w, std::fabs(a[i] - b[i]));
    return w;
  }
  // The forward solve called directly, its traceback returned.
  QfxTraceback direct(Int ldb, Int nrhs, Real* b = nullptr) {
    QfxSolverState& s = qfxState;
    QfxDataContext data;
    QFX_CONTEXT_SNAPSHOT(data);
    QfxMatrixDescriptor desc;
    QFX_GET_TEMPLATE(desc);
    QfxTraceback trace;
    nrhs_ = nrhs;
    QFXFSL_BLAS(data, desc, s.mtreeLength, s.msifaLength, s.INFO, s.mtree.data(), s.msifa.data(),
                Int4(ldb), Int4(nrhs), b, trace);
    return trace;
  }
  Int nr_ = 0;
  std::vector<Real> K_, F_;
  std::vector<std::vector<Int>> records_;
};

// Unit springs between host nodes e and e+1; element loads 0 and 1 on each element but the
// last, so that nodes 2 to 4 carry unit loads.
void installSpringsWithLoads() {
  qfxHost.QFXE58 = [](Int, Int kind, Int, Int* el, Int* pos, Int* index, Real* v, Int& nvec, Int& st) {
    const Int e = el[0] < 0 ? -el[0] : el[0];
    index[pos[0] - 1] = e, index[pos[0]] = e + 1;
    pos[1] = pos[0] + 2;
    st = 0, nvec = 0;
    if (kind == 1) v[0] = 1.0, v[1] = -1.0, v[2] = 1.0;
    if (kind == 0) nvec = 1, v[0] = 0.0, v[1] = e < 4 ? 1.0 : 0.0;
  };
}

TEST_F(ForwardSolve, FixtureFReducesStiffnessAndUnitLoadsByHand) {
  for (const bool ldlt : {false, true}) {
    SCOPED_TRACE(ldlt ? "LDLt" : "Cholesky");
    resetSolverRecords();
    start(fixtureF(), ldlt, 0.0);
    installSpringsWithLoads();
    captureHost(1);
    ASSERT_EQ(factorise(), 0) << ::testing::PrintToString(print_->lines());
    ASSERT_EQ(records_.size(), 1u);
    EXPECT_EQ(records_[0], (std::vector<Int>{6, 1, 1, -2, 2, 2}));
    EXPECT_NEAR(K_[0], 0.25, 1e-14);
    EXPECT_NEAR(K_[1], -0.25, 1e-14);
    EXPECT_NEAR(K_[3], 0.25, 1e-14);
    // Given by equation (the retained equations 4 and 5 get nothing) and from the elements.
    std::vector<Real> b = {1.0, 1.0, 1.0, 0.0, 0.0};
    for (const Int ldb : {Int(5), Int(0)}) {
      SCOPED_TRACE(ldb == 0 ? "element loads" : "given loads");
      ASSERT_EQ(forward(ldb, 1, ldb ? b.data() : nullptr), 0) << ::testing::PrintToString(print_->lines());
      EXPECT_EQ(qfxState.INFO(1), 7);
      EXPECT_EQ(qfxState.INFO(52), 1);
      ASSERT_EQ(records_.size(), 1u);
      EXPECT_EQ(records_[0], (std::vector<Int>{7, 1, 1, 2, 2, 1}));
      EXPECT_NEAR(F_[0], 1.5, 1e-14);
      EXPECT_NEAR(F_[1], 1.5, 1e-14);
    }
  }
  QfxDataContext data;
  std::vector<Int4> list(4, 0);
  Int4 found = -1, status = 9;
  QFX_SUPERNODE_EQUATIONS(data, 4, found, list.data(), kSolverUnit, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(list, (std::vector<Int4>{4, 5, 0, 0}));
  // A list of one: the first equation only, and a refusal.
  QFX_SUPERNODE_EQUATIONS(data, 1, found, list.data(), kSolverUnit, status);
  EXPECT_EQ(status, -2);
  EXPECT_EQ(found, 2);
}

TEST_F(ForwardSolve, PrescribedValueMovesThroughTheElementStiffness) {
  // Unit springs 1-2-3-4-5, ends retained, node 3 prescribed to 0.5 and nothing loaded: the
  // inner nodes 2 and 4 carry 0.5 each through their springs to node 3 (f - K_ip u_p) and see
  // stiffness 2, so each end receives 0.5 / 2 = 0.25 and keeps 1 - 1/2 = 0.5 (by hand).
  HostModel m = fixtureF();
  m.status = {2, 1, -2, 1, 2};
  start(m, false, 0.0);
  qfxHost.QFXE58 = [](Int, Int kind, Int, Int* el, Int* pos, Int* index, Real* v, Int& nvec, Int& st) {
    const Int e = el[0] < 0 ? -el[0] : el[0];
    index[pos[0] - 1] = e, index[pos[0]] = e + 1;
    pos[1] = pos[0] + 2;
    st = 0, nvec = 0;
    if (kind == 1) v[0] = 1.0, v[1] = -1.0, v[2] = 1.0;
    if (kind == -1) nvec = 1, v[0] = e == 3 ? 0.5 : 0.0, v[1] = e == 2 ? 0.5 : 0.0;
    if (kind == 0) st = 1;
  };
  captureHost(1);
  ASSERT_EQ(factorise(), 0) << ::testing::PrintToString(print_->lines());
  EXPECT_NEAR(K_[0], 0.5, 1e-14);
  EXPECT_NEAR(K_[1], 0.0, 1e-14);
  EXPECT_NEAR(K_[3], 0.5, 1e-14);
  ASSERT_EQ(forward(0, 1), 0) << ::testing::PrintToString(print_->lines());
  EXPECT_NEAR(F_[0], 0.25, 1e-14);
  EXPECT_NEAR(F_[1], 0.25, 1e-14);
}

TEST_F(ForwardSolve, RetainedEquationsNeedAnAssemblyTree) {
  QfxDataContext data;
  std::vector<Int4> list(4, 0);
  Int4 found = -1, status = 9;
  QFX_SUPERNODE_EQUATIONS(data, 4, found, list.data(), kSolverUnit, status);
  EXPECT_EQ(status, -1);
  EXPECT_TRUE(contains(print_->fresh(), " *** QFX_SUPERNODE_EQUATIONS: no assembly tree"));
}

// Two cliques of A and B internal one-freedom nodes, each joined to the same R retained nodes.
HostModel cliques(Int4 A, Int4 B, Int4 R) {
  HostModel m;
  std::vector<Int4> e1, e2;
  for (Int4 i = 1; i <= A; ++i) e1.push_back(i);
  for (Int4 i = A + 1; i <= A + B; ++i) e2.push_back(i);
  for (Int4 i = A + B + 1; i <= A + B + R; ++i) e1.push_back(i), e2.push_back(i);
  m.elements = {e1, e2};
  m.freedoms.assign(std::size_t(A + B + R), 1);
  m.status.assign(std::size_t(A + B), 1);
  m.status.resize(std::size_t(A + B + R), 2);
  return m;
}

TEST_F(ForwardSolve, ReducedStiffnessAndLoadsEqualLapackOnCliquesAndCube) {
  struct Case {
    const char* name;
    HostModel model;
    std::vector<Int> nrhs;
  };
  const Case cases[] = {{"cliques 63, 64", cliques(63, 64, 5), {1, 64}},
                        {"cliques 65, 130", cliques(65, 130, 7), {65, 130}},
                        {"cube 4, top face retained", cubeModel(4, true), {1, 65}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetSolverRecords();
    start(c.model, false, 0.0);
    loads_ = true;
    captureHost(1);
    ASSERT_EQ(factorise(), 0) << ::testing::PrintToString(print_->lines());
    std::vector<Real> KR, FR, YI;
    reference(1, KR, FR, YI);
    EXPECT_LT(largestDifference(K_, KR), 1e-10);
    const Int ni = qfxState.INFO(8) - nr_;
    for (const Int nrhs : c.nrhs) {
      SCOPED_TRACE(::testing::Message() << "NRHS " << nrhs);
      ASSERT_EQ(forward(0, nrhs), 0) << ::testing::PrintToString(print_->lines());
      reference(nrhs, KR, FR, YI);
      EXPECT_LT(largestDifference(F_, FR), 1e-10);
      // The internal front rows are L^-1 f.
      const std::vector<Real> Y = fronts(nrhs);
      Real worst = 0.0;
      for (Int j = 0; j < nrhs; ++j)
        for (Int i = 0; i < ni; ++i)
          worst = std::max(worst, std::fabs(Y[std::size_t(j * qfxState.INFO(8) + i)] - YI[std::size_t(j * ni + i)]));
      EXPECT_LT(worst, 1e-10);
      // The same loads given by equation.
      std::vector<Real> b = denseLoads(nrhs);
      ASSERT_EQ(forward(qfxState.INFO(8), nrhs, b.data()), 0);
      EXPECT_LT(largestDifference(F_, FR), 1e-10);
    }
  }
}

TEST_F(ForwardSolve, OutOfMemoryCasesGiveTheInMemoryFronts) {
  // The factor stored at the factorisation's floor (128 MAXFRT), so that big supernodes keep
  // it in partitions; the forward limit is then cut from ample down to that floor.
  start(cubeModel(5, true), false, 1.0, 0.0, 5);
  loads_ = true;
  captureHost(1);
  ASSERT_EQ(factorise(), 0) << ::testing::PrintToString(print_->lines());
  const Int MAXFRT = qfxState.INFO(14);
  std::set<std::string> seen;
  for (const Int nrhs : {Int(130), Int(20)}) {
    SCOPED_TRACE(::testing::Message() << "NRHS " << nrhs);
    qfxState.INFO(10) = 100000000;
    qfxState.forwardNeed = 0;
    ASSERT_EQ(forward(0, nrhs), 0);
    const std::vector<Real> inMemory = fronts(nrhs), reducedInMemory = F_;
    for (const Int factor : {Int(1024), Int(512), Int(300), Int(256), Int(192), Int(150), Int(128)}) {
      SCOPED_TRACE(::testing::Message() << "limit " << factor << " MAXFRT");
      qfxState.INFO(10) = factor * MAXFRT;
      qfxState.forwardNeed = 0;
      print_->fresh();
      ASSERT_EQ(forward(0, nrhs), 0) << ::testing::PrintToString(print_->lines());
      for (const std::string& l : print_->fresh())
        if (l.find("Out-of-Memory Operational Mode") != std::string::npos) seen.insert(l.substr(l.find("Case"), 6));
      EXPECT_LT(largestDifference(fronts(nrhs), inMemory), 1e-13);
      EXPECT_LT(largestDifference(F_, reducedInMemory), 1e-13);
    }
  }
  EXPECT_EQ(seen, (std::set<std::string>{"Case B", "Case C", "Case D"}));
}

// A sweep wholly in memory keeps the update vectors in stacks of its own, each supernode's whole
// front worked in its stack place; one with a step out of memory keeps them all in partitions. At 300 MAXFRT the largest steps go out of memory,
// and the fronts and reduced loads are still the in-memory sweep's bit for bit (the same
// additions in the same order), Cholesky and LDLt. BLAS on one thread: the out-of-memory
// steps' products run on BLAS's threads, whose dgemm splits differ in the last bits from one
// thread's, while the in-memory sweep shares its products on a team with one thread's bits.
TEST_F(ForwardSolve, UpdateVectorsInTheSweepsOwnStacksGiveThePartitionsFrontsBitForBit) {
  const int blasThreads = openblas_get_num_threads();
  openblas_set_num_threads(1);
  struct Restore {
    int threads;
    ~Restore() { openblas_set_num_threads(threads); }
  } restore{blasThreads};
  for (const bool ldlt : {false, true}) {
    SCOPED_TRACE(ldlt ? "LDLt" : "Cholesky");
    resetSolverRecords();
    start(cubeModel(5, true), ldlt, 1.0, 0.0, 5);
    loads_ = true;
    captureHost(1);
    ASSERT_EQ(factorise(), 0) << ::testing::PrintToString(print_->lines());
    const Int MAXFRT = qfxState.INFO(14), nrhs = 130;
    qfxState.INFO(10) = 100000000;
    qfxState.forwardNeed = 0;
    ASSERT_EQ(forward(0, nrhs), 0);
    const std::vector<Real> inMemory = fronts(nrhs), reducedInMemory = F_;
    {
      qfxState.INFO(10) = 300 * MAXFRT;
      qfxState.forwardNeed = 0;
      print_->fresh();
      ASSERT_EQ(forward(0, nrhs), 0) << ::testing::PrintToString(print_->lines());
      Int outOfMemory = 0;
      for (const std::string& l : print_->fresh())
        outOfMemory += l.find("Out-of-Memory Operational Mode") != std::string::npos;
      EXPECT_GT(outOfMemory, 0) << "no step went out of memory: nothing compared";
      const std::vector<Real> got = fronts(nrhs);
      ASSERT_EQ(got.size(), inMemory.size());
      for (std::size_t k = 0; k < got.size(); ++k) ASSERT_EQ(got[k], inMemory[k]) << "front word " << k;
      ASSERT_EQ(F_.size(), reducedInMemory.size());
      for (std::size_t k = 0; k < F_.size(); ++k) ASSERT_EQ(F_[k], reducedInMemory[k]) << "reduced load " << k;
    }
  }
}

TEST_F(ForwardSolve, RefusalsAndFailuresReachTheTraceback) {
  start(fixtureF(), true, 0.0);
  installSpringsWithLoads();
  captureHost(1);
  ASSERT_EQ(factorise(), 0);
  QfxSolverState& s = qfxState;
  struct Expect {
    Int4 code;
    const char* name;
  };
  auto check = [](const QfxTraceback& t, std::vector<Expect> want) {
    ASSERT_EQ(t.entries.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(t.entries[i].code, want[i].code) << "entry " << i;
      EXPECT_EQ(t.entries[i].name.substr(0, std::string(want[i].name).size()), want[i].name);
    }
  };
  // A state before the factorisation.
  s.INFO(1) = 4;
  check(direct(0, 1), {{-20, "QFXFSL_BLAS"}});
  EXPECT_EQ(s.INFO(1), -7);
  s.INFO(1) = 6;
  // Given loads shorter than the equations.
  std::vector<Real> b(5, 1.0);
  check(direct(3, 1, b.data()), {{-4, "QFXFS1"}, {-130, "QFXFSL_BLAS"}});
  // The host gives an element's loads over another number of freedoms than it has.
  qfxHost.QFXE58 = [](Int, Int kind, Int, Int* el, Int* pos, Int* index, Real* v, Int& nvec, Int& st) {
    index[pos[0] - 1] = el[0] < 0 ? -el[0] : el[0];
    pos[1] = pos[0] + 1;
    v[0] = 1.0;
    nvec = kind == 0 ? 1 : 0, st = 0;
  };
  print_->fresh();
  check(direct(0, 1), {{-14, "QFXFS2"}, {-420, "QFXFS1"}, {-130, "QFXFSL_BLAS"}});
  EXPECT_TRUE(contains(print_->lines(), "QFXFSL::QFXE58 OLDVAR "));
  installSpringsWithLoads();
  // A stored factor length that the layout does not give.
  const QfxFactorView f = qfxFactorView(s.msifa.data(), s.INFO(15), s.INFO(11));
  print_->fresh();
  f.XLNZ.set(2, f.XLNZ(2) + 1);
  check(direct(0, 1), {{-235, "QFXFS1"}, {-130, "QFXFSL_BLAS"}});
  EXPECT_TRUE(contains(print_->lines(), "LNLCOL      = "));
  EXPECT_TRUE(contains(print_->lines(), "Len_FAC_New = "));
  f.XLNZ.set(2, f.XLNZ(2) - 1);
  // A child's update row that its parent's row list does not hold (a damaged row list, the
  // row below the equations or past them; a write of the row lists, so it counts the structure
  // generation up): the parent's add of the child stops with -5 before it writes; restored, the
  // same loads solve.
  {
    const QfxTreeView tv = qfxTreeView(s.mtree.data(), s.INFO);
    const Int n = s.INFO(8);
    Int4 child = 0;
    for (Int4 js = 1; js <= s.INFO(11) && child == 0; ++js)
      if (tv.XLINDX(js + 1) - tv.XLINDX(js) > tv.XSUPER(js + 1) - tv.XSUPER(js)) child = js;
    ASSERT_GT(child, 0);
    const Int4 slot = tv.XLINDX(child + 1) - 1;
    std::vector<Real> loads(std::size_t(n), 1.0);
    for (const Int4 row : {Int4(0), Int4(n + 1)}) {
      SCOPED_TRACE(row);
      const Int4 kept = f.LINDX(slot);
      f.LINDX(slot) = row;
      qfxStructureChanged();
      check(direct(n, 1, loads.data()), {{-5, "QFXFS4"}, {-320, "QFXFS1"}, {-130, "QFXFSL_BLAS"}});
      f.LINDX(slot) = kept;
      qfxStructureChanged();
    }
    s.INFO(1) = 6;
    check(direct(n, 1, loads.data()), {});
  }
  // A zero pivot in the LDLt factor of the first supernode.
  QfxMatrixDescriptor desc;
  QFX_GET_TEMPLATE(desc);
  const MmfKey key{Int4(std::abs(desc[9])), Int4(std::abs(desc[9]) / 10)};
  const QfxTreeView t = qfxTreeView(s.mtree.data(), s.INFO);
  MmfBlock blk;
  Int4 nr = 0, nc = 0, st = 0;
  MMFGET(key, t.XLINDX(1), nr, nc, blk, st);
  ASSERT_EQ(st, 0);
  blk.data[0] = 0.0;
  MMFPUT(key, t.XLINDX(1), nr, nc, blk, st);
  print_->fresh();
  check(direct(0, 1), {{-530, "QFXFS1"}, {-130, "QFXFSL_BLAS"}});
  EXPECT_TRUE(contains(print_->lines(), "Problem in forward solve"));
  EXPECT_EQ(s.INFO(34), 1);
}

TEST_F(ForwardSolve, RowPositionsStopAtTheEndOfTheRowList) {
  const std::vector<Int4> rows = {2, 5, 7, 9, 12};
  struct Case {
    std::vector<Int4> wanted;
    Int4 status;
    std::vector<Int4> positions;
  };
  const Case cases[] = {{{2, 9, 12}, 0, {1, 4, 5}},
                        {{5, 7}, 0, {2, 3}},
                        {{}, 0, {}},
                        {{5, 13}, -1, {}},
                        {{3}, -1, {}},
                        {{12, 2}, -1, {}}};
  for (const Case& c : cases) {
    std::vector<Int4> p(c.wanted.size(), 0);
    const Int4 st = QFX_ROW_POSITIONS(Int4(rows.size()), Int4(c.wanted.size()), rows.data(), c.wanted.data(), p.data());
    EXPECT_EQ(st, c.status) << ::testing::PrintToString(c.wanted);
    if (st == 0) { EXPECT_EQ(p, c.positions) << ::testing::PrintToString(c.wanted); }
  }
}

// The positions looked up in a marked row list are the merge's (same table as above, NEQ
// 13), and a lookup refuses what the merge refuses plus a list marked for another supernode,
// an equation outside 1..NEQ and positions that do not ascend (the scatter's split at the
// pivot rows relies on them).
TEST_F(ForwardSolve, MarkedRowPositionsAreTheMergesOrARefusal) {
  const std::vector<Int4> rows = {2, 5, 7, 9, 12};
  const Int neq = 13;
  std::vector<Int> map(std::size_t(neq + 1), 0);
  ASSERT_TRUE(markRowPositions(3, Int4(rows.size()), rows.data(), map.data(), neq));
  struct Case {
    std::vector<Int4> wanted;
    Int4 JS;
    Int4 status;
  };
  const Case cases[] = {{{2, 9, 12}, 3, 0},  {{5, 7}, 3, 0},   {{}, 3, 0},      {{5, 13}, 3, -1},
                        {{3}, 3, -1},        {{12, 2}, 3, -1}, {{7, 7}, 3, -1}, {{2, 9}, 4, -1},
                        {{0}, 3, -1},        {{14}, 3, -1}};
  for (const Case& c : cases) {
    std::vector<Int4> p(c.wanted.size(), 0), q(c.wanted.size(), 0);
    const Int4 st = markedRowPositions(c.JS, Int4(c.wanted.size()), c.wanted.data(), map.data(), neq, p.data());
    EXPECT_EQ(st, c.status) << ::testing::PrintToString(c.wanted) << " JS " << c.JS;
    if (st == 0) {
      ASSERT_EQ(QFX_ROW_POSITIONS(Int4(rows.size()), Int4(c.wanted.size()), rows.data(), c.wanted.data(), q.data()), 0);
      EXPECT_EQ(p, q) << ::testing::PrintToString(c.wanted);
    }
  }
  // A later supernode's marks hide the earlier list: a row only the earlier list held is gone.
  const std::vector<Int4> next = {5, 9, 13};
  ASSERT_TRUE(markRowPositions(4, Int4(next.size()), next.data(), map.data(), neq));
  std::vector<Int4> p(2, 0);
  const Int4 both[2] = {9, 13}, old[2] = {2, 9};
  EXPECT_EQ(markedRowPositions(4, 2, both, map.data(), neq, p.data()), 0);
  EXPECT_EQ(p, (std::vector<Int4>{2, 3}));
  EXPECT_EQ(markedRowPositions(4, 2, old, map.data(), neq, p.data()), -1);
  EXPECT_EQ(markedRowPositions(3, 2, both, map.data(), neq, p.data()), -1);
  // A row list with an equation past NEQ is not marked.
  const Int4 outside[2] = {3, 14};
  EXPECT_FALSE(markRowPositions(5, 2, outside, map.data(), neq));
}

// The child row positions kept between solves, on the factorised cube: every child's update
// rows sit where the merge with its parent's row list puts them (QFX_ROW_POSITIONS, the
// independent reference) and every supernode's kept front layout is the one QFX_BLOCK_OFFSETS
// lays for its counts; the same structure gets the kept positions back untouched, a changed
// row list or tree word finds them, and the layouts, anew, and child lists that are not a tree
// (a child under two parents) keep nothing, so that the sweep marks per solve.
TEST_F(ForwardSolve, KeptChildRowPositionsAreTheMergesAndFollowTheStructure) {
  // A reset of the state and the symbolic phase's writing of the arrays each count the structure
  // generation up: arrays placed where earlier ones lay are never taken for them.
  const Int generation = qfxState.structureGeneration;
  resetSolverRecords();
  const Int afterReset = qfxState.structureGeneration;
  EXPECT_GT(afterReset, generation);
  start(cubeModel(4, true), false, 0.0);
  loads_ = true;
  captureHost(1);
  ASSERT_EQ(factorise(), 0) << ::testing::PrintToString(print_->lines());
  QfxSolverState& s = qfxState;
  EXPECT_GE(s.structureGeneration, afterReset + 2) << "the tree and the row lists written unannounced";
  const Int NS = s.INFO(11), NL = s.INFO(15), NEQ = s.INFO(8);
  const QfxTreeView t = qfxTreeView(s.mtree.data(), s.INFO);
  const QfxFactorView f = qfxFactorView(s.msifa.data(), NL, NS);
  QfxChildRowPositions kept;
  const QfxChildRowPositions* got = keptChildRowPositions(t, f, NS, NL, NEQ, kept);
  ASSERT_EQ(got, &kept);
  // The kept layout of every supernode of tree V against the one laid now for its counts, as
  // supernodeLayout hands it to the sweeps (the work tables poisoned: they must not be read).
  const auto layoutsAreLaidAnew = [&](const QfxTreeView& v) {
    if (!kept.hasLayouts()) return ::testing::AssertionFailure() << "no layouts kept";
    std::vector<Int> dpos(std::size_t(s.INFO(13) + 2)), work(dpos.size(), -9);
    std::vector<Int4> blk(std::size_t(s.INFO(14) / 64 + 5)), blkWork(blk.size(), -9);
    for (Int4 js = 1; js <= NS; ++js) {
      const Int4 nc = v.XSUPER(js + 1) - v.XSUPER(js), nr = v.XLINDX(js + 1) - v.XLINDX(js);
      Int len = 0, keptLen = 0;
      Int4 npb = 0, keptNpb = 0;
      QFX_BLOCK_OFFSETS(nr, nc, dpos.data(), len, npb, blk.data());
      const Int4* keptBlk = nullptr;
      const Int* keptDpos =
          supernodeLayout(&kept, js, nr, nc, work.data(), blkWork.data(), keptLen, keptNpb, keptBlk);
      const Int4 blocks = npb + 1 + (nc < nr ? (nr - nc + 63) / 64 : 0);
      if (keptLen != len || keptNpb != npb || keptDpos == work.data() ||
          !std::equal(dpos.begin(), dpos.begin() + nc + 1, keptDpos) ||
          !std::equal(blk.begin(), blk.begin() + blocks, keptBlk))
        return ::testing::AssertionFailure() << "supernode " << js << " of " << nr << " x " << nc;
    }
    return ::testing::AssertionSuccess();
  };
  EXPECT_TRUE(layoutsAreLaidAnew(t));
  Int children = 0;
  for (Int4 js = 1; js <= NS; ++js) {
    const Int4 nr = t.XLINDX(js + 1) - t.XLINDX(js);
    const Int4* rows = f.LINDX.p + (t.XLINDX(js) - 1);
    for (Int4 l = t.XCHILD(js); l < t.XCHILD(js + 1); ++l) {
      const Int4 q = t.CHILD(l), nc = t.XSUPER(q + 1) - t.XSUPER(q);
      const Int4 nq = t.XLINDX(q + 1) - t.XLINDX(q) - nc;
      std::vector<Int4> merged(std::size_t(nq), 0);
      ASSERT_EQ(QFX_ROW_POSITIONS(nr, nq, rows, f.LINDX.p + (t.XLINDX(q) + nc - 1), merged.data()), 0);
      const Int4* p = kept.positions.data() + kept.start[std::size_t(q - 1)];
      EXPECT_EQ(std::vector<Int4>(p, p + nq), merged) << "child " << q << " of " << js;
      EXPECT_EQ(kept.bad[std::size_t(q - 1)], 0) << "child " << q;
      ++children;
    }
    EXPECT_EQ(kept.state[std::size_t(js - 1)], t.XCHILD(js + 1) > t.XCHILD(js) ? 1 : 0) << "supernode " << js;
  }
  ASSERT_GT(children, 1);
  // Reuse and renewal: a mark in the kept positions survives a call on the same structure and
  // is gone after a call on a changed one (each change undone before the next).
  Int4 q = 0;
  for (Int4 js = 1; js <= NS && q == 0; ++js)
    if (t.XCHILD(js + 1) > t.XCHILD(js)) q = t.CHILD(t.XCHILD(js));
  ASSERT_GT(q, 0);
  Int4& first = kept.positions[std::size_t(kept.start[std::size_t(q - 1)])];
  const Int4 right = first;
  first = -7;
  EXPECT_EQ(keptChildRowPositions(t, f, NS, NL, NEQ, kept), &kept);
  EXPECT_EQ(kept.positions[std::size_t(kept.start[std::size_t(q - 1)])], -7) << "the same structure found anew";
  struct Change {
    const char* name;
    Int4* word;
  };
  const Change changes[] = {{"a row-list word", f.LINDX.p + (NL - 1)},
                            {"a tree word", &t.XLINDX(Int4(NS + 1))},
                            {"a column moved between supernodes", &t.XSUPER(Int4(NS))}};
  // In the state's own arrays a change counts the structure generation up; the change is undone
  // with another count.
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    kept.positions[std::size_t(kept.start[std::size_t(q - 1)])] = -7;
    *c.word += 1;
    qfxStructureChanged();
    ASSERT_EQ(keptChildRowPositions(t, f, NS, NL, NEQ, kept), &kept);
    EXPECT_TRUE(layoutsAreLaidAnew(t));
    *c.word -= 1;
    qfxStructureChanged();
    EXPECT_NE(kept.positions[std::size_t(kept.start[std::size_t(q - 1)])], -7) << "a changed structure reused";
  }
  ASSERT_EQ(keptChildRowPositions(t, f, NS, NL, NEQ, kept), &kept);
  EXPECT_EQ(kept.positions[std::size_t(kept.start[std::size_t(q - 1)])], right);
  // Copies of the arrays elsewhere are other arrays: the positions are found anew from them, and
  // while they serve, a change in a copy's words is found by comparing them, without a count.
  std::vector<Int4> treeCopy(s.mtree), sifaCopy(s.msifa);
  const QfxTreeView tc = qfxTreeView(treeCopy.data(), s.INFO);
  const QfxFactorView fc = qfxFactorView(sifaCopy.data(), NL, NS);
  kept.positions[std::size_t(kept.start[std::size_t(q - 1)])] = -7;
  ASSERT_EQ(keptChildRowPositions(tc, fc, NS, NL, NEQ, kept), &kept);
  EXPECT_EQ(kept.positions[std::size_t(kept.start[std::size_t(q - 1)])], right) << "other arrays took the state's";
  kept.positions[std::size_t(kept.start[std::size_t(q - 1)])] = -7;
  ASSERT_EQ(keptChildRowPositions(tc, fc, NS, NL, NEQ, kept), &kept);
  EXPECT_EQ(kept.positions[std::size_t(kept.start[std::size_t(q - 1)])], -7) << "the same copy found anew";
  const Change copyChanges[] = {{"a copy's row-list word", fc.LINDX.p + (NL - 1)},
                                {"a copy's tree word", &tc.XLINDX(Int4(NS + 1))},
                                {"a copy's column moved between supernodes", &tc.XSUPER(Int4(NS))}};
  for (const Change& c : copyChanges) {
    SCOPED_TRACE(c.name);
    kept.positions[std::size_t(kept.start[std::size_t(q - 1)])] = -7;
    *c.word += 1;
    ASSERT_EQ(keptChildRowPositions(tc, fc, NS, NL, NEQ, kept), &kept);
    EXPECT_TRUE(layoutsAreLaidAnew(tc));
    *c.word -= 1;
    EXPECT_NE(kept.positions[std::size_t(kept.start[std::size_t(q - 1)])], -7) << "a changed copy reused";
  }
  // Back on the state's arrays, the positions found from a copy are not taken for theirs.
  kept.positions[std::size_t(kept.start[std::size_t(q - 1)])] = -7;
  ASSERT_EQ(keptChildRowPositions(t, f, NS, NL, NEQ, kept), &kept);
  EXPECT_EQ(kept.positions[std::size_t(kept.start[std::size_t(q - 1)])], right);
  // Another equation count is another structure too.
  EXPECT_EQ(keptChildRowPositions(t, f, NS, NL, NEQ + 1, kept), &kept);
  EXPECT_EQ(kept.NEQ, NEQ + 1);
  // A child listed under two parents: nothing kept.
  Int4 js2 = 0;
  for (Int4 js = 1; js <= NS && js2 == 0; ++js)
    if (t.XCHILD(js + 1) > t.XCHILD(js) && t.CHILD(t.XCHILD(js)) != q) js2 = js;
  ASSERT_GT(js2, 0);
  Int4& other = t.CHILD(t.XCHILD(js2));
  const Int4 was = other;
  other = q;
  qfxStructureChanged();
  EXPECT_EQ(keptChildRowPositions(t, f, NS, NL, NEQ, kept), nullptr);
  EXPECT_TRUE(kept.positions.empty() && kept.tree.empty());
  other = was;
  qfxStructureChanged();
  // The forward solve after all this gives the loads it gave before, bit for bit.
  ASSERT_EQ(forward(0, 1), 0);
  const std::vector<Real> before = fronts(1);
  s.childRowPositions = QfxChildRowPositions{};
  ASSERT_EQ(forward(0, 1), 0);
  EXPECT_EQ(fronts(1), before);
}

// The forward plan is made once and kept while its inputs stand: a mark put into the kept plan
// comes back from a call on the same inputs, and every input changed in turn (the right-hand
// sides, the limit, the stack sides, an INFO word, the structure) gives the plan that
// QFX_FSL_PLAN makes from a copy of the changed arrays, the mark gone. Copies of the arrays are
// planned anew at each call and never kept. Solves that change shape and limit give the fronts
// and plans of a solver whose kept plan is forgotten before each, bit for bit; a reset of the
// solver state forgets the plan, its memory too.
TEST_F(ForwardSolve, KeptForwardPlanServesOnlyWhileItsInputsStand) {
  start(cubeModel(4, true), false, 0.0);
  loads_ = true;
  captureHost(1);
  ASSERT_EQ(factorise(), 0) << ::testing::PrintToString(print_->lines());
  QfxSolverState& s = qfxState;
  const Int NS = s.INFO(11), NSTEP = s.INFO(12);
  QfxDataContext data;
  QFX_CONTEXT_SNAPSHOT(data);
  const QfxTreeView t = qfxTreeView(s.mtree.data(), s.INFO);
  // The plan as QFX_FSL_PLAN makes it from a copy of the tree, with the summary.
  const auto reference = [&](Int nrhs, Int mem, std::array<Int, 9>& summary) {
    std::vector<Int4> tree(s.mtree);
    const QfxTreeView c = qfxTreeView(tree.data(), s.INFO);
    std::copy(c.STKPLN.p, c.STKPLN.p + 8 * NS, c.FSLPLN.p);
    std::array<IntRef, 8> a;
    QFX_ASSOCIATE_ARRAYS(data, &a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[6], &a[7]);
    std::vector<Int> fsize(std::size_t(NS), 0);
    Int4 ierr = 0;
    QFX_FSL_PLAN(NSTEP, NS, nrhs, mem, c.XSUPER.p, c.XCHILD.p, c.CHILD.p, c.XSTEP.p, c.ELSEQ.p, c.STPSUP.p,
                 c.XLINDX.p, a[MsicaPart::XELNOD].data, a[MsicaPart::ELNOD].data, a[MsicaPart::XNODES].data,
                 c.FSLPLN.p, s.INFO, fsize.data(), summary, ierr);
    EXPECT_EQ(ierr, 0);
    return std::vector<Int4>(c.FSLPLN.p, c.FSLPLN.p + 8 * NS);
  };
  // The kept plan's answer for tree V (its FSLPLN filled from STKPLN first, as a solve does).
  QfxKeptForwardPlan kept;
  const auto plan = [&](const QfxTreeView& v, Int nrhs, Int mem, std::array<Int, 9>& summary) {
    std::copy(v.STKPLN.p, v.STKPLN.p + 8 * NS, v.FSLPLN.p);
    Int4 ierr = 0;
    keptForwardPlan(v, NS, NSTEP, nrhs, mem, data, s.INFO, summary, ierr, kept);
    EXPECT_EQ(ierr, 0);
    return std::vector<Int4>(v.FSLPLN.p, v.FSLPLN.p + 8 * NS);
  };
  const Int mem = 4000000;
  std::array<Int, 9> got{}, want{};
  ASSERT_EQ(plan(t, 1, mem, got), reference(1, mem, want));
  EXPECT_EQ(got, want);
  ASSERT_EQ(kept.plan.size(), std::size_t(8 * NS));
  kept.plan[1] = -7;
  EXPECT_EQ(plan(t, 1, mem, got)[1], -7) << "the same inputs planned anew";
  // The stack sides as the factorisation's memory plan could choose them: all turned over.
  const std::vector<Int4> sidesWere(t.STKPLN.p, t.STKPLN.p + 8 * NS);
  const auto turnSides = [&] {
    for (Int l = 0; l < NS; ++l) t.STKPLN.p[8 * l] = t.STKPLN.p[8 * l] >= 1 ? -1 : 1;
  };
  const auto restoreSides = [&] { std::copy(sidesWere.begin(), sidesWere.end(), t.STKPLN.p); };
  const Int info27 = s.INFO(27);
  const std::function<void()> none = [] {};
  struct Change {
    const char* name;
    Int nrhs, mem;
    std::function<void()> make, undo;
  };
  const Change changes[] = {
      {"another right-hand-side count", 20, mem, none, none},
      {"another limit", 1, 40000, none, none},
      {"other stack sides", 1, mem, turnSides, restoreSides},
      {"another largest element order", 1, mem, [&] { s.INFO(27) = info27 + 1; }, [&] { s.INFO(27) = info27; }},
      {"a structure generation", 1, mem, [] { qfxStructureChanged(); }, none},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    kept = QfxKeptForwardPlan{};
    ASSERT_EQ(plan(t, 1, mem, got), reference(1, mem, want));
    kept.plan[1] = -7;
    c.make();
    EXPECT_EQ(plan(t, c.nrhs, c.mem, got), reference(c.nrhs, c.mem, want));
    EXPECT_EQ(got, want);
    c.undo();
  }
  // A copy of the tree: planned at each call, nothing kept.
  std::vector<Int4> copy(s.mtree);
  const QfxTreeView tc = qfxTreeView(copy.data(), s.INFO);
  EXPECT_EQ(plan(tc, 1, mem, got), reference(1, mem, want));
  EXPECT_TRUE(kept.plan.empty());
  const auto solves = [&](bool forget) {
    std::vector<std::vector<Real>> fr;
    std::vector<std::vector<Int4>> plans;
    for (const auto& [nrhs, limit] : {std::pair<Int, Int>{1, 4000000}, {20, 4000000}, {20, 150 * s.INFO(14)},
                                      {1, 150 * s.INFO(14)}, {1, 4000000}}) {
      if (forget) resetKeptForwardPlan();
      s.INFO(10) = limit;
      s.forwardNeed = 0;
      EXPECT_EQ(forward(0, nrhs), 0) << "NRHS " << nrhs << ", limit " << limit;
      fr.push_back(fronts(nrhs));
      plans.emplace_back(t.FSLPLN.p, t.FSLPLN.p + 8 * NS);
    }
    return std::make_pair(fr, plans);
  };
  const auto keptRuns = solves(false);
  EXPECT_EQ(solves(true), keptRuns);
  // The state keeps the last solve's plan; a reset of the state forgets it, memory and all, as
  // it forgets the child row positions.
  ASSERT_EQ(forward(0, 1), 0);
  ASSERT_EQ(s.forwardPlan.plan.size(), std::size_t(8 * NS));
  ASSERT_TRUE(s.childRowPositions.hasLayouts());
  resetQfxSolverState();
  EXPECT_EQ(s.forwardPlan.plan.capacity() + s.forwardPlan.sides.capacity(), 0u);
  EXPECT_EQ(s.forwardPlan.generation, -1);
  EXPECT_EQ(s.childRowPositions.dpos.capacity() + s.childRowPositions.positions.capacity(), 0u);
}

// The scatter-add moves a child's block run by run of consecutive positions: a run that
// crosses the last pivot row is split between the front and the update part, single rows
// and runs land where the row-by-row sum puts them (reference computed here), and nothing
// outside the addressed rows changes, the front and update parts apart or one block of NROWS
// rows. The loads' gather, for consecutive and scattered
// pivot equations, equals the row-by-row sum too.
TEST_F(ForwardSolve, ScatterAddAndLoadGatherEqualTheRowByRowSums) {
  const Int4 NROWS = 13, NCOLS = 4;
  struct Case {
    std::vector<Int4> pos;
  };
  // Lists of 4, 5, 8, 9 and 11 positions take the one-column add four rows a pass and its tail.
  const Case cases[] = {{{1, 2, 3, 4, 5, 6}}, {{2, 3, 5, 6, 7, 9}}, {{1, 3, 5, 7, 9}}, {{4, 5}}, {{6, 7, 8, 9}}, {{1}},
                        {{5, 6, 7, 8, 9}}, {{1, 2, 4, 5, 6, 8, 9, 13}}, {{2, 3, 4, 6, 7, 8, 10, 11, 12}},
                        {{1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 13}}};
  // One column takes a plain indexed add, three the runs.
  for (const Int4 K : {Int4(1), Int4(3)})
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << K << " columns");
    const Int4 n = Int4(c.pos.size());
    const Int ldb = n + 1, ldf = NCOLS + 2, ldu = NROWS - NCOLS + 1;
    std::vector<Real> block(std::size_t(ldb * K)), front(std::size_t(ldf * K)), update(std::size_t(ldu * K));
    for (std::size_t k = 0; k < block.size(); ++k) block[k] = 0.5 + Real(k);
    for (std::size_t k = 0; k < front.size(); ++k) front[k] = -Real(k);
    for (std::size_t k = 0; k < update.size(); ++k) update[k] = 100.0 + Real(k);
    std::vector<Real> wantFront = front, wantUpdate = update;
    for (Int4 k = 0; k < K; ++k)
      for (Int4 j = 0; j < n; ++j) {
        const Int4 r = c.pos[std::size_t(j)];
        Real& dst = r <= NCOLS ? wantFront[std::size_t(k * ldf + r - 1)] : wantUpdate[std::size_t(k * ldu + r - NCOLS - 1)];
        dst += block[std::size_t(k * ldb + j)];
      }
    QFX_SCATTER_ADD(NROWS, NCOLS, n, K, c.pos.data(), block.data(), ldb, front.data(), ldf, update.data(), ldu);
    EXPECT_EQ(front, wantFront) << ::testing::PrintToString(c.pos);
    EXPECT_EQ(update, wantUpdate) << ::testing::PrintToString(c.pos);
    // The same add into one block of NROWS rows (a work front, one spare row per column): the
    // update rows right under the pivot rows, one leading dimension.
    const Int ldw = NROWS + 1;
    std::vector<Real> whole(std::size_t(ldw * K));
    for (std::size_t k = 0; k < whole.size(); ++k) whole[k] = 7.0 - Real(k);
    std::vector<Real> wantWhole = whole;
    for (Int4 k = 0; k < K; ++k)
      for (Int4 j = 0; j < n; ++j)
        wantWhole[std::size_t(k * ldw + c.pos[std::size_t(j)] - 1)] += block[std::size_t(k * ldb + j)];
    QFX_SCATTER_ADD(NROWS, NCOLS, n, K, c.pos.data(), block.data(), ldb, whole.data(), ldw, whole.data() + NCOLS, ldw);
    EXPECT_EQ(whole, wantWhole) << ::testing::PrintToString(c.pos);
  }
  // One vector gathers row by row (four rows a pass), several take the consecutive case apart.
  const std::vector<std::vector<Int4>> equations = {{3, 4, 5}, {2, 4, 5}, {6}, {1, 2, 3, 4, 5}, {1, 3, 4, 6, 7}};
  for (const Int4 K : {Int4(1), Int4(3)})
  for (const std::vector<Int4>& eq : equations) {
    SCOPED_TRACE(::testing::Message() << K << " columns");
    const Int ldb = 7, ldf = 5;
    std::vector<Real> load(std::size_t(ldb * K)), front(std::size_t(ldf * K), 1.0);
    for (std::size_t k = 0; k < load.size(); ++k) load[k] = Real(k * k);
    std::vector<Real> want = front;
    for (Int4 k = 0; k < K; ++k)
      for (std::size_t i = 0; i < eq.size(); ++i) want[std::size_t(k * ldf) + i] += load[std::size_t(k * ldb + eq[i] - 1)];
    QFX_GATHER_LOADS(K, Int4(eq.size()), eq.data(), front.data(), ldf, load.data(), ldb);
    EXPECT_EQ(front, want) << ::testing::PrintToString(eq);
  }
}

TEST(ForwardFrontBlocks, SharedFrontProductsEqualOneCall) {
  // Y := Y - op(A) X for several vectors on a team of four (BLAS on one thread) against one dgemm
  // on one thread (bitwise: each element of Y takes the same kernel path) and against a plain
  // sum (1e-12). Cut dimensions that are not a multiple of the piece, a leading dimension above
  // M, a block too small to share, one vector column; A and Aᵀ.
  struct Case {
    const char* name;
    const char* trans;
    Int4 m, n, k, lda;
  };
  const Case cases[] = {{"10 vectors, 64 columns", "N", 2000, 10, 64, 2000}, {"odd rows", "N", 1999, 10, 37, 2011},
                        {"130 vectors", "N", 1203, 130, 64, 1210},          {"small", "N", 100, 10, 64, 100},
                        {"one vector", "N", 4000, 1, 64, 4000},             {"transposed, 64 columns", "T", 2000, 10, 64, 2000},
                        {"transposed, odd columns", "T", 1999, 10, 61, 2011}, {"transposed, 130 vectors", "T", 1203, 130, 64, 1210}};
  const int before = openblas_get_num_threads();
  openblas_set_num_threads(1);
  QfxFrontTeam team(4);
  std::mt19937 rng(5);
  std::uniform_real_distribution<Real> u(-1.0, 1.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool t = c.trans[0] == 'T';
    const Int4 rows = t ? c.k : c.m, inner = t ? c.m : c.k;  // of Y, and of the sum
    const Int4 ldx = inner + 1, ldy = rows + 2;
    std::vector<Real> A(std::size_t(c.lda) * c.k), X(std::size_t(ldx) * c.n), Y0(std::size_t(ldy) * c.n);
    for (auto& v : A) v = u(rng);
    for (auto& v : X) v = u(rng);
    for (auto& v : Y0) v = u(rng);
    std::vector<Real> one = Y0, shared = Y0, plain = Y0;
    sharedMatrixProduct(c.trans, c.m, c.k, c.n, A.data(), c.lda, X.data(), ldx, one.data(), ldy, nullptr);
    sharedMatrixProduct(c.trans, c.m, c.k, c.n, A.data(), c.lda, X.data(), ldx, shared.data(), ldy, &team);
    for (Int4 v = 0; v < c.n; ++v)
      for (Int4 j = 0; j < c.k; ++j)
        for (Int4 i = 0; i < c.m; ++i) {
          const Real a = A[std::size_t(j) * c.lda + i];
          if (t) plain[std::size_t(v) * ldy + j] -= a * X[std::size_t(v) * ldx + i];
          else plain[std::size_t(v) * ldy + i] -= a * X[std::size_t(v) * ldx + j];
        }
    for (std::size_t i = 0; i < one.size(); ++i) {
      ASSERT_EQ(shared[i], one[i]) << "element " << i;
      ASSERT_NEAR(one[i], plain[i], 1e-12) << "element " << i;
    }
  }
  openblas_set_num_threads(before);
}

// The first word of A whose bits differ from B's (or -1: none), as a row number.
Int firstDifferentWord(const std::vector<Real>& A, const std::vector<Real>& B) {
  const std::vector<std::uint64_t> a = bitsOf(A), b = bitsOf(B);
  if (a.size() != b.size()) return 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return Int(i);
  return -1;
}

TEST(ForwardFrontBlocks, OneVectorFrontsOnATeamGiveThePlainSweepsWords) {
  // One vector through a whole front, forward (frontForwardWhole) and backward
  // (frontBackwardTransposed), on teams of 2 to 5 threads (BLAS on one thread; the forward
  // blocks' products shared by rows, one piece a thread or, switched off, about two) against the
  // plain sweep on one thread, bit for bit; the plain sweeps against a dense solve (dtrsv on the
  // pivot triangle and dgemv for the update rows, D^-1 between for LDLt) to 1e-11 of the largest
  // value. Square fronts, fronts with update rows, first blocks of 1, 40 and 64 columns, update
  // rows that are not a whole number of pieces, a front too small to share, and a front whose
  // pivot blocks come in two partitions.
  struct Case {
    const char* name;
    Int4 nrows, ncols;
    Int4 split;  // the front's pivot blocks in two partitions from this block on (0: one)
  };
  const Case cases[] = {{"square, first block of 40", 1512, 1512, 0}, {"update rows", 2000, 1300, 0},
                        {"first block of 1", 1900, 577, 0},           {"first block of 64", 1100, 1024, 0},
                        {"odd update rows", 3001, 200, 0},            {"too small", 300, 130, 0},
                        {"two partitions", 2100, 1700, 9}};
  const int before = openblas_get_num_threads();
  openblas_set_num_threads(1);
  std::mt19937 rng(17);
  std::uniform_real_distribution<Real> u(-1.0, 1.0);
  for (const Case& c : cases) {
    const Int4 n = c.nrows, ncol = c.ncols;
    std::vector<Int> dpos(std::size_t(n) + 1);
    std::vector<Int4> blk(std::size_t(n / 64 + 8));
    Int lenFac = 0, lenUpd = 0;
    Int4 npb = 0, nb = 0;
    QFX_FRONT_LAYOUT(n, ncol, dpos.data(), lenFac, lenUpd, npb, nb, blk.data());
    // The pivot columns' factor, dense (leading dimension n) and in the blocked layout; a
    // triangle dominated by its diagonal, so that the dense solve is well conditioned.
    std::vector<Real> dense(std::size_t(n) * ncol, 0.0), L(static_cast<std::size_t>(lenFac));
    for (Int4 j = 1; j <= ncol; ++j)
      for (Int4 i = j; i <= n; ++i) {
        const Real v = i == j ? 1.5 + 0.5 * u(rng) : i <= ncol ? u(rng) / ncol : u(rng);
        dense[std::size_t(j - 1) * n + (i - 1)] = v;
        L[std::size_t(dpos[j - 1] - 1 + (i - j))] = v;
      }
    std::vector<Real> b(static_cast<std::size_t>(n));
    for (auto& v : b) v = u(rng);
    const int one = 1, rows = n, cols = ncol, updates = n - ncol;
    const double plusOne = 1.0, minusOne = -1.0;
    for (bool ldlt : {false, true}) {
      qfxState.ldltFactorisation = ldlt;
      const char* diag = ldlt ? "U" : "N";
      // The dense truths: forward, x = L11^-1 b, y = b2 - L21 x, x := D^-1 x for LDLt; backward
      // from the forward's words, x := L11^-T (x - L21ᵀ y).
      std::vector<Real> forward = b;
      dtrsv_("L", "N", diag, &cols, dense.data(), &rows, forward.data(), &one, 1, 1, 1);
      if (updates > 0)
        dgemv_("N", &updates, &cols, &minusOne, dense.data() + ncol, &rows, forward.data(), &one, &plusOne,
               forward.data() + ncol, &one, 1);
      if (ldlt)
        for (Int4 j = 0; j < ncol; ++j) forward[std::size_t(j)] /= dense[std::size_t(j) * n + j];
      std::vector<Real> backward = forward;
      if (updates > 0)
        dgemv_("T", &updates, &cols, &minusOne, dense.data() + ncol, &rows, backward.data() + ncol, &one, &plusOne,
               backward.data(), &one, 1);
      dtrsv_("L", "T", diag, &cols, dense.data(), &rows, backward.data(), &one, 1, 1, 1);
      // Through the front's partitions as the sweeps pass them: the forward from B, the backward
      // from the plain forward's words.
      const Int4 parts[3] = {0, c.split > 0 ? c.split : npb, npb};
      auto sweep = [&](bool down, const std::vector<Real>& from, QfxFrontTeam* team, bool onePiece) {
        sharedRowsOnePieceAThread = onePiece;
        std::vector<Real> x = from;
        QfxInfo info;
        Int4 status = 0;
        for (int q = 0; q < 2; ++q) {
          const int p = down ? q : 1 - q;
          const Int4 b0 = parts[p], nblocks = parts[p + 1] - b0;
          if (nblocks < 1) continue;
          const Real* part = L.data() + (dpos[blk[b0] - 1] - 1);
          if (down) frontForwardWhole(1, 1, n, ncol, nblocks, info, blk.data() + b0, dpos.data(), part, 1, x.data(), n, status, team);
          else frontBackwardTransposed(1, n, ncol, nblocks, info, blk.data() + b0, dpos.data(), part, 1, x.data(), status, team);
        }
        sharedRowsOnePieceAThread = true;
        EXPECT_EQ(status, 0);
        return x;
      };
      const std::vector<Real> plainForward = sweep(true, b, nullptr, true);
      const std::vector<Real> plainBackward = sweep(false, plainForward, nullptr, true);
      const std::string name = std::string(c.name) + ", ldlt " + (ldlt ? "1" : "0");
      for (const auto& [got, want] : {std::pair{&plainForward, &forward}, std::pair{&plainBackward, &backward}}) {
        Real scale = 0.0;
        for (Real v : *want) scale = std::max(scale, std::fabs(v));
        for (Int4 i = 0; i < n; ++i)
          ASSERT_NEAR((*got)[std::size_t(i)], (*want)[std::size_t(i)], 1e-11 * scale) << name << ", row " << i;
      }
      for (Int threads : {2, 3, 4, 5}) {
        QfxFrontTeam team(threads);
        const std::string where = name + ", " + std::to_string(threads) + " threads";
        for (bool onePiece : {true, false}) {
          EXPECT_EQ(firstDifferentWord(sweep(true, b, &team, onePiece), plainForward), -1)
              << where << ", forward, one piece a thread " << onePiece;
          EXPECT_EQ(firstDifferentWord(sweep(false, plainForward, &team, onePiece), plainBackward), -1)
              << where << ", backward, one piece a thread " << onePiece;
        }
      }
    }
  }
  qfxState.ldltFactorisation = false;
  openblas_set_num_threads(before);
}

}  // namespace
}  // namespace pelmox::testing
