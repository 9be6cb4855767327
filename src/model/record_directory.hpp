// The record directory of a superelement (control-data array 57, first word in MPLCD slot 57):
// three words per record type t of DATA_GROUP_TABLE at words 3t-2 to 3t (matrix-data file,
// first word of the stored records, number of stored words), zeros for a type the input lacks.
#pragma once
#include <array>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// The three directory words of record type NAME of the superelement whose MPLCD block starts at
// word E; all zero without a directory, for an unknown name or after a data-handling failure.
std::array<Int, 3> recordDirectory(Int E, std::string_view NAME);

}  // namespace pelmox
