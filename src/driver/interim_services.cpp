// Interim stand-ins for services of subsystems that are not built yet (see the header).
#include "driver/interim_services.hpp"

#include "control/interim_registry.hpp"

namespace pelmox::interim {

// The save-file services and the speed and task services below are reached only where the save
// of permanent working files (refused by FSAV91) or a split run (refused at the start-up) is
// asked for, or they only report (SAOP04, SACL04 record the call; the others answer 0).
void SAOP04(Int, Int, Int, std::string_view, std::string_view, std::string_view) {
  interimCheck("SAOP04");
}
void SACL04(Int) { interimCheck("SACL04"); }
void TPME04(Int) {}
void TPES04(Int) {}
void FADD04(Int) {}

void resetTaskPoolStandIn() { taskPoolStandIn = TaskPoolStandIn{}; }

void GETS00(Int /*INODE*/, std::array<Int, 9>& TASK, Int& NSUB, std::array<Int, 300>& SUBS,
            Int& IERR) {
  TASK.fill(0);
  NSUB = 0;
  SUBS.fill(0);
  IERR = 0;
  if (taskPoolStandIn.tasks.empty()) return;
  const ScriptedTask task = taskPoolStandIn.tasks.front();
  taskPoolStandIn.tasks.pop_front();
  TASK = task.record;
  IERR = task.flag;
}

void PUTS00(Int /*ISTAT*/, Int ISELTY, Int& IERR) {
  taskPoolStandIn.reported.push_back(ISELTY);
  IERR = 0;
}

void ENDS00(Int& IERR) {
  ++taskPoolStandIn.ended;
  IERR = 0;
}

void SAVS85(std::string_view, Int& IERR) { IERR = 0; }
void SPED85(Real& SPEED) { SPEED = 0.0; }
void PEST85(Real, Int& IERR) { IERR = 0; }

void LORE91(Int, Int& IERR, bool) { IERR = 0; }

}  // namespace pelmox::interim
