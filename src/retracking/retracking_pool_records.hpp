// The retracking records of a split run: the retracking of a superelement's subtree becomes one
// record of the shared task pool per superelement of the subtree, in retracking order, each
// linked to its parent record, so that the processes of the run can take them one by one.
#pragma once
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// Builds the pool records of the retracking of solution IPL of ITNS for the request of NAR
// paths from IPMPAI (control-data arrays 36, 37): record 1 the top ITNS, record m the entry m
// of its subtree list; their states set by PRET71. IFPUT 0 stores them in the pool as the list
// "RETRACKING+NEW" with NOREAC in word 25 of the first record; IFPUT 1 only sets the states.
// IFR is only printed. IERR 0; -1 data handling already in error on entry (the routine goes
// on); -2 the records do not fit the integer work size or array 9 could not be written;
// PRET71's failure passed on.
// CPRR91's records of 26 words before their states are set: record 1 the top ITNS (state 3 when
// word IST of array 39, the first entry of its retracking list, is at least 1), record m the
// entry m of the subtree list of ITNS (arrays 32 to 35 from the pointer in word 33 of its
// MPLCD, hierarchy references of array 49 from word 49), each linked to its parent record; the
// words taken from a superelement's task come from the first record of REDUCTION (the pool's
// task records) whose word 4 is its number less one.
std::vector<Int> retrackingRecords(Int ITNS, Int IPL, Int IST, Int N,
                                   const std::vector<Int>& reduction);

void CPRR91(Int IFR, Int ITNS, Int IPL, Int NOREAC, Int IPMPAI, Int NAR, Int IFPUT, Int& IERR);

// From now on CPRR91 holds the records it would store in the pool, and a later call of it takes
// the held ones as the pool's list of an earlier request, until putHeldRetrackingRecords stores
// them: the top's process pools its retracking only once its working files are saved whole.
void holdRetrackingRecords();
// Stores the held records in the pool in the order CPRR91 made them and ends the holding; IERR
// 0, or -2 with CPRR91's lines when the pool does not take them (those after are dropped).
void putHeldRetrackingRecords(Int& IERR);
// Drops the held records and ends the holding (a failed top-level pass, a test's start).
void dropHeldRetrackingRecords();

}  // namespace pelmox
