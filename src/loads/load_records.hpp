// Shared pieces of the load routines of a superelement: the superelement's control words they
// read again and again (element entry, MPLCD slots, MPAR words), its data-group directory entries,
// the bounds of a stored record within its group, writes of single control words, and the
// standard error block and trace lines of the load routines on the message unit IW of /SAFE/.
#pragma once
#include <string_view>
#include <vector>

#include "model/stored_records.hpp"
#include "platform/types.hpp"

namespace pelmox {

// The control words of superelement IELT that the load routines use: its MPLCD start E, its MPAR
// start, NSE (entry word 1), NLT (entry word 5) and NIG (MPAR word 1). False after a failure of
// the data handling system.
struct SuperelementWords {
  Int IELT = 0, E = 0, IPMPAR = 0, NSE = 0, NLT = 0, NIG = 0;
  bool read(Int ielt);
  // MPLCD slot K (0 when the superelement has no MPLCD).
  Int slot(Int k) const;
  // MPAR word K (0 when the superelement has no MPAR).
  Int mpar(Int k) const;
};

// The data-group entry of group G in the MLADI that starts at word IP57 of array 57 (all zero
// for IP57 below 1 or a failed read).
GroupEntry mladiGroup(Int ip57, Int g);
// Writes the entry of group G into the MLADI that starts at word IP57.
void writeMladiGroup(Int ip57, Int g, const GroupEntry& entry);
// Whether the record just read by WALKER (count COUNT) lies inside GROUP.
bool recordInsideGroup(const RecordWalker& walker, Int count, const GroupEntry& group);
// Stores VALUE at word IP of control-data array IA.
void storeWord(Int ia, Int ip, Int value);

// The standard error block: an empty line, " *** ERROR RETURN FROM " NAME and "     ERROR FLAG ="
// with FLAG (I5), on IW.
void loadErrorBlock(std::string_view name, Int flag);
// " ENTERING " NAME (or " LEAVING ") on IW when ON.
void loadTrace(bool on, bool entering, std::string_view name);
// The entry trace of NAME: " ENTERING " NAME when IPSW08 reaches ENTRYAT, "     IELT =" (I6)
// when it reaches PARAMSAT.
void loadEntry(std::string_view name, Int IELT, Int entryAt, Int paramsAt);
// The exit trace of NAME: " LEAVING " NAME and "     IERR =" (I5) likewise.
void loadExit(std::string_view name, Int IERR, Int exitAt, Int paramsAt);
// Makes D hold at least NEEDED data words of the record WALKER read last (count COUNT, group
// GROUP), reading them again when the walker's limit was below NEEDED; words beyond the count
// read as zero. False on a failed read.
bool readRecordValues(const RecordWalker& walker, const GroupEntry& group, Int count,
                      Int needed, std::vector<Real>& d);

}  // namespace pelmox
