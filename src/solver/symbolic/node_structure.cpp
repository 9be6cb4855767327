// QFX node structure and element graph (see the header). All work space is one scratch block
// per call; nothing is allocated per node or per element.
#include "solver/symbolic/node_structure.hpp"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "platform/units.hpp"
#include "solver/calls/psl_trace_lines.hpp"
#include "solver/calls/qfx_lifecycle.hpp"
#include "solver/calls/qfx_traceback.hpp"
#include "solver/ordering/graph_and_sort_utilities.hpp"

namespace pelmox {

// Builds the solver's nodes and element lists in one integer block that is cut into eight adjacent
// segments, and derives graph statistics from them. QFXSAS checks the counts and the block's size,
// QFXSA1 fills the segments from the host lists and then calls the merge and the component count,
// and layMsica alone decides where each segment starts. Those starts depend on the counts, so
// after a merge the live segments are copied out, the block laid again and the copies put back.
// Stored indices and pointers are 1-based, the arrays 0-based, hence the subtractions of 1.
MsicaSegments layMsica(Int4* MSICA, Int NEL, Int N, Int G, Int NEQ) {
  MsicaSegments s;
  s.XELNOD = MSICA;
  s.XNODEL = s.XELNOD + (NEL + 1);
  s.XNODES = s.XNODEL + (N + 1);
  s.NODES = s.XNODES + (N + 1);
  s.PERM = s.NODES + NEQ;
  s.ELNOD = s.PERM + N;
  s.NODEL = s.ELNOD + G;
  s.NODSEP = s.NODEL + (G + N);
  return s;
}

namespace {

// The element lists over the host nodes and equations, and the classes of their equations.
struct HostModel {
  const IntRef &XELNDH, &ELNDH, &XDOFH, &KSTAT, &XCEQ, &CEQ, &MEQN;
};

}  // namespace

// Works by counting shared elements: for each node x not yet settled, the elements it has in
// common with each neighbour are counted, and neighbours with the same element set are absorbed.
// Needs valid ELNOD and NODEL lists and NODSEP on entry; with nothing to merge it returns 0 and
// leaves every segment as it was.
Int QFX_MERGE_NODES(MsicaSegments& S, Int NEL, Int& N, Int& G, Int NEQ) {
  const Int n = N;
  std::vector<Int4> done(std::size_t(n) + 1, 0), into(std::size_t(n) + 1, 0),
      stamp(std::size_t(n) + 1, 0), count(std::size_t(n) + 1, 0), cand;
  cand.reserve(static_cast<std::size_t>(n));
  auto degree = [&](Int x) { return S.XNODEL[x] - S.XNODEL[x - 1]; };
  Int merged = 0;
  for (Int e = 1; e <= NEL; ++e)
    for (Int p = S.XELNOD[e - 1]; p < S.XELNOD[e]; ++p) {
      const Int4 x = S.ELNOD[p - 1];
      if (done[std::size_t(x)]) continue;
      done[std::size_t(x)] = 1;
      cand.clear();
      for (Int a = S.XNODEL[x - 1]; a < S.XNODEL[x]; ++a) {
        const Int el = S.NODEL[a - 1];
        for (Int b = S.XELNOD[el - 1]; b < S.XELNOD[el]; ++b) {
          const Int4 y = S.ELNOD[b - 1];
          if (y == x || done[std::size_t(y)]) continue;
          if (stamp[std::size_t(y)] != x) {
            stamp[std::size_t(y)] = x;
            count[std::size_t(y)] = 1;
            cand.push_back(y);
          } else {
            ++count[std::size_t(y)];
          }
        }
      }
      for (auto it = cand.rbegin(); it != cand.rend(); ++it) {
        const Int4 y = *it;
        // The count reaches degree(y) when x lies in every element of y; equal degrees then make
        // the two sets the same. With x in elements 1 and 2, a y in 1 and 2 merges (2 of 2), a y
        // in 1, 2 and 3 does not (2 of 3). Retained nodes, whose NODSEP is not 0, stay apart.
        if (count[std::size_t(y)] >= degree(y) && degree(y) == degree(x) &&
            S.NODSEP[y - 1] == 0 && S.NODSEP[x - 1] == 0) {
          into[std::size_t(y)] = x;
          done[std::size_t(y)] = 1;
          ++merged;
        } else {
          stamp[std::size_t(y)] = 0;
        }
      }
    }
  if (merged == 0) return 0;
  // New numbers of the survivors, in their old order; members of each in ascending order.
  std::vector<Int4> newNumber(std::size_t(n) + 1, 0);
  Int nn = 0;
  for (Int x = 1; x <= n; ++x)
    if (into[std::size_t(x)] == 0) newNumber[std::size_t(x)] = Int4(++nn);
  // One lookup is enough: a node that absorbed others is settled and never absorbed itself, so the
  // table holds no chains. With 2 absorbed by 4 among four nodes, the survivors 1, 3, 4 become 1,
  // 2, 3 and node 2 also maps to 3.
  for (Int x = 1; x <= n; ++x)
    if (into[std::size_t(x)] != 0) newNumber[std::size_t(x)] = newNumber[std::size_t(into[std::size_t(x)])];
  // Equations: the members' lists concatenated in ascending old number.
  std::vector<Int4> size(std::size_t(nn) + 2, 0), oldX(S.XNODES, S.XNODES + n + 1),
      oldNodes(S.NODES, S.NODES + NEQ);
  for (Int x = 1; x <= n; ++x) size[std::size_t(newNumber[std::size_t(x)])] += oldX[x] - oldX[x - 1];
  S.XNODES[0] = 1;
  for (Int k = 1; k <= nn; ++k) S.XNODES[k] = S.XNODES[k - 1] + size[std::size_t(k)];
  std::vector<Int4> fill(S.XNODES, S.XNODES + nn);
  for (Int x = 1; x <= n; ++x) {
    Int4& at = fill[std::size_t(newNumber[std::size_t(x)] - 1)];
    for (Int j = oldX[x - 1]; j < oldX[x]; ++j) S.NODES[at++ - 1] = oldNodes[std::size_t(j - 1)];
  }
  // Element lists in place, merged nodes dropped.
  Int l = 1;
  // The old start of the next list is carried along because XELNOD is overwritten as the loop
  // goes. Writing cannot overtake reading, since the lists only shrink.
  Int start = S.XELNOD[0];
  for (Int e = 1; e <= NEL; ++e) {
    const Int end = S.XELNOD[e];
    S.XELNOD[e - 1] = Int4(l);
    for (Int p = start; p < end; ++p) {
      const Int4 x = S.ELNOD[p - 1];
      if (into[std::size_t(x)] == 0) S.ELNOD[l++ - 1] = newNumber[std::size_t(x)];
    }
    start = end;
  }
  S.XELNOD[NEL] = Int4(l);
  G = l - 1;
  // NODSEP and PERM in the new numbers.
  std::vector<Int4> sep(S.NODSEP, S.NODSEP + n), perm(S.PERM, S.PERM + n);
  Int k = 0;
  for (Int i = 1; i <= n; ++i) {
    const Int4 x = perm[std::size_t(i - 1)];
    if (into[std::size_t(x)] == 0) S.PERM[k++] = newNumber[std::size_t(x)];
  }
  N = nn;
  // The segments behind XNODES move with the new counts (XELNOD, XNODEL keep their starts).
  Int4* base = S.XELNOD;
  // The copies come first, as the new segments overlap the old ones. XNODEL and NODEL are not
  // kept, because the transpose rebuilds them.
  std::vector<Int4> permNew(S.PERM, S.PERM + nn), nodesNew(S.NODES, S.NODES + NEQ),
      xnodesNew(S.XNODES, S.XNODES + nn + 1), elnodNew(S.ELNOD, S.ELNOD + G);
  S = layMsica(base, NEL, N, G, NEQ);
  std::copy(xnodesNew.begin(), xnodesNew.end(), S.XNODES);
  std::copy(nodesNew.begin(), nodesNew.end(), S.NODES);
  std::copy(permNew.begin(), permNew.end(), S.PERM);
  std::copy(elnodNew.begin(), elnodNew.end(), S.ELNOD);
  for (Int x = 1; x <= n; ++x)
    if (into[std::size_t(x)] == 0) S.NODSEP[newNumber[std::size_t(x)] - 1] = sep[std::size_t(x - 1)];
  QFX_TRANSPOSE_LISTS(S.XELNOD, S.ELNOD, S.XNODEL, S.NODEL, Int4(NEL), Int4(N), Int4(G),
                      fill.data());
  return merged;
}

Int QFX_CONNECTED_COMPONENTS(const MsicaSegments& S, Int N, Int NEL) {
  std::vector<Int4> label(std::size_t(N) + 1, 0), stack;
  stack.reserve(static_cast<std::size_t>(N));
  // With the element count known, an element's nodes are walked when it is first met alone.
  const bool once = componentsByElement && NEL > 0;
  std::vector<unsigned char> met(once ? std::size_t(NEL) + 1 : 0, 0);
  Int components = 0;
  // A node in no element ends as a component of its own: elements {1,2}, {2,3}, {4,5} over 6 nodes
  // give 3 components.
  for (Int4 v = 1; v <= N; ++v) {
    if (label[std::size_t(v)]) continue;
    ++components;
    label[std::size_t(v)] = 1;
    stack.push_back(v);
    while (!stack.empty()) {
      const Int4 x = stack.back();
      stack.pop_back();
      for (Int a = S.XNODEL[x - 1]; a < S.XNODEL[x]; ++a) {
        const Int el = S.NODEL[a - 1];
        if (once) {
          // All nodes of an element already met are labelled, so skipping it cannot alter the
          // count.
          if (el < 1 || el > NEL || met[std::size_t(el)]) continue;
          met[std::size_t(el)] = 1;
        }
        for (Int b = S.XELNOD[el - 1]; b < S.XELNOD[el]; ++b) {
          const Int4 y = S.ELNOD[b - 1];
          if (!label[std::size_t(y)]) label[std::size_t(y)] = 1, stack.push_back(y);
        }
      }
    }
  }
  return components;
}

namespace {

// QFXSA1: the work of QFXSAS on the segments laid for the estimates N and G (both updated).
Int4 QFXSA1(const HostModel& H, Int NEL, Int NNODH, Int NDOF, Int NEQ, Int NCEQ, Int& G, Int& N,
            QfxInfo& INFO, MsicaSegments& S, Int unit) {
  const Int n0 = N, g0 = G, nret0 = INFO(42);
  // Sv is indexed by host equation for the master counts and later by QFX node for the element
  // stamps, hence the larger of the two sizes. W gives for a host equation its QFX node, 0 for
  // nothing to list, or -1 for a constrained equation whose masters stand in for it.
  std::vector<Int4> Sv(std::size_t(std::max<Int>(NDOF, n0)) + 1, 0), W(std::size_t(NDOF) + 1, 0);
  auto fail = [&](Int4 code, Int4 ierr) {
    INFO(1) = -1;
    QFX_MESSAGE(code, "QFXSA1", 0, 0, 0, unit, ierr);
    return ierr;
  };
  // 1. Master counts (active masters only).
  bool masters = false;
  for (Int k = 1; k <= NCEQ; ++k)
    for (Int t = H.XCEQ(k) + 1; t < H.XCEQ(k + 1); ++t) {
      masters = true;
      if (H.KSTAT(H.CEQ(t)) >= 1) ++Sv[std::size_t(H.CEQ(t))];
    }
  // 2. QFX nodes.
  Int t = 0, p = 1, nextInternal = 1, nextRetained = n0 - nret0 + 1;
  S.XNODES[0] = 1;
  std::vector<Int4> group[2];
  auto newNode = [&](const std::vector<Int4>& eqs, bool retained) -> Int4 {
    if (++t > n0) return fail(22, -1);
    if (p + Int(eqs.size()) - 1 > NEQ) return fail(32, -2);
    for (Int4 j : eqs) S.NODES[p++ - 1] = j, W[std::size_t(j)] = Int4(t);
    S.XNODES[t] = Int4(p);
    if (retained) {
      if (nextRetained > n0) return fail(22, -1);
      S.PERM[nextRetained++ - 1] = Int4(t);
    } else {
      if (nextInternal > n0 - nret0) return fail(22, -1);
      S.PERM[nextInternal++ - 1] = Int4(t);
    }
    return 0;
  };
  for (Int h = 1; h <= NNODH; ++h) {
    group[0].clear(), group[1].clear();
    for (Int j = H.XDOFH(h); j < H.XDOFH(h + 1); ++j) {
      const Int m = H.MEQN(j);
      // For a host node with active equations 10 to 13, where only 11 is a master and only 13 has
      // status 2, the nodes come out as {11}, {10, 12}, {13}.
      if (m >= 1 && Sv[std::size_t(j)] >= 1) {
        if (Int4 f = newNode({Int4(j)}, H.KSTAT(j) == 2)) return f;
      } else if (m >= 1) {
        group[H.KSTAT(j) == 2 ? 1 : 0].push_back(Int4(j));
      } else if (m < 0) {
        W[std::size_t(j)] = H.XCEQ(-m + 1) - H.XCEQ(-m) == 1 ? 0 : -1;
      }
    }
    for (int r = 0; r < 2; ++r)
      if (!group[r].empty())
        if (Int4 f = newNode(group[r], r == 1)) return f;
  }
  // 3.
  if (t < n0) return fail(22, -1);
  // 4. Element lists; S is cleared first and serves as the element stamps.
  std::fill(Sv.begin(), Sv.end(), 0);
  S.XELNOD[0] = 1;
  Int l = 1, active = 0, widest = 0;
  for (Int e = 1; e <= NEL; ++e) {
    bool any = false;
    auto add = [&](Int x) -> bool {
      // The stamp is the element number, so a node reached twice in one element is listed once.
      // Counts left over from the master step would act as stamps: a count of 1 would hide the
      // node from element 1.
      if (Sv[std::size_t(x)] == e) return true;
      Sv[std::size_t(x)] = Int4(e);
      if (l > g0) return false;
      S.ELNOD[l++ - 1] = Int4(x);
      return true;
    };
    for (Int q = H.XELNDH(e); q < H.XELNDH(e + 1); ++q) {
      const Int hn = H.ELNDH(q);
      for (Int j = H.XDOFH(hn); j < H.XDOFH(hn + 1); ++j) {
        any |= H.MEQN(j) >= 1;
        const Int w = W[std::size_t(j)];
        bool ok = true;
        if (w >= 1) ok = add(w);
        // The constrained equation has no node of its own, so the element is tied to the nodes of
        // its active masters instead.
        if (w == -1) {
          const Int k = -H.MEQN(j);
          for (Int tt = H.XCEQ(k) + 1; tt < H.XCEQ(k + 1) && ok; ++tt)
            if (H.KSTAT(H.CEQ(tt)) >= 1) ok = add(W[std::size_t(H.CEQ(tt))]);
        }
        if (!ok) return fail(32, -3);
      }
    }
    S.XELNOD[e] = Int4(l);
    active += any;
    widest = std::max<Int>(widest, S.XELNOD[e] - S.XELNOD[e - 1]);
  }
  G = l - 1;
  // 5. Sort both parts of PERM when masters made nodes of their own.
  const Int nint = n0 - nret0;
  if (masters) {
    Int4 err = 0;
    if (nint >= 2) QFXT48(Int4(nint), S.PERM, err);
    if (err != 0) return -41;
    if (nret0 >= 2) QFXT48(Int4(nret0), S.PERM + nint, err);
    if (err != 0) return -42;
  }
  // The estimate counted every listing of a host node; the lists as built are what the
  // transpose and the later phases read, so a shorter list moves the segments behind it down.
  if (G < g0) {
    std::vector<Int4> keep(S.ELNOD, S.ELNOD + G);
    std::vector<Int4> xnodes(S.XNODES, S.XNODES + n0 + 1), nodes(S.NODES, S.NODES + NEQ),
        perm(S.PERM, S.PERM + n0);
    S = layMsica(S.XELNOD, NEL, n0, G, NEQ);
    std::copy(xnodes.begin(), xnodes.end(), S.XNODES);
    std::copy(nodes.begin(), nodes.end(), S.NODES);
    std::copy(perm.begin(), perm.end(), S.PERM);
    std::copy(keep.begin(), keep.end(), S.ELNOD);
  }
  // 6. Transpose (NODSEP counts).
  QFX_TRANSPOSE_LISTS(S.XELNOD, S.ELNOD, S.XNODEL, S.NODEL, Int4(NEL), Int4(n0), Int4(G),
                      S.NODSEP);
  // 7.
  for (Int i = 1; i <= n0; ++i) S.NODSEP[S.PERM[i - 1] - 1] = i <= nint ? 0 : 1;
  // 8.
  N = n0;
  // Every node holds at least one host equation and shares none with another node, so more nodes
  // than NDOF means that the counts contradict each other.
  if (NDOF < N) {
    writeQfxLine(unit, "");
    writeQfxLine(unit, "*** Warning from QFXSA1");
    writeQfxLine(unit, "    QFXNOD = " + rightAligned(N, 10));
    writeQfxLine(unit, "    NDOF   = " + rightAligned(NDOF, 10));
    INFO(1) = -1;
    return -6;
  }
  // Must follow the transpose and the filling of NODSEP, both of which the merge reads.
  INFO(46) = QFX_MERGE_NODES(S, NEL, N, G, NEQ);
  // 9.
  const Int n = N, g = G, q = NEQ;
  INFO(1) = 1;
  INFO(6) = n;
  INFO(7) = g;
  INFO(19) = active;
  INFO(24) = widest;
  // The four sizes use the merged counts: NEL 100 and n 50 give INFO(36) = 100 + 1150 + 6 = 1256.
  INFO(36) = NEL + 23 * n + 6;
  INFO(37) = q + 8 * n + 3 * NEL + 2 * g + 1;
  INFO(38) = 9 * n + std::max(n, NEL) + 1;
  INFO(39) = 3 * n + 2 * q + 1;
  INFO(42) = nret0;
  INFO(23) = 0;
  if (nret0 == 0) {
    std::vector<Int4> mark(std::size_t(n) + 1, 0);
    Int4 nadj = 0;
    QFX_COUNT_NEIGHBOURS(Int4(n), Int4(NEL), Int4(g), S.XELNOD, S.ELNOD, S.XNODEL, S.NODEL,
                         nadj, mark.data());
    INFO(23) = nadj;
    INFO(37) += nadj + 2 * n + 4;
  }
  // 10.
  INFO(45) = QFX_CONNECTED_COMPONENTS(S, n, NEL);
  return 0;
}

}  // namespace

void QFXSAS(QfxDataContext& DATA, QfxDim& QFXDIM, QfxInfo& INFO, Int4& IERR) {
  IERR = 0;
  const Int unit = DATA.unit;
  const Int NNODH = QFXDIM(1), NEL = QFXDIM(2), NDOF = QFXDIM(3), NCEQ = QFXDIM(7);
  const Int NEQ = QFXDIM(11);
  if (QFXDIM(2) != INFO(5) || QFXDIM(11) != INFO(8)) {
    INFO(1) = -1;
    IERR = -10;
    QFX_MESSAGE(21, "QFXSAS", 0, 0, 0, unit, IERR);
    return;
  }
  Int n = INFO(6), g = INFO(7);
  // The sum of the eight segment lengths in layMsica, so the two must change together: for NEL 2,
  // n 3, g 4 and NEQ 6 it is 2 + 15 + 6 + 8 + 3 = 34 words.
  if (DATA.msica.empty() || DATA.msica.size < NEL + 5 * n + NEQ + 2 * g + 3) {
    INFO(1) = -1;
    IERR = -10;
    QFX_MESSAGE(21, "QFXSAS", 0, 0, 0, unit, IERR);
    return;
  }
  INFO(46) = 0;
  MsicaSegments S = layMsica(DATA.msica.data, NEL, n, g, NEQ);
  const HostModel H{DATA.xnpc, DATA.npc, DATA.xnod, DATA.mdof, DATA.xceq, DATA.ceq, DATA.meqn};
  const Int4 f = QFXSA1(H, NEL, NNODH, NDOF, NEQ, NCEQ, g, n, INFO, S, unit);
  if (f != 0) {
    // Set here as well because the sort failures, -41 and -42, return without touching INFO(1).
    // The detailed code goes only into the message, while the caller sees -20.
    INFO(1) = -1;
    QFX_MESSAGE(100, "QFXSAS", 0, 0, 0, unit, f);
    IERR = -20;
    return;
  }
  // The segments now follow the final counts; msica's used length follows them.
  INFO(2) = NEL + 5 * n + NEQ + 2 * g + 3;
}

}  // namespace pelmox
