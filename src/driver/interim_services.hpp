// Interim stand-ins for services of other subsystems that the analysis driver calls but that
// are not built yet: the retracking task, the task pool of split runs (with a
// script of tasks that tests can fill), and the speed estimate.
// Each keeps the calling convention of the routine it stands for, so that the callers stay as
// they will be. They live in namespace pelmox::interim and go when the real routines come.
#pragma once
#include <array>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.hpp"

namespace pelmox::interim {

// ---- Task pool of split runs ---------------------------------------------------------------

// A task handed out by the interim GETS00: the flag and the nine words of the task record.
struct ScriptedTask {
  Int flag = 0;
  std::array<Int, 9> record{};
};
// Tasks that GETS00 hands out in turn; when none is left it behaves as for run kinds 2 and 5
// (flag 0, an all-zero task record, which ends the process).
struct TaskPoolStandIn {
  std::deque<ScriptedTask> tasks;
  std::vector<Int> reported;  // ISELTY of every PUTS00
  Int ended = 0;              // ENDS00 calls
};
inline TaskPoolStandIn taskPoolStandIn;
void resetTaskPoolStandIn();

void GETS00(Int INODE, std::array<Int, 9>& TASK, Int& NSUB, std::array<Int, 300>& SUBS,
            Int& IERR);
void PUTS00(Int ISTAT, Int ISELTY, Int& IERR);
void ENDS00(Int& IERR);
void SPED85(Real& SPEED);
void PEST85(Real SPEED, Int& IERR);

// ---- Retracking task --------------------------------------------------------------------

// Retracking task of a split run: flag 0.
void LORE91(Int IRET, Int& IERR, bool firstTask);

}  // namespace pelmox::interim
