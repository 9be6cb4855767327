// MESSAG message buffer: a message of up to 24 lines of 80 characters is assembled from
// template lines whose "$" fields are filled with integers and texts, then issued with a
// severity. Each issued line carries a field of asterisks showing the severity and goes to
// the message log unit (and to the message window and message boxes of the window layer
// where they exist). Misuse is reported on the print unit with the buffer's contents and is
// fatal unless the caller announced it as tolerated ("NO ABORT"); SYSERR ends the run.
#pragma once
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

inline constexpr int kMessageLines = 24;  // lines of the line store
inline constexpr int kMessageWidth = 80;  // characters of a stored line
inline constexpr int kIssuedWidth = 100;  // characters of an issued line

// Parameter record and state of the message buffer.
struct MESSAG {
  // Parameter record.
  Int4 logUnit = 0;               // unit of the message log; 0 or less: no log output
  Int4 boxSwitch = 0;             // non-zero: message boxes may be raised
  Int4 capacity = kMessageLines;  // most lines the buffer may hold
  Int4 fieldLineWidth = kMessageWidth;  // characters per line counted by the field search (L)
  Int4 lineCount = 0;             // lines now in the buffer
  Int4 searchPosition = 1;        // next buffer position of the field search (J)
  Int4 searchEnd = kMessageLines * kMessageWidth;  // last position the field search may see
  Int4 starWidth = 5;             // columns in front of an issued line showing the severity (W)
  Int4 maxSeverity = 5;           // severities above it are lowered to it
  Int4 defaultSeverity = 2;       // for ISEV -1 and 99 and for illegal values
  Int4 boxThreshold = 2;          // -1: every severity may raise a box; else the lowest that may
  Int4 severityTable[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2};  // 0-9 suppression marks;
                                  // 10 lowest warning severity, 11 lowest error severity
  char lines[kMessageLines][kMessageWidth];  // the line store

  // Module state.
  bool initialised = false;       // set by MSGICK with 0
  bool abort = true;              // misuse reports stop the run; cleared by "NO ABORT"
  char keptLines[kMessageLines][kMessageWidth];  // lines kept for a message box
  Int4 keptCount = 0;             // lines kept
  bool logTested = false;         // whether the log unit has been tested for being open
  bool logOpen = false;           // the result of that test
  bool inTextOutputStandIn = false;  // KEXLTX is reporting itself missing

  MESSAG();  // blank lines
};
inline MESSAG messageBuffer;

// Returns the message buffer to its state at start: not initialised, empty, abort flag set.
void resetMessageBuffer();

// Fills the parameter record with the program's settings (log unit LOG_UNIT, 24 lines,
// star field of 5, severities 0 to 5, default 2, warnings from 1, errors from 2, no boxes)
// and marks the module initialised (MSGICK with 0).
void initMessageBuffer(Int4 logUnit);

// A buffer field found by FINDLC.
struct MessageField {
  Int4 line = 0;       // line of its first character (1-based)
  Int4 column = 0;     // column of its first character (1-based)
  Int4 width = 0;      // characters of the whole field
  Int4 decimals = 0;   // length of the "$" run after the letter
  char type = ' ';     // 'I', 'F', 'E', 'G', or blank when no field is left
};

// FLAG 0 marks the module initialised; any other value checks the mark and reports
// "MESSAG HAS NOT BEEN INITIALISED" (fatal) when it is not set.
void MSGICK(Int4 flag);
// Appends the template line TEXT; a text longer than 80 characters is wrapped into lines
// joined by " &" and "& ". A full buffer is reported (not fatal) and emptied first.
void MSGPUT(std::string_view text);
// Appends TEXT to the last line after K extra blanks, wrapping at a blank into a new line
// when it does not fit.
void MSGADD(Int4 K, std::string_view text);
// Puts VALUE right-justified into the next field (asterisks when it does not fit); without a
// field left it reports that (not fatal) and appends VALUE as free text.
void MSGINT(Int4 value);
// Puts TEXT into the next field (asterisks when it does not fit); without a field left it
// reports that (not fatal) and appends TEXT as free text.
void MSGCHR(std::string_view text);
// Issues the buffered message with the severity of ISEV and empties the buffer: 0 when
// issued, otherwise the severity (suppressed by the table, or an empty buffer).
Int4 MSGUSE(Int4 ISEV);
// Finds the next field from the search position J on and moves J past it; a blank type when
// none is left (reported, not fatal). A field ending in ".", "E", "F" or "G" is fatal.
MessageField FINDLC();
// Reports a misuse by ROUTINE (TEXT and VALUE) on the print unit with the buffer's contents
// and stops with status 1 unless "NO ABORT" was announced just before. The ROUTINE "NO
// ABORT" makes the next report non-fatal.
void MSGERR(std::string_view routine, std::string_view text, Int4 value);
// Issues a system-error report naming ROUTINE with the buffered lines, winds up, writes the
// walk-back and stops with status 1.
[[noreturn]] void SYSERR(std::string_view routine);
// The window layer's text output of the box mode, which this program does not have: reports
// itself missing through SYSERR (issued in the plain mode), which ends the run.
void KEXLTX(std::string_view text);

}  // namespace pelmox
