// Input groups and retained freedoms of a superelement, built from its stored records into
// the control matrices of its element type: the subelements (MSETN) and the nodes each one
// connects (MPIGC, MIGC) from GELMNT1 (first level, a basic-element entry per record by
// MPIB81) or GELMNT2 records (put in subelement order by SOGL80) (MIGC80); the specified,
// retained and code-4 retained freedoms (MIGS, MIGR, MIGRO) from the BNBCD records, sorted by
// node (SOBC80) (MIGR80); the summed freedoms (MSFIG), freedom types (MTDI) and external node
// numbers from the GNODE records (MSFG80). The control matrices are written from their
// arrays' first free words and reserved at the end; prints go to the maintenance unit IW.
#pragma once
#include <array>

#include "platform/types.hpp"

namespace pelmox {

// Control-data arrays of the input control matrices.
inline constexpr Int kMsetnArray = 14, kMsfigArray = 15, kMpigcArray = 16, kMigcArray = 17,
                     kMigsArray = 18, kMigrArray = 19, kMtdiArray = 55, kExternalNodeArray = 77,
                     kMigroArray = 82;

// Input groups of superelement IELT of level LEVEL. IERR 0, -1 data handling or work-area
// limits, -2 a GELMNT2 type not in IAS, -3 SOGL80 or MPIB81 failed.
void MIGC80(Int IELT, Int LEVEL, Int& IERR);
// Rewrites the GELMNT2 group IADGEL (file, address, words) in subelement order. IERR 0, -1,
// -2 subelements missing, -3 empty group, -4 a record longer than NWORK, -5 the records do not
// fill the group (a subelement twice).
void SOGL80(const std::array<Int, 3>& IADGEL, Int& IERR);
// Creates the entry of one basic element; IELT out is its element number. IERR 0 or -1.
void MPIB81(Int& IELT, Int& IERR);
// Specified and retained freedoms of superelement IELT. IERR 0, 1 an unknown code (that
// node skipped), -1 a failure of a look-up, the sort or the data handling, -2 dependent
// freedoms and BLDEP records do not go together.
void MIGR80(Int IELT, Int& IERR);
// Rewrites the BNBCD group IADBC in node order. IERR 0, -1, -3 empty group, -4 a node below 1
// or a record of more than 8 data words, -5 two records of one node.
void SOBC80(const std::array<Int, 3>& IADBC, Int& IERR);
// Summed freedoms, freedom types and external node numbers of superelement IELT. IERR 0, -1,
// -2 a node with NDOF below 0 or above 10 or a freedom type outside 1-6, -3 GNODE records not
// in internal-node order, -4 arrays 77 or 55 extended meanwhile.
void MSFG80(Int IELT, Int& IERR);

}  // namespace pelmox
