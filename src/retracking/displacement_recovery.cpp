// Displacement recovery of a superelement. The multifrontal route restores the superelement's
// solver state, registers the part matrices with the host side of the exchange, asks for one
// substitution of all result cases and saves the state again; the assembly route moves the
// part rows named by the input-group tables into the result, a block of result cases at a
// time, freedom blocks that follow one another in part and result moved as one run.
#include "retracking/displacement_recovery.hpp"

#include <algorithm>
#include <span>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "solver/calls/psl_call_layer.hpp"
#include "solver/calls/qfx_lifecycle.hpp"
#include "solver/calls/qfx_structure_exchange.hpp"
#include "superelement/partition_access.hpp"

namespace pelmox {

void resetSubstitutionCalls() {
  substitutionCalls = {};
  fillSubstitutionCalls();
}

void fillSubstitutionCalls() {
  if (!substitutionCalls.restore) substitutionCalls.restore = [](PslControl& c, Int& e) { QFX_Restore(c, e); };
  if (!substitutionCalls.what2recv) substitutionCalls.what2recv = [](PslDescriptor& d, const Int* p, Int& n, PslControl& c,
                                   Int& e) { QFX_WHAT2RECV(d, p, n, c, e); };
  if (!substitutionCalls.send) substitutionCalls.send = [](PslDescriptor& d, const Int* p, const Int* v, Real* x,
                              PslControl& c, Int& e) { PSL_SENDDDATA(d, p, v, x, c, e); };
  if (!substitutionCalls.save) substitutionCalls.save = [](PslControl& c, Int& e) { PSL_SAVE(c, e); };
  if (!substitutionCalls.endSolve) substitutionCalls.endSolve = [](PslControl& c, Int& e) { PSL_ENDSOLVE(c, e); };
  if (!substitutionCalls.registerMatrix) substitutionCalls.registerMatrix = [](Int4 i, Int4 m, Int4 d, const Int* b, Real* a, Int4& n,
                                        Int& e) { QFXS28(i, m, d, b, a, n, e); };
}

namespace {

// The right-hand-side count of the matrix whose MDI lies at word IP of array IA: its last
// column-partition start less one (the row starts when the columns follow the rows).
Int columnCount(Int IA, Int IP) {
  const Int nrp = ICDR00(IA, IP + 5), ncp = ICDR00(IA, IP + 6);
  if (ncp < 0) return ICDR00(IA, IP + nrp + 7) - 1;
  return ICDR00(IA, IP + nrp + ncp + 8) - 1;
}

// The result at word IP of IA41 (MA record in array 42) in the dense form: the file address of
// its submatrix when it has only one; otherwise a new NROW x NCOL column-major area on IFILE
// that the result is copied into column by column, in pieces of rows as large as the work area
// holds beside one transfer buffer. IERR -1 data handling, -3 a read failed.
Int denseResult(Int IA41, Int IP, Int IFILE, Int& IERR) {
  const Int nrp = ICDR00(IA41, IP + 5), ncp = ICDR00(IA41, IP + 6);
  if (nrp == 1 && (ncp == 1 || ncp == -1)) return ICDR00(42, ICDR00(IA41, IP + 4) + 2);
  const Int nrow = ICDR00(IA41, IP + 7 + nrp) - 1, ncol = columnCount(IA41, IP);
  const Int mm = safe.MAXSUB() * safe.MAXSUB(), chunk = safe.NWORK() - mm;
  if (safe.IERR() < 0 || chunk < 1) {
    IERR = -1;
    return 0;
  }
  Int file = IFILE;
  const Int address = IAMD03(file, std::max<Int>(nrow * ncol, 1));
  if (safe.IERR() < 0) {
    IERR = -1;
    return 0;
  }
  Real* work = WORK();
  std::span<Real> wsub(work + chunk, static_cast<std::size_t>(mm));
  for (Int c = 1; c <= ncol; ++c) {
    for (Int r = 1; r <= nrow; r += chunk) {
      const Int n = std::min(chunk, nrow - r + 1);
      Int e = 0;
      TRAM82(work, IA41, IP, r, c, n, 1, wsub, -1, e);
      if (e < 0) {
        IERR = -3;
        return 0;
      }
      Int at = address + (c - 1) * nrow + r - 1;
      MAWT02(file, at, n, work);
      if (safe.IERR() < 0) {
        IERR = -1;
        return 0;
      }
    }
  }
  return address;
}

}  // namespace

void RVOI84(Int* MACD, Int IFILE, Int IA41, Int& IPROUT, Int IA42, Int& NRH, Int& IERR) {
  IERR = 0;
  const Int nworkAtEntry = safe.NWORK();
  const int trace = static_cast<int>(safe.IPSW08());
  if (trace > 1) writeMessage(" ENTERING SUBROUTINE RVOI84");
  if (trace > 2) {
    writeMessage(" WITH INPUT PARAMETERS");
    writeMessage(" IFILE =" + intField(IFILE, 6) + " IA41 =" + intField(IA41, 6) +
                 " IA42 =" + intField(IA42, 6) + " IPROUT =" + intField(IPROUT, 10));
  }
  auto leave = [&] {
    safe.NWORK() = nworkAtEntry;
    if (trace > 2) {
      writeMessage(" WITH OUTPUT PARAMETERS");
      writeMessage(" IPROUT =" + intField(IPROUT, 10) + " NRH =" + intField(NRH, 8) +
                   " IERR =" + intField(IERR, 5));
    }
    if (trace > 1) writeMessage(" LEAVING  SUBROUTINE RVOI84");
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(2);
    writeMessage(" *** ERROR RETURN FROM RVOI84");
    writeMessage("     ERROR FLAG = " + intField(IERR, 5));
    writeMessage(" WITH INPUT PARAMETERS");
    std::string line;
    for (int k = 1; k <= 6; ++k) line += " MACD(" + std::to_string(k) + ") =" + intField(MACD[k - 1], 8);
    writeMessage(line);
    writeMessage(" IFILE =" + intField(IFILE, 6) + " IA41 =" + intField(IA41, 6) +
                 " IA42 =" + intField(IA42, 6));
    leave();
  };
  const Int IELT = MACD[0];
  const Int entry = safe.NMPCD() * (IELT - 1) + 1;
  const Int word1 = ICDR00(11, entry);
  const Int b = mplcdStart(IELT);
  auto slot = [&](Int s) { return ICDR00(12, b + s - 1); };
  const Int ipmpar = slot(13), m15 = slot(15), m21 = slot(21), m22 = slot(22), m23 = slot(23),
            m44 = slot(44);
  if (safe.IERR() < 0) return fail(-1);
  if (word1 < 0) return leave();
  const Int NIG = ICDR00(13, ipmpar), NSF = ICDR00(13, ipmpar + 12),
            NIF = ICDR00(13, ipmpar + 13), NRF = ICDR00(13, ipmpar + 14);
  if (safe.IERR() < 0) return fail(-1);
  const Int NROW = NSF + NIF + NRF;
  Int chosen = 0;
  if (NSF > 0 && MACD[2] > 0) chosen = MACD[2];
  if (NRF > 0 && MACD[4] > 0) chosen = MACD[4];
  if (NIF > 0 && MACD[3] > 0) chosen = MACD[3];
  if ((chosen == 0 || m22 <= 0) && MACD[9] > 0) {
    chosen = MACD[9];
    IERR = 1;
  }
  if (chosen == 0) return fail(-2);
  NRH = columnCount(IA41, chosen);
  if (safe.IERR() < 0) return fail(-1);
  if (IERR == 1) {
    // The stored result in the form asked: its single submatrix's address for a dense caller.
    IPROUT = IA42 > 0 ? MACD[9] : denseResult(IA41, MACD[9], IFILE, IERR);
    if (safe.IERR() < 0) return fail(-1);
    if (IERR < 0) return fail(IERR);
    return leave();
  }
  const Int maxsub = safe.MAXSUB();
  if (IA42 > 0) {
    const Int tmpl = MCDE03(5, std::max<Int>(NROW, 1), 1, maxsub, 1, IA41, IA42);
    if (safe.IERR() < 0) return fail(-1);
    IPROUT = MPAR03(IA41, tmpl, IA41, chosen, IA41, IA42, 5, 1);
    if (safe.IERR() < 0) return fail(-1);
    Int f = IFILE;
    ALSM03(IA41, IPROUT, f);
  } else if (IPROUT <= 0 && m44 > 0) {
    // In MAXSUB blocks like every supermatrix; the caller gets a dense copy at the end.
    IPROUT = MCDE03(5, std::max<Int>(NROW, 1), std::max<Int>(NRH, 1), maxsub, maxsub, IA41, 42);
    if (safe.IERR() < 0) return fail(-1);
    Int f = IFILE;
    ALSM03(IA41, IPROUT, f);
  } else if (IPROUT <= 0) {
    Int f = IFILE;
    IPROUT = IAMD03(f, NROW * NRH);
  }
  if (safe.IERR() < 0) return fail(-1);

  if (m44 > 0) {
    fillSubstitutionCalls();
    Int words8[8];
    Int ip = m44;
    NCDR01(44, ip, 8, words8);
    if (safe.IERR() < 0) return fail(-1);
    PslControl inst;
    unpackPslRecord(words8, inst);
    if (inst.word(inst::kConfiguration) <= 0 || inst.word(inst::kStatus) <= 0) return fail(-5);
    Int e = 0;
    substitutionCalls.restore(inst, e);
    if (e != 0) return fail(-5);
    PslDescriptor ides;
    ides.word(1) = 8;
    ides.word(2) = 220;
    ides.word(4) = 9999;
    ides.word(6) = static_cast<Int4>(NRH);
    const Int iptr[2] = {0, 0};
    Int n = 0;
    substitutionCalls.what2recv(ides, iptr, n, inst, e);
    if (e != 0) return fail(-5);
    const Int noWindow[5] = {0, 0, 0, 0, 0};
    Int4 nlc = 0;
    auto reg = [&](Int4 id, Int matrix) {
      substitutionCalls.registerMatrix(static_cast<Int4>(IELT), id, static_cast<Int4>(matrix),
                                       noWindow, nullptr, nlc, e);
      return e >= 0;
    };
    if (!reg(1, MACD[2]) || !reg(2, MACD[3])) return fail(-5);
    if (MACD[4] > 0 && !reg(3, MACD[4])) return fail(-5);
    if (IPROUT > 0 && !reg(4, IPROUT)) return fail(-5);
    const Int ival[2] = {0, 0};
    substitutionCalls.send(ides, iptr, ival, WORK(), inst, e);
    if (e < 0) return fail(-5);
    // Kept only once the substitution has filled it, so that a later call never hands back
    // an unfilled matrix.
    if (MACD[9] == 0) MACD[9] = IPROUT;
    substitutionCalls.registerMatrix(0, 0, 0, noWindow, nullptr, nlc, e);
    e = 0;
    substitutionCalls.save(inst, e);
    if (e < 0) return fail(-5);
    ip = slot(44);
    packPslRecord(inst, words8);
    NCDW01(44, ip, 8, words8);
    if (safe.IERR() < 0) return fail(-1);
    substitutionCalls.endSolve(inst, e);
    safe.NWORK() = nworkAtEntry;
    if (IA42 <= 0) {
      IPROUT = denseResult(IA41, IPROUT, IFILE, IERR);
      if (IERR < 0) return fail(IERR);
    }
    return leave();
  }

  // Assembly: blocks of K result cases (six rows of K columns fit beside TRAM82's transfer
  // buffer). Freedom blocks that follow one another both in their part and in the result are
  // moved together, as many rows as the work area holds for the block's columns.
  const Int room = safe.NWORK() - maxsub * maxsub;
  if (room < 6) return fail(-1);
  const Int K = room / 6;
  Real* work = WORK();
  std::span<Real> wsub(work + room, static_cast<std::size_t>(maxsub * maxsub));
  for (Int H = 1; H <= NRH; H += K) {
    const Int R = std::min(K, NRH - H + 1);
    const Int rowsCap = room / R;
    Int runPart = 0, runRow = 0, runS = 0, runLength = 0;
    // Moves the pending run; its flag (0, or the failure's).
    auto flush = [&]() -> Int {
      if (runLength == 0) return 0;
      Int e = 0;
      if (runPart > 0) {
        TRAM82(work, IA41, runPart, runRow, H, runLength, R, wsub, -1, e);
        if (e < 0) return -3;
      } else {
        std::fill(work, work + runLength * R, 0.0);
      }
      if (IA42 > 0) {
        TRAM82(work, IA41, IPROUT, runS, H, runLength, R, wsub, 1, e);
        if (e < 0) return -4;
      } else {
        for (Int c = 0; c < R; ++c) {
          Int at = IPROUT + (H + c - 1) * NROW + runS - 1;
          MAWT02(IFILE, at, runLength, work + c * runLength);
        }
      }
      runLength = 0;
      return safe.IERR() < 0 ? -1 : 0;
    };
    for (Int g = 1; g <= NIG; ++g) {
      Int S = ICDR00(15, m15 + g - 1);
      const Int first = ICDR00(22, m22 + g - 1), end = ICDR00(22, m22 + g);
      if (safe.IERR() < 0) return fail(-1);
      for (Int k = first; k < end; ++k) {
        const Int j = ICDR00(23, m23 + k - 1);
        const Int W0 = ICDR00(21, m21 + j - 1), W1 = ICDR00(21, m21 + j);
        if (safe.IERR() < 0) return fail(-1);
        for (Int W = W0; W < W1;) {
          Int part = 0, row = W;
          if (W <= NSF) {
            part = MACD[2];
          } else if (W - NSF <= NIF) {
            part = MACD[3];
            row = W - NSF;
          } else {
            part = MACD[4];
            row = W - NSF - NIF;
          }
          part = std::max<Int>(part, 0);
          const bool joins = runLength > 0 && part == runPart && row == runRow + runLength &&
                             S == runS + runLength && runLength < rowsCap;
          if (!joins) {
            if (const Int f = flush(); f < 0) return fail(f);
            runPart = part, runRow = row, runS = S;
          }
          const Int n = std::min(W1 - W, rowsCap - runLength);
          runLength += n;
          W += n;
          S += n;
        }
      }
    }
    if (const Int f = flush(); f < 0) return fail(f);
  }
  leave();
}

Int recoveredVectorLength(Int IELT) {
  const Int ipmpar = ICDR00(12, mplcdStart(IELT) + 12);
  const Int rows = ICDR00(13, ipmpar + 12) + ICDR00(13, ipmpar + 13) + ICDR00(13, ipmpar + 14);
  return safe.IERR() < 0 ? -1 : rows;
}

}  // namespace pelmox
