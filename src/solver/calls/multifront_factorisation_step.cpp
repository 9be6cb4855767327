// QFXM91 (see the header). Only configurations 1001-1010 other than the load assembly (1005)
// reach a solver that computes a reduction; any other configuration is refused before the status words could mark work as done. Whenever a
// failure ends the step after the instance was opened, the instance is still ended, so that
// the solver gives its storage back.
#include "solver/calls/multifront_factorisation_step.hpp"

#include <algorithm>
#include <cmath>
#include <array>

#include "control/command_lookups.hpp"
#include "control/condition_limit.hpp"
#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "shell/print_module.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "solver/calls/solver_route_calls.hpp"
#include "solver/calls/solver_route_lines.hpp"
#include "solver/calls/solver_route_steps.hpp"
#include "superelement/factorisation_diagnosis.hpp"
#include "superelement/reduction_lines.hpp"

namespace pelmox {

namespace {
constexpr Int kSavedRecordArray = 44;
// The configurations whose solver factorises and reduces a superelement: 1001-1010 without the
// load assembly (1005), whose forward sweep hands assembled, not reduced, loads back.
bool reducesSuperelement(Int K) { return K >= 1001 && K <= 1010 && K != 1005; }
}  // namespace

void QFXM91(Int IELT, Int ISETYP, Int LEVEL, const Int* RED, const Int* SAVE, Int& IFLAG) {
  StepTimer step;
  step.start();
  const Int print = safe.IPSW09();
  if (print > 2) {
    writeMessage(" ENTERING QFXM91");
    routeInputLines(IELT, ISETYP, LEVEL, IFLAG);
  }
  auto finish = [&] {
    step.stop();
    writeMessage(" TIME CONSUMED IN QFXM91 FOR IELT =" + intField(IELT, 8) + step.times());
    if (print > 0) writeMessage(" LEAVING  QFXM91");
    if (print > 2) {
      writeMessage("     WITH OUTPUT PARAMETERS:");
      writeMessage("     IERR =" + intField(IFLAG, 4));
    }
  };
  auto fail = [&](Int code) {
    IFLAG = code;
    routeErrorLines("QFXM91", code, IELT, ISETYP, LEVEL, IFLAG);
    finish();
  };
  if (ISETYP < 0 || LEVEL > 1 || RED == nullptr || RED[2] == 0) return finish();
  StatusSegment red, save;
  if (!red.read(RED)) return fail(-1);
  if (red(1) >= 0 && red(4) >= 0) return finish();
  const bool saving = SAVE != nullptr && SAVE[2] > 0;
  if (saving && !save.read(SAVE)) return fail(-1);

  std::array<Real, 14> solm{};
  Int nval = 0, e = 0;
  CARD80("SOLM", IELT, 14, solm, nval, e);
  if (e >= 0 && nval == 0) {
    solm.fill(0.0);
    CARD80("SOLM", 0, 14, solm, nval, e);
  }
  if (e < 0) return fail(0);
  if (nval == 0) return finish();

  SuperelementRecords r;
  if (!r.read(IELT)) return fail(-1);
  Int M = nearestInt(solm[0]);
  const Int C = nearestInt(solm[1]);
  if (M == 0 && C <= 0) M = 1;
  Int K = 0;
  if (C > 0)
    K = 1000 + C;
  else if (M >= 0 && M <= 2)
    K = 1002;
  else if (M == 3 || M == 4)
    K = 1012;
  else
    K = 1000 + C;
  if (solm[2] < 1.0 && r.par(mparWord::NIF) < 1000) solm[2] = 1.0;
  if (M == 2 || M == 4) solm[3] = 2.0;
  // The memory limit in words may pass the integer words' range (2^31 words are 16 GiB): it
  // is a real until the solver takes it.
  if (std::abs(solm[9]) < 0.5) solm[9] = solverMemoryWords(8);
  if (print > 3) PRRM30(solm.data(), 1, 14, "SOLM", 0);
  if (K > 1010)
    qfxm91Label = " QFY";
  else if (K > 1000)
    qfxm91Label = " QFX";
  // Only the multifrontal solver's reduction computes; any other configuration would leave the
  // status words marking a factorisation and a substitution that never ran, so it is refused
  // before anything is factorised.
  if (!reducesSuperelement(K)) {
    const std::string why = " *** ERROR The SOLM method" + intField(M, 4) + " gives solver configuration" +
                            intField(K, 6) + ", which reduces no superelement (1001 to 1010, not 1005, do).";
    writeMessage(why);
    CHGLIN(1);
    WRLINE(std::string_view(why));
    return fail(-4);
  }

  PslControl ctrl = routeControl(safe.IPSW05(), solm, ISETYP, K);
  solverRoute.PSL_INIT(ctrl, e);
  if (M == 1 || M == 2) {
    writeMessageBlanks(1);
    writeMessage(M == 1 ? "     Cholesky (CCt) factorization method is used."
                        : "     LDLt factorization method is used.");
  }
  // A failure after the instance was opened: the instance is ended, then the error lines.
  auto failOpen = [&](Int code) {
    Int end = 0;
    solverRoute.PSL_ENDSOLVE(ctrl, end);
    fail(code);
  };
  if (e < 0) return failOpen(-4);
  const std::string& label = qfxm91Label;
  StepTimer t;
  if (red(1) < 0) {
    t.start();
    std::array<Int, 10> idata{};
    solm[11] = conditionLimit.EPSSOL;
    e = prepareInstance(IELT, ctrl, solm, nval, idata);
    if (e < 0) return failOpen(-4);
    const Int N = idata[1];
    t.stop();
    solverStepLine(label, "Preparation", IELT, t);
    t.start();
    ctrl.word(inst::kTrace) = Int4(safe.IPSW05());
    solverRoute.PSLK91(IELT, 1, ctrl, e);
    if (e < 0) {
      // The diagnosis reads the record of the failing equation that the solver returns.
      receiveStatistics(ctrl, idata);
      std::array<Int, 21> record{};
      std::copy(idata.begin(), idata.end(), record.begin());
      RMSG90(IELT, record.data());
      return failOpen(-2);
    }
    red(1) = 1;
    save(3) = -1;
    multifrontStatusLine("- STIFFNESS FACTORIZATION PERFORMED BY", 75);
    t.stop();
    solverStepLine(label, "Factorisation", IELT, t);
    if (nearestInt(solm[5]) > 0) {
      t.start();
      if (conditionReport(ctrl, N) < 0) return failOpen(-2);
      t.stop();
      solverStepLine("", "Condition number calc.", IELT, t);
    }
  } else {
    const Int at = r.slot(kSavedRecordArray);
    if (at < 1) return failOpen(0);
    std::array<Int, 8> saved{};
    Int ip = at;
    NCDR01(kSavedRecordArray, ip, 8, saved.data());
    if (safe.IERR() < 0) return failOpen(-1);
    PslControl restored;
    unpackPslRecord(saved.data(), restored);
    if (restored.word(inst::kConfiguration) <= 0 || restored.word(inst::kStatus) <= 0)
      return failOpen(0);
    if (print > 0) writeMessage(" Restore superelement" + intField(IELT, 8) + intField(IFLAG, 8));
    ctrl = restored;
    solverRoute.QFX_Restore(ctrl, e);
    if (e != 0) return failOpen(-4);
    K = ctrl.word(inst::kConfiguration);
    if (!reducesSuperelement(K)) return failOpen(-4);
  }
  if (red(4) < 0 && C >= 0) {
    t.start();
    ctrl.word(inst::kTrace) = Int4(safe.IPSW06());
    solverRoute.PSLK91(IELT, 0, ctrl, e);
    if (e < 0) return failOpen(-3);
    if (e == 0) {
      red(4) = 1;
      save(4) = -1;
      multifrontStatusLine("- LOAD SUBSTITUTION PERFORMED BY", 70);
    }
    t.stop();
    solverStepLine(label, "Loadvector substitution", IELT, t);
  }
  solverRoute.PSL_SAVE(ctrl, e);
  if (e < 0) return failOpen(-4);
  // The control record of the saved state, for a later restore.
  keepControlRecord(IELT, ctrl);
  if (safe.IERR() >= 0) red.write();
  if (safe.IERR() >= 0 && saving) save.write();
  if (safe.IERR() < 0) return failOpen(-1);
  solverRoute.PSL_ENDSOLVE(ctrl, e);
  if (e < 0) return fail(-4);
  IFLAG = 0;
  finish();
}

}  // namespace pelmox
