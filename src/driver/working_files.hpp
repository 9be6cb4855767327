// Working files and memory of the data handling system (INIT81): the head commands of the
// input (DUMP, SAVE, REST, IDTY, DNAM, SNAM, DHSP) choose the names, units, statuses and
// record sizes of the working files ".DHS", the buffer size and the data-handling parameters;
// the free memory sets the extended buffer area; then the control-data files, the matrix-data
// files and the save files are opened, a restart from the working files is read back, and the
// unit slot table is initialised. Reports through IERR of /SAFE/ (no flag argument).
#pragma once
#include <span>
#include <string>

#include "platform/types.hpp"
#include "results/unit_slot_table.hpp"

namespace pelmox {

// Largest MAXSUB that the work areas of the data handling system can hold: the block
// operations need five blocks of MAXSUB squared words in NWORK and NIWORK, and the in-core
// kernels serve blocks of at most 300 rows.
Int largestMaxsub();

// Prepares the data handling system from the first NCARDS of CARDS (80 characters each; the
// scan stops at a "Z" or "NONE" card). IERR of /SAFE/: 0, -1 a file or the accounts did not
// open, -3 SAVE and REST both with option 1, -4 the named-variable store failed in a split
// run, -5 superblocks refused, -6 a head command asks for more than the tables or the work
// areas hold (more than 14 DNAM or 4 SNAM cards, a MAXSUB above largestMaxsub()).
void INIT81(Int NCARDS, std::span<const std::string> CARDS);

// Whether a restart from the working files keeps the retracked solutions it restores. A plain
// restart releases them and solves anew; the preparation of a split run's retracking keeps
// the structure's, from which the retracking tasks of the run go on.
struct RestartRetracking {
  bool keep = false;
};
inline RestartRetracking restartRetracking;
// Back to releasing them.
void resetRestartRetracking();

}  // namespace pelmox
