// Status codes of the interface-file record layer: 0 success, otherwise plus or minus
// (7300 + n), negative for a failed operation and positive for a condition the caller handles.
// Each code 7301..7356 has a 60-character text; SMSG73 turns a code into its text.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// Named status codes that callers test.
inline constexpr Int kEndOfResultFile = 7301;
inline constexpr Int kEndOfSuperelement = 7302;
inline constexpr Int kEndOfDataGroup = 7303;
inline constexpr Int kLongerThanBuffer = 7304;
inline constexpr Int kReferenceOutside = 7305;
inline constexpr Int kRecordNotEstablished = 7306;
inline constexpr Int kRecordExists = 7307;
inline constexpr Int kImpossibleFileType = 7308;
inline constexpr Int kNoPointerTable = 7309;
inline constexpr Int kPointerTableExists = 7310;
inline constexpr Int kTemporaryTable = 7321;
inline constexpr Int kUnknownDataGroup = 7331;
inline constexpr Int kNoResultDataBase = 7341;
inline constexpr Int kReferenceNotFound = 7345;
inline constexpr Int kMoreRecordsSameId = 7351;
inline constexpr Int kLastRecordSameId = 7352;
inline constexpr Int kPrecisionChanged = 7354;
inline constexpr Int kAllSlotsTaken = 7399;

// Width of a status text.
inline constexpr std::size_t kStatusTextWidth = 60;

// The 56 status texts, entry n (0-based n-1) for code 7300 + n, each blank-padded to 60.
extern const std::array<std::string_view, 56> RESULTS_STATUS_CODES;

// Puts the text of status ISTAT into TEXT (its present length kept, at least 36 characters
// expected): blank-padded or cut; for an undefined code the nine "$" of "ERROR MESSAGE NOT
// DEFINED, $$$$$$$$$" become ISTAT right-justified. Never fails.
void SMSG73(Int ISTAT, std::string& TEXT);
// The text of ISTAT in a text of LENGTH characters.
std::string resultsStatusText(Int ISTAT, std::size_t length = kStatusTextWidth);

}  // namespace pelmox
