// Ordering variants of the control-matrix preparation, used when the solver orders the
// non-specified output groups and decides the partitioning: the output-group lists of the
// subelements (ROGC51) and of the input groups (RIGC51) renumbered with the solver's numbers,
// the output-group starts stored in the solver's order (SHPT51), and partitions cut at every
// non-specified output group (PART51) in place of the fixed partition step.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Renumbers MPOGC/MOGC of the element type whose work copy has MPAR at IWORK position MPAR and
// MPLCD at MPLCD: N subelement lists, pointer list P(1..N+1) at IWORK position P and M new
// numbers L at IWORK position L (subelement k's numbers L(P(k))..L(P(k+1)-1), relative to the
// non-specified groups). E 0; -57 a new list would overwrite the next old one.
void ROGC51(Int N, Int M, Int P, Int L, Int MPAR, Int MPLCD, Int& E);
// The same for MPIOGC/MIOGC (N input groups). E 0; -58.
void RIGC51(Int N, Int M, Int P, Int L, Int MPAR, Int MPLCD, Int& E);
// Stores the N+1 starts S (IWORK position S, relative to the first non-specified freedom) of
// the N non-specified output groups in MSFOG behind the specified ones, and NOG, NOGI, NOGR.
// S is changed in place (NSF added).
void SHPT51(Int MAXSUB, Int N, Int S, Int MPAR, Int MPLCD);
// Partition starts into scratch array 5 from the N+1 relative output-group starts S (IWORK
// position S, S(1) = 1): the specified freedoms one span, every non-specified output group a
// partition of its own, spans above MAXSUB cut into nearly equal pieces; NPKS, NPKI, NPKR.
void PART51(Int MAXSUB, Int N, Int S, Int MPAR, Int MPLCD);

}  // namespace pelmox
