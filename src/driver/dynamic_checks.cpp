// Dynamic-analysis and damping checks. Each finding sets a numbered flag and remembers the
// values its message prints (for several offending records the last one); the messages are
// printed in flag order at the end, so that one run reports every inconsistency at once.
#include "driver/dynamic_checks.hpp"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/command_tables.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "shell/print_module.hpp"

namespace pelmox {
namespace {

// Highest finding number. The arrays in Findings hold one entry more, so that a flag number is its
// own index and entry 0 stays unused. A new finding needs this raised, plus a text in messageOf; a
// flag without a text still makes the run fail but prints no lines of its own.
constexpr int kFlags = 38;
constexpr Int kLohiWords = 13;  // a stored LOHI card: its count 12 and 12 values
// Room handed to CARI80 for one expanded list. lookUp allocates it afresh for each record, so a
// returned Record owns its values and stays valid when another record is looked up.
constexpr Int kListRoom = 10000;

// A failure that ends DYCH80 at once with its flag.
struct CheckStop {
  Int flag;
};

// The flags F1..F38 with the values their messages print.
struct Findings {
  std::array<bool, kFlags + 1> set{};
  std::array<Int, kFlags + 1> a{}, b{};  // first and second remembered integer
  // F33 prints two reals, which the integer pairs cannot hold, so its times, record position and
  // load option have fields of their own; F38 likewise keeps the command name apart.
  Real tout = 0, tilo = 0;               // F33's times
  Int f33Position = 0, f33Option = 0;
  std::string f38Name;
  // Raises flag f and overwrites both remembered values, also with the default zeros when none are
  // passed. Clearing set[f] alone later withdraws the finding and leaves the values without
  // effect.
  void flag(int f, Int va = 0, Int vb = 0) {
    set[static_cast<std::size_t>(f)] = true;
    a[static_cast<std::size_t>(f)] = va;
    b[static_cast<std::size_t>(f)] = vb;
  }
  bool any() const {
    for (int f = 1; f <= kFlags; ++f)
      if (set[static_cast<std::size_t>(f)]) return true;
    return false;
  }
};

// What a lookup of an identified record gave.
struct Record {
  bool found = false;
  // Separates a record that is absent (0) from one that exists with a list mode that cannot be
  // expanded. Callers test found first, then this field through listModeCheck.
  Int listMode = 0;     // when not 1 or 2: the list mode found (found is false)
  Int length = 0;       // number of values of the expanded list
  Real par = 0;         // value 2
  std::vector<Real> values;
};

// Looks up record IDNR of CIDENT. A list mode other than 1 or 2 gives listMode; absence gives
// found false with listMode 0; any other failure stops the check with -2.
Record lookUp(std::string_view CIDENT, Int IDNR) {
  Record r;
  r.values.assign(kListRoom, 0.0);
  Int ierr = 0;
  CARI80(CIDENT, IDNR, 0, kListRoom, r.values, r.length, r.par, ierr);
  if (ierr == 0) {
    r.found = true;
    return r;
  }
  // These two results of CARI80 count as an ordinary absence: the caller raises its own "not
  // found" flag and the checks go on.
  if (ierr == 5 || ierr == 6) return r;
  // The record exists but its list could not be expanded, so value 3, the list mode, is read on
  // its own for the F38 message. Failure of this second read ends the check like a failure of the
  // first.
  if (ierr == -5) {
    Real mode = 0;
    Int f = 0;
    CARO80(CIDENT, IDNR, 3, mode, f);
    if (f < 0) throw CheckStop{-2};
    r.listMode = nearestInt(mode);
    return r;
  }
  throw CheckStop{-2};
}

// All values of the first instance of a global command (N its count, 0 when not given).
std::vector<Real> firstValues(std::string_view name, Int room, Int& n) {
  // The buffer has exactly room values for CARD80, and the extra element goes in only afterwards.
  // The result therefore has room + 1 elements, and v[room] can be read even when the card is
  // shorter, since unfilled places are 0.
  std::vector<Real> v(static_cast<std::size_t>(room), 0.0);
  Int ierr = 0;
  CARD80(name, 0, room, v, n, ierr);
  if (ierr < 0) throw CheckStop{-2};
  v.insert(v.begin(), 0.0);  // value k at v[k]
  return v;
}

std::string I(Int v, int w) { return intField(v, w); }

// The message lines of flag F.
std::vector<std::string> messageOf(int f, const Findings& s) {
  // Both values are fetched for every flag, though many texts use neither; what a and b mean is
  // fixed by the flag call in runChecks that raised f.
  const Int a = s.a[static_cast<std::size_t>(f)], b = s.b[static_cast<std::size_t>(f)];
  const std::string idlohi = "     with identification number IDLOHI =" + I(a, 6);
  static const char* const notFound[] = {"LCOM", "HIST", "TILO", "FRLO",
                                         "TOUT", "INDT", "SONO", "SEAS"};
  // The name table is indexed by f - 11, so its order must agree with the numbers raised in
  // runChecks: F11 gives LCOM, F13 gives TILO and F18 gives SEAS.
  if (f >= 11 && f <= 18)
    return {"     " + std::string(notFound[f - 11]) + " record with reference no. =" + I(a, 4) +
            " was not found. "};
  switch (f) {
    case 1: return {"     CALTYP =" + I(a, 3) + " on FRSP is not possible. "};
    case 2:
      return {"     OPT    =" + I(a, 3) + " on LOHI is not allowed for ",
              "     CALTYP =" + I(b, 3) + " on FRSP. "};
    case 3: return {"     OPT    =" + I(a, 3) + " on LOHI is not possible."};
    case 4:
      return {"     Reference to HIST, TILO or FRLO  is missing in LOHI command", idlohi};
    case 5:
      return {"     Unallowed reference to TOUT, INDT, SONO or SEAS is given in LOHI command",
              idlohi};
    case 6:
      return {"     OPT =" + I(a, 3) + " on LOHI is allowed only in dynamic analysis.",
              "     CALTYP in FRSP command must be given."};
    case 7: return {"     Only static analysis is possible with OPT = 12 on LOHI record."};
    case 8:
      return {"     LOHI and FRQL commands cannot both be given  in the same run.",
              "     Use either FRQL or LOHI + LCOM + FRLO."};
    case 9:
      return {"     FRQL or LOHI + FRLO + LCOM commands are needed in order to run",
              "     forced response in frequency domain (as demanded here",
              "     by CALTYP = 1 or 2 in FRSP command.)"};
    case 10:
      return {"     LOHI + TILO, (HIST,) LCOM commands are needed in order to run",
              "     forced response in time domain (which is demanded here",
              "     by CALTYP = 3 or 4 in FRSP command.)"};
    case 19:
      return {"     The number of frequencies /time instants is not equal to the number of "
              "loadcases ",
              "     in the LCOM and FRLO or TILO commands referenced from LOHI with IDNR =" +
                  I(a, 4)};
    case 20: return {"     LCOM command must be given together with SLCO or LOHI command."};
    case 21: return {"     SLCO command must be given together with LCOM command."};
    case 22:
      return {"     Command for eigenvalue solution or REST command is needed for modal "
              "superposition."};
    case 23:
      return {"     Eigenvalue solution and direct forced response cannot be computed in the "
              "same run."};
    case 24:
      return {"     The time step H in FRSP command is not given.",
              "     It must be specified in Analysis Control Data for PELMOX version",
              "     6.3-01 and later.",
              "     H is the time step used within the solution algorithm for direct ",
              "     time integration.",
              "     It must be small enough to describe the load variation and the ",
              "     respons with enough accuracy, i.e. rapidly variating load requires ",
              "     small time step.",
              "     H should be smaller than the steps defining the input load.",
              "     It is not necessary that the time instants generated by H and time ",
              "     instants for input load coincide.  Linear interpolation is used if ",
              "     they do not."};
    case 25: return {"     LO1 in FRQL command is zero or less then zero."};
    case 26:
      return {"     Frequencies are negative in FRQL command.",
              "     This is not possible for direct frequency respons analysis."};
    case 31:
      return {"     SCAL record with reference no. =" + I(a, 5) + " was not found. ",
              "     The reference number of LCOM =" + I(b, 5)};
    case 32:
      return {"     The no. of scaling factors in SCAL is different from the no. of loadcases "
              "in LCOM.",
              "     The reference number of SCAL =" + I(a, 5),
              "     The reference number of LCOM =" + I(b, 5)};
    // The only text that depends on the load option: option 2 is told to specify zero load, the
    // other case to extend the times in TILO.
    case 33:
      return {"     Times in TOUT must not be larger than times in TILO command.",
              "     The load is undefined after last TILO point.",
              s.f33Option == 2 ? "     If the load is zero, specify zero load."
                               : "     If the load is zero, give times in TILO to define the "
                                 "zero load.",
              "     Last time in TOUT is " + realField("(1PE10.3)", s.tout) +
                  " and last time in TILO is " + realField("(1PE10.3)", s.tilo) +
                  " for LOHI no." + I(s.f33Position, 5)};
    case 34:
      return {"     Only static analysis is possible for gust wind induced fatigue analysis.",
              "     (IOPT = 13 in LOHI command.)"};
    case 35:
      return {"     Reference to LCOM, SEAS or WIND is missing in LOHI command", idlohi,
              "     These data are needed for gust wind induced fatigue analysis"};
    case 36:
      return {"     The number of loadcases in LCOM command must be = 3",
              "     for gust wind induced fatigue analysis"};
    case 37: return {"     WIND record with reference no. =" + I(a, 5) + " was not found. "};
    case 38:
      return {"     OPT =" + I(a, 5) + " in " + s.f38Name + " command with reference no. =" +
                  I(b, 5),
              "     Legal values are 1 and 2"};
    // An empty result makes DYCH80 skip the flag. F27 comes here on purpose of its raising: DACH80
    // has by then printed the damping errors itself.
    default: return {};
  }
}

// Thrown when F38 ends all checking at once.
struct ListModeStop {};

// The checks of DYCH80 up to the report; F38 ends them early.
void runChecks(Findings& s, Int& dachFlag) {
  // Threshold below which a real input value counts as zero, here for the time step H and for the
  // test of the TILO value at position NLCOM.
  const Real tiny = DMCH00(1);
  // Fetches the directory triple of a global command and turns a data-handling error into an
  // immediate stop with -1, so that the code below need not test after each call.
  auto given = [](std::string_view name) {
    const CommandTriple t = globalCommand(1, globalCommandSlot(name));
    if (safe.IERR() < 0) throw CheckStop{-1};
    return t;
  };
  // Sum of the stored lengths of the five eigenvalue commands. It is not a number of eigenvalues;
  // the checks only ask whether it is zero or positive.
  Int neig = 0;
  for (const char* e : {"EIGL", "EIGH", "EIGS", "EIGC", "EIGA"}) neig += given(e).length;
  const bool lcom = given("LCOM").given(), slco = given("SLCO").given();
  const bool lohi = given("LOHI").given(), frql = given("FRQL").given();
  const bool rest = given("REST").given(), frsp = given("FRSP").given();
  if (!lcom && slco) s.flag(21);
  // LCOM is useful through either partner, so this finding needs both SLCO and LOHI to be absent,
  // while SLCO without LCOM is wrong whatever else is given.
  if (lcom && !slco && !lohi) s.flag(20);
  // Stays 0 without FRSP, which the checks below read as a static run. Values 1 and 2 are
  // frequency domain, 3 and 4 time domain; 1 and 3 are modal superposition, 2 and 4 direct
  // solution.
  Int caltyp = 0;
  if (frsp) {
    Int n = 0;
    const auto v = firstValues("FRSP", 12, n);
    caltyp = nearestInt(v[1]);
    if (caltyp == 0 || caltyp < 0 || caltyp > 4) s.flag(1, caltyp);
    // Modal superposition needs modes, either computed in this run or taken from a restart. The
    // direct methods are refused beside an eigenvalue command, so the two tests cannot both apply.
    if ((caltyp == 1 || caltyp == 3) && !rest && neig == 0) s.flag(22);
    if ((caltyp == 2 || caltyp == 4) && neig > 0) s.flag(23);
    // Value 12 is the time step H. A negative step falls below the threshold too and is reported
    // as not given.
    if (caltyp == 4 && v[12] < tiny) s.flag(24);
  }
  // A referenced record whose list mode is not 1 or 2 ends the checks (F38).
  auto listModeCheck = [&](const Record& r, const char* name, Int ref) {
    // The flag is raised before the throw, so the report still contains F38 along with the
    // findings made so far. The remaining LOHI records, the FRQL tests and the damping checks are
    // skipped.
    if (!r.found && r.listMode != 0) {
      s.f38Name = name;
      s.flag(38, r.listMode, ref);
      throw ListModeStop{};
    }
  };
  std::vector<Real> area;
  // Without LOHI the area stays empty and the record count below becomes 0, which leads to the
  // separate checks after the loop.
  if (lohi && !readCommandArea(given("LOHI"), area)) throw CheckStop{-1};
  const Int nrec = static_cast<Int>(area.size()) / kLohiWords;
  for (Int k = 0; k < nrec; ++k) {
    // Word 0 of each card is its count, so value i of record k lies at 13 * k + i. For the second
    // record (k = 1) the load option, value 3, is word 16.
    auto value = [&](Int i) {
      return nearestInt(area[static_cast<std::size_t>(kLohiWords * k + i)]);
    };
    const Int idlohi = value(1), incono = value(2), iopt = value(3), idlcom = value(4);
    const Int idtilo = value(5), idtout = value(6), idindt = value(7), idsono = value(8);
    const Int idseas = value(9), idwind = value(10);
    switch (iopt) {
      case 1:
      case 2:
        // With CALTYP 0 the next test holds as well, so a time-domain option without FRSP is
        // reported under both F6 and F2.
        if (caltyp == 0) s.flag(6, iopt);
        if (caltyp != 3 && caltyp != 4) s.flag(2, iopt, caltyp);
        // Option 2 may do without a time reference when both value 2 of the card and the TOUT
        // reference are positive; option 1 has no such exception.
        if (idtilo < 1 && !(iopt == 2 && incono > 0 && idtout > 0)) s.flag(4, idlohi);
        if (iopt == 1 && idseas > 0) s.flag(5, idlohi);
        break;
      case 6:
      case 7:
        // Options 6 and 7 belong to the frequency domain, so only CALTYP 3 and 4 or a larger value
        // conflict here. Value 5 of the card then names an FRLO record instead of a TILO or HIST
        // one.
        if (caltyp > 2) s.flag(2, iopt, caltyp);
        if (idtilo < 1) s.flag(4, idlohi);
        if (idtout > 0 || idindt > 0 || idsono > 0) s.flag(5, idlohi);
        break;
      case 12:
        if (caltyp != 0) s.flag(7);
        if (idtout > 0 || idindt > 0 || idsono > 0) s.flag(5, idlohi);
        break;
      case 13:
        // The gust wind option is refused not only beside FRSP but also beside an eigenvalue
        // command; option 12 above looks at FRSP alone.
        if (caltyp != 0 || neig > 0) s.flag(34);
        if (idlcom < 1 || idwind < 1 || idseas < 1) s.flag(35, idlohi);
        break;
      default:
        s.flag(3, iopt);
    }
    // -1 means that the number of load cases is unknown. The length comparisons further down
    // require 0 or more, so a missing LCOM gives F11 without a misleading F19 on top.
    Int nlcom = -1;
    if (idlcom > 0) {
      const Record r = lookUp("LCOM", idlcom);
      listModeCheck(r, "LCOM", idlcom);
      if (!r.found) {
        s.flag(11, idlcom);
      } else {
        nlcom = r.length;
        if (iopt == 13 && nlcom != 3) s.flag(36);
        // Value 2 of the LCOM record refers to its scaling factors; 0 or less means that none are
        // referenced and the SCAL checks are left out.
        const Int idscal = nearestInt(r.par);
        if (idscal > 0) {
          const Record sc = lookUp("SCAL", idscal);
          listModeCheck(sc, "SCAL", idscal);
          if (!sc.found)
            s.flag(31, idscal, idlcom);
          else if (sc.length >= 0 && sc.length != nlcom)  // -1: one factor for all
            s.flag(32, idscal, idlcom);
        }
      }
    }
    // Reset for each LOHI record, so the F33 comparison below never uses the last time of a TILO
    // that belongs to another record.
    bool haveTilo = false;
    Real lastTilo = 0;
    // Looks up a TILO list and keeps its last time for the comparison with TOUT. It serves both
    // ways to a TILO, directly from LOHI and through HIST, so both obtain the same checks. An
    // empty list leaves haveTilo false.
    auto tiloRecord = [&](Int id) {
      const Record t = lookUp("TILO", id);
      listModeCheck(t, "TILO", id);
      if (!t.found) {
        s.flag(13, id);
        return t;
      }
      haveTilo = t.length > 0;
      if (haveTilo) lastTilo = t.values[static_cast<std::size_t>(t.length - 1)];
      return t;
    };
    // For option 1 the reference in value 5 is a HIST number, and the TILO list is reached one
    // step further on. The number of times is not compared with the number of load cases here, as
    // it is for options 2 and 12.
    if (iopt == 1 && idtilo > 0) {
      const Record h = lookUp("HIST", idtilo);
      if (!h.found)
        s.flag(12, idtilo);
      else  // a HIST instance is read whole: its value 2 names the TILO list
        tiloRecord(nearestInt(h.length >= 2 ? h.values[1] : 0.0));
    } else if ((iopt == 2 || iopt == 12) && idtilo > 0) {
      const Record t = tiloRecord(idtilo);
      // The comparison needs a TILO that was found and a known LCOM length. It is a test of counts
      // alone: 4 times against 3 load cases raises F19.
      if (t.found && idlcom > 0 && nlcom >= 0 && t.length != nlcom) {
        s.flag(19, idlohi);
        // A TILO shorter than NLCOM has 0 at position NLCOM.
        const Real atN = nlcom >= 1 && nlcom <= t.length
                             ? t.values[static_cast<std::size_t>(nlcom - 1)]
                             : 0.0;
        // Option 12 accepts unequal lengths when the value at position NLCOM is clearly negative.
        // With 3 load cases and the list 1, 2, -5, 4, 6 the third value is -5, so F19 is withdrawn
        // again.
        if (iopt == 12 && atN < -10.0 * tiny) s.set[19] = false;
      }
    } else if ((iopt == 6 || iopt == 7) && idtilo > 0) {
      const Record fr = lookUp("FRLO", idtilo);
      listModeCheck(fr, "FRLO", idtilo);
      if (!fr.found)
        s.flag(14, idtilo);
      else if (idlcom > 0 && nlcom >= 0 && fr.length != nlcom)
        s.flag(19, idlohi);
    }
    // F19 counts only with forced response. CALTYP is the same for all records, and this line
    // follows every place that raises the flag, so a run without FRSP does not report it.
    if (caltyp == 0) s.set[19] = false;
    // These lookups must come after the TILO branch above, because the F33 test relies on the last
    // time that branch stored.
    if (iopt == 1 || iopt == 2) {
      const struct {
        const char* name;
        Int id;
        int absent;
      } refs[] = {{"TOUT", idtout, 15}, {"INDT", idindt, 16}, {"SONO", idsono, 17}};
      // The third column of the table is the flag for an absent record. It also tells the rows
      // apart: 15 marks TOUT, the only list whose times are compared with TILO.
      for (const auto& ref : refs) {
        if (ref.id < 1) continue;
        const Record r = lookUp(ref.name, ref.id);
        listModeCheck(r, ref.name, ref.id);
        if (!r.found) {
          s.flag(ref.absent, ref.id);
        } else if (ref.absent == 15 && haveTilo && r.length > 0) {
          const Real lastTout = r.values[static_cast<std::size_t>(r.length - 1)];
          // Only the final entries are compared. A TOUT list ending at 12.0 with a TILO list
          // ending at 10.0 raises F33, while equal end times pass.
          if (lastTout > lastTilo) {
            s.flag(33);
            // The position is the ordinal of the LOHI record, counted from 1, and not its
            // identification number.
            s.tout = lastTout, s.tilo = lastTilo, s.f33Position = k + 1, s.f33Option = iopt;
          }
        }
      }
    }
    // SEAS and WIND are checked for existence only, so a record found with another list mode is
    // reported as not found instead of ending the checks with F38.
    if (idseas > 0 && !lookUp("SEAS", idseas).found) s.flag(18, idseas);
    if (idwind > 0 && !lookUp("WIND", idwind).found) s.flag(37, idwind);
  }
  // Without LOHI records a frequency-domain response can still get its frequencies from FRQL,
  // whereas a time-domain response has no other source. When records exist, FRQL competes with
  // them and F8 follows.
  if (nrec == 0) {
    if ((caltyp == 1 || caltyp == 2) && !frql) s.flag(9);
    if (caltyp == 3 || caltyp == 4) s.flag(10);
  } else if (frql) {
    s.flag(8);
  }
  if (frql) {
    Int n = 0;
    const auto v = firstValues("FRQL", 12, n);
    if (nearestInt(v[5]) < 1) s.flag(25);
    // Values 2 and 4 are tested for the direct frequency response only (CALTYP 2); for the modal
    // type negative entries pass this check.
    if (caltyp == 2 && (v[2] < 0.0 || v[4] < 0.0)) s.flag(26);
  }
  if (caltyp > 0) {
    // Runs last, so its output appears in the print file before the report of DYCH80. Input errors
    // become F27, which sets the final flag to -3; any other failure is passed on as -1.
    DACH80(caltyp, dachFlag);
    if (dachFlag == -3)
      s.flag(27);
    else if (dachFlag < 0)
      throw CheckStop{-1};
  }
}

void errorReturn(std::string_view name, Int flag) {
  writeMessageBlanks(1);
  writeMessage(" *** ERROR RETURN FROM " + std::string(name));
  writeMessage("     ERROR FLAG =" + intField(flag, 5));
}

}  // namespace

void DYCH80(Int& IERR) {
  IERR = 0;
  if (safe.IPSW08() > 3) writeMessage(" ENTERING DYCH80");
  Findings s;
  Int dach = 0;
  try {
    runChecks(s, dach);
  } catch (const CheckStop& stop) {
    IERR = stop.flag;
    return errorReturn("DYCH80", IERR);
  } catch (const ListModeStop&) {
    // F38 ends the checks; the report follows.
  }
  // F27 alone is enough to enter here, giving the heading and IERR -3 without further message
  // lines.
  if (s.any()) {
    CHGLIN(1);
    WRLINE(std::string_view(" *** INPUT ERROR ***   Error in direct input or S-file."));
    for (int f = 1; f <= kFlags; ++f) {
      if (!s.set[static_cast<std::size_t>(f)]) continue;
      const auto lines = messageOf(f, s);
      if (lines.empty()) continue;
      // The page control gets the size of the whole message before its first line is written, so
      // the count must match the lines that follow.
      CHGPAG(static_cast<Int4>(lines.size()));
      for (const auto& l : lines) WRLINE(std::string_view(l));
    }
    IERR = -3;
    writeMessage(" *** ERROR IN DIRECT INPUT OR S-FILE ***");
    writeMessage("     SEE ERROR MESSAGE IN PRINT FILE");
    errorReturn("DYCH80", IERR);
  }
  if (safe.IPSW08() > 3) {
    writeMessage(" LEAVING DYCH80 ");
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     IERR =" + intField(IERR, 5));
  }
}

void DACH80(Int ICALTY, Int& IERR) {
  IERR = 0;
  if (ICALTY < 1) return;
  if (safe.IPSW08() > 2) writeMessage(" ENTERING DACH80");
  const Real tiny = DMCH00(1);
  // Indexed by finding number 1 to 16, the same number that selects the text below. The sign
  // decides the outcome: only a -1 makes the input invalid.
  std::array<Int, 17> d{};  // -1 error, +1 warning
  Int mdapF1 = 0, mdapF2 = 0;
  // Sets the flag and reports it but does not leave DACH80 by itself. Early exits write "return
  // fail(...)", while the call at the end lets the closing trace still run.
  auto fail = [&](Int flag) {
    IERR = flag;
    errorReturn("DACH80", IERR);
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     ICALTY =" + intField(ICALTY, 5) + " IERR =" + intField(IERR, 5));
  };
  // Copies a command into v with value k at v[k] and zeros beyond the given count. Returns 1 when
  // the command is given, 0 when it is absent and its checks are skipped, -2 when the lookup
  // failed.
  auto read = [&](std::string_view name, std::array<Real, 15>& v) {
    std::vector<Real> w(14, 0.0);
    Int n = 0, f = 0;
    CARD80(name, 0, 14, w, n, f);
    if (f < 0) return -2;
    v.fill(0.0);
    for (Int k = 0; k < n && k < 14; ++k) v[static_cast<std::size_t>(k + 1)] = w[static_cast<std::size_t>(k)];
    return n > 0 ? 1 : 0;
  };
  std::array<Real, 15> v{};
  Int r = read("MDAF", v);
  if (r < 0) return fail(-2);
  if (r > 0) {
    if (ICALTY == 2) d[1] = -1;
    if (ICALTY == 4) d[2] = -1;
    if (nearestInt(v[1]) == 0) d[3] = -1;
    // A first damping value of zero or less is merely a warning, but all four values at zero is an
    // error. With 0 in value 2 and 0.05 in value 4 the run continues.
    if (v[2] < tiny) d[4] = 1;
    if (std::abs(v[2]) < tiny && std::abs(v[4]) < tiny && std::abs(v[6]) < tiny &&
        std::abs(v[8]) < tiny)
      d[5] = -1;
  }
  r = read("MDAP", v);
  if (r < 0) return fail(-2);
  if (r > 0) {
    mdapF1 = nearestInt(v[1]), mdapF2 = nearestInt(v[3]);
    const Real f1 = v[1], f2 = v[3];
    if (ICALTY == 2 && (f1 != 0.0 || f2 != 0.0)) d[6] = -1;
    if (ICALTY == 4 && (f1 != 0.0 || f2 != 0.0)) d[7] = -1;
    if (v[2] < -tiny || v[4] < -tiny) d[8] = 1;
    if (std::abs(v[2]) < tiny && std::abs(v[4]) < tiny) d[9] = -1;
    // Accepts F1 and F2 both 0, F1 = -1 with F2 = 0, or 1 <= F1 < F2. So 2 and 5 pass, while 5 and
    // 2, or 0 and 5, give an error. The unrounded values are tested; the message shows them
    // rounded.
    if ((f1 < 1.0 && f2 > 0.0) || (f1 >= 1.0 && (f2 < 1.0 || f2 <= f1))) d[10] = -1;
  }
  r = read("MDAS", v);
  if (r < 0) return fail(-2);
  if (r > 0) {
    const Int frno = nearestInt(v[1]);
    if (ICALTY > 2) d[11] = -1;
    // The direct and the modal method make opposite demands on field 1: direct frequency response
    // requires 0, modal analysis requires a nonzero value.
    if (ICALTY == 2 && frno != 0) d[12] = -1;
    if (ICALTY == 1 && frno == 0) d[13] = -1;
    // Negative structural damping is an error, unlike a negative value in MDAP, which only warns.
    if (v[2] < -tiny) d[14] = -1;
    if (ICALTY == 1 && std::abs(v[2]) < tiny && std::abs(v[4]) < tiny &&
        std::abs(v[6]) < tiny && std::abs(v[8]) < tiny)
      d[15] = -1;
    if (ICALTY == 2 && std::abs(v[2]) < tiny) d[16] = -1;
  }
  // The position in this list is the finding number, hence the empty first entry. It is built
  // after the commands are read because text 10 contains the F1 and F2 found there.
  const std::vector<std::vector<std::string>> texts = {
      {},
      {"     Modal damping (MDAF) cannot be given in a direct frequency response analysis."},
      {"     Modal damping (MDAF) cannot be given for direct time integration."},
      {"     FRNO in field 1 in the MDAF command for modal damping is zero."},
      {"     CD in field 2 in the MDAF command for modal damping is zero or less than zero."},
      {"     Damping is not given in the MDAF command for modal damping."},
      {"     Frequencies are specified in the MDAP command.",
       "     Frequencies cannot be given in a direct frequency response analysis."},
      {"     Frequencies are specified in the MDAP command.",
       "     Frequencies cannot be given for direct time integration."},
      {"     CD1/ALF1 or CD2/ALF2 in the MDAP command is less than zero."},
      {"     CD1/ALF1 and CD2/ALF2 in the MDAP command are both zero."},
      {"     F1 or F2 in the MDAP command is wrong.  Allowed input is:",
       "     - F1 = 0  and F2 = 0", "     - F2 > F1 > 0 (modal superposition only)",
       "     - F1 = -1 and F2 = 0 (modal superposition only)",
       "     Given values: F1 =" + intField(mdapF1, 5) + "  F2 =" + intField(mdapF2, 5)},
      {"     Structural damping (MDAS) cannot be given in a time domain analysis."},
      {"     FRNO in field 1 in the MDAS command is not zero.",
       "     Frequencies cannot be given in a direct frequency response analysis."},
      {"     FRNO in field 1 in the MDAS command for structural damping is zero.",
       "     Frequencies must be given in a modal analysis."},
      {"     Damping in field 2 in the MDAS command for structural damping is less than "
       "zero."},
      {"     Structural damping is zero in the MDAS command."},
      {"     Structural damping in MDAS command is not given.",
       "     (ETA in field 2 is zero in a direct frequency response analysis)."}};
  bool error = false;
  for (int k = 1; k <= 16; ++k) {
    if (d[static_cast<std::size_t>(k)] == 0) continue;
    error = error || d[static_cast<std::size_t>(k)] < 0;
    writeMessageBlanks(1);
    std::vector<std::string> lines = {d[static_cast<std::size_t>(k)] < 0
                                          ? " *** INPUT ERROR *** "
                                          : " *** WARNING *** "};
    for (const auto& t : texts[static_cast<std::size_t>(k)]) lines.push_back(t);
    lines.push_back("     See PELMOX USERS MANUAL ");
    CHGPAG(static_cast<Int4>(lines.size()));
    for (const auto& l : lines) {
      WRLINE(std::string_view(l));
      writeMessage(l);
    }
  }
  // Warnings alone leave IERR at 0, so DYCH80 does not raise F27 for them.
  if (error) fail(-3);
  if (safe.IPSW08() > 2) {
    writeMessage(" LEAVING  DACH80");
    writeMessage("     ICALTY =" + intField(ICALTY, 5) + " IERR =" + intField(IERR, 5));
  }
}

}  // namespace pelmox
