// Element-type table of the family's interface files: for each element type number whether
// it exists, its number of nodes, its degrees of freedom per node, its kind and a code per
// node. Types 1 to 70 have a row each; the types 100 to 163 share row 71, whose node count
// is 21 plus the number of one-bits of (type - 100).
#pragma once
#include <span>

#include "platform/types.hpp"

namespace pelmox {

inline constexpr int kElementTypeRows = 71;  // rows of the table
inline constexpr int kMaxElementNodes = 27;  // most nodes of a type

// ROW = the table row of element type TYPE (TYPE for 1 to 70, 71 for 100 to 163) and
// STATUS 0; STATUS -1 for any other number and for rows without an existence mark.
void ETINDX(Int4 type, Int4& row, Int4& status);
// NODES = the number of nodes of TYPE and STATUS 0 (-2 and -1 as stored for rows whose count
// is not fixed); STATUS -1 and NODES 0 for an invalid type.
void ETNODS(Int4 type, Int4& nodes, Int4& status);
// FREEDOMS = degrees of freedom per node of TYPE (0 for an invalid type, the list then left
// alone). LIST (its first LIST_LENGTH entries) is filled with -1; for types of kind 1 or 2
// with a positive count it holds 1, 2, ... up to min(LIST_LENGTH, 3). NODE is not used.
void ETDOFS(Int4 type, Int4 node, Int4& freedoms, std::span<Int4> list, Int4 listLength);
// RESULT = the code (0 or 1) of local node NODE of TYPE; -1 for an invalid type, -2 for a
// node outside 1 to the node count (also reported through the message buffer, severity 0).
void ETNODC(Int4 type, Int4 node, Int4& result);

}  // namespace pelmox
