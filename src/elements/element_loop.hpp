// Element loop of a first-level superelement: EMAT80 reads the superelement's LCTR, sets the
// element control values that the element routines share, starts the element-load collection
// (ADEL80), indexes the element mass records (BEMASS1), then reads each basic element's GELMNT1
// and GELREF1 records into the record image GELM and calls the routine of its element type.
// After the last element every LCTR entry is marked computed. RWAR80 (element_warnings) clears the element
// warning counters before a superelement's elements are generated.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Element control values shared by the element routines, set by EMAT80 from the stored CMAS
// data (fields 10 and 11): SINGK, the singularity constant of membranes and shells, and the
// second value, the factor of the normal mass of membranes and drilling inertia of flat shells.
struct ElementControlValues {
  Real SINGK = 1.0e-8;
  Real SECOND = 0.0;
};
inline ElementControlValues elementControl;
// Gives the element control values their defaults.
void resetElementControl();

// Computes what the LCTR of superelement IELT (array IALCTR, word IPLCTR, NLCTR words) asks
// for its basic elements and marks every entry computed. IERR 0; 1 an element type that is not
// implemented was skipped; -1 data handling; -2 ADEL80 or an element routine failed; -3 a
// GELMNT1 record of more than 100 words; -4 / -7 a GELMNT1 / GELREF1 record past its group;
// -5 the two records name different elements; -6 more than 100 words together; -8 an
// axisymmetric element; -9 NLCTR outside 1..4; -10 a BEMASS1 record of an element outside
// 1..NSE.
void EMAT80(Int IELT, Int IALCTR, Int IPLCTR, Int NLCTR, Int& IERR);
// Prepares the element-load collection of superelement IELT (NSE only printed): seven words
// 0, 0, 1, 0, 0, 0, 0 at the end of array 41 named by MPLCD slot 102, MPAR word 8 set to -1,
// then LCOP80. IERR 0, -1 data handling, -2 LCOP80 failed.
void ADEL80(Int IELT, Int NSE, Int& IERR);

}  // namespace pelmox
