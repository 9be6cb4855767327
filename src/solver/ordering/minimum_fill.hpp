// Minimum-fill orderings of a superelement's solver nodes on the element-node quotient graph.
// Approximate minimum fill scores a node by its approximate deficiency (new pairs among its
// neighbours, less those already joined by one element, per unit of its weight); exact
// minimum fill by its weighted fill, the sum of weight products over pairs of neighbours that
// share no element, bucketed as trunc(sqrt(fill)) + 1. Each comes plain (all nodes) and around
// the separators of a nested dissection (separator nodes frozen and numbered last). All work
// comes from the twelve segments of OrderingWork; nothing is allocated.
#pragma once
#include "solver/ordering/ordering_work.hpp"
#include "solver/ordering/quotient_graph_kernel.hpp"

namespace pelmox {

// Set-up of QFX_SEP_AMF: weights, initial approximate deficiencies from the input lists
// (frozen nodes of NODSEP > 0 in no bucket), clamped to 1..NBUCKET; the packed stores.
void QFX_SEP_AMF_INIT(QuotientGraph& q, const ElementNodeLists& lists, Int4 WEIGHTED,
                      const Int4* NODSEP);
// Approximate minimum fill around the separators (options 41, 410 and labelled 11).
// SEPMODE 0 and SCOREMODE 2 are the only modes. Every node frozen: PERM untouched.
void QFX_SEP_AMF(const ElementNodeLists& lists, Int4 MAXINT, Int4 DELTA, Int4 WEIGHTED,
                 Int4* PERM, const OrderingWork& work, Int4 SEPMODE, Int4 NSEPN, Int4 NSEP,
                 const Int4* NODSEP, int unit, Int4 NBUCKET, Int4 SCOREMODE);

// Set-up of QFX_SEP_MMF: weights, the packed stores, initial exact fills on the stores with
// tags (TAG carries on into the loop), frozen nodes in no bucket; a clamp is silent here.
void QFX_SEP_MMF_INIT(QuotientGraph& q, const ElementNodeLists& lists, Int4 WEIGHTED,
                      const Int4* NODSEP);
// Multiple minimum fill around the separators (options 5, 50 and labelled 2); a score above
// NBUCKET during the loop is reported "Fill-In greater than MAXFIL" on UNIT and clamped.
void QFX_SEP_MMF(const ElementNodeLists& lists, Int4 MAXINT, Int4 DELTA, Int4 WEIGHTED,
                 Int4* PERM, const OrderingWork& work, Int4 NSEPN, Int4 NSEP,
                 const Int4* NODSEP, int unit, Int4 NBUCKET);

// Set-up of QFX_MINFILL_APPROX (as QFX_SEP_AMF_INIT without frozen nodes).
void QFX_MINFILL_APPROX_INIT(QuotientGraph& q, const ElementNodeLists& lists, Int4 WEIGHTED);
// Approximate minimum fill over all nodes (options 11 and 110); prints nothing.
void QFX_MINFILL_APPROX(const ElementNodeLists& lists, Int4 MAXINT, Int4 DELTA, Int4 WEIGHTED,
                        Int4* PERM, const OrderingWork& work, int unit, Int4 NBUCKET,
                        Int4 SCOREMODE);

// Set-up of QFX_MINFILL_EXACT (as QFX_SEP_MMF_INIT without frozen nodes).
void QFX_MINFILL_EXACT_INIT(QuotientGraph& q, const ElementNodeLists& lists, Int4 WEIGHTED);
// Exact minimum fill over all nodes (options 2 and 20); scores clamp silently.
void QFX_MINFILL_EXACT(const ElementNodeLists& lists, Int4 MAXINT, Int4 DELTA, Int4 WEIGHTED,
                       Int4* PERM, const OrderingWork& work, int unit, Int4 NBUCKET,
                       Int4 SCOREMODE);

}  // namespace pelmox
