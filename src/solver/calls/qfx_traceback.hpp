// Error reporting of the multifrontal solver: the traceback stack that a
// failing routine deep inside a numerical phase pushes onto and every routine
// above it tests, the three-line report that a called routine returned an
// error, and the library's numbered messages with their standard header. None
// of these routines fails; a unit of 0 or below silences the writers.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// One traceback entry: the failing routine's code, its name (36 characters) and
// an optional message (72 characters), both blank-filled.
struct QfxTracebackEntry {
  Int4 code = 0;
  std::string name;
  std::string message;
};

// A traceback stack owned by one caller; the newest entry is the last of the
// list.
struct QfxTraceback {
  std::vector<QfxTracebackEntry> entries;
  bool empty() const { return entries.empty(); }
};

// Code of the newest entry, 0 for an empty stack.
Int4 QFX_TRACEBACK_CODE(const QfxTraceback& HEAD);
// Pushes an entry with CODE, NAME (cut to 36 characters) and MESSAGE (cut to
// 72).
void QFX_TRACEBACK_PUSH(QfxTraceback& HEAD, Int4 CODE, std::string_view NAME,
                        std::string_view MESSAGE = {});
// Writes the whole stack on UNIT, newest entry first, and empties it (also for
// a unit of 0).
void QFX_TRACEBACK_PRINT(QfxTraceback& HEAD, Int UNIT);
// "*** Error return from " CALLEE, the flag and "When called from " CALLER;
// nothing when SWITCH is negative or UNIT is not above 0.
void QFX_ERROR_RETURN(Int SWITCH, Int IERR, std::string_view CALLER, std::string_view CALLEE,
                      Int UNIT);
// Message CODE of the library for routine NAME with the values I1, I2, I3: a
// header chosen by |CODE| and the flag IERR, then the text of CODE (a negative
// code gets the header only). Nothing for a unit below 1, |CODE| of 100 or
// more, or IERR 0 below the warnings 60-99.
void QFX_MESSAGE(Int4 CODE, std::string_view NAME, Int I1, Int I2, Int I3, Int UNIT, Int IERR);

}  // namespace pelmox
