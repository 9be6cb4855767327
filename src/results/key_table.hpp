// Key records of a direct-access (".ZUN") interface file: a packed name (3 words for the
// eight-character names), then a block whose first word L counts the block's words. The
// first key block (words 1 to 512) starts with the header records the data handling system
// writes ("KELDAT" or "SCRATCH", "FILENAME", "ALLOCATE"); "RESULTS" records point to the
// pointer-table directories of superelement references; "IEXT" continues the table in another
// key block; "IEND" ends it. All words are 4-byte words addressed from 1.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

inline constexpr Int kFirstKeyBlockWords = 512;

// One key record as read from the file.
struct KeyRecord {
  Int address = 0;                 // first word of the record
  std::string name;                // unpacked name, eight characters
  Int nameWords = 0;               // words of the packed name (3)
  Int length = 0;                  // L, the block's words
  std::array<Int4, 16> block{};    // block words 1..16 (block[0] is L)
  // Address of the record that follows.
  Int next() const { return address + nameWords + length; }
  // Block word J (1-based; 0 beyond what was read).
  Int word(Int j) const { return (j >= 1 && j <= 16) ? block[static_cast<std::size_t>(j - 1)] : 0; }
};

// Reads the key record at ADDRESS of matrix-data file IFILE (the name repaired for the file's
// byte order). False when the data handling system fails or the header is not a packed text
// whose length word lies within the six words read.
bool readKeyRecord(Int IFILE, Int ADDRESS, KeyRecord& rec);
// The file address that block words J and J+1 hold (J alone when NSPI is 1).
Int keyAddress(const KeyRecord& rec, Int j, Int nspi);
// Writes the key record NAME with the five block words BLOCK at ADDRESS (8 words).
void writeKeyRecord(Int IFILE, Int ADDRESS, std::string_view NAME, const std::array<Int4, 5>& BLOCK);
// The most records a walk of the key table of IFILE may visit (a bound against cycles).
Int keyWalkLimit(Int IFILE);

}  // namespace pelmox
