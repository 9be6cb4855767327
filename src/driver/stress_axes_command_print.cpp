// Interpretation block of the LOCS command: see the header.
#include "driver/stress_axes_command_print.hpp"

#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "driver/interpretation_print.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

// Prints a heading, a scope line chosen by LEVEL and three component lines. When commandBlockCard
// gives false the block is left out and IERR stays as that call set it.
void ALCS80(const Int* MADI, Int NMADI, Int LEVEL, Int& IERR) {
  std::vector<Real> card;
  if (!commandBlockCard("LOCS", "ALCS80", MADI, NMADI, LEVEL, card, IERR)) return;
  auto value = [&](std::size_t k) { return k < card.size() ? card[k] : 0.0; };
  interpretationLine("       A local coordinate system for stresses is defined");
  interpretationLine(LEVEL <= 0 ? "       for all superelements" : "       for this superelement");
  interpretationLine("       by the Q vector with components:");
  const char* labels[3] = {"           Qx  =        ", "           Qy  =        ", "           Qz  =        "};
  // The components are card[2] to card[4]; a card too short for one prints 0.0 there.
  for (std::size_t k = 0; k < 3; ++k) interpretationLine(withRealField(labels[k], 19, value(k + 2)));
}

}  // namespace pelmox
