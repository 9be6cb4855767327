// The load-assembly run (data code 240) whose front blocks nobody reads: where its caller says
// so (an eigenvalue run's B-products read the sparse form), the merge forms no front word, yet
// leaves everything else as the plain merge (qfxUnformedMerge off) leaves it, bit for bit: the
// sparse form, the state's words and pivot record, the merged matrix's partitions with their
// file addresses, the words its file counts as used and the saved instance's record. A read of
// the unformed blocks (the product's fallback, also after a save and restore) is refused, never
// served with zeros; where the run cannot tell that nothing reads them (no caller's word,
// retained freedoms, working files that outlive the run) the plain merge runs and its
// fallback product is the dense product's (dsymm).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/real_bits.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "factorised_model.hpp"
#include "solver/calls/partition_store.hpp"
#include "solver/calls/qfx_lifecycle.hpp"
#include "solver/factorisation/numeric_factorisation.hpp"
#include "solver/substitution/stored_matrix_product.hpp"

namespace pelmox::testing {
namespace {

// What a merge leaves that anyone could see: the sparse form, the state's INFO words and pivot
// record, the merged matrix's partitions as the store lists them (index, rows, columns, file
// address, info word), the words of its file counted as used, and the saved instance's record
// (control-data array 45).
struct MergeOutcome {
  bool unformed = false;
  std::vector<Int> start, info;
  std::vector<Int4> row;
  std::vector<std::uint64_t> value, record;
  std::vector<std::array<Int, 5>> partitions;
  Int fileWords = 0;
  std::vector<Int> saved;
};

class UnformedMerge : public FactorisedModel {
 protected:
  void SetUp() override {
    FactorisedModel::SetUp();
    fsave_ = dhsParameters.FSAVE;
  }
  void TearDown() override {
    qfxUnformedMerge = true;
    dhsParameters.FSAVE = fsave_;
    FactorisedModel::TearDown();
  }
  // Fresh files and records for the next merge, whose file addresses then start where the
  // last one's did. The transfer log is off, as in a run that prints no transfer counts.
  void freshStart() {
    if (merges_++ > 0) {
      TearDown();
      SetUp();
    }
    refusals_ = 0;
    safe.IPSWCD() = 0;
  }
  // The merged matrix's key (matrix word 8 of the template).
  static MmfKey mergedKey() {
    QfxMatrixDescriptor desc;
    QFX_GET_TEMPLATE(desc);
    Int4 a8 = 0;
    QFX_MATRIX_INFO(desc, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &a8);
    return {Int4(std::abs(a8)), Int4(std::abs(a8) / 10)};
  }
  // Merges MODEL (the caller's word UNREAD, the switch UNFORMED, working files that go with the
  // run when SCRATCH) and takes down what it left; with SAVE, the instance is saved after it.
  MergeOutcome merge(const HostModel& model, bool unread, bool unformed, bool scratch, bool save) {
    freshStart();
    qfxUnformedMerge = unformed;
    dhsParameters.FSAVE = scratch ? -1 : 1;
    qfxState.mergedBlocksUnread = unread;
    factorise(model, false, 0.0, randomElementMatrix, 240);
    qfxState.mergedBlocksUnread = false;
    MergeOutcome o;
    o.unformed = qfxState.unformedMerge;
    const QfxSparseSymmetric& A = qfxState.assembledMatrix;
    o.start = A.start, o.row = A.row, o.value = bitsOf(A.value);
    for (Int k = 1; k <= 100; ++k) o.info.push_back(qfxState.INFO(k));
    o.record = bitsOf(std::vector<Real>(qfxState.factorisationRecord.begin(), qfxState.factorisationRecord.end()));
    const MmfKey key = mergedKey();
    const MmfMatrix& m = mmfStore.matrices[std::size_t(key[0] - 1)];
    for (const MmfLink* p = m.head.next; p && p != &m.tail; p = p->next)
      o.partitions.push_back({p->index, p->nrow, p->ncol, p->fileAddr, p->info});
    o.fileWords = IFNW03(key[1], 1);
    if (save) {
      Int ierr = 0;
      QFX_Save(inst_, ierr);
      EXPECT_EQ(ierr, 0) << ::testing::PrintToString(print_->lines());
      Int ip = 1;
      o.saved.assign(std::size_t(controlDataLength(45)), 0);
      NCDR01(45, ip, Int(o.saved.size()), o.saved.data());
    }
    return o;
  }
  // The product of the stored blocks (the fallback of a 950 request) with X; the traceback of
  // a refusal in TRACE.
  std::vector<Real> storedProduct(const std::vector<Real>& X, QfxTraceback& trace) {
    const Int n = qfxState.INFO(8);
    std::vector<Real> Y(X.size(), 3.0), x = X;
    qfxState.INFO(1) = 6;  // as after the factorisation that precedes every product
    QfxMatrixDescriptor desc;
    QFX_GET_TEMPLATE(desc);
    QfxDataContext context;
    QFXMUL_BLAS(context, desc, qfxState.mtreeLength, qfxState.msifaLength, qfxState.INFO,
                qfxState.mtree.data(), qfxState.msifa.data(), Int4(n), 1, x.data(), Y.data(), trace);
    return Y;
  }
  // Whether the product that left TRACE failed on the store's refusal of words never formed
  // (its line said once more than before on IW).
  bool refusedAsUnformed(const QfxTraceback& trace) {
    const std::vector<std::string> lines = iwLines();
    const auto said = Int(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.find(" *** ERROR MMFGET Partition words were never formed.") == 0;
    }));
    const bool refused = !trace.empty() && said == refusals_ + 1;
    refusals_ = said;
    return refused;
  }
  // The dense assembled matrix times X (dsymm).
  std::vector<Real> denseProduct(const std::vector<Real>& X) {
    const Int n = qfxState.INFO(8);
    std::vector<Real> A = denseMatrix(), Y(X.size(), 0.0);
    int nn = int(n), one = 1;
    const double a = 1.0, z = 0.0;
    dsymm_("L", "L", &nn, &one, &a, A.data(), &nn, X.data(), &nn, &z, Y.data(), &nn, 1, 1);
    return Y;
  }
  Int fsave_ = 0, merges_ = 0, refusals_ = 0;
};

struct ModelRow {
  const char* name;
  HostModel model;
};
std::vector<ModelRow> models() {
  return {{"one front of 130 freedoms", blockModel(130)},
          {"chain of 65-freedom nodes", chainModel(4, 65)},
          {"chain of 40 three-freedom nodes", chainModel(40, 3)}};
}

TEST_F(UnformedMerge, LeavesEverythingButTheFrontWordsAsThePlainMerge) {
  for (const ModelRow& r : models()) {
    SCOPED_TRACE(r.name);
    const MergeOutcome plain = merge(r.model, true, false, true, true);
    const MergeOutcome fast = merge(r.model, true, true, true, true);
    EXPECT_FALSE(plain.unformed);
    EXPECT_TRUE(fast.unformed);
    EXPECT_EQ(fast.start, plain.start);
    EXPECT_EQ(fast.row, plain.row);
    EXPECT_EQ(fast.value, plain.value);
    EXPECT_EQ(fast.info, plain.info);
    EXPECT_EQ(fast.record, plain.record);
    ASSERT_FALSE(plain.partitions.empty());
    EXPECT_EQ(fast.partitions, plain.partitions);
    EXPECT_GT(plain.fileWords, 0);
    EXPECT_EQ(fast.fileWords, plain.fileWords) << "the file counts the words of the whole merge";
    EXPECT_EQ(fast.saved, plain.saved) << "the saved instance's record";
  }
}

TEST_F(UnformedMerge, ReadsOfTheUnformedBlocksAreRefusedAlsoAfterARestore) {
  for (const ModelRow& r : models()) {
    SCOPED_TRACE(r.name);
    merge(r.model, true, true, true, false);
    ASSERT_TRUE(qfxState.unformedMerge);
    const Int n = qfxState.INFO(8);
    const std::vector<Real> X = randomBlock(n, 1);
    QfxTraceback trace;
    storedProduct(X, trace);
    EXPECT_TRUE(refusedAsUnformed(trace)) << "the fallback product met words never formed";
    // Saved and restored: the partitions come back from the record, still refused.
    Int ierr = 0;
    QFX_Save(inst_, ierr);
    ASSERT_EQ(ierr, 0);
    QFX_Restore(inst_, ierr);
    ASSERT_EQ(ierr, 0);
    QfxTraceback again;
    storedProduct(X, again);
    EXPECT_TRUE(refusedAsUnformed(again)) << "after the restore";
    QFX_EndSolve(inst_, ierr);
  }
}

TEST_F(UnformedMerge, MergesInFullWhereTheBlocksMayBeReadAndTheirProductIsTheDenseOne) {
  HostModel retained = chainModel(6, 3);
  std::fill(retained.status.end() - 3, retained.status.end(), 2);
  struct Row {
    const char* name;
    HostModel model;
    bool unread, scratch;
  };
  const Row rows[] = {{"no caller's word that nothing reads them", chainModel(40, 3), false, true},
                      {"working files kept after the run", chainModel(40, 3), true, false},
                      {"retained freedoms (no sparse form)", retained, true, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    merge(r.model, r.unread, true, r.scratch, false);
    EXPECT_FALSE(qfxState.unformedMerge);
    if (qfxState.QFXDIM(5) > 0) continue;  // retained freedoms: the blocks are the reduction's
    const Int n = qfxState.INFO(8);
    const std::vector<Real> X = randomBlock(n, 1);
    QfxTraceback trace;
    const std::vector<Real> Y = storedProduct(X, trace);
    ASSERT_TRUE(trace.empty());
    const std::vector<Real> D = denseProduct(X);
    Real worst = 0.0, big = 0.0;
    for (Int i = 0; i < n; ++i) {
      worst = std::max(worst, std::fabs(Y[std::size_t(i)] - D[std::size_t(i)]));
      big = std::max(big, std::fabs(D[std::size_t(i)]));
    }
    EXPECT_LT(worst, 1e-14 * big);
  }
}

}  // namespace
}  // namespace pelmox::testing
