// The 200 predefined record names of the interface files with their two-digit type codes
// (tens digit the record type IREC, units digit the number of reference values NREF), and the
// identification of a record name against the record layer's data-group directory and that
// table, for writing (IDGW73) and for reading (IDGR73). SWTX73 restores the packed texts of a
// text record read from a byte-swapped direct-access file.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

struct DataGroupSlot {
  std::string_view name;  // blank: an empty slot
  Int code;               // 10 * IREC + NREF
};

inline constexpr Int kDataGroupSlots = 200;
// Slot IDTYPE (1-based) is DATA_GROUP_TABLE[IDTYPE - 1].
extern const std::array<DataGroupSlot, kDataGroupSlots> DATA_GROUP_TABLE;

// Record type number IDTYPE (1..200) of NAME (eight characters, trailing blanks ignored,
// letter case significant); 0 when NAME is blank or not in the table.
Int dataGroupType(std::string_view NAME);

// Identification for writing: the directory entry of NAME on the current output file (IDGR,
// and its digits, ISTAT 0); else the table's digits (ISTAT 7309), else those of an entry on
// another file (7309); else IDGR, NREF, IREC 0 and 7331 (a blank name also prints
// "     Data group name is blank, IDGR: ").
void IDGW73(std::string_view NAME, Int& IDGR, Int& NREF, Int& IREC, Int& ISTAT);
// Identification for reading: the entry of NAME on the input file, else on the output file
// (ISTAT 0); else the table's digits with 7309; else zeros with 7331.
void IDGR73(std::string_view NAME, Int& IDGR, Int& NREF, Int& IREC, Int& ISTAT);
// IDGW73 and IDGR73 of a name as name8 gives it (eight characters, blank-padded, no NULs), for
// the layer's routines that hold their name so already.
void identifyForWriting(const std::string& name, Int& IDGR, Int& NREF, Int& IREC, Int& ISTAT);
void identifyForReading(const std::string& name, Int& IDGR, Int& NREF, Int& IREC, Int& ISTAT);
// Entry K (1..200) leads the writing look-ups, as identifyForWriting leaves them on finding it.
void leadWritingLookups(Int k);
// Entry K (1..200) leads the reading look-ups, as identifyForReading leaves them on finding it.
void leadReadingLookups(Int k);

// When file IFILE is read with reversed byte order, restores the character order of the
// packed texts of record REC (NWORD words) of a DATE or TEXT record (from word 6) or of a text
// data group (code 41, from word 5). Ends at a damaged text header instead of looping.
void SWTX73(std::string_view NAME, Int IFILE, Real4* REC, Int NWORD);
// The same for a record of 8-byte words, whose text items lie where the double-precision
// writer puts them (the packed words one after the other from the item's first record word).
void SWTX73(std::string_view NAME, Int IFILE, Real* REC, Int NWORD);

}  // namespace pelmox
