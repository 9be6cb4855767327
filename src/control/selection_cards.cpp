// Cards of the SELN and SELE commands into their numbers (see the header).
#include "control/selection_cards.hpp"

#include <algorithm>
#include <array>
#include <span>

#include "control/command_lookups.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"

namespace pelmox {

SelectionCards selectionNumbers(const CommandTriple& T, Int LIMIT) {
  SelectionCards out;
  std::vector<Real> area;
  if (!readCommandArea(T, area)) {
    out.flag = -1;
    return out;
  }
  for (std::size_t at = 0; at < area.size();) {
    const Int n = nearestInt(area[at]);
    if (n < 1 || at + static_cast<std::size_t>(n) >= area.size()) {
      // A card of no values, or one that runs past the stored area, is no card.
      out.flag = -2;
      out.card.assign(area.begin() + static_cast<std::ptrdiff_t>(at), area.end());
      return out;
    }
    const auto first = area.begin() + static_cast<std::ptrdiff_t>(at + 1);
    const std::vector<Real> values(first, first + n);
    auto value = [&](Int k) { return k <= n ? values[static_cast<std::size_t>(k - 1)] : 0.0; };
    const Int kind = nearestInt(value(3));
    if ((kind != 1 && kind != 2) || value(3) != static_cast<Real>(kind) ||
        (kind == 2 && value(4) < 0.0)) {
      out.flag = -2;
      out.card = values;
      return out;
    }
    // Room for the card's values and for a range as long as the superelement's count.
    std::vector<Real> list(static_cast<std::size_t>(std::max<Int>(n, LIMIT) + 1), 0.0);
    std::array<Int, 3> ic{T.file, T.address + static_cast<Int>(at) + 1, n};
    Int f = 0;
    POIN80(ic, 1, 1, 0, std::span<Real>(list), static_cast<Int>(list.size()), f);
    if (f != 0) {
      out.flag = f == -1 || safe.IERR() < 0 ? -1 : -3;
      out.card = values;
      return out;
    }
    if (ic[2] > LIMIT && kind == 2) {
      out.flag = -3;
      out.card = values;
      return out;
    }
    out.numbers.insert(out.numbers.end(), list.begin(), list.begin() + ic[2]);
    at += static_cast<std::size_t>(n) + 1;
  }
  return out;
}

}  // namespace pelmox
