// Explanation pages of the retracking print. The block-letter banners are fixed text lines drawn
// with the character "0", each printed from its own column; the element paragraphs follow the
// order of the element types and say where stresses are given and in which system.
#include "retracking/explanation_pages.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "shell/print_module.hpp"

namespace pelmox {
namespace {

// Every row is printed from the same column, so leading and inner blanks are part of the drawing;
// taking one out shifts the rest of that row against the others.
constexpr std::array<std::string_view, 5> kOutputExplanation = {
    " 00  0  0 00000 000  0  0 00000     0000 0   0 000  0     00  0   0  00  00000 0  00  0   0",
    "0  0 0  0   0   0  0 0  0   0       0     0 0  0  0 0    0  0 00  0 0  0   0   0 0  0 00  0",
    "0  0 0  0   0   000  0  0   0       000    0   000  0    0000 0 0 0 0000   0   0 0  0 0 0 0",
    "0  0 0  0   0   0    0  0   0       0     0 0  0    0    0  0 0  00 0  0   0   0 0  0 0  00",
    " 00   00    0   0     00    0       0000 0   0 0    0000 0  0 0   0 0  0   0   0  00  0   0"};

// Seven rows where the other two banners have five; banner() takes the number from the array type,
// so no count has to be kept in step.
constexpr std::array<std::string_view, 7> kStresses = {
    " 000  00000  000   0000   000   000  0000   000",
    "0       0    0  0  0     0     0     0     0   ",
    "0       0    0  0  0     0     0     0     0   ",
    " 00     0    000   000    00    00   000    00 ",
    "   0    0    0  0  0        0     0  0        0",
    "   0    0    0  0  0        0     0  0        0",
    "000     0    0  0  0000  000   000   0000  000 "};

constexpr std::array<std::string_view, 5> kResidualForces = {
    "000  0000  000 0 000  0  0  00  0       0000  00  000   000 0000  000",
    "0  0 0    0    0 0  0 0  0 0  0 0       0    0  0 0  0 0    0    0   ",
    "000  000   00  0 0  0 0  0 0000 0       000  0  0 000  0    000   00 ",
    "0 0  0       0 0 0  0 0  0 0  0 0       0    0  0 0 0  0    0       0",
    "0  0 0000 000  0 000   00  0  0 0000    0     00  0  0  000 0000 000 "};

// Lines of the referred-to systems that several element paragraphs share.
const std::vector<std::string_view> kPlateSystem = {
    "The stress components are referred to the plate system: a cartesian system with local z",
    "normal to the plate and local x the projection of the global x-axis onto the element."};
// Differs from the plate text in one noun. ELTYP 26 and 28 use it, while the flat shells 24, 25,
// 59 and 60 refer to the plate system.
const std::vector<std::string_view> kShellSystem = {
    "The stress components are referred to the shell system: a cartesian system with local z",
    "normal to the shell and local x the projection of the global x-axis onto the element."};
// Shared by the solid elements and the solid-shell transition elements.
const std::vector<std::string_view> kGlobalSystem = {
    "The stress components are referred to the global cartesian system."};
// Shared by the beam types 15 and 23. It speaks of forces and moments, as no stresses are printed
// about them here.
const std::vector<std::string_view> kBeamSigns = {
    "Forces are given in the local system of the element. Positive axial force is tension, positive",
    "moments induce tension on the negative side, positive shear turns an isolated piece",
    "counter-clockwise seen in positive local Y or Z direction."};

// One element type, or group of types, on the page. The system pointer does not own its text: it
// refers to one of the shared lists above, which live as long as the program, and a null pointer
// selects kTrussSystem in PRRE78.
struct Paragraph {
  std::vector<std::string_view> heading;  // heading line(s), from column 1
  int underline;                          // length of the underline of "-"
  std::vector<std::string_view> points;   // where the components are given (may be empty)
  const std::vector<std::string_view>* system;  // the referred-to system
};

// Built once at the first call and handed out by reference. The order of the entries is the order
// on the page. Each underline length covers the heading text from column 7 without the bracketed
// name: "ELTYP=3: Plane constant strain triangle" has 39 characters. It is not computed, so a
// changed heading needs a new number. In the entry with several heading lines it fits the last
// one.
const std::vector<Paragraph>& paragraphs() {
  static const std::vector<Paragraph> table = {
      {{"      ELTYP=3: Plane constant strain triangle              (CSTA)"}, 39,
       {"Stresses are given in the centre of gravity."}, &kPlateSystem},
      {{"      ELTYP=9: Plane quadrilateral membrane element        (LQUA)"}, 44,
       {"Stresses are given in five points: the four corner nodes (stress point k at local node k)",
        "and the centroid (stress point 5)."},
       &kPlateSystem},
      {{"      ELTYP=10: Truss element                              (TESS)"}, 23,
       {"One axial stress component is given."},
       nullptr},
      {{"      ELTYP=15: Straight beam with 2 nodes                 (BEAS)"}, 36, {}, &kBeamSigns},
      {{"      ELTYP=20: Isoparametric hexahedron with 20 nodes     (IHEX)"}, 48,
       {"Stresses are given by default in eight Gauss integration points, two in each coordinate "
        "direction."},
       &kGlobalSystem},
      {{"      ELTYP=21: Isoparametric hexahedron with 8 nodes      (LHEX)"}, 47,
       {"Stresses are given as for ELTYP=20."}, &kGlobalSystem},
      {{"      ELTYP=23: Curved beam with 3 nodes                   (BTSS)"}, 34,
       {"Forces and moments are given in two Gauss integration points."}, &kBeamSigns},
      {{"      ELTYP=24: Quadrilateral flat shell with four nodes   (FQUS)"}, 50,
       {"Stresses are given by default in ten points: upper and lower side of the shell at the four",
        "corner nodes and the centroid."},
       &kPlateSystem},
      {{"      ELTYP=25: Triangular flat shell with three nodes     (FTRS)"}, 48,
       {"Stresses are given by default in eight points: upper and lower side of the shell at the",
        "three corner nodes and the centroid."},
       &kPlateSystem},
      {{"      ELTYP=26: Subparametric curved triangular shell      (SCTS)"}, 47,
       {"Stresses are given by default in two points: the centroid of the triangular centre plane",
        "at the two Gauss points through the thickness."},
       &kShellSystem},
      {{"      ELTYP=28: Subparametric curved quadrilateral shell   (SCQS)"}, 50,
       {"Stresses are given by default in eight Gauss integration points, two in each coordinate "
        "direction."},
       &kShellSystem},
      {{"      ELTYP=30: Isoparametric prism with 15 nodes          (IPRI)"}, 43,
       {"Stresses are given by default in eight Gauss integration points, four in each of two "
        "triangular planes."},
       &kGlobalSystem},
      {{"      ELTYP=31: Isoparametric tetrahedron with 10 nodes    (ITET)"}, 49,
       {"Stresses are given by default in four Gauss integration points."}, &kGlobalSystem},
      {{"      ELTYP=32: Triangular prism with 6 nodes              (TPRI)"}, 39,
       {"Stresses are given by default in two Gauss integration points."}, &kGlobalSystem},
      {{"      ELTYP=33: Tetrahedron with 4 nodes                   (TETR)"}, 35,
       {"Stresses are given by default in one point, the centroid."}, &kGlobalSystem},
      {{"      ELTYP = 36, 37 and 38:                                  (TRSI)", "",
        "      Solid-shell transition elements with 18, 15 and 12 nodes"},
       56,
       {"Stresses are given by default in eight Gauss integration points, two in each coordinate "
        "direction."},
       &kGlobalSystem},
      {{"      ELTYP=59: Triangular flat shell with drilling, 3 nodes  (FTAS)"}, 54,
       {"Stresses are given by default in eight points: upper and lower side of the shell at the",
        "three corner nodes and the centroid."},
       &kPlateSystem},
      {{"      ELTYP=60: Quadrilateral flat shell with drilling, 4 nod (FQAS)"}, 55,
       {"Stresses are given by default in ten points: upper and lower side of the shell at the four",
        "corner nodes and the centroid."},
       &kPlateSystem},
  };
  return table;
}

// The truss system lines (its own wording: the local system of the element).
const std::vector<std::string_view> kTrussSystem = {
    "The stress is referred to the local system: origin at the first node, local x-axis through "
    "the following node."};

// Each element is one printed line, and neighbouring literals without a comma between them join
// into one. A comma lost between two elements would therefore merge two lines without a compile
// error. The empty element is printed as a line advance.
const std::vector<std::string_view> kResidualText = {
    "The residual forces, computed and checked after the retracking, are the difference between "
    "the internal forces (due to the",
    "displacement field and the distributed loads on the basic elements) and the external forces "
    "(due to the concentrated loads).",
    "",
    "For each built element, the structure included, the residual force matrix is computed for "
    "the internal degrees of freedom.",
    "The Euclidean norm of the residual forces divided by the Euclidean norm of a reference vector "
    "gives a neutral measure of",
    "the residual force."};

void line(std::string_view text) { WRLINE(text); }

// Columns count from 1, so column 7 puts six blanks in front. The column must be at least 1: 0
// would turn into a huge unsigned length and std::string would throw.
void fromColumn(int column, std::string_view text) {
  line(std::string(static_cast<std::size_t>(column - 1), ' ') + std::string(text));
}

// Prints the rows in order from one common column; the row count N is deduced, which lets the
// five-row and seven-row banners share this code.
template <std::size_t N>
void banner(int column, const std::array<std::string_view, N>& rows) {
  for (auto r : rows) fromColumn(column, r);
}

// Starts in column 1 and is 132 characters wide.
void separator() { line(std::string(132, '*')); }

}  // namespace

void PRRE78() {
  // The same test guards the leaving message at the end, and there is no return between them, so
  // the trace lines come in pairs.
  if (safe.IPSW08() >= 2) {
    writeMessageBlanks(3);
    writeMessage(" ENTERING PRRE78");
  }
  // Three strings of 65 characters with the title in the middle one; the 3 given to SUBHDG is
  // their number and must follow a change of the list.
  const std::vector<std::string> sub = {std::string(65, ' '),
                                        padded("RETRACKING MODULE", 65), std::string(65, ' ')};
  SUBHDG(sub, 3, 1);
  TABHDG({}, 0);
  CHGPAG(0);

  separator();
  CHGLIN(2);
  banner(21, kOutputExplanation);
  CHGLIN(2);
  separator();
  CHGLIN(2);
  banner(38, kStresses);
  CHGLIN(2);
  separator();
  CHGLIN(2);

  const auto& table = paragraphs();
  // Counted by index because the last paragraph is treated differently: no gap follows it.
  for (std::size_t k = 0; k < table.size(); ++k) {
    const Paragraph& p = table[k];
    for (auto h : p.heading) {
      // An empty heading line becomes a line advance through CHGLIN, not a WRLINE of an empty
      // text. The entry for ELTYP 36 to 38 uses this between its two heading lines.
      if (h.empty())
        CHGLIN(1);
      else
        line(h);
    }
    // Written once after all heading lines, from column 7, because the headings themselves begin
    // with six blanks.
    fromColumn(7, std::string(static_cast<std::size_t>(p.underline), '-'));
    for (auto s : p.points) fromColumn(7, s);
    // The gap separates the points from the system text, so it is left out when there are no
    // points: for ELTYP 15 the sign rules follow the underline directly.
    if (!p.points.empty()) CHGLIN(1);
    // Only the entry for ELTYP 10 has a null system, so the truss wording appears there alone. A
    // new entry left at nullptr would get that wording too.
    for (auto s : (p.system != nullptr ? *p.system : kTrussSystem)) fromColumn(7, s);
    // Three lines between paragraphs, none after the last, since a page change follows.
    if (k + 1 < table.size()) CHGLIN(3);
  }

  // The residual-force explanation starts on its own page, however far the element paragraphs have
  // run.
  CHGPAG(0);
  banner(26, kResidualForces);
  CHGLIN(2);
  separator();
  CHGLIN(2);
  // The same rule as for the headings: an empty entry advances one line, the others are printed
  // from column 1.
  for (auto s : kResidualText) {
    if (s.empty())
      CHGLIN(1);
    else
      line(s);
  }

  if (safe.IPSW08() >= 2) {
    writeMessageBlanks(1);
    writeMessage(" LEAVING PRRE78");
  }
}

}  // namespace pelmox
