// Numerical data exchange on fake phases: the parameters of code 100, the busy word that
// guards transfers (and is cleared after a failure), the refusal of transformations, the
// failed factorisation and product reported through the traceback, the constraint arrays and
// their room, and the receive that switches to layout 2 for a short array.
#include "solver/calls/qfx_numerical_exchange.hpp"

#include <gtest/gtest.h>

#include "qfx_test_support.hpp"
#include "solver/calls/qfx_structure_exchange.hpp"

namespace pelmox::testing {
namespace {

class QfxNumericalExchange : public QfxStartedTest {
 protected:
  QfxNumericalExchange() : QfxStartedTest(1005) {}
  Int sendD(PslDescriptor ides, std::vector<Real> data, std::vector<Int> iptr = {1, 1},
            std::vector<Int> ival = {0}) {
    Int ierr = 0;
    QFX_SendDdata(ides, iptr.data(), ival.data(), data.data(), inst, ierr);
    return ierr;
  }
};

TEST_F(QfxNumericalExchange, ParametersOfCode100) {
  struct Case {
    Real p3, p4, p10;
    Int word35;
    bool ldlt;
    Int limit;
  };
  const Case cases[] = {{0, 2, 0, -1, true, 2000000},
                        {-2, 1, 5000, 0, false, 5000},
                        {2.5, 2, -3, 3, true, 2000000},
                        {-2.5, 1.6, 1e5, -3, true, 100000},
                        {7, 0, 0.4, 7, false, 2000000}};
  for (const Case& c : cases) {
    std::vector<Real> p(12, 0.0);
    p[2] = c.p3, p[3] = c.p4, p[6] = 2, p[9] = c.p10, p[11] = 1e-8;
    EXPECT_EQ(sendD(descriptor(100), p), 0);
    EXPECT_EQ(qfxState.INFO(35), c.word35) << "parameter 3 = " << c.p3;
    EXPECT_EQ(qfxState.ldltFactorisation, c.ldlt) << "parameter 4 = " << c.p4;
    EXPECT_EQ(qfxState.INFO(10), c.limit) << "parameter 10 = " << c.p10;
    EXPECT_EQ(qfxState.INFO(49), 2);
    EXPECT_EQ(inst.word(7), 2);
    EXPECT_EQ(qfxState.factorisationRecord[0], 1e-8);
  }
}

TEST_F(QfxNumericalExchange, BusyTransferAndRefusedTransformations) {
  int transfers = 0;
  qfxPhases.QFX_TRANSFER_DRIVER = [&](QfxDataContext&, QfxMatrixDescriptor&, Int, Int4, Int4& n,
                                      Int4, QfxInfo&, Int4*, Int4*, Int4& st) {
    ++transfers;
    n = -4;
    st = 0;
  };
  qfxState.INFO(53) = 2;
  PslDescriptor ides = descriptor(220, 0, 1, 3);
  Int ierr = 0;
  QFX_SendDdata(ides, nullptr, nullptr, nullptr, inst, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(inst.word(3), -1);
  EXPECT_TRUE(contains(
      print_.fresh(),
      "     Error from QFX_TRANSFER_DRIVER    Status A =         -9 Status B =          2"));
  EXPECT_EQ(transfers, 0);
  // The busy word does not outlive the failed call: the next transfer runs.
  QFX_SendDdata(ides, nullptr, nullptr, nullptr, inst, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(transfers, 1);
  EXPECT_EQ(ides.word(4), 2);
  EXPECT_EQ(ides.word(6), 4);
  // Code 220 under configuration 1002 is not a send.
  inst.word(11) = 1002;
  QFX_SendDdata(ides, nullptr, nullptr, nullptr, inst, ierr);
  EXPECT_EQ(transfers, 1);
  EXPECT_EQ(sendD(descriptor(920), {0.0}), -9);
  EXPECT_EQ(print_.fresh(),
            (std::vector<std::string>{"", " *** Error from QFX_SendDdata",
                                      "     Transfomations are not yet implemented"}));
}

TEST_F(QfxNumericalExchange, FailedFactorisationAndProductThroughTheTraceback) {
  // A factorisation before any symbolic phase (state 0) is refused with -2 on the traceback.
  EXPECT_EQ(sendD(descriptor(200), {0.0}), -1);
  auto lines = print_.fresh();
  EXPECT_TRUE(contains(lines, " *** START Error Traceback *** "));
  EXPECT_TRUE(contains(
      lines, "     Error from QFXFAC_BLAS    Status A =         -4 Status B =         -2"));
  qfxPhases.QFXMUL_BLAS = [](QfxDataContext&, QfxMatrixDescriptor&, Int, Int, QfxInfo&, Int4*,
                             Int4*, Int4, Int4, Real* x, Real* y, QfxTraceback& t) {
    EXPECT_EQ(x[0], 1.0);
    EXPECT_EQ(y[0], 2.0);
    QFX_TRACEBACK_PUSH(t, -11, "QFXMU1");
  };
  EXPECT_EQ(sendD(descriptor(950, 0, 1, 1), {1.0, 2.0}, {1, 2}), -1);
  lines = print_.fresh();
  EXPECT_TRUE(contains(lines, " *** Error From QFXMU1     Code =       -11"));
  EXPECT_TRUE(contains(
      lines, "     Error from QFXMUL_BLAS    Status A =        -11 Status B =        -11"));
  EXPECT_TRUE(qfxExchange.sendTrace.empty());
}

TEST_F(QfxNumericalExchange, ConstraintDataAndItsRoom) {
  inst.word(11) = 1002;
  Int ierr = 0;
  PslDescriptor d400 = descriptor(400, 6, 2);
  const Int xnod[3] = {1, 3, 5}, one[2] = {1, 1};
  QFX_SendIdata(d400, one, xnod, nullptr, inst, ierr);
  PslDescriptor d700 = descriptor(700, 6);
  QFX_SendIdata(d700, one, xnod, nullptr, inst, ierr);  // mdof of 4 freedoms, none specified
  ASSERT_EQ(ierr, 0);
  // Two equations: u3 = 0.5 u1 and u4 = 2 u2 - u1 (terms: dependent freedom first).
  EXPECT_EQ(
      sendD(descriptor(333, 6, 0, 2, 5), {1.0, -0.5, 1.0, -2.0, 1.0}, {1, 3, 6}, {3, 1, 4, 2, 1}),
      0);
  EXPECT_EQ(qfxState.xceq, (std::vector<Int4>{1, 3, 6}));
  EXPECT_EQ(qfxState.ceq, (std::vector<Int4>{3, 1, 4, 2, 1}));
  EXPECT_EQ(qfxState.tcc, (std::vector<Real>{1.0, -0.5, 1.0, -2.0, 1.0}));
  EXPECT_EQ(qfxState.mdof, (std::vector<Int4>{1, 1, -3, -3}));
  // The arrays got their room once: a further equation is refused whole.
  EXPECT_EQ(sendD(descriptor(333, 6, 0, 1, 1), {1.0}, {1, 2}, {2}), -2);
  EXPECT_TRUE(contains(print_.fresh(), "     Insufficient memory for integer array xceq"));
  EXPECT_EQ(qfxState.xceq, (std::vector<Int4>{1, 3, 6}));
  EXPECT_EQ(qfxState.mdof, (std::vector<Int4>{1, 1, -3, -3}));
  // A dependent freedom outside the freedoms is refused.
  resetQfxSolverState();
  resetQfxExchange();
  EXPECT_EQ(sendD(descriptor(333, 6, 0, 1, 1), {1.0}, {1, 2}, {1}), -6);
}

TEST_F(QfxNumericalExchange, ShortReceiveSwitchesToLayoutTwo) {
  inst.word(11) = 1002;
  qfxState.QFXDIM(3) = 6;
  qfxExchange.columnCount = 2;
  qfxState.INFO(13) = 3;
  Int4 seenFirst = 0;
  qfxPhases.QFXOUT = [&](QfxDataContext&, Int4 first, Int4, Int4, Int4, Int4, Int4, Int4*, Int4*,
                         Int4*, QfxInfo&, Int4* list, Real* out, Int4, Int4, Int4& st) {
    seenFirst = first;
    for (Int4 k = 0; k < first; ++k) out[k] = list[k + 1];
    st = 0;
  };
  std::vector<Real> da(6, 0.0);
  Int4 ia1[2] = {10, 0}, ia2[3] = {2, 4, 5};
  // 6 freedoms x 2 columns do not fit 6 values: layout 2 with 2 x 3 = 6 values fits.
  PslDescriptor ides = descriptor(220, 0, 0, 2);
  Int ierr = 0;
  QFX_RecvDData(ides, 2, ia1, 3, ia2, 6, da.data(), inst, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ides.word(4), 2);
  EXPECT_EQ(ides.word(9), 2);
  EXPECT_EQ(ia1[1], 12);
  EXPECT_EQ(seenFirst, 2);
  EXPECT_EQ(da[0], 4.0);
  // Five values do not: too small, and a count beyond IA2 is refused the same way.
  ides = descriptor(220, 0, 0, 2);
  QFX_RecvDData(ides, 2, ia1, 3, ia2, 5, da.data(), inst, ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_TRUE(
      contains(print_.fresh(), "     Output array is too small       220         2        -1"));
  ia2[0] = 7;
  ides = descriptor(220, 2, 0, 2);
  QFX_RecvDData(ides, 2, ia1, 3, ia2, 6, da.data(), inst, ierr);
  EXPECT_EQ(ierr, -3);
}

// Layout 4: the retained equations listed by the solver, their rows copied into DA; DA must
// hold the retained rows by the columns. A supernode listing more equations than there are
// retained freedoms hands on no more than that.
TEST_F(QfxNumericalExchange, RetainedRowsByLayoutFour) {
  inst.word(11) = 1002;
  qfxState.QFXDIM(3) = 6;
  qfxState.INFO(27) = 3;
  qfxExchange.columnCount = 2;
  Int4 listed = 2, wanted = -1, copied = -1;
  qfxPhases.QFX_SUPERNODE_EQUATIONS = [&](QfxDataContext&, Int4 want, Int4& found, Int4* list,
                                          Int4, Int4& st) {
    wanted = want;
    for (Int4 k = 0; k < std::min<Int4>(listed, 3); ++k) list[k] = 4 + k;
    found = listed;
    st = 0;
  };
  qfxPhases.QFXOUT = [&](QfxDataContext&, Int4 first, Int4, Int4, Int4, Int4, Int4, Int4*, Int4*,
                         Int4*, QfxInfo&, Int4* list, Real* out, Int4, Int4, Int4& st) {
    copied = first;
    for (Int4 k = 0; k < first; ++k) out[k] = list[k];
    st = 0;
  };
  struct Case {
    const char* what;
    Int4 listed;
    Int room;
    Int ierr;
    Int4 rows;
  } cases[] = {
      {"two of three retained rows", 2, 6, 0, 2},
      {"a list longer than the retained rows is cut", 5, 6, 0, 3},
      {"DA shorter than retained rows by columns", 2, 5, -3, -1},
  };
  for (const Case& c : cases) {
    listed = c.listed;
    copied = -1;
    std::vector<Real> da(6, 0.0);
    Int4 ia1[2] = {10, 0}, ia2[1] = {9};
    PslDescriptor ides = descriptor(220, 4, 0, 2);
    Int ierr = 0;
    QFX_RecvDData(ides, 2, ia1, 1, ia2, c.room, da.data(), inst, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.what;
    EXPECT_EQ(copied, c.rows) << c.what;
    if (c.ierr != 0) continue;
    EXPECT_EQ(wanted, 9) << c.what;
    EXPECT_EQ(ides.word(5), c.rows) << c.what;
    EXPECT_EQ(ides.word(6), 2) << c.what;
    EXPECT_EQ(ia1[1], 10 + c.rows) << c.what;
    EXPECT_EQ(da[0], 4.0) << c.what;
  }
}

// Backward substitution receives (1004 with external vectors, 1005): a DA shorter than the
// equations by the columns fails before the solver runs, naming the substitution.
TEST_F(QfxNumericalExchange, BackwardReceivesRefuseAShortArray) {
  qfxState.INFO(8) = 4;
  bool solved = false;
  qfxPhases.QFXBSL_BLAS = [&](QfxDataContext&, QfxMatrixDescriptor&, std::array<Int4, 2>&,
                              QfxInfo&, Int4*, Int4*, Int4, Real*, QfxTraceback&) {
    solved = true;
  };
  for (const Int4 config : {1004, 1005}) {
    for (const Int4 layout : {0, 6}) {
      SCOPED_TRACE(::testing::Message() << config << " layout " << layout);
      inst.word(11) = config;
      solved = false;
      std::vector<Real> da(7, 0.0);
      PslDescriptor ides = descriptor(220, layout, 1, 2);
      Int ierr = 0;
      QFX_RecvDData(ides, 0, nullptr, 0, nullptr, 7, da.data(), inst, ierr);
      EXPECT_EQ(ierr, -1);
      EXPECT_FALSE(solved);
      EXPECT_TRUE(contains(print_.fresh(), "     Error from QFXBSL_BLAS   Status A =        -12 Status B =          7"));
      inst.word(3) = 1;  // the failure marked the instance
    }
  }
}

}  // namespace
}  // namespace pelmox::testing
