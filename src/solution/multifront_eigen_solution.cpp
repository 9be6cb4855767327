// QFXE91 (see the header). The shift loop moves the shift only when the Lanczos run has not
// covered the range; every count of eigenvalues found in a range is confirmed by the negative
// pivots of the next factorisation before it is accepted, and a miss backs off to fewer of the
// run's values with the shift placed between two well separated ones. Only configurations
// 1001-1010 reach a solver that computes; a failure after the instance was opened still ends
// the instance, so that the solver gives its storage back.
#include "solution/multifront_eigen_solution.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "datahandling/work_arrays.hpp"
#include "deps/blas_lapack.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_zeroing.hpp"
#include "shell/print_module.hpp"
#include "solution/eigen/shift_invert_lanczos.hpp"
#include "solution/multifront_shift_search.hpp"
#include "solution/multifront_static_part.hpp"
#include "solver/calls/partition_store.hpp"
#include "solver/calls/solver_route_calls.hpp"
#include "solver/calls/solver_route_lines.hpp"
#include "solver/calls/solver_route_steps.hpp"
#include "solver/calls/solver_state.hpp"
#include "superelement/factorisation_diagnosis.hpp"
#include "superelement/reduction_lines.hpp"
#include "superelement/solver_handover.hpp"

namespace pelmox {
namespace {

constexpr Real kTwoPi = 6.283185307179586;

// WHAT the run did not deliver of the EIGA command: an error it goes on after (exit status 2).
void eigaWentOnWithout(std::string_view WHAT) {
  noteRunWentOnWithout(WHAT);
  runLog.errorWentOn = true;
}

}  // namespace

void QFXE91(Int IELT, Int ISETYP, Int LEVEL, const Int* STATUS, const Int* KSCTR, Int* IERR) {
  Int& flag = IERR[0];
  RouteDriverScope scope("QFXE91", IELT, ISETYP, LEVEL, flag);
  Int& print = scope.printLevel();
  auto finish = [&] { scope.finish(); };
  auto fail = [&](Int code) { scope.fail(code); };
  const Real SEPS = std::sqrt(dlamch_("E", 1));
  if (ISETYP < 0 || LEVEL > 1) return finish();
  SuperelementRecords r;
  if (!r.read(IELT)) return fail(-1);
  if (STATUS == nullptr || STATUS[2] < 1) return finish();
  StatusSegment eig, save;
  if (!eig.read(STATUS)) return fail(-1);
  if (eig(5) >= 0) return finish();
  const bool saving = KSCTR != nullptr && KSCTR[2] > 0;
  if (saving && !save.read(KSCTR)) return fail(-1);

  // The commands; a read that fails ends the step as a failure.
  Int cmas7 = 0, e = 0;
  std::array<Real, 14> solm{}, eiga{};
  Int nsolm = 0, neiga = 0;
  if (!readSolverCommands(IELT, cmas7, solm, nsolm)) return fail(-1);
  const bool BUCKL = cmas7 > 0;
  CARD80("EIGA", IELT, 14, eiga, neiga, e);
  if (e >= 0 && neiga == 0) {
    eiga.fill(0.0);
    CARD80("EIGA", 0, 14, eiga, neiga, e);
  }
  if (e < 0) return fail(-1);
  if (neiga == 0) return finish();
  const Int NEV = nearestInt(eiga[0]), ITMAX = nearestInt(eiga[2]), NLVEC = nearestInt(eiga[3]);
  const Real EPS = eiga[4], ELOW = eiga[9], EHIGH = eiga[10];
  const Int PRINT = nearestInt(eiga[8]);
  Real sigma = eiga[11];

  // The solver parameters: a configuration of its own for the eigen solution.
  const MultifrontSolverChoice choice =
      prepareSolverParameters(solm, nsolm, r.par(mparWord::NIF), true, sigma);
  const Int method = choice.method, config = choice.config;
  print = choice.print;
  const std::string label = config > 1010 ? " QFY" : " QFX";
  // Only the multifrontal solver computes; the second solver configuration has no solver.
  if (config < 1001 || config > 1010) {
    const std::string why = " *** ERROR The SOLM method" + intField(method, 4) + " gives solver configuration" +
                            intField(config, 6) + ", with which EIGA cannot run (1001 to 1010 can).";
    writeMessage(why);
    CHGLIN(1);
    WRLINE(std::string_view(why));
    return fail(-4);
  }
  if (NEV < 1 || NLVEC <= NEV) {
    writeMessage(" *** ERROR The EIGA command asks for" + intField(NEV, 6) +
                 " eigenvalues with" + intField(NLVEC, 6) + " Lanczos vectors;");
    writeMessage("           NLVEC must exceed NEV, and NEV must be at least 1.");
    return fail(-5);
  }

  PslControl ctrl = routeControl(safe.IPSW05(), solm, ISETYP, config);
  auto failOpen = [&](Int code) {
    Int end = 0;
    solverRoute.QFX_EndSolve(ctrl, end);
    fail(code);
  };
  auto diagnose = [&](std::array<Int, 10>& info) {
    std::array<Int, 21> record{};
    std::copy(info.begin(), info.end(), record.begin());
    RMSG90(IELT, record.data());
    std::copy(record.begin() + 1, record.end(), IERR + 1);
  };
  solverRoute.PSL_INIT(ctrl, e);
  if (e < 0) return failOpen(-4);
  auto frequency = [&](Real value) { return BUCKL ? value : std::sqrt(value) / kTwoPi; };
  writeMessageBlanks(1);
  if (method == 2 && sigma == 0.0) writeMessage("     LDLt factorization method is used.");
  if (method == 2 && sigma != 0.0) {
    writeMessage("     LDLt factorization method is used with shift  :");
    writeMessage(realField("(1PE16.7)", frequency(sigma)));
  }
  if (method == 1) writeMessage("     Cholesky (CCt) factorization method is used.");

  StepTimer t;
  t.start();
  std::array<Int, 10> info{};
  e = prepareInstance(IELT, ctrl, solm, nsolm, info);
  if (e < 0) return failOpen(-4);
  const Int NEQ = info[1];
  t.stop();
  solverStepLine(label, "Preparation", IELT, t);

  Int FOUND = 0;
  const bool range = EHIGH - ELOW > SEPS;
  Int status = 0;
  if (config > 1001) {
    // The mass, for the B-products of the Lanczos runs.
    t.start();
    ctrl.word(inst::kStatus) = 4;
    // The merged mass is kept in memory and its B-products use its sparse form: its chunk goes
    // to file past the page cache, not into cache pages that nobody reads. Every product of
    // this instance (the Lanczos runs' B·x, the Rayleigh quotients) reads the sparse form, so
    // nothing reads its front blocks: the merge may leave them unformed.
    mmfStore.mergedChunksPassCache = true;
    qfxState.mergedBlocksUnread = true;
    solverRoute.PSLK91(IELT, BUCKL ? 1 : 2, ctrl, e);
    qfxState.mergedBlocksUnread = false;
    mmfStore.mergedChunksPassCache = false;
    if (e < 0) {
      receiveStatistics(ctrl, info);
      diagnose(info);
      return failOpen(-2);
    }
    multifrontStatusLine("- MASS MERGE PERFORMED BY", 65);
    t.stop();
    solverStepLine(label, "Mass merge", IELT, t);

    ctrl.word(6) = Int4(PRINT);
    const Int NCV = std::min(NLVEC, NEQ);
    // The solution set for the capacity, created once and cut at the end.
    {
      Int block[5] = {1, 1, kMultifrontModeCapacity, 0, 0}, nlc = kMultifrontModeCapacity, f = 0;
      QFXS68(IELT, 136, 0, block, WORK(), nlc, f);
      if (f >= 0) QFXS68(IELT, 137, 0, block, WORK(), nlc, f);
      if (f < 0 || safe.IERR() < 0) return failOpen(-1);
    }
    // The Lanczos runs store into the structure's solution set.
    ctrl.word(inst::kElement) = Int4(IELT);
    ShiftSearchSteps steps;
    steps.factorise = [&](Real shift, Int& NNEG) {
      t.start();
      ctrl.word(inst::kStatus) = 3;
      ctrl.word(inst::kTrace) = Int4(safe.IPSW05());
      WORK()[0] = shift;
      // A matrix shifted into the spectrum is indefinite: the Cholesky method factorises it by
      // LDLt, whose negative pivots count the eigenvalues below the shift.
      if (shift != 0.0) qfxState.ldltFactorisation = true;
      solverRoute.PSLK91(IELT, BUCKL ? 14 : (shift != 0.0 ? 12 : 1), ctrl, e);
      const Int er = receiveStatistics(ctrl, info);
      if (e < 0 || er < 0) {
        diagnose(info);
        return Int(-2);
      }
      NNEG = info[1];
      return Int(0);
    };
    steps.factorised = [&] {
      save(3) = -1;
      multifrontStatusLine("- FACTORIZATION PERFORMED BY", 65);
      t.stop();
      solverStepLine(label, "Factorisation", IELT, t);
    };
    // A count keeps its pairs until the negative pivots have confirmed them, then stores the
    // lowest in ascending order.
    LanczosPairs pairs;
    const bool count = !range;
    steps.lanczos = [&](Real* EV, Int4& NCONV, Int4& NLEFT, Real shift, const std::string& WHICH,
                        Int first) {
      PslDescriptor ides;
      ides.word(14) = Int4(first);
      if (BUCKL) ides.word(2) = 104;
      Int irl = 0;
      shiftInvertLanczos(EV, NCONV, NLEFT, NEQ, NEV, NCV, ITMAX, shift, EPS, WHICH, ctrl, ides,
                         irl, count ? &pairs : nullptr, nullptr);
      return irl;
    };
    steps.further = [&](Real* EV, Int4& NLEFT, Real shift, Int want, bool fresh) {
      if (fresh) pairs.clear();
      PslDescriptor ides;
      if (BUCKL) ides.word(2) = 104;
      const Int ncv = std::min(std::max({2 * want, want + 8, NCV}), NEQ);
      std::vector<Real> val(std::size_t(ncv), 0.0);
      LanczosPairs more;
      Int4 nout = 0, nconv = 0;
      Int irl = 0;
      shiftInvertLanczos(val.data(), nout, nconv, NEQ, want, ncv, std::max<Int>(ITMAX, 30),
                         shift, EPS, "SA", ctrl, ides, irl, &more, fresh ? nullptr : &pairs);
      NLEFT = 0;
      for (Int j = 0; j < more.count(); ++j) {
        const Real v = more.values[std::size_t(j)];
        if (!(v < shift) || (BUCKL && !(v > 0.0))) continue;
        EV[NLEFT++] = v;
        pairs.values.push_back(v);
        pairs.vectors.insert(pairs.vectors.end(), more.vectors.begin() + j * NEQ,
                             more.vectors.begin() + (j + 1) * NEQ);
      }
      return irl;
    };
    steps.keep = [&](Int kept) {
      std::vector<Int> order(std::size_t(pairs.count()));
      for (Int j = 0; j < pairs.count(); ++j) order[std::size_t(j)] = j;
      // Ascending; in buckling the factors of tension (not positive) after the others.
      auto key = [&](Int j) {
        const Real v = pairs.values[std::size_t(j)];
        return std::make_pair(BUCKL && !(v > 0.0), v);
      };
      std::stable_sort(order.begin(), order.end(), [&](Int a, Int b) { return key(a) < key(b); });
      kept = std::min(kept, pairs.count());
      std::vector<Real> values(std::size_t(kept), 0.0), vectors(std::size_t(kept * NEQ), 0.0);
      for (Int j = 0; j < kept; ++j) {
        const Int from = order[std::size_t(j)];
        values[std::size_t(j)] = pairs.values[std::size_t(from)];
        std::copy_n(pairs.vectors.begin() + from * NEQ, NEQ, vectors.begin() + j * NEQ);
      }
      PslDescriptor ides;
      const Int f = storeLanczosPairs(ctrl, ides, 1, kept, NEQ, values.data(), vectors.data());
      if (f < 0) {
        writeMessage(" *** Error from QFXS68 or PSL_SENDDDATA with error flag =" + intField(f, 8));
        return Int(-1);
      }
      return Int(0);
    };
    const ShiftSearchOutcome outcome = multifrontShiftSearch(
        NEQ, NEV, NCV, EPS, ELOW, EHIGH, sigma, PRINT, BUCKL, kMultifrontModeCapacity, steps);
    if (outcome.flag < 0) return failOpen(outcome.flag);
    FOUND = outcome.FOUND;
    status = outcome.status;
    if (count && (outcome.missing != 0 || FOUND < NEV)) {
      // A count that is not complete: what was found is printed, with its warning.
      CHGLIN(2);
      if (outcome.missing > 0) {
        printAndMessage(" *** WARNING" + intField(outcome.missing, 6) +
                        " eigenvalue(s) below the check shift were not found: the values "
                        "printed may not be the lowest.");
      } else if (outcome.missing < 0) {
        printAndMessage(" *** WARNING More eigenvalues were found below the check shift than "
                        "its negative pivots count.");
      }
      if (FOUND < NEV)
        printAndMessage(" *** WARNING" + intField(NEV, 6) + " eigenvalues were requested by EIGA," +
                        intField(FOUND, 6) + " were found.");
      eigaWentOnWithout(outcome.missing != 0 ? "EIGA: EIGENVALUES NOT FOUND BELOW THE CHECK SHIFT"
                                                : "EIGA: FEWER EIGENVALUES FOUND THAN REQUESTED");
    }
    // The end of the computation.
    t.start();
    if (status == 0 || status == 1) {
      eig(5) = 1;
      save(3) = -1;
      CHGLIN(1);
      if (status == 1) {
        std::string a(132, ' '), b(132, ' ');
        a.replace(0, 13, " *** WARNING ");
        a.replace(13, 45, "Maximum number of iteration restarts reached.");
        b.replace(13, 39, "Not all requested eigenvalues computed.");
        WRLINE(std::string_view(a));
        WRLINE(std::string_view(b));
      }
      std::string l(132, ' ');
      const std::string first = "- EIGENVALUE COMPUTATION PERFORMED BY";
      const std::string second = status == 0 ? " ARNOLDI SOLVER -" : " LANCZOS SOLVER -";
      l.replace(36, first.size(), first);
      l.replace(74, second.size(), second);
      WRLINE(std::string_view(l));
    }
    t.stop();
    solverStepLine(label, "Eigenvalue computation", IELT, t);
  }

  // Save the state, end the instance, hand the modes over and cut the solution set.
  solverRoute.PSL_SAVE(ctrl, e);
  if (e < 0) return failOpen(-4);
  keepControlRecord(IELT, ctrl);
  if (safe.IERR() >= 0) eig.write();
  if (safe.IERR() >= 0 && saving) save.write();
  if (safe.IERR() < 0) return failOpen(-1);
  solverRoute.QFX_EndSolve(ctrl, e);
  if (e < 0) return fail(-4);
  {
    Int nc = 0, e5 = 0, lptr[2] = {1, 1}, lind[1] = {0};
    QFXE58(0, 0, 0, nullptr, lptr, lind, WORK(), nc, e5);
    QFXS68(0, 0, 0, nullptr, WORK(), nc, e5);
  }
  if (config > 1001) {
    if (!r.rereadSlots()) return fail(-1);
    Int at = r.slot(13) + 19;
    NCDW01(13, at, 1, &FOUND);
    if (safe.IERR() < 0) return fail(-1);
    if (range) {
      CHGLIN(2);
      printAndMessage(" EIGA: Found " + intField(FOUND, 6) + " eigenvalue(s) in the interval (" +
                      realField("(1PE14.6)", frequency(ELOW)) + ", " +
                      realField("(1PE14.6)", frequency(EHIGH)) + ")");
      if (FOUND == 0) {
        // A window without values asked for nothing the run could give: said, and the run
        // ends with errors rather than with an empty table.
        printAndMessage(" *** WARNING No eigenvalue lies in the interval of the EIGA command.");
        eigaWentOnWithout("EIGA: NO EIGENVALUE IN THE INTERVAL GIVEN");
      }
    }
    const Int vectors = r.slot(136), values = r.slot(137);
    if (FOUND > 0) {
      if (vectors > 0) TRSM20(41, vectors, FOUND, 3);
      if (values > 0) TRSM20(41, values, FOUND, 3);
      if (safe.IERR() < 0) return fail(-1);
    }
    if (print > 2) {
      if (values > 0) PRSM05(41, values, 3);
      if (vectors > 0) PRSM05(41, vectors, 3);
    }
  }
  flag = 0;
  finish();
}

}  // namespace pelmox
