// QFXP80 (see the header). The solver calls run in sequence; the first negative flag stops the
// sequence, the instance is still ended, and that flag is returned, so that a failed
// preparation never reads as prepared.
#include "solver/calls/solver_preparation.hpp"

#include <algorithm>
#include <cmath>
#include <array>
#include <string>

#include "control/command_lookups.hpp"
#include "control/condition_limit.hpp"
#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "shell/print_module.hpp"
#include "solver/calls/solver_route_calls.hpp"
#include "solver/calls/solver_route_lines.hpp"
#include "solver/calls/solver_route_steps.hpp"

namespace pelmox {

void QFXP80(Int IELT, Int ISETYP, Int LEVEL, std::array<Int, 4>& SIZES, Int& IERR) {
  StepTimer routine, prep;
  routine.start();
  IERR = 0;
  SIZES = {0, 0, 0, 0};
  const Int print = safe.IPSW09();
  if (print >= 3) {
    writeMessage(" ENTERING QFXP80");
    routeInputLines(IELT, ISETYP, LEVEL, IERR);
  }
  auto finish = [&] {
    routine.stop();
    writeMessage(" TIME CONSUMED IN QFXP80 FOR IELT =" + intField(IELT, 8) + routine.times());
    if (print >= 1) writeMessage(" LEAVING  QFXP80");
    if (print >= 3) {
      writeMessage("     WITH OUTPUT PARAMETERS:");
      writeMessage("     IERR =" + intField(IERR, 4));
    }
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    routeErrorLines("QFXP80", flag, IELT, ISETYP, LEVEL, IERR);
    finish();
  };
  if (ISETYP < 0) {
    IERR = 1;
    return finish();
  }
  if (LEVEL > 1) {
    if (print < 3) {
      writeMessage(" ENTERING QFXP80");
      routeInputLines(IELT, ISETYP, LEVEL, IERR);
    }
    IERR = 1;
    return finish();
  }
  const Int ipmplc = ICDR00(kMpcdArray, safe.NMPCD() * (IELT - 1) + mpcdWord::IPMPLC);
  const Int ipmpar = ipmplc > 0 ? ICDR00(kMplcdArray, ipmplc + mplcdSlot::IPMPAR - 1) : 0;
  if (safe.IERR() < 0 || IELT < 1) return fail(-1);

  std::array<Real, 14> solm{}, eiga{};
  Int nsolm = 0, neiga = 0, e = 0;
  Int method = 0, config = 0;
  CARD80("SOLM", IELT, 14, solm, nsolm, e);
  if (e < 0) return fail(e);
  if (nsolm > 0) {
    method = nearestInt(solm[0]);
    config = nearestInt(solm[1]) + 1000;
    if (config <= 1000) config = 1005;
  }
  CARD80("EIGA", IELT, 14, eiga, neiga, e);
  if (e < 0) return fail(e);
  if (nsolm == 0) {
    solm.fill(0.0);
    CARD80("SOLM", 0, 14, solm, nsolm, e);
    if (e < 0) return fail(e);
    if (nsolm > 0) {
      method = nearestInt(solm[0]);
      config = nearestInt(solm[1]) + 1000;
    }
  }
  if (neiga == 0) {
    eiga.fill(0.0);
    CARD80("EIGA", 0, 14, eiga, neiga, e);
    if (e < 0) return fail(e);
  }
  if (nsolm == 0 && neiga == 0) {
    IERR = 1;
    return finish();
  }
  // Value 2 chooses the solver's configuration (1000 plus the value); a negative one names no
  // configuration and is handed to the solver among its parameters, where it spoils the
  // substitutions: it is refused here, before anything is factorised.
  if (nsolm > 0 && nearestInt(solm[1]) < 0) {
    WRLINE("");
    WRLINE("  *** SOLM value 2 (the solver configuration) must not be negative.");
    return fail(-1);
  }
  const Real shift = eiga[11];
  const Int nif = ipmpar > 0 ? ICDR00(kMparArray, ipmpar + mparWord::NIF - 1) : 0;
  if (safe.IERR() < 0) return fail(-1);
  // Small superelements go to minimum degree; the stored card stays as given, so that the
  // rule applies to each superelement by its own size.
  if (nif < 1000) solm[2] = 1.0;
  // The memory limit in words may pass the integer words' range (2^31 words are 16 GiB): it
  // is a real until the solver takes it.
  if (std::abs(solm[9]) < 0.5) solm[9] = solverMemoryWords(neiga > 0 ? 4 : 8);
  if (print >= 4) PRRM30(solm.data(), 1, 14, "SOLM", 0);
  prep.start();
  if (config <= 1000) {
    switch (method) {
      case 0:
        if (shift != 0.0 || nearestInt(solm[3]) == 2 || neiga > 0) {
          method = 2;
          solm[3] = 2.0;
        } else {
          method = 1;
        }
        config = 1001;
        break;
      case 2:
        solm[3] = 2.0;
        config = 1001;
        break;
      case 3: config = 1011; break;
      case 4:
        solm[3] = 2.0;
        config = 1011;
        break;
      default: config = 1001; break;
    }
  }
  PslControl ctrl = routeControl(safe.IPSW05(), solm, ISETYP, config);
  Int flag = 0;
  solverRoute.PSL_INIT(ctrl, flag);
  if (method == 2) {
    writeMessageBlanks(1);
    if (shift != 0.0)
      writeMessage("     LDLt factorization method is used with shift  :" +
                   realField("(1P,E13.5)", shift));
    else
      writeMessage("     LDLt factorization method is used.");
  } else if (method == 1) {
    writeMessageBlanks(1);
    writeMessage("     Cholesky (CCt) factorization method is used.");
  }
  std::array<Int, 10> stats{};
  if (flag >= 0) {
    solm[11] = conditionLimit.EPSSOL;
    flag = prepareInstance(IELT, ctrl, solm, nsolm, stats);
  }
  if (flag >= 0) {
    const auto S = [&](int k) { return stats[std::size_t(k - 1)]; };
    SIZES = {S(7) + S(8) + S(6), 0, S(6) - S(5), S(2) - S(4)};
  }
  prep.stop();
  if (config <= 1010)
    solverStepLine(" QFX", "Preparation", IELT, prep);
  else if (config <= 1020)
    solverStepLine(" QFY", "Preparation", IELT, prep);
  Int endFlag = 0;
  solverRoute.PSL_ENDSOLVE(ctrl, endFlag);
  IERR = flag < 0 ? flag : (endFlag < 0 ? endFlag : 0);
  if (IERR < 0) SIZES = {0, 0, 0, 0};
  finish();
}

}  // namespace pelmox
