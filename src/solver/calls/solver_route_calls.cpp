// The replaceable table of the route's solver calls (see the header).
#include "solver/calls/solver_route_calls.hpp"

#include "solver/calls/condition_estimate.hpp"
#include "solver/calls/harwell_boeing_dump.hpp"
#include "solver/calls/psl_call_layer.hpp"
#include "solver/calls/qfx_lifecycle.hpp"
#include "solver/calls/qfx_structure_exchange.hpp"
#include "solver/calls/solver_data_exchange.hpp"

namespace pelmox {

// Binds each call entry to the free routine of the same name. This one function both initialises
// the global table and serves the reset, so an entry added to the struct has to be bound here too:
// left empty, it throws std::bad_function_call when a driver calls it.
SolverRouteTable defaultSolverRouteTable() {
  SolverRouteTable t;
  t.PSL_INIT = PSL_INIT;
  t.PSL_PRESET = PSL_PRESET;
  t.PSL_ENDMAP = PSL_ENDMAP;
  t.PSL_SAVE = PSL_SAVE;
  t.PSL_ENDSOLVE = PSL_ENDSOLVE;
  t.QFX_Restore = QFX_Restore;
  t.QFX_EndSolve = QFX_EndSolve;
  t.PSL_SENDDDATA = PSL_SENDDDATA;
  t.PSL_SENDIDATA = PSL_SENDIDATA;
  t.PSL_RECVIDATA = PSL_RECVIDATA;
  t.PSL_RECVDDATA = PSL_RECVDDATA;
  t.QFX_WHAT2SEND = QFX_WHAT2SEND;
  t.QFX_WHAT2RECV = QFX_WHAT2RECV;
  t.HWB_WHAT2SEND = HWB_WHAT2SEND;
  t.HWB_SAVE = HWB_SAVE;
  t.PSLK91 = PSLK91;
  t.QFX_CONDITION_REPORT = QFX_CONDITION_REPORT;
  return t;
}

// The whole table is assigned, so replaced entries go together with any state their callables
// captured.
void resetSolverRouteTable() { solverRoute = defaultSolverRouteTable(); }

}  // namespace pelmox
