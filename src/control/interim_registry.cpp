// Call record and scripted flags of the interim stand-ins (see the header).
#include "control/interim_registry.hpp"

#include <algorithm>

#include "control/line_helpers.hpp"

namespace pelmox {

void resetInterimRegistry() { interimRegistry = InterimRegistry{}; }

Int interimCall(std::string_view ROUTINE, Int DEFAULTFLAG) {
  const std::string name(ROUTINE);
  // Recorded before the lookup, so interimCalled finds the routine whether or not a flag is
  // scripted.
  interimRegistry.calls.push_back(name);
  const auto it = interimRegistry.flags.find(name);
  // An entry holding 0 still counts as scripted and replaces a default of -1.
  return it == interimRegistry.flags.end() ? DEFAULTFLAG : it->second;
}

Int interimCheck(std::string_view ROUTINE) { return interimCall(ROUTINE, 0); }

Int interimRefusal(std::string_view ROUTINE) {
  // Looked up separately because a scripted -1 equals the default flag, yet must still suppress
  // the message.
  const bool scripted = interimRegistry.flags.count(std::string(ROUTINE)) > 0;
  const Int flag = interimCall(ROUTINE, -1);
  if (!scripted)
    writeMessage(" *** " + std::string(ROUTINE) + ": NOT AVAILABLE IN THIS VERSION OF PELMOX ***");
  return flag;
}

bool interimCalled(std::string_view ROUTINE) {
  return std::find(interimRegistry.calls.begin(), interimRegistry.calls.end(), ROUTINE) !=
         interimRegistry.calls.end();
}

}  // namespace pelmox
