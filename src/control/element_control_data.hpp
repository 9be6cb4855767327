// Control records of the element types of the library. Every element type (basic element kind,
// superelement or trans-element, known by its internal element number IELT) is described by
// three records in the control-data arrays: its 14-word entry MPCD in array 11, its pointer
// table MPLCD in array 12 and its 36-word system control data MPAR in array 13 (reached
// through MPLCD slot 13). The superelement table IAS lies in array 51. Routines copy the three
// records into IWORK (CDIN50) and back (PECD51), and reach an element type's control arrays
// through four operations that follow the MPLCD slot: a positive slot is the first word of the
// array's block in its control-data array, a slot of 0 or below places the array inside the
// MPLCD work copy itself. MSET51 derives the list MSET of subelements with transformed input
// groups. Failures of the data handling system are left in IERR of /SAFE/.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Control-data arrays of the element records.
inline constexpr Int kMpcdArray = 11;   // MPCD entries, 14 words per element type
inline constexpr Int kMplcdArray = 12;  // MPLCD pointer tables
inline constexpr Int kMparArray = 13;   // MPAR blocks, 36 words each
inline constexpr Int kMsetArray = 26;   // MSET lists
inline constexpr Int kMplcdCreated = 250;  // length of MPLCD when an element type is created

// Word numbers of MPCD.
namespace mpcdWord {
inline constexpr Int NSE = 1;      // subelements; 0 basic kind; -parent for a trans-element
inline constexpr Int NLEVEL = 2;   // level as the library defines it
inline constexpr Int OCCURRENCES = 3;  // element occurrences in the tree below, and this one
inline constexpr Int NRF = 4;      // retained freedoms (MPAR word 15)
inline constexpr Int NLOAD = 5;    // load columns
inline constexpr Int IPMDIK = 6;   // MDI of the reduced stiffness
inline constexpr Int IPMDIP = 7;   // MDI of the reduced load matrix
inline constexpr Int IPMDIM = 8;   // MDI of the reduced mass
inline constexpr Int IPMDIC = 9;   // MDI of the reduced damping
inline constexpr Int STIFFENED = 11;  // basic element: MDI of the stiffness stress-stiffened
inline constexpr Int IPMDIG = 12;  // MDI of the reduced geometric stiffness
inline constexpr Int IPMPLC = 13;  // first word of MPLCD in array 12
inline constexpr Int NMPLCD = 14;  // length of MPLCD
}  // namespace mpcdWord

// Slots of MPLCD (slot k up to 100 points into control-data array k).
namespace mplcdSlot {
inline constexpr Int IPMPAR = 13;  // first word of MPAR in array 13
inline constexpr Int MSETN = 14, MSFIG = 15, MPIGC = 16, MIGC = 17, MIGS = 18, MIGR = 19,
                     MIGT = 20, MSFOG = 21, MPIOGC = 22, MIOGC = 23, MPOGC = 24, MOGC = 25,
                     MSET = 26, STATUS = 27, MGTT = 28, MPRP = 29, MLTT = 30;
}  // namespace mplcdSlot

// Position of the MPAR of an element type whose MPCD word 1 is NSE and whose MPLCD slot 13 is
// SLOT13; 0 when it has none. A trans-element (NSE < 0) has no MPAR: its slot 13 holds the MDI
// pointer of its transformation matrix, which is no position in array 13.
constexpr Int mparPosition(Int NSE, Int SLOT13) { return NSE >= 0 && SLOT13 > 0 ? SLOT13 : 0; }

// Position of the MPAR of element type IELT in array 13 (mparPosition of its records); 0 for
// none, IELT below 1 or a failed read (IERR then stays negative).
Int mparStart(Int IELT);

// Word numbers of MPAR.
namespace mparWord {
inline constexpr Int NIG = 1, NIGSD = 2, NIGRD = 3, NIGT = 4, SELTYP = 5, IGT = 7, ILTG = 8,
                     NOG = 9, NOGS = 10, NOGI = 11, NOGR = 12, NSF = 13, NIF = 14, NRF = 15,
                     NSET = 16, NPKS = 17, NPKI = 18, NPKR = 19, EIGENROW = 20, CREATED = 32;
}  // namespace mparWord

// Word numbers of an IAS entry.
namespace iasWord {
inline constexpr Int SELTYP = 1, IELT = 2, LEVEL = 3, NSE = 4, SPARE = 5;
}  // namespace iasWord

// First word in array 51 of the IAS entry whose IELT is IELT; 0 for IELT below 1, no match, or
// a failed read (IERR then stays negative).
Int FIAS00(Int IELT);

// Copies MPCD, MPLCD and MPAR of IELT into IWORK: forward layout when 0 < IP < NIWORK-50 (MPCD
// at IP, MPLCD at IP2 = IP+14, MPAR at IP3 = IP2+NMPLCD; the whole copy must end within
// NIWORK), top layout when IP equals NIWORK (MPCD in the last 14 words, MPLCD below it, MPAR
// below that). MPAR is copied only when the type has one (mparPosition); a trans-element's copy
// of it is zero. A position that fits no
// layout sets IERR -5006; a failed read leaves IERR negative. Returns at once while IERR < 0.
void CDIN50(Int IELT, Int& IP, Int& IP2, Int& IP3);
// Writes a forward work copy back: MPCD to array 11, MPLCD (place and length from the MPCD
// copy) to array 12, MPAR to array 13 at MPLCD slot 13 (none for a trans-element).
void PECD51(Int IELT, Int IP, Int IP2, Int IP3);

// Word P of the element type's control array IA, MPLCD the position of the MPLCD work copy in
// IWORK. A position outside IWORK reads 0.
Int RCDW51(Int IA, Int P, Int MPLCD);
// Stores VALUE as word P of control array IA (writes outside IWORK are discarded).
void WCDW51(Int VALUE, Int IA, Int P, Int MPLCD);
// Reads words P..P+N-1 of control array IA into BUF.
void RCDB51(Int IA, Int P, Int N, Int* BUF, Int MPLCD);
// Sets words P..P+N-1 of control array IA to VALUE; nothing when N < 1.
void FCDW51(Int VALUE, Int IA, Int P, Int N, Int MPLCD);

// Builds MSET of IELT in array 26 (the subelements with at least one transformed input group)
// and sets MPLCD slot 26 and MPAR word 16. IERR 0, -1 data handling, -2 search, -3 wrong
// control data, -4 inconsistent MPIGC/MIGC, -5 MSET not allocated at the reserved word.
void MSET51(Int IELT, Int& IERR);

}  // namespace pelmox
