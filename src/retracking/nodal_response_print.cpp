// Nodal response print of the time domain: see the header. The node list is read behind the 16
// words of the integer work area that the routine keeps for itself, so at most NIWORK - 16 nodes
// are printed; the warning names that limit. Rows step through the full vectors by the length
// RVOI84 wrote them with, and the same length releases them.
#include "retracking/nodal_response_print.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_zeroing.hpp"
#include "retracking/displacement_recovery.hpp"
#include "retracking/node_vector_table.hpp"
#include "shell/print_module.hpp"
#include "solution/dynamic/dynamic_case_support.hpp"
#include "solution/dynamic/time_case_data.hpp"
#include "superelement/retrack_store.hpp"

namespace pelmox {
namespace {

constexpr Int kOwnWords = 16;  // integer work words the routine keeps before the node list

std::string rep(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }
std::string blanks(int n) { return rep(' ', n); }
void line(const std::string& text) { WRLINE(std::string_view(text)); }

}  // namespace

void WNOD67(Int IELT, Int KEY, Int ILOHI, Int IPXSOL, const Int* IPLSPL, Int IPLCT, Int& IERR) {
  const DynamicRoutineMessages m(
      "WNOD67", safe.IPSW06(), 2, 2,
      dynamicParameter("IELT", IELT) + dynamicParameter(" KEY", KEY) + dynamicParameter(" ILOHI", ILOHI) +
          dynamicParameter(" IPXSOL", IPXSOL) + dynamicParameter(" IPLSPL(1)", IPLSPL[0]) +
          dynamicParameter(" (2)", IPLSPL[1]) + dynamicParameter(" (3)", IPLSPL[2]) +
          dynamicParameter(" IPLCT", IPLCT));
  IERR = 0;
  // Matrices and vector areas of this call, given back on every return.
  std::vector<Int> made;
  std::array<Int, 3> IPROUT{}, NRH{};
  Int F = 0, NDOF = 0;
  auto releaseMade = [&] {
    for (Int q = 0; q < 3; ++q)
      if (NRH[q] > 0 && NDOF > 0) REMD03(F, IPROUT[q], NRH[q] * NDOF);
    for (const Int ip : made)
      if (ip >= 1 && safe.IERR() >= 0) RESM03(41, ip);
  };
  bool extended = false;
  std::vector<std::string> sub;
  IERR = [&]() -> Int {
    if (IPXSOL < 1) return 0;
    Int f = 0, listArray = 0, listAt = 0, NSONO = 0, PDVA = 0;
    GETA67("SONO", KEY, ILOHI, listArray, listAt, NSONO, f);
    if (f < 0) return -2;
    if (NSONO < 1) return 0;
    GETH67("PDVA", KEY, ILOHI, PDVA, f);
    if (f < 0) return -2;
    auto treated = [&](Int q) { return PDVA == 0 || PDVA == q; };
    const Int E = mplcdStart(IELT);
    if (safe.IERR() < 0) return -1;
    // Step 3: solution rows of a superelement with generalised freedoms hold those first and
    // then the nodal ones, partitioned as the columns of its generalised matrix (slot 155) and
    // of its first nodal matrix (slot 107; 117 or 170 when that is missing): the response is
    // the window of the nodal row blocks.
    Int J = IPXSOL;
    if (readMpcdWord(E, 21) > 0) {
      Int first = readMplcdSlot(E, 107);
      if (first == 0) first = readMplcdSlot(E, 117);
      if (first == 0) first = readMplcdSlot(E, 170);
      const Int generalised = readMplcdSlot(E, 155);
      if (safe.IERR() < 0 || first < 1 || generalised < 1) return -1;
      const Int pattern1 = MPAR03(41, first, 41, generalised, 41, 42, 5, 1);
      const Int pattern2 = pattern1 > 0 ? MPAR03(41, generalised, 41, first, 41, 42, 5, 1) : 0;
      if (pattern1 < 1 || pattern2 < 1 || safe.IERR() < 0) return -1;
      Int part1 = 0;
      PART21(41, pattern1, 41, IPXSOL, 41, part1, 42, 1, f);
      if (f < 0) return -2;
      const Int NB1 = ICDR00(41, part1 + 5);
      if (safe.IERR() < 0) return -1;
      PART21(41, pattern2, 41, IPXSOL, 41, J, 42, NB1 + 1, f);
      if (f < 0) return -3;
    }
    F = ICDR00(58, 36);
    NDOF = recoveredVectorLength(IELT);
    const Int w104 = readMplcdSlot(E, 104), w228 = readMplcdSlot(E, 228);
    if (safe.IERR() < 0 || NDOF < 0) return -1;
    // Steps 4 to 6: responses at the output times, their load sides, the full vectors.
    for (Int q = 1; q <= 3; ++q) {
      if (!treated(q)) continue;
      const std::size_t k = static_cast<std::size_t>(q - 1);
      const Int Y = newProduct(J, IPLSPL[k], F, f);
      if (Y < 1) return -2;
      made.push_back(Y);
      Int L = 0;
      const Int side = q == 1 ? w104 : (q == 3 && w104 > 0 ? w228 : 0);
      if (side > 0) {
        L = side;
        if (IPLCT >= 1) {
          L = newProduct(side, IPLCT, F, f);
          if (L < 1) return -3;
          made.push_back(L);
        }
      }
      std::array<Int, kMacdWords> macd{};
      macd[0] = IELT;
      macd[2] = L;
      macd[3] = Y;
      recoverResponseVectors(macd.data(), F, IPROUT[k], NRH[k], f);
      if (f < 0) {
        NRH[k] = 0;
        return -2;
      }
    }
    // Step 7: the tables of the superelement and the output times.
    const Int NNOD = readMpcdWord(E, 1);
    const Int p15 = readMplcdSlot(E, 15), p55 = readMplcdSlot(E, 55), p77 = readMplcdSlot(E, 77);
    Int IDNR = 0, IFMD = 0, IPMD = 0, NTOUT = 0;
    if (safe.IERR() < 0) return -1;
    GETH67("IDNR", KEY, ILOHI, IDNR, f);
    if (f >= 0) GETA67("TOUT", KEY, ILOHI, IFMD, IPMD, NTOUT, f);
    if (f < 0) return -2;
    for (Int q = 1; q <= 3; ++q)
      if (treated(q) && NRH[static_cast<std::size_t>(q - 1)] != NTOUT) return -8;
    std::vector<Real> times(static_cast<std::size_t>(std::max<Int>(NTOUT, 0)), 0.0);
    Int at = IPMD;
    if (NTOUT > 0) MARD02(IFMD, at, NTOUT, times.data());
    if (safe.IERR() < 0) return -1;

    // Steps 8 and 9: the introduction page and the sub heading.
    TABHDG(std::span<const std::string>(), 0);
    CHGPAG(0);
    CHGLIN(10);
    printIndentedLines(49, {"***********************************", "*                                 *",
                            "*        A R B I T R A R Y        *", "*                                 *",
                            "*  F O R C E D   R E S P O N S E  *", "*                                 *",
                            "***********************************"});
    CHGLIN(3);
    printIndentedLines(49, {"DISPLACEMENT, VELOCITY AND ACCELE -", "RATION ARE PRINTED HEADED BY THE   ",
                            "ACTUAL NODE NUMBER                 "});
    CHGLIN(1);
    printIndentedLines(49, {"THE DEGREES OF FREEDOM ARE GIVEN IN", "THE FOLLOWING ORDER  TX, TY, TZ,   ",
                            "RX, RY, RZ; WHERE \"T\" DESIGNATES   ", "TRANSLATIONS AND \"R\" DESIGNATES    ",
                            "ROTATIONS                          "});
    CHGLIN(1);
    printIndentedLines(49, {"FOR NODES WITH TRANSFORMATION      ", "SPECIFIED, THE DISPLACEMENTS AND   ",
                            "ROTATIONS REFER TO THE TRANSFORMED ", "COORDINATE SYSTEM                  "});
    CHGLIN(1);
    printIndentedLines(49, {"NONEXISTENT FREEDOMS ARE LEFT BLANK"});
    sub = extendSubHeading("   * F O R C E D   R E S P O N S E *");
    extended = true;

    // Step 10: the node list, cut to what the work area holds behind the routine's own words.
    const Int limit = std::max<Int>(safe.NIWORK() - kOwnWords, 0);
    const bool cut = NSONO > limit;
    const Int count = std::min(NSONO, limit);
    std::vector<Int> list(static_cast<std::size_t>(count), 0);
    at = listAt;
    if (count > 0) NCDR01(listArray, at, count, list.data());
    if (safe.IERR() < 0) return -1;

    // Steps 11 to 13: one table per listed node and treated quantity.
    const std::string frame = " +" + rep('-', 13) + "+" + rep('-', 101) + "+";
    const std::string blank = " I" + blanks(13) + "I" + blanks(101) + "I";
    std::string codes = " I" + blanks(13) + "I", sep = " +" + rep('-', 13) + "+",
                empty = " I" + blanks(13) + "I";
    for (const char* c : {"TX", "TY", "TZ", "RX", "RY", "RZ"}) {
      codes += blanks(7) + c + blanks(7) + "I";
      sep += rep('-', 16) + "+";
      empty += blanks(16) + "I";
    }
    const char* titles[3] = {"D I S P L A C E M E N T S", "   V E L O C I T I E S   ", "A C C E L E R A T I O N S"};
    std::vector<Real> values;
    for (Int i = 1; i <= NNOD; ++i) {
      const Int V = p77 > 0 ? ICDR00(77, p77 + i - 1) : i;
      if (safe.IERR() < 0) return -1;
      if (std::find(list.begin(), list.end(), V) == list.end()) continue;
      const Int X = ICDR00(15, p15 + i - 1), nd = std::max<Int>(ICDR00(15, p15 + i) - X, 0);
      std::vector<Int> code(static_cast<std::size_t>(nd), 0);
      at = p55 + X - 1;
      if (nd > 0) NCDR01(55, at, nd, code.data());
      if (safe.IERR() < 0) return -1;
      for (Int q = 1; q <= 3; ++q) {
        if (!treated(q)) continue;
        const std::vector<std::string> head = {"", "  LOHI  ID " + intField(IDNR, 5), "  NODE  NO." + intField(V, 5), "", "",
                                               frame, blank,
                                               " I" + blanks(5) + "TIME" + blanks(4) + "I" + blanks(38) + titles[q - 1] +
                                                   blanks(38) + "I",
                                               blank, codes, sep, empty};
        TABHDG(head, 12);
        CHGPAG(0);
        for (Int t = 1; t <= NTOUT; ++t) {
          values.assign(static_cast<std::size_t>(nd), 0.0);
          at = IPROUT[static_cast<std::size_t>(q - 1)] + (t - 1) * NDOF + X - 1;
          if (nd > 0) MARD02(F, at, nd, values.data());
          if (safe.IERR() < 0) return -1;
          std::string row = " I" + realField("(F11.3)", times[static_cast<std::size_t>(t - 1)]) + "  I";
          std::size_t k = 0;
          for (Int c = 1; c <= 6; ++c) {
            std::string cell = blanks(12);
            if (k < code.size() && code[k] == c) {
              cell = realField("(1PE12.5)", values[k]);
              if (k + 1 < code.size()) ++k;
            }
            row += "  " + cell + "  I";
          }
          CHGPAG(3);
          line(row);
        }
        line(empty);
        line(sep);
      }
    }
    // Step 14: the warning of a cut list (the areas are released on the way out).
    if (cut) {
      CHGLIN(2);
      const Int flag = 1;
      for (const std::string& text : {std::string(" *** WARNING FROM WNOD67"), "     ERROR FLAG =" + intField(flag, 5),
                                      "     MAXIMUM " + intField(limit, 8) + " NODES CAN BE PRINTED."}) {
        line(text);
        writeMessage(text);
      }
      return flag;
    }
    return 0;
  }();
  releaseMade();
  if (safe.IERR() < 0 && IERR >= 0) IERR = -1;
  // Step 15: the sub heading and the table heading as the analysis had them.
  if (IERR >= 0 && extended) {
    restoreSubHeading(sub);
    TABHDG(std::span<const std::string>(), 0);
  }
  m.leave(IERR, dynamicParameter("IERR", IERR));
}

}  // namespace pelmox
