// Input/output status numbers of the record-oriented file layer. The numbers are those of the
// status-text table of the shell (IOSTXT); 0 is success and -1 is end of file.
#pragma once

namespace pelmox::ios {

inline constexpr int kOk = 0;
inline constexpr int kEndOfFile = -1;               // end of file during a read
inline constexpr int kEndOfFileDuringRead = 24;     // "END-OF-FILE DURING READ"
inline constexpr int kRecordOutsideRange = 25;      // "RECORD NUMBER OUTSIDE RANGE"
inline constexpr int kNotOpen = 26;                 // "OPEN OR DEFINE FILE REQUIRED"
inline constexpr int kCloseError = 28;              // "CLOSE ERROR"
inline constexpr int kFileNotFound = 29;            // "FILE NOT FOUND"
inline constexpr int kOpenFailure = 30;             // "OPEN FAILURE"
inline constexpr int kMixedAccess = 31;             // "MIXED FILE ACCESS MODE"
inline constexpr int kInvalidUnit = 32;             // "INVALID LOGICAL UNIT NUMBER"
inline constexpr int kEndfileError = 33;            // "ENDFILE ERROR"
inline constexpr int kNonExistentRecord = 36;       // "ATTEMPT TO ACCESS NON-EXISTENT RECORD"
inline constexpr int kInconsistentRecordLength = 37;// "INCONSISTENT RECORD LENGTH"
inline constexpr int kWriteError = 38;              // "ERROR DURING WRITE"
inline constexpr int kReadError = 39;               // "ERROR DURING READ"
inline constexpr int kNoMemory = 41;                // "INSUFFICIENT VIRTUAL MEMORY"
inline constexpr int kFileNameError = 43;           // "FILE NAME SPECIFICATION ERROR"
inline constexpr int kKeywordValueError = 45;       // "KEYWORD VALUE ERROR IN OPEN STATEMENT"
inline constexpr int kWriteToReadOnly = 47;         // "WRITE TO READONLY FILE"
inline constexpr int kFormatTypeMismatch = 61;      // "FORMAT/VARIABLE-TYPE MISMATCH"
inline constexpr int kFormatSyntax = 62;            // "SYNTAX ERROR IN FORMAT"
inline constexpr int kOutputConversion = 63;        // "OUTPUT CONVERSION ERROR"
inline constexpr int kInputOverflow = 64;           // "INPUT CONVERSION ERROR": value out of range
inline constexpr int kRecordOverflow = 66;          // "OUTPUT STATEMENT OVERFLOWS RECORD"
inline constexpr int kFileExists = 601;             // "FILE ALREADY EXISTS"
inline constexpr int kIllegalUnformatted = 605;     // "ILLEGAL STRUCTURE FOR UNFORMATTED FILE"
inline constexpr int kInvalidNumber = 616;          // "INVALID NUMBER IN INPUT"

}  // namespace pelmox::ios
