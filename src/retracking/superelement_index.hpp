// Superelement index from the "HIERARCH" records of the top superelement's input: the INDSEL
// of a first-level occurrence, or of every first-level occurrence below a higher-level
// superelement (stored in its subelement index list, array 84); the node triple (type, index,
// node) of a printed node; the four HIERARCH words kept per tree position; and the
// "HSUPTRAN" record of a subelement occurrence.
#pragma once
#include <functional>

#include "platform/types.hpp"

namespace pelmox {

// The readers of stored "HIERARCH" records that CTRI78 uses; they start at HIEP78 and HIEX78
// and tests may replace them.
struct HierarchyReaders {
  std::function<void(Int, Int, Int*, Int&, Int&, Int&)> table;  // HIEP78
  std::function<void(Int, const Int*, Int, const Int*, Int, Int&, Int&, Int&)> walk;  // HIEX78
};
inline HierarchyReaders hierarchyReaders;
// Points the readers back at HIEP78 and HIEX78.
void resetHierarchyReaders();

// INDEX of IELT below IELTS (path at word IPMPAI of array 36, 0 for IELT itself): its INDSEL
// (> 0, first level), 0 (higher level, indexes stored in array 84), -1 none, -2 no records or
// INDSEL 0, -3 an error. IARR/NARR: work array (path in words 1..100, the table above). IERR 0;
// 1 INDSEL 0; 2 no records; -1 data handling; -2 a reader failed; -3 negative path length; -4
// path over 100 words; -5 another type; -6 index list against the level; -7 path over NARR.
void CTRI78(Int IELTS, Int IELT, Int IPMPAI, Int* IARR, Int NARR, Int& INDEX, Int& IERR);
// LTRIP (type, index, node) of internal node NODE of IELT for INDEX from CTRI78. ISTAT 0
// complete, -3 no index (type or 0, node in the occurrence), -4 external node of a higher
// level only, -5 nothing. IERR 0, 1, -1, -3 no external numbers, -4 INDEX > 0 above level 1.
void FTRI78(Int IELT, Int NODE, Int INDEX, Int* LTRIP, Int& ISTAT, Int& IERR);
// NEHR(1..4): the HIERARCH words (IHREF, level, ISETYP, INDSEL) at tree position IP49 of
// IELTS (array 49), zeros without a list. IERR 0, -1 data handling, -3 NEHR(1) 0 or less.
void HREF74(Int IELTS, Int IP49, Int* NEHR, Int& IERR);
// Writes "HSUPTRAN" record ITREF of subelement ISUBNO of IELTM into REC (18 words) and onto the
// results file, from the subelement's stored GELMNT2 record (rotation data words 5-13,
// translation 14-16); LREC is not used. IERR 0; 7307 an existing record rewritten; -7405 no
// subelements; -7406 ISUBNO outside them; -1 data handling or a record outside its group; a
// negative status of the results layer.
void TRNS74(Int IELTM, Int ISUBNO, Int ITREF, Real4* REC, Int LREC, Int& IERR);

}  // namespace pelmox
