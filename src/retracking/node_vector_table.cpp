// The node-by-node table of full vectors: see the header. A node's six cells DX..RZ are filled
// from its freedoms in order of their direction codes; a freedom the node does not have (and,
// when asked, a specified one) is a blank cell. With superelement index data each node line
// shows (first-level superelement, index, node); an unresolved node takes its number from the
// node table.
#include "retracking/node_vector_table.hpp"

#include <algorithm>
#include <array>
#include <span>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "retracking/displacement_recovery.hpp"
#include "retracking/specified_freedom_lists.hpp"
#include "retracking/superelement_index.hpp"
#include "shell/print_module.hpp"

namespace pelmox {
namespace {

// Reads the nodal tables of a structure once and prints any number of its full vectors from them
// as a boxed table laid out for 113 characters a line. open has to succeed before printNodes,
// which relies on the table starts, the index set and the masks of blanked freedoms that it keeps.
// frame only returns its lines, so the caller decides how they reach the page, while printNodes
// and closeTable write directly. The free functions around the class recover the vectors and
// lengthen or restore the sub heading.
std::string rep(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }
std::string blanks(int n) { return rep(' ', n); }
void line(const std::string& text) { WRLINE(std::string_view(text)); }

// Each column is 14 fill characters and an edge, so six take 90; with the 23 characters of the
// start a line has 113, the same as the lines with one undivided field (23 + 89 + 1).
std::string sixColumns(const std::string& start, char fill, char edge) {
  std::string s = start;
  for (int k = 0; k < 6; ++k) s += rep(fill, 14) + edge;
  return s;
}
const std::string& sep6() {
  static const std::string s = sixColumns(" +" + rep('-', 20) + "+", '-', '+');
  return s;
}
const std::string& blank6() {
  static const std::string s = sixColumns(" I" + blanks(20) + "I", ' ', 'I');
  return s;
}

}  // namespace

bool NodeVectorTable::open(Int IELT, bool BLANKFIXED) {
  IELT_ = IELT;
  const Int E = mplcdStart(IELT);
  NNODE = readMpcdWord(E, 1);
  NDOF = recoveredVectorLength(IELT);
  p15_ = readMplcdSlot(E, 15);
  p55_ = readMplcdSlot(E, 55);
  const Int p57 = readMplcdSlot(E, 57);
  nodeFile_ = p57 > 0 ? ICDR00(57, p57 + 12) : 0;
  nodeStart_ = p57 > 0 ? ICDR00(57, p57 + 13) : 0;
  if (safe.IERR() < 0) return false;
  // The work area is needed for this call only; what lasts is the set number ISETST_, which
  // printNodes hands to FTRI78. A negative number means no index, and the lines then show plain
  // node numbers.
  std::vector<Int> index(200, 0);
  Int ignored = 0;
  ISETST_ = -1;
  CTRI78(IELT, IELT, 0, index.data(), static_cast<Int>(index.size()), ISETST_, ignored);
  indexed_ = ISETST_ >= 0;
  // Entry 0 is unused so that a node number indexes its mask directly. A zero mask blanks nothing,
  // which is also the state without BLANKFIXED.
  fixed_.assign(static_cast<std::size_t>(std::max<Int>(NNODE, 0)) + 1, 0u);
  if (BLANKFIXED) {
    std::vector<SpecifiedNode> nodes;
    if (specifiedNodes(IELT, E, nodes) < 0) return false;
    for (const SpecifiedNode& n : nodes)
      if (n.node >= 1 && n.node <= NNODE) fixed_[static_cast<std::size_t>(n.node)] = n.mask;
  }
  return safe.IERR() >= 0;
}

// The title line fits the frame only with a TITLE of 25 characters: 32 + 25 + 32 = 89.
std::vector<std::string> NodeVectorTable::frame(std::string_view TITLE) const {
  const std::string sep89 = " +" + rep('-', 20) + "+" + rep('-', 89) + "+";
  const std::string blank89 = " I" + blanks(20) + "I" + blanks(89) + "I";
  std::string columns = " I" + blanks(11) + "NODE NO. I";
  for (const char* c : {"DX", "DY", "DZ", "RX", "RY", "RZ"}) columns += blanks(6) + c + blanks(6) + "I";
  const std::string title = " I" + std::string(indexed_ ? " SUPEREL." + blanks(11) : blanks(20)) + "I" +
                            blanks(32) + std::string(TITLE) + blanks(32) + "I";
  return {sep89,
          blank89,
          title,
          indexed_ ? " I" + blanks(7) + "INDEX" + blanks(8) + "I" + blanks(89) + "I" : blank89,
          columns,
          sep6(),
          blank6()};
}

bool NodeVectorTable::printNodes(Int FILE, Int START) const {
  std::vector<Real> values;
  for (Int g = 1; g <= NNODE; ++g) {
    std::array<Int, 3> trip{0, 0, 0};
    Int istat = 0, e = 0;
    if (indexed_) FTRI78(IELT_, g, ISETST_, trip.data(), istat, e);
    if (!indexed_ || istat == -5) {
      Real node = 0.0;
      // The node table has five words per node and the number is the second: for g = 3 the row
      // starts at nodeStart_ + 10 and the number is at nodeStart_ + 11.
      Int at = nodeStart_ + 5 * g - 4;
      if (nodeFile_ > 0) MARD02(nodeFile_, at, 1, &node);
      trip[2] = nearestInt(node);
    }
    // The first freedom of the following node ends this one, so the table needs an entry behind
    // the last node. Freedoms count from 1, hence the - 1 in the addresses below.
    const Int S = ICDR00(15, p15_ + g - 1), next = ICDR00(15, p15_ + g);
    if (safe.IERR() < 0) return false;
    const Int n = std::max<Int>(next - S, 0);
    std::vector<Int> codes(static_cast<std::size_t>(n));
    values.assign(codes.size(), 0.0);
    if (n > 0) {
      Int at = START + S - 1;
      MARD02(FILE, at, n, values.data());
      at = p55_ + S - 1;
      NCDR01(55, at, n, codes.data());
      if (safe.IERR() < 0) return false;
    }
    std::string text = indexed_ ? " I" + intField(trip[0], 8) + intField(trip[1], 3) + intField(trip[2], 8) + " I"
                                : " I" + blanks(10) + intField(trip[2], 8) + "  I";
    // k runs once through the node's freedoms while c runs through the six directions, which needs
    // ascending codes. Codes 1, 2, 6 fill DX, DY and RZ and leave the cells between them blank; a
    // second freedom with the same code is passed over.
    std::size_t k = 0;
    const unsigned fixedMask = fixed_[static_cast<std::size_t>(g)];
    for (Int c = 1; c <= 6; ++c) {
      std::string cell = blanks(12);
      while (k < codes.size() && codes[k] < c) ++k;
      if (k < codes.size() && codes[k] == c) {
        // The mask goes by the freedom's place k in the node, not by its direction: with codes 1,
        // 2, 6 a mask of 4 blanks RZ.
        if ((fixedMask >> k & 1u) == 0) cell = realField("(1P,D12.5)", values[k]);
        ++k;
      }
      text += " " + cell + " I";
    }
    CHGPAG(3);
    line(text);
  }
  return true;
}

void NodeVectorTable::closeTable() const {
  line(blank6());
  line(sep6());
}

void recoverResponseVectors(Int* MACD, Int IFILE, Int& IPROUT, Int& NRH, Int& IERR) {
  if (responseVectorRecovery) return responseVectorRecovery(MACD, IFILE, IPROUT, NRH, IERR);
  RVOI84(MACD, IFILE, 41, IPROUT, 0, NRH, IERR);
}

void printIndentedLines(int INDENT, std::initializer_list<const char*> ROWS) {
  for (const char* r : ROWS) line(blanks(INDENT) + r);
}

std::vector<std::string> extendSubHeading(std::string_view LINE4) {
  std::vector<std::string> sub;
  // The analysis heading's own text of each stored line (the module places it from column 37,
  // at most W - 54 characters, and adds the sub-page number behind it).
  const std::size_t textWidth = static_cast<std::size_t>(std::max(pageState.lineWidth - 54, 0));
  // With a line width of 132 this keeps up to 78 characters from column 37 on, without trailing
  // blanks.
  for (int k = 0; k < 3; ++k) {
    const std::string stored(pageState.subHeading[k], std::size(pageState.subHeading[k]));
    sub.emplace_back(trimmedRight(stored.substr(36, textWidth)));
  }
  sub.emplace_back(LINE4);
  sub.emplace_back();
  SUBHDG(sub, 5, 0);
  return sub;
}

void restoreSubHeading(const std::vector<std::string>& SUB) { SUBHDG(SUB, 3, 0); }

}  // namespace pelmox
