// Result cases of the top level (see the header).
#include "solution/result_cases.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/command_tables.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "loads/result_case_table.hpp"
#include "shell/print_module.hpp"
#include "shell/text_utilities.hpp"
#include "solution/quasi_static_cases.hpp"

namespace pelmox {

namespace {

void errorReturn(std::string_view routine, Int flag, Int IELT) {
  writeMessage(" *** ERROR RETURN FROM " + std::string(routine));
  writeMessage("     ERROR FLAG =" + intField(flag, 5));
  writeMessage("     IELT =" + intField(IELT, 8));
}

// A line on the print file and the same line on the message unit.
void both(const std::string& line) {
  WRLINE(std::string_view(line));
  writeMessage(line);
}

// The RESF record of result case NUMBER (load case or combination INDEX).
std::array<Real, kResfWords> resf(Int number, bool complex) {
  std::array<Real, kResfWords> r{};
  r[0] = 10.0;
  r[1] = Real(number);
  r[3] = Real(number);
  r[4] = complex ? 6.0 : 0.0;
  r[5] = complex ? 1.0 : 0.0;
  r[6] = 1.0;
  r[7] = 10.0;
  r[8] = Real(number);
  return r;
}


std::string fixedField(Real v, int width) {
  return realField("(F" + std::to_string(width) + ".0)", v);
}

}  // namespace

bool loadCaseTable(Int IELT, Int& B, Int& MAXLC) {
  B = readMplcdSlot(mplcdStart(IELT), 61);
  MAXLC = B > 0 ? ICDR00(61, B) : 0;
  return safe.IERR() >= 0;
}

Int allocateRecords(Int IELT, Int N, Int& IFMREF, Int& IPMREF) {
  Int NWAREC = 0, f = 0;
  ALRF80(IELT, 1, N, NWAREC, IFMREF, IPMREF, f);
  if (f < 0) return -2;
  return NWAREC != kResfWords ? -11 : 0;
}

void SLMS80(Int NUMBER, Int /*I1*/, Int /*I2*/) {
  if (NUMBER != 2) return;
  const std::string line =
      " *** ERROR ***  SLCO and LOHI commands cannot both be given in a static analysis.";
  CHGLIN(1);
  WRLINE(std::string_view(line));
  PRTTXT(7, line);
}

void SLCA80(Int IELT, Int IPRINT, Int& LC1, Int& LC2, Int& IFMREF, Int& IPMREF, Int& IERR) {
  IERR = 0;
  Int B = 0, MAXLC = 0;
  [&] {
    if (!loadCaseTable(IELT, B, MAXLC)) {
      IERR = -1;
      return;
    }
    if (LC2 > MAXLC) {
      IERR = -3;
      return;
    }
    if (IPMREF == 0) {
      if (MAXLC == 0) {
        writeMessageBlanks(1);
        writeMessage(" SLCA80: LOADS ARE NOT GIVEN, RDRESREF ARE NOT CREATED");
        return;
      }
      if (IPRINT > 0) {
        const std::vector<std::string> heading = {
            "", "     *** CONNECTION BETWEEN INPUT LOADS AND RESULTCASES *** ", "",
            " TOP LEVEL  RESULT ", " LOADCASE  IDENT.NO.  (C = COMPLEX) "};
        TABHDG(heading, 5);
        CHGPAG(0);
        writeMessage("1");
        writeMessage("/");
        writeMessage(heading[1]);
        writeMessage("/");
        writeMessage(heading[3]);
        writeMessage(heading[4]);
      }
      LC1 = 1;
      LC2 = MAXLC;
      IERR = allocateRecords(IELT, MAXLC, IFMREF, IPMREF);
      if (IERR < 0) return;
    }
    const Int start = IPMREF;
    std::array<Real, kResfWords> last{};
    for (Int lc = LC1; lc <= LC2; ++lc) {
      const bool complex = lc >= 1 && ICDR00(61, B + lc) >= 1;
      last = resf(lc, complex);
      MAWT02(IFMREF, IPMREF, kResfWords, last.data());
      if (safe.IERR() < 0) {
        IERR = -1;
        return;
      }
      if (IPRINT > 0) {
        const std::string row = intField(lc, 8) + "  " + intField(lc, 8) + (complex ? " C" : "  ");
        both(row);
      }
    }
    // Trace: the last record written, as a row of the matrix RESF.
    if (safe.IPSW08() > 3 && LC2 >= LC1) PRRM30(last.data(), 1, kResfWords, "RESF", LC2);
    if (IPMREF - start != kResfWords * (LC2 - LC1 + 1)) IERR = -7;
  }();
  if (IPRINT > 0 && IPMREF != 0) TABHDG(std::span<const std::string>(), 0);
  if (IERR < 0) errorReturn("SLCA80", IERR, IELT);
}

void SLCO80(Int IELT, Int IPRINT, Int& IERR) {
  IERR = 0;
  [&] {
    Int B = 0, MAXLC = 0;
    if (!loadCaseTable(IELT, B, MAXLC)) {
      IERR = -1;
      return;
    }
    const Int listFile = ICDR00(58, 36);
    const CommandTriple t = globalCommand(1, globalCommandSlot("SLCO"));
    if (safe.IERR() < 0) {
      IERR = -1;
      return;
    }
    if (t.length < 1) return;
    const Int half = std::max<Int>(safe.NWORK() / 2, 1);
    std::vector<Real> work(static_cast<std::size_t>(half));
    std::array<Int, 3> ic = {t.file, t.address + 1, t.length - 1};
    Int f = 0;
    POIN80(ic, 0, 1, listFile, work, half, f);
    if (f < 0) {
      IERR = -2;
      return;
    }
    // The expanded list: the first ic[2] words of the work area.
    const std::vector<Real> list(work.begin(), work.begin() + std::clamp<Int>(ic[2], 0, half));
    Int NLRES = 0;
    for (Real k : list)
      if (nearestInt(k) >= 1) ++NLRES;
    if (NLRES == 0) return;
    Int IFMREF = 0, IPMREF = 0;
    IERR = allocateRecords(IELT, NLRES, IFMREF, IPMREF);
    if (IERR < 0) return;
    const Int start = IPMREF;
    if (IPRINT > 0) {
      const std::vector<std::string> heading = {
          "", "     *** LOAD COMBINATIONS IN SLCO COMMAND *** ", ""};
      TABHDG(heading, 3);
      CHGPAG(0);
      writeMessage("1");
      writeMessage("/");
      writeMessage(heading[1]);
      writeMessage("/");
    }
    Int E = 0;
    std::array<Real, kResfWords> lastRecord{};
    // The LCOM list may use at most half of the work area, so that the SCAL factors stored
    // behind it cannot overwrite it.
    std::vector<Real> cases(static_cast<std::size_t>(half)),
        factors(static_cast<std::size_t>(half));
    for (Real entry : list) {
      const Int K = nearestInt(entry);
      if (K < 1) continue;
      ++E;
      Int n = 0;
      Real scalRef = 0.0;
      CARI80("LCOM", K, 0, half, cases, n, scalRef, f);
      if (f == 5 || f == 6 || n < 1) {
        // An SLCO entry that names no LCOM command is an input error of LCOM.
        CHGLIN(1);
        WRLINE(std::string_view(" *** Input error *** in LCOM command"));
        WRLINE("     SLCO names LCOM command" + intField(K, 7) + " which is not given.");
        IERR = -4;
        return;
      }
      if (f < 0) {
        IERR = -2;
        return;
      }
      bool complex = false;
      for (Int i = 0; i < n; ++i) {
        const Int lc = nearestInt(cases[static_cast<std::size_t>(i)]);
        if (lc > MAXLC || lc < 1) {
          CHGLIN(1);
          WRLINE(std::string_view(" *** Input error *** in LCOM command"));
          WRLINE("     Loadcase number =" + intField(lc, 7) +
                 " given in LCOM command is greater than");
          WRLINE("     the highest existing loadcase number =" + intField(MAXLC, 7));
          CHGLIN(1);
          std::string echo =
              " LCOM" + fixedField(Real(K), 6) + fixedField(scalRef, 6) + fixedField(1.0, 6);
          for (Int j = 0; j < n && j < 5; ++j)
            echo += fixedField(cases[static_cast<std::size_t>(j)], 6);
          WRLINE(std::string_view(echo));
          for (Int j = 5; j < n; j += 7) {
            std::string more(11, ' ');
            for (Int q = j; q < n && q < j + 7; ++q)
              more += fixedField(cases[static_cast<std::size_t>(q)], 6);
            WRLINE(std::string_view(more));
          }
          IERR = -4;
          return;
        }
        if (ICDR00(61, B + lc) >= 1) complex = true;
      }
      std::array<Real, kResfWords> r = resf(E, complex);
      lastRecord = r;
      MAWT02(IFMREF, IPMREF, kResfWords, r.data());
      if (safe.IERR() < 0) {
        IERR = -1;
        return;
      }
      if (IPRINT <= 0) continue;
      Int m = 0;
      const Int scal = nearestInt(scalRef);
      if (scal > 0) {
        Real unused = 0.0;
        CARI80("SCAL", scal, 0, half, factors, m, unused, f);
        if (f < 0) {
          IERR = -2;
          return;
        }
        if (m > half) {
          IERR = -3;
          return;
        }
        if (m >= 1 && m != n) {
          CHGLIN(1);
          WRLINE(std::string_view(" *** Input error *** SCAL/LCOM - command"));
          WRLINE(
              std::string_view("     The no. of scaling factors in SCAL is different from the no. "
                               "of loadcases in LCOM."));
          WRLINE("     The reference number of LCOM =" + intField(K, 5));
          WRLINE("     The reference number of SCAL =" + intField(scal, 5));
          IERR = -5;
          return;
        }
      }
      both("");
      both(" LOAD COMBINATION " + intField(E, 6) + (complex ? " COMPLEX" : std::string(8, ' ')));
      for (Int j = 0; j < n; j += 10) {
        std::string l = "       LOADCASE ";
        std::string fl = "       FACTOR   ";
        for (Int q = j; q < n && q < j + 10; ++q) {
          l += "   " + intField(nearestInt(cases[static_cast<std::size_t>(q)]), 8);
          const Real fac = m == -1 ? factors[0] : factors[static_cast<std::size_t>(q)];
          fl += realField("(1PE11.3)", fac);
        }
        both(l);
        if (scal > 0) both(fl);
      }
    }
    if (IPRINT > 0) TABHDG(std::span<const std::string>(), 0);
    // Trace: the last record written, as a row of the matrix RESF.
    if (safe.IPSW08() > 3 && E > 0) PRRM30(lastRecord.data(), 1, kResfWords, "RESF", E);
    if (IPMREF - start != kResfWords * NLRES) IERR = -7;
  }();
  if (IERR < 0) errorReturn("SLCO80", IERR, IELT);
}

void STAR80(Int IELT, Int& IERR) {
  IERR = 0;
  if (safe.IPSW08() > 2) writeMessage(" ENTERING STAR80 IELT =" + intField(IELT, 8));
  [&] {
    const Int retained = readMpcdWord(mplcdStart(IELT), 15);
    if (safe.IERR() < 0) {
      IERR = -1;
      return;
    }
    if (retained > 0) return;
    const Int S = globalCommand(1, globalCommandSlot("SLCO")).length;
    Int L = globalCommand(1, globalCommandSlot("LOHI")).length;
    Int STIF = 0, f = 0;
    CARP80("CMAS", 0, 5, STIF, f);
    if (f < 0 || safe.IERR() < 0) {
      IERR = safe.IERR() < 0 ? -1 : -2;
      return;
    }
    if (STIF > 0) L = 0;
    if (S > 0 && L > 0) {
      SLMS80(2, 0, 0);
      IERR = -3;
      return;
    }
    if (S > 0) {
      SLCO80(IELT, 1, f);
    } else if (L > 0) {
      SLOH80(IELT, 1, f);
    } else {
      Int lc1 = 0, lc2 = 0, file = 0, address = 0;
      SLCA80(IELT, 1, lc1, lc2, file, address, f);
    }
    if (f < 0) IERR = safe.IERR() < 0 ? -1 : -2;
  }();
  if (IERR < 0) errorReturn("STAR80", IERR, IELT);
  if (safe.IPSW08() > 2) writeMessage(" LEAVING  STAR80 IERR =" + intField(IERR, 5));
}

}  // namespace pelmox
