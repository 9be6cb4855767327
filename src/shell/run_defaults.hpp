// Records of the run defaults that start-up fills and the analysis subsystems read: the unit
// list, the machine constants and the run defaults (page length, file extensions, prefixes).
#pragma once
#include <array>
#include <string>

#include "platform/types.hpp"

namespace pelmox {

// `UNITS`: U(1) run log, U(2) load and data files, U(3), U(4) T-files, U(5) input, U(6) print,
// U(7) maintenance.
struct UNITS_t {
  std::array<Int, 7> U{1, 2, 3, 4, 5, 6, 7};
  Int& operator()(int i) { return U.at(std::size_t(i - 1)); }
};
inline UNITS_t UNITS;

// `MACHCN`: epsilon, smallest positive normalised double, 50 epsilon, the tolerance 1.0e-4.
struct MACHCN_t {
  std::array<Real, 4> value{};
};
inline MACHCN_t MACHCN;

// `RUNDEF`: the run defaults set at start-up and read by the analysis subsystems.
struct RUNDEF_t {
  Int programKind = 1;                      // 1 in this program
  Int pageLength = 60;                      // from which the print page is derived
  std::string femExtension = std::string(10, ' ');
  std::string resultsExtension = std::string(10, ' ');
  std::array<std::string, 2> formNames{std::string(12, ' '), std::string(12, ' ')};
  std::array<std::string, 3> prefix{std::string(72, ' '), std::string(72, ' '),
                                    std::string(72, ' ')};  // 1 reserve, 2 results, 3 T-files
  std::array<std::string, 3> form{std::string(72, ' '), std::string(72, ' '),
                                  std::string(72, ' ')};
};
inline RUNDEF_t RUNDEF;

// Sets UNITS, MACHCN and RUNDEF back to their values before start-up.
void resetRunDefaults();

}  // namespace pelmox
