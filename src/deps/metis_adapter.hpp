// Adapter over METIS 5 that offers the version-4 ordering calls by their names: graphs in
// compressed adjacency form, Fortran (1) or C (0) numbering, the fill-reducing orderings
// returned as a permutation and its inverse.
#pragma once
#include <cstdint>

namespace pelmox {

using idxtype = std::int32_t;  // the graph index type of the version-4 interface

// Multilevel nested-dissection node ordering of the graph (N vertices, XADJ, ADJNCY) in
// numbering NUMFLAG; OPTIONS as version 4 (options[0] = 0 takes the defaults). PERM and
// IPERM get the ordering (same numbering). Returns 0, or a negative METIS status.
int METIS_NodeND(int* n, idxtype* xadj, idxtype* adjncy, int* numflag, int* options,
                 idxtype* perm, idxtype* iperm);
// The same with vertex weights VWGT.
int METIS_NodeWND(int* n, idxtype* xadj, idxtype* adjncy, idxtype* vwgt, int* numflag,
                  int* options, idxtype* perm, idxtype* iperm);
// Edge-based nested dissection of version 4; METIS 5 orders by nodes, which this calls.
int METIS_EdgeND(int* n, idxtype* xadj, idxtype* adjncy, int* numflag, int* options,
                 idxtype* perm, idxtype* iperm);

// Controls of a vertex separator: separators tried (the smallest kept), the balance as
// 1000 x (largest part / half - 1), the random seed, graph compression, the version-4
// matching type (1 random, otherwise sorted heavy-edge) and refinement type (1 one-sided,
// otherwise two-sided node refinement).
struct VertexSeparatorControl {
  int separatorsTried = 1;
  int balance = 300;
  int seed = 4321;
  bool compress = true;
  int matching = 3;
  int refinement = 2;
};

// Multilevel vertex separator of the graph (N vertices, XADJ, ADJNCY, vertex weights VWGT or
// null) in C numbering: PART(i) = 0 or 1 for the two sides, 2 for the separator; SEPSIZE its
// weight. Returns 0, or a negative METIS status.
int METIS_NodeComputeSeparator(int n, idxtype* xadj, idxtype* adjncy, idxtype* vwgt,
                               const VertexSeparatorControl& control, idxtype* sepsize,
                               idxtype* part);

}  // namespace pelmox
