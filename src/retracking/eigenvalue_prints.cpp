// Prints of an eigenvalue solution of the structure: see the header. Every line is built in a
// 132-character buffer and written with WRLINE. A node's six cells DX..RZ are filled from its
// freedoms in order of their direction codes; a freedom the node does not have, or a specified
// (fixed) one, is a blank cell.
#include "retracking/eigenvalue_prints.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "retracking/displacement_recovery.hpp"
#include "retracking/specified_freedom_lists.hpp"
#include "retracking/superelement_index.hpp"
#include "shell/print_module.hpp"
#include "superelement/retrack_store.hpp"

namespace pelmox {
namespace {

constexpr Real kTwoPi = 2.0 * 3.14159265358979323846;

std::string rep(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }
std::string blanks(int n) { return rep(' ', n); }
void line(const std::string& text) { WRLINE(std::string_view(text)); }

void printNamedBox(int indent, std::initializer_list<const char*> rows) {
  for (const char* r : rows) line(blanks(indent) + r);
}

// The eigenvalues (NEV) of the supermatrix at IPOM into LAMBDA; false when the transfer fails.
bool readEigenvalues(Int IPOM, Int NEV, std::vector<Real>& lambda) {
  lambda.assign(static_cast<std::size_t>(std::max<Int>(NEV, 1)), 0.0);
  if (NEV < 1) return true;
  std::vector<Real> wsub(static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB()));
  Int f = 0;
  TRAM82(lambda.data(), 41, IPOM, 1, 1, NEV, 1, wsub, -1, f);
  return f >= 0 && safe.IERR() >= 0;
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
  const Int NEV = readMpcdWord(E, 20), NNODE = readMpcdWord(E, 1);
  const Int NDOF = readMpcdWord(E, 13) + readMpcdWord(E, 14) + readMpcdWord(E, 15);
  const Int IPOM = readMplcdSlot(E, 137), p15 = readMplcdSlot(E, 15), p55 = readMplcdSlot(E, 55);
  const Int p57 = readMplcdSlot(E, 57);
  const Int vectorFile = ICDR00(58, 13);
  const Int nodeFile = p57 > 0 ? ICDR00(57, p57 + 12) : 0;
  const Int nodeStart = p57 > 0 ? ICDR00(57, p57 + 13) : 0;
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
  std::vector<Int> index(200, 0);
  Int ISETST = -1, ignored = 0;
  CTRI78(IELT, IELT, 0, index.data(), static_cast<Int>(index.size()), ISETST, ignored);
  const bool indexed = ISETST != -1 && ISETST >= 0;
  // Specified freedoms stay in the freedom tables with a zero value; a mode shape leaves them
  // blank like the freedoms a node does not have, so that only the moving freedoms show.
  std::vector<unsigned> specified(static_cast<std::size_t>(std::max<Int>(NNODE, 0)) + 1, 0u);
  {
    std::vector<SpecifiedNode> nodes;
    if (specifiedNodes(IELT, E, nodes) < 0) return fail(-1);
    for (const SpecifiedNode& n : nodes)
      if (n.node >= 1 && n.node <= NNODE) specified[static_cast<std::size_t>(n.node)] = n.mask;
  }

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
  std::vector<std::string> sub;
  // The analysis heading's own text of each stored line (the module places it from column 37,
  // at most W - 54 characters, and adds the sub-page number behind it).
  const std::size_t textWidth = static_cast<std::size_t>(std::max(pageState.lineWidth - 54, 0));
  for (int k = 0; k < 3; ++k) {
    const std::string stored(pageState.subHeading[k], std::size(pageState.subHeading[k]));
    sub.emplace_back(trimmedRight(stored.substr(36, textWidth)));
  }
  sub.push_back("       * M O D E   S H A P E S *");
  sub.push_back("");
  SUBHDG(sub, 5, 0);

  const std::string sep89 = " +" + rep('-', 20) + "+" + rep('-', 89) + "+";
  const std::string blank89 = " I" + blanks(20) + "I" + blanks(89) + "I";
  std::string columns = " I" + blanks(11) + "NODE NO. I";
  for (const char* c : {"DX", "DY", "DZ", "RX", "RY", "RZ"})
    columns += blanks(6) + c + blanks(6) + "I";
  const std::string sep6 = [&] {
    std::string s = " +" + rep('-', 20) + "+";
    for (int k = 0; k < 6; ++k) s += rep('-', 14) + "+";
    return s;
  }();
  const std::string blank6 = [&] {
    std::string s = " I" + blanks(20) + "I";
    for (int k = 0; k < 6; ++k) s += blanks(14) + "I";
    return s;
  }();
  const std::string title = " I" + std::string(indexed ? " SUPEREL." + blanks(11) : blanks(20)) +
                            "I" + blanks(32) + "D I S P L A C E M E N T S" + blanks(32) + "I";
  std::vector<Real> values;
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
    mh.push_back(sep89);
    mh.push_back(blank89);
    mh.push_back(title);
    mh.push_back(indexed ? " I" + blanks(7) + "INDEX" + blanks(8) + "I" + blanks(89) + "I"
                         : blank89);
    mh.push_back(columns);
    mh.push_back(sep6);
    mh.push_back(blank6);
    TABHDG(mh, 9);
    CHGPAG(0);
    for (Int g = 1; g <= NNODE; ++g) {
      std::array<Int, 3> trip{0, 0, 0};
      Int istat = 0, e = 0;
      if (indexed) FTRI78(IELT, g, ISETST, trip.data(), istat, e);
      if (!indexed || istat == -5) {
        Real node = 0.0;
        Int at = nodeStart + 5 * g - 4;
        if (nodeFile > 0) MARD02(nodeFile, at, 1, &node);
        trip[2] = nearestInt(node);
      }
      if (safe.IERR() < 0) return fail(-1);
      const Int S = ICDR00(15, p15 + g - 1), next = ICDR00(15, p15 + g);
      const Int n = next - S;
      if (dhsFailed()) return fail(-1);
      std::vector<Int> codes(static_cast<std::size_t>(std::max<Int>(n, 0)));
      values.assign(codes.size(), 0.0);
      if (n > 0) {
        Int at = IPROUT + (j - 1) * NDOF + S - 1;
        MARD02(vectorFile, at, n, values.data());
        at = p55 + S - 1;
        NCDR01(55, at, n, codes.data());
        if (dhsFailed()) return fail(-1);
      }
      std::string text = indexed ? " I" + intField(trip[0], 8) + intField(trip[1], 3) +
                                       intField(trip[2], 8) + " I"
                                 : " I" + blanks(10) + intField(trip[2], 8) + "  I";
      std::size_t k = 0;
      const unsigned fixedMask = specified[static_cast<std::size_t>(g)];
      for (Int c = 1; c <= 6; ++c) {
        std::string cell = blanks(12);
        while (k < codes.size() && codes[k] < c) ++k;
        if (k < codes.size() && codes[k] == c) {
          if ((fixedMask >> k & 1u) == 0) cell = realField("(1P,D12.5)", values[k]);
          ++k;
        }
        text += " " + cell + " I";
      }
      CHGPAG(3);
      line(text);
    }
    line(blank6);
    line(sep6);
  }
  // Step 13: the sub heading back to the analysis heading.
  SUBHDG(sub, 3, 0);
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
