// Quotient-graph kernel of the minimum-degree and minimum-fill orderings: the element and node
// list stores, the score buckets with their forward (INVP) and backward (PERM) links, the
// elimination of one node into a new element, the compression of the element store, the score
// update of a sweep with the merging of indistinguishable nodes, the ordering loop and the
// final numbering. Six methods share it; they differ in the score, in whether separator nodes
// stay frozen, and in their set-up. Everything lives in caller-supplied 4-byte arrays: the
// kernel allocates nothing and keeps no state between calls.
#pragma once
#include "solver/ordering/ordering_work.hpp"

namespace pelmox {

// Score that QFX_MMD_UPDATE gives a node.
enum class MmdScore {
  ExternalDegree,         // 1 + weight of the distinct other active neighbours
  ApproximateDeficiency,  // estimated new pairs among the neighbours per unit of weight
  ExactFill,              // trunc(sqrt(weighted fill)) + 1, clamped silently
  ExactFillReported,      // the same, a clamp reported as "Fill-In greater than MAXFIL"
};

// The state of one ordering run: counts, the 1-based arrays and the running scalars.
struct QuotientGraph {
  Int4 NELEM = 0, NNODE = 0, NELNOD = 0;
  Int4 ELLEN = 0;      // length of ELSTORE (the packed lists and the work's room beyond)
  Int4 MAXINT = 2147483647;
  Int4 DELTA = 0;
  Int4 NBUCKET = 1;    // buckets 1..NBUCKET; every score is clamped into that range
  I4View PERM, INVP, ELSTART, ELSTORE, NDSTART, NDSTORE, BUCKET, NSIZE, NWGT, ELIST, NODWRK,
      NEWEL, MARK;
  // Held when the input's two-node elements are kept as node adjacency: the first NEDGE(i)
  // entries of node i's list are the other nodes of its edges, its elements follow. An edge
  // lives until one of its nodes is eliminated. Empty: every entry is an element. The exact
  // fill walks elements only, so only the other scores take this form.
  I4View NEDGE;
  Int4 TAG = 0;        // current visit marker
  Int4 top = 1;        // first free position of ELSTORE
  Int4 NUM = 1;        // next free new number
  Int4 MDEG = 1;       // current lowest bucket
  Int4 nelist = 0;     // count of ELIST
  bool frozen = false; // separator nodes (PERM = +MAXINT) stay out of the ordering
  MmdScore score = MmdScore::ExternalDegree;
  int unit = 0;        // print unit of the messages (none below 1)
};

// Views of the twelve work segments and PERM, with the counts of LISTS.
QuotientGraph makeQuotientGraph(const ElementNodeLists& lists, Int4 MAXINT, Int4 DELTA,
                                Int4 NBUCKET, Int4* PERM, const OrderingWork& w);

// Set-up pieces shared by the methods.
// NSIZE = 1 and NODWRK = MARK = 0 for every node; NWGT the equations of each node when
// WEIGHTED is odd, else 1; all NBUCKET buckets emptied.
void prepareNodes(QuotientGraph& q, const ElementNodeLists& lists, Int4 WEIGHTED);
// Packs the element lists into ELSTORE and the node lists into NDSTORE from the top down,
// each list behind its count word, so both stores are exactly full; top = NELEM+NELNOD+1.
void packStores(QuotientGraph& q, const ElementNodeLists& lists);
// Pushes node X on the head of bucket S (clamped to 1..NBUCKET) and lowers MDEG to it.
void pushBucket(QuotientGraph& q, Int4 x, Int s);
// Steps TAG; on reaching MAXINT restarts at 1 and clears every mark below MAXINT.
Int4 stepTag(QuotientGraph& q);
// Weighted fill that eliminating X would create: the sum of NWGT(a)·NWGT(b) over pairs of
// X's active neighbours that share no element, found with tags on the stores. The neighbour
// list is left in NODWRK(1..LISTLENGTH), which the caller clears.
Int exactFill(QuotientGraph& q, Int4 x, Int4& listLength);
// Bucket of a fill: trunc(sqrt(fill)) + 1 in single precision.
Int exactFillBucket(Int fill);
// Approximate-deficiency bucket: N = max(0, L-K), M = max(0, S-K),
// (N(N-1)/2 - M(M-1)/2) / K in 8-byte integers, a weight of 0 dividing as 1.
Int approximateDeficiencyBucket(Int L, Int S, Int K);

// Eliminates MDNODE: absorbs its elements (and edges, when held as adjacency) into one new
// element, which takes the number of the largest absorbed element (its slot when the new list
// fits, else the top of ELSTORE after a compression when needed; the next number NELEM+1 when
// only edges were absorbed); neighbours left without other elements are mass-eliminated with
// it. A node without elements is numbered without forming an element.
void QFX_MMD_ELIMINATE(QuotientGraph& q, Int4 MDNODE);
// Moves the existing element lists of ELSTORE (positions 1..LAST) together in their order and
// returns the new top.
Int4 QFX_MMD_COMPRESS(Int4 NELEM, I4View ELSTART, I4View ELSTORE, Int4 LAST);
// Scores the nodes of the sweep's new elements, merging indistinguishable nodes first; MDEG
// ends at the lowest score given when that is lower.
void QFX_MMD_UPDATE(QuotientGraph& q);
// Turns the link arrays into the permutation: PERM(k) the node at position k, INVP(n) the
// position of node n; merged nodes follow their representative in ascending node order.
void QFX_MMD_NUMBER(Int4 NNODE, I4View PERM, I4View INVP, I4View NSIZE);

// The ordering loop for N nodes from NUM and MDEG on, without the final numbering. The early
// end (the last node takes the remaining numbers uneliminated) applies when N = NNODE.
void runOrderingLoop(QuotientGraph& q, Int4 N);
// Numbers the frozen separator nodes after all others: separator NSEP first, separator 1
// last, each led by its lowest node with the others following in ascending order. A value of
// NODSEP above NSEP counts as NSEP; NSEP below 1 counts as 1.
void numberSeparators(QuotientGraph& q, Int4 NSEP, const Int4* NODSEP);
// Orders the NTOORDER nodes that are not frozen (the loop from NUM 1 and MDEG 1 on), numbers
// the frozen separators after them when there are any, and forms the final numbering.
void orderAndNumber(QuotientGraph& q, Int4 NTOORDER, Int4 NSEP, const Int4* NODSEP);
// Number of nodes with NODSEP > 0.
Int4 countSeparatorNodes(Int4 NNODE, const Int4* NODSEP);

}  // namespace pelmox
