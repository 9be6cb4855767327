// The solver's table of host providers (see the header).
#include "solver/calls/qfx_host_table.hpp"

#include <string>

#include "datahandling/safe_parameters.hpp"
#include "platform/units.hpp"

namespace pelmox {
namespace {

// Forwards the solver's calls to whichever provider the shared table qfxHost holds at that moment.
// Each call function tests its entry first, because calling an empty std::function throws; noHost
// turns that case into status -1 instead. The status is set even when IW is below 1 and no line is
// written.
void noHost(const char* name, Int& status) {
  const Int unit = safe.IW();
  if (unit > 0)
    writeLine(int(unit),
              std::string(" *** ") + name + ": no host provider is attached to the solver");
  status = -1;
}

}  // namespace

void resetQfxHostTable() { qfxHost = QfxHostTable{}; }

void callQFXE58(Int ISE, Int KIND, Int NEL, Int* ELEMENTS, Int* POS, Int* INDEX, Real* VALUES,
                Int& NVEC, Int& STATUS) {
  // On this path only STATUS changes: NVEC and the arrays keep what the caller put in them, so
  // STATUS has to be tested before they are used.
  if (!qfxHost.QFXE58) return noHost("QFXE58", STATUS);
  qfxHost.QFXE58(ISE, KIND, NEL, ELEMENTS, POS, INDEX, VALUES, NVEC, STATUS);
}

void callQFXE72(Int ISE, Int KIND, Int NEL, Int* ELEMENTS, Int* POS, Int* INDEX, Real* VALUES,
                Int& NVEC, Int& STATUS) {
  if (!qfxHost.QFXE72) return noHost("QFXE72", STATUS);
  qfxHost.QFXE72(ISE, KIND, NEL, ELEMENTS, POS, INDEX, VALUES, NVEC, STATUS);
}

void callQFXS68(Int ISE, Int CODE, Int OPTION, Int* BLOCK, Real* VALUES, Int COUNT, Int& STATUS) {
  if (!qfxHost.QFXS68) return noHost("QFXS68", STATUS);
  qfxHost.QFXS68(ISE, CODE, OPTION, BLOCK, VALUES, COUNT, STATUS);
}

void callQFXS28(Int ISE, Int ID, Int ZERO, const Int* BLOCK, Real* BUFFER, Int4& NCOL,
                Int& STATUS) {
  if (!qfxHost.QFXS28) return noHost("QFXS28", STATUS);
  qfxHost.QFXS28(ISE, ID, ZERO, BLOCK, BUFFER, NCOL, STATUS);
}

}  // namespace pelmox
