// Life of a solver instance on a real data handling system: initialisation with the matrix
// descriptor template, the symbolic phase on fake phases (success, a failing phase, the count
// check of constrained freedoms, specified freedoms turned into constraints), and a state
// parked in array 45 and brought back with its partitions.
#include <gtest/gtest.h>

#include <cstdlib>

#include "solver_host_fixture.hpp"
#include "solver/calls/psl_call_layer.hpp"
#include "solver/calls/qfx_structure_exchange.hpp"

namespace pelmox::testing {
namespace {

class QfxInstance : public SolverHostFixture {
 protected:
  // The fixture's folder is TMPDIR while a test runs: the one before comes back after it.
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    hadTmpdir_ = tmp != nullptr;
    if (tmp) oldTmpdir_ = tmp;
    SolverHostFixture::SetUp();
  }
  void TearDown() override {
    SolverHostFixture::TearDown();
    if (hadTmpdir_)
      setenv("TMPDIR", oldTmpdir_.c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  // Sends a structure of 2 elements on 3 nodes of 2 freedoms each; freedoms SPECIFIED are
  // sent with code 700 (one call each) and freedom 6 is retained.
  void sendStructure(std::vector<Int> specified) {
    Int ierr = 0;
    auto send = [&](PslDescriptor d, std::vector<Int> iptr, std::vector<Int> ival) {
      QFX_SendIdata(d, iptr.data(), ival.data(), nullptr, inst, ierr);
      ASSERT_EQ(ierr, 0) << "code " << d.word(2);
    };
    send(descriptor(410, 6, 0, 2, 4), {1}, {});
    send(descriptor(410, 5, 0, 2), {1, 3, 5}, {1, 2, 2, 3});
    send(descriptor(400, 6, 3), {1}, {1, 3, 5, 7});
    for (Int f : specified) send(descriptor(700, 6), {1, 2}, {f});
    send(descriptor(300, 6), {1, 2}, {6});
  }
  bool hadTmpdir_ = false;
  std::string oldTmpdir_;
  PslControl inst = control(1002);
};

TEST_F(QfxInstance, InitialisationAndTemplate) {
  storageControl.NMDF() = 8;
  Int ierr = 0;
  QFX_INIT(inst, ierr);
  EXPECT_EQ(inst.word(3), 1);
  EXPECT_EQ(inst.word(4), 1);
  const auto lines = print_->fresh();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.back(), " QFX_INIT Multifront equation solver initialized.");
  EXPECT_EQ(qfxState.matrixTemplate,
            (QfxMatrixDescriptor{-20, 9, 512, 1, 1, 2, -20, 0, 0, -83, -24, -25, -76, -77, -28}));
  // A second start warns and resets; a busy word left set is cleared.
  qfxState.INFO(53) = 123;
  QFX_INIT(inst, ierr);
  EXPECT_TRUE(contains(print_->fresh(), " QFX_INIT Warning: Already active. STATUS:       1"));
  EXPECT_EQ(qfxState.INFO(53), 0);
}

TEST_F(QfxInstance, SymbolicPhaseOnFakes) {
  installSymbolicFakes();
  Int ierr = 0;
  QFX_INIT(inst, ierr);
  // Freedoms 1 and 2 specified in two calls: both become one-term constraints.
  sendStructure({1, 2});
  qfxState.INFO(10) = 0;
  QFX_EndMap(inst, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(inst.word(3), 3);
  EXPECT_EQ(qfxState.INFO(1), 4);
  EXPECT_EQ(qfxState.INFO(10), 2000000);
  EXPECT_EQ(qfxState.INFO(35), 0);
  EXPECT_EQ(qfxState.INFO(9), -1);
  EXPECT_EQ(qfxState.msica.size(), 26u);
  EXPECT_EQ(qfxState.mtreeLength, 8);
  EXPECT_EQ(qfxState.msifaLength, 12);
  EXPECT_EQ(qfxState.xceq, (std::vector<Int4>{1, 2, 3}));
  EXPECT_EQ(qfxState.ceq, (std::vector<Int4>{1, 2}));
  EXPECT_EQ(qfxState.mdof, (std::vector<Int4>{0, 0, 1, 1, 1, 2}));
  EXPECT_EQ(qfxState.minex, (std::vector<Int4>{1, 2, 3}));
  EXPECT_EQ(qfxState.QFXDIM(1), 3);
  EXPECT_EQ(qfxState.QFXDIM(2), 2);
  EXPECT_EQ(qfxState.QFXDIM(3), 6);
  EXPECT_EQ(qfxState.QFXDIM(5), 1);
  EXPECT_EQ(qfxState.QFXDIM(9), 2);
  // PERM starts at A + 2B + D + 4 = 16 for A = 2, B = 3, C = 1, D = 4.
  EXPECT_EQ(qfxState.context.parts[PERM].data, qfxState.msica.data() + 15);
}

TEST_F(QfxInstance, CountCheckAndAFailingPhase) {
  installSymbolicFakes();
  qfxPhases.QFXSAS = [](QfxDataContext&, QfxDim&, QfxInfo&, Int4& st) { st = 5; };
  Int ierr = 0;
  QFX_INIT(inst, ierr);
  sendStructure({1});
  qfxState.mdof[3] = -1;  // one -1 too many
  print_->fresh();
  QFX_EndMap(inst, ierr);
  const auto lines = print_->fresh();
  EXPECT_TRUE(contains(lines, " QFX_ENDMAP Wrong count of constrained degrees of freedom."));
  EXPECT_TRUE(contains(lines, " *** Error from QFX_EndMap"));
  EXPECT_TRUE(
      contains(lines, "     Error from QFXSAS   Status A =         -8 Status B =          5"));
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(inst.word(3), -1);
}

TEST_F(QfxInstance, SaveAndRestoreGiveTheSameState) {
  installSymbolicFakes();
  Int ierr = 0;
  QFX_INIT(inst, ierr);
  sendStructure({1});
  QFX_EndMap(inst, ierr);
  ASSERT_EQ(ierr, 0);
  // A factor partition in the store, the LDLt switch and a memory limit of the factorisation.
  MmfKey key{0, 0};
  Int4 st = 0;
  MMFCRE(1, key, st);
  ASSERT_EQ(st, 0);
  MmfBlock b;
  MMFNEW(key, 1, 3, 1, b, st);
  ASSERT_EQ(st, 0);
  b.data[0] = 1.5, b.data[1] = -2.5, b.data[2] = 4.0;
  MMFPUT(key, 1, 3, 1, b, st);
  qfxState.ldltFactorisation = true;
  qfxState.INFO(57) = 4321;
  qfxState.npc.clear();  // an empty array between others keeps the later reads in step
  const QfxSolverState before = qfxState;
  const QfxExchangeRegisters registers = qfxExchange;
  QFX_Save(inst, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(inst.word(3), 1);
  EXPECT_GT(inst.word(9), 0);
  EXPECT_TRUE(qfxState.meqn.empty());
  EXPECT_TRUE(qfxState.mtree.empty());
  resetQfxSolverState();
  resetQfxExchange();
  QFX_Restore(inst, ierr);
  ASSERT_EQ(ierr, 0);
  const QfxSolverState& s = qfxState;
  EXPECT_EQ(s.INFO.words, before.INFO.words);
  EXPECT_EQ(s.QFXDIM.words, before.QFXDIM.words);
  EXPECT_EQ(s.matrixTemplate, before.matrixTemplate);
  EXPECT_TRUE(s.ldltFactorisation);
  EXPECT_EQ(qfxExchange.freedoms, registers.freedoms);
  EXPECT_EQ(s.xnod, before.xnod);
  EXPECT_EQ(s.xnpc, before.xnpc);
  EXPECT_TRUE(s.npc.empty());
  EXPECT_EQ(s.meqn, before.meqn);
  EXPECT_EQ(s.msica, before.msica);
  EXPECT_EQ(s.xceq, before.xceq);
  EXPECT_EQ(s.ceq, before.ceq);
  EXPECT_EQ(s.mtreeLength, 8);
  EXPECT_TRUE(std::equal(s.mtree.begin(), s.mtree.begin() + 8, before.mtree.begin()));
  EXPECT_EQ(s.msifaLength, 12);
  EXPECT_TRUE(std::equal(s.msifa.begin(), s.msifa.begin() + 12, before.msifa.begin()));
  EXPECT_TRUE(s.minex.empty());
  EXPECT_TRUE(s.mdof.empty());
  EXPECT_EQ(s.context.parts[PERM].data, s.msica.data() + 15);
  Int4 r = 0, c = 0;
  MMFGET(key, 1, r, c, b, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(r, 3);
  EXPECT_EQ(b.data[1], -2.5);
  MMFREL(key, 1, r, c, b, st);
  // The end lets everything go.
  QFX_EndSolve(inst, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(qfxState.msica.empty());
  // A restore over a state still alive is refused (-4); once that state has ended the record
  // restores as saved.
  QFX_Restore(inst, ierr);
  ASSERT_EQ(ierr, 0);
  QFX_Restore(inst, ierr);
  EXPECT_EQ(ierr, -4);
  EXPECT_TRUE(contains(print_->fresh(), " QFX_Restore: Insufficient memory for        "));
  QFX_EndSolve(inst, ierr);
  QFX_Restore(inst, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(qfxState.INFO.words, before.INFO.words);
  EXPECT_EQ(qfxState.meqn, before.meqn);
  MMFGET(key, 1, r, c, b, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(b.data[2], 4.0);
  MMFREL(key, 1, r, c, b, st);
  QFX_EndSolve(inst, ierr);
  // A word that holds no parked state is refused.
  inst.word(9) += 1;
  QFX_Restore(inst, ierr);
  EXPECT_EQ(ierr, -6);
  // The refusal leaves the record as it was (the flag is set only on a failure).
  inst.word(9) -= 1;
  ierr = 0;
  QFX_Restore(inst, ierr);
  EXPECT_EQ(ierr, 0) << ::testing::PrintToString(print_->fresh());
  QFX_EndSolve(inst, ierr);
}

}  // namespace
}  // namespace pelmox::testing
