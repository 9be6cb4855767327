// The solver-neutral call layer's two records: the control record INST of a solver instance
// and the data descriptor IDES of a data call, each 16 signed 4-byte words numbered from 1 and
// owned by the caller. Callers that keep a record in control data store it as 8 words, two
// 4-byte words to a word (word 2k-1 in the low half, word 2k in the high half).
#pragma once
#include <array>

#include "platform/types.hpp"

namespace pelmox {

// 16 signed 4-byte words; word(k) addresses word k (1..16), any other number a scratch word
// that reads 0.
struct PslRecord {
  std::array<Int4, 16> words{};
  Int4& word(Int k);
  Int4 word(Int k) const;
};
using PslControl = PslRecord;     // INST
using PslDescriptor = PslRecord;  // IDES

// Words of the control record.
namespace inst {
inline constexpr Int kStatus = 3;      // 0 none, 1 initialised, 2 preset, 3 mapped, -1 failed
inline constexpr Int kPhase = 4;       // 1 after initialisation, 5 after the preset
inline constexpr Int kTrace = 5;       // 3 or more: entry and exit traces
inline constexpr Int kReport = 6;      // > 0: numeric-model report with data code 100
inline constexpr Int kLevel = 7;       // report level of the solver
inline constexpr Int kUnit = 8;        // print unit of traces and messages
inline constexpr Int kElement = 9;     // IELT, or the address of the saved solver state
inline constexpr Int kConfiguration = 11;  // 1000 dump, 1001..1020 the solver
}  // namespace inst

// Words of the data descriptor.
namespace ides {
inline constexpr Int kKind = 1;    // data kind (the dump: 4 integer, 8 real)
inline constexpr Int kCode = 2;    // data code
inline constexpr Int kShape = 3;   // the dump: 1 packed symmetric, 2 full square
inline constexpr Int kLayout = 4;  // layout code
inline constexpr Int kCount1 = 5;
inline constexpr Int kCount2 = 6;
inline constexpr Int kLength = 7;
inline constexpr Int kCount4 = 8;
inline constexpr Int kReturned = 9;
}  // namespace ides

// The record as 8 words of control data, and back.
void packPslRecord(const PslRecord& record, Int* words8);
void unpackPslRecord(const Int* words8, PslRecord& record);

}  // namespace pelmox
