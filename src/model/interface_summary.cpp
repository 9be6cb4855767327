// Interface-file summary. Every line goes to the print file and, with the same text, to the
// maintenance file; a count line is its label with the count in columns 6 to 13.
#include "model/interface_summary.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "model/prescribed_motion.hpp"
#include "model/stored_records.hpp"
#include "results/data_group_table.hpp"
#include "shell/print_module.hpp"

namespace pelmox {
namespace {

constexpr Int kGroups = 113;
// MIGRO is read in portions so that the buffer stays small however many freedoms there are: 2500
// words are read as 1000, 1000 and 500.
constexpr Int kMigroPortion = 1000;

void both(const std::string& text) {
  WRLINE(std::string_view(padded(text, 132)));
  writeMessage(text);
}
void empty() { both(""); }
// Position 5 counts from 0 and is column 6. The eight characters there are overwritten, so a label
// has to be blank in its first 13 columns.
void countLine(const std::string& label, Int n) {
  std::string l = padded(label, 132);
  l.replace(5, 8, intField(n, 8));
  both(l);
}

// Labels of the element types, in print order.
const std::vector<std::pair<Int, const char*>>& elementLabels() {
  // Built on the first call and kept, so the reference returned stays valid. The order here is the
  // order of printing, and an element type without a label here gets no line, even if the
  // superelement has such elements.
  static const std::vector<std::pair<Int, const char*>> labels = {
      {3, "               3 node membrane elements     CSTA "},
      {6, "               6 node membrane elements     ILST"},
      {8, "               8 node membrane elements     IQQE "},
      {9, "               4 node membrane elements     LQUA "},
      {10, "               2 node truss elements        TESS "},
      {11, "               1 node mass elements         GMAS "},
      {12, "               2 node mass elements         GLMA "},
      {13, "               2 node damper elements       GLDA "},
      {15, "               2 node beam elements         BEAS "},
      {16, "               2 node axial spring elements AXIS "},
      {17, "               2 node axial dampers         AXDA"},
      {18, "               1 node spring elements       GSPR "},
      {19, "               1 node damper elements       GDAM "},
      {20, "               20 node hexahedron elements  IHEX "},
      {21, "               8 node hexahedron elements   LHEX "},
      {22, "               3 node beam elements         SECB "},
      {23, "               3 node beam elements         BTSS "},
      {24, "               4 node flat shell elements   FQUS "},
      {25, "               3 node flat shell elements   FTRS "},
      {26, "               6 node curved shell elements SCTS "},
      {27, "               6 node sandwich elements     MCTS "},
      {28, "               8 node curved shell elements SCQS "},
      {29, "               8 node sandwich elements     MCQS "},
      {30, "               15 node prism elements       IPRI"},
      {31, "               10 node tetrahedrons         ITET "},
      {32, "               6 node prism elements        TPRI "},
      {33, "               4 node tetrahedron elements  TETR "},
      {34, "               6 node multilayered elements LCTS "},
      {35, "               8 node multilayered elements LCQS "},
      {36, "               18 node transition elements  TRS1 "},
      {37, "               15 node transition elements  TRS2 "},
      {38, "               12 node transition elements  TRS3 "},
      {40, "               2 node spring/shim elem.   GLSH/SHIM"},
      {41, "               3 node axisymmetric solids   AXCS "},
      {42, "               4 node axisymmetric solids   AXLQ "},
      {43, "               6 node axisymmetric solids   AXLS "},
      {44, "               8 node axisymmetric solids   AXQQ "},
      {57, "              16 node contact elements      CTCQ "},
      {59, "               3 node flat shell w drilling FTAS "},
      {60, "               4 node flat shell w drilling FQAS "},
      {70, "              matrix elements               MATR "},
  };
  return labels;
}

}  // namespace

// Follows the positions stored for IELT: its entry leads to MPLCD, whose words lead to MPAR, MLADI
// and the other arrays. These are read before the heading is printed; the later reads can still
// fail after part of the summary is out. IERR is -1 for a failed read, -2 for CDIS80, and -3, -4
// or -5 when IDENT, GELREF1 or GELMNT1 is missing.
void PSUP80(Int IELT, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM PSUP80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELT =" + intField(IELT, 5));
  };
  const bool trace = safe.IPSW08() >= 4;
  if (trace) {
    writeMessage(" ENTERING PSUP80");
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELT =" + intField(IELT, 5));
  }
  const Int nig = elementEntryWord(IELT, 1);
  const Int loadColumns = elementEntryWord(IELT, 5);
  const Int ipmplc = mplcdStart(IELT);
  if (safe.IERR() < 0) return fail(-1);
  // With no subelements there is nothing to sum up, and the return is silent with IERR 0.
  if (nig <= 0) return;
  // Words of MPLCD count from 1, so slot(1) is the word at ipmplc itself. Words 13 and 57 are
  // those MINT80 fills from its indexes 12 and 56.
  auto slot = [&](Int s) { return ICDR00(12, ipmplc + s - 1); };
  const Int ipmpar = slot(13), p57 = slot(57), p61 = slot(61), p53 = slot(53), p65 = slot(65);
  const Int p82 = slot(82);
  if (safe.IERR() < 0) return fail(-1);
  Int mpar[36] = {};
  // NCDR01 takes the position by reference, so a variable of its own is handed over and the stored
  // pointers stay as read.
  Int at = ipmpar;
  NCDR01(13, at, 36, mpar);
  if (safe.IERR() < 0) return fail(-1);
  auto M = [&](int k) { return mpar[k - 1]; };
  // Groups 1 to 113 and, further on, BEMASS1.
  const Int groups = std::max<Int>(kGroups, dataGroupType("BEMASS1"));
  std::vector<Int> mladi(static_cast<std::size_t>(3 * groups), 0);
  at = p57;
  NCDR01(kMladiArray, at, 3 * groups, mladi.data());
  if (safe.IERR() < 0) return fail(-1);
  auto group = [&](Int g) { return groupEntry(mladi.data(), g); };
  // A group counts as given when its entry has words. The walkers below are started only on groups
  // that passed this test.
  auto given = [&](Int g) { return group(g).words > 0; };
  if (!given(grp::IDENT)) return fail(-3);
  Int count = 0;
  std::vector<Real> ident;
  {
    RecordWalker w(group(grp::IDENT));
    if (!w.next(count, ident, 2)) return fail(-1);
  }
  const Int level = nearestInt(ident[0]), type = nearestInt(ident[1]);
  // Retained freedoms: the freedom entries of MIGRO when it exists.
  Int retained = M(15), dependent = 0;
  if (p82 > 0 && M(24) > 0) {
    Int c = 0;
    std::vector<Int> portion(static_cast<std::size_t>(kMigroPortion));
    at = p82;
    for (Int done = 0; done < M(24); done += kMigroPortion) {
      const Int n = std::min(kMigroPortion, M(24) - done);
      NCDR01(82, at, n, portion.data());
      if (safe.IERR() < 0) return fail(-1);
      for (Int k = 0; k < n; ++k)
        if (portion[static_cast<std::size_t>(k)] < 0) ++c;
    }
    // Negative entries are the retained freedoms and the rest of M(15) is dependent: with M(15)
    // 120 and 100 negative entries, 20 are dependent. Without a negative entry the count from
    // M(15) is kept and no dependent line is printed.
    if (c > 0) retained = c, dependent = M(15) - c;
  }
  // A zero position means that no load data are stored, and the word must not be read then.
  const Int loadCases = p61 > 0 ? ICDR00(61, p61) : 0;
  if (safe.IERR() < 0) return fail(-1);

  CHGPAG(30);
  if (GETLIN() > 5) CHGLIN(5);
  both("     *** SUMMARY OF DATA FROM INPUT AND LOAD INTERFACE FILES ***");
  both("              FOR SUPERELEMENT TYPE" + intField(type, 8) + "  ON LEVEL" +
       intField(level, 3));
  CHGLIN(1);
  both("     The superelement has ");
  empty();
  countLine("               subelements ", nig);
  countLine("               nodes ", M(1));
  const std::pair<const char*, Int> classes[] = {
      {"               nodes with transformations ", M(4)},
      {"               specified (fixed) degrees of freedom", M(13)},
      {"               internal (free) degrees of freedom ", M(14)},
      {"               retained (super) degrees of freedom ", retained},
      {"               linear dependent degrees of freedom ", dependent}};
  for (const auto& [label, n] : classes)
    if (n > 0) countLine(label, n);
  both("         totally");
  // M(15) is used whole because it already covers the retained and dependent lines: 10 fixed, 200
  // internal and 120 in M(15) give 330.
  countLine("               degrees of freedom ", M(13) + M(14) + M(15));
  empty();
  countLine("               loadcases ", loadCases);
  // The load columns beyond one per case belong to complex cases: 5 cases in 7 columns mean that 2
  // are complex.
  if (loadColumns - loadCases > 0)
    countLine("               loadcases are complex ", loadColumns - loadCases);
  empty();
  // Printed only when the dependent freedoms have not already been listed with their number above.
  if (dependent == 0 && given(grp::BLDEP)) both("       Multi Point Constraints are given ");
  if (given(grp::BNMASS)) both("       Pointmasses are given ");
  if (given(dataGroupType("BEMASS1"))) both("       Hydrodynamic added mass is given ");
  if (p65 > 0) both("       Side information for hydropressure is given ");
  if (loadCases > 0) {
    empty();
    both("     The following kinds of loads are given: ");
    // The entry without text stands for BNDISPL, whose lines depend on the kind of motion. The
    // loop must deal with it before both(text), as a string cannot be made from a null pointer.
    const std::pair<Int, const char*> kinds[] = {
        {34, "           matrix element load "},  {42, "           node loads "},
        {41, nullptr},                            {43, "           surface loads "},
        {46, "           line loads "},           {47, "           line or point loads for 2 node beams "},
        {61, "           gravitational load "},   {67, "           inertia load "},
        {113, "           inertia from rigid body acceleration"},
        {112, "           inertia from rigid body (angular) velocity"},
        {63, "           temperature load "},     {72, "           wave loads in nodes "},
        {73, "           wave loads on elements "},
        {76, "           surface load on axisymmetric solids "},
        {77, "           line load on axisymmetric solids "},
        {51, "           load combinations "}};
    for (const auto& [g, text] : kinds) {
      if (!given(g)) continue;
      if (g == grp::BNDISPL) {
        Int ityp = 0, ivel = 0, f = 0;
        // One group may hold several kinds of motion, so up to three lines follow. ITYP 3 means
        // both displacements and accelerations, and velocities are told by IVEL alone.
        CDIS80(IELT, ityp, ivel, f);
        if (f < 0) return fail(-2);
        if (ityp == 1 || ityp == 3) both("           prescribed displacements ");
        if (ivel == 1) both("           prescribed velocities ");
        if (ityp == 2 || ityp == 3) both("           prescribed accelerations ");
        continue;
      }
      both(text);
      if (g == 112) {
        both(" ");
        both(" *** WARNING ***");
        both("         Inertia from rigid body velocity is not yet implemented");
      }
    }
  }
  Int nbeas = 0, nbtss = 0;
  if (p53 > 0 && M(35) > 0) {
    std::vector<Int> types(static_cast<std::size_t>(M(35)), 0);
    at = p53;
    NCDR01(53, at, M(35), types.data());
    if (safe.IERR() < 0) return fail(-1);
    // The count for type t is at index t - 1. A type beyond the M(35) words stored counts as 0, so
    // the labels may go further than the table does.
    auto n = [&](Int t) { return t <= M(35) ? types[static_cast<std::size_t>(t - 1)] : 0; };
    nbeas = n(15), nbtss = n(23);
    empty();
    both("     The following basic elements are given: ");
    for (const auto& [t, label] : elementLabels()) {
      if (n(t) <= 0) continue;
      countLine(label, n(t));
      if (t == 13 || t == 17 || t == 19) {
        both("      NOTE : The dampers are used in the analysis only if");
        both("             the IDAM option in the DYMA command is set as described");
        both("             in the Users Manual.");
      }
    }
  }
  empty();
  if (nbeas > 0 || nbtss > 0) {
    // GELREF1 is demanded only when there are beams of type 15 or 23; other superelements may do
    // without it.
    if (!given(grp::GELREF1)) return fail(-4);
    bool hinges = false, eccentric = false;
    RecordWalker w(group(grp::GELREF1));
    std::vector<Real> d;
    // Asks for 11 words because d[10] is the last one used. One non-zero value in any record is
    // enough for each line, whatever element type the record belongs to.
    while (w.next(count, d, 11)) {
      hinges = hinges || d[9] != 0.0;
      eccentric = eccentric || d[10] != 0.0;
    }
    // next() gives false both at the end of the records and on a failure, and only failed() tells
    // the two apart.
    if (w.failed()) return fail(-1);
    if (hinges) both("       Hinges are given ");
    if (eccentric) both("       Eccentricities are given ");
  }
  if (nbeas > 0) {
    if (!given(grp::GELMNT1)) return fail(-5);
    Int nonStructural = 0;
    // Counts records whose third word is type 15 and whose fourth is 1. Beams of type 23 are not
    // counted, which is why nbeas alone leads here.
    RecordWalker w(group(grp::GELMNT1));
    std::vector<Real> d;
    while (w.next(count, d, 4))
      if (nearestInt(d[2]) == 15 && nearestInt(d[3]) == 1) ++nonStructural;
    if (w.failed()) return fail(-1);
    if (nonStructural > 0) countLine("               beam elements are non-structural", nonStructural);
  }
  writeMessage("");
  if (trace) writeMessage(" LEAVING PSUP80 ");
}

}  // namespace pelmox
