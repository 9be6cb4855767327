// Results step of the top level. The kinds of solution are found from MCTR (eigenvalue status
// triple, forced-response control words, linear buckling) and the MATR command, and handled in
// the order eigenvalues, harmonic (normal coordinates), harmonic (direct), time domain, matrix
// interface file. A kind's working set holds up to three column sets (displacements,
// velocities, accelerations), each with its solution matrix IPMD, its prescribed motions IPRS
// and, for a split solution, its first row part IPMDF. Command values are read from the run's
// stored cards, only as far as they are stored. Every new matrix stays allocated: MACD and the
// save file refer to it.
#include "solution/top_level_results.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/eigen_print_option.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "matrix/operand_products.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_copy.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_zeroing.hpp"
#include "platform/units.hpp"
#include "shell/print_module.hpp"
#include "solution/eigen_print_actions.hpp"
#include "solution/modal_load_factors.hpp"
#include "solution/response_print_actions.hpp"
#include "solution/retracking_control.hpp"
#include "solution/static_solution.hpp"
#include "superelement/save_generated_data.hpp"

namespace pelmox {
namespace {

constexpr Int kMdi = 41, kMa = 42, kMctr = 59, kScratch = 9;
// Global command slots.
constexpr Int kCmas = 1, kEigl = 6, kEigh = 7, kEigs = 8, kFrsp = 9, kEigc = 27, kEiga = 70;

// Values of the first instance of global command SLOT (empty when not given); false after a
// data-handling failure.
bool commandValues(Int slot, std::vector<Real>& area) {
  const CommandTriple t = globalCommand(1, slot);
  if (safe.IERR() < 0) return false;
  return readCommandArea(t, area);
}

// Words N of control-data array IA from word IP into OUT (none when N or IP is below 1).
void readWords(Int ia, Int ip, Int n, Int* out) {
  if (n < 1 || ip < 1) return;
  Int at = ip;
  NCDR01(ia, at, n, out);
}

// Number of columns of the supermatrix at IP (0 when it cannot be read).
Int columnCount(Int ip) {
  std::vector<Int> w;
  if (ip < 1 || !readMdi(kMdi, ip, w) || w.size() < 7) return 0;
  const MdiCopy m{w.data()};
  if (m.type() < 2 || m.type() > 5) return 0;
  return m.type() == 2 ? 1 : m.colStart(m.blockColumns() + 1) - 1;
}

// The matrix-data file of the supermatrix at IP (word 1 of its MA array).
Int fileOf(Int ip) {
  const Int iama = ICDR00(kMdi, ip + 3), ipma = ICDR00(kMdi, ip + 4);
  return iama > 0 && ipma > 0 ? ICDR00(iama, ipma) : 0;
}

}  // namespace

void SMSG70(Int& IERR) {
  const bool trace = safe.IPSW07() > 7;
  if (trace) writeMessage(" ENTERING SMSG70");
  IERR = 0;
  Int mode = 0;
  if (SPLT00("GET", "SPLIT", mode)) {
    const char* head[3] = {" *** ERROR *** Results from solution were found on the save file",
                           "     and a new solution was performed in a restart run.",
                           "     This is not allowed in runs with split working files."};
    CHGLIN(1);
    for (const char* line : head) WRLINE(std::string_view(line));
    CHGLIN(1);
    for (const char* line :
         {"     If a new solution is desired, the top level superelement must be",
          "     specified as an updated superelement using RTOP = 1 in CMAS command,",
          "     else do not give input commands for solution in both the save run and the "
          "restart run.",
          "     Give an RTYP command for restart with retracking of an earlier saved dynamic "
          "solution.",
          "     See further Pelmox User Manual Section 3.8.1 and 3.8.7 for restart of dynamic "
          "analysis."})
      WRLINE(std::string_view(line));
    CHGLIN(1);
    WRLINE(std::string_view("     The run is terminated."));
    CHGLIN(1);
    // The maintenance file receives the first three lines at their full width.
    for (const char* line : head) writeLine(static_cast<int>(safe.IW()), padded(line, 132));
    IERR = -3;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM SMSG70");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
  }
  if (trace) writeMessage(" LEAVING SMSG70");
}

void POSG91(Int IELT, Int& IERR) {
  const bool trace = safe.IPSW09() > 1, parameters = safe.IPSW09() > 2;
  if (trace) {
    writeMessageBlanks(1);
    writeMessage(" ENTERING POSG91");
    if (parameters) writeMessage(" IELT =" + intField(IELT, 9));
  }
  IERR = 0;
  auto leave = [&] {
    if (!trace) return;
    writeMessage(" LEAVING POSG91");
    if (parameters) writeMessage(" IERR =" + intField(IERR, 5));
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM POSG91");
    writeMessage("     ERROR FLAG= " + intField(IERR, 5));
    writeMessage(" WITH INPUT PARAMETERS");
    writeMessage(" IELT =" + intField(IELT, 9));
    leave();
  };
  auto dhsFailed = [] { return safe.IERR() < 0; };

  // Step 2: a structure that exists and is on top.
  if (elementEntryWord(IELT, 1) < 1) return dhsFailed() ? fail(-1) : leave();
  const Int E = mplcdStart(IELT);
  const Int below = readMpcdWord(E, 3);
  if (dhsFailed()) return fail(-1);
  if (below > 0) return leave();
  auto slot = [&](Int k) { return readMplcdSlot(E, k); };

  // Steps 3 and 4: the file for new matrices and the kinds present.
  const Int newFile = ICDR00(58, 17);
  std::array<Int, 6> m7{};  // MCTR words 7 to 12
  readWords(kMctr, 7, 6, m7.data());
  std::array<Int, 4> forced{};
  if (m7[5] > 0) readWords(m7[3], m7[4], std::min<Int>(m7[5], 4), forced.data());
  const bool buckling = ICDR00(kMctr, 39) > 0;
  if (dhsFailed()) return fail(-1);
  std::array<bool, 6> present{};
  present[1] = m7[2] > 0;
  present[2] = forced[0] > 0;
  present[3] = forced[1] > 0;
  present[4] = forced[2] > 0 || forced[3] > 0;

  // Step 5: displacements from a matrix interface file.
  Int dispvc = 0, f = 0;
  CARP80("MATR", 0, 1, dispvc, f);
  if (f < 0) return fail(-2);
  present[5] = dispvc == 2;

  // Step 6: the structure's matrices and freedom counts.
  const Int w104 = slot(104), w228 = slot(228), w106 = slot(106), w155 = slot(155);
  Int first = slot(107);
  if (first == 0) first = slot(117);
  if (first == 0) first = slot(170);
  const Int NSF = readMpcdWord(E, 13), NGF = readMpcdWord(E, 22);
  if (dhsFailed()) return fail(-1);
  if (w104 > 0) {
    writeMessageBlanks(1);
    writeMessage("      PRESCRIBED DISPLACEMENTS ARE FETCHED FROM POS." + intField(104, 4) +
                 " IN MPLCD");
  }

  // Step 7: the save request and the structure's saving status.
  std::array<Int, 3> save{}, ksctr{};
  readWords(kMctr, 1, 3, save.data());
  if (dhsFailed()) return fail(-1);
  if (save[2] > 0) readWords(60, slot(60) + 15, 3, ksctr.data());
  if (dhsFailed()) return fail(-1);

  // Steps 8 to 10: print option, modal load factors, FRSP values.
  Int IPRINT = 0;
  OPSE80(0, IPRINT, f);
  if (f < 0) return fail(-2);
  std::vector<Real> cmas, frsp;
  if (!commandValues(kCmas, cmas) || !commandValues(kFrsp, frsp)) return fail(-1);
  const Int MOLO = firstInstanceValue(cmas, 4);
  Int RESEV = 1;
  const Int CALTYP = firstInstanceValue(frsp, 1), RESVA = firstInstanceValue(frsp, 8);
  if (!frsp.empty()) {
    RESEV = firstInstanceValue(frsp, 9);
    if (CALTYP == 4 || RESEV < 1) {
      Int ip = E + 168;  // mode shapes are not to be retracked
      SCDW00(12, ip, 0);
      if (dhsFailed()) return fail(-1);
    }
  }

  // Step 11: each kind present.
  for (Int kind = 1; kind <= 5; ++kind) {
    if (!present[static_cast<std::size_t>(kind)]) continue;
    std::array<Int, 3> IPMD{}, IPRS{}, IPMDF{}, ID2{};
    Int NCOL = 1;
    IPMD[0] = slot(kind == 1 ? 136 : (kind == 3 ? 141 : 142));
    if (kind >= 4) {
      IPMD[1] = slot(143);
      IPMD[2] = slot(144);
      NCOL = (kind == 5 && IPMD[1] == 0 && IPMD[2] == 0) ? 1 : 3;
    }
    if (dhsFailed()) return fail(-1);
    // Sub-step 2: eigenvectors to be saved are copied onto the file for new matrices.
    if (kind == 1 && save[2] > 0) {
      Int copy = 0;
      COPY21(kMdi, IPMD[0], kMdi, copy, kMa, newFile, -2, 5, 0, f);
      if (f < 0 || dhsFailed()) return fail(-2);
      IPMD[0] = copy;
    }
    const bool printOnly = kind == 1 && RESEV < 1 && MOLO < 1 && IPRINT < 1;
    Int IPL = 0, lstarType = 0;
    if (!printOnly) {
      // Sub-step 4: the split into the row parts of the generalised and the other freedoms.
      if (NGF > 0 && IPMD[0] > 0) {
        if (first == 0) return fail(-6);
        const Int pattern1 = MPAR03(kMdi, first, kMdi, w155, kMdi, kMa, 5, 1);
        const Int pattern2 = pattern1 > 0 ? MPAR03(kMdi, w155, kMdi, first, kMdi, kMa, 5, 1) : 0;
        if (pattern1 < 1 || pattern2 < 1 || dhsFailed()) return fail(-2);
        for (Int k = 0; k < NCOL; ++k) {
          if (IPMD[k] < 1) continue;
          PART21(kMdi, pattern1, kMdi, IPMD[k], kMdi, IPMDF[k], kMa, 1, f);
          if (f < 0) return fail(-2);
          const Int rowParts = ICDR00(kMdi, IPMDF[k] + 5);
          if (dhsFailed()) return fail(-1);
          Int second = 0;
          PART21(kMdi, pattern2, kMdi, IPMD[k], kMdi, second, kMa, rowParts + 1, f);
          if (f < 0) return fail(-3);
          IPMD[k] = second;
        }
      }
      // Sub-step 5: the kind's L*-matrix from its block in control-data array 72.
      const Int block = ICDR00(72, kind + 1);
      IPL = block > 0 ? ICDR00(72, block + 1) : 0;
      if (dhsFailed()) return fail(-1);
      if (IPL < 1) return fail(-7);
      lstarType = ICDR00(kMdi, IPL + 2);
      if (dhsFailed()) return fail(-1);
    }
    // Sub-steps 6 and 7: prescribed motions of kinds 2 to 5.
    if (!printOnly && kind >= 2) {
      std::array<Int, 3> source = {w104, 0, w228};
      if (kind == 4 && NSF > 0 && w104 == 0) source[2] = 0;
      for (Int k = 0; k < NCOL; ++k) {
        if (lstarType == 1) {
          IPRS[k] = source[k];
        } else if (lstarType != 0 && source[k] > 0 && NSF > 0) {
          // A zero L* (type 0) gives zero prescribed motions, which the zero matrix below makes.
          Int product = 0, file = newFile;
          MALL03(kMdi, source[k], kMdi, IPL, kMdi, product, kMa, file, 1, safe.NIWORK(),
                 std::max<Int>(safe.IPSW09() - 5, 0), f);
          if (f < 0 || dhsFailed() || product < 1) return fail(-2);
          Int inz = 0, ires = 0;
          MUPA21(kMdi, source[k], kMdi, IPL, kMdi, product, 1, kScratch, inz, ires);
          if (ires < 0 || dhsFailed()) return fail(-2);
          IPRS[k] = product;
        }
      }
    }
    // Sub-step 8: the print.
    f = 0;
    if (kind == 1) {
      printEigenSolution(buckling, IELT, IPRINT, IPMD[0], f);
      if (f >= 0 && MOLO > 0) {
        if (modalLoadFactorStep) modalLoadFactorStep(IELT, IPMD[0], f);
        else MOLF80(IELT, IPMD[0], f);
      }
    } else if (kind == 2 || kind == 3) {
      printHarmonicResponse(IELT, IPMD[0], IPRS[0], f);
    } else if (kind == 4) {
      printTimeDomainResponse(IELT, IPMD.data(), IPRS.data(), f);
    }
    if (f < 0) return fail(-2);
    if (printOnly || (kind == 1 && RESEV < 1)) continue;

    // Sub-step 11 (decided first, so that only the column sets to be retracked get zero
    // prescribed motions): result identification and calculation-type codes.
    Int RID = 0;
    if (kind == 1) {
      std::array<Int, 5> status{};
      readWords(m7[0], m7[1], std::min<Int>(m7[2], 5), status.data());
      if (dhsFailed()) return fail(-1);
      // EIGA, EIGC, EIGL, EIGS, EIGH: the first whose status word is 1 names the card.
      const std::array<std::pair<Int, Int>, 5> priority = {
          {{4, kEiga}, {3, kEigc}, {2, kEigl}, {1, kEigs}, {0, kEigh}}};
      for (const auto& [word, command] : priority) {
        if (status[static_cast<std::size_t>(word)] != 1) continue;
        std::vector<Real> card;
        if (!commandValues(command, card)) return fail(-1);
        RID = firstInstanceValue(card, 6);
        break;
      }
      ID2[0] = buckling ? 7 : 1;
      NCOL = 1;
    } else if (kind <= 4) {
      RID = firstInstanceValue(frsp, 6);
      ID2[0] = kind;
      if (kind == 4 && RESVA > 0 && NCOL == 3) {
        ID2[1] = 24;
        ID2[2] = 44;
      } else {
        NCOL = 1;
      }
    } else {
      const Int block = ICDR00(72, 6);
      RID = block > 0 ? ICDR00(72, block + 2) : 0;
      if (dhsFailed()) return fail(-1);
      ID2 = {8, 28, 48};
    }
    // Sub-step 10: zero prescribed motions of NSF rows for the column sets without them.
    for (Int k = 0; k < NCOL && NSF > 0; ++k) {
      if (IPRS[k] != 0 || IPMD[k] < 1) continue;
      const Int columns = columnCount(IPMD[k]);
      Int file = fileOf(IPMD[k]);
      if (dhsFailed()) return fail(-1);
      Int zero = 0;
      if (w106 == 0) {
        if (columns > 0)
          zero = MCDE03(5, NSF, columns, safe.MAXSUB(), safe.MAXSUB(), kMdi, kMa);
      } else {
        zero = MPAR03(kMdi, w106, kMdi, IPMD[k], kMdi, kMa, 5, 1);
      }
      if (zero < 1 || dhsFailed()) return fail(-2);
      ALSM03(kMdi, zero, file);
      if (dhsFailed()) return fail(-2);
      ZERO21(kMdi, zero, f);
      if (f < 0) return fail(-2);
      IPRS[k] = zero;
    }
    // Sub-step 12: one MPMARS entry and one retracking record per column set.
    for (Int k = 0; k < NCOL; ++k) {
      // A column set without a solution matrix has nothing to retrack.
      if (k > 0 && IPMD[k] < 1) continue;
      std::vector<Int> MACD(static_cast<std::size_t>(std::max<Int>(safe.NMACD(), 12)), -1);
      MACD[2] = IPRS[k];
      MACD[3] = IPMD[k];
      MACD[11] = IPMDF[k];
      if (safe.IPSW09() > 8)
        for (const Int ip : {MACD[2], MACD[3], MACD[11]})
          if (ip > 0) PRSM05(kMdi, ip, 3);
      Int lstar = IPL;
      if (k > 0) {
        lstar = MCDE03(0, 0, 0, 0, 0, kMdi, kMa);
        if (lstar < 1 || dhsFailed()) return fail(-2);
      }
      Int ip38 = 0;
      MPMA70(IELT, lstar, RID, ID2[k], kind == 5 ? slot(61) : 0, ip38, f);
      if (f < 0) return fail(-1);
      if (f == 1) {
        SMSG70(f);
        if (f < 0) return fail(-8);
      }
      if (safe.IPSW09() > 3 && lstar > 0) PRSM05(kMdi, lstar, 3);
      RETS91(IELT, lstar, MACD.data(), f);
      if (f < 0) return fail(-1);
      MPNR70(ip38, f);
      if (f < 0) return fail(-1);
      if (save[2] > 0) {
        SAVE95(IELT, save.data(), ksctr.data(), 9, RID, ID2[k], f);
        if (f < 0) return fail(-1);
      }
    }
  }
  leave();
}

}  // namespace pelmox
