// Node-by-node lookups of a superelement's reduced matrices: its own block of a control-data
// array (CDRD80, IPCD80), a node's freedoms in a freedom set and their first row (IGNF80,
// IZNF80), and the supermatrix that holds the block of a node pair (IGPM80). Nodes above NNOD
// are pseudo-nodes of generalised freedoms laid out by the shared PseudoNodeLayout. Failures of
// the data handling system leave the flag of /SAFE/ negative.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The pseudo-node layout that the writer and the read-back set and the lookups read: the group
// size G, the node total NODTOT (real nodes plus pseudo-nodes) and the freedoms L of the last
// pseudo-node (0 meaning G).
struct PseudoNodeLayout {
  Int groupSize = 20;
  Int NODTOT = 0;
  Int lastFreedoms = 0;
};
inline PseudoNodeLayout pseudoNodeLayout;
// Back to the layout at start (group size 20, no nodes).
void resetPseudoNodeLayout();
// Sets the writer's layout for NNOD real nodes and NGEN generalised freedoms in groups of 20.
void setWriterPseudoNodes(Int NNOD, Int NGEN);
// Number of pseudo-nodes that hold NGEN generalised freedoms in groups of 20 (0 for NGEN < 1).
Int pseudoNodeCount(Int NGEN);

// Reads NW words from word IP of IELT's block of control-data array IA into ARRAY; IPABS the
// absolute word number of word IP. A failure prints its lines and leaves IERR of /SAFE/ negative.
void CDRD80(Int IELT, Int IA, Int IP, Int NW, Int& IPABS, Int* ARRAY);
// The absolute first word of IELT's block of array IA (its MPLCD slot IA); not to be used when
// IERR of /SAFE/ is negative afterwards.
Int IPCD80(Int IELT, Int IA);
// Number of freedoms of node INOD in the output groups (IFG, ILG]; a pseudo-node's from the
// layout. 0 for a node without any.
Int IGNF80(Int IELT, Int INOD, Int NNOD, Int IFG, Int ILG);
// First row of node INOD in the freedom set: its first freedom number minus IOFS, plus IADD
// (IADD alone when no group matches); a pseudo-node's row within the generalised block.
Int IZNF80(Int IELT, Int INOD, Int NNOD, Int IFG, Int ILG, Int IOFS, Int IADD);
// Descriptor pointer (array 41) of the supermatrix holding the block of node I's rows and node
// J's columns of matrix kind KMAT (1 stiffness, 2 damping, 3 mass, 4 load) in MODE 1 (retained
// freedoms) or 2 (internal freedoms of the top level), or 0. ITRP -1 for a block to be taken
// transposed or a zero coupling; KTYPE the descriptor's matrix type (-1 when none).
Int IGPM80(Int& ITRP, Int& KTYPE, Int IELT, Int KMAT, Int NNOD, Int I, Int J, Int MODE);

// Stored record N (five doubles: count word, node number, three values) of a node data group at
// ADDRESS on FILE; false after a failed transfer.
bool readNodeRecord(Int FILE, Int ADDRESS, Int N, Real* W);
bool writeNodeRecord(Int FILE, Int ADDRESS, Int N, const Real* W);
// Puts the coordinate records of nodes 1..NNOD into node order by exchanges (a record whose node
// lies outside (position, NNOD] stays where it is); " COORD DUMP:" lines above print level 4.
bool sortCoordinateRecords(Int FILE, Int ADDRESS, Int NNOD);

}  // namespace pelmox
