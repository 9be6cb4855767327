// Time-domain case data of the top superelement: the only access path of the time-domain
// drivers to the block that the load-history input leaves in control-data array 78 (found
// through MPLCD word 78, KEY): a 5-word header (NRES, NLOH, first record S, record length L, 0)
// and one record per load history (IDNR, INCO, IRES, NRES, PDVA; the MDI pointers TILO, TOUT,
// RETR, LOHI, HELP; 0; the file triples of the TILO and TOUT time points and the SONO list).
// Getters hand out a word by its 4-character keyword; the allocators make the result arrays of
// the whole analysis (ALLX67), the load matrix (ALOA67) and the solution matrix (ALLA67) of one
// load history. Every routine reports through its own IERR (0, or negative), writes its error
// return on IW and traces under print switch IPSW06 (above 3; ALLA67 above 1).
#pragma once
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// KEY = MPLCD word 78 of IELT. IERR 0, -1 data handling.
void GKEY67(Int IELT, Int& KEY, Int& IERR);
// "NRES" (word KEY) or "NLOH" (KEY + 1) into IPAR (0 first). IERR 0, -1 data handling or KEY
// below 1, -4 another keyword.
void GETM67(std::string_view CHAR, Int KEY, Int& IPAR, Int& IERR);
// "IDNR", "INCO", "IRES", "NRES" or "PDVA" (record words 1-5) of load history ILOHI. IERR 0,
// -1, -3 ILOHI outside 1..NLOH (nothing of the record read), -4 another keyword.
void GETH67(std::string_view CHAR, Int KEY, Int ILOHI, Int& IPAR, Int& IERR);
// "TILO", "TOUT", "RETR", "LOHI" or "HELP" (record words 6-10): an MDI pointer of array 41
// (below 1 for none). IERR as GETH67.
void GETL67(std::string_view CHAR, Int KEY, Int ILOHI, Int& IPLOUT, Int& IERR);
// "TILO", "TOUT" (time points: MD file, first word, count) or "SONO" (node numbers: array 78,
// first word, count) of load history ILOHI (record words 12-14, 15-17, 18-20). IERR as GETH67.
void GETA67(std::string_view CHAR, Int KEY, Int ILOHI, Int& IFMD, Int& IPMD, Int& NWMD,
            Int& IERR);

// Word of array 78 that holds record word 1 of load history ILOHI into AT: 0, -1 data handling
// or KEY below 1, -3 ILOHI outside 1..NLOH (only the header is read).
Int timeRecordStart(Int KEY, Int ILOHI, Int& AT);

// Result arrays of the analysis: IPXRET(1..3) (displacements, velocities, accelerations; the
// rows of the first of MPLCD words 145, 136, 150, NRES columns, space on MDFI word 17) into
// MPLCD words 142-144; with a retracking record (array 72 word 5 positive) and load histories
// IPLSTA (a row per column of word 102's real matrix, else of 145's, NRES columns, zero on MDFI
// word 22; a unity descriptor without either) and the record -1, IPLSTA, 0, -1. NRES 0 makes
// no arrays. IERR 0, -1 data handling, -2 a getter failed, -3 no row template.
void ALLX67(Int IELT, Int KEY, Int* IPXRET, Int& IPLSTA, Int& IERR);
// Load matrix of load history ILOHI: 0 without a load matrix (MPLCD word 145), the load matrix
// itself without a TILO matrix, else the new product R·TILO on MDFI word 36 (the caller
// releases it). IERR 0, -1 data handling, -2 GETL67 or the product failed.
void ALOA67(Int IELT, Int KEY, Int ILOHI, Int& IPRC, Int& IERR);
// Solution matrix of one load history of NTIM output times, space on MDFI word 36: IOP 1
// 3·NTIM rows by IPFI's columns, any other IOP IPFI's rows by 3·NTIM columns (displacement,
// velocity, acceleration of each output time); the time axis is partitioned in the largest
// multiple of 3 not above MAXSUB. IERR 0, -1 data handling, NTIM below 1 or MAXSUB below 3.
void ALLA67(Int IELT, Int IPFI, Int NTIM, Int IOP, Int& IPY, Int& IERR);

}  // namespace pelmox
