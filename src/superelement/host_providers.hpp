// Host data providers of the solver hand-over: the lists the host's answer loop sends to the
// solver (fixed and retained freedoms PSLC50, input groups of a subelement PSLT80, first-freedom
// pointers PSLA80, freedom codes PSLN80, node coordinates PSLG80, subelement types PSLS80,
// linear-dependency equations PSLL50) and the prescribed displacements of a freedom list
// (PSLP53). Each reads the superelement's control data through its MPCD, MPLCD and MPAR copies
// in IWORK (given by their first positions) and checks the room of its output before it
// writes any of it.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Fixed (ICODE 1, MIGS) or retained (ICODE 3, MIGR) freedoms in LIST (room ROOM), N their
// count, MAXIDX raised. A group followed by entries -k gives only its k-th freedoms. IERR 0;
// -1 a group 0, a -k without a group or beyond its group, or another ICODE; -4 no room;
// data handling flag - 10.
void PSLC50(Int& N, Int& MAXIDX, Int* LIST, Int ROOM, Int MPLCD, Int MPAR, Int ICODE, Int& IERR);
// J > 0: the input groups of subelement J in LIST (room ROOM), N their count; J 0: N the
// connections of subelements 1..NJ, LIST untouched. IERR 0, -4 no room, or the data-handling
// flag.
void PSLT80(Int UNUSED, Int J, Int& N, Int* LIST, Int ROOM, Int NJ, Int MPLCD, Int& IERR);
// Selector 0: N = NIG and IARR(1..N+1) the MSFIG pointers; -1..-4 the MSFOG blocks of the
// specified, internal (rebased), retained (rebased) or all output groups. IERR 0, -4 no room
// (ROOM words), data handling flag - 10.
void PSLA80(Int IELT, Int SELECTOR, Int& N, Int* IARR, Int ROOM, Int MPLCD, Int MPAR, Int& IERR);
// Selector 0: N freedoms and their freedom codes in IARR. IERR as PSLA80.
void PSLN80(Int IELT, Int SELECTOR, Int& N, Int* IARR, Int ROOM, Int MPLCD, Int MPAR, Int& IERR);
// Selector 0: N = NIG, IARR(i) = 3i-2 and COORD(3i-2..3i) the coordinates of node i (zeros
// when the superelement has no coordinate group). ROOM the room of IARR (COORD 3·ROOM).
void PSLG80(Int IELT, Int SELECTOR, Int& N, Int* IARR, Real* COORD, Int ROOM, Int MPLCD,
            Int MPAR, Int& IERR);
// Selector 0: N = NSE and IARR the subelement type codes. IERR as PSLA80.
void PSLS80(Int IELT, Int SELECTOR, Int& N, Int* IARR, Int ROOM, Int MPCD, Int MPLCD, Int& IERR);

// Linear-dependency equations from the BLDEP group, in subsets: IOP 0 starts (NWD set to the
// group's words / 4), 2 on return means more to come (the caller sends and calls again).
// Equation k: ICOL(IPTR(k)) its dependent freedom (COEF 0), then its terms. MAXEQ bounds the
// equations (fewer than MAXEQ), MAXTRM the terms. IERR 0; 2 subset full; -1 read error; -2/-3
// dependent/independent node outside 1..NIG; -4 a local freedom beyond its node; -5 one node's
// equations do not fit the empty arrays.
void PSLL50(Int& NEQ, Int& NWD, Int* IPTR, Int MAXEQ, Int* ICOL, Int MAXTRM, Real* COEF,
            Int MPLCD, Int MPAR, Int& IOP, Int& IERR);
// Starts PSLL50's subset sequence afresh (tests).
void resetPsll50();

// Prescribed displacements of a freedom list into OUT (NEQ rows, NCOL columns out; room ROOM
// reals): ISEL 0 the fixed freedoms, > 0 the freedoms of subelement ISEL, < 0 the list at
// IWORK position IPOS (NEQ given). IDMDI D's MDI (0: MPLCD slot 223); IPMDI in/out the IWORK
// position of its copy; NCOLR the required columns (0: MPCD word 5; negative: its absolute
// value); MAXFRE raised; WSUB MAXSUB² reals. IERR 0; -3 list; -4 IWORK; -5 OUT too small for
// NEQ x the columns it would fill; -6/-7 block read or copy; -9 copy changed; flag - 10.
void PSLP53(Int IELT, Int ISEL, Int UNUSED, Int KPCD, Int KPLC, Int KPAR, Int IDMDI, Int& IPMDI,
            Int& IPOS, Int NCOLR, Int& NEQ, Int& MAXFRE, Int& NCOL, Real* OUT, Int ROOM,
            Real* WSUB, Int& IERR);
// Forgets the D matrix PSLP53 remembers (tests).
void resetPslp53();

}  // namespace pelmox
