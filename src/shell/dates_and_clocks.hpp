// Dates, times and interval clocks: the current date and time as the texts of page headings
// and banners, conversions between the four date forms (DD-MMM-YYYY, YYYYMMDD, DD-MMM-YY,
// YYMMDD), Julian day numbers and day differences, and processor and wall-clock intervals in
// hundredths of a second. Every reading goes through the clock in force (platform/clock.hpp).
#pragma once
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// Origin of the wall-clock interval: the first reading of WallTimeDelta, kept for the run.
struct WallClockOrigin {
  bool set = false;  // whether the first reading was taken
  Int seconds = 0;   // whole seconds since the epoch at the first reading
};
inline WallClockOrigin wallClockOrigin;
// Forgets the wall-clock origin, so that the next WallTimeDelta takes a new one.
void resetWallClockOrigin();

// The current date as YYYYMMDD in TEXT (truncated or blank-padded to its length).
void DATTIM(std::string& text);
// The same as DATTIM.
void DATGET(std::string& text);
// The current date as DD-MMM-YYYY when TEXT holds at least 11 characters; else TEXT is blank.
void DATTXT(std::string& text);
// The current time of day as HH:MM:SS in the first 8 characters of TEXT, blanks after.
void TIMTXT(std::string& text);

// Converts INPUT between the date forms (its form known by its length: 11 DD-MMM-YYYY, 9
// DD-MMM-YY, 8 YYYYMMDD, 6 YYMMDD) into OUTPUT, blank-padded. An unknown length or month,
// or an output too short for the form, leaves OUTPUT untouched.
void DATFRM(std::string_view input, std::string& output);

// Date operation OPERATION on DATE (DD-MMM-YYYY or YYYYMMDD, any case): "FORMAT" gives 2
// (long) or 1 (short); "LONG" and "SHORT" write the date into OUTPUT in that form (0);
// "JULIAN" gives its day number; "DIF" the day number of DATE minus that of the date in
// OUTPUT. RESULT -1 for a malformed date, unknown operation or too short output (OUTPUT is
// then unchanged). The caller's dates are not modified.
void DATOPS(std::string_view operation, std::string_view date, std::string& output,
            Int4& result);

// Replaces VALUE by the processor time in hundredths of a second minus VALUE.
void CPUHUN(Int4& value);
// Replaces VALUE by the wall-clock time since the first call, in hundredths of a second
// (whole seconds), minus VALUE.
void WallTimeDelta(Int4& value);

}  // namespace pelmox
