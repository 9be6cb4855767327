// Surface, line and temperature loads of the solid elements: LSxx80 (BEUSLO face pressures and
// tractions), LLxx80 (BELLO2 edge and face mid-line loads) and LIxx80 (BEISTE temperatures as
// initial strains) of the families LHEX (LH), TETR (TE), TPRI (TP), ITET (VT), IPRI (VP) and
// IHEX (VH), and LSTR80 for the transition solids TRS1-TRS3. Each fetches its element's
// records of its kind through FILI80, gathers them in batches, has the family's kernel integrate
// a whole batch at once and adds every column into the load case's column of the element load block through the freedom map IBLO (temperature
// routines also add the strains into the initial-strain block). Vectors added before a failure
// stay added. Every failure prints " *** ERROR RETURN FROM", the flag and the inputs on IW.
//
// Common arguments: IELT (superelement), ISE (basic element), IPLCOP, IPLOAD (FILI80's tables),
// X, Y, Z (node coordinates), IBLO (row of each element freedom), NBLOW (rows of a column),
// IFMDSR, IPMDSR (file and first word of the load block), IERR.
// A positive pressure (LOTYP 1) pushes into the element for every family.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

struct ElementLoadCall;

// Surface loads. IERR 0; -1 data handling; -2 FILI80, FREF80 or the kernel failed; -3 a count
// mismatch; -4 an integration record not GELINT or its word 2 not 1, or counts the kernel has
// no rule for; -6 (LSVT80: -8) a record whose side code names no single face or whose LOTYP is
// not 1 or 2 (the record is printed). LSVT80: FREF80 -3, kernel -6, count mismatch -7.
void LSLH80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* Z, const Int* IBLO, Int NBLOW, Int IFMDSR, Int IPMDSR, Int& IERR);
void LSTE80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* Z, const Int* IBLO, Int NBLOW, Int IFMDSR, Int IPMDSR, Int& IERR);
void LSTP80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* Z, const Int* IBLO, Int NBLOW, Int IFMDSR, Int IPMDSR, Int& IERR);
void LSVT80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* Z, const Int* IBLO, Int NBLOW, Int IFMDSR, Int IPMDSR, Int& IERR);
void LSVP80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* Z, const Int* IBLO, Int NBLOW, Int IFMDSR, Int IPMDSR, Int& IERR);
void LSVH80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* Z, const Int* IBLO, Int NBLOW, Int IFMDSR, Int IPMDSR, Int& IERR);
// Transition solids TRS1-TRS3 (IELTYP 36-38, another type -2): loaded on the faces of their
// 20-node brick (X, Y, Z the element's nodes, TH the shell thicknesses, D the elasticity for
// TRSI31's axes and transformation, which are formed afresh here; EKIINV, EKIR of the element's
// condensation). The NDOFTR forces of a set go to the block at IPEXT (NDOFTR rows a column), the
// forces on the condensed freedoms to the block at IPINT (59 - NDOFTR rows); no freedom map.
// Flags as LSVH80; TRSI31 failing -2.
void LSTR80(Int IELTYP, Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* Z, const Real* TH, const Real* D, const Real* EKIINV, const Real* EKIR,
            Int IFMDSR, Int IPEXT, Int IPINT, Int& IERR);

// Line loads. IERR 0; -1 data handling; -2 FILI80, FREF80 or the kernel failed, or a record
// whose line number is not one of the family's or whose NVAL does not fit the record or the
// line (the record is printed); -3 a count mismatch; -4 an integration record not GELINT, its
// word 2 not 1, or a line count outside 1..4 (IPRI, IHEX).
void LLLH80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* Z, const Int* IBLO, Int NBLOW, Int IFMDSR, Int IPMDSR, Int& IERR);
void LLTE80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* Z, const Int* IBLO, Int NBLOW, Int IFMDSR, Int IPMDSR, Int& IERR);
void LLTP80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* Z, const Int* IBLO, Int NBLOW, Int IFMDSR, Int IPMDSR, Int& IERR);
void LLVT80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* Z, const Int* IBLO, Int NBLOW, Int IFMDSR, Int IPMDSR, Int& IERR);
void LLVP80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* Z, const Int* IBLO, Int NBLOW, Int IFMDSR, Int IPMDSR, Int& IERR);
void LLVH80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* Z, const Int* IBLO, Int NBLOW, Int IFMDSR, Int IPMDSR, Int& IERR);

// Temperature loads: D (6 x 6) and T (3 x 3) of the element's material as DMAT86 formed them;
// the expansion coefficients and the material kind come from /MATDAT/ (words 9-11, 2).
// IPMSRE is the initial-strain block (6 NNOD words a load case). IERR 0; -1 data handling; -2
// FILI80, FREF80, TVIN86 or the kernel failed; -3 a load case below 1; -4 an integration
// record not GELINT (or missing), its word 2 not 1, or point counts the kernel has no rule for.
// The stiffness's counts: LIVP80 INT (triangle) and INTZE, LIVH80 INT1, LIVT80 INT; LILH80
// takes the mode condensation EC of the stiffness step.
void LILH80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* Z, const Real* EC, const Real* D, const Real* T, const Int* IBLO,
            Int NBLOW, Int IFMDSR, Int IPMDSR, Int IPMSRE, Int& IERR);
void LITE80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* Z, const Real* D, const Real* T, const Int* IBLO, Int NBLOW, Int IFMDSR,
            Int IPMDSR, Int IPMSRE, Int& IERR);
void LITP80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* Z, const Real* D, const Real* T, const Int* IBLO, Int NBLOW, Int IFMDSR,
            Int IPMDSR, Int IPMSRE, Int& IERR);
void LIVT80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* Z, const Real* D, const Real* T, Int INT, const Int* IBLO, Int NBLOW,
            Int IFMDSR, Int IPMDSR, Int IPMSRE, Int& IERR);
void LIVP80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* Z, const Real* D, const Real* T, Int INT, Int INTZE, const Int* IBLO,
            Int NBLOW, Int IFMDSR, Int IPMDSR, Int IPMSRE, Int& IERR);
void LIVH80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* Z, const Real* D, const Real* T, Int INT1, const Int* IBLO, Int NBLOW,
            Int IFMDSR, Int IPMDSR, Int IPMSRE, Int& IERR);

// Whether the routines take their records from the words FILI80 keeps where keptRecords hands
// them back (copied into their buffers as FILI80 copies them), not through a FILI80 call per
// record; on by default, turned off by tests that compare the two ways.
inline bool solidRecordsFromKeptWords = true;

// Whether the LHEX routines, where the driver holds the element's scratch area, form the
// temperature chunk's strains and the surface kernel's forces in the area's words themselves
// instead of in their scratch room first (the same words); on by default, turned off by tests
// that compare the two ways.
inline bool solidLoadsIntoHeldArea = true;

// The routines as the element load drivers call them (ElementLoadCall: arrays D, T, EC;
// options the stiffness's integration counts; LSTR80 as lstrLoadRoutine's comment says).
void lslhLoadRoutine(ElementLoadCall& call, Int& IERR);
void lsteLoadRoutine(ElementLoadCall& call, Int& IERR);
void lstpLoadRoutine(ElementLoadCall& call, Int& IERR);
void lsvtLoadRoutine(ElementLoadCall& call, Int& IERR);
void lsvpLoadRoutine(ElementLoadCall& call, Int& IERR);
void lsvhLoadRoutine(ElementLoadCall& call, Int& IERR);
void lstrLoadRoutine(ElementLoadCall& call, Int& IERR);
void lllhLoadRoutine(ElementLoadCall& call, Int& IERR);
void llteLoadRoutine(ElementLoadCall& call, Int& IERR);
void lltpLoadRoutine(ElementLoadCall& call, Int& IERR);
void llvtLoadRoutine(ElementLoadCall& call, Int& IERR);
void llvpLoadRoutine(ElementLoadCall& call, Int& IERR);
void llvhLoadRoutine(ElementLoadCall& call, Int& IERR);
void lilhLoadRoutine(ElementLoadCall& call, Int& IERR);
void liteLoadRoutine(ElementLoadCall& call, Int& IERR);
void litpLoadRoutine(ElementLoadCall& call, Int& IERR);
void livtLoadRoutine(ElementLoadCall& call, Int& IERR);
void livpLoadRoutine(ElementLoadCall& call, Int& IERR);
void livhLoadRoutine(ElementLoadCall& call, Int& IERR);

}  // namespace pelmox
