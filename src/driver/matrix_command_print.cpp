// Interpretation block of the MATR command: see the header.
#include "driver/matrix_command_print.hpp"

#include <string>
#include <vector>

#include "control/command_tables.hpp"
#include "control/line_helpers.hpp"
#include "driver/interpretation_print.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

void AMTR80(const Int* MADI, Int NMADI, Int LEVEL, Int& IERR) {
  IERR = 0;
  const Int slot = LEVEL > 0 ? superelementCommandSlot("MATR") : globalCommandSlot("MATR");
  if (slot < 1 || 3 * slot > NMADI) return;
  std::vector<Real> card;
  Int f = 0;
  ACAR80("MATR", MADI + 3 * (slot - 1), card, f);
  if (f < 0) {
    IERR = -2;
    writeMessageBlanks(1);
    writeMessage("*** ERROR RETURN FROM AMTR80");
    writeMessage("ERROR FLAG =" + intField(IERR, 5));
    return;
  }
  if (f > 0) return;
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
  for (std::size_t k = 2; k <= 5; ++k)
    if (value(k) > 0) interpretationLine(lines[k - 2]);
}

}  // namespace pelmox
