// Reduction task exchange of a split run: the request for a superelement reduction (GETS00 with
// its body PIWP85), its report (PUTS00 with UPPD85), the data locations of a task's subelement
// types (DDSLOC), the directory of a task's data (FSPC85), the slot of a process (PSLT85), and
// the process control of the run (STRT00, WAIT00, ENDS00).
// The processes of a run share the pool through the administration file: every request and
// report reads the pool from the file, changes it and writes it back while it holds an
// exclusive lock of the file, so that no task is handed out twice and no report is lost.
// A run of kind 1 on one computer starts the other processes itself (copies of the program
// with run kind 2 and their process index in PELMOX_PROCESS) and waits for them at its end;
// under a cluster launcher the launcher starts them (see launch_identity.hpp).
#pragma once
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "parallel/task_pool.hpp"
#include "parallel/task_schedulers.hpp"
#include "platform/process_control.hpp"
#include "platform/types.hpp"

namespace pelmox {

// Words of the task record that GETS00 gives.
inline constexpr Int kTaskWords = 9;

// Statuses of the exchange in a shared pool that end the asking process: the pool belongs to
// another run (whose first process holds the process file), or the process that started this
// one has ended.
inline constexpr Int kOtherRunsPool = -22;
inline constexpr Int kStarterEnded = -21;

// STATUS of a request for work, or, when it is 0 and the process that started this one has
// ended, kStarterEnded after its two lines (parallel layer's unit and print file): the process
// takes no further task; what it finished is in the pool, what it holds a restart hands out.
Int unlessStarterEnded(Int status);

// Hands a ready reduction task to the process ID (node index, process index): TASK word 1 the
// type, or -1 (none ready, all records in state 0), -2 (the retracking has begun; word 7 is 1
// for the first process to ask after a restart, which prepares the retracking anew, else -1),
// -3 (none for this process); LIST receives N (in: capacity, out: count) triples (data set, directory,
// node) of the task's subelement types. IERR 0, or -1 (no directory), -2 (too many task
// records), -N (list too short), or the administration file's status; in a shared pool also -22
// (the pool is held by another run) and, unless TASK says -2, -21 (the process that started this
// one has ended: this one ends). Run kind 5: IERR 0 only.
void GETS00(const std::array<Int, 2>& ID, std::array<Int, kTaskWords>& TASK, Int& N,
            std::span<Int> LIST, Int& IERR);
// PIWP85: GETS00's body on the pool in memory.
void PIWP85(const std::array<Int, 2>& ID, std::array<Int, kTaskWords>& TASK, Int& N,
            std::span<Int> LIST, Int& IERR);

// Reports task ITASK in state ISTATE (2 processed, 1 ended after data generation); the parents
// of a done type count one open subelement less. IERR 0, 1 (the top type was reported), -10 (no
// such task), -11 (process table too long), -12 (administration file not rewritten), or the
// administration file's status, or -22 as for GETS00. Run kind 0 and 5: IERR 0 only.
void PUTS00(Int ISTATE, Int ITASK, Int& IERR);
// UPPD85: PUTS00's body on the pool in memory; rewrites the administration file.
void UPPD85(Int ISTATE, Int ITASK, Int& IERR);

// N (in: capacity of LIST in triples, out: count, or minus the capacity when it is too short)
// triples (word 7, 10, 11) of the task records IPSEL .. IPSEL + NSEL - 1 whose type is one of
// the NENT distinct types listed from pool record IFIRST on (NW words a record).
void DDSLOC(Int IPSEL, Int NSEL, Int IFIRST, Int NENT, Int NW, Int& N, std::span<Int> LIST);

// Node INODE and directory IDIR for a task's data of SIZE million bytes: the calling process's
// node and its directory 1; IERR 0.
void FSPC85(const std::array<Int, 2>& ID, Int SIZE, Int& INODE, Int& IDIR, Int& IERR);

// Slot of the process (node INODE, process IPRCI): the processors of the nodes before it plus
// IPRCI. MODE "S"; another mode gives 0.
void PSLT85(Int INODE, Int IPRCI, std::string_view MODE, Int& ISLOT);

// BLAS threads for each of PROCESSES processes that share this computer's cores: the cores
// divided among them, at least 1; 0 (leave the library's own count) for fewer than 2 processes
// or when OPENBLAS_NUM_THREADS, GOTO_NUM_THREADS or OMP_NUM_THREADS is set.
int blasThreadShare(Int processes);

// Starts the run's other processes: a run of kind 1 that no launcher started starts n - 1
// copies of the program, n the processors of its node ("NODEPM+NCPU"), capped at 32. Other run
// kinds: IERR 0 from kind 2 on, nothing for 0. IERR -1 when a copy cannot be started.
void STRT00(Int MODE, Int& IERR);
// Waits for the processes that STRT00 started; each that ended other than with status 0 is
// reported (" *** ERROR ...", print and maintenance file) and gives IERR -1. Run kinds 2 and 5:
// IERR 0; nothing started: IERR as the caller set it.
void WAIT00(Int& IERR);
// End of a split process: WAIT00 for the process that started the others.
void ENDS00(Int& IERR);

// Writes out what the print and maintenance files hold back, before a task is reported done:
// a run killed after the report keeps the task's prints, which its restart does not repeat.
// Split runs of kinds 1, 2 and 4 only.
void keepPrintsOfReportedTask();

// Runs BODY (giving 0 or a negative status) on the pool as the administration file holds it,
// under the file's lock, and writes the pool back when BODY succeeds: the way every process of a
// split run changes the shared pool; -22 as for GETS00. Outside split runs of kinds 1, 2 and 4
// BODY alone runs.
Int sharedPoolChange(const std::function<Int()>& body);

// The before-image of the administration file ("A<n>.ADM.OLD"): the file as it was before the
// change in progress; it exists outside a change only when a process was ended while it
// rewrote the file.
std::string poolBeforeImagePath();
// Keeps the administration file as it is now in its before-image, so that a change written
// only in part (its process killed while it rewrites the file) can be taken back whole. The
// image is written under another name and renamed, so it is there complete or not at all.
// False when it could not be kept.
bool keepPoolBeforeImage();
// Takes back a change that a process ended while it rewrote the administration file: the file
// gets its before-image back, which then goes. Called under the file's lock (or by a restart,
// when no process of the run is left). True when a change was taken back.
bool restoreInterruptedPoolChange();
// Test step of the pool changes: called after a change's body has rewritten the file and
// before its before-image goes (where a test ends the process as a kill would).
struct PoolChangeTests {
  std::function<void()> afterWrite;
};
inline PoolChangeTests poolChangeTests;

// The pool time of a call: hundredths of a second of this process's wall clock less the time
// base of header word 16 of HEAD.
Int poolTime(const std::array<Int, kPoolWords>& head);
// The process slots of a split run as the pool holds them: the speed of each of the 32 slots
// (node by node, "NODEPM+SPEED" / 1e6 per processor), the work each holds (the process table
// from pool record FIRST, COUNT words), and the calling process's slot.
struct ProcessSlots {
  std::array<Real, kProcessSlots> speeds{};
  std::array<Int, kProcessSlots> hist{};
  Int first = 0, count = 0, slot = 0;
  // Writes the held work back to the process table.
  void write();
};
// The process slots for process ID, from header record HEAD of the pool.
ProcessSlots processSlots(const std::array<Int, kPoolWords>& head, const std::array<Int, 2>& ID);

// Whether the top type "PARCOM+DDSTOP" is reported reduced in the pool as last read.
bool topTaskReduced();
// The element numbers handed to the reduction task of type TYPE with its running number (its
// own and those above it below the next task record's running number: 2 x (1 + word 6 of the
// type's HSUPSTAT record) for a first-level type, 2 x its subelement count above), in the pool
// as last read; -1 when TYPE has no task record or its record is the last (nothing follows).
Int taskElementNumbers(Int TYPE);
// Whether the retracking of the run is still to come from processes that live, in the pool as
// last read: the top type "PARCOM+DDSTOP" is not yet reported, and every reduction task in hand
// (state -1) belongs to a process that is present. A process that has no reduction left waits
// for the retracking then rather than end, so that the retracking tasks are shared out.
bool retrackingToComeFromLiveProcesses();

// The processes STRT00 started (process ids), in order of their index 2, 3, ...
struct StartedProcesses {
  std::vector<long> pids;
  std::vector<std::optional<ProcessEnd>> ends;  // per pid, once it has been seen to end
};
inline StartedProcesses startedProcesses;
// Whether the processes that this one started may still take tasks: true while one of them
// runs and none has ended with a failure (the ends seen are kept for WAIT00).
bool startedProcessesWorking();
// Forgets the started processes and the administration file's state of this process.
void resetReductionExchange();

}  // namespace pelmox
