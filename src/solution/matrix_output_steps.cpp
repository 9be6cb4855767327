// The MOUT command in its text form: see the header.
#include "solution/matrix_output_steps.hpp"

#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "shell/file_opening.hpp"
#include "shell/print_module.hpp"

namespace pelmox {
namespace {

constexpr Int kCardValues = 14;

}  // namespace

void MOUT91(Int IELT, Int ISETYP, Int LEVEL, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW09() >= 3;
  if (trace) writeMessage(" ENTERING MOUT91");
  auto leave = [&] {
    if (trace) {
      writeMessage(" LEAVING MOUT91");
      writeMessage("     IERR =" + intField(IERR, 5));
    }
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM MOUT91");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     IELT =" + intField(IELT, 8) + " ISETYP =" + intField(ISETYP, 8));
    writeMessage("     LEVEL =" + intField(LEVEL, 8) + " IERR =" + intField(IERR, 5));
    leave();
  };
  // Step 1: the card of the superelement.
  std::vector<Real> card(kCardValues, 0.0);
  Int found = 0, st = 0;
  CARD80("MOUT", IELT, kCardValues, card, found, st);
  if (st < 0 || safe.IERR() < 0) return fail(-1);
  if (found < 1) return leave();
  auto value = [&](int k) { return nearestInt(card[static_cast<std::size_t>(k - 1)]); };
  const Int IFORM = value(1), IPRINT = value(2);
  // Step 2: Harwell-Boeing output is another step's; a negative output type is no form at all.
  if (IFORM > 9) return leave();
  if (IFORM < 0) {
    writeMessage(" *** ERROR *** MOUT: OUTPUT TYPE" + intField(IFORM, 6) +
                 " IS NOT KNOWN (0 TO 9 TEXT, 10 AND ABOVE HARWELL-BOEING).");
    return fail(-2);
  }
  if (safe.IPSW09() >= 4) PRRM30(card.data(), 1, found, "MOUT", IELT);
  const MatrixOutputActions& a = matrixOutputActions;
  if (a.COUT60 == nullptr || a.KOUT60 == nullptr || a.ROUT60 == nullptr) return fail(-2);

  const std::string type = std::to_string(ISETYP);
  // Opens NAME + ".DAT" on UNIT; false (after the lines and -5) when it cannot be opened.
  auto open = [&](Int unit, const std::string& name) {
    FILIDT("PUT-IDENT", "MATRIX-OUTPUT", "", name);
    Int4 status = 0;
    OPNFIL(static_cast<Int4>(unit), "", name, ".DAT", "NEW", "FORMATTED", status);
    if (status == 0) return true;
    writeMessage("ERROR WHEN OPENING UNIT" + intField(unit, 3));
    writeMessage("IOSTAT = " + intField(status, 8));
    writeMessage("FILE NAME: " + name + ".DAT");
    fail(-5);
    return false;
  };
  // Closes UNIT and names the file on the print file.
  auto close = [&](Int unit, const std::string& name) {
    Int4 status = 0;
    CLOSUN(static_cast<Int4>(unit), status);
    CHGLIN(1);
    WRLINE(std::string_view(" " + name + ".DAT written on formatted fortran file."));
  };
  // Step 4: the node connection and the stiffness.
  const std::string k = "K" + type, p = "P" + type;
  if (!open(kStiffnessTextUnit, k)) return;
  Int e = 0;
  a.COUT60(IELT, ISETYP, LEVEL, kStiffnessTextUnit, IPRINT, e);
  if (e < 0) return fail(-2);
  if (value(3) > 0) {
    a.KOUT60(IELT, ISETYP, LEVEL, kStiffnessTextUnit, IFORM, IPRINT, e);
    if (e < 0) return fail(-2);
  }
  close(kStiffnessTextUnit, k);
  // Step 5: the loads.
  if (value(4) > 0) {
    if (!open(kLoadTextUnit, p)) return;
    a.ROUT60(IELT, ISETYP, LEVEL, kLoadTextUnit, IFORM, IPRINT, e);
    if (e < 0) return fail(-2);
    close(kLoadTextUnit, p);
  }
  leave();
}

}  // namespace pelmox
