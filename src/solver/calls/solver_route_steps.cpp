// Steps of the multifrontal route's drivers (see the header).
#include "solver/calls/solver_route_steps.hpp"

#include <algorithm>

#include "control/condition_limit.hpp"
#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "shell/print_module.hpp"
#include "solver/calls/solver_route_calls.hpp"

namespace pelmox {

// Holds the solver exchange that the drivers share, with each solver call going through
// solverRoute. A driver builds a control record here, passes it through prepareInstance to have
// parameters and structure handed over, and may later ask for the condition report or have the
// record stored. The same record travels through all these calls, so its words must stay
// consistent from one step to the next. Flags below 0 mean failure.
PslControl routeControl(Int TRACE, const std::array<Real, 14>& SOLM, Int ISETYP, Int CONFIG) {
  PslControl ctrl;
  ctrl.word(inst::kStatus) = 0;
  ctrl.word(inst::kTrace) = Int4(TRACE);
  ctrl.word(inst::kReport) = Int4(nearestInt(SOLM[7]));
  ctrl.word(inst::kLevel) = Int4(nearestInt(SOLM[6]));
  ctrl.word(inst::kUnit) = Int4(safe.IW());
  ctrl.word(inst::kElement) = Int4(ISETYP);
  ctrl.word(inst::kConfiguration) = Int4(CONFIG);
  return ctrl;
}

Real solverMemoryWords(Int DIVISOR) {
  Int mema = 0, memv = 0;
  IDHS00("MEMA", mema, 2);
  IDHS00("MEMV", memv, 2);
  // Each figure is divided as an integer before the comparison: 1000 and 900 with divisor 8 give
  // 125 and 112, so the result is 112.0. DIVISOR must not be 0.
  return Real(std::min(mema / DIVISOR, memv / DIVISOR));
}

Int receiveStatistics(PslControl& CTRL, std::array<Int, 10>& INFO) {
  INFO.fill(0);
  PslDescriptor desc;
  desc.word(2) = 100;
  desc.word(4) = 6;
  Int e = 0;
  solverRoute.PSL_RECVIDATA(desc, 10, INFO.data(), 10, INFO.data(), 10, INFO.data(), CTRL, e);
  return e;
}

Int prepareInstance(Int IELT, PslControl& CTRL, std::array<Real, 14>& SOLM, Int NVAL,
                    std::array<Int, 10>& INFO) {
  Int e = 0;
  solverRoute.PSL_PRESET(CTRL, e);
  if (e < 0) return e;
  PslDescriptor desc;
  desc.word(2) = 100;
  desc.word(4) = 6;
  desc.word(5) = Int4(NVAL);
  // INFO only fills the two index arguments here; receiveStatistics zeroes it before the real
  // figures arrive.
  solverRoute.PSL_SENDDDATA(desc, INFO.data(), INFO.data(), SOLM.data(), CTRL, e);
  if (e < 0) return e;
  solverRoute.PSLK91(IELT, -100, CTRL, e);
  if (e < 0) return e;
  // The answer loop may come back with a positive flag at the end of the exchange, so it is
  // cleared before the next call.
  e = 0;
  solverRoute.PSL_ENDMAP(CTRL, e);
  if (e < 0) return e;
  e = receiveStatistics(CTRL, INFO);
  return e < 0 ? e : 0;
}

Int conditionReport(PslControl& CTRL, Int N) {
  PslDescriptor desc;
  desc.word(2) = 940;
  desc.word(4) = 6;
  desc.word(5) = 4;
  std::array<Int4, 10> i4{};
  std::array<Real, 10> stats{};
  const Int4 config = CTRL.word(inst::kConfiguration);
  // The configuration is switched only for the two calls below and put back before the flags are
  // tested, so the failure path restores it too.
  CTRL.word(inst::kConfiguration) = 1005;
  Int e = 0;
  solverRoute.PSL_RECVDDATA(desc, 10, i4.data(), 10, i4.data(), 10, stats.data(), CTRL, e);
  Int e2 = 0;
  if (e >= 0) solverRoute.QFX_CONDITION_REPORT(Int4(N), stats.data(), CTRL, desc, e2);
  CTRL.word(inst::kConfiguration) = config;
  if (e >= 0 && e2 >= 0) return 0;
  // The estimate's solves went through the factor's right-hand sides: a failed one leaves them
  // in no state to be used, so the run cannot go on with them.
  writeMessage(" *** ERROR RETURN FROM QFX_CONDITION_REPORT");
  writeMessage("     ERROR FLAG =" + intField(e < 0 ? e : e2, 5));
  WRLINE("");
  WRLINE("  *** Error in the estimate of the condition number of the stiffness matrix.");
  return e < 0 ? e : e2;
}

bool keepControlRecord(Int IELT, const PslControl& CTRL) {
  std::array<Int, 8> words{};
  packPslRecord(CTRL, words.data());
  const Int at = IACD03(44, 8);
  // NCDW01 is given a copy, so that the block's start is still at hand for slot 44 whatever the
  // call does to its argument.
  Int ip = at;
  if (safe.IERR() >= 0) NCDW01(44, ip, 8, words.data());
  // Elements count from 1: with NMPCD 20, element 3 has its words from offset 40, to which IPMPLC
  // is added.
  const Int ipmplc = ICDR00(kMpcdArray, safe.NMPCD() * (IELT - 1) + mpcdWord::IPMPLC);
  if (safe.IERR() >= 0) {
    // Only slot 44 is written: the solver's store has set other slots meanwhile.
    Int slot = ipmplc + 43;
    SCDW00(kMplcdArray, slot, at);
  }
  return safe.IERR() >= 0;
}

}  // namespace pelmox
