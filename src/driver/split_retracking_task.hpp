// The retracking tasks of a split run: once the top-level solution has turned the retracking of
// the hierarchy into records of the task pool, every process takes retracking tasks one after
// another, restores the data set of the task, loads the retracking data of the task's mother,
// retracks the task's superelement and writes its results, saves the updated data for the
// tasks of its children and reports the task; the process that started the run then prints the
// global load and reaction tables of the run and completes the structure's results file with
// its sum records.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Takes retracking tasks until the pool has none left. IPREP 1 prepares the retracking of new
// RETR specifications first (PRRI91); bit 0 of FLAGS marks the first task of the process, which
// initialises the analysis (INIT91), and is cleared after it. IERR 0; -1 the preparation or a
// task failed; -2 the initialisation of the first task failed; -3 the tasks left wait for a
// process of the run that has ended (GETR00 kRetrackHolderGone), the process that started this
// one has ended (kStarterEnded) or another run holds the pool (kOtherRunsPool): the run is to be
// restarted;
// -4 the structure's results file could not take its sum records.
void LORE91(Int IPREP, Int& IERR, Int& FLAGS);

}  // namespace pelmox
