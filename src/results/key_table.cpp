// Reading and writing the key records of direct-access interface files.
#include "results/key_table.hpp"

#include <algorithm>
#include <cstring>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/packed_text_order.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "results/record_layer_state.hpp"
#include "shell/text_packing.hpp"

namespace pelmox {

// Reads, decodes and writes the key records of an interface file. readKeyRecord takes six words at
// an address, finds the name's length in the low byte of the first, and fetches the rest of the
// block in a second read. keyAddress joins two block words into one file address, and keyWalkLimit
// bounds a walk from record to record by the file's size.
bool readKeyRecord(Int IFILE, Int ADDRESS, KeyRecord& rec) {
  rec = KeyRecord{};
  rec.address = ADDRESS;
  if (safe.IERR() < 0 || ADDRESS < 1) return false;
  Int4 head[kPackedTextWords] = {};
  Int ip = ADDRESS;
  MARS02(IFILE, ip, 6, head);
  if (safe.IERR() < 0) return false;
  const Int nw = head[0] % 256;
  if (nw < 1 || nw > 5) return false;
  BSWP73(IFILE, head, nw);
  rec.name = unpackText(head, 8);
  rec.nameWords = nw;
  rec.length = head[nw];
  rec.block[0] = head[nw];
  // Six words are already in hand, so with a 3-word name and L 5 the head holds three block words
  // and more is 2. A longer block is cut at 16 words, the room in rec.block.
  const Int more = std::clamp<Int>(rec.length - (6 - nw), 0, 16 - (6 - nw));
  for (Int j = 1; j < 6 - nw && j < rec.length; ++j) rec.block[static_cast<std::size_t>(j)] = head[nw + j];
  if (more > 0) {
    ip = ADDRESS + 6;
    MARS02(IFILE, ip, more, rec.block.data() + (6 - nw));
    if (safe.IERR() < 0) return false;
  }
  return true;
}

Int keyAddress(const KeyRecord& rec, Int j, Int nspi) {
  if (nspi < 2) return rec.word(j);
  const Int4 pair[2] = {static_cast<Int4>(rec.word(j)), static_cast<Int4>(rec.word(j + 1))};
  std::int64_t v;
  std::memcpy(&v, pair, 8);
  return v;
}

void writeKeyRecord(Int IFILE, Int ADDRESS, std::string_view NAME, const std::array<Int4, 5>& BLOCK) {
  Int4 words[8];
  packText(name8(NAME), words);
  std::memcpy(words + 3, BLOCK.data(), 5 * 4);
  Int ip = ADDRESS;
  MAWS02(IFILE, ip, 8, words);
}

Int keyWalkLimit(Int IFILE) {
  const Int words = IFNW03(IFILE, 1);
  if (safe.IERR() < 0) return 0;
  // Every key record takes at least four 4-byte words; a file word holds two of them.
  return std::max<Int>(words, 0) / 2 + 16;
}

}  // namespace pelmox
