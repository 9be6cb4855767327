// Memory, size and step-type overviews (see the header).
#include "solver/calls/size_overview.hpp"

#include <string>
#include <vector>

#include "solver/calls/report_lines.hpp"

namespace pelmox {
namespace {

// Prints the solver's size figures in fixed layouts chosen by a number. The entry routine packs
// its nine values into one array, and the layout hands that array to a list of labelled lines or
// to a one-row table. Values and labels are matched by position alone, so a label moved or
// inserted shifts the meaning of those after it. The label lists are built during static
// initialisation, so no static initialiser of another source file may rely on them.
const std::vector<std::string> kMemoryTail = {
    "Minimum memory for factors and stacks          : ",
    "Minimum memory for work arrays                 : ",
    "Size of the largest supernode                  : ",
    "Size of the embedded finite-element assembly   : ",
    "Size of the original finite-element assembly   : ",
    "Option for use of PELMOX or TEST Code          : ",
    "Option for triangular or square elements       : "};

// Serves both the factorisation (38) and the forward substitution (138). The five labels take V1
// to V5; V6 to V9 are ignored.
const std::vector<std::string> kStepTypes = {
    "Total number of In-Memory and Out-of-Memory steps : ",
    "Number of TYPE A In-Memory steps                  : ",
    "Number of TYPE B In-Memory steps                  : ",
    "Number of TYPE C In-Memory/Out-of-Memory steps    : ",
    "Number of TYPE D Out-of-Memory steps              : "};

// HEAD is taken by value, so the shared tail stays unchanged while the copy grows. Two head labels
// and the seven of kMemoryTail make nine, one for each value.
std::vector<std::string> with(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// The number of labels decides how many values are read, so a list may hold at most nine.
void labelled(Int4 unit, const std::string& title, const std::vector<std::string>& labels,
              const Int4* v) {
  writeLine(unit, "");
  writeLine(unit, title);
  for (std::size_t k = 0; k < labels.size(); ++k)
    reportLine(unit, "(3X,A,I10)", {labels[k], v[k]});
}

// Each heading must be exactly 12 characters wide, padded on the left, to stand above its I12
// field; both lines start with three blanks. Six columns give the format (3X,6I12). Here too the
// column count decides how many values are read.
void table(Int4 unit, const std::vector<std::string>& columns, const Int4* v) {
  std::string heading = "   ";
  for (const auto& c : columns) heading += c;
  writeLine(unit, heading);
  std::vector<FmtItem> items;
  for (std::size_t k = 0; k < columns.size(); ++k) items.emplace_back(v[k]);
  const std::string fmt = "(3X," + std::to_string(columns.size()) + "I12)";
  writeUnit(unit, fmt, items);
}

}  // namespace

void QFX_SIZE_OVERVIEW(Int4 UNIT, Int4 KIND, Int4 V1, Int4 V2, Int4 V3, Int4 V4, Int4 V5,
                       Int4 V6, Int4 V7, Int4 V8, Int4 V9) {
  // The table helper writes without testing the unit itself, so this test has to come before the
  // switch.
  if (UNIT < 1) return;
  // Arguments the caller omits are 0 by default and print as 0 if the layout has a label for them.
  const Int4 v[9] = {V1, V2, V3, V4, V5, V6, V7, V8, V9};
  switch (KIND) {
    case 41:
      labelled(UNIT, "Memory overview from QFXFAC",
               with({"The total memory available for factorization   : ",
                     "The minimum memory required for factorization  : "},
                    kMemoryTail),
               v);
      break;
    case 141:
      labelled(UNIT, "Memory overview from QFXFSL",
               with({"The total memory available for solution step   : ",
                     "The minimum memory required for solution step  : "},
                    kMemoryTail),
               v);
      break;
    case 38:
      labelled(UNIT, "Factorization type overview from QFXFAC", kStepTypes, v);
      break;
    case 138:
      labelled(UNIT, "Forward substitution type overview from QFXFSL", kStepTypes, v);
      break;
    case 143:
      labelled(UNIT, "Typical sizes of the problem from multifrontal process QFXFSL",
               {"Length of work array for in-core mode     : ",
                "Length of factor matrix L                 : ",
                "Length of factor matrix L from simulation : ",
                "True length of Stack 0                    : ",
                "Unused length of Stack 0                  : ",
                "Length of Stack 1                         : ",
                "Unused length of Stack 1                  : "},
               v);
      break;
    // Has its own loop because its lines start at the left margin, without the three blanks of the
    // labelled layouts, and empty lines follow the title and the last value.
    case 300: {
      const char* labels[8] = {"Number of right-hand sides                : ",
                               "Number of supernodes                      : ",
                               "Number of In-Memory steps                 : ",
                               "Number of Out-of-Memory steps             : ",
                               "The sum of IIM and OOM steps              : ",
                               "Length of work array                      : ",
                               "Computed minimum length of work array     : ",
                               "Actual minimum length of work array       : "};
      writeLine(UNIT, "");
      writeLine(UNIT, "Backwards substitution overview from QFXBSL");
      writeLine(UNIT, "");
      for (int k = 0; k < 8; ++k) reportLine(UNIT, "(A,I10)", {std::string(labels[k]), v[k]});
      writeLine(UNIT, "");
      break;
    }
    case 44:
    // Both numbers give the same output, and no title says which phase the row belongs to; the
    // same holds for 42 and 142.
    case 144:
      table(UNIT, {"      MEMUSE", "      FACLEN", "      L0PART", "      S0PART", "      S1PART",
                   "      MAXSUP"}, v);
      break;
    case 42:
    case 142:
      table(UNIT, {"      FORDER", "      SUPCOL", "      LNLCOL", "      LENUPD", "      MAXKSL",
                   "      UPDKSL", "      NCHILD"}, v);
      break;
    case 33:
      // The widest table: its nine columns use up V1 to V9, so a further column would read past
      // the array.
      table(UNIT, {"      IPUN23", "      NZEROL", "      IPUN24", "      GLBST0", "      IPUN25",
                   "      GLBST1", "   XSTACK(2)", "      GS0MIN", "      GS1MIN"}, v);
      break;
    default:
      break;
  }
}

}  // namespace pelmox
