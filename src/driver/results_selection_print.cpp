// Interpretation block of the results file: see the header. Without RSEL every item is stored
// by default; the items of mode shapes and displacements follow from the solutions the global
// commands ask for (an eigenvalue command, FRSP with RESEV), velocities and accelerations from
// FRSP's RESVA in the time domain, and element results of mode shapes from CMAS value 4 (MOLO).
#include "driver/results_selection_print.hpp"

#include <array>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/command_tables.hpp"
#include "control/line_helpers.hpp"
#include "driver/interpretation_print.hpp"
#include "shell/print_module.hpp"

namespace pelmox {
namespace {

void both(const std::string& text) { interpretationLine(text); }

const char* nodeSequence(Int value) {
  return value == 0 || value == 1
             ? "              all nodes for the first resultcase, all nodes for the second resultcase, etc."
             : "              all resultcases for the first node, all resultcases for the second node, etc.";
}
const char* elementSequence(Int value) {
  return value == 0 || value == 1
             ? "              all elements for the first resultcase, all elements for the second resultcase, etc."
             : "              all resultcases for the first element, all resultcases for the second element, etc.";
}

}  // namespace

void ARES80(const Int* MADI, Int NMADI, Int LEVEL, Int& IERR) {
  IERR = 0;
  // Whether a global command is given: from the directory passed at LEVEL 0, else from the
  // stored global commands.
  auto globalGiven = [&](const char* name) {
    if (LEVEL == 0) {
      const Int slot = globalCommandSlot(name);
      return slot >= 1 && 3 * slot <= NMADI && MADI[3 * (slot - 1) + 2] > 0;
    }
    std::array<Real, 64> values{};
    Int found = 0, f = 0;
    CARD80(name, 0, static_cast<Int>(values.size()), values, found, f);
    return found > 0;
  };
  auto globalValue = [](const char* name, Int field) {
    Int value = 0, f = 0;
    DINP80(globalCommandSlot(name), field, value, f);
    return f < 0 ? 0 : value;
  };
  const bool E = globalGiven("EIGL") || globalGiven("EIGH") || globalGiven("EIGS") || globalGiven("EIGC");
  const Int MOLO = globalValue("CMAS", 4);
  Int CALTYP = 0, RESVA = 0;
  bool M = E, D = !E;
  if (globalGiven("FRSP")) {
    CALTYP = globalValue("FRSP", 1);
    RESVA = globalValue("FRSP", 8);
    M = E && globalValue("FRSP", 9) != 0;
    D = true;
  }

  std::vector<Real> card;
  const bool selected = commandBlockCard("RSEL", "ARES80", MADI, NMADI, LEVEL, card, IERR);
  if (IERR < 0) return;
  if (selected) {
    both("        Data types selected for storing on Results File :");
  } else {
    card.clear();
    CHGLIN(2);
    writeMessageBlanks(2);
    both("     Data types selected for storing on Results File :");
    CHGLIN(1);
    writeMessageBlanks(1);
  }
  auto value = [&](std::size_t k) { return k < card.size() ? nearestInt(card[k]) : 0; };
  if (LEVEL > 0) {
    both("        for this superelement type.");
    both("        Stored if included in RETR command.");
  }
  // Item 1: the input interface file records.
  both("         - Input Interface File Records, ");
  if (value(1) <= 0) {
    both("              except for input loads for twonoded beam elements");
    if (value(7) < 1) both("              and");
  }
  if (value(7) < 1) both("              except for input loads for other elements than twonoded elements,");
  // Item 2: mode shapes and displacements.
  bool modeShapesAlone = false;
  if (value(2) >= 0) {
    if (M) {
      both("         - mode shapes,  sequence:");
      both(nodeSequence(value(2)));
      if (D) {
        both("         - displacements,  sequence:");
        both(nodeSequence(value(2)));
      } else {
        modeShapesAlone = true;
      }
    } else if (D) {
      both("         - displacements,  sequence:");
      both(nodeSequence(value(2)));
    }
  } else {
    modeShapesAlone = M;
  }
  const bool elementResults = !(modeShapesAlone && MOLO != 1);
  if (value(3) >= 0 && elementResults) {
    both("         - forces and moments for beam, spring and layered shell elements,  sequence:");
    both(elementSequence(value(3)));
  }
  if (value(4) >= 0 && elementResults) {
    both("         - stresses (not for beam or spring elements),  sequence:");
    both(elementSequence(value(4)));
  }
  const bool timeDomain = RESVA == 1 && (CALTYP == 3 || CALTYP == 4);
  if (value(5) >= 0 && timeDomain) {
    both("         - velocities,  sequence:");
    both(nodeSequence(value(5)));
  }
  if (value(6) >= 0 && timeDomain) {
    both("         - accelerations,  sequence:");
    both(nodeSequence(value(6)));
  }
  if (value(8) > 0 && elementResults) {
    both("         - element nodal forces (only for solid and membrane elements),  sequence:");
    both(elementSequence(value(8)));
  }
  if (LEVEL <= 0) {
    CHGLIN(1);
    writeMessageBlanks(1);
    both("        (Can be redefined by RSEL for selected superelements, see below.)");
    both("        Storing is done for superelements specified in RETR command.");
  }
}

}  // namespace pelmox
