// Direct-access files of fixed-length records of 32-bit words (the administration file of
// split runs), and the readable texts of input/output statuses and of the operating
// system's error numbers.
#pragma once
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// Opens PREFIX+NAME+EXTENSION on UNIT for direct access with records of N 32-bit words
// (4N bytes when FORM is "UNFORMATTED", N characters when "FORMATTED"). MODE "SCRATCH",
// "NEW" (an existing file is first moved to name + ".bak"), "OLD", "UNKNOWN" or "REPLACE".
// STATUS 0 or the opening's status; ios::kKeywordValueError for an unknown mode or form or
// N below 1, ios::kFileNameError for a blank or over-long name.
void DAOPEN(Int4 unit, std::string_view prefix, std::string_view name,
            std::string_view extension, std::string_view mode, Int4 N, std::string_view form,
            Int4& status);

// Writes (OPERATION "W") or reads ("R") record RECORD of N 32-bit words (4N bytes) between
// UNIT and DATA. STATUS 0, the transfer's status, -3 for a read beyond the end of the file,
// -999 for another operation (nothing moved).
void DAXFER(std::string_view operation, Int4 unit, Int4 record, void* data, Int4 N,
            Int4& status);

// TEXT = the message of input/output status NUMBER ("    29:FILE NOT FOUND"), or
// "OPERATING SYSTEM MESSAGE NO.:" with the number in positions 31 to 36 when the text holds
// them; blank-padded and cut to the text's length.
void IOSTXT(Int4 number, std::string& text);

// The operating system's message for error NUMBER in TEXT, at most LENGTH characters, the
// rest of the LENGTH characters NUL.
void SysErrorText(int number, char* text, int length);

}  // namespace pelmox
