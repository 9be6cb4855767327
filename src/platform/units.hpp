// Numbered units 1..99 of the record-oriented file layer: open by status and form,
// sequential formatted lines (written with LF, read with LF or CRLF), sequential unformatted
// records framed by a 4-byte little-endian length before and after, direct-access records of
// a fixed length, rewind, backspace, endfile, close and inquire. Unit 5 reads standard input
// and unit 6 writes standard output until the program connects them to files (rewind,
// backspace and endfile do nothing there). A sequential write makes its record the last of
// the file. Every routine returns an input/output status (platform/io_status.hpp): 0 success,
// -1 end of file; formatted operations on an unformatted unit and sequential operations on a
// direct-access unit give ios::kMixedAccess, operations on a unit not open ios::kNotOpen.
// A unit's gathered writes are made behind the caller by one writer thread
// (platform/unit_write_behind.hpp): every operation that needs the file's bytes (a read, a
// positioning, the cut after a rewrite, flush, close, refreshedUnitFileSize, opening a unit)
// waits for them first, and a write that failed there is the status of the unit's next one.
#pragma once
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/format_engine.hpp"
#include "platform/types.hpp"

namespace pelmox {

enum class OpenStatus { Old, New, Unknown, Scratch, Replace };
enum class Access { Sequential, Direct };

struct UnitOpen {
  std::string file;                   // path; ignored for a scratch file
  OpenStatus status = OpenStatus::Unknown;
  bool formatted = true;
  Access access = Access::Sequential;
  Int recl = 0;                       // record length in bytes of a direct-access file
  bool readOnly = false;
  bool append = false;                // position after the last record
};

struct UnitInquiry {
  bool open = false;
  std::string file;                   // path as opened ("" for scratch and the console)
  bool formatted = true;
  Access access = Access::Sequential;
  Int recl = 0;
  bool readOnly = false;
};

inline constexpr int kMaxUnit = 99;

// Connects UNIT to a file. OLD needs an existing file (ios::kFileNotFound), NEW a missing one
// (ios::kFileExists), REPLACE truncates, SCRATCH makes a nameless file in TMPDIR that vanishes
// on close. Opening a unit that is open closes it first. A unit outside 1..99 gives
// ios::kInvalidUnit.
int openUnit(int unit, const UnitOpen& spec);
// Disconnects UNIT (deleting its file when DELETE_FILE). A unit that is not open is no error.
int closeUnit(int unit, bool deleteFile = false);
// The system's error number (errno) of the last write of a unit's file that failed; 0 none.
int lastUnitWriteError();
// Makes UNIT the print file: its first failed write (a full disk, a lost device) names the file
// and the system's reason on standard error, since the print file cannot carry it.
void watchPrintUnit(int unit);
// Whether a write of the print file failed in this run (the run must not end as completed).
bool printUnitFailed();
// The path of the print file as opened, also after its unit was closed ("" when none was).
std::string printUnitFile();
// Forgets the print file's unit and its failure (tests).
void resetPrintUnitWatch();
// The error lines written on a watched unit: a line holding "ERROR" or "Error" opens a
// passage that takes the lines after it up to a blank line (kErrorPassageLines in all); the
// first kKeptErrorPassages passages are kept, the error lines all counted.
inline constexpr std::size_t kErrorPassageLines = 6;
inline constexpr std::size_t kKeptErrorPassages = 6;
struct UnitErrorTrail {
  Int errorLines = 0;
  std::vector<std::vector<std::string>> passages;
  bool open = false;  // the last passage takes the next line
};
// Starts keeping the error trail of UNIT (a trail kept already goes on).
void watchErrorLines(int unit);
// The error trail of UNIT: empty when UNIT is not watched.
const UnitErrorTrail& errorTrailOf(int unit);
// Forgets every watched unit and its trail (the state at start).
void resetErrorTrails();
// A test's stand-in for a full disk: empty by default; while it answers true for a file's
// path, the writes of that file fail with ENOSPC.
inline std::function<bool(std::string_view path)> unitWriteRefusal;
// Positions UNIT at its first record.
int rewindUnit(int unit);
// Positions UNIT before its previous record.
int backspaceUnit(int unit);
// Ends the file of UNIT at the current position.
int endfileUnit(int unit);
// Writes what is buffered for UNIT to its file.
int flushUnit(int unit);
// What UNIT is connected to.
UnitInquiry inquireUnit(int unit);
// Whether a file of that path exists.
bool fileExists(const std::string& path);
// Appends RECORD and its line end to the text file PATH (created when missing) in one write
// of a descriptor opened with O_APPEND, so that lines which several processes append at the
// same moment all arrive whole. 0, an open status, kWriteError or kCloseError.
int appendLineToFile(std::string_view path, std::string_view record);

// While a UnitWritesHeld lives (and until its release or drop), the writes that its thread makes
// on numbered units (lines, formatted lines, unformatted and direct records) are held back and
// reported as made. release() then makes them in their order; drop() forgets them. A caller
// that reads ahead of its turn learns so whether that work wrote anything, and puts it where
// its turn comes or does it again there. Scopes do not nest.
class UnitWritesHeld {
 public:
  UnitWritesHeld();
  ~UnitWritesHeld();  // drops what it still holds
  UnitWritesHeld(const UnitWritesHeld&) = delete;
  UnitWritesHeld& operator=(const UnitWritesHeld&) = delete;
  // Writes held so far.
  Int held() const { return static_cast<Int>(writes_.size()); }
  // Stops holding (the writes held so far are kept).
  void stop();
  // Stops holding and makes the held writes in their order.
  void release();
  // Stops holding and forgets the held writes.
  void drop();

  struct Write {
    int kind = 0, unit = 0;  // 0 line, 1 unformatted record, 2 direct record
    Int rec = 0;
    std::string bytes;
  };

 private:
  std::vector<Write> writes_;
  bool holding_ = true;
};

// Formatted sequential: one line without its line end.
int writeLine(int unit, std::string_view record);
int readLine(int unit, std::string& record);
// Formatted sequential with a format text (see format_engine.hpp).
int writeUnit(int unit, std::string_view fmt, std::span<const FmtItem> items);
int readUnit(int unit, std::string_view fmt, std::span<const FmtItem> items);

// Unformatted sequential records. A frame whose lengths disagree, or that claims more bytes
// than the file holds, gives ios::kIllegalUnformatted without allocating; so does a frame cut
// short by the end of the file. A read at a clean end of the file gives -1.
int writeRecord(int unit, const void* data, std::size_t bytes);
int readRecord(int unit, std::vector<unsigned char>& bytes);
// COUNT unformatted records of BYTES bytes each from the unit's position, read in a few large
// scatter transfers: the first HEAD bytes of each record into HEADS (COUNT·HEAD bytes), the
// rest end to end into DATA. The position stays where it is (skipRecords moves past the
// records once the caller accepts them). 0; -1 when the file holds fewer whole records;
// ios::kIllegalUnformatted when a frame is not BYTES or the file ends inside a record.
int peekSplitRecords(int unit, Int count, std::size_t bytes, std::size_t head, void* heads,
                     void* data);
// Moves the unit's position past COUNT records of BYTES bytes each; -1 when the file holds
// fewer bytes.
int skipRecords(int unit, Int count, std::size_t bytes);

// Direct access: record REC (1-based) of the unit's record length. A write of fewer bytes
// fills the record with zeros; a read of a record beyond the end of the file gives -1 (one cut
// short by the end reads as zeros beyond it). REC < 1 gives ios::kRecordOutsideRange, more
// bytes than the record length ios::kInconsistentRecordLength.
int writeDirect(int unit, Int rec, const void* data, std::size_t bytes);
int readDirect(int unit, Int rec, void* data, std::size_t bytes);
// Records REC..REC+COUNT-1 whole, end to end into DATA, in one transfer straight from the file
// (the unit's read-ahead buffer is passed by): 0, or -1 when the file ends before the last of
// them (nothing is said of DATA then), or readDirect's statuses.
int readDirectRecords(int unit, Int rec, Int count, void* data);

// Flushes and closes every unit (the run's end); units 5 and 6 return to the console.
void closeAllUnits();

// Length in bytes of the file connected to UNIT, what is still buffered included; -1 when
// the unit is not connected to a file (outside 1..99, not open, or the console).
Int unitFileSize(int unit);
// The length of the file connected to UNIT as the file system has it now (what another process
// wrote since is counted; this process's buffered bytes are written first), kept as the unit's
// length for its later transfers; -1 when the unit is not connected to a regular file.
Int refreshedUnitFileSize(int unit);
// Test hook: closes every unit as closeAllUnits does and releases the table's buffers, so
// that a test starts with all units closed and 5 and 6 on the console.
void resetUnits();

}  // namespace pelmox
