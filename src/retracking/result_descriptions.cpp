// Description data groups of a superelement's results: their tables first, then the records of
// the component, node, stress and coordinate descriptions.
#include "retracking/result_descriptions.hpp"

#include <array>
#include <string>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "loads/result_selection.hpp"
#include "results/record_access.hpp"
#include "retracking/result_case_records.hpp"
#include "retracking/result_definitions.hpp"

namespace pelmox {

// Works in a fixed order: sizes are gathered, pointer tables set up, and only then are the
// definition writers called, since their records go into those tables. The stress-point numbering
// sits between the tables because it determines the size of one of them. The first failure ends
// the run, and a negative flag from a called routine is passed on as -2 whatever its own value
// was.
void PRER74(Int IELTS, Int IELT, Int& IERR) {
  const bool trace = safe.IPSW09() > 0;
  const std::string parameters = "     IELT =" + intField(IELT, 8);
  if (trace) {
    writeMessage(" ENTERING PRER74");
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage(parameters + " IERR =" + intField(IERR, 5));
  }
  IERR = 0;
  auto finish = [&](Int flag) {
    IERR = flag;
    // A data-handling failure that no earlier test caught turns a success into -1 here.
    if (IERR == 0 && safe.IERR() < 0) IERR = -1;
    if (IERR < 0) {
      writeMessageBlanks(1);
      writeMessage(" *** ERROR RETURN FROM PRER74");
      writeMessage("     ERROR FLAG =" + intField(IERR, 5));
      writeMessage("     WITH INPUT PARAMETERS: ");
      writeMessage(parameters + "  IERR =" + intField(IERR, 5));
    }
    if (trace) {
      writeMessage(" LEAVING PRER74");
      writeMessage("     WITH OUTPUT PARAMETERS:");
      writeMessage("     IERR =" + intField(IERR, 5));
    }
  };
  const Int mpar = mparStart(IELT);
  const Int NIG = mpar > 0 ? ICDR00(kMparArray, mpar + mparWord::NIG - 1) : 0;
  const Int NELEM = elementEntryWord(IELT, 1);
  if (safe.IERR() < 0) return finish(-1);
  Int st = 0;
  auto table = [&](std::string_view name, std::array<Int, 2> sizes, Int code) {
    // After one refusal the remaining calls do nothing, so a single test of st covers a group of
    // tables.
    if (st < 0) return;
    PTAB73(name, sizes.data(), code, st);
  };
  table("RDFORCES", {15, 0}, 1);
  table("RDNODRES", {6, 0}, 1);
  table("RDSTRESS", {100, 0}, 1);
  // The second size is kept at 1 or more even for a superelement without elements.
  table("RDPOINTS", {2, std::max<Int>(NELEM, 1)}, 2);
  if (st < 0) return finish(-2);
  Int NDIM = 0, e = 0;
  std::array<Int, 6> ibase{};
  INCI74(IELT, NDIM, ibase.data(), e);
  if (e < 0) return finish(-2);
  // ICOR74 raises the NDIM that INCI74 set, so "RDIELCOR" can be sized only after both; an earlier
  // call would leave out the GELSTRP blocks.
  ICOR74(IELT, NDIM, e);
  if (e < 0) return finish(-2);
  table("RDIELCOR", {NDIM, 0}, 1);
  Int nodalForces = 0;
  RSEL78(IELT, 9, nodalForces, e);
  if (e < 0) return finish(-2);
  if (nodalForces > 0) table("RDELNFOR", {2, 0}, 1);
  Int supports = 0;
  IBOC74(IELT, supports, e);
  if (e < 0) return finish(-2);
  if (supports > 0) {
    table("RDNODREA", {62, 0}, 1);
    table("RDNODBOC", {NIG + 100, 0}, 1);
  }
  if (st < 0) return finish(-2);
  if (nodalForces > 0) {
    DNFO74(IELT, e);
    if (e < 0) return finish(-2);
  }
  DFOR74(IELT, e);
  // Each writer sets e anew, so the chained tests keep a later success from hiding an earlier
  // failure.
  if (e >= 0) DNOD74(IELTS, IELT, e);
  if (e >= 0) DSTR74(IELT, e);
  if (e >= 0) DIEL74(IELT, e);
  if (e < 0) return finish(-2);
  finish(0);
}

}  // namespace pelmox
