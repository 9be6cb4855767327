// The pile interaction step: see the header.
#include "solution/pile_steps.hpp"

#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "solution/matrix_file_steps.hpp"

namespace pelmox {

namespace {

// The structure's MPLCD slot that holds displacements computed outside for the static solution.
constexpr Int kOutsideDisplacementsSlot = 141;

}  // namespace

void PILE91(Int IELT, Int IA, Int IP, Int NW, Int& IERD) {
  const bool trace = safe.IPSW09() >= 3;
  if (trace) writeMessage(" ENTERING PILE91");
  Real clock = 0, cpu = 0, channel = 0;
  TIMR00(clock, cpu, channel, 0);
  IERD = 0;
  Int NODPIL = 0;
  const MatrixFileActions& a = matrixFileActions;
  auto fail = [&](Int flag) {
    IERD = flag;
    writeMessage(" *** ERROR RETURN FROM PILE91");
    writeMessage("     ERROR FLAG=" + intField(IERD, 6));
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("    IELT=" + intField(IELT, 6) + " NODPIL=" + intField(NODPIL, 6));
  };
  // A cycle that failed leaves no file that could pass for the exchange.
  auto abandon = [&](Int flag) {
    if (a.abandon != nullptr) a.abandon();
    fail(flag);
  };
  auto fileBox = [&](const char* line1, std::string_view status, Int IERL, Int flag) {
    matrixFileReport("PILE91", line1, status, {"STRUCTURE ELEMENT TYPE NO 'IELT':", "ERROR STATUS 'IERL':"}, {IELT, IERL},
                     flag);
  };
  Int words[2] = {0, 0};
  for (Int k = 0; k < 2 && k < NW; ++k) words[k] = ICDR00(IA, IP + k);
  if (safe.IERR() < 0) return fail(-1);
  if (a.MINI68 == nullptr || a.MFIN68 == nullptr || a.PILE88 == nullptr || a.CONL88 == nullptr ||
      a.INEQ88 == nullptr || a.readPileHeadDisplacements == nullptr)
    return fail(-1);
  if (words[0] == -1) {
    Int IERL = -1;
    a.MINI68(IELT, "NEW    ", IERL);
    if (IERL != 0) {
      fileBox("ERROR WHEN OPENING MATRIX INTERFACE FILE", "STATUS=NEW    ", IERL, -4);
      return abandon(-4);
    }
    Int e = 0;
    a.PILE88(NODPIL, IELT, e);
    if (e >= 0) a.CONL88(NODPIL, IELT, e);
    if (e >= 0) a.INEQ88(IELT, e);
    if (e < 0 || safe.IERR() < 0) return abandon(-1);
    a.MFIN68("NEW    ", IERL);
    if (IERL != 0) {
      fileBox("ERROR WHEN CLOSING MATRIX INTERFACE FILE", "", IERL, -5);
      return abandon(-5);
    }
  }
  if (words[1] == -1) {
    Int IERL = -1;
    a.MINI68(IELT, "OLD    ", IERL);
    if (IERL != 0) {
      fileBox("ERROR WHEN OPENING MATRIX INTERFACE FILE", "STATUS=OLD    ", IERL, -4);
      return abandon(-4);
    }
    Int IPV = 0, e = 0;
    a.readPileHeadDisplacements(IELT, IPV, NODPIL, e);
    if (e < 0) return abandon(e);
    a.MFIN68("OLD    ", IERL);
    if (IERL != 0) {
      fileBox("ERROR WHEN CLOSING MATRIX INTERFACE FILE", "", IERL, -5);
      return abandon(-5);
    }
    const Int E = ICDR00(kMpcdArray, 14 * (IELT - 1) + mpcdWord::IPMPLC);
    Int at = E + kOutsideDisplacementsSlot - 1;
    if (safe.IERR() >= 0) SCDW00(kMplcdArray, at, IPV);
    if (safe.IERR() < 0) return fail(-1);
  }
  TIMR00(clock, cpu, channel, 1);
  writeMessage(" PILE DATA TRANSFERRED  ELEMENT TYPE:" + intField(IELT, 4) + " CPU TIME:" + realField("(F9.3)", cpu) +
               "   CLOCK TIME:" + realField("(F9.3)", clock) + "   CHANNEL TIME:" + realField("(F9.3)", channel));
  if (trace) writeMessage(" LEAVING PILE91");
}

}  // namespace pelmox
