// Task schedulers of a split run: the list schedule that decides whether the asking process
// takes one of the ready reduction tasks, and which (SCHD85), and the candidate sort (SORT85).
// Each candidate, highest priority first, goes to the process slot that would finish it first,
// counting the work each slot already holds; the asking slot takes the first candidate for which
// it is itself the earliest. Times are work / speed rounded to whole numbers (halves away).
#pragma once
#include <array>
#include <span>

#include "platform/types.hpp"

namespace pelmox {

inline constexpr Int kProcessSlots = 32;  // process slots of a split run

// Sorts INDEX(1..N) so that KEY(|INDEX(i)|) ascends: selection sort, the first smallest later
// key swapped in when it is smaller. Fewer than two entries stay as they are.
void SORT85(std::span<Int> INDEX, std::span<const Int> KEY, Int N);

// Chooses for slot IPROC among NTASK candidates (numbers ISELTY, work IFLOPS, priority KEY) by
// the list schedule over the slots' SPEED and held work HIST; CHOSEN is the candidate's number
// or -1. HIST(IPROC) becomes the chosen task's time (0 when none). "PARCOM+SCHED" 2 follows the
// schedule list's node assignments. INDEX (NTASK words) and WORK (32 words) are work areas;
// ID is the process identity (node index, process index).
void SCHD85(Int& CHOSEN, Int IPROC, Int NTASK, std::span<const Real> SPEED, std::span<Int> HIST,
            std::span<const Int> ISELTY, std::span<const Int> IFLOPS, std::span<const Int> KEY,
            std::span<Int> INDEX, std::span<Int> WORK, const std::array<Int, 2>& ID);

// Retracking scheduler: chooses for slot IPROC among NTASK candidates (pool record numbers
// RECORDS, types ISELTY, group counts REPEATED, work IFLOPS, data nodes NODES) by the rule of
// "PARCOM+ALGO" (0 the first, 1 the first on the caller's node, 2-5 the list schedule over
// "PARCOM+NPROC" slots; 4 and 5 weigh IFLOPS in place by the group count, 3 and 5 try the
// caller's node first). CHOSEN is the record or -1; NTASK becomes the candidate's position or
// -1. HIST(IPROC) becomes the chosen task's time. INDEX and WORK are work areas.
void SCHR72(Int& CHOSEN, Int IPROC, Int& NTASK, std::span<const Real> SPEED, std::span<Int> HIST,
            std::span<const Int> RECORDS, std::span<const Int> ISELTY, std::span<Int> INDEX,
            std::span<Int> WORK, std::span<const Int> REPEATED, std::span<Int> IFLOPS,
            std::span<const Int> NODES, const std::array<Int, 2>& ID);

}  // namespace pelmox
