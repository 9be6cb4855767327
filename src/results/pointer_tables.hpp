// Pointer tables of the data groups of direct-access (".ZUN") interface files: the table of
// record addresses indexed by a record's reference values, its header record on the file
// (packed name, type code, base address, extents), the temporary table kept in a scratch
// control-data array while the sizes are not known, and the record space handed out in chunks
// so that the small records of one result case lie together. Also the access to the directory
// entry's table slots that the record writers and readers share.
#pragma once
#include <array>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// First word address of NW words of new record space on file IFILE in chunk NCHNK (1..; any
// number of callers share 50 chunks); IFILE 0 gives back what is left of all chunks, a
// negative IFILE does nothing. ISTAT 0, -7319 (file may not be written) or -7318.
void CHNK73(std::string_view CNAME, Int NCHNK, Int ITYPE, Int IFILE, Int& IPT, Int NW, Int& ISTAT);

// PTAB73 on a Keldat output file: establishes or extends the pointer table of NAME with sizes
// ITAB and type code NTAB. ISTAT 0, 7310, 7333 or an error (-7312, -7313, -7334, -7335, ...).
void establishPointerTable(std::string_view NAME, const Int* ITAB, Int NTAB, Int& ISTAT);
// Completes the temporary table of NAME into a table on the output file. ISTAT the
// identification status, 7307 (two records with the same references) or an error.
void PTCL73(std::string_view NAME, Int& ISTAT);
// Writes the header record (and allocates the table) of directory entry IDGR when it has none,
// else rewrites the extents in use. ISTAT 0 or an error (-7308, -7313, -7314, -7324, -7337,
// -7399).
void PHED73(std::string_view NAME, Int IDGR, Int NREF, Int& ISTAT);

// PHED73's short way on a Keldat output file: rewrites the extents in use of the header of entry
// IDGR of NAME (as name8 gives it) that PHED73 found as it should be under the directory as it
// stands. False, having changed nothing, where PHED73 must do it.
bool rewriteHeaderExtents(const std::string& NAME, Int IDGR, Int NREF);

// Completes every temporary table of the files IIN and IOUT (the output file selected as
// input too).
void completeOpenTables(Int IIN, Int IOUT);

// True (with ISTAT -7319, "     Writing is not allowed on this file." and the error-return
// line of ROUTINE) when the Keldat output file is read with the other byte order and so may
// only be read.
bool outputIsReadOnly(std::string_view ROUTINE, Int& ISTAT);

// Number of slots of the table of entry IDGR (without slot 0).
Int tableSlots(Int IDGR);
// Reads slot S of the table of entry IDGR into P (control data when word 1 is positive, else
// the file of word 6); false when the data handling system fails or the table has no place.
bool readTableSlot(Int IDGR, Int S, Int& P);
// Reads the N slots S .. S+N-1 of the table of entry IDGR into OUT; false on a failed read.
bool readTableSlots(Int IDGR, Int S, Int N, Int* OUT);
// writeTableSlot of slot S of entry IDGR (a table on a file of 8-byte integers) to P, then the N
// 4-byte values VALUES of the record at P on the same file, both straight into their buffer
// frames in one call (writeItemAndValuesInFrame): 2 both written, 1 the slot only (the caller
// writes the values), 0 nothing changed (the caller writes both its own way).
Int writeTableSlotAndValuesInFrame(Int IDGR, Int S, Int P, Int N, const Real4* values);
// readTableSlot for the record writer: slot S served from the runs of slots kept (while they
// stand), else, for a table on a file of 8-byte integers, a run from slot S to the end of its
// buffer frame is read in one transfer and kept (the file watched over it); else readTableSlot.
// HINT as keptTableSlot takes it; a run read anew becomes the hint.
bool readTableSlotKeeping(Int IDGR, Int S, Int& P, Int* hint = nullptr);
// True (P the slot) where the runs kept hold slot S of entry IDGR; reads nothing. The caller has
// asked keptSlotsStand. HINT, where given, names the run to try first and learns the one found.
bool keptTableSlot(Int IDGR, Int S, Int& P, Int* hint = nullptr);
// Whether the runs kept still stand for the output file; forgets them where they do not. The
// writer asks before it reads or writes a slot.
bool keptSlotsStand();
// readTableSlotKeeping for a reader of the table of entry IDGR: the runs kept serve where they
// stand for the table's file (they are forgotten where they do not) and a new run is read as
// the writer reads one; plain readTableSlot while the runs kept are of another file. HINT, where
// given, names the run to try first and learns the one that served (readerRunHint).
bool readTableSlotForReading(Int IDGR, Int S, Int& P, Int* hint = nullptr);
// The reader's hint for slots of entry IDGR in table row ROW (the first reference of a table of
// two or three, else 1): a place in the kept runs' state, for readTableSlotForReading.
Int* readerRunHint(Int IDGR, Int ROW);
// The writer's word that it wrote nothing of the file since it asked but records, headers and
// slots (through writeTableSlot): the runs kept stand as they are now.
void confirmKeptSlots();
// Forgets every run of slots kept.
void forgetKeptSlots();
// Writes P into slot S of the table of entry IDGR; false on failure.
bool writeTableSlot(Int IDGR, Int S, Int P);
// Precision (1 single, 2 double) of the records of entry IDGR.
Int groupPrecision(Int IDGR);
// Gives back the scratch array that holds the temporary table of entry IDGR (a reserved array,
// or a unit slot); false when it is neither.
bool releaseScratchArray(Int IDGR);
// Prints "     Pointer table is empty or corrupted, IDGR:" NAME and words 1 to 8 of IDGR.
void printCorruptEntry(std::string_view NAME, Int IDGR);
// The NSPI words in front of the single-precision record at P on FILE (a class-5 link),
// and the writing of one.
Int readLinkWord(Int FILE, Int P, bool twice);
void writeLinkWord(Int FILE, Int P, bool twice, Int VALUE);
// 4-byte words of a link in front of a single-precision record on FILE (1 or 2).
Int linkWords(Int FILE);
// LAST = the last record of the chain that starts with the record at P on FILE, following
// at most LIMIT links; false when the chain is longer or a read fails.
bool lastInChain(Int FILE, Int P, bool twice, Int LIMIT, Int& LAST);

}  // namespace pelmox
