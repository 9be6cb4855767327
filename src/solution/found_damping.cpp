// FoundDamping: see the header.
#include "solution/found_damping.hpp"

#include <utility>

#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "matrix/supermatrix_file_space.hpp"

namespace pelmox {

namespace {
constexpr Int kMdi = 41, kMplcd = 12;
constexpr Int kViscousWord = 148, kStructuralWord = 149;
}  // namespace

// The object must be made before the words are overwritten, since it keeps what it reads here.
FoundDamping::FoundDamping(Int P)
    : p_(P), c_(readMplcdSlot(P, kViscousWord)), g_(readMplcdSlot(P, kStructuralWord)) {}

void FoundDamping::restore() const {
  for (const auto& [word, found] : {std::pair{kViscousWord, c_}, {kStructuralWord, g_}}) {
    const Int now = readMplcdSlot(p_, word);
    // The comparison protects the found matrix: found 500 and now 820 releases 820, found 500 and
    // now 500 releases nothing. A second call therefore releases nothing either.
    if (now > 0 && now != found) RESM03(kMdi, now);
    Int at = p_ + word - 1;
    SCDW00(kMplcd, at, found);
  }
}

}  // namespace pelmox
