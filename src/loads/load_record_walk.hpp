// Walk over the stored records of one data group of a superelement (a count word c, then c data
// words, all reals; the next record c+1 words further on), as the load routines read them: each
// step reads the count word and the first data words, and refuses a count below 1 and a record
// that reaches past the group instead of walking on. Groups of 4-byte reals (BELOAD1) are read
// as such and widened. Also the error-return block that the load routines share.
#pragma once
#include <array>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// File, address and words of data group IDTYPE in the MLADI that starts at word IP57 of
// control-data array 57; false after a data-handling failure (IERR of /SAFE/ stays set).
bool loadGroupEntry(Int IP57, Int IDTYPE, std::array<Int, 3>& entry);

// On IW: an empty line, " *** ERROR RETURN FROM " NAME, "     ERROR FLAG =" IERR (I5),
// "     WITH INPUT PARAMETERS:" and "     IELT =" IELT (I6).
void loadErrorReturn(std::string_view NAME, Int IERR, Int IELT);

// Reads the GCOORD record (count word and four data words) of internal node N from the group
// GCOORD (file, address, words), where node N's record lies 5·(N-1) words into the group.
// 0 read; 1 the record lies outside the group; -1 the read failed (IERR of /SAFE/ stays set).
Int nodeCoordinateRecord(const std::array<Int, 3>& gcoord, Int N, std::array<Real, 5>& rec);

class LoadRecordWalk {
 public:
  enum class Step { Record, End, BadCount, PastGroup, ReadFailed };
  // The group of WORDS words from ADDRESS on matrix-data file FILE; SINGLE for 4-byte reals.
  LoadRecordWalk(Int file, Int address, Int words, bool single = false)
      : file_(file), address_(address), words_(words), single_(single) {}
  explicit LoadRecordWalk(const std::array<Int, 3>& entry, bool single = false)
      : LoadRecordWalk(entry[0], entry[1], entry[2], single) {}
  // The next record: its count word and its first min(count, N) data words into DATA (the rest
  // of the N words 0). Record when one was read; End after the last; the others stop the walk.
  Step next(Int N, Real* DATA);
  // Count word of the record last read (rounded).
  Int count() const { return count_; }
  // Address of the count word of the record last read (its data word 1 is one further on).
  Int address() const { return recordAddress_; }
  // Words of the group walked so far, the record last read included.
  Int walked() const { return walked_; }
  // The file of the group.
  Int file() const { return file_; }

 private:
  bool read(Int address, Int n, Real* out) const;
  Int file_, address_, words_;
  bool single_;
  Int walked_ = 0, count_ = 0, recordAddress_ = 0;
};

}  // namespace pelmox
