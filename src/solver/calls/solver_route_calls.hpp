// The solver calls of the superelement route (preparation, factorisation step, retracking and
// the static part of the eigenvalue solution), reached through one replaceable table so that
// those drivers can be exercised on a recording, scripted solver. Every entry starts at the
// call layer's own routine (and PSLK91 at the host's answer loop); resetSolverRouteTable puts
// them back. Tests that replace an entry reset the table when they finish.
#pragma once
#include <functional>

#include "platform/types.hpp"
#include "solver/calls/psl_records.hpp"

namespace pelmox {

struct SolverRouteTable {
  using Plain = std::function<void(PslControl&, Int&)>;
  Plain PSL_INIT, PSL_PRESET, PSL_ENDMAP, PSL_SAVE, PSL_ENDSOLVE, QFX_Restore, QFX_EndSolve;
  std::function<void(PslDescriptor&, const Int*, const Int*, Real*, PslControl&, Int&)>
      PSL_SENDDDATA;
  std::function<void(PslDescriptor&, const Int*, const Int*, const Int*, PslControl&, Int&)>
      PSL_SENDIDATA;
  std::function<void(PslDescriptor&, Int, Int*, Int, Int*, Int, Int*, PslControl&, Int&)>
      PSL_RECVIDATA;
  std::function<void(PslDescriptor&, Int, Int4*, Int, Int4*, Int, Real*, PslControl&, Int&)>
      PSL_RECVDDATA;
  // The solver's next request: descriptor, index pair, first item word, record, flag.
  std::function<void(PslDescriptor&, const Int*, Int&, PslControl&, Int&)> QFX_WHAT2SEND,
      QFX_WHAT2RECV;
  // The dump's next request: descriptor, first item word, record, flag.
  std::function<void(PslDescriptor&, Int&, PslControl&, Int&)> HWB_WHAT2SEND;
  std::function<void(PslDescriptor&, PslControl&, Int&)> HWB_SAVE;
  // The host's answer loop (IELT, ISTEP, record, flag).
  std::function<void(Int, Int, PslControl&, Int&)> PSLK91;
  // The condition report after a factorisation (equations, statistics, record, descriptor).
  std::function<void(Int4, Real*, PslControl&, PslDescriptor&, Int&)> QFX_CONDITION_REPORT;
};
// The table with every entry at the real routine.
SolverRouteTable defaultSolverRouteTable();
inline SolverRouteTable solverRoute = defaultSolverRouteTable();
// Points every entry back at the real routine.
void resetSolverRouteTable();

}  // namespace pelmox
