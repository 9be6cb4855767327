// Operation counts that judge a node order: from the factor column counts per position, the
// factorisation count and the substitution count over the equations of every node.
#pragma once
#include "solver/ordering/ordering_work.hpp"

namespace pelmox {

// For every position k with node PERM(k) of w equations and column count c = COLCNT(k):
// FACTOR += (c-j)² - 1 and the substitution sum += 2(c-j) - 1 for j = 0..w-1, in double
// precision; SUBST is twice that sum. Both 0 for NNODE <= 0.
void QFX_QUALITY_COUNTS(Int4 NNODE, const Int4* XNODES, const Int4* PERM, const Int4* COLCNT,
                        double& FACTOR, double& SUBST);

}  // namespace pelmox
