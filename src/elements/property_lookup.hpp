// Property lookup of the element routines: an element names its material, section, thickness,
// node transformation and other properties by reference numbers of a reference type 1-15;
// FREF80 finds the stored record through the superelement's reference index (control-data
// array 63: a 15-triplet directory, then lists of (reference number, data address, record
// type)) and copies its data words. It only reads; the first entry in list order wins.
// While the element loop runs, the places found (file, address, record type) are kept, so that
// the elements naming one property read its record without searching the index again.
#pragma once
#include <array>
#include <cstddef>
#include <span>
#include <unordered_map>

#include "platform/types.hpp"

namespace pelmox {

// Record IREFNO of reference type IREFTY of superelement IELT into ARR (the first min(count,
// NARR) data words; nothing written when none is found); IDTYPE its record type, 0 when none.
// A MISOPL record (19) comes as 18 with word 2 its word 10 over word 11 (NARR must be 2 or
// more). IERR 0 also when nothing is found; -1 data handling or a MISOPL record without words
// 10 and 11 or with word 11 zero; -3 IREFTY outside 1..15 or IREFNO below 1; -4 NARR below 1.
void FREF80(Int IELT, Int IREFTY, Int IREFNO, Int NARR, std::span<Real> ARR, Int& IDTYPE,
            Int& IERR);

// Where FREF80 found a record: its file, the address of its first data word, its record type,
// and the count its record gave when last read (0 before), so that a later lookup reads the
// count word and the data words in one transfer. A record of at most kKeptWords words that a
// lookup read whole is kept too (keptWords its count, 0 when none is kept), with the watch
// count of its file (matrixDataWatchCount) when it was read: while that count stays, nothing
// has written the record, and a later lookup takes the kept words without a transfer.
struct PropertyPlace {
  static constexpr Int kKeptWords = 24;
  Int file = 0;
  Int address = 0;
  Int idtype = 0;
  Int count = 0;
  Int keptWords = 0;
  Int watchCount = 0;
  std::array<Real, kKeptWords> words;  // words 1 .. keptWords hold the record
};

// The places FREF80 found while the cache is on, by (IELT, IREFTY, IREFNO). Only the element
// loop and the stress and force prints turn it on, and they empty it when they start and when
// they end; the index does not change meanwhile. The records' words are read again whenever a
// transfer may have changed them.
struct PropertyPlaceCache {
  struct KeyHash {
    std::size_t operator()(const std::array<Int, 3>& k) const {
      return std::hash<Int>()(k[0] * 16 + k[1]) ^ (std::hash<Int>()(k[2]) * 1099511628211ULL);
    }
  };
  bool on = false;
  std::unordered_map<std::array<Int, 3>, PropertyPlace, KeyHash> places;
  // The places looked up last, tried before the map (an element names few properties, its
  // neighbours mostly the same): keys and the map's entries, which stay where they are.
  static constexpr std::size_t kRecent = 4;
  std::array<std::array<Int, 3>, kRecent> recentKeys{};
  std::array<PropertyPlace*, kRecent> recentPlaces{};
  std::size_t nextRecent = 0;
  // The kept place of KEY, or nullptr.
  PropertyPlace* find(const std::array<Int, 3>& key);
  // Keeps the place (FILE, ADDRESS, IDTYPE; no count nor words yet) for KEY and returns the
  // kept entry.
  PropertyPlace* keep(const std::array<Int, 3>& key, Int file, Int address, Int idtype);
  // Puts KEPT, the map's entry of KEY, among the recent places and returns it.
  PropertyPlace* remember(const std::array<Int, 3>& key, PropertyPlace* kept);
};
inline PropertyPlaceCache propertyPlaceCache;

// Empties the cache and turns it on (ON true) or off; ends the watches of the kept words.
void resetPropertyPlaceCache(bool on = false);

// Turns the cache on, emptied, for the life of the object and off, emptied, after it.
struct PropertyPlaceCacheScope {
  PropertyPlaceCacheScope() { resetPropertyPlaceCache(true); }
  ~PropertyPlaceCacheScope() { resetPropertyPlaceCache(false); }
  PropertyPlaceCacheScope(const PropertyPlaceCacheScope&) = delete;
  PropertyPlaceCacheScope& operator=(const PropertyPlaceCacheScope&) = delete;
};

}  // namespace pelmox
