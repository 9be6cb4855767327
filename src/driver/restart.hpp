// Restart from the sequential save file: REST95 decides from the stored REST, SAVE, RETR, RFIL,
// RTYP and SLCO commands which records of save file 1 to load, loads them and brings the loaded
// superelements up to date. RMRK85 turns the commands into the marks to load and to skip,
// RFRE85 digests the free data that came with the records, UDEL85 updates a loaded
// superelement. A mark is a pair (MARK(1), MARK(2)); a word 0 matches any value.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Restart of the run from the global directory at word IPMADI. IREST 0 nothing restarted, 1
// records loaded or a restart from the permanent working files, 3 or 4 the REST option (no
// load). IERR 0, -1 data handling, -2 RMRK85 failed, -3 the load failed, -4 the free data,
// -5 the update of a superelement.
void REST95(Int IPMADI, Int& IREST, Int& IERR);
// The marks to load (NPMARK pairs first) and to skip (NNMARK pairs behind them) in MARKS, which
// holds NMARK pairs. IERR 0, -1 data handling, -2 a REST card of more than 2000 values, -3 an
// option outside 0 to 4, -4 no room (or NMARK below 1), -5 |TCODE| not 2, -6 program identity.
void RMRK85(Int NMARK, Int* MARKS, Int& NPMARK, Int& NNMARK, Int& IERR);
// Walks the NWFREE free-data items in array IAFREE from IPFREE, takes over the loaded counters
// and releases the item area and the scratch area (IARR, IPARR, NWARR). IERR 0, -1, -2 an
// unknown item, -3 a release failed, -4 an inconsistent counters item or counters other than
// the entry lengths of this program.
void RFRE85(Int IAFREE, Int IPFREE, Int NWFREE, Int IARR, Int IPARR, Int NWARR, Int& IERR);
// Loads the saved records of a superelement that another process reduced from that process's
// save file: the directory (IDIR, JDIR) of the named-variable store, "R", DDS and ".DHS",
// opened as save file 3 and closed again on every exit. Each superelement it places gets this
// run's IDTY block of its type in MPLCD slot 73 (or 0): the saved slot names a place in the
// saving process's array 73, which is not saved. The mark lists lie in WORK from word 200 on
// (NWORK words in all). IERR 0, or -1 with the step that failed.
void LRCD85(Int DDS, Int IDIR, Int JDIR, Int NWORK, Int* WORK, Int& IERR);
// Brings loaded superelement IELT (MPLCD block at IP12) up to date for this run's command
// directory IPMADI. IERR 0, -1, -2 CREF80, -3 DREF80, -4 LCOP80 failed.
void UDEL85(Int IELT, Int IP12, Int IPMADI, Int& IERR);

}  // namespace pelmox
