// Element-level recovery (see the header). A solved equation is found in the front through
// EQROW, which is set for the front's rows only; an entry left by an earlier front is told
// from a true one by checking that the row it names holds the equation.
#include "solver/constraints/element_recovery.hpp"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "solver/calls/psl_trace_lines.hpp"
#include "solver/calls/qfx_host_table.hpp"
#include "solver/calls/time_tables.hpp"
#include "solver/constraints/element_force_product.hpp"

namespace pelmox {

namespace {

// Operation 1 opens a slot and 2 closes it. The start times are kept in qfxState by slot number,
// so intervals may nest as long as their slots differ: QFXELM uses 1 to 15, QFXEL2 and QFXEL3 use
// 16 to 22.
void timing(Int4 op, Int4 slot, Int4 level, Real4* CPU, Real4* WALL) {
  QfxSolverState& s = qfxState;
  QFX_TIMING(op, slot, level, s.elementRecoveryCpuStart[std::size_t(slot)],
             s.elementRecoveryClockStart[std::size_t(slot)], CPU, WALL);
}

// An empty line, the "*** Error from ..." line, then detail lines indented by four blanks.
void errorLines(Int unit, std::string_view path, std::string_view text, Int value) {
  writeQfxLine(unit, "");
  writeQfxLine(unit, "*** Error from " + std::string(path));
  writeQfxLine(unit, "    " + std::string(text) + rightAligned(value, 10));
}

// Serves both size checks of QFXELM, the one for the solution and the later, larger one for the
// element forces. Both numbers count values, not bytes.
void workArrayMessage(Int unit, Int need, Int have) {
  writeQfxLine(unit, "");
  writeQfxLine(unit, "*** Error from QFXELM::QFXBFS");
  writeQfxLine(unit, "    Work array for solution is not large enough");
  writeQfxLine(unit, "    Needed is    " + rightAligned(need, 10));
  writeQfxLine(unit, "    Available is " + rightAligned(have, 10));
  writeQfxLine(unit, "");
}

// Two empty lines and TEXT indented by five blanks, with COUNT when given.
void recoveryMessage(Int unit, std::string_view text, const Int* count = nullptr) {
  writeQfxLine(unit, "");
  writeQfxLine(unit, "");
  writeQfxLine(unit, "     " + std::string(text) + (count ? rightAligned(*count, 10) : ""));
}

// Position (from 1) of host equation G among the first N of ELEQN, 0 when absent.
Int findFreedom(const Int* ELEQN, Int N, Int G) {
  // A linear search, since ELEQN is in host order and not sorted. A repeated equation is found at
  // its first place.
  for (Int j = 1; j <= N; ++j)
    if (ELEQN[j - 1] == G) return j;
  return 0;
}

}  // namespace

// Copies the rows of the front solution to the element's solved equations and leaves the other
// rows of U alone, so prescribed values already there survive. With SOLPOS {1, 3} and SOLROW {4,
// 2}, U(1) takes front row 4 and U(3) front row 2.
void QFXEL1(Int NSOLV, Int NCOLS, const Int* SOLPOS, const Int* SOLROW, Real* U, Int NDOFEL,
            const Real* SOL, Int LDSOL) {
  for (Int c = 0; c < NCOLS; ++c) {
    Real* u = U + c * NDOFEL;
    const Real* x = SOL + c * LDSOL;
    for (Int j = 0; j < NSOLV; ++j) u[SOLPOS[j] - 1] = x[SOLROW[j] - 1];
  }
}

// Rebuilds each dependent value as the sum of coefficient times master value. Solved masters come
// from the front solution, negative ones from the element's own U or else from the host; a master
// with MEQN 0 adds nothing. LDU also serves as the length of ELEQN, so it must equal the element's
// equation count. QFXEL1 and the prescribed values must have filled U before.
void QFXEL2(Int NDOFEL, Int NCOLS, Int COL0, Int NRHS, const Int* ELMARK, Int* ELEQN,
            const Int* EQROW, const QfxDataContext& DATA, Real* U, Int LDU, const Real* SOL,
            Int LDSOL, Real* WORK, Int UNIT, Int4 LEVEL, Real4* CPU, Real4* WALL, Int4& STATUS) {
  timing(1, 21, LEVEL, CPU, WALL);
  for (Int i = 1; i <= NDOFEL; ++i) {
    if (ELMARK[i - 1] >= 0) continue;
    const Int k = -ELMARK[i - 1];
    timing(1, 16, LEVEL, CPU, WALL);
    // The terms are added one by one, so whatever the row held before has to go first.
    for (Int c = 0; c < NCOLS; ++c) U[(i - 1) + c * LDU] = 0.0;
    timing(2, 16, LEVEL, CPU, WALL);
    timing(1, 22, LEVEL, CPU, WALL);
    for (Int t = DATA.xceq(k) + 1; t < DATA.xceq(k + 1); ++t) {
      const Int g = DATA.ceq(t);
      const Real a = DATA.tcc(t);
      const Int v = DATA.meqn(g);
      if (v >= 1) {
        timing(1, 17, LEVEL, CPU, WALL);
        const Int row = EQROW[v - 1];
        for (Int c = 0; c < NCOLS; ++c) U[(i - 1) + c * LDU] += a * SOL[(row - 1) + c * LDSOL];
        timing(2, 17, LEVEL, CPU, WALL);
      } else if (v < 0) {
        timing(1, 18, LEVEL, CPU, WALL);
        const Int j = findFreedom(ELEQN, LDU, g);
        // A prescribed master inside the element already has its value in U, from the host call
        // that QFXELM makes before the solved rows are copied.
        if (j > 0)
          for (Int c = 0; c < NCOLS; ++c) U[(i - 1) + c * LDU] += a * U[(j - 1) + c * LDU];
        timing(2, 18, LEVEL, CPU, WALL);
        if (j > 0) continue;
        timing(1, 19, LEVEL, CPU, WALL);
        Int element = -1, pos[2] = {1, 2}, index = g, nvec = 0, st = 0;
        // The host returns the values for all right-hand sides at once, so WORK needs NRHS places
        // even when only NCOLS columns are being treated.
        callQFXE58(0, -2, 1, &element, pos, &index, WORK, nvec, st);
        timing(2, 19, LEVEL, CPU, WALL);
        if (st < 0) {
          recoveryMessage(UNIT, "Error return from QFXEL2");
          STATUS = -8;
          return;
        }
        if (st > 0) continue;
        if (nvec != NRHS) {
          recoveryMessage(UNIT, "Wrong number of constraint vectors.", &nvec);
          STATUS = -9;
          return;
        }
        timing(1, 20, LEVEL, CPU, WALL);
        // COL0 picks the columns of the current partition: after a first partition of 4 columns,
        // the second has COL0 = 4 and starts at WORK[4].
        for (Int c = 0; c < NCOLS; ++c) U[(i - 1) + c * LDU] += a * WORK[COL0 + c];
        timing(2, 20, LEVEL, CPU, WALL);
      }
    }
    timing(2, 22, LEVEL, CPU, WALL);
  }
  timing(2, 21, LEVEL, CPU, WALL);
}

// The counterpart of QFXEL2 for forces: the force on a dependent equation is passed to its masters
// with the same coefficients that built its displacement. Only masters with a negative MEQN
// receive a share, in R when the element holds them, otherwise through the host. The force at the
// dependent equation itself stays in R.
void QFXEL3(Int NDOFEL, Int NRHS, const Int* ELMARK, Int* ELEQN, const QfxDataContext& DATA,
            Real* R, Int LDR, Real* WORK, Int UNIT, Int4 LEVEL, Real4* CPU, Real4* WALL,
            Int4& STATUS) {
  timing(1, 21, LEVEL, CPU, WALL);
  for (Int i = 1; i <= NDOFEL; ++i) {
    if (ELMARK[i - 1] >= 0) continue;
    const Int k = -ELMARK[i - 1];
    timing(1, 22, LEVEL, CPU, WALL);
    for (Int t = DATA.xceq(k) + 1; t < DATA.xceq(k + 1); ++t) {
      const Int g = DATA.ceq(t);
      // Solved and removed masters get no share here.
      if (DATA.meqn(g) >= 0) continue;
      const Real a = DATA.tcc(t);
      timing(1, 18, LEVEL, CPU, WALL);
      const Int j = findFreedom(ELEQN, LDR, g);
      if (j > 0)
        for (Int c = 0; c < NRHS; ++c) R[(j - 1) + c * LDR] += a * R[(i - 1) + c * LDR];
      timing(2, 18, LEVEL, CPU, WALL);
      if (j > 0) continue;
      timing(1, 20, LEVEL, CPU, WALL);
      // The share is formed in WORK rather than in R, because the call below hands over a separate
      // block of NRHS values for the single equation g.
      for (Int c = 0; c < NRHS; ++c) WORK[c] = a * R[(i - 1) + c * LDR];
      timing(2, 20, LEVEL, CPU, WALL);
      timing(1, 19, LEVEL, CPU, WALL);
      Int element = -1, pos[2] = {1, 2}, index = g, nvec = NRHS, st = 0;
      callQFXE72(0, -3, 1, &element, pos, &index, WORK, nvec, st);
      timing(2, 19, LEVEL, CPU, WALL);
      if (st < 0) {
        recoveryMessage(UNIT, "Error return from QFXEL3");
        STATUS = -8;
        return;
      }
    }
    timing(2, 22, LEVEL, CPU, WALL);
  }
  timing(2, 21, LEVEL, CPU, WALL);
}

// Handles the elements of step IBL one after another: classify the equations, gather prescribed,
// solved and dependent values, and hand the solution to the host. Elements with prescribed,
// removed or dependent equations also get their forces computed and handed over. The first error
// ends the routine, so earlier elements have been delivered by then and later ones have not.
void QFXELM(const QfxDataContext& DATA, const MmfKey* KEY, Int4 IBL, Int4, Int4 FIRSTPART,
            Int4 NROW, Int4 NRHS, Int4 NEQ, const Int4* XSTEP, const Int4* ELSEQ,
            const Int4* ROWS, const Real* SOL, Int4 L, Int4& STATUS, Int UNIT, Int4 LEVEL,
            Int* WORK, Real4* CPU, Real4* WALL) {
  STATUS = 0;
  Int* ELMARK = WORK;
  Int* ELEQN = WORK + L;
  Int* SOLPOS = WORK + 2 * Int(L);
  Int* SOLROW = WORK + 3 * Int(L);
  // WORK holds four arrays of L entries and then EQROW with one entry per equation, so it needs 4L
  // + NEQ entries in all.
  Int* EQROW = WORK + 4 * Int(L);
  // A reference into the shared solver state: the first count seen stays there across calls. A
  // later call with another count only writes a message and goes on with its own NRHS.
  Int& NRHSFX = qfxState.elementRecoveryNrhs;
  if (NRHSFX == 0) {
    NRHSFX = NRHS;
  } else if (NRHSFX != NRHS) {
    writeQfxLine(UNIT, "");
    writeQfxLine(UNIT, " Number of Righthand sides changed" + rightAligned(NRHSFX, 10) +
                           rightAligned(NRHS, 10));
  }
  timing(1, 1, LEVEL, CPU, WALL);
  for (Int i = 1; i <= NROW; ++i) {
    const Int e = ROWS[i - 1];
    // The range check comes before the write, since e is the index into EQROW.
    if (e < 1 || e > NEQ) {
      timing(2, 1, LEVEL, CPU, WALL);
      errorLines(UNIT, "QFXELM::QFXBFS", "Front row outside the equations  ", e);
      STATUS = -11;
      return;
    }
    EQROW[e - 1] = i;
  }
  timing(2, 1, LEVEL, CPU, WALL);
  // The row of solved equation Z, 0 when the front does not hold it.
  auto rowOf = [&](Int z) -> Int {
    if (z > NEQ) return 0;
    const Int r = EQROW[z - 1];
    // The bounds on r are tested before ROWS is read. If EQROW(12) still says 3 but ROWS(3) is now
    // 40, equation 12 is reported as absent.
    return r >= 1 && r <= NROW && ROWS[r - 1] == z ? r : 0;
  };
  Real* ELMAT = qfxWork.ELMAT.data.data();
  const Int have = QFX_ELMAT_SIZE();
  timing(1, 2, LEVEL, CPU, WALL);
  // Each exit from inside the element loop goes through here, so that slot 2, opened just above,
  // is closed as well.
  auto leave = [&](Int4 code) {
    STATUS = code;
    timing(2, 2, LEVEL, CPU, WALL);
  };
  for (Int k = XSTEP[IBL - 1]; k < XSTEP[IBL]; ++k) {
    Int X = ELSEQ[k - 1];
    // Classification.
    timing(1, 3, LEVEL, CPU, WALL);
    Int NDOFEL = 0, NSOLV = 0, NPRES = 0;
    bool dependent = false, fault = false;
    for (Int p = DATA.xnpc(X); p < DATA.xnpc(X + 1) && !fault; ++p) {
      const Int h = DATA.npc(p);
      for (Int e = DATA.xnod(h); e < DATA.xnod(h + 1); ++e) {
        // Tested before the count goes up, because ELMARK, ELEQN, SOLPOS and SOLROW have room for
        // L entries each.
        if (NDOFEL >= L) {
          fault = true;
          break;
        }
        const Int i = ++NDOFEL;
        ELEQN[i - 1] = e;
        const Int z = DATA.meqn(e);
        if (z >= 1) {
          const Int r = rowOf(z);
          if (r == 0) {
            fault = true;
            break;
          }
          // SOLPOS and SOLROW grow in step and form the pairs that QFXEL1 copies, element position
          // and front row.
          SOLPOS[NSOLV] = i;
          SOLROW[NSOLV++] = r;
          ELMARK[i - 1] = 0;
        } else if (z < 0 && -z + 1 > DATA.xceq.size) {
          // The constraint's end pointer XCEQ(-z + 1) is read in the next test, so its index is
          // checked against the size of XCEQ first.
          fault = true;
          break;
        } else if (z == 0 || DATA.xceq(-z + 1) - DATA.xceq(-z) <= 1) {
          ++NPRES;
          // The sign of the mark carries the class: 0 solved, positive prescribed or removed,
          // negative the number of the constraint. QFXEL2 and QFXEL3 act on negative marks only.
          ELMARK[i - 1] = i;
        } else {
          ELMARK[i - 1] = z;
          dependent = true;
        }
      }
    }
    timing(2, 3, LEVEL, CPU, WALL);
    if (fault) {
      errorLines(UNIT, "QFXELM::QFXBFS",
                 NDOFEL >= L ? "Element has more freedoms than   " : "Solved equation not in front    ",
                 X);
      return leave(-11);
    }
    // Work array.
    const Int m = NDOFEL * NRHS;
    if (have < 1) return leave(-9);
    // Dependent equations need NRHS extra places behind the solution for values fetched from the
    // host. With 24 equations and 2 right-hand sides that is 48 + 2 = 50.
    const Int need = m + (dependent ? NRHS : 0);
    if (have < need) {
      workArrayMessage(UNIT, need, have);
      return leave(-10);
    }
    Int pos[2] = {1, NDOFEL + 1};
    // Prescribed and removed values.
    if (NPRES >= 1) {
      timing(1, 4, LEVEL, CPU, WALL);
      Int nvec = 0, st = 0;
      // This call is given the whole element, so it has to come before QFXEL1 and QFXEL2, which
      // then overwrite the solved and dependent rows.
      callQFXE58(0, -1, 1, &X, pos, ELEQN, ELMAT, nvec, st);
      timing(2, 4, LEVEL, CPU, WALL);
      if (st < 0) {
        errorLines(UNIT, "QFXE58::QFXELM::QFXBFS", "With error flag ", st);
        return leave(-40);
      }
      if (nvec == 0) {
        // No vectors from the host means that the prescribed values are zero, not that something
        // failed.
        std::fill(ELMAT, ELMAT + m, 0.0);
      } else if (nvec != NRHS) {
        errorLines(UNIT, "QFXE58::QFXELM::QFXBFS", "Wrong number of loadvectors ", nvec);
        return leave(-41);
      }
    }
    // Solved values, then the dependent ones.
    Int4 st2 = 0;
    // Without a key, SOL holds the whole front solution. With one, the columns come in partitions
    // that are fetched, used and released in turn.
    if (KEY == nullptr) {
      timing(1, 5, LEVEL, CPU, WALL);
      QFXEL1(NSOLV, NRHS, SOLPOS, SOLROW, ELMAT, NDOFEL, SOL, NROW);
      timing(2, 5, LEVEL, CPU, WALL);
      if (dependent) {
        timing(1, 6, LEVEL, CPU, WALL);
        QFXEL2(NDOFEL, NRHS, 0, NRHS, ELMARK, ELEQN, EQROW, DATA, ELMAT, NDOFEL, SOL, NROW,
               ELMAT + m, UNIT, LEVEL, CPU, WALL, st2);
        timing(2, 6, LEVEL, CPU, WALL);
      }
    } else {
      Int4 part = FIRSTPART;
      for (Int Y = 0; Y < NRHS && st2 == 0; ++part) {
        MmfBlock b;
        Int4 nr = 0, nc = 0, st = 0;
        timing(1, 7, LEVEL, CPU, WALL);
        MMFGET(*KEY, part, nr, nc, b, st);
        timing(2, 7, LEVEL, CPU, WALL);
        // An empty partition is refused too, because Y would not advance and the loop would not
        // end by itself. The last test keeps the columns within the m values reserved for the
        // solution.
        if (st < 0 || !b.associated() || nr != NROW || nc < 1 || Y + nc > NRHS) {
          if (b.associated()) MMFREL(*KEY, part, nr, nc, b, st);
          errorLines(UNIT, "QFXELM::QFXBFS", "Solution partition unusable    ", part);
          return leave(-13);
        }
        timing(1, 8, LEVEL, CPU, WALL);
        QFXEL1(NSOLV, nc, SOLPOS, SOLROW, ELMAT + NDOFEL * Y, NDOFEL, b.data, NROW);
        timing(2, 8, LEVEL, CPU, WALL);
        if (dependent) {
          timing(1, 9, LEVEL, CPU, WALL);
          // U is shifted to the partition's first column, while the scratch stays behind the full
          // solution at ELMAT + m, where no partition writes.
          QFXEL2(NDOFEL, nc, Y, NRHS, ELMARK, ELEQN, EQROW, DATA, ELMAT + NDOFEL * Y, NDOFEL,
                 b.data, NROW, ELMAT + m, UNIT, LEVEL, CPU, WALL, st2);
          timing(2, 9, LEVEL, CPU, WALL);
        }
        timing(1, 7, LEVEL, CPU, WALL);
        // The block is given back before st2 is looked at, so a failure in QFXEL2 does not leave
        // it held.
        MMFREL(*KEY, part, nr, nc, b, st);
        timing(2, 7, LEVEL, CPU, WALL);
        if (st < 0) {
          errorLines(UNIT, "QFXELM::QFXBFS", "Solution partition unusable    ", part);
          return leave(-13);
        }
        Y += nc;
      }
    }
    // Whatever code QFXEL2 set, the caller sees -12; the message has already told the cases apart.
    if (st2 != 0) return leave(-12);
    // Element solution.
    {
      timing(1, 10, LEVEL, CPU, WALL);
      Int nvec = NRHS, st = 0;
      callQFXE72(0, 5, 1, &X, pos, ELEQN, ELMAT, nvec, st);
      timing(2, 10, LEVEL, CPU, WALL);
      if (st != 0) {
        errorLines(UNIT, "QFXE72::QFXELM::QFXBFS", "With error flag ", st);
        return leave(-50);
      }
    }
    // An element whose equations are all solved needs no forces here and is finished.
    if (NPRES < 1 && !dependent) continue;
    // Element forces.
    const Int s = NDOFEL * (NDOFEL + 1) / 2;
    // The layout is solution (m), loads (m), packed stiffness (s), then NRHS scratch places if
    // there are dependents. For 24 equations and 2 right-hand sides, m = 48 and s = 300, so 396
    // values are needed, or 398 with dependents.
    const Int need2 = 2 * m + s + (dependent ? NRHS : 0);
    if (have < need2) {
      workArrayMessage(UNIT, need2, have);
      return leave(-20);
    }
    // The loads take the place that served QFXEL2 as scratch, which is no longer needed.
    Real* F = ELMAT + m;
    Real* K = ELMAT + 2 * m;
    {
      timing(1, 12, LEVEL, CPU, WALL);
      Int nvec = 0, st = 0;
      callQFXE72(0, 0, 1, &X, pos, ELEQN, F, nvec, st);
      timing(2, 12, LEVEL, CPU, WALL);
      timing(1, 13, LEVEL, CPU, WALL);
      if (st < 0) {
        errorLines(UNIT, "QFXE72::QFXELM::QFXBFS", "    Error reading loads, flag:", st);
        timing(2, 13, LEVEL, CPU, WALL);
        return leave(-70);
      }
      if (nvec == 0) {
        // An element without loads still has forces from its stiffness, so the loads are set to
        // zero and the product is formed all the same.
        std::fill(F, F + m, 0.0);
      } else if (nvec != NRHS) {
        errorLines(UNIT, "QFXE72::QFXELM::QFXBFS", "Wrong number of loadvectors ", nvec);
        timing(2, 13, LEVEL, CPU, WALL);
        return leave(-71);
      }
      timing(2, 13, LEVEL, CPU, WALL);
    }
    {
      timing(1, 11, LEVEL, CPU, WALL);
      Int nvec = 0, st = 0;
      callQFXE58(0, 1, 1, &X, pos, ELEQN, K, nvec, st);
      timing(2, 11, LEVEL, CPU, WALL);
      if (st < 0) {
        errorLines(UNIT, "QFXE58::QFXELM::QFXBFS", "With error flag ", st);
        return leave(-30);
      }
    }
    timing(1, 14, LEVEL, CPU, WALL);
    Int mlt = 0;
    // F changes from loads to K·U − F. Without a selector row i uses row i of K, which cannot
    // exceed NDOFEL, so mlt stays 0 and is not tested.
    QFXMLT(NDOFEL, NRHS, NDOFEL, nullptr, F, K, ELMAT, mlt);
    timing(2, 14, LEVEL, CPU, WALL);
    if (dependent) {
      Int4 st3 = 0;
      // Must run before the forces are handed over, so that masters inside the element carry their
      // shares. Its scratch starts right behind the packed stiffness.
      QFXEL3(NDOFEL, NRHS, ELMARK, ELEQN, DATA, F, NDOFEL, K + s, UNIT, LEVEL, CPU, WALL, st3);
      if (st3 != 0) return leave(-12);
    }
    {
      timing(1, 15, LEVEL, CPU, WALL);
      Int nvec = NRHS, st = 0;
      callQFXE72(0, -2, 1, &X, pos, ELEQN, F, nvec, st);
      timing(2, 15, LEVEL, CPU, WALL);
      if (st != 0) {
        errorLines(UNIT, "QFXE72::QFXELM::QFXBFS", "With error flag ", st);
        return leave(-60);
      }
    }
  }
  timing(2, 2, LEVEL, CPU, WALL);
}

// The tables read the slots that timing filled, slot n at index n - 1. Nothing is written for a
// unit below 1, and the wall-clock column appears only from level 8 on.
void printElementRecoveryTimes(Int UNIT, Int4 LEVEL, const Real4* CPU, const Real4* WALL) {
  if (UNIT < 1) return;
  const bool wall = LEVEL >= 8;
  struct Row {
    int slot;
    const char* label;
  };
  // Some labels occur twice because the same routine is timed in two places: slots 5 and 6 belong
  // to the solution held in memory, 8 and 9 to the partitioned one.
  static const Row elm[] = {{1, " CPU Initialize      "}, {2, " CPU Main ELM loop   "},
                            {3, " CPU Node loop       "}, {4, " CPU QFXE58          "},
                            {5, " CPU QFXEL1          "}, {6, " CPU QFXEL2          "},
                            {8, " CPU QFXEL1          "}, {9, " CPU QFXEL2          "},
                            {10, " CPU QFXE72          "}, {11, " CPU QFXE58          "},
                            {12, " CPU QFXE72          "}, {13, " CPU Error Loop      "},
                            {14, " CPU QFXMLT          "}, {15, " CPU QFXE72          "}};
  // QFXEL3 uses slots 18 to 22 as well, so those rows hold the time of both routines.
  static const Row el2[] = {{21, " CPU Main loop       "}, {22, " CPU NMST loop       "},
                            {16, " CPU ZERO loop       "}, {17, " CPU 1. NRHS loop    "},
                            {18, " CPU LENELM loop     "}, {19, " CPU QFXE58          "},
                            {20, " CPU 2. NRHS loop    "}};
  auto table = [&](const char* title, const Row* rows, std::size_t n) {
    writeQfxLine(UNIT, std::string(title) + (wall ? "                      Wall Clock-time" : ""));
    for (std::size_t k = 0; k < n; ++k) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%12.3f", double(CPU[rows[k].slot - 1]));
      std::string line = std::string(rows[k].label) + buf;
      if (wall) {
        std::snprintf(buf, sizeof buf, "%24.3f", double(WALL[rows[k].slot - 1]));
        line += buf;
      }
      writeQfxLine(UNIT, line);
    }
  };
  table("Time consumptions in QFXELM  CPU-time", elm, std::size(elm));
  table("Time consumptions in QFXEL2  CPU-time", el2, std::size(el2));
}

}  // namespace pelmox
