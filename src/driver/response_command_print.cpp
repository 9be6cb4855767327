// Interpretation blocks of FRSP and of the damping commands: see the header. Lines go to the
// print file and, trimmed, to the maintenance file (interpretationLine); a line "holding one
// blank" is written as such. The decoded integration parameters of a direct time integration
// are those the solution reads (IDTI80), so the print shows the values the run will use.
#include "driver/response_command_print.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "control/control_matrix_print.hpp"
#include "control/eigen_command_decoders.hpp"
#include "control/line_helpers.hpp"
#include "driver/interpretation_print.hpp"

namespace pelmox {
namespace {

void both(const std::string& text) { interpretationLine(text); }

// The error return of a block whose card could be read but not decoded.
void decodeFailure(const char* routine, const Int* MADI, Int NMADI, Int& IERR) {
  // The flag is set before the lines are written because it is printed in them. The directory goes
  // out in groups of three words and a remainder is dropped: NMADI = 10 prints three groups, and a
  // negative NMADI prints none.
  IERR = -2;
  writeMessageBlanks(1);
  writeMessage("*** ERROR RETURN FROM " + std::string(routine));
  writeMessage("ERROR FLAG =" + intField(IERR, 5));
  writeMessage("WITH INPUT PARAMETERS:");
  PRIM80(MADI, 3, std::max<Int>(NMADI / 3, 0), "MADI", 0);
}

}  // namespace

// CALTYP decides which parts of the block appear. Types 1 and 3 show the eigenvector selection and
// RESEV, types 3 and 4 show RESVA, and type 4 alone goes on to the integration parameters, which
// IDTI80 decodes. Lines already written stay in the files if that decoding fails.
void AFRS80(const Int* MADI, Int NMADI, Int& IERR) {
  std::vector<Real> card;
  // A false return covers both a card that was not given and one that could not be read. IERR
  // tells the two apart for the caller, so nothing is added here.
  if (!commandBlockCard("FRSP", "AFRS80", MADI, NMADI, 0, card, IERR)) return;
  // Value K of the card: word K + 1 of the instance (word 1 is the count); 0 when not given.
  auto real = [&](std::size_t k) { return k < card.size() ? card[k] : 0.0; };
  // Card values are stored as reals, so codes and counts are rounded to the nearest integer before
  // they are compared.
  auto integer = [&](std::size_t k) { return nearestInt(real(k)); };
  const Int CALTYP = integer(1), FNR = integer(2), SCORR = integer(3), ICNT = integer(5);
  const Int RID = integer(6), PRISOL = integer(7), RESVA = integer(8), RESEV = integer(9);
  const Real FS1 = real(10), FS2 = real(11);
  // Every type except 2 and 4 counts as modal, also a CALTYP that is missing and so reads as 0.
  const bool modal = CALTYP != 2 && CALTYP != 4;

  if (modal) {
    both("        Specification of eigenvectors for modal superposition :");
    both(withIntegerField("           FNR   =    ", 19, 24, FNR));
    if (FNR < 0) both("           All eigenvectors that are calculated shall be used.");
    if (FNR == 0) {
      // The sign of FS2 after rounding chooses the meaning of both limits. FS2 = -8 makes FS1 and
      // FS2 print as integers with the eigenvector-number text, while FS2 = 50.0 prints both as
      // reals with the frequency text.
      if (nearestInt(FS2) < 0) {
        // Negative limits name eigenvector numbers, not frequencies.
        both(withIntegerField("           FS1   =    ", 19, 24, nearestInt(FS1)));
        both(withIntegerField("           FS2   =    ", 19, 24, nearestInt(FS2)));
        both("           Reference to eigenvector numbers for lower and higher limit.");
      } else {
        both(withRealField("           FS1   =    ", 19, FS1));
        both(withRealField("           FS2   =    ", 19, FS2));
        // The small tolerance takes the place of an exact comparison with zero. With no upper
        // limit the selection falls back to all calculated eigenvectors, the same outcome as a
        // negative FNR.
        if (FS2 < 1.0e-12) {
          both("           FNR and FS2 are zero.");
          both("           All eigenvectors that are calculated shall be used.");
        } else {
          both("           Lower and higher frequency limit for eigenvectors is specified.");
        }
      }
    }
    // The count is written into the blank columns 10 to 15 in front of the text, so the leading
    // blanks of the literal must stay as wide as they are.
    if (FNR > 0)
      both(withIntegerField("                  eigenvectors shall be used (if calculated).", 10, 15, FNR));
    both("           See also print from solution module.");
    both(" ");
  }
  // Only the values 1 and 2 of SCORR have a text; with another value the block holds no SCORR
  // line.
  if (SCORR == 1)
    both(withIntegerField("        SCORR =        Static back substitution shall be applied.", 16, 21, SCORR));
  if (SCORR == 2)
    both(withIntegerField("        SCORR =        Mode acceleration shall be applied.", 16, 21, SCORR));
  if (RID != 0)
    both(withIntegerField("        RID   =        (Results Identification No.)", 16, 21, RID));
  both(withIntegerField(PRISOL < 1 ? "        PRISOL=        No print of solution on top level."
                                   : "        PRISOL=        Print of solution on top level.",
                        16, 21, PRISOL));
  // In the types below, a RESVA under 1 still gets a line, so the print states the choice even
  // when the value was left out.
  if (CALTYP == 3 || CALTYP == 4) {
    if (RESVA < 1) {
      both(withIntegerField("        RESVA =        Velocities and accelerations are not wanted.", 16, 21, RESVA));
    } else {
      both(withIntegerField("        RESVA =        Velocities and accelerations shall be retracked ", 16,
                            21, RESVA));
      both("                       and stored according to RETR command.");
    }
  }
  if (CALTYP == 1 || CALTYP == 3) {
    both(withIntegerField("        RESEV =        Mode shapes from free vibration analysis ", 16, 21, RESEV));
    both(RESEV < 1 ? "                       shall not be retracked and stored on Results File."
                   : "                       shall be retracked and stored according to RETR Command.");
  }
  // The remaining lines concern direct time integration, so the other types end here with the IERR
  // that the card reading left.
  if (CALTYP != 4) return;
  both(" ");
  both("        Parameters for direct time integration :");
  both("        (programdefined values if zero or not given)");
  // IDTI80 may read the VAST card into the array in place of FRSP: room for the longer one.
  std::vector<Real> data(card);
  // The padding words are zero, which the decoder sees as values not given. A card of 12 words
  // grows to 32, and a card already longer than 32 keeps its length.
  data.resize(std::max<std::size_t>(card.size(), 32), 0.0);
  Real BETA = 0, THETA = 0, H = 0, RTOL = 0, ATOL = 0, HMIN = 0, HMAX = 0;
  // ICNT goes in as a writable copy, and the choice between constant and variable step below rests
  // on the value after the call, not on the one from the card.
  Int IDIRIT = 0, icnt = ICNT, f = 0;
  IDTI80(data.data(), static_cast<Int>(data.size()), BETA, THETA, H, icnt, IDIRIT, RTOL, ATOL,
         HMIN, HMAX, f);
  if (f < 0) return decodeFailure("AFRS80", MADI, NMADI, IERR);
  both(withRealField("           BETA  =       ", 19, BETA));
  both(withRealField("           THETA =       ", 19, THETA));
  both(withRealField("           H      =       ", 20, H));
  // With a constant step the tolerances and step limits have no role, so the block ends before
  // them.
  if (icnt < 1) {
    both(withIntegerField("           ICNT  =          Constant time step length = H is used.", 19, 24, icnt));
    return;
  }
  both(withIntegerField("           ICNT  =          Variable time step length is used.", 19, 24, icnt));
  both(" ");
  both("        Parameters for contol of step length :");
  both(withIntegerField("           IDIRIT=        ", 19, 24, IDIRIT));
  both(withRealField("           RTOL  =       ", 19, RTOL));
  both(withRealField("           ATOL  =       ", 19, ATOL));
  both(withRealField("           HMIN  =       ", 19, HMIN));
  both(withRealField("           HMAX  =       ", 19, HMAX));
}

// The three commands are handled independently: one that is not given is passed over, but a card
// that cannot be read ends the routine, and the commands after it are not printed.
void ADAM80(const Int* MADI, Int NMADI, Int& IERR) {
  IERR = 0;
  for (const char* name : {"MDAF", "MDAP", "MDAS"}) {
    std::vector<Real> card;
    if (!commandBlockCard(name, "ADAM80", MADI, NMADI, 0, card, IERR)) {
      if (IERR < 0) return;
      continue;
    }
    const std::string command(name);
    auto real = [&](std::size_t k) { return k < card.size() ? card[k] : 0.0; };
    // The meaning of the first value depends on the command. For MDAP it separates proportionality
    // constants (below 1) from two modes. For MDAS zero means one stiffness constant. For MDAF and
    // MDAS a negative value means one damping for all modes, and otherwise it is the last mode of
    // the first range.
    const Real first = real(1);
    if (command == "MDAF") both("        Modal damping for use in modal superposition :");
    if (command == "MDAP") {
      both("        Proportional damping specified by ");
      if (first < 1.0) {
        both("        the proportionality constant for the mass matrix");
        both(withRealField("           ALF1  =                 ", 19, real(2)));
        both("        and the proportionality constant for the stiffness matrix");
        both(withRealField("           ALF2  =                 ", 19, real(4)));
      } else {
        both("        critical damping for two normal modes.");
        both(" ");
        both("        Mode no           CD");
        both(" ");
        // The values come in pairs of mode and damping: 1, 0.02, 4, 0.03 prints mode 1 with 0.02
        // and mode 4 with 0.03.
        for (std::size_t k : {1u, 3u})
          both(withRealField(withIntegerField("        ", 9, 13, nearestInt(real(k))), 22, real(k + 1)));
      }
      // MDAP is complete here and must not reach the mode-range table below, which reads its
      // values in another layout.
      continue;
    }
    if (command == "MDAS") {
      both("        Structural damping specified by ");
      // A missing first value also reads as 0.0 and therefore takes this branch.
      if (first == 0.0) {
        both("        a proportionality constant for the stiffness matrix");
        both(withRealField("           ETA   =                 ", 19, real(2)));
        continue;
      }
    }
    both(" ");
    both(command == "MDAF" ? "        Mode no           CD" : "        Mode no           ETA");
    both(" ");
    if (first < 0.0) {
      both(withRealField("          all               ", 21, real(2)));
      continue;
    }
    // Pairs (last mode, damping): each range runs from the previous pair's last mode + 1.
    const Int words = card.empty() ? 0 : nearestInt(card[0]);
    // Starting from 0 makes the first range begin at mode 1. The values 5, 0.02, 10, 0.03 print "1
    // to 5" with 0.02 and then "6 to 10" with 0.03.
    Int previous = 0;
    // Half the word count, rounded down, gives the number of pairs, so an odd last word is left
    // out.
    for (Int pair = 1; pair <= words / 2; ++pair) {
      const Int P = nearestInt(real(static_cast<std::size_t>(2 * pair - 1)));
      if (P > 0) {
        // The first number fills columns 5 to 9, which leaves the text nine characters long; " to"
        // is then put at offset 9, directly behind it, and the last mode follows in columns 13 to
        // 17.
        std::string text = withIntegerField("    ", 5, 9, previous + 1);
        text = withIntegerField(text.replace(9, 3, " to"), 13, 17, P);
        both(withRealField(text, 20, real(static_cast<std::size_t>(2 * pair))));
      }
      previous = P;
    }
  }
}

}  // namespace pelmox
