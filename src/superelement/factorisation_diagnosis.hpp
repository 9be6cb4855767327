// Diagnosis of a failed factorisation in the user's terms (RMSG90): the kind of matrix and the
// cause, then for every solver node of the factorisation error record its external node, its
// first-level triplet (superelement, index, node), the failing freedoms, its coordinates and
// the elements or subelement types connected to it. The triplet comes from the superelement
// index of the retracking, which lives on a higher floor: it registers its two lookups here at
// start-up; until it does, no index is known and every triplet is reported as zeros.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The retracking's superelement-index lookups that the diagnosis calls.
struct TripletLookups {
  // Builds the superelement index of structure IELTS for IELT (IPMPAI 0: no path; IWORK of NARR
  // words scratch): ISETST positive when stored, -1 no HIERARCH records, -2 no index in them.
  void (*CTRI78)(Int IELTS, Int IELT, Int IPMPAI, Int* IWORK, Int NARR, Int& ISETST,
                 Int& IERR) = nullptr;
  // The first-level triplet LTRIP of node NODE of IELT in index INDEX; ISTAT 0 found, -3 only
  // superelement and node known, -4 partial, -5 not resolved.
  void (*FTRI78)(Int IELT, Int NODE, Int INDEX, Int* LTRIP, Int& ISTAT, Int& IERR) = nullptr;
};

// Registers the lookups (the program's, at start-up); a default-made table removes them.
void setTripletLookups(const TripletLookups& lookups);

// Explains the failed factorisation of superelement IELT described by the factorisation error
// record (words 1-10 read: cause, matrix code, submatrix, -, node list ended by 0) on the
// print file, with each node's triplet on the maintenance file. Sets word 1 to -6005 when a
// node has no element connected; changes nothing else. A node outside the superelement is
// reported without lookups.
void RMSG90(Int IELT, Int* RECORD);

}  // namespace pelmox
