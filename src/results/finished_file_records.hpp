// Records put into a finished sequential results file. An unformatted file is a run of frames
// (a 4-byte little-endian length before and after each); a record is a 24-byte frame of its
// 8-character name and first four words (4-byte reals), and, when its first word's magnitude
// is above 4, a frame of the words after the fourth; frames up to the next record's are lines of
// its text (the "DATE" record's). A finished file ends with its "IEND" records. The file is written anew under another name and renamed over the old one, so that
// a process ended on the way leaves the old file or the new one, whole.
#pragma once
#include <string>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// One record of a sequential results file: its name and its words (word 1 the word count).
struct SequentialRecord {
  std::string name;
  std::vector<Real4> words;
};

// The records of the sequential file PATH in file order; false when it cannot be read or its
// frames do not follow the form above.
bool readSequentialRecords(const std::string& path, std::vector<SequentialRecord>& records);

// Takes out of the finished file PATH every record named in NAMES and puts RECORDS in front of
// its closing "IEND" records, so that a second call with the same records leaves the file as
// the first did. A record of RECORDS without words stands for the file's own records of its
// name, which move to its place as they stand. 0; -1 the file cannot be read or is not framed
// as above, -2 it has no closing "IEND" record, -3 the new file cannot be written or renamed
// (the old one stays).
Int replaceRecordsBeforeEnd(const std::string& path, const std::vector<std::string>& names,
                            const std::vector<SequentialRecord>& records);
// As replaceRecordsBeforeEnd for a finished formatted file PATH: a record is its first card (the
// name in columns 1 to 8) and the lines after it with those columns blank; RECORDS are written
// as the record layer writes them (1P,E16.8 fields, or E24.16 after a "FORMAT24" card, four a
// card). The same flags.
Int replaceFormattedRecordsBeforeEnd(const std::string& path, const std::vector<std::string>& names,
                                     const std::vector<SequentialRecord>& records);

}  // namespace pelmox
