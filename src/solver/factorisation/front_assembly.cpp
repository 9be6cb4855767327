// Assembly of a supernode's front (see the header).
#include "solver/factorisation/front_assembly.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>

#include "solver/calls/condition_estimate.hpp"
#include "solver/calls/qfx_host_table.hpp"
#include "solver/constraints/element_matrices.hpp"
#include "solver/factorisation/front_layout.hpp"

namespace pelmox {

void QFX_PACKED_COLUMN_STARTS(Int4 N, Int4 M, Int* START) {
  const Int K = std::min(N, M);
  if (K < 1) return;
  for (Int k = 1; k <= K; ++k) START[k - 1] = (k - 1) * N - (k - 1) * (k - 2) / 2 + 1;
  START[K] = START[K - 1] + N - K + 1;
}

void QFX_MARK_POSITIONS(Int4 N, const Int4* LIST, Int4* POS) {
  for (Int4 k = 1; k <= N; ++k) POS[(LIST ? LIST[k - 1] : k) - 1] = N - k + 1;
}

Int4 QFX_RELATIVE_INDICES(Int4 U, Int4 LP, const Int4* PARENT, const Int4* CHILD, Int4* REL) {
  Int4 p = 0, missing = 0;
  for (Int4 j = 0; j < U; ++j) {
    const Int4 c = CHILD[j];
    while (p < LP && PARENT[p] < c) ++p;
    if (p < LP && PARENT[p] == c) {
      REL[j] = ++p;
    } else {
      REL[j] = 0;
      ++missing;
    }
  }
  return missing;
}

void QFX_MAP_INDICES(Int4 U, const Int4* IDX, const Int4* MAP, Int4* OUT) {
  for (Int4 k = 0; k < U; ++k) OUT[k] = IDX[k] != 0 ? MAP[IDX[k] - 1] : 0;
}

namespace {

// Adds N entries of FROM into TO, four at a time as two vector adds, then a last pair and a
// last entry: every entry gets its one addition, as added one by one.
inline void addRun(Int4 n, const Real* __restrict from, Real* __restrict to) {
  Int4 k = 0;
  RealPair a, b, c, d;
  for (; k + 4 <= n; k += 4) {
    std::memcpy(&a, to + k, sizeof a), std::memcpy(&c, to + k + 2, sizeof c);
    std::memcpy(&b, from + k, sizeof b), std::memcpy(&d, from + k + 2, sizeof d);
    a += b, c += d;
    std::memcpy(to + k, &a, sizeof a), std::memcpy(to + k + 2, &c, sizeof c);
  }
  if (k + 2 <= n) {
    std::memcpy(&a, to + k, sizeof a), std::memcpy(&b, from + k, sizeof b);
    a += b;
    std::memcpy(to + k, &a, sizeof a);
    k += 2;
  }
  if (k < n) to[k] += from[k];
}

}  // namespace

void QFX_EXTEND_ADD(Int4 N, Int4 NCOL, Int4 U, const Int* XCOL, const Int* SRCSTART,
                    const Int4* MAPPED, const Real* SRC, Real* FACTOR, Real* UPDATE,
                    const Int4* RUNEND, Int4 I0, Int4 I1) {
  const Int FACSIZE = XCOL[NCOL] - 1;
  if (I1 < 0) I1 = U;
  for (Int4 i = I0; i <= I1; ++i) {
    const Int4 mi = MAPPED[i - 1];
    if (mi == 0) continue;
    const Int4 c = N - mi + 1;
    Real* target = c <= NCOL ? FACTOR : UPDATE;
    if (!target) break;  // update columns follow; nothing more to add without UPDATE
    const Int top = XCOL[c] - (c <= NCOL ? 0 : FACSIZE);
    const Real* s = SRC + (SRCSTART[i - 1] - 1) - i;  // s[j] is source entry (j, i)
    if (!RUNEND) {
      for (Int4 j = i; j <= U; ++j) {
        const Int4 mj = MAPPED[j - 1];
        if (mj != 0) target[top - mj - 1] += s[j];
      }
      continue;
    }
    for (Int4 j = i; j <= U;) {
      const Int4 mj = MAPPED[j - 1], e = RUNEND[j - 1];
      if (mj != 0) addRun(e - j + 1, s + j, target + (top - mj - 1));
      j = e + 1;
    }
  }
}

namespace {

// MAPPED(j) = N - REL(j) + 1 of the source rows LIST in the front rows FRONTIDX; false when a
// source row is not in the front.
bool mapRows(Int4 N, const Int4* FRONTIDX, Int4 U, const Int4* LIST, QfxAssemblyWork& W) {
  const Int4 missing = QFX_RELATIVE_INDICES(U, N, FRONTIDX, LIST, W.REL.data());
  for (Int4 j = 0; j < U; ++j) W.MAPPED[std::size_t(j)] = W.REL[std::size_t(j)] ? N - W.REL[std::size_t(j)] + 1 : 0;
  return missing == 0;
}

// Runs shorter than this on average (a node's three freedoms) go in row by row: the slices
// would cost more than they save.
constexpr Int4 kShortestRuns = 4;

// Source column I1 behind column I0 - 1 of a lower triangle of order U such that columns I0..I1
// hold about SHARE of its entries (at least column I0; I0 <= U).
Int4 columnsHolding(Int4 U, Int4 I0, Real share) {
  const auto before = [U](Real i) { return i * U - i * (i - 1.0) / 2.0; };  // entries of 1..i
  const Real goal = before(Real(I0) - 1.0) + share;
  Int4 lo = I0, hi = U;
  while (lo < hi) {
    const Int4 mid = lo + (hi - lo) / 2;
    if (before(Real(mid)) >= goal) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

// Run ends of a source mapped by mapRows, in REL: the last row of each row's run of
// consecutive front rows; null where the runs are too short to pay.
const Int4* markRuns(Int4 U, QfxAssemblyWork& W) {
  const Int4* MAPPED = W.MAPPED.data();
  Int4* RUNEND = W.REL.data();
  Int4 runs = 0;
  for (Int4 j = U; j >= 1; --j) {
    const bool joins = j < U && MAPPED[j] != 0 && MAPPED[j] == MAPPED[j - 1] - 1;
    RUNEND[j - 1] = joins ? RUNEND[j] : j;
    runs += !joins;
  }
  return U >= kShortestRuns * runs ? RUNEND : nullptr;
}

// Extend-add of source columns I0..I1 of a source mapped by mapRows and marked by markRuns
// (ENDS; see QFX_EXTEND_ADD). With a TEAM and at least kQfxTeamEntries source entries in
// those columns, they are cut into ranges of about equal entries that the team's threads add.
void addMapped(Int4 N, Int4 NCOL, Int4 U, const Int* XCOL, const Real* SRC, Real* FACTOR,
               Real* UPDATE, QfxAssemblyWork& W, const Int4* ends, Int4 I0, Int4 I1,
               QfxFrontTeam* TEAM = nullptr) {
  const Int4* MAPPED = W.MAPPED.data();
  const auto before = [U](Real i) { return i * U - i * (i - 1.0) / 2.0; };  // entries of 1..i
  const Real entries = before(Real(I1)) - before(Real(I0) - 1.0);
  if (!TEAM || TEAM->size() < 2 || entries < Real(kQfxTeamEntries)) {
    QFX_EXTEND_ADD(N, NCOL, U, XCOL, W.SRCSTART.data(), MAPPED, SRC, FACTOR, UPDATE, ends, I0, I1);
    return;
  }
  // Four ranges a thread (64 at most), taken in turn, so that a thread held up elsewhere
  // delays little.
  std::array<Int4, 65> first;
  const Int ranges = std::min<Int>({4 * TEAM->size(), Int(first.size()) - 1, Int(I1 - I0 + 1)});
  first.fill(I1 + 1);
  first[0] = I0;
  for (Int k = 1; k < ranges && first[std::size_t(k - 1)] <= I1; ++k)
    first[std::size_t(k)] =
        std::min(I1, columnsHolding(U, first[std::size_t(k - 1)], entries / Real(ranges))) + 1;
  auto range = [&](Int k) {
    const Int4 i0 = first[std::size_t(k)], i1 = first[std::size_t(k + 1)] - 1;
    if (i0 <= i1) QFX_EXTEND_ADD(N, NCOL, U, XCOL, W.SRCSTART.data(), MAPPED, SRC, FACTOR, UPDATE, ends, i0, i1);
  };
  TEAM->run(ranges, range);
}

}  // namespace

void QFXFA2(const QfxDataContext& DATA, Int NEL, Int DMAX, Int NIWK, Int FETCH, Int& NENTRY,
            const Int4* STEPEL, QfxAssemblyWork& WORK, Int& POS, Real* ELMATS, Int LENELS,
            Real* ELMAT, Int LENEL, QfxTraceback& TRACE) {
  (void)DMAX;
  Int4 code = 0;
  if (FETCH != 0) code = -8;
  else if (NEL + 1 > Int(WORK.ELPTR.size()) || NEL + 1 > Int(WORK.XDOF.size())) code = -9;
  if (code == 0 && NEL >= 1) {
    Int total = 0;
    QFXFEA(DATA, NEL, total, WORK.ELPTR.data(), WORK.XDOF.data(), STEPEL);
    NENTRY += total;
    if (WORK.ELPTR[std::size_t(NEL)] - 1 > Int(WORK.ELVAR.size())) code = -9;
    Int H = 1;
    for (Int i = 1; i <= NEL && code == 0; ++i) {
      const Int E = STEPEL[i - 1];
      const Int U = WORK.ELPTR[std::size_t(i)] - WORK.ELPTR[std::size_t(i - 1)];
      const Int expected = WORK.XDOF[std::size_t(i)] - WORK.XDOF[std::size_t(i - 1)];
      if (expected > Int(WORK.DOFS.size()) || expected > NIWK ||
          H + expected * (expected + 1) / 2 - 1 > LENEL || POS + U * (U + 1) / 2 - 1 > LENELS) {
        code = -9;
        break;
      }
      Int element = E, pos[2] = {1, 1}, nvec = 0, status = 0;
      callQFXE58(0, 1, 1, &element, pos, WORK.DOFS.data(), ELMAT + (H - 1), nvec, status);
      const Int V = pos[1] - pos[0];
      if (status != 0 || V != expected) {
        code = -6;
        break;
      }
      Int4 err = 0;
      QFXFEB(DATA, E, U, V, WORK.ELVAR.data() + (WORK.ELPTR[std::size_t(i - 1)] - 1),
             WORK.IWK.data(), ELMAT + (H - 1), ELMATS + (POS - 1), Int(WORK.IWK.size()),
             DATA.unit, err, &WORK.element);
      if (err != 0) {
        code = -7;
        break;
      }
      POS += U * (U + 1) / 2;
      H += V * (V + 1) / 2;
    }
  }
  if (code != 0) QFX_TRACEBACK_PUSH(TRACE, code, "QFXFA2");
}

void QFXFA3(Int NEL, Int4 N, Int4 NCOL, const Int4* FRONTIDX, QfxAssemblyWork& WORK,
            const Int* XCOL, Real* FACTOR, Real* UPDATE, const Real* ELMATS, Int LENGTH,
            QfxTraceback& TRACE, Real* DIAG, Real* ROWSUM, std::array<Real, 4>& PIVCHK) {
  Int h = 1;
  for (Int i = 1; i <= NEL; ++i) {
    const Int4 U = Int4(WORK.ELPTR[std::size_t(i)] - WORK.ELPTR[std::size_t(i - 1)]);
    const Int W = Int(U) * (U + 1) / 2;
    if (h + W - 1 > LENGTH) return QFX_TRACEBACK_PUSH(TRACE, -1, "QFXFA3");
    const Int4* vars = WORK.ELVAR.data() + (WORK.ELPTR[std::size_t(i - 1)] - 1);
    if (U >= 1) {
      QFX_PACKED_COLUMN_STARTS(U, U, WORK.SRCSTART.data());
      if (!mapRows(N, FRONTIDX, U, vars, WORK)) return QFX_TRACEBACK_PUSH(TRACE, -2, "QFXFA3");
      if (FACTOR)
        addMapped(N, NCOL, U, XCOL, ELMATS + (h - 1), FACTOR, NCOL < N ? UPDATE : nullptr, WORK,
                  markRuns(U, WORK), 1, U);
      QFX_ROW_SUM_MAX(U, vars, ELMATS + (h - 1), DIAG, ROWSUM, PIVCHK);
    }
    h += W;
  }
}

void QFXFA4(Int4 E, Int4 N, Int4 NCOL, const Int4* XSUPER, const Int4* XLINDX,
            const Int4* FRONTIDX, const Int4* LINDX, const Int* XCOL, QfxAssemblyWork& WORK,
            Real* FACTOR, Real* UPDATE, const Real* CHILDUPD, QfxTraceback& TRACE,
            QfxFrontTeam* TEAM, const QfxConsumedWords& CONSUMED) {
  const Int4 first = XLINDX[E - 1] + XSUPER[E] - XSUPER[E - 1];
  const Int4 U = XLINDX[E] - first;
  if (U < 1) return;
  QFX_UPDATE_POSITIONS(U, WORK.SRCSTART.data());
  if (!mapRows(N, FRONTIDX, U, LINDX + (first - 1), WORK)) return QFX_TRACEBACK_PUSH(TRACE, -2, "QFXFA4");
  if (!FACTOR) return;
  Real* update = NCOL < N ? UPDATE : nullptr;
  const Int4* ends = markRuns(U, WORK);
  if (!CONSUMED) return addMapped(N, NCOL, U, XCOL, CHILDUPD, FACTOR, update, WORK, ends, 1, U, TEAM);
  // Column ranges of about kQfxConsumedWords entries one after the other; the update's columns
  // lie one behind the other, so that column I1 ends the words read for good.
  for (Int4 i0 = 1; i0 <= U;) {
    const Int4 i1 = columnsHolding(U, i0, Real(kQfxConsumedWords));
    addMapped(N, NCOL, U, XCOL, CHILDUPD, FACTOR, update, WORK, ends, i0, i1, TEAM);
    CONSUMED(WORK.SRCSTART[std::size_t(i1 - 1)] + (U - i1));
    i0 = i1 + 1;
  }
}

bool addChildUpdatesTogether(Int4 N, Int4 NCOL, const Int4* XSUPER, const Int4* XLINDX,
                             const Int4* FRONTIDX, const Int4* LINDX, const Int* XCOL, Real* FACTOR,
                             Real* UPDATE, std::vector<QfxChildUpdate>& CHILDREN,
                             QfxTraceback& TRACE, QfxFrontTeam* TEAM, Int RANGEWORDS,
                             const QfxClearColumns& CLEAR) {
  if (CHILDREN.size() > kQfxChildrenTogether) return false;
  // Each child's rows mapped first: a row the front lacks stops everything before any add.
  struct Cursor {
    Int4 U = 0, next = 1;
    const Int4* ends = nullptr;
  };
  std::array<Cursor, kQfxChildrenTogether> at{};
  for (std::size_t k = 0; k < CHILDREN.size(); ++k) {
    QfxChildUpdate& ch = CHILDREN[k];
    const Int4 first = XLINDX[ch.E - 1] + XSUPER[ch.E] - XSUPER[ch.E - 1];
    at[k].U = XLINDX[ch.E] - first;
    if (at[k].U < 1) continue;
    QFX_UPDATE_POSITIONS(at[k].U, ch.work->SRCSTART.data());
    if (!mapRows(N, FRONTIDX, at[k].U, LINDX + (first - 1), *ch.work)) {
      QFX_TRACEBACK_PUSH(TRACE, -2, "QFXFA4");
      return true;
    }
    at[k].ends = markRuns(at[k].U, *ch.work);
  }
  Real* update = NCOL < N ? UPDATE : nullptr;
  // Front columns C0 + 1 .. C1 of about RANGEWORDS words, then every child's source columns
  // that go there (a source column's front column ascends with it).
  for (Int4 c0 = 0; c0 < N;) {
    Int4 c1 = c0 + 1;
    while (c1 < N && XCOL[c1] - XCOL[c0] < RANGEWORDS) ++c1;
    if (CLEAR) CLEAR(c0, c1);
    for (std::size_t k = 0; k < CHILDREN.size(); ++k) {
      Cursor& cur = at[k];
      QfxChildUpdate& ch = CHILDREN[k];
      const Int4* MAPPED = ch.work->MAPPED.data();
      const Int4 i0 = cur.next;
      Int4 i1 = i0 - 1;
      while (i1 < cur.U && N - MAPPED[i1] + 1 <= c1) ++i1;
      if (i1 < i0) continue;
      addMapped(N, NCOL, cur.U, XCOL, ch.update, FACTOR, update, *ch.work, cur.ends, i0, i1, TEAM);
      cur.next = i1 + 1;
      if (ch.consumed) ch.consumed(ch.work->SRCSTART[std::size_t(i1 - 1)] + (cur.U - i1));
    }
    c0 = c1;
  }
  return true;
}

void QFX_COUNT_BELOW(Int4 NR, Int4 n, const Int4* ROWS, const Int4* SRC, Int4 LAST, Int4& FM,
                     Int4& FO) {
  FM = FO = 0;
  if (n < 1) return;
  if (NR < 1) {
    FM = FO = n;
    return;
  }
  const Int4 a = ROWS[0];
  while (FM < n && SRC[FM] < a) ++FM;
  FO = FM;
  if (FM == n) return;
  Int4 ib = FM, ic = 0;
  for (;;) {
    const Int4 b = SRC[ib], c = ROWS[ic];
    if (b < c) {
      if (++ib >= n) break;
      continue;
    }
    if (b <= LAST) ++FO;
    if (ib + 1 >= n || ic + 1 >= NR) break;
    ++ib, ++ic;
  }
}

void QFX_ADD_PARTITION_COLUMNS(Int4 N, Int4 n, Int F, Int O, Int4 FIRST, Int4 LASTC,
                               const Int* XCOL, const Int* SRCSTART, const Int4* MAPPED,
                               const Real* SRC, Real* TGT) {
  for (Int4 i = FIRST; i <= LASTC; ++i) {
    const Int4 mi = MAPPED[i - 1];
    if (mi == 0) continue;
    const Int4 t = N - mi + 1;
    const Int top = XCOL[t] - F;
    const Real* s = SRC + (SRCSTART[i - 1] - O - 1) - i;
    for (Int4 j = i; j <= n; ++j) {
      const Int4 mj = MAPPED[j - 1];
      if (mj != 0) TGT[top - mj - 1] += s[j];
    }
  }
}

}  // namespace pelmox
