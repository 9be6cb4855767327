// Interpretation block of the eigenvalue commands: see the header. Lines go to the print file
// and, trimmed, to the maintenance file; the blank line after the count of eigenvalues is
// echoed there too, the other blank lines are on the print file only. The input-error lines go
// to the maintenance file untrimmed.
#include "driver/eigen_command_print.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "control/command_tables.hpp"
#include "control/control_matrix_print.hpp"
#include "control/eigen_command_decoders.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "driver/interpretation_print.hpp"
#include "platform/units.hpp"
#include "shell/print_module.hpp"

namespace pelmox {
namespace {

void both(const std::string& text) { interpretationLine(text); }
// Places value in positions a to b of text. The blanks in each literal reserve that field, so
// rewording a line in front of the field means moving a and b too.
std::string withInt(const std::string& text, int a, int b, Int value) {
  return withIntegerField(text, a, b, value);
}
std::string withReal(const std::string& text, int a, Real value) {
  return withRealField(text, a, value);
}

}  // namespace

// Takes the first eigenvalue command given, decodes it with IEIG80 and prints the meaning of its
// values. With none given it returns with IERR 0 and prints no interpretation. IERR is -2 when
// reading or decoding fails and -3 when the frequency limits are reversed or equal.
void AEIG80(const Int* MADI, Int NMADI, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW08() > 3;
  if (trace) writeMessage(" ENTERING AEIG80");
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage("*** ERROR RETURN FROM AEIG80");
    writeMessage("ERROR FLAG =" + intField(flag, 5));
    writeMessage("WITH INPUT PARAMETERS:");
    PRIM80(MADI, 3, std::max<Int>(NMADI / 3, 0), "MADI", 0);
  };
  constexpr Real EPSM = std::numeric_limits<Real>::epsilon();
  // The first given of EIGS, EIGH, EIGL, EIGC.
  const char* names[4] = {"EIGS", "EIGH", "EIGL", "EIGC"};
  // Method codes for IEIG80, paired by position with the names above; the order of both lists is
  // the order of precedence, so EIGS wins when several commands are given.
  const Int ops[4] = {2, 1, 3, 4};
  Int op = 0;
  const Int* iadr = nullptr;
  const char* name = nullptr;
  for (int k = 0; k < 4 && op == 0; ++k) {
    const Int slot = globalCommandSlot(names[k]);
    // The directory holds three words per slot, so slot 5 needs at least 15 words. A slot outside
    // the directory is passed over like a command that is not given.
    if (slot < 1 || 3 * slot > NMADI) continue;
    const Int* t = MADI + 3 * (slot - 1);
    if (t[2] > 0) op = ops[k], iadr = t, name = names[k];
  }
  if (op == 0) return;
  std::vector<Real> card;
  Int f = 0;
  ACAR80(name, iadr, card, f);
  if (f < 0) return fail(-2);
  // Reads word k of the raw card, or 0 when the card is too short to hold it, so optional trailing
  // values may be missing.
  auto value = [&](Int k) { return k + 1 <= static_cast<Int>(card.size()) ? card[k] : 0.0; };
  auto rangeError = [&] {
    CHGLIN(1);
    for (const char* l : {" *** ERROR in input ", "     ES2 is smaller than or equal to ES1"}) {
      WRLINE(std::string_view(padded(l, 132)));
      writeLine(static_cast<int>(safe.IW()), padded(l, 132));
    }
  };
  EigenCommandValues v;
  IEIG80(card.data(), static_cast<Int>(card.size()), op, v, f);
  if (f != 0) {
    // A window whose limits are reversed is refused by the decoding already: say why.
    if (op == 1 && std::abs(value(10)) > std::abs(value(11))) rangeError();
    return fail(-2);
  }
  const bool eigh = op == 1, eigs = op == 2, eigl = op == 3, eigc = op == 4;

  both("        Specification of eigenvalues to be calculated:");
  if (eigh) {
    // The sign of ISKIP selects the end of the spectrum: -3 skips the first 3 modes, 1 takes the
    // upper modes without exception, and 4 takes them except for the 3 highest.
    if (v.ISKIP < 0) both(withInt("           The first      modes are skipped.", 21, 24, -v.ISKIP));
    if (v.ISKIP == 1) both("           The ENR upper modes are calculated.");
    if (v.ISKIP > 1) {
      both("           The ENR upper modes are calculated except");
      both(withInt("           for the        highest.", 21, 24, v.ISKIP - 1));
    }
    if (v.ES2 > EPSM) {
      both("        A frequency range is specified");
      both("           Lower limit for frequencies:");
      // The limits come from the raw card, as the user gave them, while the decoded ES2 only
      // decides whether a range is printed.
      both(withReal("           ES1   =                 Hertz", 19, value(10)));
      both("           Higher limit:");
      both(withReal("           ES2   =                 Hertz", 19, value(11)));
      // The small relative margin makes equal limits count as an error too: 5.0 and 5.0 fail, 5.0
      // and 8.0 pass. IERR is set without returning, so the rest of the interpretation is still
      // printed.
      if (value(10) > value(11) * (1.0 - 10.0 * EPSM)) {
        rangeError();
        IERR = -3;
      }
    }
  }
  if (eigc && v.ISKIP != 0) both(withInt("           ISKIP =        (IMET)", 19, 24, v.ISKIP));
  if (v.IALL == 1)
    both(v.ISKIP != 0 ? "           All eigenvalues are demanded except for the skipped ones."
                      : "           All eigenvalues are demanded.");
  if (v.ENR > 0) both(withInt("           ENR   =        eigenvalues are demanded.", 19, 24, v.ENR));
  CHGLIN(1);
  writeMessageBlanks(1);
  if (eigs && v.ESHIFT > EPSM) both(withReal("        ESHIFT=                 Shift value.", 16, v.ESHIFT));
  if (eigs && v.IOPS == 1) both(withInt("        IOPS  =        Solution by RSG.", 16, 21, v.IOPS));
  if (eigl && v.IOPS == 2) both("        Arpack implementation of Lanczos method.");
  if (eigl) both(withInt("           MAXOP =        Maximum number of iterations.", 19, 24, v.MNIT));
  if (eigl && v.IOPS != 2) both(withInt("           NBLOCK=        Block size.", 19, 24, v.NBLOCK));
  if (eigl) both(withInt("           NFIG  =        No. of digits of accuracy.", 19, 24, v.NFIG));
  if (eigs) {
    // A 0 means that the default applies, and the print shows 30 in its place; v itself is not
    // changed.
    both(withInt("        MNIT  =        Maximum number of iterations.", 16, 21,
                 v.MNIT == 0 ? 30 : v.MNIT));
    // The default subspace size is the smaller of twice ENR and ENR + 8: 5 eigenvalues give 10
    // vectors, 20 give 28.
    both(withInt("        ICQ   =        No. of vectors in the subspace.", 16, 21,
                 v.ICQ == 0 ? std::min<Int>(2 * v.ENR, v.ENR + 8) : v.ICQ));
    both(withReal("        EPS   =                 Tolerance for acceptance test of eigenvalues.",
                  16, v.EPS));
  }
  if (v.ENOT != 0)
    both(withInt("        ENOT  =        eigenvectors will not be calculated.", 16, 21, v.ENOT));
  // IU = 0 has two meanings: for EIGH and EIGC the mass matrix is triangularised unless component
  // synthesis is used, for EIGS and EIGL the stiffness matrix is.
  if (eigh || eigc) {
    if (v.IU == 0)
      both(withInt("        IU    =        The mass matrix is triangularised unless reduction "
                   "with component synthesis.", 16, 21, 0));
    if (v.IU == 1) both(withInt("        IU    =        The mass matrix is triangularised.", 16, 21, 1));
    if (v.IU == 2)
      both(withInt("        IU    =        The stiffness matrix is triangularised.", 16, 21, 2));
    if (v.IU == 0) both("           See further print from reduction module.");
  } else {
    if (v.IU == 0 || v.IU == 2)
      both(withInt("        IU    =        The stiffness matrix is triangularised.", 16, 21, v.IU));
    if (v.IU == 1) {
      both(withInt("        IU    =        The mass matrix is triangularised.", 16, 21, 1));
      both("                       The highest eigenvalues and eigenvectors will be calculated.");
    }
  }
  if (trace) writeMessage(" LEAVING AEIG80");
}

}  // namespace pelmox
