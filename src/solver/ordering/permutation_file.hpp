// Permutation file of the renumbering: an outside tool's node order read back from a
// formatted unit, one record per position, the node counted from 0 in the record's first 10
// characters. The order read is checked before it is taken, since the later phases index by
// it: every record must hold an integer, a node number from 0 to n-1, and no node twice.
#pragma once
#include <string>

#include "solver/ordering/ordering_work.hpp"

namespace pelmox {

// Where reading a permutation file stopped: the record (1-based) and, for a number outside
// the nodes or repeated, that number.
struct PermutationFileFault {
  Int4 record = 0;
  Int value = 0;
};

// INPERM flags.
inline constexpr Int4 kPermutationFileShort = -1;     // the file ends before N records
inline constexpr Int4 kPermutationNotANumber = -2;    // a record holds no integer
inline constexpr Int4 kPermutationOutOfRange = -3;    // a number outside 0..N-1
inline constexpr Int4 kPermutationRepeated = -4;      // a node number read twice

// Reads N records of UNIT into PERM (PERM(k) = the number in record k, plus 1). IFLAG 0 after
// success, kPermutationFileShort or kPermutationNotANumber with FAULT telling the record;
// PERM then holds the numbers read before it. The numbers are not checked here.
void INPERM(Int4 N, Int4* PERM, int unit, Int4& IFLAG, PermutationFileFault* fault = nullptr);
// Checks that PERM(1..N) holds every node 1..N once: IFLAG 0, or kPermutationOutOfRange /
// kPermutationRepeated with FAULT naming the first record at fault (its number counted from 0).
void checkPermutation(Int4 N, const Int4* PERM, Int4& IFLAG, PermutationFileFault& fault);
// The line that names a faulty record (empty for a short file and for success).
std::string permutationFaultLine(Int4 IFLAG, const PermutationFileFault& fault, Int4 N);
// Connects UNIT to "fort.<unit>" in the working folder when it is not connected: for
// writing replaced, for reading an existing file. 0, or the open status.
int connectDefaultUnitFile(int unit, bool forWriting);

}  // namespace pelmox
