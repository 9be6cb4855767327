// Interpretation print per superelement. The layout, value fields and the echo of every line to
// the maintenance file are those of the global interpretation print.
#include "driver/superelement_interpretation.hpp"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "driver/eigen_command_print.hpp"
#include "driver/stress_axes_command_print.hpp"
#include "driver/matrix_command_print.hpp"
#include "driver/results_selection_print.hpp"
#include "driver/interpretation_print.hpp"
#include "shell/print_module.hpp"

namespace pelmox {
namespace {

// A superelement command table holds 70 commands of three words each: file, address and length.
constexpr Int kMadiWords = 210;

void both(const std::string& text) { interpretationLine(text); }
std::string withInt(const std::string& text, int a, int b, Int value) {
  return withIntegerField(text, a, b, value);
}
// TEXT with the real VALUE (1PE15.7) in columns A..A+14.
std::string withReal(std::string text, int a, Real value) {
  // Padding to 132 columns first makes sure the replaced columns exist, however short the text is.
  // Column A counts from 1, so A = 16 overwrites characters 15 to 29 of the string.
  text = padded(text, 132);
  text.replace(static_cast<std::size_t>(a - 1), 15, realField("(1PE15.7)", value));
  return text;
}
// Value K of the card (CARD[0] its count), 0 beyond it.
Real val(const std::vector<Real>& card, Int k) {
  return k >= 1 && k < static_cast<Int>(card.size()) ? card[static_cast<std::size_t>(k)] : 0.0;
}
// Callers set IERR before the call, as the flag is printed here and not set. The whole command
// table is dumped so that the failing triple can be looked up.
void blockFailure(std::string_view name, Int ierr, const Int* MADI) {
  writeMessageBlanks(1);
  writeMessage("*** ERROR RETURN FROM " + std::string(name));
  writeMessage("ERROR FLAG =" + intField(ierr, 5));
  writeMessage("WITH INPUT PARAMETERS:");
  PRIM80(MADI, 3, 70, "MADI", 0);
}

}  // namespace

void AHYM80(const Int* MADI, Int /*NMADI*/, Int& IERR) {
  IERR = 0;
  std::vector<Real> card;
  Int f = 0;
  // Command slot n starts at word 3 * (n - 1), so 3 * 9 is slot 10, the one PINT80 tests before it
  // calls this block.
  ACAR80("HYDM", MADI + 3 * 9, card, f);
  if (f != 0) {
    IERR = -2;
    return blockFailure("AHYM80", IERR, MADI);
  }
  const Real tiny = DMCH00(1);
  // Input errors are collected instead of ending the block at once, so that a bad density and a
  // double symmetry plane are both printed before IERR becomes -3.
  bool error = false;
  both("       Computation of hydrodynamic mass for this superelement.");
  both(withReal("       WLEV  =                 z-coordinate of water level", 16, val(card, 2)));
  // The density is compared with a small threshold and not with 0, so a tiny positive value is
  // refused as well.
  if (val(card, 3) < tiny) {
    both(" *** INPUT ERROR *** ");
    both("       The water density RHO is less than or equal to zero.");
    error = true;
  } else {
    both(withReal("       RHO   =                 Water density", 16, val(card, 3)));
  }
  const Real xo = val(card, 4), yo = val(card, 6);
  // Values 4 and 6 choose the X and Y planes, and values 5 and 7 give their coordinates. The sign
  // of the choice picks the kind of modes and 0 means no plane: value 4 = -1 with value 5 = 12.5
  // prints antisymmetric modes about X = 12.5.
  const std::pair<Real, std::pair<const char*, Real>> planes[] = {
      {xo, {"       X     =  ", val(card, 5)}}, {yo, {"       Y     =  ", val(card, 7)}}};
  for (const auto& [option, line] : planes) {
    if (option == 0.0) continue;
    both(option < 0.0 ? "       Antiymmetric modes,  symmetry-plane "
                      : "       Symmetric modes,  symmetry-plane ");
    both(withReal(line.first, 16, line.second));
  }
  if (xo != 0.0 || yo != 0.0)
    both("       (in the coordinate system of the added mass superelement)");
  if (xo != 0.0 && yo != 0.0) {
    both(" *** INPUT ERROR *** ");
    both("       Two symmetry planes are not allowed.");
    error = true;
  }
  if (error) {
    IERR = -3;
    blockFailure("AHYM80", IERR, MADI);
  }
}

void ACMS80(const Int* MADI, Int /*NMADI*/, Int& IERR) {
  IERR = 0;
  std::vector<Real> card;
  Int f = 0;
  ACAR80("RCMS", MADI + 3 * 8, card, f);
  if (f != 0) {
    IERR = -2;
    return blockFailure("ACMS80", IERR, MADI);
  }
  const Real tiny = DMCH00(1);
  // Value 2 is a number of eigenvectors and goes before the limits: unless it is 0, values 10 and
  // 11 are not checked. With 0 the limits decide: both near 0 mean all eigenvectors, negative ones
  // are eigenvector numbers and positive ones are frequencies in Hertz.
  const Int fnr = nearestInt(val(card, 2));
  const Real fs1 = val(card, 10), fs2 = val(card, 11);
  bool all = false;
  Int first = 0, last = 0;
  if (fnr == 0) {
    // The limits are compared by size without sign, so one test covers numbers and frequencies.
    // FS1 = -3 and FS2 = -8 give eigenvectors 3 to 8, while FS1 = -8 and FS2 = -3 return -7 before
    // any line of the block is printed.
    if (std::abs(fs1) < tiny && std::abs(fs2) < tiny) {
      all = true;
    } else if (std::abs(fs1) > std::abs(fs2)) {
      IERR = -7;
      return blockFailure("ACMS80", IERR, MADI);
    } else if (fs2 < -tiny) {
      first = -nearestInt(fs1), last = -nearestInt(fs2);
    }
  }
  both("        Reduction by component mode synthesis.");
  both("        Specification of eigenvectors that contribute:");
  if (all) both("           All eigenvectors that are calculated contribute.");
  if (fnr > 0) both(withInt("           FNR   =        eigenvectors.", 19, 24, fnr));
  // LAST is above 0 only if the limits were read as eigenvector numbers, so the number range and
  // the frequency range are never both printed.
  if (last > 0) {
    both(withInt("           First eigenvector =   ", 31, 36, first));
    both(withInt("           Last  eigenvector =   ", 31, 36, last));
  }
  if (fnr < 1 && fs2 > tiny) {
    both("           Lower limit for eigenvalues:");
    both(withReal("           FS1   =                 Hertz", 19, fs1));
    both("           Higher limit:");
    both(withReal("           FS2   =                 Hertz", 19, fs2));
  }
}

// Loads the superelement's command table once and hands it to one block per group of commands. The
// first block that fails ends the print, and the blocks after it are left out.
void PINT80(Int IELT, Int ISETYP, Int LEVEL, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage("*** ERROR RETURN FROM PINT80");
    writeMessage("ERROR FLAG =" + intField(IERR, 5));
    writeMessage("WITH INPUT PARAMETERS:");
    writeMessage("     IELT =" + intField(IELT, 6) + "   ISETYP =" + intField(ISETYP, 6) +
                 "   LEVEL =" + intField(LEVEL, 3));
  };
  const Int start = superelementCommandTable(IELT);
  if (start < 0 || safe.IERR() < 0) return fail(-1);
  // No table means no commands of its own, which is not an error.
  if (start < 1) return;
  std::array<Int, kMadiWords> madi{};
  Int at = start;
  NCDR01(73, at, kMadiWords, madi.data());
  if (safe.IERR() < 0) return fail(-1);
  // The third word of a triple is its length, and a length above 0 marks the command as given. For
  // slot 5 that is index 14.
  auto given = [&](Int slot) { return madi[static_cast<std::size_t>(3 * slot - 1)] > 0; };
  bool any = false;
  // Slot 42 is passed over because a table can exist for ODIS alone: ODIL80 creates one when it
  // stores its completed output selection. Without this test such a superelement would get a
  // heading with nothing below it.
  for (Int s = 2; s <= 70; ++s)
    if (s != 42 && given(s)) any = true;
  if (!any) return;
  CHGPAG(40);
  if (GETLIN() > 5) CHGLIN(5);
  WRLINE(std::string_view(" INTERPRETATION OF ANALYSIS CONTROL DATA"));
  WRLINE(std::string_view(padded("         FOR SUPERELEMENT TYPE", 31) + intField(ISETYP, 6) +
                          "  ON LEVEL" + intField(LEVEL, 3)));
  writeMessage("1");
  writeMessage("");
  writeMessage(" INTERPRETATION OF ANALYSIS CONTROL DATA");
  writeMessage("        FOR SUPERELEMENT TYPE" + intField(ISETYP, 6) + "  ON LEVEL" +
               intField(LEVEL, 3));
  writeMessageBlanks(2);
  std::vector<Real> card;
  Int f = 0;
  if (given(5)) {
    ACAR80("DYMA", madi.data() + 3 * 4, card, f);
    if (f != 0) return fail(-2);
    const Int imas = nearestInt(val(card, 1)), idam = nearestInt(val(card, 2));
    const Int isst = nearestInt(val(card, 3));
    // A value of 0 prints nothing. An unknown IMAS is marked as an error in the print, but IERR
    // stays 0 and the other blocks still follow.
    if (imas == 1)
      both("        IMAS  =     1  Consistent mass matrices from the subelements are demanded.");
    else if (imas == 2)
      both("        IMAS  =     2  Diagonal mass matrices from the subelements are demanded.");
    else if (imas == 3)
      both("        IMAS  =     3  Diagonal mass matrices suited for gravity load are "
           "demanded.");
    else if (imas != 0)
      both(withInt("        IMAS  =        *** ERROR ***", 16, 21, imas));
    if (idam == 1)
      both("        IDAM  =     1  Damping matrices from subelements on the level below are "
           "demanded.");
    if (isst == 1)
      both("        ISST  =     1  Stress stiffening for this superelement is demanded.");
  }
  // A block fails on a negative flag. Whatever its own code, such as -3 from AHYM80 or -7 from
  // ACMS80, PINT80 returns -2.
  auto block = [&](Int g) { return g >= 0; };
  // One call covers the four eigenvalue command slots, so it is made once even if several of them
  // are given.
  if (given(6) || given(7) || given(8) || given(27)) {
    AEIG80(madi.data(), kMadiWords, f);
    if (!block(f)) return fail(-2);
  }
  if (given(10)) {
    AHYM80(madi.data(), kMadiWords, f);
    if (!block(f)) return fail(-2);
  }
  if (given(51)) {
    ALCS80(madi.data(), kMadiWords, LEVEL, f);
    if (!block(f)) return fail(-2);
  }
  if (given(9)) {
    ACMS80(madi.data(), kMadiWords, f);
    if (!block(f)) return fail(-2);
  }
  if (given(64)) {
    AMTR80(madi.data(), kMadiWords, LEVEL, f);
    if (!block(f)) return fail(-2);
  }
  if (given(28)) {
    ARES80(madi.data(), kMadiWords, LEVEL, f);
    if (!block(f)) return fail(-2);
  }
  if (given(4)) {
    ACAR80("SOLT", madi.data() + 3 * 3, card, f);
    if (f != 0) return fail(-2);
    const Int nons = nearestInt(val(card, 2));
    if (nons == 1)
      both("        NONS  =     1  nonstructural superelement.");
    else if (nons != 0)
      both(withInt("        NONS  =        *** ERROR ***", 16, 21, nons));
  }
  // Failures have returned before this point, so the IERR written here is 0.
  if (safe.IPSW08() > 3) {
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     IERR =" + intField(IERR, 5));
  }
}

}  // namespace pelmox
