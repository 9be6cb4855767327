// FREF80: the directory triplet of the reference type names the list; the list is read in
// blocks of 1023 words (341 entries) and searched linearly; the record's file is the one of its
// group in MLADI. Failures print the error-return lines on IW of /SAFE/.
#include "elements/property_lookup.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/control_words.hpp"
#include "elements/matrix_trace_prints.hpp"

namespace pelmox {

namespace {
constexpr Int kIndexArray = 63;
constexpr Int kBlockWords = 1023;
constexpr Int kMisosel = 18, kMisopl = 19;
}  // namespace

void FREF80(Int IELT, Int IREFTY, Int IREFNO, Int NARR, std::span<Real> ARR, Int& IDTYPE,
            Int& IERR) {
  const bool trace = safe.IPSW08() > 2;
  auto parameters = [&] {
    writeMessage("     IELT =" + intField(IELT, 6) + " IREFTY =" + intField(IREFTY, 6) +
                 " IREFNO =" + intField(IREFNO, 9) + " NARR =" + intField(NARR, 3));
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM FREF80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS: ");
    parameters();
  };
  if (trace) {
    writeMessageBlanks(1);
    writeMessage(" ENTERING FREF80");
    writeMessage("     WITH INPUT PARAMETERS: ");
    parameters();
  }
  IDTYPE = 0;
  const Int narr = std::min<Int>(NARR, static_cast<Int>(ARR.size()));
  if (NARR < 1 || narr < 1) return fail(-4);
  IERR = 0;
  bool failed = false;
  const std::array<Int, 3> key = {IELT, IREFTY, IREFNO};
  // The place kept by an earlier lookup of this loop (KNOWN), or the one this lookup keeps.
  PropertyPlace* kept = propertyPlaceCache.on && safe.IERR() >= 0 ? propertyPlaceCache.find(key) : nullptr;
  const bool known = kept != nullptr;
  Int address = 0;
  Int file = 0;
  if (known) {
    address = kept->address;
    IDTYPE = kept->idtype;
    file = kept->file;
  } else {
    const Int ipmplc = elements::readControlWord(11, 14 * (IELT - 1) + 13, failed);
    const Int ip63 = elements::readControlWord(12, ipmplc + 62, failed);
    const Int ip57 = elements::readControlWord(12, ipmplc + 56, failed);
    if (failed) return fail(-1);
    if (IREFTY < 1 || IREFTY > 15 || IREFNO < 1) {
      writeMessageBlanks(1);
      writeMessage("     INPUT PARAMETERS IN ERROR");
      return fail(-3);
    }
    if (ip63 < 1) return fail(-1);  // no reference index was built for the superelement
    std::array<Int, 3> dir{};
    Int ip = ip63 + 3 * (IREFTY - 1);
    NCDR01(kIndexArray, ip, 3, dir.data());
    if (safe.IERR() < 0) return fail(-1);
    const Int length = dir[2] - dir[2] % 3;
    if (length > 0) {
      std::array<Int, kBlockWords> block;  // filled by each read before it is looked at
      for (Int done = 0; done < length && address == 0; done += kBlockWords) {
        const Int n = std::min(kBlockWords, length - done);
        Int p = dir[1] + done;
        NCDR01(dir[0], p, n, block.data());
        if (safe.IERR() < 0) return fail(-1);
        for (Int k = 0; k + 2 < n; k += 3)
          if (block[static_cast<std::size_t>(k)] == IREFNO) {
            address = block[static_cast<std::size_t>(k + 1)];
            IDTYPE = block[static_cast<std::size_t>(k + 2)];
            break;
          }
      }
    }
    if (address != 0) {
      file = elements::readControlWord(57, ip57 + 3 * IDTYPE - 3, failed);
      if (failed || IDTYPE < 1 || IDTYPE > 200 || address < 2) {
        IDTYPE = 0;
        return fail(-1);
      }
      if (propertyPlaceCache.on) kept = propertyPlaceCache.keep(key, file, address, IDTYPE);
    }
  }
  // A record kept whole by an earlier lookup of this loop, which no transfer has touched since,
  // is taken as kept; only while transfers are neither traced nor counted (then the reads are
  // part of what the run prints), and only then are records kept.
  const bool keeping = kept != nullptr && safe.IPSWMD() == 0 && safe.IPSWCD() == 0;
  const bool served = keeping && known && kept->keptWords > 0 &&
                      matrixDataWatchCount(file) == kept->watchCount;
  if (served) std::copy_n(kept->words.data(), std::min(kept->keptWords, narr), ARR.data());
  if (address != 0 && !served) {
    // A record whose count is known from an earlier lookup of this loop is read with its count
    // word in one transfer of as many words as it had (the words it has now are the ones
    // used); else, or when it has grown, the count first, then the words it gives.
    constexpr Int kOneRead = 64;
    std::array<Real, kOneRead> head;  // the count word, then the words the read filled
    head[0] = 0.0;
    const Int expected = known && kept->count > 0 ? std::min(kept->count, narr) : -1;
    Int nw = 0, n = 0, p = address - 1;
    bool read = false;
    if (expected >= 0 && expected < kOneRead) {
      MARD02(file, p, expected + 1, head.data());
      nw = elements::nearestInteger(head[0]);
      n = std::clamp<Int>(nw, 0, narr);
      read = n <= expected;
      if (safe.IERR() >= 0 && read) std::copy_n(head.data() + 1, n, ARR.data());
    } else {
      MARD02(file, p, 1, head.data());
      nw = elements::nearestInteger(head[0]);
      n = std::clamp<Int>(nw, 0, narr);
    }
    if (safe.IERR() >= 0 && n > 0 && !read) {
      p = address;
      MARD02(file, p, n, ARR.data());
    }
    if (safe.IERR() >= 0 && kept != nullptr && nw > 0) {
      kept->count = nw;
      // A short record read whole is kept, its words watched from its count word on.
      kept->keptWords = 0;
      if (keeping && IDTYPE != kMisopl && n == nw && nw <= PropertyPlace::kKeptWords) {
        std::copy_n(ARR.data(), nw, kept->words.data());
        kept->keptWords = nw;
        watchMatrixDataItems(file, address - 1, address + nw - 1);
        kept->watchCount = matrixDataWatchCount(file);
      }
    }
    if (safe.IERR() < 0) {
      IDTYPE = 0;
      return fail(-1);
    }
    if (IDTYPE == kMisopl) {
      // The plastic material hands its elastic modulus on as a MISOSEL record would: its
      // word 10 over its word 11. A record too short for them, or a zero word 11, is refused.
      Real w[2] = {0.0, 0.0};
      p = address + 9;
      if (nw >= 11 && narr >= 2) MARD02(file, p, 2, w);
      if (nw < 11 || narr < 2 || safe.IERR() < 0 || w[1] == 0.0) {
        IDTYPE = 0;
        return fail(-1);
      }
      ARR[1] = w[0] / w[1];
      IDTYPE = kMisosel;
    }
  }
  if (trace) {
    writeMessage(" LEAVING FREF80 ");
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     IDTYPE =" + intField(IDTYPE, 4) + " IERR =" + intField(IERR, 4));
    PRRM30(ARR.data(), 1, narr, "ARR", IDTYPE);
  }
}

PropertyPlace* PropertyPlaceCache::find(const std::array<Int, 3>& key) {
  for (std::size_t k = 0; k < kRecent; ++k)
    if (recentPlaces[k] != nullptr && recentKeys[k] == key) return recentPlaces[k];
  const auto it = places.find(key);
  if (it == places.end()) return nullptr;
  return remember(key, &it->second);
}

PropertyPlace* PropertyPlaceCache::keep(const std::array<Int, 3>& key, Int file, Int address,
                                        Int idtype) {
  PropertyPlace& p = places[key];
  p.file = file;
  p.address = address;
  p.idtype = idtype;
  p.count = p.keptWords = 0;
  return remember(key, &p);
}

PropertyPlace* PropertyPlaceCache::remember(const std::array<Int, 3>& key, PropertyPlace* kept) {
  for (std::size_t k = 0; k < kRecent; ++k)
    if (recentPlaces[k] == kept) return kept;
  recentKeys[nextRecent] = key;
  recentPlaces[nextRecent] = kept;
  nextRecent = (nextRecent + 1) % kRecent;
  return kept;
}

void resetPropertyPlaceCache(bool on) {
  endMatrixDataWatches();
  propertyPlaceCache.places.clear();
  propertyPlaceCache.recentPlaces.fill(nullptr);
  propertyPlaceCache.nextRecent = 0;
  propertyPlaceCache.on = on;
}

}  // namespace pelmox
