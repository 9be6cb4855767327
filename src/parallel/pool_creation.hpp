// Creation of a split run's task pool from the superelement hierarchy: OVER85 reads the
// HIERARCH, HSUPSTAT and HSUPTRAN records of the top superelement's input interface file into a
// type table, CRPO85 orders the types by level, builds the hierarchy graph and writes one
// reduction task per type with its work and memory estimates, parents and subelement lists,
// and SCED85 runs both and leaves out (-9) the tasks outside the superelements named for the
// run. SUBL85 closes a list of types over the pool's subelement lists.
#pragma once
#include <optional>
#include <span>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

inline constexpr Int kHierarchyRecords = 2000;     // HIERARCH records of a hierarchy
inline constexpr Int kPoolCreationWords = 1000000;  // work area of the pool creation

// Builds the task pool at pool record IREC1 (1) with running numbers from ICTR1 (1) for the top
// superelement "PARCOM+DDSTOP" of the input interface files under PREFIX; then marks -9 every
// task whose type is not in the closure of LIST(1..NLIST) (all of the top's hierarchy when
// LIST(1) names no type). IERR 0, -1 (hierarchy not read), -2 (pool not created).
void SCED85(std::string_view PREFIX, Int IREC1, Int ICTR1, Int NLIST, std::span<const Int> LIST,
            Int& IERR);

// Reads the hierarchy of top superelement HTOP from "T<HTOP>.FEM" under PREFIX into Q:
// offsets Q(1..NTYP+1) (KTYP 1), entries from Q(KPOS). IERR 0, or -1 read error, -2 no file,
// -3 no HIERARCH records (and a level other than 1), -4 more than 2000 HIERARCH records or a
// table beyond Q, -5 an HSUPTRAN of an unknown transformation; a failure's lines go on
// "PARCOM+IUPRINT" and on the print file (unit 6) when that is another open unit.
void OVER85(std::string_view PREFIX, Int HTOP, Int& NTYP, Int& KTYP, Int& KPOS,
            std::span<Int> Q, Int& IERR);

// Creates the pool from the type table (offsets P, entries E) in the work area W and writes it
// from pool record IREC1; running numbers from ICTR1. IERR 0, -1 (graph), -2 (size, FIND).
void CRPO85(Int IREC1, Int ICTR1, Int NTYP, std::span<const Int> P, std::span<const Int> E,
            std::span<Int> W, Int& IERR);

// LOUT(1..NCAP) = LIN(1..NIN) closed over the subelement lists of the pool's task records;
// NCAP in: room of LOUT, out: count. IERR 0, or -71 when NIN (or the closure) exceeds the room.
void SUBL85(Int NIN, std::span<const Int> LIN, Int& NCAP, std::span<Int> LOUT, Int& IERR);

// A task record's subelement list as SUBL85 reads it: the task's type, the list's length
// (word 23) and its first record (word 22).
struct TaskListing {
  Int type, nsub, first;
};
// SUBL85 for a caller that has read the task records already: TYPES the types of every task
// record, LISTINGS the records whose length is above 0, from the last record to the first.
void closeOverTaskLists(Int NIN, std::span<const Int> LIN, std::span<const Int> TYPES,
                        std::span<const TaskListing> LISTINGS, Int& NCAP, std::span<Int> LOUT,
                        Int& IERR);

// With IFLAG 1: ORDER(1..NTYP) = the type numbers 1..NTYP by ascending level, stable (levels
// below 1 count as 1). Other IFLAG: nothing.
void ORDL85(Int NTYP, std::span<const Int> P, std::span<const Int> E, std::span<Int> ORDER,
            Int IFLAG);

// Sorts the rotation part of the HSUPTRAN record R (R(1) is word 1): NONID 0 and KIND 5 for
// a zero or identity rotation, NONID 1 and KIND 2 for another diagonal one, NONID 1 and KIND 5
// otherwise.
void TRKD85(std::span<const Real> R, Int& NONID, Int& KIND);

// Estimated work in MFLOP (at least 1) of the entry whose words e3, e4, e5, e6 start S: MODE 1
// or less the reduction, 2 or more the retracking.
Int FLOP85(std::span<const Int> S, Int MODE);

// Estimated memory in millions of bytes of the reduction of the entry whose words from e3 on
// are S (NSUB subelements), with the NSUB transformation codes C; MAXSUB the value of
// "PARCOM+DHS+MAXSUB" where the caller has read it (none: read here).
Int MEMO85(std::span<const Int> S, std::span<const Int> C, Int NSUB,
           std::optional<Int> MAXSUB = std::nullopt);

}  // namespace pelmox
