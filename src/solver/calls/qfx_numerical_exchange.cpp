// Numerical data exchange of the solver (see the header).
#include "solver/calls/qfx_numerical_exchange.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "datahandling/timers_and_run_log.hpp"
#include "platform/units.hpp"
#include "solver/calls/assembled_matrices.hpp"
#include "solver/calls/numeric_model_report.hpp"
#include "solver/calls/partition_store.hpp"
#include "solver/calls/psl_trace_lines.hpp"
#include "solver/calls/qfx_lifecycle.hpp"
#include "solver/calls/qfx_phase_table.hpp"
#include "solver/calls/solver_state.hpp"

namespace pelmox {
namespace {

// Phase timers of the numerical operations (0-based).
enum Timer {
  kVariantFactorisation = 5,
  kFactorisation = 6,
  kForward = 7,
  kBackward = 8,
  kMultiplication = 9
};

// A configuration outside this range makes both entry points return before IERR is assigned, so
// the caller then still sees the value it passed in.
bool configured(const PslControl& inst) {
  const Int c = inst.word(inst::kConfiguration);
  return c >= 1001 && c <= 1010;
}

// A real parameter that stands for an integer: nearest, halves away from zero.
Int rounded(Real v) { return Int(v + std::copysign(0.5, v)); }

// A return inside STEP leaves just the lambda, so the time is still booked and the code after the
// timed call still runs. Failures inside a step must therefore travel through captured variables
// such as the trace, the status or IERR. If the step throws, the slot keeps its old value.
template <class F>
void timed(Timer slot, F step) {
  Real& acc = qfxState.phaseTimers[std::size_t(slot)];
  const Real t0 = CPUS00(acc);
  step();
  acc = CPUS00(t0);
}

// The error block of a failed step: " *** Error from ROUTINE", the failure name
// with the step's code and the called routine's status; IERR -1, status word
// -1. SPACING is the blank run before "Status A".
void stepFailure(const char* routine, const char* spacing, PslControl& inst, Int& ierr, Int code,
                 Int status) {
  const Int unit = inst.word(inst::kUnit);
  writeQfxLine(unit, "");
  writeQfxLine(unit, std::string(" *** Error from ") + routine);
  writeQfxLine(unit, "     Error from " + qfxExchange.failureName + spacing + "Status A = " +
                          rightAligned(code, 10) + " Status B = " + rightAligned(status, 10));
  ierr = -1;
  inst.word(inst::kStatus) = -1;
}

// The pointers are fetched afresh where a phase is called, because reallocating mtree or msifa
// would leave a stored pointer dangling.
Int4* mtreeData() { return qfxState.mtree.data(); }
Int4* msifaData() { return qfxState.msifa.data(); }

// Context and matrix descriptor for one phase call, filled on construction. The phases take both
// by non-const reference, so each operation builds its own object instead of sharing one.
struct Call {
  QfxDataContext context;
  QfxMatrixDescriptor matrix;
  Call() {
    QFX_CONTEXT_SNAPSHOT(context);
    QFX_GET_TEMPLATE(matrix);
  }
};

// ---- Constraint data (333, 701)
// --------------------------------------------------------------

void constraintMemory(PslControl& inst, Int& ierr, const char* kind, const char* name, Int size,
                      Int flag) {
  const Int unit = inst.word(inst::kUnit);
  writeQfxLine(unit, "");
  writeQfxLine(unit, " *** Error from QFX_SendDdata");
  writeQfxLine(unit, std::string("     Insufficient memory for ") + kind + name + " size " +
                          rightAligned(size, 10));
  // FLAG tells the caller which kind of array ran short: -2 for the integer arrays xceq and ceq,
  // -3 for the real array tcc.
  ierr = flag;
  inst.word(inst::kStatus) = -1;
}

// Creates the constraint arrays when they do not exist: room for the specified
// freedoms found in mdof plus EQUATIONS equations and TERMS terms. False after
// a failure (reported).
bool constraintArrays(PslControl& inst, Int& ierr, Int equations, Int terms) {
  QfxSolverState& s = qfxState;
  QfxExchangeRegisters& r = qfxExchange;
  Int specified = 0;
  // An mdof entry of -2 counts as one specified freedom. The larger of this count and the
  // registered one is used, so that the arrays also have room for the specified freedoms that code
  // 701 appends later.
  for (Int4 v : s.mdof) specified += v == -2;
  specified = std::max(specified, r.specifiedCount);
  equations = std::max<Int>(equations, 0);
  terms = std::max<Int>(terms, 0);
  try {
    // The arrays are sized once: a later call that finds xceq filled does not enlarge it, so the
    // first call's equation and term counts settle how much room there is. Later overruns are
    // caught by the room checks.
    if (s.xceq.empty()) {
      // A specified freedom takes one equation with one term, and xceq needs one entry more than
      // there are equations. With 3 specified freedoms, 2 equations and 5 terms, xceq gets 3+2+1 =
      // 6 entries and ceq 3+5 = 8.
      const Int nx = specified + equations + 1, nc = specified + terms;
      try {
        s.xceq.assign(std::size_t(nx), 0);
      } catch (const std::exception&) {
        constraintMemory(inst, ierr, "integer array ", "xceq", nx, -2);
        return false;
      }
      // xceq holds 1-based starts, so the first equation begins at term 1. The fill counters must
      // go back to zero with it, since they index the newly created arrays.
      s.xceq[0] = 1;
      r.constraintCount = r.equationFill = r.termFill = 0;
      try {
        s.ceq.assign(std::size_t(nc), 0);
      } catch (const std::exception&) {
        constraintMemory(inst, ierr, "integer array ", "ceq", nc, -2);
        return false;
      }
    }
    // Tested apart from xceq, so that a call after a failed tcc allocation can create tcc alone.
    // The fill counters are left as they are here.
    if (s.tcc.empty()) {
      const Int nt = specified + terms;
      try {
        s.tcc.assign(std::size_t(nt), 0.0);
      } catch (const std::exception&) {
        constraintMemory(inst, ierr, "double precision array ", "tcc", nt, -3);
        return false;
      }
    }
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// Appends one equation of N terms (freedoms F, values V) when the arrays have
// room; otherwise reports the array that is full (-2 for xceq or ceq, -3 for
// tcc) and returns false.
bool appendEquation(PslControl& inst, Int& ierr, Int n, const Int* f, const Real* v) {
  QfxSolverState& s = qfxState;
  QfxExchangeRegisters& r = qfxExchange;
  // With F equations stored, xceq uses entries 0 to F, and the new equation writes entry F+1,
  // which takes F+2 entries. The first equation thus needs a size of at least 2.
  if (r.equationFill + 2 > Int(s.xceq.size())) {
    constraintMemory(inst, ierr, "integer array ", "xceq", r.equationFill + 2, -2);
    return false;
  }
  if (r.termFill + n > Int(s.ceq.size())) {
    constraintMemory(inst, ierr, "integer array ", "ceq", r.termFill + n, -2);
    return false;
  }
  if (r.termFill + n > Int(s.tcc.size())) {
    constraintMemory(inst, ierr, "double precision array ", "tcc", r.termFill + n, -3);
    return false;
  }
  // Freedom and coefficient share one index in ceq and tcc, and both are written before the
  // closing pointer. All three room checks come first, so a refused equation leaves nothing half
  // stored.
  for (Int k = 0; k < n; ++k) {
    s.ceq[std::size_t(r.termFill)] = Int4(f[k]);
    s.tcc[std::size_t(r.termFill)] = v[k];
    ++r.termFill;
  }
  ++r.equationFill;
  // The entry is the 1-based start of the next equation and so also marks the end of this one.
  // After a first equation of 3 terms xceq[1] is 4; after a second of 2 terms xceq[2] is 6.
  s.xceq[std::size_t(r.equationFill)] = Int4(r.termFill + 1);
  return true;
}

// Refuses constraint input that is inconsistent in itself: IERR becomes -6 and the status word -1.
// It stores nothing, so arrays and mdof stay as they were provided it is called before the first
// append.
void refuseConstraint(PslControl& inst, Int& ierr, Int code, const char* what) {
  const Int unit = inst.word(inst::kUnit);
  writeQfxLine(unit, "");
  writeQfxLine(unit, " *** Error from QFX_SendDdata");
  writeQfxLine(unit, std::string("     ") + what + ", data code" + rightAligned(code, 10));
  ierr = -6;
  inst.word(inst::kStatus) = -1;
}

// Codes 333, 701 and 920. False when the call failed (reported).
bool constraintData(const PslDescriptor& ides, const Int* iptr, const Int* ival, Real* ddata,
                    PslControl& inst, Int& ierr) {
  QfxSolverState& s = qfxState;
  QfxExchangeRegisters& r = qfxExchange;
  const Int code = ides.word(2), w5 = ides.word(5), w6 = ides.word(6), w7 = ides.word(7);
  // The arrays must exist before the room checks below, which measure against their sizes. Words 6
  // and 7 give the equation and term counts that size them on the first call.
  if (!constraintArrays(inst, ierr, w6, w7)) return false;
  QFX_CONTEXT_POINT();
  // Room for EQUATIONS more equations of TERMS terms in all, checked before anything of the
  // call is stored, so that a refused call leaves the arrays and mdof as they were.
  auto room = [&](Int equations, Int terms) {
    // The same bound as in appendEquation, taken for the whole call. With 2 equations stored and 3
    // to come, xceq must hold 2+3+1 = 6 entries.
    if (r.equationFill + equations + 1 > Int(s.xceq.size())) {
      constraintMemory(inst, ierr, "integer array ", "xceq", r.equationFill + equations + 1, -2);
      return false;
    }
    if (r.termFill + terms > Int(s.ceq.size())) {
      constraintMemory(inst, ierr, "integer array ", "ceq", r.termFill + terms, -2);
      return false;
    }
    if (r.termFill + terms > Int(s.tcc.size())) {
      constraintMemory(inst, ierr, "double precision array ", "tcc", r.termFill + terms, -3);
      return false;
    }
    return true;
  };
  if (code == 701) {
    // Each specified freedom becomes an equation with a single term, so the same number serves for
    // equations and terms. A negative count is taken as zero, and the loop below then stores
    // nothing.
    if (!room(std::max<Int>(w5, 0), std::max<Int>(w5, 0))) return false;
    // The count is replaced, not added to, whereas the 333 counters below grow from call to call.
    r.specifiedCount = w5;
    for (Int i = 0; i < w5; ++i)
      if (!appendEquation(inst, ierr, 1, &ival[i], &ddata[i])) return false;
  } else if (code == 333) {
    // The statuses are needed twice: their number bounds the valid freedoms, and the dependent
    // freedom of each equation is marked in them.
    if (s.mdof.empty() && w6 > 0) {
      refuseConstraint(inst, ierr, code, "Constraint equations before the freedom statuses");
      return false;
    }
    // Every equation is checked before anything of the call is stored.
    for (Int j = 0; j < w6; ++j) {
      // IPTR holds 1-based starts and needs one entry past the last equation. With IPTR = 1, 4, 6
      // the first equation uses IVAL[0] to IVAL[2] and the second IVAL[3] and IVAL[4].
      const Int first = iptr[j], n = iptr[j + 1] - iptr[j];
      if (first < 1 || n < 1) {
        refuseConstraint(inst, ierr, code, "Constraint equation without terms");
        return false;
      }
      for (Int k = 0; k < n; ++k)
        if (ival[first - 1 + k] < 1 || ival[first - 1 + k] > Int(s.mdof.size())) {
          refuseConstraint(inst, ierr, code, "Constraint term outside the freedoms");
          return false;
        }
    }
    // The difference of the last and first pointers is the number of terms in the whole call: for
    // IPTR = 1, 4, 6 it is 6-1 = 5.
    if (!room(std::max<Int>(w6, 0), w6 > 0 ? iptr[w6] - iptr[0] : 0)) return false;
    for (Int j = 0; j < w6; ++j) {
      const Int first = iptr[j], n = iptr[j + 1] - iptr[j];
      // The first term of an equation names its dependent freedom, which gets status -3. The order
      // of the terms within an equation therefore matters, and an earlier status of that freedom
      // is overwritten.
      s.mdof[std::size_t(ival[first - 1] - 1)] = -3;
      if (!appendEquation(inst, ierr, n, &ival[first - 1], &ddata[first - 1])) return false;
    }
    r.constraintCount += std::max<Int>(w6, 0);
    r.constrainedCount += std::max<Int>(w6, 0);
  } else if (code == 920) {
    const Int unit = inst.word(inst::kUnit);
    writeQfxLine(unit, "");
    writeQfxLine(unit, " *** Error from QFX_SendDdata");
    writeQfxLine(unit, "     Transfomations are not yet implemented");
    // This refusal has its own code and leaves the status word as it was, unlike the other
    // constraint failures.
    ierr = -9;
    return false;
  }
  QFX_CONTEXT_POINT();
  return true;
}

// Prints the traceback of a failed phase and reports the step; false when it
// failed.
bool tracebackClear(QfxTraceback& trace, const char* routine, const char* spacing, const char* name,
                    Int code, PslControl& inst, Int& ierr) {
  // An empty trace is the sign of success. Otherwise the newest code in it becomes Status B of the
  // error block, while CODE, which identifies the step, becomes Status A.
  if (trace.empty()) return true;
  const Int4 newest = QFX_TRACEBACK_CODE(trace);
  QFX_TRACEBACK_PRINT(trace, inst.word(inst::kUnit));
  qfxExchange.failureName = name;
  stepFailure(routine, spacing, inst, ierr, code, newest);
  return false;
}

// ---- Send
// ------------------------------------------------------------------------------------

// The work of one send; false when the call ended early (failure or refusal).
bool send(PslDescriptor& IDES, const Int* IPTR, const Int* IVAL, Real* DDATA, PslControl& INST,
          Int& IERR) {
  QfxSolverState& s = qfxState;
  QfxExchangeRegisters& r = qfxExchange;
  const Int unit = INST.word(inst::kUnit);
  const Int code = IDES.word(2), config = INST.word(inst::kConfiguration);
  const Int nfree = s.QFXDIM(3);
  const bool retained = s.QFXDIM(5) > 0;
  auto fail = [&](const char* name, Int stepCode, Int status) {
    r.failureName = name;
    stepFailure("QFX_SendDdata", "    ", INST, IERR, stepCode, status);
    return false;
  };
  Int4 st = 0;
  switch (code) {
    case 100: {
      Int p3 = rounded(DDATA[2]);
      // The parameter 0 is stored as -1 and -2 as 0; other values pass unchanged. Rounding comes
      // first, so 0.2 counts as 0 and -1.8 as -2.
      s.INFO(35) = p3 == 0 ? -1 : (p3 == -2 ? 0 : p3);
      s.ldltFactorisation = rounded(DDATA[3]) == 2;
      s.INFO(50) = unit;
      s.INFO(49) = rounded(DDATA[6]);
      // The level is written back to the control record because every later send with another code
      // copies it from there into INFO 49.
      INST.word(inst::kLevel) = Int4(s.INFO(49));
      INST.word(inst::kReport) = Int4(rounded(DDATA[7]));
      const Int limit = rounded(DDATA[9]);
      // A limit below 1 selects 2000000. The adopted value sits in INFO 10, from which the store's
      // limit is set here and again after a factorisation.
      s.INFO(10) = limit < 1 ? 2000000 : limit;
      s.factorisationRecord[0] = DDATA[11];
      if (config > 1001) {
        MMFLIM(s.INFO(10), 0);
        // The factor's chunks stay in memory while they fit: the solves then read no file.
        mmfStore.keepWrittenChunks = true;
      }
      if (INST.word(inst::kReport) > 0) numericModelReport(unit);
      return true;
    }
    case 200:
    case 240: {
      Call c;
      // Code 240 switches the mode on and code 200 switches it off again, so a plain factorisation
      // does not inherit the setting of an earlier variant one.
      s.loadAssemblyMode = code == 240;
      timed(code == 200 ? kFactorisation : kVariantFactorisation, [&] {
        qfxPhases.QFXFAC_BLAS(c.context, c.matrix, s.mtreeLength, s.msifaLength, s.INFO,
                              mtreeData(), msifaData(), s.factorisationRecord, r.sendTrace);
      });
      if (!tracebackClear(r.sendTrace, "QFX_SendDdata", "    ", "QFXFAC_BLAS", -4, INST, IERR))
        return false;
      // The factorisation raises the working limit to what its largest steps need; the store
      // works to that limit from here on, as it does when the factor is restored from a saved
      // state. Left at the user's limit, every hand-back of the solves would page everything
      // out and the forward solve would re-read its own working fronts.
      if (config > 1001) MMFLIM(s.INFO(10), 0);
      // The step for the retained freedoms needs the finished factor, so it follows the trace
      // check. It reports through its own status, where a negative value is a failure and a
      // positive one is let through.
      if (code == 200 && retained) {
        qfxPhases.QFXEXK(c.context, c.matrix, nfree, s.INFO, mtreeData(), msifaData(), st);
        if (st < 0) return fail("QFXEXK", -6, st);
      }
      return true;
    }
    case 210: {
      if (config > 1005) return true;
      r.sendVectorCount = IDES.word(5);
      // The register outlives the call: the later receive of code 220 under configurations 1002
      // and 1003 takes its number of columns from here.
      r.columnCount = IDES.word(6);
      Call c;
      // Under configuration 1005 a vector count of zero turns the mode on, and the same zero lets
      // the call go on to QFXEXV below. A nonzero count ends after the forward solve.
      if (config == 1005) s.loadAssemblyMode = r.sendVectorCount == 0;
      timed(kForward, [&] {
        qfxPhases.QFXFSL_BLAS(c.context, c.matrix, s.mtreeLength, s.msifaLength, s.INFO,
                              mtreeData(), msifaData(), Int4(r.sendVectorCount),
                              Int4(r.columnCount), DDATA, r.sendTrace);
      });
      if (!tracebackClear(r.sendTrace, "QFX_SendDdata", "    ", "QFXFSL_BLAS", -8, INST, IERR))
        return false;
      if (config == 1005) {
        if (r.sendVectorCount != 0) return true;
        if (s.INFO(53) != 0) return fail("QFXEXV", -9, s.INFO(53));
        // INFO 53 marks an operation as running, and a nonzero value on entry is refused just
        // above. An early return on failure may leave it set, since the entry point clears it
        // after send returns.
        s.INFO(53) = 2;
        qfxPhases.QFXEXV(c.context, c.matrix, nfree, DDATA, Int4(r.sendVectorCount),
                         Int4(r.columnCount), s.INFO, mtreeData(), msifaData(), st);
        if (st < 0) return fail("QFXEXV", -10, st);
        s.INFO(53) = 0;
      } else if (retained) {
        qfxPhases.QFXEXS(c.context, c.matrix, nfree, Int4(r.columnCount), s.INFO, mtreeData(),
                         msifaData(), st);
        if (st < 0) return fail("QFXEXS", -10, st);
      }
      return true;
    }
    case 220: {
      if (config != 1005) return true;
      if (IDES.word(4) == 0) IDES.word(4) = 2;
      r.sendVectorCount = IDES.word(5);
      r.columnCount = 0;
      // The driver may change the sign of its argument, so it gets a local copy. The descriptor
      // receives the absolute value after success and keeps the caller's value after a failure.
      Int4 transfer = IDES.word(6);
      if (s.INFO(53) != 0) return fail("QFX_TRANSFER_DRIVER", -9, s.INFO(53));
      s.INFO(53) = 123;
      Call c;
      qfxPhases.QFX_TRANSFER_DRIVER(c.context, c.matrix, nfree, Int4(r.columnCount), transfer, 123,
                                    s.INFO, mtreeData(), msifaData(), st);
      if (st != 0) return fail("QFX_TRANSFER_DRIVER", -4, st);
      s.INFO(53) = 0;
      IDES.word(6) = std::abs(transfer);
      // In these two states the vector count is set to zero, so the entry point's own check also
      // finds the work storage due for release. In other states a nonzero count keeps it for later
      // calls.
      if (s.INFO(1) == 6 || s.INFO(1) == 7) {
        r.sendVectorCount = 0;
        QFX_RELEASE_WORK();
      }
      return true;
    }
    case 290: {
      r.sendVectorCount = IDES.word(5);
      r.externalVectorCount = IDES.word(6);
      if (s.INFO(53) != 0) return fail("QFXEXV", -9, s.INFO(53));
      s.INFO(53) = 2;
      Call c;
      // The sixteen descriptor words go to INFO 81 to 96 (word 1 to 81, word 16 to 96) and must be
      // there before QFXEXV runs, which is handed INFO but not the descriptor.
      for (Int k = 1; k <= 16; ++k) s.INFO(80 + k) = IDES.word(k);
      qfxPhases.QFXEXV(c.context, c.matrix, nfree, DDATA, Int4(r.sendVectorCount),
                       Int4(r.externalVectorCount), s.INFO, mtreeData(), msifaData(), st);
      if (st < 0) return fail("QFXEXV", -10, st);
      s.INFO(53) = 0;
      return true;
    }
    case 333:
    case 701:
    case 920:
      return constraintData(IDES, IPTR, IVAL, DDATA, INST, IERR);
    case 950: {
      r.sendVectorCount = IDES.word(5);
      r.columnCount = IDES.word(6);
      // With the merged matrix kept in sparse form, the product reads its own entries only;
      // the stored blocks carry the fill of the factor. Anything the sparse form cannot serve
      // goes to the stored blocks, whose checks report it.
      QfxSparseSymmetric& A = s.assembledMatrix;
      const Int ld = r.sendVectorCount, nrhs = r.columnCount;
      // IPTR gives the 1-based positions of the operand and the result within DDATA, so 1 becomes
      // offset 0.
      const Real* x = DDATA + (IPTR[0] - 1);
      Real* y = DDATA + (IPTR[1] - 1);
      const bool stateServes = s.INFO(1) == 6 || s.INFO(1) == 7 || s.INFO(1) == 9;
      // The sparse product needs columns long enough for all equations and blocks that do not
      // overlap. With a column length of 100 and 2 columns, each block has 200 entries: IPTR = 1,
      // 201 passes, while 1, 151 overlaps and goes to the stored blocks.
      if (!A.empty() && A.n == s.INFO(8) && stateServes && ld >= A.n && nrhs >= 0 &&
          (nrhs == 0 || x >= y + ld * nrhs || y >= x + ld * nrhs)) {
        timed(kMultiplication, [&] {
          qfxSparseProductShared(A, ld, nrhs, x, y);
          // Rows past the equations are cleared, as the stored blocks' product clears them.
          for (Int i = 0; i < nrhs; ++i) std::fill(y + i * ld + A.n, y + (i + 1) * ld, 0.0);
        });
        return true;
      }
      Call c;
      timed(kMultiplication, [&] {
        qfxPhases.QFXMUL_BLAS(c.context, c.matrix, s.mtreeLength, s.msifaLength, s.INFO,
                              mtreeData(), msifaData(), Int4(r.sendVectorCount),
                              Int4(r.columnCount), DDATA + (IPTR[0] - 1), DDATA + (IPTR[1] - 1),
                              r.sendTrace);
      });
      // A failed product is reported here, not left for the next call to stumble
      // on.
      return tracebackClear(r.sendTrace, "QFX_SendDdata", "    ", "QFXMUL_BLAS", -11, INST, IERR);
    }
    // Other codes are accepted without work and return IERR 0.
    default:
      return true;
  }
}

// ---- Receive
// ---------------------------------------------------------------------------------

void tooSmall(PslControl& inst, const PslDescriptor& ides, Int& ierr, Int check) {
  // The printed numbers are the data code, the layout word and CHECK, which tells the failed size
  // tests apart. The status word is untouched, so a receive that was merely given too little room
  // does not mark the instance failed.
  const Int unit = inst.word(inst::kUnit);
  writeQfxLine(unit, "");
  writeQfxLine(unit, " *** Error from QFX_RecvDData");
  writeQfxLine(unit, "     Output array is too small" + rightAligned(ides.word(2), 10) +
                          rightAligned(ides.word(4), 10) + rightAligned(check, 10));
  ierr = -3;
}

void receiveMemory(PslControl& inst, Int& ierr) {
  const Int unit = inst.word(inst::kUnit);
  writeQfxLine(unit, "");
  writeQfxLine(unit, " *** Error from QFX_RecvDData");
  writeQfxLine(unit, "     Insufficient memory for arrayELMAT");
  ierr = -2;
  inst.word(inst::kStatus) = -1;
}

void receive(PslDescriptor& IDES, Int N1, Int4* IA1, Int N2, Int4* IA2, Int N3, Real* DA,
             PslControl& INST, Int& IERR) {
  QfxSolverState& s = qfxState;
  QfxExchangeRegisters& r = qfxExchange;
  const Int unit = INST.word(inst::kUnit);
  const Int code = IDES.word(2), config = INST.word(inst::kConfiguration);
  const Int nfree = s.QFXDIM(3);
  auto fail = [&](const char* name, Int stepCode, Int status) {
    r.failureName = name;
    stepFailure("QFX_RecvDData", "   ", INST, IERR, stepCode, status);
  };
  auto traceFailed = [&](const char* name, Int stepCode) {
    return !tracebackClear(r.receiveTrace, "QFX_RecvDData", "   ", name, stepCode, INST, IERR);
  };
  Int4 st = 0;
  if (code == 100 || code == 940) {
    if (N3 < 4) return tooSmall(INST, IDES, IERR, -4);
    std::copy(s.factorisationRecord.begin(), s.factorisationRecord.end(), DA);
    return;
  }
  if (code == 950) {
    r.receiveVectorCount = IDES.word(5);
    r.columnCount = IDES.word(6);
    qfxPhases.QFXMUL_BACK(Int4(r.receiveVectorCount), Int4(r.columnCount), DA, r.receiveTrace);
    traceFailed("QFXMUL_BLAS", -4);
    return;
  }
  // Any other code leaves the output arrays untouched and returns IERR 0.
  if (code != 220) return;
  // The first entry carries descriptor word 6 with its sign, the second the size of the work
  // array, which stays 0 unless the backward solve below reserves one.
  std::array<Int4, 2> block{IDES.word(6), 0};
  if (config == 1002 || config == 1003) {
    timed(kBackward, [&] {
      Int4 layout = IDES.word(4);
      // When DA cannot hold the whole solution the layout changes to 2, and the descriptor tells
      // the caller so. With 1000 freedoms and 3 columns, a DA of 2000 entries is below 3000 and
      // leads to layout 2, whose own size test follows.
      if (layout == 0 && N3 < nfree * r.columnCount) layout = IDES.word(4) = 2;
      if (layout == 2 && N3 < r.columnCount * s.INFO(13)) return tooSmall(INST, IDES, IERR, -1);
      if (layout == 4 && N3 < r.columnCount * s.INFO(27)) return tooSmall(INST, IDES, IERR, -2);
      Call c;
      const Int rr = s.INFO(27);
      // The backward solve runs only in these states; in others the call goes straight to the
      // output of values already there.
      if (s.INFO(1) == 6 || s.INFO(1) == 7) {
        // With INFO 27 = 10, word 6 = -2 and 4 columns, this gives 10 * (10 + 3 * 4) = 220
        // entries. The reservation takes the number by reference and signals failure by making it
        // negative.
        Int entries = rr * (rr + 3 * std::max<Int>(std::abs(IDES.word(6)), r.columnCount));
        QFX_RESERVE_CWORK(entries);
        if (entries < 0) return receiveMemory(INST, IERR);
        block = {IDES.word(6), Int4(entries)};
        if (s.QFXDIM(5) > 0) {
          qfxPhases.QFXINV(c.context, c.matrix, nfree, Int4(r.columnCount), block, s.INFO,
                           mtreeData(), msifaData(), st);
          if (st != 0) return fail("QFXINV", -4, st);
        }
        IDES.word(6) = std::abs(block[0]);
        // Zero here makes the entry point release the work storage once the receive is over, even
        // if a later step fails.
        r.receiveVectorCount = 0;
        qfxPhases.QFXBSL_BLAS(c.context, c.matrix, block, s.INFO, mtreeData(), msifaData(), 0,
                              qfxWork.CWORK.data.data(), r.receiveTrace);
        if (traceFailed("QFXBSL_BLAS", -5)) return;
      }
      // The tail starts 3 * INFO(11) + 3 entries into the tree, at index 15 for 4 supernodes. When
      // the tree is too short the pointer is null, and the default output phase answers that with
      // a status of its own instead of reading past the end.
      Int4* tail = s.mtree.size() > std::size_t(3 * s.INFO(11) + 3) && 3 * s.INFO(11) + 3 >= 0
                       ? mtreeData() + 3 * s.INFO(11) + 3
                       : nullptr;
      // FIRST selects the mode: 0 for the whole solution, a negative supernode number, or a
      // positive count of listed equations. The result is left in ST, which the caller must test
      // after the call.
      auto out = [&](Int4 first, Int4 neq, Int4* list) {
        qfxPhases.QFXOUT(c.context, first, neq, Int4(s.INFO(8)), Int4(s.INFO(11)),
                         Int4(r.columnCount), Int4(s.INFO(15)), mtreeData(), tail, msifaData(),
                         s.INFO, list, DA, c.matrix[12], Int4(unit), st);
      };
      if (layout == 0) {
        // Mode 0: the whole solution in host equation order.
        out(0, Int4(nfree), nullptr);
        if (st != 0) return fail("QFXOUT", -10, st);
        IDES.word(5) = Int4(nfree);
        IDES.word(6) = Int4(r.columnCount);
      } else if (layout == 2) {
        if (N2 < 1) return tooSmall(INST, IDES, IERR, -1);
        const Int n = IA2[0];
        // A negative entry asks for one supernode, and a number past the last one ends the call
        // with IERR 1. With 4 supernodes -4 is still served and -5 is not, so a caller can step
        // downwards until it sees the 1.
        if (n + s.INFO(11) < 0) {
          IERR = 1;
          return;
        }
        if (n > N2) return tooSmall(INST, IDES, IERR, -1);
        Int4 count = Int4(n);
        if (n < 0) {
          // Supernode -n: the host equations of its columns into IA2, whose room is N2 (not
          // the negative block number), then their values into DA through the list of the
          // supernode's own solver equations.
          out(Int4(n), Int4(std::min<Int>(N2, nfree)), IA2);
          if (st != 0) return fail("QFXOUT", -11, st);
          const Int js = -n;
          // The tree begins with the first column of each supernode, so neighbouring entries
          // differ by the column count. With 1, 4, 9 and a request of -2 the count is 9-4 = 5.
          count = s.mtree[std::size_t(js)] - s.mtree[std::size_t(js - 1)];
          if (!tail || count * r.columnCount > N3) return tooSmall(INST, IDES, IERR, -1);
          // The tail entry is the 1-based start of the supernode's rows in msifa, of which the
          // first COUNT are its own columns. The list is copied because the output phase takes it
          // through a writable pointer.
          std::vector<Int4> equations(msifaData() + (tail[js - 1] - 1),
                                      msifaData() + (tail[js - 1] - 1) + count);
          out(count, count, equations.data());
        } else {
          out(count, count, IA2);
        }
        if (st != 0) return fail("QFXOUT", -11, st);
        IDES.word(5) = Int4(nfree);
        IDES.word(6) = block[0];
        IDES.word(9) = count;
        // IA1 describes the returned list by start and end: from a start of 1, five equations give
        // 6 as the position after the last.
        if (N1 >= 2) IA1[1] = Int4(IA1[0] + count);
      } else if (layout == 4) {
        try {
          r.equationList.assign(std::size_t(std::max<Int>(rr, 0)), 0);
        } catch (const std::exception&) {
          return receiveMemory(INST, IERR);
        }
        Int4 found = 0;
        qfxPhases.QFX_SUPERNODE_EQUATIONS(c.context, N2 >= 1 ? IA2[0] : 0, found,
                                          r.equationList.data(), Int4(unit), st);
        if (st != 0) return fail("QFX_SUPERNODE_EQUATIONS", -8, st);
        // The reported count is held within the list before it serves as a length, so the output
        // cannot run past the array.
        found = std::clamp<Int4>(found, 0, Int4(r.equationList.size()));
        out(found, found, r.equationList.data());
        if (st != 0) return fail("QFXOUT", -9, st);
        IDES.word(5) = found;
        IDES.word(6) = Int4(r.columnCount);
        if (N1 >= 2) IA1[1] = IA1[0] + found;
        r.equationList = std::vector<Int4>();
      }
    });
  } else if (config == 1004) {
    const Int layout = IDES.word(4);
    if ((layout == 0 || layout == 6) && N3 < s.INFO(8) * IDES.word(6)) {
      // Set before the failure return because the entry point decides by this register whether to
      // release the work storage, whatever the outcome.
      r.receiveVectorCount = IDES.word(5);
      return fail("QFXBSL_BLAS", -12, N3);
    }
    Call c;
    // The backward solve runs with mode -1 first, and the register goes to 0 after it has
    // succeeded. A failure in between therefore keeps the work storage.
    r.receiveVectorCount = -1;
    qfxPhases.QFXBSL_BLAS(c.context, c.matrix, block, s.INFO, mtreeData(), msifaData(), -1, DA,
                          r.receiveTrace);
    if (traceFailed("QFXBSL_BLAS", -5)) return;
    if (s.INFO(53) != 0) return fail("QFXEXV", -9, s.INFO(53));
    s.INFO(53) = 2;
    r.receiveVectorCount = 0;
    qfxPhases.QFXEXV(c.context, c.matrix, nfree, DA, 0, IDES.word(6), s.INFO, mtreeData(),
                     msifaData(), st);
    if (st < 0) return fail("QFXEXV", -10, st);
    s.INFO(53) = 0;
  } else if (config == 1005) {
    r.receiveVectorCount = IDES.word(5);
    const Int layout = IDES.word(4);
    if ((layout == 0 || layout == 6) && N3 < s.INFO(8) * IDES.word(6))
      return fail("QFXBSL_BLAS", -12, N3);
    // A count of zero turns the mode on; another count leaves it as the previous call set it.
    if (IDES.word(5) == 0) s.loadAssemblyMode = true;
    Call c;
    qfxPhases.QFXBSL_BLAS(c.context, c.matrix, block, s.INFO, mtreeData(), msifaData(),
                          Int4(r.receiveVectorCount), DA, r.receiveTrace);
    traceFailed("QFXBSL_BLAS", -5);
  }
}

}  // namespace

void QFX_SendDdata(PslDescriptor& IDES, const Int* IPTR, const Int* IVAL, Real* DDATA,
                   PslControl& INST, Int& IERR) {
  QfxSolverState& s = qfxState;
  // Code 100 is left out because it brings its own level in DDATA. The copy is made even for
  // configurations the solver does not otherwise serve.
  if (IDES.word(2) != 100) s.INFO(49) = INST.word(inst::kLevel);
  if (!configured(INST)) return;
  IERR = 0;
  qfxExchange.failureName.assign(11, ' ');
  const bool completed = send(IDES, IPTR, IVAL, DDATA, INST, IERR);
  s.INFO(53) = 0;  // no operation runs past the call, whatever its outcome
  // The register may date from an earlier call, since several codes do not set it. A failed send
  // keeps the work storage.
  if (completed && qfxExchange.sendVectorCount == 0) QFX_RELEASE_WORK();
}

void QFX_RecvDData(PslDescriptor& IDES, Int N1, Int4* IA1, Int N2, Int4* IA2, Int N3, Real* DA,
                   PslControl& INST, Int& IERR) {
  if (!configured(INST)) return;
  IERR = 0;
  qfxExchange.failureName.assign(11, ' ');
  receive(IDES, N1, IA1, N2, IA2, N3, DA, INST, IERR);
  qfxState.INFO(53) = 0;
  // Unlike the send, the release here does not depend on success, so a failed receive with a zero
  // count also frees the work storage. The equation list is dropped on every path, including the
  // early returns of layout 4.
  if (qfxExchange.receiveVectorCount == 0) QFX_RELEASE_WORK();
  qfxExchange.equationList = std::vector<Int4>();
}

}  // namespace pelmox
