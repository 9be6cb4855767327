// Forced-response step: PFOR80, then each requested method's driver in a fixed order, their
// control words marked as they complete, a heading line and the step's timing line.
#include "solution/forced_response_step.hpp"

#include <array>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "shell/print_module.hpp"
#include "solution/forced_response_table.hpp"
#include "solution/frequency_response_drivers.hpp"
#include "solution/time_response_drivers.hpp"

namespace pelmox {

namespace {

struct Method {
  void (*driver)(Int, Int&);
  const char* heading;
};

// The position in the table ties a driver to its control word: entry k serves word k + 1.
// Reordering the entries would change both the running order and the method that each word
// requests.
const std::array<Method, 4> kMethods = {{
    {MSUH91, "- HARMONIC RESPONSE CALCULATED BY MODAL SUPERPOSITION"},
    {FRSP91, "- HARMONIC RESPONSE CALCULATED BY DIRECT FREQUENCY RESPONSE METHOD"},
    {MSUA91, "- ARBITRARY FORCED RESPONSE CALCULATED BY MODAL SUPERPOSITION"},
    {FREA91, "- ARBITRARY FORCED RESPONSE CALCULATED BY DIRECT INTEGRATION"},
}};

}  // namespace

void FORC91(Int IELT, Int MCTR, Int IPCTR, Int NCTR, Int& IERR) {
  Real clock = 0, cpu = 0, channel = 0;
  TIMR00(clock, cpu, channel, 0);
  IERR = 0;
  auto inputs = [&] {
    writeMessage("     IELT  =" + intField(IELT, 10));
    writeMessage("     MCTR  =" + intField(MCTR, 10));
    writeMessage("     IPCTR =" + intField(IPCTR, 10));
    writeMessage("     NCTR  =" + intField(NCTR, 10));
  };
  // Used as the return value of every failing exit; such an exit skips the timing line.
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM FORC91");
    writeMessage("     ERROR FLAG =" + intField(flag, 5));
    writeMessage("     WITH INPUT PARAMETERS:");
    inputs();
  };
  if (safe.IERR() < 0) return fail(-1);
  if (safe.IPSW09() > 2) {
    writeMessage(" ENTERING SUBROUTINE FORC91");
    if (safe.IPSW09() > 3) inputs();
  }
  Int f = 0;
  // The load table is built before the control words are read, so this happens even when no method
  // is requested, and its failure stops the step.
  PFOR80(IELT, f);
  if (f < 0) return fail(-2);
  const Int n = std::max<Int>(NCTR, 0);
  std::vector<Int> words(static_cast<std::size_t>(n), 0);
  Int at = IPCTR;
  if (n > 0) NCDR01(MCTR, at, n, words.data());
  if (safe.IERR() < 0) return fail(-1);
  const char* heading = nullptr;
  // The shorter of table and word list ends the loop: with NCTR 2 only the two harmonic methods
  // can run, and words after the fourth go back unchanged.
  for (std::size_t k = 0; k < kMethods.size() && k < words.size(); ++k) {
    if (words[k] >= 0) continue;
    kMethods[k].driver(IELT, f);
    if (f < 0) return fail(-2);
    // The mark is set in the local copy only. With words -1, -1, 0, 0 and a failure in the second
    // driver, the stored words remain -1, -1, 0, 0, although the first driver has finished.
    words[k] = 1;
    heading = kMethods[k].heading;
  }
  if (heading != nullptr) {
    CHGLIN(4);
    WRLINE(std::string_view(std::string(30, ' ') + heading));
  }
  at = IPCTR;
  // All words are written in one transfer once the requested drivers have succeeded. The position
  // is set again first because the read was given the same variable.
  if (n > 0) NCDW01(MCTR, at, n, words.data());
  if (safe.IERR() < 0) return fail(-1);
  TIMR00(clock, cpu, channel, 1);
  writeMessage(" FORCED RESPONSE CALCULATED                " + std::string("     CPU TIME:") +
               realField("(F10.2)", cpu) + "   CLOCK TIME:" + realField("(F10.2)", clock) +
               "   CHANNEL TIME:" + realField("(F10.2)", channel));
  if (safe.IPSW09() >= 2) {
    writeMessage(" LEAVING  SUBROUTINE FORC91");
    if (safe.IPSW09() >= 3) writeMessage(" IERR =" + intField(IERR, 5));
  }
}

}  // namespace pelmox
