// Retained values and load combination (see the header). Partitions already in the front
// matrix are read as stored (one partition or consecutive column partitions); new ones are cut
// by the block allowance W, at least one column wide.
#include "solver/substitution/retained_values.hpp"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <vector>

#include "solver/calls/partition_store.hpp"
#include "solver/calls/psl_trace_lines.hpp"
#include "solver/calls/qfx_host_table.hpp"
#include "solver/calls/qfx_traceback.hpp"
#include "solver/substitution/reduced_stiffness.hpp"
#include "solver/symbolic/symbolic_layout.hpp"

namespace pelmox {

namespace {

MmfKey keyOf(Int4 k) { return {Int4(std::abs(k)), Int4(std::abs(k) / 10)}; }

struct Sweep {
  QfxTreeView t;
  QfxFactorView f;
  Int4* RETNUM = nullptr;
  Int4* RUN = nullptr;
  Int4 S = 0, T = 0;
  Int W = 0, NLOAD = 0, NRES = 0, SWITCH = 0, UNIT = 0;
  const Int* XCOMB = nullptr;
  const Int* LCOMB = nullptr;
  const Real* FCOMB = nullptr;
  void trace(Int flag, const char* caller, const char* callee) const {
    QFX_ERROR_RETURN(SWITCH, flag, caller, callee, UNIT);
  }
};

// Runs of consecutive retained numbers over the NC columns of JS; returns their count.
Int4 runsOf(const Sweep& s, Int JS, Int4 NC) {
  const Int4* rows = s.f.LINDX.p + (s.t.XLINDX(Int4(JS)) - 1);
  Int4 m = 0;
  s.RUN[m++] = 1;
  for (Int4 k = 2; k <= NC; ++k)
    if (s.RETNUM[rows[k - 1] - 1] != s.RETNUM[rows[k - 2] - 1] + 1) s.RUN[m++] = k;
  s.RUN[m] = NC + 1;
  return m;
}

// The host's retained values of columns F..F+H-1 into the NC x H block B, run by run.
bool askHost(const Sweep& s, Int JS, Int4 NC, Int4 M, Int F, Int H, Real* B, Int4& IERR, Int4 code) {
  const Int4* rows = s.f.LINDX.p + (s.t.XLINDX(Int4(JS)) - 1);
  for (Int4 r = 0; r < M; ++r) {
    Int record[6] = {s.RETNUM[rows[s.RUN[r] - 1] - 1], F, NC, s.RUN[r + 1] - s.RUN[r], H, 0};
    Int st = 0;
    callQFXS68(0, 8, 1, record, B + (s.RUN[r] - 1), s.NRES, st);
    if (st != 0) {
      s.trace(st, "QFXIV2", "QFXS68");
      IERR = code;
      return false;
    }
  }
  return true;
}

// Retained supernode JS.
void QFXIV2(const Sweep& s, Int JS, Int4& IERR) {
  const Int4 P = s.t.XLINDX(Int4(JS)), NC = s.t.XSUPER(Int4(JS + 1)) - s.t.XSUPER(Int4(JS));
  const Int4 M = runsOf(s, JS, NC);
  const MmfKey key = keyOf(s.T);
  const bool one = Int(NC) * s.NRES <= s.W;
  if (s.S == 0) {
    // The partitions the forward solve left must hold exactly the result cases, checked
    // before the host writes into any of them.
    Int have = 0;
    for (Int4 q = P; have < s.NRES; ++q) {
      Int4 nr = 0, h = 0, st = 0;
      MMFINF(key, q, nr, h, st);
      if (st < 0 || nr != NC || h < 1) break;
      have += h;
    }
    if (have != s.NRES) {
      IERR = -9;
      return;
    }
  }
  Int f = 1;
  for (Int4 q = P; f <= s.NRES; ++q) {
    MmfBlock b;
    Int4 nr = NC, h = 0, st = 0;
    if (s.S == 0) {
      // The partitions the forward solve left, as stored.
      MMFGET(key, q, nr, h, b, st);
      if (st < 0 || !b.associated()) {
        s.trace(st, "QFXIV2", "MMFGET");
        IERR = one ? -1 : -3;
        return;
      }
      if (nr != NC || f + h - 1 > s.NRES || h < 1) {
        // Narrower than the result cases (or not this supernode's): nothing is written.
        MMFREL(key, q, nr, h, b, st);
        IERR = -9;
        return;
      }
    } else {
      h = Int4(one ? s.NRES : std::min<Int>(std::max<Int>(s.W / NC, 1), s.NRES - f + 1));
      MMFNEW(key, q, NC, h, b, st);
      if ((st != 0 && st != 801) || !b.associated()) {
        s.trace(st, "QFXIV2", "MMFNEW");
        IERR = one ? -1 : -3;
        return;
      }
    }
    const bool asked = askHost(s, JS, NC, M, f, h, b.data, IERR, one ? -2 : -5);
    MMFPUT(key, q, NC, h, b, st);
    if (!asked) return;
    if (st != 0) {
      s.trace(st, "QFXIV2", "MMFPUT");
      IERR = one ? -1 : -3;
      return;
    }
    f += h;
  }
  if (s.S == 0 && f - 1 != s.NRES) IERR = -9;
}

// Result vectors of internal supernode JS from the load vectors of |S|.
void QFXCMB(const Sweep& s, Int JS, Int4& IERR) {
  const Int4 P = s.t.XLINDX(Int4(JS)), NC = s.t.XSUPER(Int4(JS + 1)) - s.t.XSUPER(Int4(JS));
  const Int4 L = s.t.XLINDX(Int4(JS + 1)) - P;
  const MmfKey src = keyOf(s.S), dst = keyOf(s.T);
  const Int need = std::max(s.NLOAD, s.NRES) * (NC + L);
  const bool one = need <= s.W;
  const Int w = one ? s.NRES : std::max<Int>(s.W / (NC + L), 1);
  Int4 chunk = 0;
  for (Int j0 = 1; j0 <= s.NRES; j0 += w, ++chunk) {
    const Int4 wc = Int4(std::min<Int>(w, s.NRES - j0 + 1));
    MmfBlock r;
    Int4 st = 0;
    MMFNEW(dst, P + chunk, NC, wc, r, st);
    if ((st != 0 && st != 801) || !r.associated()) {
      s.trace(st, "QFXCMB", "MMFNEW");
      IERR = -1;
      return;
    }
    std::fill(r.data, r.data + Int(NC) * wc, 0.0);
    // Does result case j name a load case in a..a+g-1?
    auto wanted = [&](Int a, Int g) {
      for (Int j = j0; j < j0 + wc; ++j)
        for (Int e = s.XCOMB[j - 1]; e < s.XCOMB[j]; ++e)
          if (s.LCOMB[e - 1] >= a && s.LCOMB[e - 1] < a + g) return true;
      return false;
    };
    Int a = 1;
    for (Int4 q = P; a <= s.NLOAD; ++q) {
      Int4 nr = 0, g = 0;
      MMFINF(src, q, nr, g, st);
      if (st < 0 || g < 1 || nr != NC) {
        s.trace(st, "QFXCMB", "MMFGET");
        IERR = -3;
        MMFPUT(dst, P + chunk, NC, wc, r, st);
        return;
      }
      if (wanted(a, g)) {
        MmfBlock b;
        MMFGET(src, q, nr, g, b, st);
        if (st < 0 || !b.associated()) {
          s.trace(st, "QFXCMB", "MMFGET");
          IERR = -3;
          MMFPUT(dst, P + chunk, NC, wc, r, st);
          return;
        }
        for (Int j = j0; j < j0 + wc; ++j)
          for (Int e = s.XCOMB[j - 1]; e < s.XCOMB[j]; ++e) {
            const Int lc = s.LCOMB[e - 1];
            if (lc < a || lc >= a + g) continue;
            const Real fac = s.FCOMB[e - 1];
            const Real* x = b.data + (lc - a) * NC;
            Real* y = r.data + (j - j0) * NC;
            for (Int4 i = 0; i < NC; ++i) y[i] += fac * x[i];
          }
        MMFREL(src, q, nr, g, b, st);
      }
      a += g;
    }
    MMFPUT(dst, P + chunk, NC, wc, r, st);
    if (st != 0) {
      s.trace(st, "QFXCMB", "MMFPUT");
      IERR = one ? -2 : -4;
      return;
    }
  }
}

}  // namespace

void QFXCLR(Int4 INDEX, Int4 ROWS, Int4 KEY, Int4 COLUMNS, Int SWITCH, Int UNIT, Int4& IERR) {
  IERR = 0;
  const MmfKey key = keyOf(KEY);
  MmfBlock b;
  Int4 st = 0;
  MMFNEW(key, INDEX, ROWS, COLUMNS, b, st);
  if ((st != 0 && st != 801) || !b.associated()) {
    IERR = -1;
    return;
  }
  std::fill(b.data, b.data + Int(ROWS) * COLUMNS, 0.0);
  MMFPUT(key, INDEX, ROWS, COLUMNS, b, st);
  if (st != 0) {
    QFX_ERROR_RETURN(SWITCH, st, "QFXCLR", "MMF", UNIT);
    IERR = -2;
  }
}

void QFXINV(QfxDataContext& DATA, QfxMatrixDescriptor& MATRIX, Int NDOF, Int4 NCOL,
            std::array<Int4, 2>& BLOCK, QfxInfo& INFO, Int4* MTREE, Int4* MSIFA, Int4& STATUS) {
  (void)NCOL;
  STATUS = 0;
  const Int NEQ = INFO(8), MAXFRT = INFO(14), NS = INFO(11);
  Int4 a6 = 0, a7 = 0;
  QFX_MATRIX_INFO(MATRIX, nullptr, nullptr, nullptr, nullptr, nullptr, &a6, &a7);
  Sweep s;
  s.T = a7, s.S = 0;
  s.NLOAD = INFO(52);
  s.SWITCH = INFO(49), s.UNIT = INFO(50);
  const Int signedNres = BLOCK[0], NRES = std::abs(signedNres);
  Int I = NEQ + MAXFRT + 2, R = 1;
  const bool combine = INFO(1) == 7 && s.NLOAD != signedNres;
  if (combine) {
    if (s.UNIT > 0)
      writeQfxLine(s.UNIT, "     Load combination with" + rightAligned(s.NLOAD, 6) + " loadcases  " +
                               rightAligned(NRES, 6) + " resultcases.");
    R = s.NLOAD * NRES;
    I += R + NRES + 4;
  }
  QFX_RESERVE_IWORK(I);
  if (I < 0) {
    STATUS = -10;
    return;
  }
  // The factors get the same room as the load-case numbers.
  Int RR = R < 1 ? 2000000 : R + NRES + 4;
  QFX_RESERVE_DWORK(RR);
  if (RR < 0) {
    STATUS = -20;
    return;
  }
  std::vector<Int> comb;
  if (combine) {
    // The combination table's integers (pointer and load-case numbers) as the host writes them.
    try {
      comb.assign(std::size_t(R + NRES + 4), 0);
    } catch (const std::exception&) {
      STATUS = -10;
      return;
    }
    // The work is reserved: the front matrix and the spare matrix change places.
    s.S = s.T;
    s.T = a6;
    QFX_MATRIX_SET6(MATRIX, s.S);
    QFX_MATRIX_SET7(MATRIX, s.T);
    // The spare matrix may still hold the results of an earlier combination.
    MmfKey spare = keyOf(s.T);
    Int4 st = 0;
    MMFCLR(spare, 1, st);
  }
  s.W = INFO(10) / 2;
  if (s.W < 1) s.W = 1000000;
  if (INFO(1) == 6) {
    s.S = s.T;
    INFO(1) = 7;
    s.NLOAD = INFO(52) = NRES;
  }
  BLOCK[0] = Int4(NRES);
  s.NRES = NRES;
  // QFXIV1.
  s.t = qfxTreeView(MTREE, INFO);
  s.f = qfxFactorView(MSIFA, INFO(15), NS);
  s.RETNUM = qfxWork.IWORK.data.data();
  s.RUN = s.RETNUM + NEQ;
  QFX_RETAINED_NUMBERING(DATA, NDOF, INFO, MTREE, MSIFA, s.RETNUM);
  for (Int js = 1; js <= NS; ++js) {
    if (s.t.SUPSEP(Int4(js)) < 1) continue;
    QFXIV2(s, js, STATUS);
    if (STATUS != 0) {
      s.trace(STATUS, "QFXIV1", "QFXIV2");
      return;
    }
  }
  bool noCombinations = false;
  if (s.S != 0 && s.S != s.T) {
    Int* XCOMB = comb.data();
    Int* LCOMB = XCOMB + (NRES + 1);
    Real* FCOMB = qfxWork.DWORK.data.data();
    XCOMB[0] = 1, XCOMB[NRES] = 1;
    Int minus1 = -1, nres = NRES, st = 0;
    callQFXE72(0, 9, 1, &minus1, XCOMB, LCOMB, FCOMB, nres, st);
    if (st < 0) {
      s.trace(st, "QFXIV1", "QFXE72");
      STATUS = -2;
      return;
    }
    noCombinations = st == 1;
    if (!noCombinations) {
      // The table must fit its room, run forward and name load cases of this solve.
      const Int room = std::min<Int>(Int(comb.size()) - (NRES + 1), Int(qfxWork.DWORK.data.size()));
      bool sound = XCOMB[0] == 1 && XCOMB[NRES] - 1 <= room;
      for (Int j = 1; j <= NRES && sound; ++j) sound = XCOMB[j] >= XCOMB[j - 1];
      for (Int e = 1; sound && e < XCOMB[NRES]; ++e) sound = LCOMB[e - 1] >= 1 && LCOMB[e - 1] <= s.NLOAD;
      if (!sound) {
        s.trace(XCOMB[NRES], "QFXIV1", "IWORK");
        STATUS = -2;
        return;
      }
      s.XCOMB = XCOMB, s.LCOMB = LCOMB, s.FCOMB = FCOMB;
    }
  }
  for (Int js = 1; js <= NS && s.S != 0; ++js) {
    if (s.t.SUPSEP(Int4(js)) >= 1) continue;
    const Int4 P = s.t.XLINDX(Int4(js)), NC = s.t.XSUPER(Int4(js + 1)) - s.t.XSUPER(Int4(js));
    if (s.S == s.T || noCombinations) {
      QFXCLR(P, NC, s.T, Int4(NRES), s.SWITCH, s.UNIT, STATUS);
      if (STATUS != 0) {
        s.trace(STATUS, "QFXIV1", "QFXCLR");
        return;
      }
    } else {
      QFXCMB(s, js, STATUS);
      if (STATUS != 0) {
        s.trace(STATUS, "QFXIV1", "QFXCMB");
        return;
      }
    }
  }
  if (s.S != 0 && s.S != s.T) {
    MmfKey key = keyOf(s.S);
    Int4 st = 0;
    MMFCLR(key, 1, st);
  }
}

}  // namespace pelmox
