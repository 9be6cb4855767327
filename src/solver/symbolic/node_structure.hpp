// Second step of the symbolic phase: the solver's nodes (QFX nodes: the active equations of a
// host node kept together; a master of a constraint alone; internal and retained equations
// apart), the element lists over them and their transpose, the merge of internal nodes that
// lie in exactly the same elements, and the graph statistics, laid into the eight segments of
// msica (XELNOD, XNODEL, XNODES, NODES, PERM, ELNOD, NODEL, NODSEP). Lists the estimate sized
// larger than built (an element naming a host node twice) are compacted like after a merge,
// so that every segment holds exactly what the later phases read.
#pragma once
#include "platform/types.hpp"
#include "solver/calls/qfx_phase_table.hpp"

namespace pelmox {

// Node structure into DATA.msica (INFO(2) words reserved by the caller). IERR 0; -1 no
// scratch; -10 QFXDIM and INFO disagree; -20 QFXSA1 failed (INFO(1) -1).
void QFXSAS(QfxDataContext& DATA, QfxDim& QFXDIM, QfxInfo& INFO, Int4& IERR);

// Segments of msica laid over it for N QFX nodes, G list entries, NEL elements and NEQ
// equations (0-based pointers to each segment's first entry).
struct MsicaSegments {
  Int4 *XELNOD, *XNODEL, *XNODES, *NODES, *PERM, *ELNOD, *NODEL, *NODSEP;
};
MsicaSegments layMsica(Int4* MSICA, Int NEL, Int N, Int G, Int NEQ);

// Merges internal nodes that belong to exactly the same elements into the first met (members
// in ascending old number), renumbers the survivors and rebuilds every segment; N and G
// become the new counts. Returns the number of nodes merged away.
Int QFX_MERGE_NODES(MsicaSegments& S, Int NEL, Int& N, Int& G, Int NEQ);
// Number of connected components of the node graph (node -> elements -> nodes). NEL: the
// element count, when known (0: not known).
Int QFX_CONNECTED_COMPONENTS(const MsicaSegments& S, Int N, Int NEL = 0);
// Whether the count walks each element's nodes once (every node of an element joins the
// component when the element is first met): the same count; false: an element's nodes are
// walked from each of its nodes.
inline bool componentsByElement = true;

}  // namespace pelmox
