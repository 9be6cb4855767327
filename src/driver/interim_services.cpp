// Interim stand-ins for services of subsystems that are not built yet (see the header).
#include "driver/interim_services.hpp"

#include "control/interim_registry.hpp"
#include "parallel/named_variables.hpp"
#include "platform/units.hpp"

namespace pelmox::interim {

// The speed and task services below are reached only where a split run (refused at the
// start-up) is asked for, or they only report.
void resetTaskPoolStandIn() { taskPoolStandIn = TaskPoolStandIn{}; }

void GETS00(Int /*INODE*/, std::array<Int, 9>& TASK, Int& NSUB, std::array<Int, 300>& SUBS,
            Int& IERR) {
  TASK.fill(0);
  NSUB = 0;
  SUBS.fill(0);
  IERR = 0;
  if (taskPoolStandIn.tasks.empty()) {
    // A split run's master has its task pool but no task exchange yet: it stops here, clearly.
    const Int kind = namedInteger("PARCOM+IPAR1");
    if (kind == 1 || kind == 4) {
      const char* line =
          " The task pool is created; the task exchange of split runs is not available yet.";
      writeLine(7, line);
      writeLine(6, line);
      IERR = interimRefusal("GETS00");
    }
    return;
  }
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

void SPED85(Real& SPEED) { SPEED = 0.0; }
void PEST85(Real, Int& IERR) { IERR = 0; }

void LORE91(Int, Int& IERR, bool) { IERR = 0; }

}  // namespace pelmox::interim
