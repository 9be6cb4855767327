// Elimination tree of a node order over a symmetric node graph, its postorder folded back
// into the order, and the row and column counts of the Cholesky factor without forming it
// (Liu's tree with path compression; the counts of Gilbert, Ng and Peyton over the postordered
// tree). The graph is XADJ(1..N+1)/ADJNCY of old node numbers without self entries (a
// neighbour listed twice is harmless); PERM(k) is the old node at position k, INVP its
// inverse. All arrays are 1-based 4-byte integers from the caller; nothing is allocated.
#pragma once
#include "solver/ordering/ordering_work.hpp"

namespace pelmox {

// ETPAR(k) = parent of position k in the elimination tree (0 for a root); ETANC is work.
void QFX_ETREE(Int4 N, const Int4* XADJ, const Int4* ADJNCY, const Int4* PERM,
               const Int4* INVP, Int4* ETPAR, Int4* ETANC);
// First child and next sibling of every position; the roots are chained through ETSIB from
// position N downward. Child lists run in increasing order.
void QFX_ETREE_CHILDREN(Int4 N, const Int4* ETPAR, Int4* ETCHILD, Int4* ETSIB);
// Postorder numbers POSTNUM from ROOT along the root chain; ETPAR is relabelled to the
// postorder numbers and ETSIB overwritten. STACK holds N words.
void QFX_ETREE_POSTORDER(Int4 ROOT, const Int4* ETCHILD, Int4* ETSIB, Int4* POSTNUM,
                         Int4* ETPAR, Int4* STACK);
// INVP(i) = POSTNUM(INVP(i)), then PERM rebuilt as the inverse of INVP.
void QFX_PERM_COMPOSE(Int4 N, Int4* INVP, const Int4* POSTNUM, Int4* PERM);
// The four above: PERM and INVP become the postordered order, ETPAR the tree in it.
void QFX_ETREE_REORDER(Int4 N, const Int4* XADJ, const Int4* ADJNCY, Int4* PERM, Int4* INVP,
                       Int4* ETPAR, Int4* ETCHILD, Int4* ETSIB, Int4* POSTNUM);
// Row counts ROWCNT and column counts COLCNT (diagonal included) of a postordered tree, and
// NLNZ = sum of COLCNT. ETLEVEL, CCWEIGHT, FIRSTDESC and NCHILD hold N+1 words (entry 0 the
// parent of a root), CCSET, PREVLEAF and PREVNBR N words. SPARE is not read.
void QFX_COLUMN_COUNTS(Int4 N, Int4 SPARE, const Int4* XADJ, const Int4* ADJNCY,
                       const Int4* PERM, const Int4* INVP, const Int4* ETPAR, Int4* ROWCNT,
                       Int4* COLCNT, Int& NLNZ, Int4* CCSET, Int4* PREVLEAF, Int4* ETLEVEL,
                       Int4* CCWEIGHT, Int4* FIRSTDESC, Int4* NCHILD, Int4* PREVNBR);
// Tree, postorder and counts in one: PERM and INVP become the postorder of the tree of the
// order given, COLCNT/ROWCNT the counts per position of it, NLNZ their sum. LEVEL holds
// NNODE+1 words, IW 7·NNODE+3; NADJ and SPARE are not read. No error flag.
void QFX_ETREE_COUNTS(Int4 NNODE, Int NADJ, const Int4* XADJ, const Int4* ADJNCY, Int4* PERM,
                      Int4* INVP, Int4* COLCNT, Int& NLNZ, Int4* ROWCNT, Int4* LEVEL,
                      Int4 SPARE, Int4* IW);

// The same tree and postorder over the element graph, whose neighbours of a node are the nodes
// of its elements (XNODEL/NODEL, then XELNOD/ELNOD): INVP is built from PERM, then PERM, INVP
// and PARENT (parent position, 0 for a root) become the postorder. W holds 4·N words.
void elementGraphPostorder(Int4 N, const Int4* XNODEL, const Int4* NODEL, const Int4* XELNOD,
                           const Int4* ELNOD, Int4* PERM, Int4* INVP, Int4* PARENT, Int4* W);
// Column counts of the postordered element graph: COLCNT in nodes and WCOLCNT in equations
// (node v weighs XNODES(v+1) - XNODES(v)), the diagonal included. W holds 10·N + 5 words.
void elementGraphColumnCounts(Int4 N, const Int4* XNODEL, const Int4* NODEL,
                              const Int4* XELNOD, const Int4* ELNOD, const Int4* XNODES,
                              const Int4* PERM, const Int4* INVP, const Int4* PARENT,
                              Int4* COLCNT, Int4* WCOLCNT, Int4* W);

}  // namespace pelmox
