// Assembly tree restructuring, child order and supernode renumbering (see the header).
#include "solver/symbolic/assembly_tree.hpp"

#include <algorithm>
#include <vector>

#include "solver/calls/psl_trace_lines.hpp"
#include "solver/calls/qfx_lifecycle.hpp"
#include "solver/calls/qfx_traceback.hpp"
#include "solver/factorisation/tree_statistics.hpp"
#include "solver/ordering/elimination_tree.hpp"
#include "solver/ordering/graph_and_sort_utilities.hpp"
#include "solver/symbolic/assembly_steps.hpp"
#include "solver/symbolic/symbolic_layout.hpp"

namespace pelmox {

namespace {

// A unit of 0 or less silences the message; the caller still returns its code.
void errorLines(Int unit, std::initializer_list<std::string> lines) {
  if (unit <= 0) return;
  writeQfxLine(unit, "");
  for (const auto& l : lines) writeQfxLine(unit, l);
}

}  // namespace

// The new arrays are built in temporaries and copied back at the end, since the old numbering must
// stay readable until the last list has been translated. ipost maps an old supernode number to its
// new one, POST the reverse.
Int4 QFXT44(Int SEPARATORS, Int N, Int NS, I4View XSUPER, I4View XCHILD, I4View CHILD,
            I4View PERM, I4View INVP, I4View NEQSUP, I4View FRTSZE, I4View SUPSEP,
            const Int4* POST, Int UNIT) {
  std::vector<Int4> ipost(std::size_t(NS) + 1), xs(std::size_t(NS) + 1), xc(std::size_t(NS) + 1),
      ch(std::size_t(NS) + 1), nodes(static_cast<std::size_t>(N)), perm(static_cast<std::size_t>(N));
  QFX_INVERSE_PERM(Int4(NS), POST, ipost.data());
  // 1. New XSUPER, XCHILD, CHILD and the node list.
  Int node = 0, child = 0;
  for (Int k = 1; k <= NS; ++k) {
    const Int old = POST[k - 1];
    xs[std::size_t(k - 1)] = Int4(node + 1);
    // The old node positions are gathered in their new order; step 5 uses them to permute PERM, so
    // nodes of one supernode stay together and keep their order.
    for (Int p = XSUPER(Int4(old)); p < XSUPER(Int4(old + 1)); ++p) nodes[std::size_t(node++)] = Int4(p);
    xc[std::size_t(k - 1)] = Int4(child + 1);
    for (Int c = XCHILD(Int4(old)); c < XCHILD(Int4(old + 1)); ++c)
      ch[std::size_t(child++)] = ipost[std::size_t(CHILD(Int4(c)) - 1)];
  }
  xs[std::size_t(NS)] = Int4(N + 1);
  xc[std::size_t(NS)] = Int4(child + 1);
  // 2. Roots behind the child lists, ascending, negated.
  const Int R = CHILD(Int4(NS + 1));
  // The child entries number NS - R, so the roots fill exactly the slots left up to NS. With NS =
  // 5 and R = 2, children take slots 1 to 3, roots 4 and 5, and slot 6 holds the count. The sign
  // is removed for the lookup and the sort and put back afterwards.
  for (Int k = NS - R + 1; k <= NS; ++k)
    ch[std::size_t(k - 1)] = ipost[std::size_t(std::abs(CHILD(Int4(k))) - 1)];
  Int4 flag = 0;
  if (R > 1) {
    Int4 err = 0;
    QFXT48(Int4(R), ch.data() + (NS - R), err);
    if (err != 0) {
      errorLines(UNIT, {"*** Error from QFXTRS::QFXTR4::QFXT44",
                        "Error detected in QFXT48 when sorting roots"});
      // A failed sort does not stop the renumbering: the arrays are still brought to one
      // consistent numbering before -1 is returned.
      flag = -1;
    }
  }
  for (Int k = NS - R + 1; k <= NS; ++k) ch[std::size_t(k - 1)] = -ch[std::size_t(k - 1)];
  ch[std::size_t(NS)] = Int4(R);
  // 3-4. Per-supernode arrays permuted, everything back into place.
  std::vector<Int4> f(static_cast<std::size_t>(NS)), q(static_cast<std::size_t>(NS)), s(static_cast<std::size_t>(NS));
  for (Int k = 1; k <= NS; ++k) {
    f[std::size_t(k - 1)] = FRTSZE(POST[k - 1]);
    q[std::size_t(k - 1)] = NEQSUP(POST[k - 1]);
    s[std::size_t(k - 1)] = SUPSEP(POST[k - 1]);
  }
  for (Int k = 1; k <= NS + 1; ++k) {
    XSUPER(Int4(k)) = xs[std::size_t(k - 1)];
    XCHILD(Int4(k)) = xc[std::size_t(k - 1)];
    CHILD(Int4(k)) = ch[std::size_t(k - 1)];
  }
  for (Int k = 1; k <= NS; ++k) {
    FRTSZE(Int4(k)) = f[std::size_t(k - 1)];
    NEQSUP(Int4(k)) = q[std::size_t(k - 1)];
    SUPSEP(Int4(k)) = s[std::size_t(k - 1)];
  }
  // 5. The node order follows the supernodes.
  for (Int i = 1; i <= N; ++i) perm[std::size_t(i - 1)] = PERM(nodes[std::size_t(i - 1)]);
  for (Int i = 1; i <= N; ++i) {
    PERM(Int4(i)) = perm[std::size_t(i - 1)];
    INVP(PERM(Int4(i))) = Int4(i);
  }
  if (flag != 0 || SEPARATORS < 1) return flag;
  // Separator supernodes must form chains that end in roots.
  std::vector<Int4> parent(std::size_t(NS) + 1, 0);
  for (Int js = 1; js <= NS; ++js)
    for (Int c = XCHILD(Int4(js)); c < XCHILD(Int4(js + 1)); ++c)
      parent[std::size_t(CHILD(Int4(c)))] = Int4(js);
  // chain is true from a separator whose parent is also a separator until a separator root closes
  // it. Separators 3 under 4 under 5, with 5 a root, pass; if 5 is no separator, supernode 4 gives
  // -3.
  bool chain = false;
  for (Int js = 1; js <= NS; ++js) {
    const Int p = parent[std::size_t(js)];
    if (SUPSEP(Int4(js)) > 0) {
      if (p == 0) {
        chain = false;
      } else if (SUPSEP(Int4(p)) <= 0) {
        errorLines(UNIT, {"*** Error from QFXTRS::QFXTR4::QFXT44",
                          "Separator supernodes does not define a chain " + rightAligned(js, 8)});
        return -3;
      } else {
        chain = true;
      }
    } else if (p == 0) {
      if (chain) {
        errorLines(UNIT, {"*** Error from QFXTRS::QFXTR4::QFXT44",
                          "Supernode JS is a root that is not a separator " + rightAligned(js, 8)});
        return -2;
      }
      chain = false;
    }
  }
  return 0;
}

void QFXTR4(Int SEPARATORS, Int NS, Int N, I4View XCHILD, I4View CHILD, I4View XSUPER,
            I4View FRTSZE, I4View SUPSEP, I4View PERM, I4View INVP, I4View NEQSUP, Int4& IERR,
            Int UNIT) {
  IERR = 0;
  // 1. Children ordered by peak storage minus contribution block, descending, stable.
  std::vector<Int> peak(std::size_t(NS) + 1), cb(std::size_t(NS) + 1), key;
  // Children carry lower numbers than their parent on entry, so peak and cb of all children are
  // known when the parent is reached.
  for (Int js = 1; js <= NS; ++js) {
    const Int u = FRTSZE(Int4(js)), p = NEQSUP(Int4(js));
    const Int F = u * (u + 1) / 2;
    const Int first = XCHILD(Int4(js)), nc = XCHILD(Int4(js + 1)) - first;
    if (nc <= 0) {
      peak[std::size_t(js)] = F;
    } else {
      if (nc >= 2) {
        for (Int i = 1; i < nc; ++i) {  // insertion sort on the key
          const Int4 c = CHILD(Int4(first + i));
          // Children with the largest peak minus block go first, which lowers the joint peak. With
          // (peak, block) of (10, 2) and (8, 6) the keys are 8 and 2: this order needs max(10, 2 +
          // 8) = 10, the reverse max(8, 6 + 10) = 16.
          const Int k = peak[std::size_t(c)] - cb[std::size_t(c)];
          Int j = i - 1;
          while (j >= 0) {
            const Int4 d = CHILD(Int4(first + j));
            // Stopping on equal keys keeps ties in their old order.
            if (peak[std::size_t(d)] - cb[std::size_t(d)] >= k) break;
            CHILD(Int4(first + j + 1)) = d;
            --j;
          }
          CHILD(Int4(first + j + 1)) = c;
        }
      }
      Int S = 0, largest = 0;
      for (Int i = 0; i < nc; ++i) {
        const Int4 c = CHILD(Int4(first + i));
        // While a child is worked on, the blocks S of its earlier siblings are still held, so its
        // peak comes on top of them.
        largest = std::max(largest, S + peak[std::size_t(c)]);
        S += cb[std::size_t(c)];
      }
      // The parent's front is assembled while all child blocks are present. With the children (10,
      // 2) and (8, 6) and a front of order 3, F = 6, the peak is max(10, 6 + 8) = 14.
      peak[std::size_t(js)] = std::max(largest, F + S);
    }
    cb[std::size_t(js)] = (u - p) * (u - p + 1) / 2;
  }
  // 2. Postorder from the roots at the end of CHILD, highest position first.
  std::vector<Int4> post, stack, next(std::size_t(NS) + 1);
  post.reserve(static_cast<std::size_t>(NS));
  stack.reserve(static_cast<std::size_t>(NS));
  // Roots are the negative entries at the end of CHILD, so the first entry that is not negative
  // ends the loop. An explicit stack replaces recursion, which a long chain of supernodes would
  // make very deep.
  for (Int k = NS; k >= 1 && CHILD(Int4(k)) < 0; --k) {
    stack.push_back(Int4(-CHILD(Int4(k))));
    next[std::size_t(stack.back())] = XCHILD(stack.back());
    while (!stack.empty()) {
      const Int4 x = stack.back();
      // next holds the position of the next unvisited child; a supernode is numbered once its
      // child list is used up, so it follows all its descendants.
      if (next[std::size_t(x)] < XCHILD(x + 1)) {
        const Int4 c = CHILD(next[std::size_t(x)]++);
        next[std::size_t(c)] = XCHILD(c);
        stack.push_back(c);
      } else {
        post.push_back(x);
        stack.pop_back();
      }
    }
  }
  // A supernode that no root reaches leaves post short. Returning here keeps QFXT44 from
  // renumbering with an incomplete permutation, though CHILD may already be reordered.
  if (Int(post.size()) != NS) {
    errorLines(UNIT, {"*** Error from QFXTRS::QFXTR4", "The supernode tree is not complete"});
    IERR = -1;
    return;
  }
  // 3-4.
  const Int4 flag = QFXT44(SEPARATORS, N, NS, XSUPER, XCHILD, CHILD, PERM, INVP, NEQSUP, FRTSZE,
                           SUPSEP, post.data(), UNIT);
  // The caller sees -1 for any failure; the precise code from QFXT44 goes out with the message.
  if (flag != 0) {
    QFX_MESSAGE(100, "QFXTR4", 0, 0, 0, UNIT, flag);
    IERR = -1;
  }
}

void QFXTRS(QfxDataContext& DATA, QfxInfo& INFO, Int4* MTREE, std::array<Real, 4>& STAT,
            Int4& IERR) {
  IERR = 0;
  const Int level = INFO(49), unit = INFO(50);
  if (INFO(1) < 0) {
    INFO(1) = -3;
    IERR = -10;
    QFX_MESSAGE(30, "QFXTRS", 0, 0, 0, unit, IERR);
    return;
  }
  std::vector<Int4> IWORK;
  if (!qfxAllocate<Int4>(IWORK, INFO(38))) {
    IERR = -1;
    return;
  }
  const Int n = INFO(6), NEL = INFO(5), NEQ = INFO(8);
  // Failures that go through here mark the phase as failed in INFO(1); a message number of 0
  // prints nothing.
  auto fail = [&](Int4 code, Int4 message) {
    INFO(1) = -3;
    IERR = code;
    if (message > 0) QFX_MESSAGE(message, "QFXTRS", 0, 0, 0, unit, IERR);
  };
  if (n < 1) return fail(-100, 0);
  if (INFO(38) < 5 * n) return fail(-30, 31);
  std::array<IntRef, 8> a;
  QFX_ASSOCIATE_ARRAYS(DATA, &a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[6], &a[7]);
  // The destructor releases the associated arrays on each return from here on, so new early exits
  // need no release call.
  struct Release {
    QfxDataContext& d;
    std::array<IntRef, 8>& a;
    ~Release() { QFX_RELEASE_ARRAYS(d, &a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[6], &a[7]); }
  } release{DATA, a};
  const Int4 *XELNOD = a[MsicaPart::XELNOD].data, *ELNOD = a[MsicaPart::ELNOD].data, *XNODEL = a[MsicaPart::XNODEL].data,
             *NODEL = a[MsicaPart::NODEL].data, *XNODES = a[MsicaPart::XNODES].data, *NODES = a[MsicaPart::NODES].data,
             *NODSEP = a[MsicaPart::NODSEP].data;
  Int4* PERMp = a[MsicaPart::PERM].data;
  const I4View P{PERMp};
  // Step 1: postorder of the element graph's elimination tree.
  Int4* INVP = IWORK.data();
  Int4* PARENT = INVP + n;
  Int4* COLCNT = PARENT + n;
  Int4* WCOLCNT = COLCNT + n;
  std::vector<Int4> scratch(std::size_t(10 * n + 5));
  elementGraphPostorder(Int4(n), XNODEL, NODEL, XELNOD, ELNOD, PERMp, INVP, PARENT,
                        scratch.data());
  // Step 2.
  if (INFO(38) < 9 * n + 1 || INFO(36) < NEL + 6 * n + 5) return fail(-40, 33);
  // Step 3: column counts in nodes and in equations.
  elementGraphColumnCounts(Int4(n), XNODEL, NODEL, XELNOD, ELNOD, XNODES, PERMp, INVP, PARENT,
                           COLCNT, WCOLCNT, scratch.data());
  // Step 4.
  if (INFO(38) < 9 * n + 2) return fail(-50, 34);
  // Step 5 (QFXTR3): fundamental supernodes, never across separator groups.
  const bool separators = INFO(42) > 0;
  auto sep = [&](Int k) { return NODSEP[P(Int4(k)) - 1]; };
  auto eqs = [&](Int k) { return XNODES[P(Int4(k))] - XNODES[P(Int4(k)) - 1]; };
  std::vector<Int4> xsuper{1}, snode(std::size_t(n) + 1);
  std::vector<Int4> children(std::size_t(n) + 1, 0);
  // PARENT holds node positions and is 0 or less at a root, so roots add to no child count.
  for (Int k = 1; k <= n; ++k)
    if (PARENT[k - 1] > 0) ++children[std::size_t(PARENT[k - 1])];
  snode[1] = 1;
  for (Int m = 2; m <= n; ++m) {
    // Node m joins its predecessor when it is that node's parent, has no other child, and the
    // column count falls by exactly one. In a single-child chain, counts 5, 4, 3 form one
    // supernode, while 5, 4, 4 start a new one at the third node. With retained freedoms both must
    // also share a separator group.
    const bool join = PARENT[m - 2] == m && children[std::size_t(m)] == 1 &&
                      COLCNT[m - 2] == COLCNT[m - 1] + 1 && (!separators || sep(m - 1) == sep(m));
    if (!join) xsuper.push_back(Int4(m));
    snode[std::size_t(m)] = Int4(xsuper.size());
  }
  const Int NS = Int(xsuper.size());
  xsuper.push_back(Int4(n + 1));
  // Space for the tree in its final layout (the check of step 6.1 comes before any use).
  if (INFO(38) < 4 * NS + 2 * n + 1 || INFO(36) < 7 * NS + 6) return fail(-70, 0);
  // The number of steps and of placed elements is not known yet, so the view is laid out for NS
  // steps and NEL elements and compacted in step 6.5.
  QfxTreeView tv = qfxTreeView(MTREE, NS, NEL, NS);
  Int separatorCount = 0;
  bool mixed = false;
  for (Int js = 1; js <= NS; ++js) {
    const Int first = xsuper[std::size_t(js - 1)], last = xsuper[std::size_t(js)] - 1;
    tv.XSUPER(Int4(js)) = Int4(first);
    const bool isSep = separators && sep(first) > 0;
    // SUPSEP starts as the supernode's own number for a separator and 0 otherwise; after the
    // renumbering it still carries the old number, so test it for being positive.
    tv.SUPSEP(Int4(js)) = isSep ? Int4(js) : 0;
    separatorCount += isSep;
    for (Int k = first + 1; k <= last && separators; ++k)
      if (sep(k) != sep(k - 1) && !mixed) {
        errorLines(unit, {"*** Error from QFXTRS::QFXTR3",
                          "Both nodes should have been in the same separator " +
                              rightAligned(sep(k - 1), 8) + rightAligned(sep(k), 8)});
        mixed = true;
      }
    // The first column of a supernode is its longest, so its weighted count is the front order in
    // equations.
    tv.XLINDX(Int4(js)) = WCOLCNT[first - 1];
    Int q = 0;
    for (Int k = first; k <= last; ++k) q += eqs(k);
    // This overwrites COLCNT, which is no longer needed. NS is at most n, so the writes end before
    // WCOLCNT, which the loop still reads.
    IWORK[std::size_t(2 * n + js - 1)] = Int4(q);  // NEQSUP over the node counts
  }
  tv.XSUPER(Int4(NS + 1)) = Int4(n + 1);
  if (mixed) {
    INFO(1) = -3;
    QFX_ERROR_RETURN(level, -1, "QFXTRS", "QFXTR3", unit);
    IERR = -60;
    return;
  }
  // Child lists from the parents, the roots behind them negated.
  std::vector<Int4> sparent(std::size_t(NS) + 1, 0), count(std::size_t(NS) + 2, 0);
  for (Int js = 1; js <= NS; ++js) {
    const Int last = xsuper[std::size_t(js)] - 1;
    // The parent of a supernode is found through its last node, as the parents of the earlier
    // nodes lie inside the supernode itself.
    const Int p = PARENT[last - 1];
    sparent[std::size_t(js)] = p > 0 ? snode[std::size_t(p)] : 0;
    if (p > 0) ++count[std::size_t(sparent[std::size_t(js)])];
  }
  tv.XCHILD(1) = 1;
  for (Int js = 1; js <= NS; ++js) tv.XCHILD(Int4(js + 1)) = tv.XCHILD(Int4(js)) + count[std::size_t(js)];
  std::vector<Int4> fill(std::size_t(NS) + 1);
  for (Int js = 1; js <= NS; ++js) fill[std::size_t(js)] = tv.XCHILD(Int4(js));
  Int roots = 0;
  for (Int js = 1; js <= NS; ++js) {
    const Int p = sparent[std::size_t(js)];
    // Filling in ascending js leaves each child list ascending; fill is the write position per
    // parent.
    if (p > 0) tv.CHILD(fill[std::size_t(p)]++) = Int4(js);
  }
  // Each supernode is either a child or a root, so filling from slot NS downward cannot run into
  // the child lists. With NS = 5 and roots 3 and 5, CHILD(4) = -3, CHILD(5) = -5 and CHILD(6) = 2.
  for (Int js = NS, k = NS; js >= 1; --js)
    if (sparent[std::size_t(js)] == 0) tv.CHILD(Int4(k--)) = Int4(-js), ++roots;
  tv.CHILD(Int4(NS + 1)) = Int4(roots);
  // Step 6.2: child order and renumbering.
  const I4View NEQSUP{IWORK.data() + 2 * n}, IV{INVP};
  Int4 tr4 = 0;
  // XLINDX travels as the front orders and NEQSUP as the pivot counts. PERM and the tree arrays
  // come back renumbered in place, so supernode numbers taken before this call, as in snode and
  // sparent, are out of date.
  QFXTR4(INFO(42), NS, n, tv.XCHILD, tv.CHILD, tv.XSUPER, tv.XLINDX, tv.SUPSEP, P, IV, NEQSUP,
         tr4, unit);
  if (tr4 != 0) {
    INFO(1) = -3;
    QFX_ERROR_RETURN(level, tr4, "QFXTRS", "QFXTR4", unit);
    IERR = -80;
    return;
  }
  // Step 6.3-6.4: the assembly area and the element assignment.
  if (INFO(38) < NEL + n + NS || INFO(36) < 15 * NS + NEL + 6) return fail(-90, 0);
  QfxTreeInput T;
  T.NSUPER = NS, T.NEQ = NEQ, T.NELEM = NEL, T.XSUPER = tv.XSUPER.p, T.PERM = PERMp;
  T.XNODEL = XNODEL, T.NODEL = NODEL, T.XELNOD = XELNOD, T.ELNOD = ELNOD, T.XNODES = XNODES;
  T.XELNDH = DATA.xnpc.data, T.ELNDH = DATA.npc.data, T.XDOFH = DATA.xnod.data;
  T.XCHILD = tv.XCHILD.p, T.CHILD = tv.CHILD.p, T.SUPCOL = NEQSUP.p, T.FORDER = tv.XLINDX.p;
  T.RETSUP = tv.SUPSEP.p;
  Int4* MARK = scratch.data();
  // With INFO(9) below 0 only the statistics run; STKPLN is then neither filled nor copied.
  const bool twoStack = INFO(9) >= 0;
  if (twoStack) {
    const Int4 f = QFXTR5(T, tv.ELSEQ.p, tv.XSTEP.p, tv.STPSUP.p, tv.STKPLN.p, MARK, INFO, STAT,
                          unit);
    if (f != 0) {
      INFO(1) = -3;
      QFX_ERROR_RETURN(level, f, "QFXTRS", "QFXTR5", unit);
      IERR = -110;
      return;
    }
  } else {
    QFX_TREE_STATISTICS(T, tv.ELSEQ.p, tv.XSTEP.p, tv.STPSUP.p, MARK, INFO, STAT);
  }
  // Step 6.5: compaction to the final layout.
  const Int NELA = INFO(19), NSTEP = INFO(12);
  // Both views lie over MTREE, so source and target may overlap. std::copy allows this only when
  // the target does not start inside the source range; keep that in mind when changing the layout
  // or the order of these copies.
  const QfxTreeView fin = qfxTreeView(MTREE, NS, NELA, NSTEP);
  std::copy(tv.XSTEP.p, tv.XSTEP.p + NSTEP + 1, fin.XSTEP.p);
  std::copy(tv.STPSUP.p, tv.STPSUP.p + NSTEP + 1, fin.STPSUP.p);
  if (twoStack) std::copy(tv.STKPLN.p, tv.STKPLN.p + 8 * NS, fin.STKPLN.p);
  // Step 6.6.
  INFO(4) = NELA + 2 * NSTEP + 21 * NS + 6;
  if (INFO(36) < INFO(4)) return fail(-90, 0);
  // Step 7: equations numbered in elimination order.
  Int next = 0;
  // This must follow QFXTR4, which changes the node order. If the first node owns two equations
  // and the second one, they get 1, 2 and 3; entries of MEQN that NODES does not list keep their
  // value.
  for (Int k = 1; k <= n; ++k) {
    const Int v = P(Int4(k));
    for (Int i = XNODES[v - 1]; i < XNODES[v]; ++i) DATA.meqn(NODES[i - 1]) = Int4(++next);
  }
  // Step 8.
  INFO(1) = 3;
  INFO(3) = NEQ + INFO(15) + 2 * NS + 3;
  INFO(11) = NS;
  INFO(58) = separatorCount;
}

}  // namespace pelmox
