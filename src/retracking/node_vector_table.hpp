// The node-by-node table of the structure's full vectors that the eigenvalue and forced-response
// prints share: the frame lines (separators, the title of the quantity, the optional superelement
// index line, the column heads DX..RZ), the node lines of one vector with six 12-character cells
// (1P,D12.5 or blank), the boxed introduction lines and the fifth sub-heading line.
#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

class NodeVectorTable {
 public:
  // Reads the tables of the structure IELT (node count, freedom count, first-freedom and
  // freedom-code tables, node numbers) and builds its superelement index; BLANKFIXED leaves the
  // specified freedoms blank. False on a data-handling failure.
  bool open(Int IELT, bool BLANKFIXED);
  // The seven table-heading lines from separator-89 to blank-6, with TITLE (25 characters).
  std::vector<std::string> frame(std::string_view TITLE) const;
  // Writes the node lines of the vector at word START of matrix-data file FILE (three free
  // lines before each). False on a data-handling failure.
  bool printNodes(Int FILE, Int START) const;
  // The closing lines blank-6 and separator-6.
  void closeTable() const;
  Int NNODE = 0;  // nodes of the structure
  Int NDOF = 0;   // freedoms of a full vector (MPCD words 13 to 15)

 private:
  Int IELT_ = 0, p15_ = 0, p55_ = 0, nodeFile_ = 0, nodeStart_ = 0, ISETST_ = -1;
  bool indexed_ = false;
  std::vector<unsigned> fixed_;
};

// The full-vector recovery of the response prints, (MACD, IFILE, IPROUT, NRH, IERR) as RVOI84
// takes them with array 41 and no MA array; tests replace it, empty runs RVOI84.
inline std::function<void(Int*, Int, Int&, Int&, Int&)> responseVectorRecovery;
// Full vectors of the supermatrix MACD(4) (prescribed part MACD(3)) of the superelement MACD(1)
// on IFILE from IPROUT, NRH of them, through responseVectorRecovery or RVOI84.
void recoverResponseVectors(Int* MACD, Int IFILE, Int& IPROUT, Int& NRH, Int& IERR);

// Writes each of ROWS after INDENT blanks.
void printIndentedLines(int INDENT, std::initializer_list<const char*> ROWS);
// Sets the sub heading to the analysis heading's three lines and LINE4 with a blank fifth line;
// returns the five lines, which restoreSubHeading takes back to three.
std::vector<std::string> extendSubHeading(std::string_view LINE4);
void restoreSubHeading(const std::vector<std::string>& SUB);

}  // namespace pelmox
