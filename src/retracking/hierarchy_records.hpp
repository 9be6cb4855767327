// Hierarchy records of a results interface file: how the superelements of a tree hang
// together ("HIERARCH") and where each actual element lies relative to the top ("RSUPTRAN").
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// NWHIER: the number of "HIERARCH" words in the input of element IELTS, 0 when the run control
// word is 99. IERR 0, -1 data handling, -2 no input-record directory, -3 no stored run block.
void FIHR74(Int IELTS, Int& NWHIER, Int& IERR);
// Writes one "HIERARCH" record per written node of the tree with top IELTS (subelement nodes
// listed for levels above 1), removes the nodes that stand for another node, and has the
// "HSUPTRAN" record of every subelement written. IERR 0, -1 data handling, -2 record layer or
// input copy, -7 no tree tables.
void HIER74(Int IELTS, Int& IERR);
// Builds the hierarchy-reference table of IELT (array 49, 4 words per tree position, located by
// MPLCD slot 49) from the "HIERARCH" records of the current input file: words 2, 5, 3 and 4 of
// each record at the tree position its path leads to. IERR 0, -2 the records not counted, -3 a
// record not read, -4 its path not found, -5 fewer records handled than counted.
void NEHR74(Int IELT, Int& IERR);
// Prepares actual element IHREF (internal element IELT) on the current output file: its
// superelement reference (IHREF above 1), its input records and its "RSUPTRAN" record, the
// product of the "HSUPTRAN" transformations from the node up to the top. IERR 0, -2 input
// records, -3 a "HIERARCH" record not found or a parent chain that does not reach the top,
// -4 reference not stored, -5 "HSUPTRAN" not found, -6 product, -7 reference not restored,
// -8 "RSUPTRAN" not written.
void RSUP74(Int IELT, Int IHREF, Int& IERR);

}  // namespace pelmox
