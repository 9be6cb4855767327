// Matrix trace prints: one routine lays out the blocks, the members give it their formats.
#include "elements/matrix_trace_prints.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "datahandling/safe_parameters.hpp"
#include "platform/format_engine.hpp"
#include "platform/units.hpp"

namespace pelmox {

namespace {

// Writes column-major matrices as text, a few columns at a time. Each public routine returns
// before writing anything if its unit is unusable, then writes its title, if it has one, and hands
// printBlocks a BlockLayout. The width there must agree with the repeat counts in both formats,
// because each block's heading and rows are written with one format call each. Two routines take
// their unit from the shared safe.IW(), the others from an argument.
struct BlockLayout {
  Int width;                   // columns per block
  std::string_view separator;  // line before each block
  const char* columnFormat;    // the block's column numbers
  const char* rowFormat;       // row number and the block's values
};

bool usableUnit(Int unit) { return unit >= 1 && unit <= kMaxUnit; }

// TEXT as an A6 field: a shorter text right-justified, a longer one cut to six characters.
std::string a6(std::string_view text) {
  // A four-character name such as GELM gets two leading blanks.
  if (text.size() >= 6) return std::string(text.substr(0, 6));
  return std::string(6 - text.size(), ' ') + std::string(text);
}

void printBlocks(int unit, const Real* A, Int NROW, Int NCOL, const BlockLayout& layout) {
  if (NCOL < 1) return;
  // Twenty columns at width 9 give blocks 1 to 9, 10 to 18 and 19 to 20; the last is cut at NCOL.
  for (Int c0 = 1; c0 <= NCOL; c0 += layout.width) {
    const Int c1 = std::min(NCOL, c0 + layout.width - 1);
    writeLine(unit, layout.separator);
    std::vector<Int> cols;
    for (Int c = c0; c <= c1; ++c) cols.push_back(c);
    std::vector<FmtItem> head;
    appendItems(head, cols.data(), cols.size());
    writeUnit(unit, layout.columnFormat, head);
    // A null matrix still gets its separators and column numbers, but no rows.
    if (A == nullptr) continue;
    std::vector<Real> values;
    for (Int r = 1; r <= NROW; ++r) {
      values.clear();
      // With NROW 3, row 2 of column 3 is word 2 · 3 + 1 = 7, counted from 0.
      for (Int c = c0; c <= c1; ++c) values.push_back(A[(c - 1) * NROW + (r - 1)]);
      std::vector<FmtItem> row{FmtItem(r)};
      appendItems(row, values.data(), values.size());
      writeUnit(unit, layout.rowFormat, row);
    }
  }
}

// The 1P scale puts one digit before the point, so 1234.5 prints as 1.23450E+03.
constexpr BlockLayout kNine{9, " ", "(5X,9I13)", "(I6,3X,1P,9E13.5)"};

}  // namespace

void PRRM30(const Real* A, Int NROW, Int NCOL, std::string_view NAME, Int NUMBER) {
  const Int iw = safe.IW();
  if (!usableUnit(iw)) return;
  const int unit = static_cast<int>(iw);
  writeLine(unit, "");
  const std::string a("    MATRIX:   "), name = a6(NAME), b("   NUMBER: ");
  const FmtItem title[] = {FmtItem(a), FmtItem(name), FmtItem(b), FmtItem(NUMBER)};
  writeUnit(unit, "(A,A,A,I5)", title);
  // The title is already out when printBlocks tests NCOL, so a matrix without columns leaves its
  // title alone on the unit.
  printBlocks(unit, A, NROW, NCOL, kNine);
}

void PRMN30(const Real* A, Int NROW, Int NCOL, Int NUMBER) {
  const Int iw = safe.IW();
  if (!usableUnit(iw)) return;
  const int unit = static_cast<int>(iw);
  const std::string a("    MATRIX NUMBER   ");
  const FmtItem title[] = {FmtItem(a), FmtItem(NUMBER)};
  writeUnit(unit, "(A,I5)", title);
  printBlocks(unit, A, NROW, NCOL, BlockLayout{9, "0", "(5X,9I13)", "(I6,3X,1P,9E13.5)"});
}

void PRM630(const Real* A, Int NROW, Int NCOL, Int IW) {
  if (!usableUnit(IW)) return;
  printBlocks(static_cast<int>(IW), A, NROW, NCOL,
              BlockLayout{6, "", "(6I21)", "(I5,1P,6E21.13)"});
}

void PRMT30(const Real* A, Int NROW, Int NCOL, std::string_view TITLE, Int IW) {
  if (!usableUnit(IW)) return;
  const int unit = static_cast<int>(IW);
  writeLine(unit, "");
  writeLine(unit, "     " + a6(TITLE) + " = ");
  // Heading and value fields are both 14 characters wide after a lead of 3, so each column number
  // ends five places left of its values' right edge.
  printBlocks(unit, A, NROW, NCOL, BlockLayout{9, "", "(3X,9(I9,5X))", "(I3,1P,9E14.6)"});
}

}  // namespace pelmox
