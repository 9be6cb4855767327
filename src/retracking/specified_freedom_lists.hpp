// Lists of nodes with specified (or retained) freedoms: a node number followed by the negated
// numbers -1..-6 of its marked freedoms; a node standing alone (followed by a node, or last)
// has all its freedoms marked. RMIG80 reorders such a list: nodes ascending, each once, its
// freedoms ascending, a node with all six freedoms (or without any anywhere) alone. MIGS80
// builds the list from the superelement's boundary-condition groups; its lines say MIGR80.
#pragma once
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// Builds the list of IELT from its stored boundary-condition groups (node, n, n freedom codes;
// codes 1 and 2 specified) from word IPMIG of array IA, NIGD words. IERR 0; 1 a group with an
// unknown code (skipped, the others kept); -1 data handling; -2 a group shorter than its
// freedoms need.
void MIGS80(Int IELT, Int IA, Int& IPMIG, Int& NIGD, Int& IERR);
// Reorders the NIGD-word list from word IPMIG of array IAMIG (nodes 1..NIG) into a new list of
// NIGDI words from IPRMIG of array IA. IERR 0, -1 data handling, -2 a malformed list (no node
// first, a word 0 or below -6, a node outside 1..NIG).
void RMIG80(Int IAMIG, Int IPMIG, Int NIGD, Int NIG, Int IA, Int& IPRMIG, Int& NIGDI, Int& IERR);

// One node of a reordered list and the mask of its specified local freedoms (bit j-1 for the
// node's j-th freedom; all six for a node standing alone).
struct SpecifiedNode {
  Int node = 0;
  unsigned mask = 0;
};
// The specified freedoms of superelement IELT whose MPLCD entry starts at E, nodes ascending:
// the list of its boundary-condition groups (MIGS80) when slot 44 is set, else the stored list
// of slot 18, reordered by RMIG80. Returns 0 (an empty list when none are specified), -1 data
// handling, -2 the list could not be built or reordered, -3 a malformed reordered list.
Int specifiedNodes(Int IELT, Int E, std::vector<SpecifiedNode>& nodes);

}  // namespace pelmox
