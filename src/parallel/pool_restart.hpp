// Restart of a split run's task pool: after the pool is read back from the administration file,
// NFEM85 adapts it to the restarted run (tasks handed out to processes of the killed run go back
// to waiting, finished ones stay, types named by RIGD are reduced again, tasks outside the run
// are left out, open subelements are recounted) and finds for each task the work directory
// that holds its working file (CNAM09). A changed hierarchy (ITOP with CMAS 1) gets the pool of
// its present hierarchy first (NTOP85), where the types that were not generated again keep
// what their reduction left.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

inline constexpr Int kRigdTypes = 100;  // types a restart may name with RIGD

// Whether the working file (the data handling system's file NF code, then N's digits, ".DHS")
// of superelement number N lies in work directory I of node position M; LIST(1..NF) receives
// 5, 6, ... With the data handling print switch IPSW08 above 0 a found file is reported.
void CNAM09(Int N, Int M, Int I, Int NF, std::span<Int> LIST, bool& EXISTS);

// Adapts the pool read back at a restart to the run of input cards CARDS(1..NCARD) (CMAS,
// ITOP, RETR, RTYP, IDTY, RIGD up to the first card starting "Z"; a CMAS value 1 is turned into
// "   0." in CARDS) and the types LIST(1..NLIST) named for the run; PREFIX is the prefix of the
// input interface files. IERR 0, -1 (NTOP85 failed), -2 (more than 100 RIGD commands), each
// with " *** ERROR FROM NFEM85 , IERR=" on "PARCOM+IUPRINT".
void NFEM85(std::string_view PREFIX, Int NCARD, std::span<std::string> CARDS, Int NLIST,
            std::span<const Int> LIST, Int& IERR);

// With C 1: builds the pool of the present hierarchy (SCED85, behind the pool) and, when the
// task records' count or types differ or an input interface file of a type is there (generated
// again), replaces the pool by it; a type not generated again keeps the state, running number,
// data set, process and work directory of its reduced task, and every reduced task is reported
// again (UPPD85) to its parents. IERR 0, -2 (the new pool not built), -3 (a report failed).
void NTOP85(std::string_view PREFIX, Int C, Int NLIST, std::span<const Int> LIST, Int& IERR);

// Whether the cards CARDS(1..NCARD) of a restarted split run ask for the pool of a changed
// hierarchy: ITOP with CMAS value 6 equal to 1 (before the adaptation turns the value into 0).
bool poolRebuildAsked(Int NCARD, std::span<const std::string> CARDS);

}  // namespace pelmox
