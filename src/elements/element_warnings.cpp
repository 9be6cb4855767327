// Element warnings: the short texts of CWAR80 go to the caller's unit, the long texts of LWAR80
// to the print file; both read the counter of their number.
#include "elements/element_warnings.hpp"

#include <cstdlib>
#include <string>

#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "model/subelement_data.hpp"
#include "results/data_group_table.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

// Counting goes on past this limit, so the counters keep the full totals; only the printing stops.
// CWAR80 tests for the 21st occurrence, while LWAR80 and countNotApplied announce the stop right
// after the 20th. Their notices spell out 20 as text, so a new limit must be written there too.
constexpr Int kPrintLimit = 20;

// The short text of warning N (1..22); empty for 15, which is only counted.
std::string_view shortText(Int n) {
  // The place in the table is the warning number, so the empty entry of 15 must stay to keep 16 to
  // 22 in step. Each text is appended directly after a number field, hence the leading blank and
  // the texts that start in mid-sentence.
  static constexpr std::string_view texts[22] = {
      " LD ON INTERFACE LOAD CARD BELLAX DIFFERENT FROM LD ON DIRECT INPUT CARDAXSY",
      " IZERO=1 ON INTERFACE LOAD CARD BELLAX WHILE IZERO=0 ON DIRECT INPUT CARD AXSY",
      " MORE FOURIER TERMS ON INTERFACE LOAD CARD BELLAX THAN ON DIRECT INPUT CARD AXSY",
      " UNSYMM. CROSS SECTION WITH SHEAR = 0 IN ONE DIR. TRANSF. OF SHEAR TO PRINCIPAL AXES MAY "
      "BE INACCURATE",
      " AT LEAST ONE MOMENT OF INERTIA (JY,JZ) IS ZERO, BUT THE PRODUCT OF INERTIA (JYZ) IS "
      "DIFFERENT FROM ZERO",
      " LD ON INTERFACE LOAD CARD BELOAX DIFFERENT FROM LD ON DIRECT INPUT CARD AXSY",
      " IZERO=1 ON INTERFACE LOAD CARD BELOAX WHILE IZERO=0 ON DIRECT INPUT CARD AXSY",
      " MORE FOURIER TERMS ON INTERFACE LOAD CARD BELOAX THAN ON DIRECT INPUT CARD AXSY",
      " has components out of membrane plane - ignored",
      " Varying line load for 3-n plane elem. - replaced by average values.",
      " IS A 3-N BEAM WITH AT LEAST ONE SHEAR AREA = 0",
      " CROSS SECTIONAL CONSTANTS ARE SMALL FOR A 3 NODED BEAM. CHECK IF CORRECT.",
      " CROSS SECTIONAL CONSTANTS ARE SMALL FOR A 2 NODED BEAM. CHECK IF CORRECT.",
      " is warped.",
      "",
      " The Jacobian determinant at a corner node is negative or close to zero",
      " The Jacobian ratio (MAX/MIN det.) exceeds limit for warning.",
      " has variable thickness. Replaced by averaged value.",
      " is thicker than the element size.",
      " has mass density = zero.",
      " has bad element shape",
      " Largest diagonal / smallest diagonal exceeds limit.",
  };
  // No range check is made here; CWAR80 has refused numbers outside 1..22 before it asks for a
  // text.
  return texts[n - 1];
}

// The index k is zero-based. Callers may pass fewer words than a warning can use: the flat shell
// driver gives LWAR80 the element number alone, and a load case read from that span gives 0.
Int word(std::span<const Int> v, std::size_t k) { return k < v.size() ? v[k] : 0; }
Real value(std::span<const Real> v, std::size_t k) { return k < v.size() ? v[k] : 0.0; }
std::string e12(Real x) { return realField("(1PE12.3)", x); }
std::string e10(Real x) { return realField("(1PE10.2)", x); }

void printLine(std::string_view text) { WRLINE(text); }

}  // namespace

void resetWarningCounters() { warningCounters = WarningCounters{}; }

void RWAR80() { resetWarningCounters(); }

// Callers that also want the long text call this first, since LWAR80 reads the counter raised
// here. On the 20th occurrence both texts appear and LWAR80 adds its notice; on the 21st this
// routine prints its notice and LWAR80, called with ICNT > 0, prints nothing.
void CWAR80(Int IWARN, std::span<const Int> IVAL, Int IWR, Int& IERR) {
  bool earlier = false;
  // Must run before the counter is raised, or the current warning would count as an earlier one
  // and the pointer to the summary would not be printed.
  for (Int c : warningCounters.WARNCT) earlier = earlier || c >= 1;
  if (IWARN < 1 || IWARN > 22) {
    IERR = -3;
    writeBlankLines(IWR, 1);
    writeUnitLine(IWR, " *** ERROR RETURN FROM CWAR80");
    writeUnitLine(IWR, "     ILLEGAL VALUE ON INPUT PARAMETER IWARN = " + intField(IWARN, 3));
    return;
  }
  IERR = 0;
  // Raised before any decision about printing, so count includes this occurrence and suppressed
  // warnings still reach the totals.
  const Int count = ++warningCounters.WARNCT[static_cast<std::size_t>(IWARN - 1)];
  // Equality makes the notice appear once per number between resets; from the 22nd occurrence on,
  // the next test returns silently.
  if (count == kPrintLimit + 1) {
    writeBlankLines(IWR, 1);
    writeUnitLine(IWR, " *** THE NO. OF WARNINGS EXCEEDS 20. PRINT IS TURNED OFF");
    writeBlankLines(IWR, 1);
    return;
  }
  if (count > kPrintLimit + 1) return;
  // Warning 15 skips its line but still goes on to the pointer below, which it prints when it is
  // the first warning counted.
  if (IWARN != 15) {
    // For warnings 6 to 8 the first word of IVAL is a node number, so the label changes with it.
    const bool node = IWARN >= 6 && IWARN <= 8;
    std::string line = " *** WARNING " + intField(IWARN, 2) + (node ? "  NODE=" : "  ISE=") +
                       intField(word(IVAL, 0), 6);
    if (IWARN != 4 && IWARN != 5) line += " IELT=" + intField(word(IVAL, 1), 9);
    if (IWARN == 9 || IWARN == 10) line += " Loadcase" + intField(word(IVAL, 2), 6);
    line += shortText(IWARN);
    writeUnitLine(IWR, line);
  }
  // True for the first warning since the last reset, whatever its number, so the pointer to the
  // summary is not repeated for each new number.
  if (count == 1 && !earlier) {
    CHGLIN(3);
    printLine("     For a summary of warnings for elements and more information");
    printLine("     see *** SUMMARY OF WARNINGS FROM DATACHECK OF ELEMENTS *** ");
    CHGLIN(1);
  }
}

namespace {

// Notes that the run went on without load KIND of element IEX of superelement IELT: one line
// per kind and superelement type on the run's list of what it went on without, which counts
// the elements (the list's line is the count's only record) and names the first. The run then
// ends as one with errors.
void noteDroppedLoad(std::string_view KIND, Int IELT, Int IEX) {
  std::string head = std::string(KIND) + " OF SUPERELEMENT TYPE";
  Int type = 0, level = 0;
  // The lookup of the type may set the shared error flag, so its value is kept to be put back.
  const Int flag = safe.IERR();
  head += topology::iasEntry(IELT, type, level) ? intField(type, 6) : std::string("     ?");
  // A positive flag is undone, because a type that is not found just shows as a question mark in
  // the same six columns. A negative flag is left standing for the callers.
  if (safe.IERR() > 0) safe.IERR() = flag;
  head += " ON";
  // Used both to write the count and to read it back from the listed line, so the layout of line
  // and the parsing below must change together.
  constexpr std::size_t kCountWidth = 8;
  auto line = [&](Int count, Int first) {
    return head + intField(count, kCountWidth) + " ELEMENTS, FIRST ELEMENT NO." + intField(first, 8);
  };
  for (std::string& listed : runLog.wentOnWithout) {
    // The head holds the load kind and the type, so a match means the same pair. The length test
    // keeps the substr calls below within the string.
    if (!listed.starts_with(head) || listed.size() < head.size() + kCountWidth) continue;
    const Int count = std::strtoll(listed.substr(head.size(), kCountWidth).c_str(), nullptr, 10);
    const Int first = std::strtoll(listed.substr(listed.size() - 8).c_str(), nullptr, 10);
    // The count goes up and the first element stays: a line with count 3 and first element 17
    // becomes 4 and 17, whatever IEX is.
    listed = line(count + 1, first);
    return;
  }
  noteRunWentOnWithout(line(1, IEX));
  // Set along with a new line; later elements of the same kind and type return above after raising
  // the count.
  runLog.errorWentOn = true;
}

// Counts warning IWARN of element IEX of superelement IELT, prints its line TEXT for the first
// 20 and notes the load it drops (KIND) for the run's end.
void countNotApplied(Int IWARN, Int IELT, Int IEX, std::string_view KIND, std::string_view TEXT) {
  // Comes before the print limit, so the run's list counts every dropped load even after the
  // warning lines have stopped.
  noteDroppedLoad(KIND, IELT, IEX);
  // The numbers passed here, 23 and 24, lie beyond what CWAR80 accepts, so their counters are
  // raised directly.
  const Int count = ++warningCounters.WARNCT[static_cast<std::size_t>(IWARN - 1)];
  if (count > kPrintLimit) return;
  CHGLIN(1);
  printLine(" *** WARNING Element no." + intField(IEX, 8) + std::string(TEXT));
  if (count == kPrintLimit) printLine(" Print of this warning is turned off after 20 warnings");
}
}  // namespace

void countVolumeLoadWarning(Int IELT, Int IEX) {
  // The kind given here begins the line in the run's list and so keeps volume loads and
  // temperature loads in separate counts.
  countNotApplied(kVolumeLoadWarning, IELT, IEX, "VOLUME LOADS (BEUVLO)",
                  " has volume loads (BEUVLO) that are not applied.");
}

void countTransitionTemperatureWarning(Int IELT, Int IEX) {
  countNotApplied(kTransitionTemperatureWarning, IELT, IEX, "TEMPERATURE LOADS (BEISTE)",
                  " has temperature loads (BEISTE) that are not applied.");
}

void LWAR80(Int IWARN, Int ICNT, std::span<const Int> IVAL, std::span<const Real> RVAL) {
  if (IWARN < 1 || IWARN > 50) return;
  const Int count = warningCounters.WARNCT[static_cast<std::size_t>(IWARN - 1)];
  // With ICNT 0 the limit does not apply; the flat shell driver prints warning 21 of its triangles
  // that way. The counter is read here, never raised.
  if (ICNT > 0 && count > kPrintLimit) return;
  std::string head = " *** WARNING Element no." + intField(word(IVAL, 0), 8);
  if (IWARN == 9 || IWARN == 10) head += " load case" + intField(word(IVAL, 2), 6);
  const Real r1 = value(RVAL, 0), r2 = value(RVAL, 1);
  // Numbers 1 to 8, 15, 23 and 24 have no long text and end in the default branch.
  switch (IWARN) {
    case 9:
      printLine(head + " has components perpendicular to the membrane plane.");
      printLine("     - These components are ignored.");
      break;
    case 10:
      printLine(head + " Varying line load is specfied for 3-n membrane or shell element.");
      printLine("     - Average values are used: Px = " + e12(r1) + " Py =" + e12(r2) +
                " (in local element coordinate system.)");
      break;
    case 11:
      printLine(head + " has got shear area(s) that are close to zero.");
      break;
    case 12:
    // Both beam warnings share one text and take four values in RVAL: the area, then Ix, Iy and
    // Iz.
    case 13:
      printLine(head + " has got small cross sectional constants");
      printLine("     AREA =" + e10(r1) + " Ix   =" + e10(r2) + " Iy   =" + e10(value(RVAL, 2)) +
                " Iz   =" + e10(value(RVAL, 3)));
      break;
    case 14:
      printLine(head + " is warped, distance from node 4 to plane =" + e12(r1));
      break;
    case 16:
      printLine(head + " is seriously distorted.");
      printLine("     A corner node and its adjacent nodes form a \"concave edge\" or a straight line.");
      break;
    case 17:
      printLine(head + " is distorted. The Jacobian Ratio is" + realField("(F6.1)", r1));
      break;
    case 18:
      printLine(head + " has different thickness specified at the nodes.");
      printLine("     Average value = " + e12(r1) + " used in calculation.");
      break;
    case 19:
      printLine(head + " is thicker than the element size.");
      printLine("     Thickness = " + e12(r1) + "   Distance between two nodes =" + e12(r2));
      break;
    case 20:
      printLine(head + " has got mass density = 0.");
      break;
    case 21:
      printLine(head + " (3-noded shell or membrane element) has bad element shape.");
      break;
    case 22:
      printLine(head + " Bad element shape. The largest diagonal is" + realField("(F4.1)", r1) +
                " times the smallest diagonal.");
      break;
    default:
      break;
  }
  if (ICNT > 0 && count == kPrintLimit) {
    printLine(" Print of this warning is turned off after 20 warnings");
    CHGLIN(1);
  }
}

// Writes the lookup details to the message unit and a text for the user to the print file. It
// returns no flag, so the caller must fail the element itself.
void FRCH80(Int IELINT, Int IELEXT, Int ELTYP, std::string_view ELNAME, Int IREFTY, Int IREFNO,
            Int IDTYPE) {
  const bool trace = safe.IPSW08() >= 7;
  if (trace) writeMessage(" ENTERING FRCH80");
  writeMessageBlanks(1);
  writeMessage(" *** ERROR for external el. no." + intField(IELEXT, 8) + " (internal el. no." +
               intField(IELINT, 8) + ") with el. type" + intField(ELTYP, 3));
  writeMessage("     FREF80 did not find expected data ");
  writeMessage("     IREFTY =" + intField(IREFTY, 3) + " IREFNO =" + intField(IREFNO, 8) +
               " IDTYPE =" + intField(IDTYPE, 3));
  writeMessage("     Error message from FRCH80");
  CHGLIN(1);
  printLine(" *** ERROR in input on T-file for element no." + intField(IELEXT, 8));
  printLine("     with element type" + intField(ELTYP, 4) + " (" + std::string(ELNAME) + ")");
  const std::string number = intField(IREFNO, 8);
  // An empty record name leaves out the second line, as for material data.
  auto expected = [&](std::string_view what, std::string_view record) {
    printLine("     " + std::string(what) + " with reference no." + number + " was not found");
    if (!record.empty()) printLine("     Expected to find data type " + std::string(record));
  };
  switch (IREFTY) {
    case 1: expected("Material data", ""); break;
    case 3: expected("Data for integration points", "GELINT"); break;
    case 6: expected("Geometry data", "GELTH"); break;
    case 10: expected("Data for transformation", "BNTRCOS"); break;
    default: break;
  }
  // Guards the table index: IDTYPE 9 reads entry 8, while 0, or the -1 that the flat shell driver
  // passes for a missing material, prints no line.
  if (IDTYPE > 0 && IDTYPE <= kDataGroupSlots)
    printLine("     Found wrong data type: " +
              padded(DATA_GROUP_TABLE[static_cast<std::size_t>(IDTYPE - 1)].name, 8));
  if (trace) writeMessage(" LEAVING FRCH80 ");
}

}  // namespace pelmox
