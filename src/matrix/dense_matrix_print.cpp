// Dense matrix print PRMA05: column blocks of 8, within them row blocks of 50; a page-eject
// record before each block of a matrix of 20 rows or more, the heading (" (Continued)" after
// the first block), the column line, the row title and one line per row in 1P E15.7.
#include "matrix/dense_matrix_print.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "matrix/matrix_messages.hpp"

namespace pelmox {

void PRMA05(const Real* A, Int M, Int N, Int NUM) {
  constexpr Int kColumns = 8, kRows = 50, kMaxValues = 100000;
  if (M < 1 || N < 1 || M > kMaxValues / N) {
    writeIW("(/'     Matrix number:',I7)", {NUM});
    writeIW("('     Dimension:',I7,' Rows ',I7,' Columns')", {M, N});
    return;
  }
  bool first = true;
  std::vector<FmtItem> items;
  std::vector<Int> columnNumbers;
  for (Int c0 = 1; c0 <= N; c0 += kColumns) {
    const Int c1 = std::min(N, c0 + kColumns - 1);
    columnNumbers.clear();
    for (Int j = c0; j <= c1; ++j) columnNumbers.push_back(j);
    for (Int r0 = 1; r0 <= M; r0 += kRows) {
      const Int r1 = std::min(M, r0 + kRows - 1);
      if (M >= 20) writeIW("('1')");
      if (first)
        writeIW("(/'     Matrix number:',I7)", {NUM});
      else
        writeIW("(/'     Matrix number:',I7,' (Continued)')", {NUM});
      first = false;
      items.clear();
      appendItems(items, columnNumbers.data(), columnNumbers.size());
      writeIWItems("('       Column:',I6,7I15)", items);
      writeIW("('  Row:')");
      for (Int i = r0; i <= r1; ++i) {
        items.clear();
        items.emplace_back(i);
        for (Int j = c0; j <= c1; ++j) items.emplace_back(A[(i - 1) + (j - 1) * M]);
        writeIWItems("(I6,3X,1P,8E15.7)", items);
      }
    }
  }
  writeIW("(/)");
}

}  // namespace pelmox
