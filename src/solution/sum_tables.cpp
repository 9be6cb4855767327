// Lines of the global sum tables.
#include "solution/sum_tables.hpp"

#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "shell/print_module.hpp"

namespace pelmox {
namespace {

// Formats the lines of three tables of six-component sums, which share one column layout. Each
// public routine tests whether IFIRST is odd, sets its own heading through the shared helper if
// so, and then passes its case to the common line writer. No state is kept here, so the caller
// controls when a heading appears.
constexpr std::size_t kLine = 132;

void heading(const std::string& l2, const std::string& l3, const std::string& l4) {
  std::vector<std::string> h = {"", l2, l3, l4, "",
                                " LOADCASE (INDEX)        X             Y             Z            RX            RY"
                                "            RZ"};
  // Blank entries are padded too, so the list keeps six full-width lines, matching the count given
  // to TABHDG.
  for (std::string& l : h) l.resize(kLine, ' ');
  TABHDG(h, 6);
  CHGPAG(0);
  CHGLIN(1);
}

// SUMS must hold at least six values.
void sumLine(Int INDEX, Int ICPLX, Int ICASE, const Real* SUMS) {
  std::string line = sumCaseLabel(ICASE, INDEX, ICPLX);
  // The label has 8, 13 or 16 characters depending on INDEX and ICPLX; padding keeps the sums in
  // line.
  line.resize(16, ' ');
  for (int k = 0; k < 6; ++k) line += realField("(1PE14.4)", SUMS[k]);
  WRLINE(line);
}

}  // namespace

std::string sumCaseLabel(Int ICASE, Int INDEX, Int ICPLX) {
  std::string s = " " + intField(ICASE, 7);
  if (INDEX > 0) {
    // With an index the label is 1 + 7 + 5 = 13 characters, leaving three for the short suffix.
    s += intField(INDEX, 5);
    if (ICPLX == -1) s += " RE";
    if (ICPLX == 1) s += " IM";
  } else {
    if (ICPLX == -1) s += " REAL";
    if (ICPLX == 1) s += " IMAG";
  }
  return s;
}

void PGLS78(Int IFIRST, std::string_view TEXT, Int INDEX, Int ICPLX, Int ICASE, const Real* SUMS) {
  if (IFIRST % 2 != 0)
    heading(" SUM OF GLOBAL LOADS AND MOMENTS ", " ******************************* ",
            trimmedRight(TEXT) == "SLCO" ? " FOR LOADCASES DEFINED IN SLCO " : "");
  sumLine(INDEX, ICPLX, ICASE, SUMS);
}

void PGRS78(Int IFIRST, Int INDEX, Int ICPLX, Int ICASE, const Real* SUMS) {
  if (IFIRST % 2 != 0)
    heading(" SUM OF REACTION FORCES AND MOMENTS", " **********************************",
            " GIVEN IN THE GLOBAL COORDINATE SYSTEM OF THE TOP LEVEL SUPERELEMENT");
  sumLine(INDEX, ICPLX, ICASE, SUMS);
}

// TF and TM appear only in the heading; no sum is compared with them here, so the caller selects
// the cases.
void PGDS78(Int IFIRST, Int INDEX, Int ICPLX, Int ICASE, Real TF, Real TM, const Real* SUMS) {
  if (IFIRST % 2 != 0)
    heading(" DIFFERENCES BETWEEN SUMMED LOADS AND REACTION FORCES ",
            " **************************************************** ",
            " LARGER THAN" + realField("(1PE11.2)", TF) + " FOR TRANSLATIONAL COMPONENTS AND LARGER THAN" +
                realField("(1PE11.2)", TM) + " FOR ROTATIONAL COMPONENTS");
  sumLine(INDEX, ICPLX, ICASE, SUMS);
}

}  // namespace pelmox
