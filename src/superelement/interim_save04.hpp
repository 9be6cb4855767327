// Interim stand-in for SAVE04, until the save files are built: it writes nothing but keeps
// every record it is given (file, mark and mask), so that the callers' choices can be seen.
#pragma once
#include <array>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

struct SavedRecord {
  Int ISFILE = 0;
  std::array<Int, 2> MARK{};
  std::vector<Int> MASK;
};
inline std::vector<SavedRecord> savedRecords;
// Forgets the kept records.
void resetSavedRecords();

// Writes one record identified by MARK with the NMASK words of MASK to save file |ISFILE|.
// Interim: keeps the record; IERR the scripted flag or 0.
void SAVE04(Int ISFILE, const Int* MARK, Int NMASK, const Int* MASK, Int& IERR);

}  // namespace pelmox
