// Interim stand-in for ADDF04, until the save files are built: it loads nothing but keeps the
// marks it is asked to load and to skip, so that the callers' choices can be seen.
#pragma once
#include <array>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

struct LoadRequest {
  Int ISF = 0;
  std::vector<std::array<Int, 2>> load, skip;
};
inline std::vector<LoadRequest> loadRequests;
// Forgets the kept requests.
void resetLoadRequests();

// Loads the records of save file |ISF| that match one of the NPMARK marks of MPMARK and none of
// the NNMARK marks of MNMARK (pairs, two words each). Interim: keeps the request, loads
// nothing (IPFREE and NWFREE 0); IERR the scripted flag or 0.
void ADDF04(Int ISF, Int NPMARK, const Int* MPMARK, Int NNMARK, const Int* MNMARK, Int IARR,
            Int IFILE, Int NBUF, Int IAFREE, Int& IPFREE, Int& NWFREE, Int& IERR);

}  // namespace pelmox
