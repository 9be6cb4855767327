// Interpretation print of the global control data. A line is a 132-character buffer: the
// template text, with at most one value written over its columns; it goes to the print file and,
// without trailing blanks, to the maintenance file.
#include "driver/interpretation_print.hpp"

#include <array>
#include <cmath>
#include <string>

#include "control/command_tables.hpp"
#include "control/control_matrix_print.hpp"
#include "control/condition_limit.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "driver/response_command_print.hpp"
#include "driver/eigen_command_print.hpp"
#include "driver/lanczos_command_print.hpp"
#include "driver/stress_axes_command_print.hpp"
#include "driver/matrix_command_print.hpp"
#include "driver/results_selection_print.hpp"
#include "shell/print_module.hpp"
#include "shell/run_defaults.hpp"

namespace pelmox {
namespace {

// Prints a readable account of the analysis commands and returns a status for it. PINP80 loads the
// command directory, 210 words holding 70 triples of three, and from it decides which headings,
// option lines and command blocks to print. The block routines it calls get the same directory,
// and ACAR80 and commandBlockCard fetch one command's card from such a triple. Output lines pass
// through interpretationLine, so the print file and the maintenance file stay in step. Failures of
// the data reads show up in the shared safe.IERR(), which has to be tested straight after each
// read.
constexpr Int kMadiWords = 210;

void both(const std::string& text) { interpretationLine(text); }
// A blank line on the print file; ECHO also a blank record on IW.
void blank(bool echo = true) {
  CHGLIN(1);
  if (echo) writeMessageBlanks(1);
}
std::string withInt(const std::string& text, int a, int b, Int value) {
  return withIntegerField(text, a, b, value);
}
// TEXT with the short real VALUE (1PE12.4) in columns A..A+11.
std::string withShortReal(std::string text, int a, Real value) {
  text = padded(text, 132);
  text.replace(static_cast<std::size_t>(a - 1), 12, realField("(1PE12.4)", value));
  return text;
}

}  // namespace

void interpretationLine(const std::string& TEXT) {
  WRLINE(std::string_view(padded(TEXT, 132)));
  writeMessage(TEXT);
}

// A is a 1-based column and the field takes 15 columns, A to A+14. The text is padded to 132
// first, so a field beyond the end of the template still has columns to overwrite.
std::string withRealField(const std::string& TEXT, int A, Real VALUE) {
  std::string t = padded(TEXT, 132);
  t.replace(static_cast<std::size_t>(A - 1), 15, realField("(1PE15.7)", VALUE));
  return t;
}

// Columns A to B are 1-based and both included: 51 and 56 give offset 50 and a width of 6. The
// number replaces exactly that many characters, so the text behind it keeps its columns.
std::string withIntegerField(const std::string& TEXT, int A, int B, Int VALUE) {
  std::string text = padded(TEXT, 132);
  text.replace(static_cast<std::size_t>(A - 1), static_cast<std::size_t>(B - A + 1),
               intField(VALUE, B - A + 1));
  return text;
}

// IADR is one directory triple: its first two words locate the card for MARD02 and the third is
// the length in words. IERR 1 means the command was not given; nothing is printed and CARD keeps
// its former contents, so a caller must test IERR before using it. IERR -1 means the read failed,
// after the "Input from" heading has already gone out.
void ACAR80(std::string_view NAME, const Int* IADR, std::vector<Real>& CARD, Int& IERR) {
  IERR = 0;
  if (safe.IPSW08() > 5) PRIM80(IADR, 1, 3, "IADR", 0);
  if (IADR[2] < 1) {
    IERR = 1;
    return;
  }
  blank();
  blank();
  both("     Input from " + std::string(NAME) + " Command :");
  blank();
  CARD.assign(static_cast<std::size_t>(IADR[2]), 0.0);
  // The address is passed as a local copy, so the caller's directory keeps its value whatever the
  // read does with its argument.
  Int at = IADR[1];
  MARD02(IADR[0], at, IADR[2], CARD.data());
  if (safe.IERR() < 0) {
    IERR = -1;
    writeMessageBlanks(1);
    writeMessage("*** ERROR RETURN FROM ACAR80");
    writeMessage("ERROR FLAG =" + intField(IERR, 5));
    writeMessage("WITH INPUT PARAMETERS:");
    PRIM80(IADR, 1, 3, "IADR", 0);
  }
}

// True means CARD holds the command's words. False has two meanings that only IERR separates: 0
// when the command is absent or has no slot in this directory, -2 when its card could not be read.
bool commandBlockCard(std::string_view NAME, std::string_view ROUTINE, const Int* MADI, Int NMADI,
                      Int LEVEL, std::vector<Real>& CARD, Int& IERR) {
  IERR = 0;
  // The two levels number their commands differently, so LEVEL must match the directory in MADI:
  // above 0 for a superelement's, otherwise the global one.
  const Int slot = LEVEL > 0 ? superelementCommandSlot(NAME) : globalCommandSlot(NAME);
  // The last word of slot s is word 3*s. With 210 words slot 70 still fits, while slot 71 would
  // need word 213.
  if (slot < 1 || 3 * slot > NMADI) return false;
  Int f = 0;
  ACAR80(NAME, MADI + 3 * (slot - 1), CARD, f);
  if (f < 0) {
    IERR = -2;
    writeMessageBlanks(1);
    writeMessage("*** ERROR RETURN FROM " + std::string(ROUTINE));
    writeMessage("ERROR FLAG =" + intField(IERR, 5));
  }
  return f == 0;
}

// IERR is 0, -1 when the directory or a card cannot be read, -2 when a block routine fails, or -3
// for contradictory input. A -3 is held back until the print is complete, whereas -1 and -2 end it
// at once.
void PINP80(Int IPMADI, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW08() > 3;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage("*** ERROR RETURN FROM PINP80");
    writeMessage("ERROR FLAG =" + intField(IERR, 5));
    writeMessage("WITH INPUT PARAMETERS:");
    writeMessage("IPMADI =" + intField(IPMADI, 8));
  };
  if (trace) {
    writeMessage(" ENTERING PINP80");
    writeMessage(" WITH INPUT PARAMETERS:");
    writeMessage(" IPMADI =" + intField(IPMADI, 8));
  }
  std::array<Int, kMadiWords> madi{};
  Int at = IPMADI;
  NCDR01(56, at, kMadiWords, madi.data());
  if (safe.IERR() < 0) return fail(-1);
  if (trace) PRIM80(madi.data(), 3, 70, "MADI", IPMADI);
  auto triple = [&](std::string_view name) {
    const Int s = globalCommandSlot(name);
    return madi.data() + 3 * (s - 1);
  };
  auto given = [&](std::string_view name) { return triple(name)[2] > 0; };
  // Value K (1-based) of a command's first instance, 0 when not given or beyond the card.
  auto values = [&](std::string_view name, std::vector<Real>& v) {
    v.clear();
    const Int* t = triple(name);
    if (t[2] < 1) return true;
    v.assign(static_cast<std::size_t>(t[2]), 0.0);
    Int a = t[1];
    MARD02(t[0], a, t[2], v.data());
    return safe.IERR() >= 0;
  };
  // Word 0 of a card holds the number of its values, so value K sits at index K. The smaller of
  // that count and the words present is the limit: with a count of 3 in a card of 6 words, value 4
  // gives 0.
  auto value = [](const std::vector<Real>& v, Int k) {
    if (v.empty()) return 0.0;
    const Int n = std::min<Int>(nearestInt(v[0]), static_cast<Int>(v.size()) - 1);
    return k <= n ? v[static_cast<std::size_t>(k)] : 0.0;
  };
  auto ivalue = [&](const std::vector<Real>& v, Int k) { return nearestInt(value(v, k)); };

  const std::vector<std::string> title = {" INTERPRETATION OF ANALYSIS CONTROL DATA ", "", ""};
  TABHDG(title, 3);
  CHGPAG(0);
  writeMessage("1");
  writeMessage("");
  writeMessage(" INTERPRETATION OF ANALYSIS CONTROL DATA");
  writeMessageBlanks(2);

  std::vector<Real> cmas, save, rest, rtyp;
  if (!values("CMAS", cmas) || !values("SAVE", save) || !values("REST", rest) ||
      !values("RTYP", rtyp))
    return fail(-1);
  const Int ICHECK = ivalue(cmas, 1), ANTYP = ivalue(cmas, 2), MSUM = ivalue(cmas, 3);
  const Int MOLO = ivalue(cmas, 4), STIF = ivalue(cmas, 5), RTOP = ivalue(cmas, 6);
  const Int LBUCK = ivalue(cmas, 7), PILE = ivalue(cmas, 9);
  const Real tiny10 = 10.0 * DMCH00(1);
  Real CSING = value(cmas, 10);
  // Written as a negated comparison so that a NaN also falls back to 1.0e-8, as do a missing value
  // and one too close to zero.
  if (!(std::abs(CSING) > tiny10)) CSING = 1.0e-8;
  const Real eps = value(cmas, 12);
  // This has an effect beyond the print: a given limit replaces the shared condition limit in both
  // places that hold it. Without one the existing limit stays, and the EPSSOL line further down
  // shows whichever is in force.
  if (std::abs(eps) > tiny10) {
    conditionLimit.EPSSOL = eps;
    MACHCN.value[2] = eps;
  }
  const Int save1 = ivalue(save, 1), save2 = ivalue(save, 2);
  const Int rest1 = ivalue(rest, 1), rest2 = ivalue(rest, 2);
  const bool dynamic = given("EIGL") || given("EIGH") || given("EIGS") || given("FRSP") ||
                       given("EIGC") || given("EIGA");
  // K selects the analysis lines. 2 is a dynamic run, 1 a run with neither save nor restart, 0 a
  // save or restart run with ITOP, and -1 the same without ITOP. 1 and 0 print "Reduction"; -1
  // prints neither that nor a method, since no dynamic command was given.
  Int K = 0;
  if (dynamic)
    K = 2;
  else if (save1 == 0 && save2 == 0 && rest1 == 0 && rest2 == 0)
    K = 1;
  else
    K = given("ITOP") ? 0 : -1;
  bool inputError = false;
  // Static analysis together with an eigenvalue or response command is contradictory unless
  // buckling is asked for. ANTYP 1 with EIGL and LBUCK 0 ends in IERR -3, with LBUCK 1 it passes.
  if (ANTYP == 1 && K == 2 && LBUCK < 1) {
    both(" *** Input error *** Input for Dynamic Analysis is given although");
    both("     Static Analysis is specified in CMAS - command.");
    blank();
    inputError = true;
  }
  both("     Type of Analysis : ");
  blank();
  if (save1 > 0) both("        Save with Sequential Save File ");
  if (save2 > 0) both("        Save with Permanent Working Files ");
  if (rest1 > 0) both("        Restart with Sequential Save File ");
  if (rest2 > 0) both("        Restart with Permanent Working Files");
  auto finish = [&] {
    writeMessageBlanks(2);
    if (inputError) IERR = -3;
    if (trace) {
      writeMessage(" LEAVING PINP80");
      writeMessage(" IERR =" + intField(IERR, 5));
    }
  };
  // The blocks of the given commands; false when one failed otherwise than by an input error.
  auto blocks = [&]() {
    // An input error (-3) in one block is noted and the next blocks are still printed, so the user
    // sees them in the same run. Any other negative flag stops the sequence.
    auto run = [&](Int f) {
      if (f == -3) inputError = true;
      return f >= 0 || f == -3;
    };
    Int f = 0;
    if (given("EIGA")) {
      AIRL80(madi.data(), kMadiWords, f);
      if (!run(f)) return false;
    }
    if (given("FRSP")) {
      AFRS80(madi.data(), kMadiWords, f);
      if (!run(f)) return false;
    }
    if (given("MDAF") || given("MDAP") || given("MDAS")) {
      ADAM80(madi.data(), kMadiWords, f);
      if (!run(f)) return false;
    }
    if (given("LOCS")) {
      ALCS80(madi.data(), kMadiWords, 0, f);
      if (!run(f)) return false;
    }
    if (given("MATR")) {
      AMTR80(madi.data(), kMadiWords, 0, f);
      if (!run(f)) return false;
    }
    if (given("RETR")) {
      ARES80(madi.data(), kMadiWords, 0, f);
      if (!run(f)) return false;
    }
    return true;
  };
  // A data check prints the command blocks and ends here, without method lines or CMAS values. The
  // condition limit has been taken over by then, and an input error found above still gives -3.
  if (ICHECK == 1 || ICHECK == 2) {
    both(ICHECK == 1 ? "        Datacheck of Load Sums " : "        Full Datageneration ");
    if (!blocks()) return fail(-2);
    return finish();
  }
  bool methodLine = false;
  if (K == 2 || K == -1) {
    const char* method = nullptr;
    const std::pair<const char*, const char*> methods[] = {
        {"EIGL", "        Eigenvalue Solution by Lanczos Method "},
        {"EIGH", "        Eigenvalue Solution by Householders Method"},
        {"EIGS", "        Eigenvalue Solution by Subspace Iteration "},
        {"EIGC", "        Eigenvalue Solution in Core by Householders Method "},
        {"EIGA", "        Eigenvalue Solution by the Implicitly Restarted Lanzcos Method "}};
    // There is no break, so the last given entry of the table wins: with both EIGL and EIGA the
    // line names the implicitly restarted Lanczos method.
    for (const auto& [name, text] : methods)
      if (given(name)) method = text;
    if (method != nullptr) {
      both(method);
      methodLine = true;
    }
    if (given("FRSP")) {
      std::vector<Real> frsp;
      if (!values("FRSP", frsp)) return fail(-1);
      switch (ivalue(frsp, 1)) {
        case 1:
          both("        Forced Response Analysis by Modal Superposition");
          both("        with Harmonic Load ");
          break;
        case 2:
          both("        Forced Response Analysis by the Direct Frequency Response Method ");
          both("        with Harmonic Load ");
          break;
        case 3:
          both("        Forced Response Analysis by Modal Superposition ");
          both("        with Arbitrarily Time Variating Load ");
          break;
        case 4:
          both("        Forced Response Analysis by Direct Time Integration ");
          both("        with Arbitrarily Time Variating Load ");
          break;
        default: break;
      }
    }
  } else {
    both("        Reduction ");
  }
  if (given("SOLM")) both("        Multifront Solver is used");
  if (given("INRF")) both("        Inertia relief");
  if (given("RETR")) {
    // Without an RTYP command this is 0, which prints the plain retracking line.
    const Int r2 = ivalue(rtyp, 2);
    if (r2 < 2) both("        Retracking ");
    if (r2 == 2) both("        Retracking of Eigenvectors ");
    if (r2 == 3) both("        Retracking of Forced Respons ");
    if (ivalue(rtyp, 1) > 0)
      both(withInt("        Retracking of top level superelement type ", 51, 56, ivalue(rtyp, 1)));
    if (ivalue(rtyp, 3) > 0)
      both(withInt("        Results with identification RID = ", 42, 46, ivalue(rtyp, 3)));
  }
  if (given("CMAS")) {
    blank();
    blank();
    both("     Input from CMAS Command : ");
  }
  blank();
  if (ANTYP == 1) both("        ANTYP = 1   Static Analysis");
  if (ANTYP == 2) both("        ANTYP = 2   Dynamic Analysis");
  if (ANTYP < 1 && LBUCK < 1) {
    both("        ANTYP = 0   Type of analysis is not specified.");
    blank(false);
    both(" *** WARNING *** ANTYP = 0 can cause unnecessary computation");
    both("        (Give ANTYP = 1. for Static and Quasistatic Analysis and");
    both("              ANTYP = 2. for Dynamic Analysis).");
    blank(false);
  }
  if (MSUM > 0) both("        MSUM  > 0   Calculation of Sum of Masses and Centroid");
  if (MOLO == 1) both("        MOLO = 1    Calculation of Modal Load Factors");
  if (STIF == 1) {
    both("        STIF = 1    Stress Stiffening for Superelements defined by ISST");
    both("                    on DYMA Record.");
  }
  if (STIF == 2) both("        STIF = 2    Stress Stiffening for all Superelements.");
  // RTOP is also 0 when it is not given, so the line is tied to a restart actually being asked
  // for.
  if (RTOP == 0 && (rest1 >= 1 || rest2 >= 1)) {
    both("        RTOP = 0    Only Superelements not found on Savefile will be ");
    both("                    read from Input FEM Files.");
  }
  if (RTOP == 1) {
    both("        RTOP = 1    Superelements on Savefile will be replaced by");
    both("                    Superelements from Input FEM Files.");
  }
  if (RTOP == 2) both("        RTOP = 2    Restart with New Loads.");
  if (LBUCK == 1) both("        LBUCK = 1   Linear Buckling Analysis.");
  if (LBUCK == 2) both("        LBUCK = 2   Linear Buckling Analysis.");
  if (PILE == 1)
    both("        PILE = 1    Storing of stiffness matrix and load vectors for MORVAT ");
  if (PILE == 2) both("        PILE = 2    Retracking of displacements from MORVAT.");
  blank();
  both("        The singularity constant for membrane and shell elements ");
  both(withShortReal("        CSING =     ", 16, CSING));
  blank();
  both("        Lowest accepted condition number in reduction ");
  both(withShortReal("        EPSSOL=     ", 16, conditionLimit.EPSSOL));
  // EIGA is left out because its block is printed by AIRL80 within blocks(); this also holds when
  // another eigenvalue command stands beside it.
  if (methodLine && !given("EIGA")) {
    Int f = 0;
    AEIG80(madi.data(), kMadiWords, f);
    if (f == -3)
      inputError = true;
    else if (f < 0)
      return fail(-2);
  }
  if (!blocks()) return fail(-2);
  finish();
}

}  // namespace pelmox
