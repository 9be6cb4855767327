// Lists of nodes with specified (or retained) freedoms: a node number followed by the negated
// numbers -1..-6 of its marked freedoms; a node standing alone (followed by a node, or last)
// has all its freedoms marked. RMIG80 reorders such a list: nodes ascending, each once, its
// freedoms ascending, a node with all six freedoms (or without any anywhere) alone.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Reorders the NIGD-word list from word IPMIG of array IAMIG (nodes 1..NIG) into a new list of
// NIGDI words from IPRMIG of array IA. IERR 0, -1 data handling, -2 a malformed list (no node
// first, a word 0 or below -6, a node outside 1..NIG).
void RMIG80(Int IAMIG, Int IPMIG, Int NIGD, Int NIG, Int IA, Int& IPRMIG, Int& NIGDI, Int& IERR);

}  // namespace pelmox
