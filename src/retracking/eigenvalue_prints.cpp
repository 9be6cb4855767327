// Prints of an eigenvalue solution of the structure: see the header. Every line is built in a
// 132-character buffer and written with WRLINE. A node's six cells DX..RZ are filled from its
// freedoms in order of their direction codes; a freedom the node does not have, or a specified
// (fixed) one, is a blank cell.
#include "retracking/eigenvalue_prints.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "control/command_tables.hpp"
#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "control/superelement_lookup.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "retracking/displacement_recovery.hpp"
#include "retracking/node_vector_table.hpp"
#include "shell/print_module.hpp"
#include "superelement/retrack_store.hpp"

namespace pelmox {
namespace {

constexpr Real kTwoPi = 2.0 * 3.14159265358979323846;

std::string rep(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }
std::string blanks(int n) { return rep(' ', n); }
void line(const std::string& text) { WRLINE(std::string_view(text)); }

void printNamedBox(int indent, std::initializer_list<const char*> rows) { printIndentedLines(indent, rows); }

// The eigenvalues (NEV) of the supermatrix at IPOM into LAMBDA; false when the transfer fails.
bool readEigenvalues(Int IPOM, Int NEV, std::vector<Real>& lambda) {
  lambda.assign(static_cast<std::size_t>(std::max<Int>(NEV, 1)), 0.0);
  if (NEV < 1) return true;
  std::vector<Real> wsub(static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB()));
  Int f = 0;
  TRAM82(lambda.data(), 41, IPOM, 1, 1, NEV, 1, wsub, -1, f);
  return f >= 0 && safe.IERR() >= 0;
}

// Beside the top level's eigenvalue table: the superelement types below it that were reduced
// without component modes (no RCMS in their IDTY block) and have interior freedoms, whose
// interior mass therefore enters by static condensation only. Nothing when IELT is not on the top level (a component's own
// eigenvalue print) or every type below keeps its modes. False after a data-handling failure.
bool condensedMassNote(Int IELT) {
  Int top = 0, own = 0;
  for (Int i = 0; i < iselty.NIAS; ++i) {
    const Int at = i * iselty.NWIAS + 1;
    const Int level = ICDR00(iselty.IAIAS, at + 2);
    top = std::max(top, level);
    if (ICDR00(iselty.IAIAS, at + 1) == IELT) own = level;
  }
  if (safe.IERR() < 0) return false;
  if (own < 1 || own != top) return true;
  std::vector<Int> types;
  for (Int i = 0; i < iselty.NIAS; ++i) {
    const Int at = i * iselty.NWIAS + 1;
    const Int type = std::abs(ICDR00(iselty.IAIAS, at));
    const Int element = ICDR00(iselty.IAIAS, at + 1);
    const Int level = ICDR00(iselty.IAIAS, at + 2);
    if (safe.IERR() < 0) return false;
    if (element < 1 || level >= top || std::find(types.begin(), types.end(), type) != types.end())
      continue;
    // Without interior freedoms the condensation is exact: such a superelement is not named.
    const Int E = mplcdStart(element);
    const Int mpar = readMplcdSlot(E, mplcdSlot::IPMPAR);
    const Int interior = mpar > 0 ? ICDR00(13, mpar + mparWord::NIF - 1) : 1;
    const Int block = readMplcdSlot(E, 73);
    const bool modes =
        block > 0 && superelementCommand(block, superelementCommandSlot("RCMS")).given();
    if (safe.IERR() < 0) return false;
    if (!modes && interior > 0) types.push_back(type);
  }
  if (types.empty()) return true;
  std::sort(types.begin(), types.end());
  CHGLIN(1);
  line("  *** NOTE *** Superelement types reduced without component modes (no RCMS command):");
  for (std::size_t k = 0; k < types.size(); k += 12) {
    std::string row = "     ";
    for (std::size_t j = k; j < std::min(types.size(), k + 12); ++j) row += intField(types[j], 8);
    line(row);
  }
  line("      Their interior mass enters these eigenvalues by static condensation only;");
  line("      an RCMS command in their IDTY blocks keeps their component modes.");
  return true;
}

void eigenPrint(bool buckling, Int IELT, Int IPRINC, Int IP41VE, Int& IERR) {
  const char* name = buckling ? "WBUC80" : "WEIG80";
  const bool trace = safe.IPSW08() > 1;
  auto inputs = [&] {
    writeMessage(" IELT   =" + intField(IELT, 9) + " IPRINC =" + intField(IPRINC, 9) +
                 " IP41VE =" + intField(IP41VE, 9));
  };
  if (trace) {
    writeMessage(std::string(" ENTERING ") + name);
    if (safe.IPSW08() > 2) inputs();
  }
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(std::string(" *** ERROR RETURN FROM ") + name);
    writeMessage("     ERROR FLAG =" + intField(flag, 4));
    inputs();
  };
  auto dhsFailed = [] { return safe.IERR() < 0; };

  // Step 1: the control data and the eigenvalues.
  const Int E = mplcdStart(IELT);
  const Int NEV = readMpcdWord(E, 20);
  const Int NDOF = readMpcdWord(E, 13) + readMpcdWord(E, 14) + readMpcdWord(E, 15);
  const Int IPOM = readMplcdSlot(E, 137);
  const Int vectorFile = ICDR00(58, 13);
  if (dhsFailed()) return fail(-1);
  std::vector<Real> lambda;
  if (!readEigenvalues(IPOM, NEV, lambda)) return fail(-2);
  std::vector<Real> frequency(lambda.size(), 0.0);

  // Steps 2 to 7: the table.
  TABHDG(std::span<const std::string>(), 0);
  CHGPAG(0);
  CHGLIN(2);
  if (!buckling) {
    printNamedBox(49, {"***************************", "*                         *",
                       "*  E I G E N V A L U E S  *", "*                         *",
                       "*  F R E Q U E N C I E S  *", "*                         *",
                       "***************************"});
    CHGLIN(3);
    printNamedBox(49, {"ALL EIGENVALUES BEING CAL- ", "CULATED ARE PRINTED TOGE-  ",
                       "THER WITH THE CORRESPONDING", "FREQUENCIES AND PERIODS.   ",
                       "FREQ = SQRT(EIGENV)/(2.*PI)", "PERI = 1./FREQ             "});
    CHGLIN(1);
  } else {
    printNamedBox(41, {"***************************", "*                         *",
                       "*    S T A B I L I T Y    *", "*                         *",
                       "*      F A C T O R S      *", "*                         *",
                       "***************************"});
    CHGLIN(4);
  }
  std::vector<std::string> head;
  if (!buckling) {
    const std::string sep = " +" + rep('-', 19) + "+" + rep('-', 39) + "+" + rep('-', 28) + "+" +
                            rep('-', 28) + "+";
    const std::string blank = " I" + blanks(19) + "I" + blanks(39) + "I" + blanks(28) + "I" +
                              blanks(28) + "I";
    head = {sep, blank,
            " I" + blanks(8) + "NO." + blanks(8) + "I" + blanks(7) + "EIGENVALUE  UNIT: (SEC)-2" +
                blanks(7) + "I   FREQUENCY  UNIT: HERTZ   I" + blanks(5) + "PERIOD  UNIT: SEC" +
                blanks(6) + "I",
            blank, sep, blank};
  } else {
    const std::string sep = blanks(24) + "+" + rep('-', 19) + "+" + rep('-', 39) + "+";
    const std::string blank = blanks(24) + "I" + blanks(19) + "I" + blanks(39) + "I";
    head = {sep, blank,
            blanks(24) + "I" + blanks(8) + "NO." + blanks(8) + "I" + blanks(5) +
                "EIGENVALUE (STABILITY FACTOR)" + blanks(5) + "I",
            blank, sep, blank};
  }
  for (const auto& h : head) line(h);
  TABHDG(head, 6);
  for (Int j = 1; j <= NEV; ++j) {
    const Real l = lambda[static_cast<std::size_t>(j - 1)];
    if (!buckling) {
      const Real f = l > 0.0 ? std::sqrt(l) / kTwoPi : 0.0;
      const Real period = f > 0.0 ? 1.0 / f : 0.0;
      frequency[static_cast<std::size_t>(j - 1)] = f;
      line(" I" + blanks(6) + intField(j, 4) + blanks(9) + "I" + blanks(12) +
           realField("(D14.7)", l) + blanks(13) + "I" + blanks(5) + realField("(F12.3)", f) +
           blanks(11) + "I" + blanks(7) + realField("(F10.5)", period) + blanks(11) + "I");
    } else {
      line(blanks(24) + "I" + blanks(6) + intField(j, 4) + blanks(9) + "I" + blanks(12) +
           realField("(1P,D14.7)", l) + blanks(13) + "I");
    }
  }
  line(head[1]);
  line(head[0]);
  TABHDG(std::span<const std::string>(), 0);
  if (!buckling && !condensedMassNote(IELT)) return fail(-1);
  auto finish = [&] {
    TABHDG(std::span<const std::string>(), 0);
    if (trace) {
      writeMessage(std::string(" LEAVING ") + name);
      if (safe.IPSW08() > 2) writeMessage(" IERR =" + intField(IERR, 4));
    }
  };
  if (IP41VE < 1 || IPRINC < 1) return finish();

  // Step 9: the full vectors and the superelement index.
  std::array<Int, kMacdWords> macd{};
  macd[0] = IELT;
  macd[3] = IP41VE;
  Int IPROUT = 0, NRH = 0, f = 0;
  RVOI84(macd.data(), vectorFile, 41, IPROUT, 0, NRH, f);
  if (f < 0) return fail(-3);
  // Fewer vectors than modes would send the node loop past the recovered data.
  if (NRH < NEV) return fail(-3);
  // Specified freedoms stay in the freedom tables with a zero value; a mode shape leaves them
  // blank like the freedoms a node does not have, so that only the moving freedoms show.
  NodeVectorTable table;
  if (!table.open(IELT, true)) return fail(-1);

  // Step 10: the mode-shape box.
  TABHDG(std::span<const std::string>(), 0);
  CHGPAG(0);
  CHGLIN(3);
  const int indent = buckling ? 40 : 48;
  printNamedBox(indent, {"*****************************", "*                           *",
                         "*  E I G E N V E C T O R S  *", "*                           *",
                         "*  M O D E     S H A P E S  *", "*                           *",
                         "*****************************"});
  CHGLIN(3);
  printNamedBox(indent + 1, {"ALL COMPONENTS OF ALL EIGEN- ", "VECTORS ARE PRINTED          "});
  CHGLIN(1);
  printNamedBox(indent + 1, {"THE DEGREES OF FREEDOM ARE   ", "GIVEN IN THE FOLLOWING ORDER ",
                             "DX, DY, DZ, RX, RY, RZ; WHERE", "\"D\" DESIGNATES DISPLACEMENT  ",
                             "AND \"R\" DESIGNATES ROTATION. "});
  CHGLIN(1);
  printNamedBox(indent + 1, {"FOR NODES WITH TRANSFORMATION", "SPECIFIED, THE DISPLACEMENTS ",
                             "AND ROTATIONS REFER TO THE   ", "TRANSFORMED COORDINATE SYSTEM"});
  CHGLIN(1);
  printNamedBox(indent + 1, {"NONEXISTENT FREEDOMS ARE LEFT", "BLANK                        "});
  // Step 11: the sub heading gains the mode-shape line.
  const std::vector<std::string> sub = extendSubHeading("       * M O D E   S H A P E S *");
  const std::vector<std::string> frame = table.frame("D I S P L A C E M E N T S");
  for (Int j = 1; j <= NEV; ++j) {
    std::vector<std::string> mh;
    if (!buckling) {
      mh.push_back(" MODE NO.  = " + intField(j, 7));
      mh.push_back(" FREQUENCY = " + realField("(F10.3)", frequency[static_cast<std::size_t>(j - 1)]));
    } else {
      mh.push_back(" MODE NO.   = " + intField(j, 6));
      mh.push_back(" EIGENVALUE = " +
                   realField("(1P,D14.7)", lambda[static_cast<std::size_t>(j - 1)]));
    }
    mh.insert(mh.end(), frame.begin(), frame.end());
    TABHDG(mh, 9);
    CHGPAG(0);
    if (!table.printNodes(vectorFile, IPROUT + (j - 1) * NDOF)) return fail(-1);
    table.closeTable();
  }
  // Step 13: the sub heading back to the analysis heading.
  restoreSubHeading(sub);
  finish();
}

}  // namespace

void WEIG80(Int IELT, Int IPRINC, Int IP41VE, Int& IERR) {
  eigenPrint(false, IELT, IPRINC, IP41VE, IERR);
}

void WBUC80(Int IELT, Int IPRINC, Int IP41VE, Int& IERR) {
  eigenPrint(true, IELT, IPRINC, IP41VE, IERR);
}

}  // namespace pelmox
