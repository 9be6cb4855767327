// Warning summary and added-mass restrictions. The summary's texts stand in one table by
// warning number; the lines that carry the count also go to the maintenance file.
#include "elements/element_warning_summary.hpp"

#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/element_warnings.hpp"
#include "shell/print_module.hpp"

namespace pelmox {
namespace {

// One print line; COUNTED marks the line that also goes to the maintenance file.
struct SummaryLine {
  // A line built from its text alone keeps counted false and goes to the print file only.
  std::string text;
  bool counted = false;
};

// "     There are" N and TEXT: the first line of most warnings.
SummaryLine thereAre(Int n, const std::string& text) {
  // The count takes a field of seven, so TEXT has to bring its own leading blanks.
  return {"     There are" + intField(n, 7) + text, true};
}

// The lines of warning NUMBER counted N times (none for numbers without a text).
std::vector<SummaryLine> summaryLines(Int number, Int n, Real jacobianLimit, Real diagonalLimit) {
  // Builds the lines afresh for each call, because the count and the two ELCH limits are edited
  // into the text. The order in the vector is the print order. Each warning with a text has one
  // counted line, which is not necessarily the first: warnings 1 to 8 end with it and warning 16
  // has it second.
  const SummaryLine countLine{"     No. of warnings:" + intField(n, 6), true};
  const std::string axisym =
      "     PREPROCESSOR INTERFACE LOAD CARDS FOR AXISYM. ELEMENTS WITH ";
  // Numbers 1 to 3 share their texts with 6 to 8, but each number keeps its own counter, so the
  // same text can appear twice in one summary with different counts.
  switch (number) {
    case 1:
    case 6:
      return {{axisym + "LD DIFFERENT FROM VALUE GIVEN ON DIRECT INPUT CARD AXSY"}, countLine};
    case 2:
    case 7:
      return {{axisym + "IZERO=1 WHILE IZERO=0 ON DIRECT INPUT CARD AXSY"}, countLine};
    case 3:
    case 8:
      return {{axisym + "MORE FOURIER HARMONICS THAN ON DIRECT INPUT CARD AXSY"}, countLine};
    case 4:
      return {{"     Doubly unsymmetric cross section with shear = 0 in one local direction is "
               "given."},
              {"     Transformation of shear to principal axes may be inaccurate."},
              countLine};
    case 5:
      return {{"     Doubly unsymmmetric cross section is specified (Jyz > 0), but one moment "
               "of inertia (Iy or Iz) is zero."},
              {"     Stiffness for this beam will not be correct."},
              countLine};
    case 9:
      return {thereAre(n, "  warnings for membrane elements with line load out of plane."),
              {"     Membrane elements cannot have line load with components perpendicular to "
               "the"},
              {"     element plane."},
              {"     These components are ignored."}};
    case 10:
      return {thereAre(n, "  warnings for varying line load on 3-n shell or membrane elements."),
              {"     These elements can only take constant line load."},
              {"     Average values are used."}};
    case 11:
      return {thereAre(n, "  3-noded beam elements with shear area = 0."),
              {"     Shear area is not given for one or more 3-n beam elements."},
              {"     This is interpretted as a demand to neglect shear deformation."},
              {"     The program simulates this by inserting 100*A for the shear areas Ay and "
               "Az,"},
              {"     where A is the cross section area."},
              {"     It will give a too stiff beam."}};
    // The node count runs against the warning number: 12 is for 3-noded beams and 13 for 2-noded
    // ones.
    case 12:
    case 13: {
      const std::string k = number == 12 ? "3" : "2";
      return {thereAre(n, "  " + k + "-noded beam elements with small cross sectional constants."),
              {"     Check that the cross sectional constants are correct for the " + k +
               " noded beam elements."},
              {"     Note that proper cross sectional constants are needed for correct "
               "stiffness."}};
    }
    case 14:
      return {thereAre(n, "  warped 4-noded shell or membrane elements in this superelement."),
              {"     The distance of the forth node to the element plane exceeds 0.0001 times "
               "the "},
              {"     length of the diagonal connected to the forth node."}};
    case 15:
      return {thereAre(n, "  beam elements with wrong load input.")};
    case 16:
      // The heading line is not counted, so the maintenance file gets only the line with the
      // number of elements. SWAR80 returns IERR = 1 for this warning.
      return {{" *** ERROR *** Serious warnings are found"},
              thereAre(n, "  4-noded shell or membrane elements with negative or "),
              {"     close to zero Jacobian determinant at the corner nodes,"},
              {"     (i.e. a corner node and its adjacent nodes form a \"concave edge\" or a "
               "straight line.)"},
              {"     The run will be terminated after datacheck."}};
    // Prints the limit in force for this superelement, while the 4.0 in the last line is fixed
    // text. It has to agree with the default that SWAR80 passes to elchLimit; the same holds for
    // the 8.0 of warning 22.
    case 17:
      return {thereAre(n, "  4-noded shell or membrane elements with Jacobian Ratio exceeding"),
              {"     the limit for warning (=" + realField("(F5.2)", jacobianLimit) + ")."},
              {"     The Jacobian Ratio is the ratio of the maximum to the minimum of the "
               "determinants"},
              {"     of the Jacobian in the element nodes."},
              {"     A ratio above 4.0 can cause the factorisation of the stiffness matrix to "
               "fail."},
              {"     A ratio = 1.0 is desirable (but not sufficient for an element to be a good "
               "element)."},
              {"     The default limit for warning is 4.0 (may be changed by the ELCH "
               "command)."}};
    case 18:
      return {thereAre(n, "  3- or 4-noded shell elements with variable thickness.")};
    case 19:
      return {thereAre(n, "  shell or membrane elements that are thicker than the element size.")};
    case 20:
      return {thereAre(n, "  elements with mass density = 0."),
              {"     Element mass, gravity and other inertia load will not be generated for "
               "these elements."}};
    case 21:
      return {thereAre(n, "  3-noded shell or membrane elements with bad element shape."),
              {"     The ratio of the largest edge to the smallest height is 4.0 or larger."}};
    case 22:
      return {thereAre(n, "  4-noded shell or membrane elements with large difference between "),
              {"     the diagonals (greater than" + realField("(F5.2)", diagonalLimit) + ")"},
              {"     The default limit for warning is 8.0 (may be changed by the ELCH "
               "command)."}};
    // The named numbers must differ from the literal labels here and lie within 1 to 50, the range
    // SWAR80 walks, or their texts are not printed.
    case kVolumeLoadWarning:
      return {thereAre(n, "  elements with volume loads (BEUVLO) that are not applied."),
              {"     Volume loads are only applied to curved shell elements."}};
    case kTransitionTemperatureWarning:
      return {thereAre(n, "  transition solids with temperature loads (BEISTE) that are not applied.")};
    default:
      // An empty list makes SWAR80 print nothing for this number, although its summary heading has
      // already been written.
      return {};
  }
}

// Field FIELD of the superelement's ELCH card, else of the global one, else DEFAULT; false
// when a lookup failed.
bool elchLimit(Int IELT, Int field, Real fallback, Real& limit) {
  // Zero stands for a blank field at both levels, so a card cannot set a limit of zero: 0 on the
  // superelement's card falls through to the global card, and 0 there gives the default. With 5.0
  // on the global card and a blank field on the superelement's own, the limit is 5.0. LIMIT is
  // written only on success.
  Real v = 0.0;
  Int f = 0;
  CARF80("ELCH", IELT, field, v, f);
  if (f == -4) v = 0.0, f = 0;  // a card shorter than the field: the field was left blank
  if (f < 0) return false;
  if (v == 0.0) {
    CARF80("ELCH", 0, field, v, f);
    if (f == -4) v = 0.0, f = 0;
    if (f < 0) return false;
  }
  limit = v != 0.0 ? v : fallback;
  return true;
}

}  // namespace

// Prints the summary of superelement IELT from the shared warning counters and then clears them.
// IERR is 0 when the run may go on, 1 when warning 16 was counted and -2 when an ELCH lookup
// failed.
void SWAR80(Int IELT, Int& IERR) {
  IERR = 0;
  Real jacobian = 4.0, diagonal = 8.0;
  // Both limits are fetched before anything is printed, even if no warning needs them. A failure
  // returns here with the counters still holding their values.
  if (!elchLimit(IELT, 2, 4.0, jacobian) || !elchLimit(IELT, 3, 8.0, diagonal)) {
    IERR = -2;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM SWAR80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    return;
  }
  auto& count = warningCounters.WARNCT;
  bool any = false;
  // Warning numbers are 1-based, so warning 16 is held in element 15 of the counter array.
  for (Int number = 1; number <= 50; ++number) {
    const Int n = count[static_cast<std::size_t>(number - 1)];
    if (n < 1) continue;
    // The heading waits for the first nonzero counter, so a superelement without warnings gets no
    // summary heading.
    if (!any) {
      const std::vector<std::string> heading = {
          "", " *** SUMMARY OF WARNINGS FROM DATACHECK OF ELEMENTS ***"};
      TABHDG(heading, 2);
      CHGPAG(0);
      writeMessageBlanks(1);
      writeMessage(" *** Summary of WARNINGS from datacheck of elements *** ");
      writeMessageBlanks(1);
      any = true;
    }
    // Only sets the flag; the loop goes on, so the warnings after 16 are still listed before the
    // caller sees IERR = 1.
    if (number == 16) IERR = 1;
    const auto lines = summaryLines(number, n, jacobian, diagonal);
    if (lines.empty()) continue;
    CHGLIN(1);
    for (const auto& l : lines) {
      // The print file gets the text padded to 132 columns, the maintenance file the bare text.
      WRLINE(std::string_view(padded(l.text, 132)));
      if (l.counted) writeMessage(l.text);
    }
  }
  // Left out after warning 16, whose own text says that the run will be terminated, and when there
  // was nothing to report.
  if (IERR == 0 && any) {
    CHGLIN(1);
    WRLINE(std::string_view("         - COMPUTATION IS CONTINUED."));
    CHGLIN(1);
    writeMessage(" ");
    writeMessage(" ");
  }
  // The counters are shared, so without this the next summary would add this superelement's
  // warnings to its own.
  count.fill(0);
  // Replaces the summary's table heading with an empty one, so that it does not stay set for later
  // output.
  TABHDG({}, 0);
}

// Checks whether superelement IELT meets the restrictions on hydrodynamic mass. It does nothing
// unless that mass is demanded. The restrictions are all evaluated first and the violated ones
// listed together, so one run shows the user everything to correct. IERR is 0 when they hold or do
// not apply, -1 for a data handling failure, -3 for violated restrictions and -5 when a
// first-level superelement has no block in slot 53.
void HYCH80(Int IELT, Int ISETYP, Int LEVEL, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW08() > 3;
  auto inputLine = [&] {
    writeMessage("     IELT =" + intField(IELT, 6) + "   ISETYP =" + intField(ISETYP, 6) +
                 "   LEVEL =" + intField(LEVEL, 3));
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM HYCH80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS: ");
    inputLine();
  };
  if (trace) {
    writeMessageBlanks(1);
    writeMessage(" ENTERING HYCH80");
    inputLine();
  }
  const Int ipmplc = mplcdStart(IELT);
  if (safe.IERR() < 0) return fail(-1);
  // Slots are numbered from 1, so slot 73 is read at IPMPLC + 72.
  auto slot = [&](Int s) { return ICDR00(12, ipmplc + s - 1); };
  const Int p73 = slot(73);
  if (safe.IERR() < 0) return fail(-1);
  // No block in slot 73, or a value below 1 in its word 30, means that no hydrodynamic mass is
  // demanded, and the routine ends with IERR 0.
  if (p73 >= 1) {
    const Int hydm = ICDR00(73, p73 + 29);
    if (safe.IERR() < 0) return fail(-1);
    if (hydm >= 1) {
      // Entry k belongs to texts[k] below; a new restriction needs both arrays and the loop bound
      // extended in step.
      bool flag[7] = {};
      const Int nse = elementEntryWord(IELT, 1);
      const Int ipmpar = slot(13), p53 = slot(53), p65 = slot(65);
      if (safe.IERR() < 0) return fail(-1);
      Int mpar[15] = {};
      Int at = ipmpar;
      NCDR01(13, at, 15, mpar);
      if (safe.IERR() < 0) return fail(-1);
      flag[0] = LEVEL != 1;
      flag[1] = nse == 0;
      // A superelement above the first level has no element counts: its restrictions are
      // still reported (a refusal without its reason told the user nothing).
      if (p53 < 1 && LEVEL == 1) return fail(-5);
      // Words 3 and 9 of the block hold the counts of 3- and 4-noded membranes. Without a block
      // both are zero, so a higher-level superelement that has basic elements also violates the
      // membrane restriction.
      const Int csta = p53 < 1 ? 0 : ICDR00(53, p53 + 2), lqua = p53 < 1 ? 0 : ICDR00(53, p53 + 8);
      if (safe.IERR() < 0) return fail(-1);
      const Int nodes = mpar[0], specified = mpar[12], internal = mpar[13], retained = mpar[14];
      // Any element of another type makes the total larger than the two counts together: 10
      // elements with 6 and 3 membranes leave one over and set the flag.
      flag[2] = nse != csta + lqua;
      flag[3] = specified > 0;
      flag[4] = internal > 0;
      // The three dof counts together must give three per node: 4 nodes with 12 dofs pass, while 4
      // nodes with 24 dofs give 8 and are refused.
      flag[5] = nodes != (specified + internal + retained) / 3;
      flag[6] = p65 < 1;
      static const char* const texts[7] = {
          "     - The superelement must be a first level element.",
          "     - Basic elements are not specified.",
          "     - Only 3 and 4 noded membrane elements are allowed.",
          "     - Specified (fixed) dofs are not allowed.",
          "     - All degrees of freedom must be retained (super).",
          "     - Three (translational) dofs at each node is required.",
          "     - Hydropressure load must be given to define wet side."};
      bool any = false;
      for (bool b : flag) any = any || b;
      if (any) {
        CHGLIN(1);
        WRLINE(std::string_view(" *** ERROR ***   from input check for superelement type" +
                                intField(ISETYP, 6)));
        WRLINE(std::string_view("     Hydrodynamic mass is demanded for this superelement."));
        WRLINE(std::string_view("     The following restrictions are violated:"));
        // The print file gets the reasons; the maintenance file gets only a pointer to it,
        // followed by the error return lines that fail writes.
        for (int k = 0; k < 7; ++k)
          if (flag[k]) WRLINE(std::string_view(texts[k]));
        writeMessageBlanks(1);
        writeMessage(" *** ERROR *** FROM INPUT CHECK FOR SUPERELEMENT TYPE" +
                     intField(ISETYP, 6));
        writeMessage("     SEE FURTHER PELMOX PRINT FILE.");
        return fail(-3);
      }
    }
  }
  if (trace) {
    writeMessage(" LEAVING HYCH80 ");
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     IERR =" + intField(IERR, 5));
  }
}

}  // namespace pelmox
