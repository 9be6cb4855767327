// Interim stand-in for PRM630: a plain block print of a real matrix.
#include "elements/interim_prm630.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/format_engine.hpp"
#include "platform/units.hpp"

namespace pelmox {

// Cuts the matrix into blocks of at most six columns and writes each to the unit, heading first; a
// null matrix, an empty size or a unit outside 1 to kMaxUnit prints nothing.
void PRM630(const Real* A, Int NROW, Int NCOL, Int IUNIT) {
  if (IUNIT < 1 || IUNIT > kMaxUnit || A == nullptr || NROW < 1 || NCOL < 1) return;
  const int unit = static_cast<int>(IUNIT);
  for (Int c0 = 1; c0 <= NCOL; c0 += 6) {
    // The last block may be narrower: NCOL 8 gives columns 1-6, then 7-8.
    const Int c1 = std::min(NCOL, c0 + 5);
    std::vector<Int> cols;
    for (Int c = c0; c <= c1; ++c) cols.push_back(c);
    std::vector<FmtItem> head;
    appendItems(head, cols.data(), cols.size());
    writeUnit(unit, "(/,6X,6I14)", head);
    for (Int r = 1; r <= NROW; ++r) {
      std::vector<Real> row;
      // Storage is by columns, so stepping along a row jumps NROW words.
      for (Int c = c0; c <= c1; ++c) row.push_back(A[(c - 1) * NROW + (r - 1)]);
      std::vector<FmtItem> items{FmtItem(r)};
      appendItems(items, row.data(), row.size());
      writeUnit(unit, "(I6,1P,6E14.6)", items);
    }
  }
}

}  // namespace pelmox
