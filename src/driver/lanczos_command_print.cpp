// Interpretation block of "EIGA": see the header. The values given are noted before IIRL80
// completes the card, so that the lines tell which values the user gave and which are the
// program's defaults. Lines go to the print file and, trimmed, to the maintenance file; blank
// lines are on the print file only; the input-error lines go to both untrimmed.
#include "driver/lanczos_command_print.hpp"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/command_tables.hpp"
#include "control/control_matrix_print.hpp"
#include "control/eigen_command_decoders.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "driver/interpretation_print.hpp"
#include "platform/units.hpp"
#include "shell/print_module.hpp"

namespace pelmox {
// Explains the EIGA card value by value, deciding for each one whether to show it as given or to
// announce the default. Two sets of values run side by side: those read from the raw card decide
// which wording is printed, and those returned by IIRL80 supply the numbers for what was left out.
// A failed read or completion ends the block with -2, while a bad frequency range only sets -3 and
// the remaining lines still follow.
void AIRL80(const Int* MADI, Int NMADI, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW08() > 3;
  if (trace) writeMessage(" ENTERING AIRL80");
  // Reports on the message output and dumps the directory as a matrix of 3 rows, one column per
  // command (210 words give 3 x 70). It returns nothing, so callers can write "return fail(-2)" in
  // this void routine.
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage("*** ERROR RETURN FROM AIRL80");
    writeMessage("ERROR FLAG =" + intField(flag, 5));
    writeMessage("WITH INPUT PARAMETERS:");
    PRIM80(MADI, 3, std::max<Int>(NMADI / 3, 0), "MADI", 0);
  };
  constexpr Real EPSM = std::numeric_limits<Real>::epsilon();
  const Int slot = globalCommandSlot("EIGA");
  // Slots count from 1 and take three words each: slot 3 needs words 7 to 9 and starts at offset
  // 6. A command without a slot, or whose triple does not fit in NMADI, is no error; IERR stays 0.
  if (slot < 1 || 3 * slot > NMADI) return;
  const Int* iadr = MADI + 3 * (slot - 1);
  if (iadr[2] < 1) return;
  Int LBUCK = 0, f = 0;
  CARP80("CMAS", 0, 7, LBUCK, f);
  if (f < 0) return fail(-2);
  std::vector<Real> card;
  ACAR80("EIGA", iadr, card, f);
  if (f < 0) return fail(-2);
  // K counts from 0, so value(1) is word 2 of the card. Words beyond the end of a short card read
  // as 0, which the tests below treat as not given.
  auto value = [&](Int k) { return k + 1 <= static_cast<Int>(card.size()) ? card[k] : 0.0; };
  const Int givenNev = nearestInt(value(1)), givenItmax = nearestInt(value(3)),
            givenNlvec = nearestInt(value(4));
  const Int PRINT = static_cast<Int>(value(9));
  const Real givenEps = value(5), ELOW = value(10), EHIGH = value(11), SHIFT = value(12);
  Int NEV = 0, ITMAX = 0, NLVEC = 0;
  Real EPS = 0.0;
  // This call must stay below the reads above, because it changes the card in place; afterwards
  // card[12] holds the completed shift, not the input.
  IIRL80(card.data(), iadr, LBUCK, NEV, ITMAX, NLVEC, EPS, f);
  if (f != 0) return fail(-2);

  auto both = [](const std::string& text) { interpretationLine(text); };
  auto blank = [] { CHGLIN(1); };
  // Leaves IERR at -3 without returning, and nothing further down resets it.
  auto inputError = [&](const char* second) {
    for (const char* l : {" *** ERROR in input ", second}) {
      WRLINE(std::string_view(padded(l, 132)));
      writeLine(static_cast<int>(safe.IW()), padded(l, 132));
    }
    blank();
    IERR = -3;
  };
  // One nonzero limit is enough to select the range; NEV is then not printed at all.
  const bool range = ELOW != 0.0 || EHIGH != 0.0;
  if (range) {
    both("        A frequency range is specified");
    both("           Lower limit for frequencies:");
    both(withRealField("           ELOW  =                 Hertz", 19, ELOW));
    both("           Higher limit:");
    both(withRealField("           EHIGH =                 Hertz", 19, EHIGH));
    blank();
    // The small margin makes equal limits fail too: with both at 50, ELOW exceeds a bound just
    // under 50. A lower limit of 10 with no upper one also fails, since 10 > 0.
    if (ELOW > EHIGH * (1.0 - 10.0 * EPSM)) inputError("     EHIGH is smaller than or equal to ELOW");
    if (SHIFT > EPSM) {
      both(withRealField("        SHIFT =           ", 16, SHIFT));
      both("        The shift value given in input will not be used.");
      blank();
    }
  } else if (givenNev < 1) {
    both("       NEV is not given.");
    // The number goes into the blanks left in the text, here two columns wide; changing the
    // wording means moving the columns with it.
    both(withIntegerField("          eigenvalues will be calculated.", 9, 10, NEV));
  } else {
    both(withIntegerField("        NEV   =        Number of eigenvalues", 16, 21, NEV));
  }
  if (givenItmax < 1) {
    blank();
    both("        ITMAX is not given.");
    both(withIntegerField(
        "        Maximum    implicitely restarted Lanczos iterations will be performed.", 16, 18,
        ITMAX));
  } else {
    both(withIntegerField("        ITMAX =        Maximum number of restarted Lanczos iterations.",
                          16, 21, ITMAX));
  }
  if (givenNlvec < 1) {
    blank();
    both("        NLVEC is not given.");
    both(withIntegerField("               vectors will be used in a Lanczos decomposition", 9, 14,
                          NLVEC));
    both("        or NIF vectors, if 8 < NIF < 2*ENR,");
    both("        where NIF = the number of internal degrees of freedom.");
    blank();
  } else {
    both(withIntegerField("        NLVEC =        Number of vectors in a Lanczos decomposition", 16,
                          21, NLVEC));
  }
  both(withIntegerField("        PRINT =        Print option", 16, 21, PRINT));
  // Zero, negative values and anything up to machine precision count as not given.
  if (givenEps > EPSM) {
    std::string line = withRealField("        EPS   =", 16, givenEps);
    // The value ends in column 30, so the text starts at column 33 (index 32). It is exactly 27
    // characters long, which keeps the line at 132.
    line.replace(32, 27, "Largest relative tolerance.");
    both(line);
  } else {
    blank();
    both("        EPS is not given.");
    both(withRealField("        The value                 will be used ", 19, EPS));
    blank();
  }
  if (!range) {
    Real shift = SHIFT;
    // Only a buckling run replaces a zero shift, with the one IIRL80 left in the card; otherwise
    // the input value is printed, zero included.
    if (shift == 0.0 && LBUCK > 0) {
      both("        Zero shift not useful in Linear Buckling Analysis, the default shift value is "
           "used.");
      shift = card[12];
    }
    both(withRealField("        SHIFT =                 Shift value.", 16, shift));
  }
  if (trace) writeMessage(" LEAVING AIRL80");
}

}  // namespace pelmox
