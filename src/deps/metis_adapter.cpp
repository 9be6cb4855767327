// Version-4 ordering calls on METIS 5: shifts Fortran numbering to C and back, maps the
// version-4 options onto METIS 5 defaults, and reports METIS 5 failures as negative statuses.
#include "deps/metis_adapter.hpp"

#include <metis.h>

#include <vector>

static_assert(sizeof(idx_t) == sizeof(pelmox::idxtype), "METIS must use 32-bit indices");

namespace pelmox {
namespace {

int nodeOrdering(int* n, idxtype* xadj, idxtype* adjncy, idxtype* vwgt, int* numflag,
                 int* options, idxtype* perm, idxtype* iperm) {
  if (!n || *n < 0 || !xadj || !perm || !iperm) return -2;
  const int nv = *n;
  if (nv == 0) return 0;
  const bool fortran = numflag && *numflag == 1;
  const idx_t nedges = xadj[nv] - (fortran ? 1 : 0);
  if (nedges < 0) return -2;
  // METIS 5 takes C numbering; copy rather than shift the caller's arrays in place.
  std::vector<idx_t> x(xadj, xadj + nv + 1), a(adjncy, adjncy + nedges);
  if (fortran) {
    for (auto& v : x) --v;
    for (auto& v : a) --v;
  }
  idx_t opts[METIS_NOPTIONS];
  METIS_SetDefaultOptions(opts);
  opts[METIS_OPTION_NUMBERING] = 0;
  if (options && options[0] != 0) {
    // Version 4: options[1] coarsening, [2] initial partitioning, [3] refinement, [5] ordering
    // flags, [6] separator ratio, [7] number of separators. Only the last has a METIS 5 twin.
    if (options[7] > 0) opts[METIS_OPTION_NSEPS] = options[7];
  }
  idx_t nvtxs = nv;
  int rc = ::METIS_NodeND(&nvtxs, x.data(), a.data(), vwgt, opts, perm, iperm);
  if (rc != METIS_OK) return rc < 0 ? rc : -rc;
  if (fortran) {
    for (int i = 0; i < nv; ++i) {
      ++perm[i];
      ++iperm[i];
    }
  }
  return 0;
}

}  // namespace

int METIS_NodeND(int* n, idxtype* xadj, idxtype* adjncy, int* numflag, int* options,
                 idxtype* perm, idxtype* iperm) {
  return nodeOrdering(n, xadj, adjncy, nullptr, numflag, options, perm, iperm);
}

int METIS_NodeWND(int* n, idxtype* xadj, idxtype* adjncy, idxtype* vwgt, int* numflag,
                  int* options, idxtype* perm, idxtype* iperm) {
  return nodeOrdering(n, xadj, adjncy, vwgt, numflag, options, perm, iperm);
}

int METIS_EdgeND(int* n, idxtype* xadj, idxtype* adjncy, int* numflag, int* options,
                 idxtype* perm, idxtype* iperm) {
  return nodeOrdering(n, xadj, adjncy, nullptr, numflag, options, perm, iperm);
}

int METIS_NodeComputeSeparator(int n, idxtype* xadj, idxtype* adjncy, idxtype* vwgt,
                               const VertexSeparatorControl& control, idxtype* sepsize,
                               idxtype* part) {
  if (n < 1 || !xadj || !adjncy || !sepsize || !part) return -2;
  idx_t opts[METIS_NOPTIONS];
  METIS_SetDefaultOptions(opts);
  opts[METIS_OPTION_NUMBERING] = 0;
  opts[METIS_OPTION_NSEPS] = control.separatorsTried > 0 ? control.separatorsTried : 1;
  opts[METIS_OPTION_UFACTOR] = control.balance > 0 ? control.balance : 1;
  opts[METIS_OPTION_SEED] = control.seed;
  opts[METIS_OPTION_COMPRESS] = control.compress ? 1 : 0;
  opts[METIS_OPTION_CTYPE] = control.matching == 1 ? METIS_CTYPE_RM : METIS_CTYPE_SHEM;
  opts[METIS_OPTION_RTYPE] = control.refinement == 1 ? METIS_RTYPE_SEP1SIDED
                                                     : METIS_RTYPE_SEP2SIDED;
  idx_t nvtxs = n;
  const int rc = ::METIS_ComputeVertexSeparator(&nvtxs, xadj, adjncy, vwgt, opts, sepsize, part);
  if (rc != METIS_OK) return rc < 0 ? rc : -rc;
  return 0;
}

}  // namespace pelmox
