// The solver's table of named values that outlives a run: mainly the measured speeds of its
// phases, kept per decade of problem size, so that a later run can estimate solution times.
// At most 100 entries of a 20-character name, a 4-byte integer and a single-precision real.
// The table is read from and written to "QFX_Parameter.DAT" in the working folder: written
// under a temporary name and renamed, so that processes of a split run that write it at once
// never leave a torn file.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.hpp"
#include "solver/calls/solver_state.hpp"

namespace pelmox {

struct QfxParameterEntry {
  std::string name;  // 20 characters, blank-padded
  Int4 IPAR = 0;
  Real4 RPAR = 0.0f;
};

struct QfxParameterTable {
  static constexpr std::size_t kEntries = 100;
  std::vector<QfxParameterEntry> entries;
  Int4 traceLevel = 0;  // from control word 49
  Int4 printUnit = 0;   // from control word 50
};
inline QfxParameterTable qfxParameters;

// Empties the table and forgets the trace level and print unit.
void resetQfxParameters();

// The default file of the table.
inline constexpr std::string_view kQfxParameterFile = "QFX_Parameter.DAT";

// Operation IOP on the table: 1 set, 2 get (with both IPAR and RPAR: the speed for problem size
// IPAR), 3 update (with both: a speed measurement for size IPAR blended into the general entry
// and the decades around the size), 11 write the table to file CPAR (blank: the default file),
// 12 read it. IPAR and RPAR may be null (absent). INFO, when given, supplies the trace level
// (word 49) and print unit (word 50) kept for this and later calls; reading and writing need it.
void QFX_Parameter(std::string_view CPAR, Int4 IOP, Int4* IPAR, Real4* RPAR,
                   const QfxWords<100>* INFO = nullptr);

}  // namespace pelmox
