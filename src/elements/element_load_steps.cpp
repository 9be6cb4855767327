// Shared steps of the element load routines (see the header).
#include "elements/element_load_steps.hpp"

#include <utility>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "shell/print_module.hpp"

namespace pelmox::elements {

bool addToColumn(Int IFILE, Int BASE, Int NB, Int J, const Real* V) {
  if (NB <= 0) return true;
  // The driver holds the element's load block in memory: added there in place.
  if (Real* held = heldItems(IFILE, BASE + (J - 1) * NB, NB)) {
    for (Int r = 0; r < NB; ++r) held[r] += V[r];
    return true;
  }
  static thread_local std::vector<Real> column;
  column.assign(static_cast<std::size_t>(NB), 0.0);
  Int ip = BASE + (J - 1) * NB;
  MARD02(IFILE, ip, NB, column.data());
  if (safe.IERR() < 0) return false;
  for (Int r = 0; r < NB; ++r) column[static_cast<std::size_t>(r)] += V[r];
  ip = BASE + (J - 1) * NB;
  MAWT02(IFILE, ip, NB, column.data());
  return safe.IERR() >= 0;
}

RoutineTrace::RoutineTrace(std::string n, Int ielt, Int ise) : name(std::move(n)), IELT(ielt), ISE(ise) {
  const Int trace = safe.IPSW08();
  if (trace > 2) writeMessage(" ENTERING " + name);
  if (trace > 3) inputs();
}

void RoutineTrace::inputs() const {
  writeMessage("     WITH INPUT PARAMETERS:");
  writeMessage("     IELT =" + intField(IELT, 6) + "   ISE =" + intField(ISE, 8));
}

void RoutineTrace::leave() const {
  if (safe.IPSW08() > 2) writeMessage(" LEAVING " + name);
}

void RoutineTrace::fail(Int& IERR, Int flag) const {
  IERR = flag;
  writeMessageBlanks(1);
  writeMessage(" *** ERROR RETURN FROM " + name);
  writeMessage("     ERROR FLAG =" + intField(IERR, 5));
  inputs();
}

void recordDump(std::string_view name, Int ISE, const Real* buffer) {
  writeMessage("     ERROR IN LOAD INPUT IN " + std::string(name) + " FOR ISE =" + intField(ISE, 8));
  writeMessage("     " + std::string(name));
  for (int line = 0; line < 2; ++line) {
    std::string l = "    ";
    for (int k = 0; k < 8; ++k) l += realField("(1PE14.6)", buffer[8 * line + k]);
    writeMessage(l);
  }
}

}  // namespace pelmox::elements
