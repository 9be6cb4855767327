// Reading of the permutation file (option 1008 of the renumbering) and the default connection
// of its unit. A record's first 10 characters are right-justified after dropping trailing
// blanks and read as an I10 field, so that "12" anywhere in them reads as 12.
#include "solver/ordering/permutation_file.hpp"

#include <string_view>
#include <vector>

#include "platform/format_engine.hpp"
#include "platform/units.hpp"

namespace pelmox {

void INPERM(Int4 N, Int4* PERM, int unit, Int4& IFLAG, PermutationFileFault* fault) {
  PermutationFileFault local;
  PermutationFileFault& f = fault != nullptr ? *fault : local;
  f = {};
  IFLAG = 0;
  std::string record;
  for (Int4 k = 1; k <= N; ++k) {
    f.record = k;
    if (readLine(unit, record) != 0) {
      IFLAG = kPermutationFileShort;
      return;
    }
    std::string_view head = std::string_view(record).substr(0, 10);
    while (!head.empty() && head.back() == ' ') head.remove_suffix(1);
    const std::string field = std::string(10 - head.size(), ' ') + std::string(head);
    Int value = 0;
    const FmtItem item(value);
    if (readText("(I10)", field, {&item, 1}) != 0) {
      IFLAG = kPermutationNotANumber;
      return;
    }
    // Ten digits can pass the 4-byte range: such a value stands as 0 (no node number), which
    // the check of the permutation refuses.
    PERM[k - 1] = value >= 0 && value < 2147483647 ? static_cast<Int4>(value + 1) : 0;
  }
  f.record = 0;
}

void checkPermutation(Int4 N, const Int4* PERM, Int4& IFLAG, PermutationFileFault& fault) {
  IFLAG = 0;
  fault = {};
  std::vector<char> seen(N > 0 ? N : 0, 0);
  for (Int4 k = 1; k <= N; ++k) {
    const Int value = Int{PERM[k - 1]} - 1;
    fault = {k, value};
    if (value < 0 || value >= N) {
      IFLAG = kPermutationOutOfRange;
      return;
    }
    if (seen[value]) {
      IFLAG = kPermutationRepeated;
      return;
    }
    seen[value] = 1;
  }
  fault = {};
}

std::string permutationFaultLine(Int4 IFLAG, const PermutationFileFault& fault, Int4 N) {
  const std::string rec = "    Record " + std::to_string(fault.record) + " of the permutation file";
  switch (IFLAG) {
    case kPermutationNotANumber:
      return rec + " holds no node number.";
    case kPermutationOutOfRange:
      return rec + " holds node " + std::to_string(fault.value) + ", outside 0 to " +
             std::to_string(N - 1) + ".";
    case kPermutationRepeated:
      return rec + " repeats node " + std::to_string(fault.value) + ".";
    default:
      return {};
  }
}

int connectDefaultUnitFile(int unit, bool forWriting) {
  if (inquireUnit(unit).open) return 0;
  UnitOpen spec;
  spec.file = "fort." + std::to_string(unit);
  spec.status = forWriting ? OpenStatus::Replace : OpenStatus::Old;
  spec.readOnly = !forWriting;
  return openUnit(unit, spec);
}

}  // namespace pelmox
