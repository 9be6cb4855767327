// Interim stand-in for ADDF04: see the header.
#include "superelement/interim_addf04.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void resetLoadRequests() { loadRequests.clear(); }

// Reached only by a restart (REST) from permanent working files, which this version refuses to
// write (FSAV91).
void ADDF04(Int ISF, Int NPMARK, const Int* MPMARK, Int NNMARK, const Int* MNMARK, Int /*IARR*/,
            Int /*IFILE*/, Int /*NBUF*/, Int /*IAFREE*/, Int& IPFREE, Int& NWFREE, Int& IERR) {
  LoadRequest r;
  r.ISF = ISF;
  for (Int i = 0; i < NPMARK; ++i) r.load.push_back({MPMARK[2 * i], MPMARK[2 * i + 1]});
  for (Int i = 0; i < NNMARK; ++i) r.skip.push_back({MNMARK[2 * i], MNMARK[2 * i + 1]});
  loadRequests.push_back(r);
  IPFREE = 0;
  NWFREE = 0;
  IERR = interimCheck("ADDF04");
}

}  // namespace pelmox
