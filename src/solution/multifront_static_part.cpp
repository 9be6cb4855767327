// QFXS91 (see the header). Only configurations 1001-1010 reach a solver that computes; any
// other is refused before a status word is set. A failure after the instance was opened still
// ends the instance, so that the solver gives its storage back.
#include "solution/multifront_static_part.hpp"

#include <algorithm>
#include <cmath>
#include <array>
#include <string>

#include "control/command_lookups.hpp"
#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "solver/calls/solver_route_calls.hpp"
#include "solver/calls/solver_route_lines.hpp"
#include "solver/calls/solver_route_steps.hpp"
#include "superelement/factorisation_diagnosis.hpp"
#include "superelement/reduction_lines.hpp"
#include "superelement/solver_handover.hpp"

namespace pelmox {

// The SOLM command of the structure takes precedence; the one under number 0 is read only when the
// structure has none. False means that a reading failed, whereas an absent command gives NSOLM = 0
// and zeros.
bool readSolverCommands(Int IELT, Int& CMAS7, std::array<Real, 14>& SOLM, Int& NSOLM) {
  Int e = 0;
  CARP80("CMAS", 0, 7, CMAS7, e);
  if (e < 0) return false;
  SOLM.fill(0.0);
  NSOLM = 0;
  CARD80("SOLM", IELT, 14, SOLM, NSOLM, e);
  if (e >= 0 && NSOLM == 0) {
    SOLM.fill(0.0);
    CARD80("SOLM", 0, 14, SOLM, NSOLM, e);
  }
  return e >= 0;
}

// Fills the defaults into SOLM itself, so it has to run before SOLM is handed to routeControl and
// prepareInstance. A positive second word fixes the configuration directly, 4 giving 1004;
// otherwise it follows from the method and from whether eigenvalues are wanted.
MultifrontSolverChoice prepareSolverParameters(std::array<Real, 14>& SOLM, Int NSOLM, Int NIF,
                                               bool EIGEN, Real SHIFT) {
  MultifrontSolverChoice c;
  if ((NSOLM == 0 || SOLM[2] < 1.0) && NIF < 1000) SOLM[2] = 1.0;
  c.method = nearestInt(SOLM[0]);
  const Int p2 = nearestInt(SOLM[1]);
  // With neither a method nor a configuration given, method 2 applies, which leads to 1002 for a
  // static run and 1005 for an eigenvalue run.
  if (p2 <= 0 && c.method == 0) c.method = 2;
  if (p2 > 0) {
    c.config = p2 + 1000;
  } else {
    switch (c.method) {
      case 1: c.config = EIGEN ? 1005 : 1004; break;
      case 2:
        c.config = EIGEN ? 1005 : 1002;
        SOLM[3] = 2.0;
        break;
      case 3: c.config = EIGEN ? 1015 : 1014; break;
      case 4:
        c.config = EIGEN ? 1015 : 1014;
        SOLM[3] = 2.0;
        break;
      // An unknown method without a positive second word gives 1000 or less, which QFXS91 refuses.
      default: c.config = 1000 + p2; break;
    }
  }
  // This comes after the configuration is chosen and leaves it alone: a static run with method 1
  // and a zero fourth word keeps 1004 but goes on as method 2. An eigenvalue run without a shift
  // keeps its zero.
  if (nearestInt(SOLM[3]) == 0 && (!EIGEN || SHIFT != 0.0)) {
    SOLM[3] = 2.0;
    c.method = 2;
  }
  // The memory limit in words may pass the integer words' range (2^31 words are 16 GiB): it
  // is a real until the solver takes it.
  if (std::abs(SOLM[9]) < 0.5) SOLM[9] = solverMemoryWords(4);
  c.print = nearestInt(SOLM[7]);
  if (c.print > 3) PRRM30(SOLM.data(), 1, 14, "SOLM", 0);
  // The default is 50 times the double precision machine epsilon, about 1.1e-14; zero and negative
  // input both receive it.
  if (SOLM[11] <= 0.0) SOLM[11] = 50.0 * 2.220446049250313e-16;
  return c;
}

// Factorises the structure's matrix once and uses that instance for the static displacements
// (SCORR = 1), the load assembly (CALTYP 1 or 3), both or neither. The solver state is saved
// before the instance ends, and the status words are written last. IERR must have room for 21
// words.
void QFXS91(Int IELT, Int ISETYP, Int LEVEL, const Int* STATUS, const Int* KSCTR, Int* IERR) {
  Int& flag = IERR[0];
  RouteDriverScope scope("QFXS91", IELT, ISETYP, LEVEL, flag);
  Int& print = scope.printLevel();
  auto finish = [&] { scope.finish(); };
  auto fail = [&](Int code) { scope.fail(code); };
  if (ISETYP < 0 || LEVEL > 1) return finish();
  SuperelementRecords r;
  if (!r.read(IELT)) return fail(-1);
  const Int NLC = r.word(mpcdWord::NLOAD);
  if (STATUS == nullptr || STATUS[2] < 1) return finish();
  StatusSegment eig, save;
  if (!eig.read(STATUS)) return fail(-1);
  // Work is done only while word 5 is negative; otherwise the route finishes without opening the
  // solver.
  if (eig(5) >= 0) return finish();
  const bool saving = KSCTR != nullptr && KSCTR[2] > 0;
  if (saving && !save.read(KSCTR)) return fail(-1);

  Int cmas7 = 0, e = 0;
  std::array<Real, 14> solm{}, frsp{};
  Int nsolm = 0, nfrsp = 0;
  if (!readSolverCommands(IELT, cmas7, solm, nsolm)) return fail(-1);
  CARD80("FRSP", 0, 14, frsp, nfrsp, e);
  if (e < 0) return fail(-1);
  // Without an FRSP command there is nothing to compute, which is no error.
  if (nfrsp == 0) return finish();
  const Int CALTYP = nearestInt(frsp[0]), SCORR = nearestInt(frsp[2]);

  const MultifrontSolverChoice choice =
      prepareSolverParameters(solm, nsolm, r.par(mparWord::NIF), false, 0.0);
  const Int method = choice.method, config = choice.config;
  print = choice.print;
  const std::string label = config > 1010 ? " QFY" : " QFX";
  // Only the multifrontal solver computes; another configuration would set status words for
  // work that never ran.
  if (config < 1001 || config > 1010) return fail(-4);

  PslControl ctrl = routeControl(safe.IPSW05(), solm, ISETYP, config);
  // Every failure from PSL_INIT until the regular end of the instance must leave through here. The
  // flag of QFX_EndSolve goes into a variable of its own, so the code reported is that of the
  // failed step.
  auto failOpen = [&](Int code) {
    Int end = 0;
    solverRoute.QFX_EndSolve(ctrl, end);
    fail(code);
  };
  solverRoute.PSL_INIT(ctrl, e);
  if (e < 0) return failOpen(-4);
  StepTimer t;
  t.start();
  std::array<Int, 10> info{};
  e = prepareInstance(IELT, ctrl, solm, nsolm, info);
  if (e < 0) return failOpen(-4);
  const Int NEQ = info[1];
  t.stop();
  solverStepLine(label, "Preparation", IELT, t);

  t.start();
  if (method == 1 || method == 2) {
    writeMessageBlanks(1);
    writeMessage(method == 1 ? "     Cholesky (CCt) factorization method is used."
                             : "     LDLt factorization method is used.");
  }
  // The trace word is set before each PSLK91 call: the factorisation takes its level from IPSW05,
  // the later load steps from IPSW06.
  ctrl.word(inst::kTrace) = Int4(safe.IPSW05());
  solverRoute.PSLK91(IELT, 1, ctrl, e);
  // Fetched before the flag is tested, because the diagnosis of a failed factorisation is built
  // from these ten words.
  receiveStatistics(ctrl, info);
  if (e < 0) {
    std::array<Int, 21> record{};
    std::copy(info.begin(), info.end(), record.begin());
    RMSG90(IELT, record.data());
    // Words 2 to 21 go to the caller; word 1 is left for the failure code.
    std::copy(record.begin() + 1, record.end(), IERR + 1);
    return failOpen(-2);
  }
  // Marked in memory only: the status words reach storage at save.write(), so a failure before
  // that leaves the stored ones as they were.
  save(3) = -1;
  multifrontStatusLine("- FACTORIZATION PERFORMED BY", 65);
  t.stop();
  solverStepLine(label, "Factorisation", IELT, t);

  // The report needs the factorised matrix, so it can come only after the factorisation, and it is
  // made only on request by the sixth SOLM word.
  if (nearestInt(solm[5]) > 0) {
    t.start();
    if (conditionReport(ctrl, NEQ) < 0) return failOpen(-2);
    t.stop();
    solverStepLine(label, "Condition number calc.", IELT, t);
  }

  // The structure's control data in IWORK; the hand-over area follows them.
  auto handOverArea = [&]() -> bool {
    Int ip = 1, ip2 = 0, ip3 = 0;
    CDIN50(IELT, ip, ip2, ip3);
    return safe.IERR() >= 0;
  };
  if (SCORR == 1) {
    if (NLC > 0) {
      t.start();
      ctrl.word(inst::kTrace) = Int4(safe.IPSW06());
      solverRoute.PSLK91(IELT, 0, ctrl, e);
      if (e < 0) return failOpen(-3);
      // A positive flag is no failure, but the substitution is then not marked as done.
      if (e == 0) {
        save(4) = -1;
        multifrontStatusLine("- LOAD SUBSTITUTION PERFORMED BY", 70);
      }
      t.stop();
      solverStepLine(label, "Loadvector substitution", IELT, t);
      // The static displacements of the load cases (none without load cases).
      t.start();
      // Changes the configuration in the control record only; config keeps the chosen value, and
      // the load assembly below sets the word again.
      if (method == 2) ctrl.word(inst::kConfiguration) = 1004;
      if (!handOverArea()) return failOpen(-1);
      Int nlc = NLC;
      QFXS68(IELT, 140, 0, nullptr, WORK(), nlc, e);
      if (e < 0) return failOpen(-6);
      PslDescriptor d;
      d.word(1) = 8;
      d.word(2) = 220;
      d.word(4) = 9999;
      d.word(5) = Int4(NEQ);
      d.word(6) = Int4(NLC);
      solverRoute.PSL_RECVDDATA(d, 0, nullptr, 0, nullptr, safe.NWORK(), WORK(), ctrl, e);
      Int nc = 0, e4 = 0;
      // Called even if the receive failed. Its separate flag e4 keeps the result in e, and both
      // are tested afterwards.
      QFXS68(0, 0, 0, nullptr, WORK(), nc, e4);
      if (e < 0 || e4 < 0) return failOpen(-6);
      t.stop();
      solverStepLine(label, "Static solution", IELT, t);
    }
  }
  // Independent of SCORR: the assembly can follow the static solution or run directly after the
  // factorisation.
  if ((CALTYP == 1 || CALTYP == 3) && NLC > 0) {
    t.start();
    // Methods up to 2 assemble under 1005 and the others under 1015, whatever configuration did
    // the factorisation.
    ctrl.word(inst::kConfiguration) = method <= 2 ? 1005 : 1015;
    if (!handOverArea()) return failOpen(-1);
    Int nlc = NLC;
    QFXS68(IELT, 145, 0, nullptr, WORK(), nlc, e);
    if (e < 0) return failOpen(-3);
    ctrl.word(inst::kTrace) = Int4(safe.IPSW06());
    solverRoute.PSLK91(IELT, 0, ctrl, e);
    // These calls with zero arguments come before the test of e, so they are made after a failed
    // assembly too.
    Int nc = 0, e5 = 0, lptr[2] = {1, 1}, lind[1] = {0};
    QFXE58(0, 0, 0, nullptr, lptr, lind, WORK(), nc, e5);
    QFXS68(0, 0, 0, nullptr, WORK(), nc, e5);
    if (e < 0) return failOpen(-3);
    if (e == 0) {
      save(4) = -1;
      multifrontStatusLine("- LOAD ASSEMBLY PERFORMED BY", 65);
    }
    t.stop();
    solverStepLine(label, "Loadvector assembly", IELT, t);
  }
  // The state has to be saved while the instance is still open. The status words follow only when
  // this succeeded, so they do not announce a factorisation whose state was not kept.
  solverRoute.PSL_SAVE(ctrl, e);
  if (e < 0) return failOpen(-4);
  keepControlRecord(IELT, ctrl);
  if (safe.IERR() >= 0 && saving) save.write();
  if (safe.IERR() < 0) return failOpen(-1);
  solverRoute.QFX_EndSolve(ctrl, e);
  // The instance has already been ended here, so the plain fail is used; failOpen would end it a
  // second time.
  if (e < 0) return fail(-4);
  flag = 0;
  finish();
}

}  // namespace pelmox
