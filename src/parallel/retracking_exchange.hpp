// Retracking task exchange of a split run: the request for a retracking task (GETR00 with its
// body PIPR72), its report (PUTR00 with UPPR72), the mark of a task whose reaction forces are
// done (MARK00 with MARK01) and the reaction sums gathered in the GRF records (RSUM00 with
// RSUM01). The retracking records are pool records Iprs..Ipre (header words 6 and 7), 26 words:
// 1 state (0 waiting, -3 handed out, 3 done, -10 held), 2 element, 3 own number, 5 data set,
// 7 the task that must be done first, 8 second data set, 9/10 group count and first record,
// 12 partner flag, 13 type, 15/16 process, 17/18 data directory and node, 19 superelement
// number, 23 reaction mark, 24/25 hand-out and report times.
// In a split run every change goes through the administration file under its lock (see
// sharedPoolChange), so that no task is handed out twice. Walks over group records are bounded
// by the section, so a damaged pool cannot make them loop or leave it.
#pragma once
#include <array>
#include <functional>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

inline constexpr Int kRetrackResultWords = 29;  // words of GETR00's result record
// GETR00's status when the tasks left wait for a process that has ended without reporting its
// task (or without ending the preparation of a restarted run's retracking): they would wait
// without end. The run is to be restarted.
inline constexpr Int kRetrackHolderGone = -30;

// Hands the next ready retracking task to process ID (node, process index): RESULT words 1-26
// the task's record at hand-out (17, 18 its data's directory and node), 20-23 words 2, 5, 17,
// 18 of the section's first record, 29 header word 19; DIRS words 2, 3 the directory and node
// of the data set in the task's word 8. Nothing handed out: RESULT 17, 18 and DIRS 2, 3 are -1
// (nothing left) or -2 (tasks not yet ready, or the retracking of a restarted run still being
// prepared: header word 15 is 2). ISTAT 0, the administration file's status, or
// kRetrackHolderGone with its lines on "PARCOM+IUPRINT" when nothing is handed out and a task
// in hand (state -3) belongs to a process that is gone, or the preparation's process is gone
// (see process_presence.hpp); when the process that started this one has ended, kRetrackHolderGone
// as before if such a task exists, else kStarterEnded (reduction_exchange.hpp), both also when a
// task was handed out; kOtherRunsPool when another run holds the pool. Run kind 5: ISTAT 0 only.
void GETR00(const std::array<Int, 2>& ID, std::array<Int, kRetrackResultWords>& RESULT,
            std::array<Int, 3>& DIRS, Int& ISTAT);
// GETR00's body on the pool in memory.
void PIPR72(const std::array<Int, 2>& ID, std::array<Int, kRetrackResultWords>& RESULT,
            std::array<Int, 3>& DIRS, Int& ISTAT);

// Reports retracking task ITASK (its number in the section; -1 after a failed task) as done:
// a task in state -3 and its group become 3, held records waiting for it become 0. The
// administration file is rewritten either way. ISTAT 0 (a failed rewrite is not passed on).
void PUTR00(Int ITASK, Int& ISTAT);
// PUTR00's body on the pool in memory, rewriting the administration file.
void UPPR72(Int ITASK, Int& ISTAT);

// Ends the preparation of a restarted run's retracking (header word 15 from 2 back to 0), so
// that the tasks are handed out again. ISTAT 0, or the administration file's status.
void endRetrackingPreparation(Int& ISTAT);

// Sets the states of the retracking records anew under the administration file's lock: MARK
// receives the records as the pool holds them (26 words each) and changes them in place,
// giving 0 or a negative status; a record handed out to a process keeps its state -3. Nothing
// is written when MARK fails or changes the length. IERR MARK's status or the file's.
void remarkRetrackingList(const std::function<Int(std::vector<Int>&)>& mark, Int& IERR);

// The process that the retracking waits for in vain, on the pool in memory: a record in state
// -3 whose process (words 15, 16) is no longer present, or, while header word 15 is 2, a
// preparation that no process holds. GONE false when every process waited for is present.
struct GoneRetrackingHolder {
  bool gone = false;
  bool preparation = false;  // the preparation of a restarted run's retracking
  Int node = 0, process = 0, task = 0;
};
GoneRetrackingHolder goneRetrackingHolder();

// The six sums of each load-sum record of the pool in memory (header word 12 up to word 13), in
// record order; empty when the pool has none.
std::vector<std::array<Real, 6>> pooledLoadSums();

// Whether a retracking task is in the hands of a process (state -3), on the pool in memory.
bool retrackingTasksInHand();

// The reaction sums of one GRF record: INDEX, ICPLX, ICASE and the six sums, as RSUM00 takes them.
struct ReactionSumReport {
  Int INDEX = 0, ICPLX = 0, ICASE = 0;
  std::array<Real, 6> sums{};
};
// Adds REPORTS (GRF records 1, 2, ... in order) to the pool and marks the reaction-force step of
// superelement number ISEL (element IELT) done, as one change: under the administration file's
// lock, the mark (MARK01) and every sum (RSUM01) reach the file together in one rewrite or not
// at all, so that a run killed on the way restarts with neither. When the task's record
// (word 19 ISEL, else the section's first record when its word 2 is IELT) is already marked
// nothing is added and the result is 1. 0 otherwise, or the administration file's status.
Int addReactionSums(Int IELT, Int ISEL, const std::vector<ReactionSumReport>& REPORTS);
// Test step: when set, called inside addReactionSums's change between the mark and the sums.
inline std::function<void()> reactionSumsAfterMark;

// Marks the reaction-force step of superelement number ISEL (element IELT for the section's
// first record) as done: word 23 = 10. IUNIT is not used. ISTAT 0.
void MARK00(Int IELT, Int ISEL, Int IUNIT, Int& ISTAT);
// MARK00's body on the pool in memory.
void MARK01(Int IELT, Int ISEL);

// Adds the six sums SUMS to GRF record K (counted from header word 13) and stores INDEX,
// ICPLX, ICASE as reals in its words 10-12; a K outside the GRF section changes nothing.
// ISTAT 0.
void RSUM00(Int K, Int INDEX, Int ICPLX, Int ICASE, const Real* SUMS, Int& ISTAT);
// RSUM00's body on the pool in memory.
void RSUM01(Int K, Int INDEX, Int ICPLX, Int ICASE, const Real* SUMS);

}  // namespace pelmox
