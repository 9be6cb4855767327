// Identity of a process of a split run: which process of the run this one is and who started
// it. A copy started by the run's first process carries its process index in the environment
// variable PELMOX_PROCESS (or the argument /PROCESS=k) and the first process's id in
// PELMOX_STARTER, which it watches (it ends when the first process ends); a copy started by a cluster launcher
// (srun, mpirun) takes its rank from the launcher's variables: rank 0 is the run's first
// process, the others are its workers; the node index comes from the launcher's node id.
#pragma once
#include <string>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

struct LaunchIdentity {
  Int kind = 0;           // run kind from the start: 2 for a worker, else 0 (the input decides)
  Int node = 1;           // node index ("PARCOM+INODE")
  Int process = 1;        // process index on the node ("PARCOM+IPRCI")
  bool launched = false;  // started, with the others, by a cluster launcher
  std::string source;     // "PELMOX_PROCESS", "/PROCESS", "SLURM", "OMPI", "PMI" or ""
  Int token = 0;          // the launcher's job as a number (0 when it gives none)
  Int starter = 0;        // process id of the process that started this one (PELMOX_STARTER)
  Int tasks = 1;          // under a launcher: the copies it started, the run's processes
  std::vector<Int> tasksPerNode;  // under a launcher that says so: its copies on each node
};

// Seconds that a started process may take to end in order once its starting process has ended
// before it is ended by the system.
inline constexpr unsigned kStarterGrace = 5;

// The identity of this process, read once from the argument store and the environment.
LaunchIdentity launchIdentity();
// Forgets the identity read (tests change the environment between cases).
void resetLaunchIdentity();

// Whether the administration file PATH holds a pool that the first process of this run wrote:
// a complete header and, under a launcher, the launcher's job in header word 23 (or, when the
// launcher names no job, a file written since shortly before this process started).
bool poolWrittenForRun(const std::string& path, const LaunchIdentity& id);

// Header word that holds the launcher's job of the run that wrote the pool.
inline constexpr Int kHeadRunToken = 23;

}  // namespace pelmox
