// The kept forward plan (see the header). Made anew, the plan walks every element's nodes and
// every supernode three times; a kept one is checked by a few words and the stack sides, one
// word a supernode, and copied.
#include "solver/substitution/kept_forward_plan.hpp"

#include <algorithm>
#include <exception>
#include <functional>

#include "solver/factorisation/substitution_plans.hpp"

namespace pelmox {

namespace {

// True when the N words from P lie inside V.
bool inside(const std::vector<Int4>& v, const Int4* p, Int n) {
  // std::less_equal orders pointers into different arrays, which the built-in comparison leaves
  // unspecified. The last test keeps the end inside as well: of 10 words, 4 may start at offset 6
  // at most. An empty V holds nothing, not even zero words.
  const Int4* b = v.data();
  return !v.empty() && n >= 0 && std::less_equal<const Int4*>()(b, p) && n <= Int(v.size()) &&
         p - b <= Int(v.size()) - n;
}

}  // namespace

void keptForwardPlan(const QfxTreeView& T, Int NS, Int NSTEP, Int NRHS, Int MEM, const QfxDataContext& DATA,
                     const QfxInfo& INFO, std::array<Int, 9>& SUMMARY, Int4& IERR, QfxKeptForwardPlan& KEPT) {
  std::array<IntRef, 8> a;
  QFX_ASSOCIATE_ARRAYS(DATA, &a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[6], &a[7]);
  const std::array<const IntRef*, 3> elements{&a[MsicaPart::XELNOD], &a[MsicaPart::ELNOD], &a[MsicaPart::XNODES]};
  const QfxSolverState& st = qfxState;
  // The structure generation speaks only for the state's own arrays, so the tree and all three
  // element parts must lie in them before a plan may be reused or kept.
  bool own = NS >= 1 && inside(st.mtree, T.XSUPER.p, T.length);
  for (const IntRef* e : elements) own = own && inside(st.msica, e->data, e->size);
  const auto sameInputs = [&] {
    // The two size tests come first, because the loop over the sides below indexes NS entries.
    if (KEPT.generation != st.structureGeneration || KEPT.treeAt != T.XSUPER.p || KEPT.NS != NS ||
        KEPT.NSTEP != NSTEP || KEPT.NRHS != NRHS || KEPT.MEM != MEM || KEPT.maxFront != INFO(14) ||
        KEPT.factorTotal != INFO(16) || KEPT.largestElement != INFO(27) ||
        Int(KEPT.plan.size()) != 8 * NS || Int(KEPT.sides.size()) != NS)
      return false;
    for (std::size_t k = 0; k < elements.size(); ++k)
      if (KEPT.elementsAt[k] != elements[k]->data || KEPT.elementWords[k] != elements[k]->size) return false;
    // The plan has 8 words a supernode and the side is the first of them: supernode 3 has its side
    // at offset 16.
    for (Int l = 0; l < NS; ++l)
      if (KEPT.sides[std::size_t(l)] != T.FSLPLN.p[8 * l]) return false;
    return true;
  };
  if (own && sameInputs()) {
    QFX_RELEASE_ARRAYS(DATA, &a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[6], &a[7]);
    // The copy covers word 1 too, which sameInputs has just found equal, so the caller's sides do
    // not change.
    std::copy(KEPT.plan.begin(), KEPT.plan.end(), T.FSLPLN.p);
    SUMMARY = KEPT.summary;
    IERR = 0;
    return;
  }
  // Emptied before the new plan is made, so that a failure on the way cannot leave the old plan to
  // be served later.
  KEPT = QfxKeptForwardPlan{};
  std::vector<Int> fsize;
  try {
    // At least one word, so that the work array is not empty when NS is 0.
    fsize.assign(std::size_t(std::max<Int>(NS, 1)), 0);
    if (own) KEPT.sides.resize(std::size_t(NS));
  } catch (const std::exception&) {
    KEPT = QfxKeptForwardPlan{};
    IERR = -1;
    QFX_RELEASE_ARRAYS(DATA, &a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[6], &a[7]);
    return;
  }
  // The sides are saved before QFX_FSL_PLAN gets FSLPLN to fill, since later calls compare them
  // with the words as they stood on entry.
  for (Int l = 0; own && l < NS; ++l) KEPT.sides[std::size_t(l)] = T.FSLPLN.p[8 * l];
  QFX_FSL_PLAN(NSTEP, NS, NRHS, MEM, T.XSUPER.p, T.XCHILD.p, T.CHILD.p, T.XSTEP.p, T.ELSEQ.p, T.STPSUP.p, T.XLINDX.p,
               elements[0]->data, elements[1]->data, elements[2]->data, T.FSLPLN.p, INFO, fsize.data(), SUMMARY, IERR);
  if (own && IERR == 0) {
    // Memory refused here costs only the kept copy: FSLPLN and SUMMARY are already made, IERR
    // stays 0 and the next solve makes the plan anew.
    try {
      KEPT.plan.assign(T.FSLPLN.p, T.FSLPLN.p + 8 * NS);
      KEPT.summary = SUMMARY;
      KEPT.generation = st.structureGeneration;
      KEPT.treeAt = T.XSUPER.p;
      for (std::size_t k = 0; k < elements.size(); ++k)
        KEPT.elementsAt[k] = elements[k]->data, KEPT.elementWords[k] = elements[k]->size;
      KEPT.NS = NS, KEPT.NSTEP = NSTEP, KEPT.NRHS = NRHS, KEPT.MEM = MEM;
      KEPT.maxFront = INFO(14), KEPT.factorTotal = INFO(16), KEPT.largestElement = INFO(27);
    } catch (const std::exception&) {
      KEPT = QfxKeptForwardPlan{};
    }
  } else {
    KEPT = QfxKeptForwardPlan{};
  }
  QFX_RELEASE_ARRAYS(DATA, &a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[6], &a[7]);
}

void resetKeptForwardPlan() { qfxState.forwardPlan = QfxKeptForwardPlan{}; }

}  // namespace pelmox
