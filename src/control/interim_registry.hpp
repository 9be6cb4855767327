// Book-keeping shared by the interim stand-ins of routines that are not built yet: every
// interim reports its call here, so that a test can see which steps a phase ran and script
// the flag an interim returns (a warning, an error, or 0 for "reduced"). An interim that
// would produce data (a matrix, a reduction, a solution) refuses by default with a clear line
// and a negative flag, so that no run reports success without its analysis.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

struct InterimRegistry {
  std::vector<std::string> calls;    // routine names in call order
  std::map<std::string, Int> flags;  // scripted flags by routine name
};
inline InterimRegistry interimRegistry;
// Forgets the recorded calls and the scripted flags.
void resetInterimRegistry();

// Records a call of ROUTINE and returns the flag a test scripted for it, else DEFAULTFLAG.
Int interimCall(std::string_view ROUTINE, Int DEFAULTFLAG);
// An interim that only prints or checks: records the call, returns the scripted flag or 0.
Int interimCheck(std::string_view ROUTINE);
// An interim that would produce data: records the call; unless a flag is scripted, writes
// " *** <ROUTINE>: NOT AVAILABLE IN THIS VERSION OF PELMOX ***" on the message unit IW and
// returns -1.
Int interimRefusal(std::string_view ROUTINE);
// Whether ROUTINE was called (recorded) since the last reset.
bool interimCalled(std::string_view ROUTINE);

}  // namespace pelmox
