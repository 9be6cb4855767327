// Subtrees factorised in threads (see the header). A thread's front step is the in-memory step
// of the group loop without the store: the front's factor part and update get their place in
// the subtree's private areas, the children's updates are added last child first, the group's
// elements from the kept groups, and the pivot columns are eliminated by the front kernels.
#include "solver/factorisation/subtree_parallel.hpp"

#include <algorithm>
#include <cstring>
#include <new>

#include "deps/blas_lapack.hpp"
#include "platform/large_memory.hpp"
#include "solver/calls/solver_state.hpp"
#include "solver/factorisation/front_layout.hpp"

namespace pelmox {

Int qfxFactorisationThreads() {
  const Int set = qfxState.factorisationThreads;
  return std::max<Int>(1, set > 0 ? set : Int(openblas_get_num_threads()));
}

int qfxFrontBlasThreads(Int N, int BLASTHREADS) {
  return N < kQfxThreadedFrontOrder ? 1 : std::max(1, BLASTHREADS);
}

void QfxKeptGroups::keep(Int K, Int NEL, const QfxAssemblyWork& WORK, const Real* MATS,
                         Int LENGTH) {
  Group& g = groups[std::size_t(K)];
  const Int nvar = NEL >= 1 ? WORK.ELPTR[std::size_t(NEL)] - 1 : 0;
  g.ELPTR.assign(WORK.ELPTR.begin(), WORK.ELPTR.begin() + (NEL + 1));
  g.ELVAR.assign(WORK.ELVAR.begin(), WORK.ELVAR.begin() + nvar);
  g.ELMATS.assign(MATS, MATS + LENGTH);
}

void QfxKeptGroups::load(Int K, QfxAssemblyWork& WORK, Real* MATS, Int CAP) const {
  const Group& g = groups[std::size_t(K)];
  std::copy(g.ELPTR.begin(), g.ELPTR.end(), WORK.ELPTR.begin());
  std::copy(g.ELVAR.begin(), g.ELVAR.end(), WORK.ELVAR.begin());
  const Int n = std::min(CAP, Int(g.ELMATS.size()));
  if (MATS && n > 0) std::copy(g.ELMATS.begin(), g.ELMATS.begin() + n, MATS);
}

namespace {

// Multiply-adds of eliminating NCOL pivots from a front of order N: sum of m² for m from
// N - NCOL + 1 to N.
Real frontFlops(Int N, Int NCOL) {
  const auto s = [](Real m) { return m * (m + 1.0) * (2.0 * m + 1.0) / 6.0; };
  return s(Real(N)) - s(Real(N - NCOL));
}

}  // namespace

std::vector<QfxSubtree> QFX_CHOOSE_SUBTREES(Int NS, Int NGRP, const QfxTreeView& tree,
                                            const Int4* ROWS, Int THREADS, Int FROM, Int TO) {
  std::vector<QfxSubtree> chosen;
  if (TO < 1 || TO > NS) TO = NS;
  FROM = std::max<Int>(FROM, 1);
  if (NS < 2 || THREADS < 2 || TO - FROM < 1) return chosen;
  // Supernodes FROM..TO at [js - FROM + 1]; a child below FROM leaves its parent unfit.
  const bool range = FROM > 1 || TO < NS;
  const std::size_t n = std::size_t(TO - FROM + 2);
  std::vector<Int> parent(n, 0), low(n, 0), count(n, 0), group(n, 0);
  std::vector<Real> flops(n, 0.0);
  std::vector<char> fit(n, 0);
  const auto at = [FROM](Int js) { return std::size_t(js - FROM + 1); };
  for (Int K = 1; K <= NGRP; ++K) {
    if (tree.STPSUP(Int4(K + 1)) <= FROM) continue;
    if (tree.STPSUP(Int4(K)) > TO) break;
    for (Int js = std::max<Int>(tree.STPSUP(Int4(K)), FROM); js < tree.STPSUP(Int4(K + 1)) && js <= TO; ++js)
      group[at(js)] = K;
  }
  // Children come before their parent: flops, extent and fitness build up from the leaves.
  for (Int js = FROM; js <= TO; ++js) {
    const std::size_t j = at(js);
    const Int ncol = tree.XSUPER(Int4(js + 1)) - tree.XSUPER(Int4(js));
    flops[j] += frontFlops(ROWS[js - 1], ncol);
    low[j] = js, count[j] += 1;
    bool ok = tree.STKPLN.p[(js - 1) * 8 + 2] >= 0 && tree.SUPSEP(Int4(js)) < 1 && group[j] >= 1;
    for (Int k = tree.XCHILD(Int4(js)); k < tree.XCHILD(Int4(js + 1)); ++k) {
      const Int c = tree.CHILD(Int4(k));
      if (c < 1 || c >= js) return chosen;  // not numbered children first: no threads
      if (c < FROM) {
        ok = false, low[j] = std::min(low[j], c);
        continue;
      }
      const std::size_t cj = at(c);
      parent[cj] = js;
      flops[j] += flops[cj], count[j] += count[cj];
      low[j] = std::min(low[j], low[cj]);
      ok = ok && fit[cj];
    }
    fit[j] = ok && count[j] == js - low[j] + 1;
  }
  const auto whole = [&](Int js) { return fit[at(js)] != 0; };
  // The whole tree starts from its roots; a range from its largest whole subtrees.
  std::vector<Int> cand;
  for (Int js = FROM; js <= TO; ++js) {
    const Int p = parent[at(js)];
    if (range ? whole(js) && (p == 0 || !whole(p)) : p == 0) cand.push_back(js);
  }
  const std::size_t target = std::size_t(2 * THREADS);
  for (Int guard = 0; guard <= NS && !cand.empty(); ++guard) {
    std::size_t b = 0;
    Real sum = 0.0;
    for (std::size_t i = 0; i < cand.size(); ++i) {
      sum += flops[at(cand[i])];
      if (flops[at(cand[i])] > flops[at(cand[b])]) b = i;
    }
    const Int B = cand[b];
    const bool small = flops[at(B)] <= sum / Real(THREADS);
    if (whole(B) && cand.size() >= target && small) break;
    const Int c0 = tree.XCHILD(Int4(B)), c1 = tree.XCHILD(Int4(B + 1));
    if (c0 == c1 && whole(B)) break;  // the largest cannot be split further
    cand.erase(cand.begin() + std::ptrdiff_t(b));
    for (Int k = c0; k < c1; ++k) cand.push_back(tree.CHILD(Int4(k)));
  }
  std::sort(cand.begin(), cand.end());
  for (const Int js : cand) {
    if (!whole(js)) continue;
    QfxSubtree s;
    s.FIRST = low[at(js)], s.LAST = js;
    s.GROUP0 = group[at(s.FIRST)], s.GROUP1 = group[at(js)];
    s.FLOPS = flops[at(js)];
    // The update stack as the thread will run it (see QFX_FACTOR_SUBTREE).
    Int top = 0;
    for (Int j = s.FIRST; j <= js; ++j) {
      const Int N = ROWS[j - 1], ncol = tree.XSUPER(Int4(j + 1)) - tree.XSUPER(Int4(j));
      const Int upd = QFX_UPDATE_SIZE(N, ncol);
      s.FACTORWORDS += QFX_FACTOR_SIZE(N, ncol);
      Int below = 0;
      for (Int k = tree.XCHILD(Int4(j)); k < tree.XCHILD(Int4(j + 1)); ++k) {
        const Int c = tree.CHILD(Int4(k));
        below += QFX_UPDATE_SIZE(ROWS[c - 1], tree.XSUPER(Int4(c + 1)) - tree.XSUPER(Int4(c)));
      }
      s.STACKWORDS = std::max(s.STACKWORDS, top + upd);
      top += upd - below;
    }
    chosen.push_back(s);
  }
  if (chosen.size() < 2) chosen.clear();
  return chosen;
}

namespace {

// Calls EACH(word) with every word of the tree QFX_CHOOSE_SUBTREES reads for the whole tree, in
// one order (see QfxKeptSubtrees); stops and returns false as soon as EACH does, or when a child
// list reaches outside CHILD's NS + 1 words (such a tree is not kept).
template <class F>
bool choiceInputs(Int NS, Int NGRP, const QfxTreeView& tree, const Int4* ROWS, F each) {
  for (Int K = 1; K <= NGRP + 1; ++K)
    if (!each(tree.STPSUP(Int4(K)))) return false;
  for (Int js = 1; js <= NS + 1; ++js)
    if (!each(tree.XSUPER(Int4(js))) || !each(tree.XCHILD(Int4(js)))) return false;
  for (Int js = 1; js <= NS; ++js) {
    for (Int k = tree.XCHILD(Int4(js)); k < tree.XCHILD(Int4(js + 1)); ++k)
      if (k < 1 || k > NS + 1 || !each(tree.CHILD(Int4(k)))) return false;
    const Int4 flags = Int4(tree.STKPLN.p[(js - 1) * 8 + 2] >= 0) | Int4(tree.SUPSEP(Int4(js)) < 1) << 1;
    if (!each(ROWS[js - 1]) || !each(flags)) return false;
  }
  return true;
}

}  // namespace

void resetKeptSubtrees() { qfxKeptSubtrees = QfxKeptSubtrees{}; }

std::vector<QfxSubtree> keptChosenSubtrees(Int NS, Int NGRP, const QfxTreeView& tree, const Int4* ROWS,
                                           Int THREADS, QfxKeptSubtrees& KEPT) {
  if (KEPT.NS == NS && KEPT.NGRP == NGRP && KEPT.THREADS == THREADS && NS >= 1) {
    std::size_t at = 0;
    const std::vector<Int4>& w = KEPT.inputs;
    if (choiceInputs(NS, NGRP, tree, ROWS, [&](Int4 v) { return at < w.size() && w[at++] == v; }) &&
        at == w.size())
      return KEPT.chosen;
  }
  std::vector<QfxSubtree> chosen = QFX_CHOOSE_SUBTREES(NS, NGRP, tree, ROWS, THREADS);
  KEPT = QfxKeptSubtrees{};
  try {
    if (NS >= 1 && choiceInputs(NS, NGRP, tree, ROWS, [&](Int4 v) {
          KEPT.inputs.push_back(v);
          return true;
        })) {
      KEPT.chosen = chosen;
      KEPT.NS = NS, KEPT.NGRP = NGRP, KEPT.THREADS = THREADS;
    } else {
      KEPT = QfxKeptSubtrees{};
    }
  } catch (const std::bad_alloc&) {
    KEPT = QfxKeptSubtrees{};
  }
  return chosen;
}

bool QFX_RESERVE_SUBTREE_WORK(const QfxSubtreeInputs& in, QfxSubtreeWork& w) {
  try {
    QfxAssemblyWork& a = w.assembly;
    const std::size_t wide = std::size_t(std::max(in.widest, in.MAXFRT));
    a.REL.assign(wide, 0), a.MAPPOS.assign(wide, 0), a.MAPPED.assign(wide, 0);
    a.SRCSTART.assign(wide + 1, 0);
    a.ELPTR.assign(std::size_t(in.maxElements + 1), 0);
    a.XDOF.assign(std::size_t(in.maxElements + 1), 0);
    a.ELVAR.assign(std::size_t(std::max<Int>(in.maxVariables, 0)), 0);
    w.BLK.assign(std::size_t(in.MAXFRT / 64 + 4), 0);
    w.DPOS.assign(std::size_t(in.MAXFRT + 1), 0);
    w.XCOL.assign(std::size_t(in.MAXFRT + 1), 0);
    w.diagScratch.assign(std::size_t(std::max<Int>(in.NEQ, 0)), 0.0);
    w.rowSumScratch.assign(std::size_t(std::max<Int>(in.NEQ, 0)), 0.0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return QFX_RESERVE_ELIMINATION_WORK(w.elimination, in.MAXFRT);
}

Int qfxSubtreeWorkReals(Int MAXFRT, Int NEQ) {
  // The elimination's two panels and its block of 64 front columns, its two 64 x 64 squares,
  // and the scratch of the diagonal and the row sums.
  constexpr Int block = 64;
  const Int n = std::max<Int>(MAXFRT, 1);
  return n * (2 * Int(kQfxPanelWidth) + block) + 2 * block * block + 2 * std::max<Int>(NEQ, 0);
}

bool qfxKeepRootUpdate(QfxSubtreeResult& R, Int WORDS) {
  QfxPrivateReals root(allocateReals(std::size_t(std::max<Int>(WORDS, 1))));
  if (!root) return false;
  if (WORDS >= 1) std::memcpy(root.get(), R.stack.get(), std::size_t(WORDS) * sizeof(Real));
  R.stack = std::move(root);
  return true;
}

bool QFX_FACTOR_SUBTREE(const QfxSubtreeInputs& in, const QfxSubtree& S, QfxSubtreeWork& w,
                        QfxSubtreeResult& R) {
  const QfxTreeView& t = *in.tree;
  const QfxFactorView& f = *in.fac;
  const Int F0 = f.XLNZ(S.FIRST);
  if (f.XLNZ(S.LAST + 1) - F0 != S.FACTORWORDS) return false;
  const std::size_t fronts = std::size_t(S.LAST - S.FIRST + 1);
  if (!in.factorArea) R.factor.reset(allocateReals(std::size_t(std::max<Int>(S.FACTORWORDS, 1))));
  R.stack.reset(allocateReals(std::size_t(std::max<Int>(S.STACKWORDS, 1))));
  if ((!in.factorArea && !R.factor) || !R.stack) return false;
  R.nneg.assign(fronts, 0);
  R.kinfo.assign(fronts, 0);
  // Update stack: a front's update goes above its children's, which lie on top in the order
  // they were made; once the front is eliminated they go and its update moves down to the
  // first of them.
  std::vector<Int> at(fronts, 0);
  Int top = 0;
  std::array<Real, 4> piv{in.threshold, 1.0, 1.0, 0.0};
  QfxTraceback trace;
  Int K = S.GROUP0;
  for (Int JS = S.FIRST; JS <= S.LAST; ++JS) {
    while (t.STPSUP(Int4(K + 1)) <= JS) ++K;
    const Int4 N = Int4(t.XLINDX(Int4(JS + 1)) - t.XLINDX(Int4(JS)));
    const Int4 NCOL = Int4(t.XSUPER(Int4(JS + 1)) - t.XSUPER(Int4(JS)));
    const Int LNLCOL = f.XLNZ(JS + 1) - f.XLNZ(JS), LENUPD = f.XUPD(JS + 1) - f.XUPD(JS);
    const Int4* IDX = f.LINDX.p + (t.XLINDX(Int4(JS)) - 1);
    if (N > in.MAXFRT) return false;
    Int facnew = 0, facanc = 0;
    Int4 NPB = 0, NB = 0;
    QFX_FRONT_LAYOUT(N, NCOL, w.DPOS.data(), facnew, facanc, NPB, NB, w.BLK.data());
    if (facnew != LNLCOL || facanc != LENUPD) return false;
    w.XCOL[0] = 1;
    QFX_COLUMN_OFFSETS(N, NB, w.BLK.data(), w.XCOL.data());
    Int base = top;
    for (Int k = t.XCHILD(Int4(JS)); k < t.XCHILD(Int4(JS + 1)); ++k)
      if (f.XUPD(t.CHILD(Int4(k)) + 1) - f.XUPD(t.CHILD(Int4(k))) >= 1)
        base = std::min(base, at[std::size_t(t.CHILD(Int4(k)) - S.FIRST)]);
    if (top + LENUPD > S.STACKWORDS) return false;
    Real* FACTOR = in.factorArea ? in.factorArea + (f.XLNZ(JS) - in.factorFrom) : R.factor.get() + (f.XLNZ(JS) - F0);
    Real* UPDATE = LENUPD >= 1 ? R.stack.get() + top : nullptr;
    std::memset(FACTOR, 0, std::size_t(LNLCOL) * sizeof(Real));
    if (UPDATE) std::memset(UPDATE, 0, std::size_t(LENUPD) * sizeof(Real));
    for (Int k = t.XCHILD(Int4(JS + 1)) - 1; k >= t.XCHILD(Int4(JS)); --k) {
      const Int4 E = t.CHILD(Int4(k));
      if (f.XUPD(E + 1) - f.XUPD(E) < 1) continue;
      QFXFA4(E, N, NCOL, t.XSUPER.p, t.XLINDX.p, IDX, f.LINDX.p, w.XCOL.data(), w.assembly,
             FACTOR, UPDATE, R.stack.get() + at[std::size_t(E - S.FIRST)], trace);
      if (!trace.empty()) return false;
    }
    if (JS == t.STPSUP(Int4(K))) {
      const Int nel = t.XSTEP(Int4(K + 1)) - t.XSTEP(Int4(K));
      in.kept->load(K, w.assembly, nullptr, 0);
      const Int length = std::min<Int>(t.STKPLN.p[(JS - 1) * 8 + 5], in.elementArea);
      std::array<Real, 4> scratch = piv;
      QFXFA3(nel, N, NCOL, IDX, w.assembly, w.XCOL.data(), FACTOR, UPDATE, in.kept->matrices(K),
             length, trace, w.diagScratch.data(), w.rowSumScratch.data(), scratch);
      if (!trace.empty()) return false;
    }
    if (NCOL >= 1 && w.elimination.maxfrt < N) return false;
    Int4 KINFO = 0;
    const Real* D = in.DIAG + (t.XSUPER(Int4(JS)) - 1);
    if (in.ldlt)
      QFX_FRONT_FACTOR_LDLT(N, NCOL, NPB, NB, w.BLK.data(), w.DPOS.data(), FACTOR, UPDATE, D,
                            piv.data(), w.elimination, KINFO);
    else
      QFX_FRONT_FACTOR_CHOL(N, NCOL, NPB, NB, w.BLK.data(), w.DPOS.data(), FACTOR, UPDATE, D,
                            piv.data(), w.elimination, KINFO);
    if (KINFO < 0) return false;
    const std::size_t j = std::size_t(JS - S.FIRST);
    if (KINFO > 0) {
      for (Int4 i = 1; i <= NCOL; ++i) R.nneg[j] += FACTOR[w.DPOS[std::size_t(i - 1)] - 1] < 0.0;
      R.kinfo[j] = KINFO;
    }
    if (UPDATE && base < top) std::memmove(R.stack.get() + base, UPDATE, std::size_t(LENUPD) * sizeof(Real));
    at[j] = base;
    top = base + LENUPD;
  }
  R.pivotMin = piv[1];
  return true;
}

}  // namespace pelmox
