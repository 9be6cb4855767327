// Configuration store of the program shell, memory-size settings and the offset allocator.
// The store is a list of lines of 70 characters: an ident followed by blank-separated values,
// a line that begins with a blank continuing the values of the line before. It is filled on
// first use from the file named by the environment variable "TORVA_CONFIG", whose lines read
// NAME=VALUE ("INSTALLATION=Offshore dept", "MSIZE-PELMOX-DHSBUF=200000 hosta=500000");
// without the variable, or with a file that cannot be read, the store is empty.
// The offset allocator hands memory to callers as a signed 64-bit distance from one of their
// arrays, counted in the array's words, so that BASE(OFFSET + i) is word i of the block.
#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

inline constexpr int kConfigLineWidth = 70;  // characters of a store line

// The configuration store: its lines, blank-padded to 70 characters.
struct CFGSTORE {
  bool loaded = false;             // whether the source has been read
  std::vector<std::string> lines;  // the store lines; their number is the count
};
inline CFGSTORE cfgStore;
// Empties the store and forgets that it was read, so that the next lookup reads the file
// named by "TORVA_CONFIG" again.
void resetConfigurationStore();

// Reads the configuration file PATH into the store (replacing what it held) and marks the
// store read. Lines: NAME=VALUE; a line beginning with a blank continues the previous entry;
// a line without "=" is taken as a store line as it stands; empty lines and lines beginning
// with "#" or "!" are skipped. Returns the number of store lines, or -1 when PATH is not a
// readable file (the store is then empty).
int loadConfigurationFile(const std::string& path);
// Adds one line of the file form (see loadConfigurationFile) to the store; long values are
// carried on continuation lines. Does not read the file of "TORVA_CONFIG".
void addConfigurationLine(std::string_view line);

// Looks the store up. MODE "GET": the values of the first line holding IDENT, one word per
// text, continuation lines adding further words; FOUND = position of the last non-blank
// value. "GET-TAIL": the text after "IDENT:" (one word, or the rest of the line when a blank
// follows the ":"); FOUND = 1. "IDENTS": the idents of the lines beginning with IDENT; FOUND
// = their number. The first N texts of VALUES are blanked first, and every one still blank
// at the end is set to ","; an unknown ident or mode gives FOUND = 0.
void CFGIDS(std::string_view mode, std::string_view ident, std::span<std::string> values,
            Int4 N, Int4& found);

// SIZE = the memory size configured for AREA (trailing blanks cut): the first non-zero of
// the computer and general sizes of "MSIZE-<module>-<area>", "MSIZE-<module>" and "MSIZE";
// 0 when none is configured.
void MEMSIZ(std::string_view area, Int4& size);

// Memory routines that the allocator uses; tests may put others in place.
using BlockAllocate = void* (*)(std::size_t bytes);
using BlockRelease = void (*)(void* block);

// Blocks handed out at a position other than their start, so that they can be released.
struct OffsetBlockTable {
  struct Pair {
    const void* position = nullptr;  // the address handed out (base + offset words)
    void* block = nullptr;           // the block allocated; null for a free pair
  };
  std::vector<Pair> pairs;  // capacity grows by 100 pairs at a time
  int used = 0;             // pairs in use
  BlockAllocate allocate = nullptr;  // null: std::malloc
  BlockRelease release = nullptr;    // null: std::free
};
inline OffsetBlockTable offsetBlockTable;
// Forgets the recorded blocks (without releasing them) and restores malloc and free.
void resetOffsetBlockTable();

// Allocates N 8-byte words; OFFSET = their distance from BASE in 8-byte words (so that the
// block's word i is at BASE + 8 (OFFSET + i - 1) bytes), 0 on failure or for N < 1.
void OffsetAlloc8(Int N, const void* base, Int& offset);
// Releases the block that OffsetAlloc8 gave at OFFSET from BASE; OFFSET becomes 0. An
// OFFSET of 0 releases nothing.
void OffsetFree8(const void* base, Int& offset);
// Allocates N 4-byte words; OFFSET in 4-byte words from BASE, 0 on failure or for N < 1.
void OffsetAlloc4(Int N, const void* base, Int& offset);
// Releases the block that OffsetAlloc4 gave at OFFSET from BASE; OFFSET becomes 0.
void OffsetFree4(const void* base, Int& offset);
// Releases the malloc'ed block that starts OFFSET bytes from BASE; OFFSET becomes 0. An
// OFFSET of 0 releases nothing.
void ByteOffsetFree(const void* base, Int& offset);

}  // namespace pelmox
