// Where a superelement's interface-file records lie and how the model-input routines reach
// them: the control-data arrays of model input, the data groups they use by number, the
// superelement's data group table MLADI (three words per group: matrix-data file, address of
// the group's first record, words of the group), and a reader that walks the records of an
// 8-byte group (count word n, then n data words, all stored as reals). Also the line helpers
// of the model-input messages (both files, record dumps).
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// Control-data arrays of model input.
inline constexpr Int kMsupArray = 52;   // hierarchy list MSUP of FLES80
inline constexpr Int kMladiArray = 57;  // data group tables MLADI
inline constexpr Int kMdfiTable = 58;   // matrix-data file table MDFI
inline constexpr Int kMladiWords = 600; // words of one MLADI
inline constexpr Int kMplcdWords = 250; // words of a superelement's MPLCD
inline constexpr Int kWorkAreaWords = 1000000;  // first size of the interface-file reader's work area

// Data groups (positions in DATA_GROUP_TABLE) that model input reads by number.
namespace grp {
inline constexpr Int IDENT = 1, DATE = 3, TEXT = 4, GNODE = 5, GCOORD = 6, GELMNT1 = 7,
                     GELREF1 = 8, BNBCD = 36, BLDEP = 37, BNDISPL = 41, BNLOAD = 42,
                     BELOAD1 = 47, BNMASS = 48, GELMNT2 = 49, BNTEMP = 65, BNWALO = 72, BEWALO1 = 73,
                     BRIGAC = 113, TDSCONC = 131;
}  // namespace grp

// Whether data group G is kept in 4-byte words (DATE, TEXT, BELOAD1, the TD groups).
bool isSinglePrecisionGroup(Int g);
// Whether data group G is a text group whose records are followed by packed lines.
bool isTextGroup(Int g);

// File, address and length of one data group (all 0 for an absent group).
struct GroupEntry {
  Int file = 0;
  Int address = 0;
  Int words = 0;
};
// The entry of group G in a copy of MLADI words 1..(3 G) (MLADI[0] is word 1).
GroupEntry groupEntry(const Int* mladi, Int g);
// Reads N words of control-data array IA from word IP into OUT; false when the data
// handling system reports an error.
bool readControlWords(Int ia, Int ip, Int n, Int* out);
// Reads N 8-byte words of matrix-data file FILE from ADDRESS into OUT; false on a failure.
bool readRealWords(Int file, Int address, Int n, Real* out);

// Walks the records of an 8-byte data group in stored order.
class RecordWalker {
 public:
  explicit RecordWalker(const GroupEntry& group) : group_(group) {}
  // Reads the next record: COUNT its count word (rounded), DATA its first min(count, LIMIT)
  // data words (words beyond the count read as 0 up to LIMIT). False at the end of the group
  // or on a read failure (failed() tells which).
  bool next(Int& count, std::vector<Real>& data, Int limit);
  // Whether a read of the data handling system failed.
  bool failed() const { return failed_; }
  // Address of the count word of the record last read.
  Int recordAddress() const { return recordAddress_; }
  // Words of the group passed so far.
  Int used() const { return used_; }

 private:
  GroupEntry group_;
  Int used_ = 0;
  Int recordAddress_ = 0;
  bool failed_ = false;
};

// LEVEL and TYPE from the first IDENT record of a MLADI copy (both 0 without one); false when
// a read fails.
bool readIdent(const Int* mladi, Int& level, Int& type);

// Writes TEXT as a print line and as a line on the maintenance unit IW.
void writeBoth(std::string_view text);
// An empty line on the print file and on IW.
void blankBoth();
// The record dump " *** ERROR in " NAME ": " with the data words (1PE13.5), four to a line,
// later lines starting with CONTINUATION blanks, on IW.
void dumpRecord(std::string_view name, const std::vector<Real>& data, Int count,
                std::size_t continuation);
// The eight-character name of data group G (blank-padded).
std::string groupName(Int g);

}  // namespace pelmox
