// The solver state: the cut of msica, the context's pointing rules, the matrix descriptor
// template, the work arrays, 8-byte control words, the version record and the call layer's
// records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/calls/psl_records.hpp"
#include "solver/calls/solver_state.hpp"

namespace pelmox {
namespace {

// Drives the solver's bookkeeping calls one group at a time and compares what they leave in the
// shared records qfxState and qfxWork with values worked out by hand. Tests set sizes in INFO and
// arrays in qfxState first, then call the routine that reads them, so the order of the lines
// within a test matters. The fixture resets the state on both sides of each test, because these
// records outlive it and would carry sizes and pointers into the next one.
class QfxSolverState : public ::testing::Test {
 protected:
  void SetUp() override { resetQfxSolverState(); }
  void TearDown() override { resetQfxSolverState(); }
};

TEST_F(QfxSolverState, CutOfMsicaStartsAndLengths) {
  struct Case {
    Int A, B, C, D;
    std::array<Int, 8> starts, lengths;
  };
  // Starts and lengths by hand from the part layout.
  const Case cases[] = {
      {2, 3, 4, 5, {1, 4, 8, 12, 17, 20, 24, 31}, {3, 4, 4, 5, 3, 4, 7, 3}},
      {0, 0, 0, 0, {1, 2, 3, 4, 4, 4, 4, 4}, {1, 1, 1, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    resetQfxSolverState();
    qfxState.INFO(5) = c.A, qfxState.INFO(6) = c.B, qfxState.INFO(7) = c.C;
    qfxState.INFO(8) = c.D;
    // The smallest msica that holds all eight parts: 2 + 5*3 + 2*4 + 5 + 3 = 33 words for the
    // first case, 3 for the second, where parts 4 to 8 are empty and start one past the end.
    qfxState.msica.assign(std::size_t(c.A + 5 * c.B + 2 * c.C + c.D + 3), 0);
    ASSERT_EQ(QFX_CUT_MSICA(), 0);
    for (int k = 0; k < 8; ++k) {
      const IntRef& part = qfxState.context.parts[std::size_t(k)];
      EXPECT_EQ(part.data - qfxState.msica.data() + 1, c.starts[std::size_t(k)])
          << "A=" << c.A << " part " << k + 1;
      EXPECT_EQ(part.size, c.lengths[std::size_t(k)]) << "A=" << c.A << " part " << k + 1;
    }
  }
  // An msica one word too short for the parts is refused and leaves the parts empty.
  qfxState.INFO(5) = 2, qfxState.INFO(6) = 3, qfxState.INFO(7) = 4, qfxState.INFO(8) = 5;
  // These sizes need 33 words. The last cut of the loop left parts 1 to 3 with one word each, so
  // the refusal must also clear references from an earlier cut.
  qfxState.msica.assign(32, 0);
  EXPECT_EQ(QFX_CUT_MSICA(), -1);
  for (const IntRef& part : qfxState.context.parts) EXPECT_TRUE(part.empty());
}

TEST_F(QfxSolverState, ContextPointSnapshotAndRelease) {
  qfxState.xnpc = {1, 3, 5};
  qfxState.npc = {1, 2, 2, 3};
  qfxState.INFO(5) = 2, qfxState.INFO(6) = 3, qfxState.INFO(7) = 4, qfxState.INFO(8) = 5;
  qfxState.msica.assign(34, 0);
  QFX_CONTEXT_POINT();
  ASSERT_EQ(QFX_CUT_MSICA(), 0);
  EXPECT_TRUE(qfxState.context.xnpc.same(qfxState.xnpc.data(), 3));
  EXPECT_TRUE(qfxState.context.xnod.empty());  // no such array

  QfxDataContext snap;
  QFX_CONTEXT_SNAPSHOT(snap);
  IntRef xelnod, perm, other;
  QFX_ASSOCIATE_ARRAYS(snap, &xelnod, nullptr, nullptr, nullptr, &perm, nullptr, nullptr,
                       &other);
  // Offset 16 is the 1-based start 17 of part 5 for these sizes.
  EXPECT_EQ(perm.data, qfxState.msica.data() + 16);
  // A phase that re-points a reference at another array keeps it through the release.
  std::vector<Int4> own(3);
  other.data = own.data(), other.size = 3;
  // Release compares each reference with the snapshot, so it needs the same snapshot and the same
  // argument positions as the association.
  QFX_RELEASE_ARRAYS(snap, &xelnod, nullptr, nullptr, nullptr, &perm, nullptr, nullptr, &other);
  EXPECT_TRUE(xelnod.empty());
  EXPECT_TRUE(perm.empty());
  EXPECT_EQ(other.data, own.data());

  // Unpointing empties what still refers to its array, parts included.
  QFX_CONTEXT_UNPOINT();
  EXPECT_TRUE(qfxState.context.xnpc.empty());
  EXPECT_TRUE(qfxState.context.msica.empty());
  for (const IntRef& part : qfxState.context.parts) EXPECT_TRUE(part.empty());

  const Int4 unit = 7, level = 2;
  QFX_CONTEXT_PRINT(&unit, &level);
  // Without arguments the unit and level of the previous call stay in force.
  QFX_CONTEXT_PRINT();
  EXPECT_EQ(qfxState.context.unit, 7);
  EXPECT_EQ(qfxState.context.level, 2);
}

TEST_F(QfxSolverState, MatrixDescriptorTemplate) {
  using D = QfxMatrixDescriptor;
  struct Case {
    Int nmdf;
    D expected;
  };
  const Case cases[] = {
      {7, {-20, 9, 512, 1, 1, 2, -20, 0, 0, -23, -24, -25, -26, -27, -28}},
      {8, {-20, 9, 512, 1, 1, 2, -20, 0, 0, -83, -24, -25, -76, -77, -28}},
  };
  D d{};
  QFX_GET_TEMPLATE(d);
  EXPECT_EQ(d, (D{-20, 9, 512, 1, 1, 2, -20, -21, -22, -23, -24, -25, -26, -27, -28}));
  for (const Case& c : cases) {
    // Adapting changes the shared template itself, so each case starts again from the unadapted
    // words.
    QFX_RESET_TEMPLATE();
    QFX_ADAPT_TEMPLATE(c.nmdf);
    QFX_GET_TEMPLATE(d);
    EXPECT_EQ(d, c.expected) << "NMDF " << c.nmdf;
  }
  Int4 m1 = 0, m6 = 0, m7 = 0, m9 = 0;
  QFX_MATRIX_SET6(d, -5);
  QFX_MATRIX_SET7(d, 33);
  // D is still the copy adapted for NMDF 8. Null outputs are skipped, and the ninth output is the
  // descriptor's fifteenth word, so output numbers are not word positions.
  QFX_MATRIX_INFO(d, &m1, nullptr, nullptr, nullptr, nullptr, &m6, &m7, nullptr, &m9);
  EXPECT_EQ(m1, -20);
  EXPECT_EQ(m6, -5);
  EXPECT_EQ(m7, 33);
  EXPECT_EQ(m9, -28);
}

TEST_F(QfxSolverState, WorkArraysOnlyGrow) {
  EXPECT_EQ(QFX_ELMAT_SIZE(), -1);
  Int n = 0;
  // A request for zero words still counts as allocated.
  QFX_RESERVE_IWORK(n);
  EXPECT_TRUE(qfxWork.IWORK.allocated);
  EXPECT_EQ(QFX_ELMAT_SIZE(), -1);  // IWORK says nothing about ELMAT
  n = 100;
  QFX_RESERVE_ELMAT(n);
  EXPECT_EQ(QFX_ELMAT_SIZE(), 100);
  const Real* before = qfxWork.ELMAT.data.data();
  n = 40;
  QFX_RESERVE_ELMAT(n);
  EXPECT_EQ(QFX_ELMAT_SIZE(), 100);  // never shrinks
  EXPECT_EQ(qfxWork.ELMAT.data.data(), before);
  // 2^62 reals of 8 bytes are 2^65 bytes, beyond any 64-bit address space. The failure comes back
  // in n itself, which is why n is set anew before the next request.
  n = Int{1} << 62;  // cannot be had
  QFX_RESERVE_DWORK(n);
  EXPECT_EQ(n, -2);
  EXPECT_FALSE(qfxWork.DWORK.allocated);
  n = 10;
  QFX_RESERVE_CWORK(n);
  QFX_RELEASE_WORK();
  EXPECT_EQ(QFX_ELMAT_SIZE(), -1);
  EXPECT_FALSE(qfxWork.IWORK.allocated);
  EXPECT_TRUE(qfxWork.CWORK.allocated);  // released by its own caller
}

TEST_F(QfxSolverState, ControlWordsAreWholeAndOutOfRangeReadsZero) {
  // Above 2^31 - 1 = 2147483647, so a control word cut to 4 bytes would not return it.
  qfxState.INFO(10) = 3000000000;
  EXPECT_EQ(qfxState.INFO(10), 3000000000);
  // A write past the last word is dropped, not stored for a later read.
  qfxState.INFO(101) = 5;
  EXPECT_EQ(qfxState.INFO(101), 0);
  EXPECT_EQ(qfxState.QFXDIM(0), 0);
}

TEST_F(QfxSolverState, VersionRecord) {
  std::string name, title, version, f4, f5, date;
  QFX_VERSION(name, title, version, f4, f5, date);
  EXPECT_EQ(name, "QFX");
  EXPECT_EQ(title, "Multifront equation solver");
  EXPECT_EQ(version, "8.3-05");
  EXPECT_EQ(f4, "");
  EXPECT_EQ(f5, "");
  EXPECT_EQ(date, "20-NOV-2008");
  // A string that arrives with a length keeps it: the text is padded with blanks or cut to fit,
  // and the x filling shows that every character is overwritten.
  std::string fixed(12, 'x'), t(4, 'x'), v(11, 'x'), u(11, 'x'), r(3, 'x'), d(11, 'x');
  QFX_VERSION(fixed, t, v, u, r, d);
  EXPECT_EQ(fixed, "QFX         ");
  EXPECT_EQ(t, "Mult");
  EXPECT_EQ(u, std::string(11, ' '));
}

TEST_F(QfxSolverState, PslRecordsKeepSixteenSignedWordsInEightWords) {
  PslControl inst;
  // Signs alternate (-1000, 200000, -3000, ...), so a negative word whose sign spilled into a
  // positive neighbour while packed would show up.
  for (Int k = 1; k <= 16; ++k) inst.word(k) = Int4(k % 2 ? -k * 1000 : k * 100000);
  inst.word(inst::kConfiguration) = 1002;
  Int packed[8];
  packPslRecord(inst, packed);
  PslControl back;
  unpackPslRecord(packed, back);
  EXPECT_EQ(back.words, inst.words);
  EXPECT_EQ(back.word(17), 0);
}

}  // namespace
}  // namespace pelmox
