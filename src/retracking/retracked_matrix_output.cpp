// Harwell-Boeing output of retrack matrices. The file name takes the first character of the
// matrix legend, then its third when the second is "*" (else its second and third), then the
// superelement number: "V*s" of superelement 12 gives "Vs12", "V*" gives "V 12".
#include "retracking/retracked_matrix_output.hpp"

#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/file_names.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "results/matrix_legend.hpp"
#include "shell/file_opening.hpp"
#include "shell/print_module.hpp"
#include "solver/calls/harwell_boeing_dump.hpp"
#include "solver/calls/harwell_boeing_output.hpp"
#include "solver/calls/psl_call_layer.hpp"

namespace pelmox {
namespace {

// Writes up to four matrices of one superelement as Harwell-Boeing text files when its MOUT record
// asks for them. The record is located through a table of three-word entries and read as reals;
// its words decide whether anything is written and what is reported. The files go out one after
// another on the same unit, between HWB_INIT and PSL_ENDSOLVE. A failure once the solver layer is
// started therefore leaves the loop with a break, not a return, so that PSL_ENDSOLVE still runs.
constexpr Int4 kUnit = 24;
constexpr Int kMoutSlot = 13;

}  // namespace

void HWBO74(const Int* MACD, Int& ISETYP, Int IHREF, Int& IERR) {
  IERR = 0;
  const Int IELT = MACD[0];
  auto report = [&](Int flag) {
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM HWBO74");
    writeMessage("     ERROR FLAG =" + intField(flag, 5));
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     IELT =" + intField(IELT, 8) + " ISETYP =" + intField(ISETYP, 8));
    writeMessage("     IHREF =" + intField(IHREF, 8) + " IERR =" + intField(IERR, 5));
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    report(flag);
  };
  const bool trace = safe.IPSW09() > 2;
  if (trace) {
    writeMessage(" ENTERING HWBO74");
    writeMessage("     IELT =" + intField(IELT, 8) + " ISETYP =" + intField(ISETYP, 8) +
                 " IHREF =" + intField(IHREF, 8));
  }
  const Int ias = FIAS00(IELT);
  // The caller's ISETYP stands only when the superelement has no table position. The replacement
  // reaches the caller even if no file is written, and a negative type ends the call quietly with
  // IERR 0.
  if (ias > 0) ISETYP = ICDR00(51, ias);
  if (safe.IERR() < 0) return fail(-1);
  if (ISETYP < 0) return;
  const Int p73 = ICDR00(12, mplcdStart(IELT) + 72);
  if (safe.IERR() < 0) return fail(-1);
  if (p73 < 1) return;
  Int where[3] = {};
  // Each slot takes three words, so slot 13 starts 36 words after p73. The third word is the
  // length of the record; below 1 there is no MOUT record and the call ends with IERR 0.
  Int at = p73 + 3 * kMoutSlot - 3;
  NCDR01(73, at, 3, where);
  if (safe.IERR() < 0) return fail(-1);
  if (where[2] < 1) return;
  std::vector<Real> V(static_cast<std::size_t>(where[2]) + 1, 0.0);
  at = where[1];
  MARD02(where[0], at, where[2], V.data());
  if (safe.IERR() < 0) return fail(-1);
  auto v = [&](Int k) {  // V(k), word 1 the count
    // A word beyond the record reads as 0, so a short record leaves its later options off: with 8
    // words, v(9) and v(10) are 0 and no matrix file is written.
    return k <= where[2] ? V[static_cast<std::size_t>(k - 1)] : 0.0;
  };
  const Int KIND = nearestInt(v(2)), PRFLAG = nearestInt(v(3));
  if (KIND <= 9) return;
  if (safe.IPSW09() > 3) PRRM30(V.data(), 1, where[2], "MOUT", IELT);
  if (trimmedRight(fnames.matrixKind).substr(0, 1) != "F")
    writeMessage(" Formatted file ONLY supported for Harwell-Boeing matrix!");
  PslControl inst;
  inst.word(3) = 0;
  inst.word(5) = static_cast<Int4>(PRFLAG);
  inst.word(6) = 1;
  inst.word(7) = 1;
  inst.word(8) = static_cast<Int4>(safe.IW());
  inst.word(9) = static_cast<Int4>(IELT);
  inst.word(11) = 1000;
  Int f = 0;
  HWB_INIT(inst, f);
  if (v(10) > 0.0) {
    PslDescriptor des;
    des.word(2) = 100;
    des.word(4) = 6;
    des.word(5) = static_cast<Int4>(where[2]);
    // The copy starts at word 2, after the count. The spare zero at the end of V keeps its length
    // equal to word 5 of the descriptor: for a record of 12 words V holds 13 and the copy 12.
    std::vector<Real> values(V.begin() + 1, V.end());
    PSL_SENDDDATA(des, nullptr, nullptr, values.data(), inst, f);
  }
  if (nearestInt(v(9)) >= 1 && IHREF >= 1) {
    for (const Int code : {-3, -4, -5, -10}) {
      // The code picks both the legend and the MACD word: -3 gives index 2, which is MACD(3), and
      // -10 gives MACD(10). A pointer of 0 or less means there is no such matrix, and the next one
      // is tried.
      const Int pointer = MACD[-code - 1];
      if (pointer <= 0) continue;
      std::string name, text;
      MTXT50(code, 1, name, text);
      name.resize(3, ' ');
      std::string file(1, name[0]);
      file += name[1] == '*' ? std::string(1, name[2]) : name.substr(1, 2);
      file += std::to_string(IELT);
      const std::string key = padded(file, 8);
      FILIDT("PUT-IDENT", "MATRIX-OUTPUT", trimmedRight(fnames.matrixPrefix), file);
      Int4 status = 0;
      OPNFIL(kUnit, trimmedRight(fnames.matrixPrefix), file, ".sln", "NEW", "FORMATTED", status);
      if (status != 0) {
        writeMessage("ERROR WHEN OPENING UNIT 24");
        writeMessage(" IOSTAT = " + intField(status, 6));
        fail(-5);
        break;
      }
      // The replacements below count on fixed columns: 25 characters of legend and 24 of text put
      // the type at offset 49, and the reference follows at offset 65. The title is 72 characters
      // wide, and with the 8 of the key it fills the 80-column first line of a Harwell-Boeing
      // file.
      std::string title = padded(padded(text, 25) + " for super element type:      reference:     ",
                                 72);
      title.replace(49, 5, intField(ISETYP, 5));
      title.replace(65, 5, intField(IHREF, 5));
      writeWholeLine(kUnit, title + key);
      Int istat = 0;
      HWBO52(IELT, -pointer, kUnit, KIND, key, istat);
      // Closed before istat is tested, so that the unit is given up after a writer failure too and
      // is free for the next matrix.
      CLOSUN(kUnit, status);
      if (istat < 0) {
        report(0);  // the writer reports with flag 0; the run goes on
        break;
      }
      if (PRFLAG > 0) {
        WRLINE(std::string_view(title.substr(0, 69)));
        WRLINE(std::string_view(" written on formatted fortran file."));
      }
    }
  }
  PSL_ENDSOLVE(inst, f);
  if (trace) {
    writeMessage(" LEAVING  HWBO74");
    writeMessage("     IERR =" + intField(IERR, 5));
  }
}

}  // namespace pelmox
