// The solver-neutral call layer: routing by configuration code, the warnings of
// unknown codes, the rewrite of a failing integer send, and the traces at level
// 3 only.
#include <gtest/gtest.h>

#include "qfx_test_support.hpp"
#include "solver/calls/psl_call_layer.hpp"

namespace pelmox::testing {
namespace {

using SolverCallLayer = QfxTest;

// Code 999 has no route, so each routine in the table must print its one warning and leave both
// the control words and the error flag as they were.
TEST_F(SolverCallLayer, UnknownConfigurationWarnsAndChangesNothing) {
  struct Case {
    const char* routine;
    // The four routines share this signature, which lets one loop run them through a plain
    // function pointer.
    void (*call)(PslControl&, Int&);
  };
  const Case cases[] = {{"PSL_INIT", PSL_INIT},
                        {"PSL_ENDMAP", PSL_ENDMAP},
                        {"PSL_SAVE", PSL_SAVE},
                        {"PSL_ENDSOLVE", PSL_ENDSOLVE}};
  for (const Case& c : cases) {
    PslControl inst = control(999);
    const PslControl before = inst;
    // A nonzero start value reveals a routine that sets the flag to 0 on its way out, which a
    // start at 0 would hide.
    Int ierr = 7;
    c.call(inst, ierr);
    EXPECT_EQ(ierr, 7) << c.routine;
    EXPECT_EQ(inst.words, before.words) << c.routine;
    EXPECT_EQ(print_.fresh(), std::vector<std::string>{std::string(" Warning from ") + c.routine +
                                                       ", Unknown configuration"})
        << c.routine;
  }
}

// Code 1015 is known but does no work here: real sends, receives and the end pass silently, even
// with null index arrays. The integer send has no such silent route and warns, yet still leaves
// the flag at 0.
TEST_F(SolverCallLayer, SecondConfigurationIsIgnoredButIntegerSendWarns) {
  PslControl inst = control(1015);
  PslDescriptor ides = descriptor(210, 6, 3, 1);
  Real data[3] = {1, 2, 3};
  Int ierr = 0;
  PSL_SENDDDATA(ides, nullptr, nullptr, data, inst, ierr);
  PSL_RECVDDATA(ides, 0, nullptr, 0, nullptr, 3, data, inst, ierr);
  PSL_ENDSOLVE(inst, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(print_.fresh().empty());
  PSL_SENDIDATA(ides, nullptr, nullptr, nullptr, inst, ierr);
  EXPECT_EQ(ierr, 0);
  // This warning has two blanks and no "from", unlike the text in the test above, and the
  // comparison is exact.
  EXPECT_EQ(print_.fresh(),
            std::vector<std::string>{" Warning  PSL_SENDIDATA, Unknown configuration"});
}

TEST_F(SolverCallLayer, FailingIntegerSendBecomesMinusOneNamingTheBackEnd) {
  PslControl inst = control(1002);
  Int ierr = 0;
  PSL_INIT(inst, ierr);
  // Drops whatever the initialisation printed, so the check below sees the output of the send
  // alone.
  print_.fresh();
  // A freedom number beyond the status array is refused by the solver with -6.
  PslDescriptor ides = descriptor(700, 6, 0, 0, 4);
  const Int iptr[2] = {1, 2}, ival[1] = {9};
  PSL_SENDIDATA(ides, iptr, ival, nullptr, inst, ierr);
  // The caller gets -1 in place of the solver's own -6; the printed line is what tells which back
  // end refused.
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(contains(print_.fresh(), " PSL_SendIdata Error From QFX_SENDIDATA"));
}

// Code 1015 ignores the send itself, so the lines found at level 3 come from the call layer's own
// tracing. Level 2 must stay completely silent.
TEST_F(SolverCallLayer, TracesAtLevelThreeOnly) {
  for (Int4 level : {2, 3}) {
    PslControl inst = control(1015, level);
    Int ierr = 0;
    PSL_INIT(inst, ierr);
    PslDescriptor ides = descriptor(210);
    Real x = 0;
    PSL_SENDDDATA(ides, nullptr, nullptr, &x, inst, ierr);
    const auto lines = print_.fresh();
    if (level == 2) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    EXPECT_TRUE(contains(lines, " ENTERING PSL_INIT"));
    EXPECT_TRUE(contains(lines, " LEAVING  PSL_INIT"));
    EXPECT_TRUE(contains(lines, " Entering PSL_SENDDDATA"));
    // The second number is the 210 given to descriptor().
    EXPECT_TRUE(contains(lines, "     IDES =      0    210"));
    EXPECT_TRUE(contains(lines, " Leaving  PSL_SENDDDATA"));
    EXPECT_TRUE(contains(lines, "     IERR =   0"));
  }
}

// Follows control word 3 through the calls: 2 after the preset, 1 after the initialisation of the
// dump route 1000, 0 after its end. The preset fills its words even for code 4711.
TEST_F(SolverCallLayer, PresetAndTheMatrixDumpRoute) {
  PslControl inst = control(4711);
  Int ierr = 0;
  PSL_PRESET(inst, ierr);
  EXPECT_EQ(inst.word(3), 2);
  EXPECT_EQ(inst.word(4), 5);
  inst = control(1000);
  PSL_INIT(inst, ierr);
  EXPECT_EQ(inst.word(3), 1);
  EXPECT_TRUE(contains(print_.fresh(), " HWB_INIT Matrix dump initialized."));
  // A route may cover part of the calls: code 1000 initialises and ends, but has no end of mapping
  // and gets the same warning as an unknown code.
  PSL_ENDMAP(inst, ierr);
  EXPECT_EQ(print_.fresh(),
            std::vector<std::string>{" Warning from PSL_ENDMAP, Unknown configuration"});
  PSL_ENDSOLVE(inst, ierr);
  EXPECT_EQ(inst.word(3), 0);
  // hwbStore is global and outlives the control block, so its size must drop to 0 at the end for
  // later sends to be refused.
  EXPECT_EQ(hwbStore.NPMAX, 0);
  // After the end every array is refused, nothing is written past the released
  // stores.
  PslDescriptor ides = descriptor(210, 4, 0, 1);
  const Int idx[2] = {1, 2}, iarr[1] = {1};
  Real values[1] = {1.0};
  PSL_SENDDDATA(ides, idx, iarr, values, inst, ierr);
  EXPECT_EQ(ierr, -7);
}

}  // namespace
}  // namespace pelmox::testing
