// Interpretation block of the MATR command: see the header.
#include "driver/matrix_command_print.hpp"

#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "driver/interpretation_print.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

// Checks the DISPVC value first because the value 2 ends the block early. Any other value goes on
// to the list of selected matrices, which can stay empty under its heading.
void AMTR80(const Int* MADI, Int NMADI, Int LEVEL, Int& IERR) {
  std::vector<Real> card;
  // On false, nothing is printed and IERR goes back as commandBlockCard left it.
  if (!commandBlockCard("MATR", "AMTR80", MADI, NMADI, LEVEL, card, IERR)) return;
  // Value K of the card (0 when not given).
  auto value = [&](std::size_t k) { return k < card.size() ? nearestInt(card[k]) : 0; };
  const Int DISPVC = value(1);
  if (DISPVC == 2) {
    interpretationLine("        Retracking of displacement vectors from Matrix Interface File.");
    return;
  }
  if (DISPVC == 1 && LEVEL == 0) {
    interpretationLine("        Displacements will later be input to restart run.");
    CHGLIN(1);
    writeMessageBlanks(1);
  }
  interpretationLine("        Matrices selected for storing in Matrix Interface File ");
  interpretationLine(LEVEL <= 0 ? "        for all superelements :" : "        for this superelement :");
  const char* lines[4] = {"         - stiffness matrix", "         - damping matrix", "         - mass  matrix",
                          "         - load vectors"};
  // Card positions 2 to 5 map to lines[0] to lines[3], so a positive value at position 3 prints
  // the damping line. A short card yields 0 and prints nothing.
  for (std::size_t k = 2; k <= 5; ++k)
    if (value(k) > 0) interpretationLine(lines[k - 2]);
}

}  // namespace pelmox
