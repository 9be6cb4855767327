// Card look-ups of the stand-ins of unbuilt top-level and reduction steps (see the header).
#include "solution/unbuilt_step_requests.hpp"

#include <array>
#include <span>

#include "control/command_lookups.hpp"

namespace pelmox {

std::vector<Int> requestedCardValues(std::string_view CIDENT, Int IELT) {
  std::array<Real, 16> values{};
  Int found = 0, e = 0;
  CARD80(CIDENT, IELT, static_cast<Int>(values.size()), std::span<Real>(values), found, e);
  if (e < 0) return {1};
  std::vector<Int> out;
  for (Int k = 0; k < found && k < static_cast<Int>(values.size()); ++k)
    out.push_back(static_cast<Int>(values[static_cast<std::size_t>(k)]));
  return out;
}

}  // namespace pelmox
