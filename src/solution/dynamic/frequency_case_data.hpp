// Frequency-domain case data of the top superelement: the block that the frequency-response
// input leaves in control-data array 78 (found through MPLCD word 78, KEY): NLRES solutions
// (pairs of a frequency and a load) numbered frequency by frequency, NFR frequencies, the
// position of the result-case table (-1: solution j is result case j), the layout 1 of the
// load-pair table, the file triples of the load pairs (load case as a real, amplitude) and of
// the frequency list (circular frequencies), the number of solutions of each frequency and the
// optional result case of each solution. The routines hand out these data, allocate the
// result arrays (ALLX66, ALVA66) and build the harmonic loads a·(R_L + i·R_K) of one frequency
// from the load matrix R (MPLCD word 145) and the imaginary-partner table of the load cases
// (array 61 from MPLCD word 61: word + L holds the partner K of load case L, or 0). Every
// routine reports through its own IERR, writes its error return on IW and traces under print
// switch IPSW06 above 3.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// KEY = MPLCD word 78 of IELT. IERR 0, -1 data handling.
void GKEY66(Int IELT, Int& KEY, Int& IERR);
// NLRES = word KEY: the number of solutions (and result cases). IERR 0, -1.
void GNOR66(Int KEY, Int& NLRES, Int& IERR);
// NFR = word KEY + 1: the number of frequencies. IERR 0, -1.
void GNFR66(Int KEY, Int& NFR, Int& IERR);
// FRQ = entry IFR of the frequency list (rad/s). The caller keeps 1 <= IFR <= NFR. IERR 0, -1.
void GFRQ66(Int KEY, Int IFR, Real& FRQ, Int& IERR);
// NLC = word KEY + 9 + IFR: the number of solutions of frequency IFR. IERR 0, -1.
void GNLC66(Int KEY, Int IFR, Int& NLC, Int& IERR);

// IPXTOT: R's rows, 2·NLRES columns (real and imaginary part of each result case), space on
// MDFI word 17, into MPLCD word 142 for ICALTY 2 (modal) and word ICALTY + 138 otherwise (141
// for 3, direct). With a retracking record (array 72 word ICALTY + 1 positive) IPLSTA (a row per
// column of word 102's real matrix, else of R, 2·NLRES columns, zero on MDFI word 22) and the
// record -1, IPLSTA, 0, -1; else IPLSTA 0. IERR 0, -1 (also without a load matrix).
void ALLX66(Int IELT, Int ICALTY, Int NLRES, Int& IPXTOT, Int& IPLSTA, Int& IERR);
// IOPVA 2 or 3: IPVTOT, and IOPVA 1 to 3: IPATOT, partitioned like IPXTOT (space on MDFI word
// 17), into MPLCD words 143 and 144; any other IOPVA makes nothing. IERR 0, -1.
void ALVA66(Int IELT, Int IOPVA, Int IPXTOT, Int& IPVTOT, Int& IPATOT, Int& IERR);
// Harmonic loads of solutions ISOL..ISOL+NCLP-1: IPLPRE, IPLPIM (a row per load case, NCLP
// columns, zero on MDFI word 22) filled by GLPI66, IPRRE = R·IPLPRE and IPRIM = R·IPLPIM (space
// on word 17). IERR 0, -1 data handling or no load matrix, -2 GLPI66 or the real product, -3 the
// imaginary product.
void HLOA66(Int IELT, Int KEY, Int ISOL, Int NCLP, Int& IPLPRE, Int& IPLPIM, Int& IPRRE,
            Int& IPRIM, Int& IERR);
// Load-combination matrices of solutions ISOL..ISOL+NLCP-1: for pair (L, a) of solution j, a at
// (L, j) of IPLPRE and, when L has a partner K (array 61 word IPLOAD + L, IPLOAD below 1: no
// partners), a at (K, j) of IPLPIM. IERR 0, -1 data handling, -2 an element write failed or L or
// K is not a column of the load matrix (a row of IPLPRE), -3 a layout other than 1.
void GLPI66(Int KEY, Int ISOL, Int NLCP, Int IPLOAD, Int IPLPRE, Int IPLPIM, Int& IERR);

}  // namespace pelmox
