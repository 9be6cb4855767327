// Lines of the top-level solution steps on the message unit.
#include "solution/solution_messages.hpp"

#include <cstdio>

#include "datahandling/safe_parameters.hpp"
#include "platform/units.hpp"

namespace pelmox {

void solutionMessage(const std::string& LINE) { writeLine(static_cast<int>(safe.IW()), LINE); }

std::string solutionField(Int VALUE, int WIDTH) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%*lld", WIDTH, static_cast<long long>(VALUE));
  std::string s(buf);
  if (static_cast<int>(s.size()) > WIDTH) s.assign(static_cast<std::size_t>(WIDTH), '*');
  return s;
}

}  // namespace pelmox
