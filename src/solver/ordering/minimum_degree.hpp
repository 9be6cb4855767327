// Multiple minimum degree orderings of a superelement's solver nodes on the element-node
// quotient graph: QFX_MMD over all nodes, and QFX_SEP_MMD, which keeps the separator nodes of
// a nested dissection frozen and numbers them last, separator by separator. The score is the
// external degree (1 + weight of the distinct other neighbours), a node weighing 1 or, in
// the weighted form (WEIGHTED odd), its number of equations. A graph's edges can come as
// node adjacency instead of two-node elements, which gives the same order with less walking.
// All work comes from the twelve segments of OrderingWork (and NEDGE); nothing is allocated.
#pragma once
#include "solver/ordering/ordering_work.hpp"
#include "solver/ordering/quotient_graph_kernel.hpp"

namespace pelmox {

// Set-up of QFX_MMD: weights, the initial external degrees in their buckets (the node number
// as visit mark), the packed stores. Q comes from makeQuotientGraph.
void QFX_MMD_SETUP(QuotientGraph& q, const ElementNodeLists& lists, Int4 WEIGHTED);
// Orders all NNODE nodes: PERM(k) the node at position k, INVP (work segment 1) its inverse.
// Isolated nodes (score 1) are numbered first, the last pushed first. BUCKET holds NEQ+1
// words. No error flag.
void QFX_MMD(const ElementNodeLists& lists, Int4 NEQ, Int4 MAXINT, Int4 DELTA, Int4 WEIGHTED,
             Int4* PERM, const OrderingWork& work, int unit);

// Set-up of QFX_SEP_MMD: as QFX_MMD_SETUP, with the nodes of NODSEP > 0 frozen.
void QFX_SEP_MMD_INIT(QuotientGraph& q, const ElementNodeLists& lists, Int4 WEIGHTED,
                      const Int4* NODSEP);
// Orders the nodes outside the separators by multiple minimum degree, then numbers the
// separators last (separator NSEP first, 1 last; in each its lowest node first, the others
// ascending). Every node frozen: returns at once, PERM untouched. SEPMODE is 0 (the only
// mode); NSEPN must count the nodes with NODSEP > 0. Messages go to UNIT.
void QFX_SEP_MMD(const ElementNodeLists& lists, Int4 NEQ, Int4 MAXINT, Int4 DELTA,
                 Int4 WEIGHTED, Int4* PERM, const OrderingWork& work, Int4 SEPMODE, Int4 NSEPN,
                 Int4 NSEP, const Int4* NODSEP, int unit);

// A graph of NNODE nodes held as node adjacency (all 1-based): node i's neighbours are
// ADJ(XADJ(i)) .. ADJ(XADJ(i+1)-1), NADJ entries in all, and it weighs XNODES(i+1)-XNODES(i)
// equations.
struct NodeAdjacency {
  Int4 NNODE = 0;
  Int4 NADJ = 0;
  const Int4* XADJ = nullptr;
  const Int4* ADJ = nullptr;
  const Int4* XNODES = nullptr;
};
// The weighted QFX_MMD (NODSEP null or no node frozen) or QFX_SEP_MMD with one separator of
// the graph G whose every adjacency entry is an edge, its lists in the order of the edges'
// two-node elements in the element form: the same PERM and INVP as that form gives, without
// a store of two-node elements. WORK is carved for NELEM = NNODE, NELNOD = NADJ and a ROOM of
// at least NNODE+1 (new elements are numbered up to NNODE); NEDGE holds NNODE words.
void orderAdjacencyByMinimumDegree(const NodeAdjacency& g, Int4 NEQ, Int4 MAXINT, Int4* PERM,
                                   const OrderingWork& work, Int4* NEDGE, const Int4* NODSEP);

// Initial scores taken from the input lists, shared by the external-degree and
// approximate-deficiency set-ups; frozen nodes (NODSEP > 0, when NODSEP is given) go into no
// bucket. Followed by the packed stores and cleared ELIST and MARK.
void setUpFromInputLists(QuotientGraph& q, const ElementNodeLists& lists, Int4 WEIGHTED,
                         const Int4* NODSEP);

}  // namespace pelmox
