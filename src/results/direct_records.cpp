// Writing, growing, deleting and reading the records of direct-access interface files
// through the pointer tables of their data groups.
#include "results/direct_records.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "results/data_group_table.hpp"
#include "results/pointer_tables.hpp"
#include "results/record_layer_state.hpp"
#include "results/status_texts.hpp"

namespace pelmox {

namespace {

constexpr Int kStaging = 1028;

Int& W(Int IDGR, Int n) { return recordLayer.word(IDGR, n); }

std::string refsText(const Int* refs, Int n) {
  std::string s;
  for (Int k = 0; k < n; ++k) s += fmtInt(refs[k], 8);
  return s;
}

// Reads N words of the record at P of entry IDGR from word FIRST on into OUT (single
// precision; a double-precision group through the staging buffer).
// Words of a single-precision group move straight between the file and a Real4 array, those
// of a double-precision group straight between the file and a Real array; the other pairings
// go in pieces through a staging buffer of the file's precision and are converted word by word.
bool transferStraight(Int file, Int ip, Int n, Real4* out) {
  MARS02(file, ip, n, out);
  return safe.IERR() >= 0;
}
bool transferStraight(Int file, Int ip, Int n, Real* out) {
  MARD02(file, ip, n, out);
  return safe.IERR() >= 0;
}
bool transferStraight(Int file, Int ip, Int n, const Real4* in) {
  // A record that fits the frame of its block in the pool is copied into the frame.
  if (writeValuesInFrame(file, ip, n, in) == n) return true;
  MAWS02(file, ip, n, in);
  return safe.IERR() >= 0;
}
bool transferStraight(Int file, Int ip, Int n, const Real* in) {
  if (writeItemsInFrame(file, ip, n, in) == n) return true;
  MAWT02(file, ip, n, in);
  return safe.IERR() >= 0;
}

// Reads N words of the record at P of entry IDGR from word FIRST on into OUT.
template <class T>
bool readWords(Int IDGR, Int P, Int first, Int n, T* out) {
  if (n <= 0) return true;
  const Int file = W(IDGR, 6);
  const bool twice = groupPrecision(IDGR) >= 2;
  if (twice == (sizeof(T) == 8)) return transferStraight(file, P + first - 1, n, out);
  using Stored = std::conditional_t<sizeof(T) == 8, Real4, Real>;
  std::array<Stored, kStaging> stage;
  for (Int done = 0; done < n; done += kStaging) {
    const Int c = std::min(kStaging, n - done);
    if (!transferStraight(file, P + first - 1 + done, c, stage.data())) return false;
    for (Int i = 0; i < c; ++i) out[done + i] = static_cast<T>(stage[static_cast<std::size_t>(i)]);
  }
  return true;
}

// Writes N words of IN into the record at P of entry IDGR from word FIRST on.
template <class T>
bool writeWords(Int IDGR, Int P, Int first, Int n, const T* in) {
  if (n <= 0) return true;
  const Int file = W(IDGR, 6);
  const bool twice = groupPrecision(IDGR) >= 2;
  if (twice == (sizeof(T) == 8)) return transferStraight(file, P + first - 1, n, in);
  using Stored = std::conditional_t<sizeof(T) == 8, Real4, Real>;
  std::array<Stored, kStaging> stage;
  for (Int done = 0; done < n; done += kStaging) {
    const Int c = std::min(kStaging, n - done);
    for (Int i = 0; i < c; ++i) stage[static_cast<std::size_t>(i)] = static_cast<Stored>(in[done + i]);
    if (!transferStraight(file, P + first - 1 + done, c, static_cast<const Stored*>(stage.data()))) return false;
  }
  return true;
}

// Word 1 of the record at P as the nearest integer; false on a failed read.
bool recordLength(Int IDGR, Int P, Int& NW) {
  Real4 w = 0.0f;
  if (!readWords(IDGR, P, 1, 1, &w)) return false;
  NW = nearest(w);
  return true;
}

// Allocation of N words of the group's precision (a class-5 record: with its link in front).
Int allocate(Int IDGR, Int n) {
  Int file = W(IDGR, 6);
  return groupPrecision(IDGR) >= 2 ? IAMD03(file, n) : IAMS03(file, n);
}

void release(Int IDGR, Int P, Int n) {
  if (groupPrecision(IDGR) >= 2) REMD03(W(IDGR, 6), P, n);
  else REMS03(W(IDGR, 6), P, n);
}

// Offset of the slot of references IREF for NREF references, or 0 when they lie outside the
// table (reading rules).
Int readingOffset(Int IDGR, Int NREF, const Int* IREF) {
  if (NREF <= 1) {
    const Int r = IREF[0];
    return (W(IDGR, 3) != 0 && r >= 1 && r <= W(IDGR, 3)) ? r : 0;
  }
  const Int s1 = W(IDGR, 4), s2 = W(IDGR, 15), s3 = W(IDGR, 16);
  if (NREF == 2) {
    if (IREF[0] < 1 || IREF[0] > s1 || IREF[1] < 1 || IREF[1] > s2) return 0;
    return s2 * (IREF[0] - 1) + IREF[1];
  }
  if (s1 < 1 || IREF[0] < 1 || IREF[0] > s1 || IREF[1] < 1 || IREF[1] > s2 || IREF[2] < 1 || IREF[2] > s3)
    return 0;
  return s3 * (s2 * (IREF[0] - 1) + IREF[1] - 1) + IREF[2];
}

void setCurrent(Int IDGR, Int NREF, const Int* IREF) {
  W(IDGR, 5) = IREF[0];
  if (NREF >= 2) W(IDGR, 17) = IREF[1];
  if (NREF >= 3) W(IDGR, 18) = IREF[2];
}

void presExit(std::string_view name, Int NREF, const Int* refs, Int& ISTAT) {
  layerPrint(" *** ERROR RETURN FROM PRES73, ERROR FLAG =" + fmtInt(ISTAT, 6) + fmtInt(safe.IERR(), 6));
  if (recordLayer.printSwitch >= 0)
    layerPrint("     Pointer table error. IDGR:" + name8(name) + fmtInt(NREF, 3) + refsText(refs, std::clamp<Int>(NREF, 0, 3)));
}

template <class T>
void recordDestroyed(std::string_view routine, std::string_view name, Int P, Int NWG, Int NREF, const Int* refs,
                     const T* rec, Int& ISTAT) {
  ISTAT = -7356;
  layerPrint("     Record is empty or destroyed. IDGR:" + name8(name));
  layerPrint("     POINTER:" + fmtInt(P, 12) + " NWG:" + fmtInt(NWG, 8));
  layerPrint("     NREF:" + fmtInt(NREF, 3) + " IREF:" + refsText(refs, std::clamp<Int>(NREF, 0, 3)));
  if (rec) {
    std::string line = "     RECORD:";
    for (Int i = 0; i < std::min<Int>(5, NWG); ++i) line += " " + std::to_string(static_cast<Real>(rec[i]));
    layerPrint(line);
  }
  printLayerErrorReturn(routine, ISTAT);
}

// ISTAT -7336 with the line that shows the N references REFS of NAME (NREF given), not all
// of them positive.
void referenceNotPositive(const std::string& name, Int NREF, const Int* refs, Int n, Int& ISTAT) {
  ISTAT = -7336;
  layerPrint("     Reference is zero or negative. IDGR:" + name + "  NREF:" + fmtInt(NREF, 2) + "  IREF:" +
             refsText(refs, n));
}

// What a failed write of a record was doing.
enum class WriteStep { Allocation, TableSlot, Record };

// ISTAT after a failed STEP: -7319 when the file refuses writing, else -7318 (allocation),
// -7314 (pointer table) or -7315 (record) with its line on the maintenance unit.
void writeFailed(WriteStep step, Int& ISTAT) {
  if (writingRefused()) {
    ISTAT = -7319;
    return;
  }
  switch (step) {
    case WriteStep::Allocation:
      ISTAT = -7318;
      layerPrint("     Error in allocation of result file record.");
      break;
    case WriteStep::TableSlot:
      ISTAT = -7314;
      layerPrint("     Error writing to pointer table.");
      break;
    case WriteStep::Record:
      ISTAT = -7315;
      layerPrint("     Error writing to addressable results file.");
      break;
  }
}

// Reads the record at P of entry IDGR (NAME, record type IREC): a type-5 record's chain link
// into word 8 of the entry (ISTAT tells whether more records follow), then its length and at
// most MAXW of its words into REC (7304 when cut), NWG the words given. False after a failed
// read (the line READ_ERROR, followed by the name when NAMED) or an empty or destroyed record,
// both reported as ROUTINE's.
template <class T>
bool readRecordAt(std::string_view routine, std::string_view readErrorText, std::string_view name,
                  Int IDGR, Int IREC, Int P, Int NREF, const Int* refs, T* REC, Int MAXW,
                  Int& NWG, Int& ISTAT, bool named = false) {
  // The message line is put together only when a read fails.
  const auto readError = [&] { return std::string(readErrorText) + (named ? std::string(name) : std::string()); };
  if (IREC == 5) {
    W(IDGR, 8) = readLinkWord(W(IDGR, 6), P, groupPrecision(IDGR) >= 2);
    if (W(IDGR, 8) > 0) ISTAT = kMoreRecordsSameId;
    else if (W(IDGR, 8) == 0) ISTAT = kLastRecordSameId;
  }
  {
    // A single-precision record that lies in one buffer frame: its length word and the words
    // of a record of up to 256 words (every stress and stress-point record of an element) come
    // with one read, the rest of a longer one with a second; a reader of doubles gets each
    // value widened as the staged read widens it.
    if (groupPrecision(IDGR) < 2 && MAXW >= 1) {
      constexpr Int kFirstRead = 256;
      const Int file = W(IDGR, 6);
      // The words come straight from the frame where it holds them, staged only for a second read.
      std::array<Real4, kStaging> got;
      const Real4* at = got.data();
      Int n = readValuesInFrameAt(file, P, std::min({MAXW, kStaging, kFirstRead}), got.data(), &at);
      const Int NW = n >= 1 ? nearest(at[0]) : 0;
      if (NW > n && NW <= std::min(MAXW, kStaging)) {
        if (at != got.data()) std::memcpy(got.data(), at, static_cast<std::size_t>(n) * sizeof(Real4));
        at = got.data();
        n += readValuesInFrame(file, P + n, NW - n, got.data() + n);
      }
      if (NW >= 1 && NW <= n) {
        NWG = NW;
        if constexpr (sizeof(T) == 4) {
          std::memcpy(REC, at, static_cast<std::size_t>(NW) * sizeof(Real4));
        } else {
          widen(at, NW, REC);
        }
        return true;
      }
      if (safe.IERR() < 0) {
        ISTAT = -7325;
        layerPrint(readError());
        printLayerErrorReturn(routine, ISTAT);
        return false;
      }
    }
  }
  Int NW = 0;
  if (!recordLength(IDGR, P, NW)) {
    ISTAT = -7325;
    layerPrint(readError());
    printLayerErrorReturn(routine, ISTAT);
    return false;
  }
  if (NW <= 0) {
    NWG = NW;
    recordDestroyed<T>(routine, name, P, NWG, NREF, refs, nullptr, ISTAT);
    return false;
  }
  if (NW > MAXW) {
    ISTAT = kLongerThanBuffer;
    NW = MAXW;
  }
  NWG = NW;
  if (!readWords(IDGR, P, 1, NW, REC)) {
    ISTAT = -7325;
    layerPrint(readError());
    printLayerErrorReturn(routine, ISTAT);
    return false;
  }
  return true;
}

// Extends the table of entry IDGR (NAME, NREF references) to the sizes S: ISTAT 7305 and a
// notice line; false (ISTAT its flag) when PTAB73 fails.
bool extendTable(std::string_view name, Int IDGR, Int NREF, const Int* S, Int& ISTAT) {
  Int st = 0;
  establishPointerTable(name, S, W(IDGR, 7), st);
  if (st < 0) {
    ISTAT = st;
    return false;
  }
  ISTAT = 7305;
  if (recordLayer.printSwitch > 0) layerPrint("     Pointer table extended." + name8(name) + fmtInt(NREF, 3));
  return true;
}

}  // namespace

void widen(const Real4* in, Int n, Real* out) {
  // Four values are widened at once and stored as two pairs: a pair of doubles fills one vector
  // register of the build's instruction set, so that nothing passes through memory between.
  using Singles = Real4 __attribute__((vector_size(16)));
  using Doubles = Real __attribute__((vector_size(32)));
  using Pair = Real __attribute__((vector_size(16)));
  Int k = 0;
  for (; k + 4 <= n; k += 4) {
    Singles v;
    std::memcpy(&v, in + k, sizeof v);
    const Doubles w = __builtin_convertvector(v, Doubles);
    const Pair low = __builtin_shufflevector(w, w, 0, 1), high = __builtin_shufflevector(w, w, 2, 3);
    std::memcpy(out + k, &low, sizeof low);
    std::memcpy(out + k + 2, &high, sizeof high);
  }
  for (; k < n; ++k) out[k] = in[k];
}

// ---------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------

namespace {

// NAME (eight characters) as eight bytes.
std::uint64_t nameBytes(std::string_view NAME) {
  std::uint64_t key = 0;
  std::memcpy(&key, NAME.data(), sizeof key);
  return key;
}

// Puts entry K under the name KEY in LIST (a name already there takes the entry, a new one comes
// first and the oldest goes).
template <class Group, std::size_t N>
void rememberName(std::array<Group, N>& list, std::uint64_t key, Int k) {
  for (Group& g : list)
    if (g.name == key) {
      g.entry = k;
      return;
    }
  std::rotate(list.rbegin(), list.rbegin() + 1, list.rend());
  list[0] = Group{key, k};
}

// Remembers NAME (as name8 gives it) of entry IDGR as a group the short way may write.
void rememberKnownGroup(const std::string& name, Int IDGR) {
  RecordLayerState& L = recordLayer;
  const Int file = outputFile();
  if (L.knownGeneration != L.directoryGeneration || L.knownFile != file) {
    L.knownGroups = {};
    L.knownGeneration = L.directoryGeneration;
    L.knownFile = file;
  }
  rememberName(L.knownGroups, nameBytes(name), entryOf(IDGR));
}

template <class T>
void storeAtSlot(const std::string& name, Int IDGR, Int NREF, Int IREC, const Int* refs, Int slot, Int P0, Int NWG,
                 const T* REC, Int NREC, Int& ISTAT, bool singleTwin);

template <class T>
void writeDirectRecordT(std::string_view NAME, Int NWG, const T* REC, Int& NREC, Int& ISTAT,
                        bool singleTwin) {
  ISTAT = 0;
  const std::string name = name8(NAME);
  // The slots read ahead serve this write only where nothing else wrote the file since the last.
  keptSlotsStand();
  Int IDGR = 0, NREF = 0, IREC = 0, st = 0;
  Int refs[3] = {0, 0, 0};
  identifyForWriting(name, IDGR, NREF, IREC, st);
  if (st == 7331) {
    st = 7309;
    NREF = 1;
  }
  if (st == 7309) {
    const Int code = IREC <= 1 ? NREF : (IREC == 4 ? 40 + NREF : 10 * IREC);
    const Int sizes[3] = {-1, 0, 0};
    Int pst = 0;
    establishPointerTable(name, sizes, code, pst);
    identifyForWriting(name, IDGR, NREF, IREC, st);
    if (IDGR == 0 && pst == 0 && safe.IERR() >= 0) {
      // Established without a failure and still not found: tried once more, then reported.
      establishPointerTable(name, sizes, code, pst);
      identifyForWriting(name, IDGR, NREF, IREC, st);
    }
    if (safe.IERR() < 0 || IDGR == 0) {
      ISTAT = pst < 0 ? pst : -7312;
      presExit(name, NREF, refs, ISTAT);
      return;
    }
  }
  auto word = [&](Int j) { return (j >= 1 && j <= NREC) ? static_cast<Real>(REC[j - 1]) : 0.0; };
  const bool temporary = W(IDGR, 4) == -1;
  Int slot = 0;
  Int P0 = 0;
  bool readSlot = true;
  if (NREF == 0) {
    if (recordLayer.printSwitch > 1) layerPrint("     PRES73, IDGR: " + name);
    const Int s = W(IDGR, 3) + 1;
    W(IDGR, 5) = s;
    if (W(IDGR, 4) == 0) {
      ISTAT = -7337;
      printCorruptEntry(name, IDGR);
      presExit(name, NREF, refs, ISTAT);
      return;
    }
    refs[0] = s;
    if (temporary) {
      readSlot = false;
    } else if (W(IDGR, 4) < s) {
      const Int sizes[3] = {s, 0, 0};
      if (!extendTable(name, IDGR, NREF, sizes, ISTAT)) return presExit(name, NREF, refs, ISTAT);
      if (W(IDGR, 3) < s) {
        W(IDGR, 3) = s;
        PHED73(name, IDGR, NREF, st);
      }
    }
    slot = s;
    W(IDGR, 3) = std::max(W(IDGR, 3), s);
    if (!temporary && W(IDGR, 1) == 0) PHED73(name, IDGR, NREF, st);
  } else if (NREF == 1) {
    const Int r1 = nearest(word(IREC == 3 ? 3 : 2));
    refs[0] = r1;
    if (recordLayer.printSwitch > 3) layerPrint("     PRES73, IDGR: " + name + fmtInt(r1, 8));
    if (r1 < 1) {
      referenceNotPositive(name, NREF, refs, 1, ISTAT);
      return presExit(name, NREF, refs, ISTAT);
    }
    if (temporary) {
      if (r1 > W(IDGR, 3)) {
        Int ip = W(IDGR, 2) + W(IDGR, 3) + 1;
        CDAC01(W(IDGR, 1), ip, r1 - W(IDGR, 3), 0);
        readSlot = false;
      }
    } else {
      if (W(IDGR, 4) < r1) {
        const Int sizes[3] = {r1, 0, 0};
        if (!extendTable(name, IDGR, NREF, sizes, ISTAT)) return presExit(name, NREF, refs, ISTAT);
      }
      if (W(IDGR, 3) < r1) {
        W(IDGR, 3) = r1;
        PHED73(name, IDGR, NREF, st);
      }
    }
    slot = r1;
    W(IDGR, 3) = std::max(W(IDGR, 3), r1);
    W(IDGR, 5) = r1;
  } else if (NREF == 2 || NREF == 3) {
    refs[0] = nearest(word(2));
    refs[1] = nearest(word(IREC == 5 && NREF == 2 ? 6 : 3));
    if (NREF == 3) refs[2] = nearest(word(4));
    if (refs[0] < 1 || refs[1] < 1 || (NREF == 3 && refs[2] < 1)) {
      referenceNotPositive(name, NREF, refs, NREF, ISTAT);
      return presExit(name, NREF, refs, ISTAT);
    }
    if (W(IDGR, 4) < -1) {
      ISTAT = -7337;
      printCorruptEntry(name, IDGR);
      return presExit(name, NREF, refs, ISTAT);
    }
    if (temporary) {
      slot = 1 + W(IDGR, 5);
      W(IDGR, 5) += 1;
      W(IDGR, 3) = std::max(W(IDGR, 3), refs[0]);
      W(IDGR, 13) = std::max(W(IDGR, 13), refs[1]);
      if (NREF == 3) W(IDGR, 14) = std::max(W(IDGR, 14), refs[2]);
      readSlot = false;
    } else {
      const bool outside = W(IDGR, 4) < refs[0] || W(IDGR, 15) < refs[1] || (NREF == 3 && W(IDGR, 16) < refs[2]);
      if (outside) {
        const Int sizes[3] = {std::max(W(IDGR, 4), refs[0]), std::max(W(IDGR, 15), refs[1]),
                              NREF == 3 ? std::max(W(IDGR, 16), refs[2]) : 0};
        if (!extendTable(name, IDGR, NREF, sizes, ISTAT)) return presExit(name, NREF, refs, ISTAT);
      }
      if (W(IDGR, 3) < refs[0] || W(IDGR, 13) < refs[1] || (NREF == 3 && W(IDGR, 14) < refs[2])) {
        W(IDGR, 3) = std::max(W(IDGR, 3), refs[0]);
        W(IDGR, 13) = std::max(W(IDGR, 13), refs[1]);
        if (NREF == 3) W(IDGR, 14) = std::max(W(IDGR, 14), refs[2]);
        PHED73(name, IDGR, NREF, st);
      }
      W(IDGR, 5) = refs[0];
      W(IDGR, 17) = refs[1];
      if (NREF == 3) W(IDGR, 18) = refs[2];
      slot = NREF == 2 ? (refs[0] - 1) * W(IDGR, 15) + refs[1]
                       : ((refs[0] - 1) * W(IDGR, 15) + refs[1] - 1) * W(IDGR, 16) + refs[2];
    }
  } else {
    ISTAT = -7337;
    printCorruptEntry(name, IDGR);
    return presExit(name, NREF, refs, ISTAT);
  }

  if (temporary) W(IDGR, 8) = slot;
  if (readSlot && !readTableSlotKeeping(IDGR, slot, P0)) {
    ISTAT = -7324;
    layerPrint("     Error reading from pointer table.");
    return presExit(name, NREF, refs, ISTAT);
  }
  storeAtSlot(name, IDGR, NREF, IREC, refs, slot, P0, NWG, REC, NREC, ISTAT, singleTwin);
  if (ISTAT >= 0) confirmKeptSlots();
  if (ISTAT == 0 && NREF == 2 && IREC != 5 && groupPrecision(IDGR) < 2) rememberKnownGroup(name, IDGR);
}

// The last step of PRES73: the record's words (at most NWG of them) at P of entry IDGR.
template <class T>
void storeRecordWords(const std::string& name, Int IDGR, Int NREF, const Int* refs, Int P, Int NWG, const T* REC,
                      Int NREC, Int& ISTAT) {
  const Int n = std::min(NREC, NWG);
  if (NREC < NWG) ISTAT = kLongerThanBuffer;
  if (!writeWords(IDGR, P, 1, std::max<Int>(n, 0), REC)) {
    writeFailed(WriteStep::Record, ISTAT);
    presExit(name, NREF, refs, ISTAT);
  }
}

// The rest of PRES73 for a new record (its slot SLOT empty) of entry IDGR, a single-precision
// group of two references REFS: its space cut from the chunks of its first reference, the slot,
// the record's words.
template <class T>
void storeNewInChunks(const std::string& name, Int IDGR, const Int* refs, Int slot, Int NWG, const T* REC, Int NREC,
                      Int& ISTAT) {
  const Int NWA = std::max(nearest(NREC >= 1 ? static_cast<Real>(REC[0]) : 0.0), NWG);
  Int P = 0, cst = 0;
  CHNK73(name, refs[0], 2, W(IDGR, 6), P, NWA, cst);
  if (cst == -7319) {
    ISTAT = cst;
    return presExit(name, 2, refs, ISTAT);
  }
  const WriteStep failed = cst < 0 || safe.IERR() < 0 ? WriteStep::Allocation : WriteStep::TableSlot;
  if constexpr (sizeof(T) == 4) {
    // The slot and the record's words in one call where both lie in buffer frames.
    if (failed == WriteStep::TableSlot) {
      const Int n = std::min(NREC, NWG);
      const Int done = n >= 1 ? writeTableSlotAndValuesInFrame(IDGR, slot, P, n, REC) : 0;
      if (done == 2 && NREC < NWG) ISTAT = kLongerThanBuffer;
      if (done == 2) return;
      if (done == 1) return storeRecordWords(name, IDGR, 2, refs, P, NWG, REC, NREC, ISTAT);
    }
  }
  if (failed == WriteStep::TableSlot && writeTableSlot(IDGR, slot, P))
    return storeRecordWords(name, IDGR, 2, refs, P, NWG, REC, NREC, ISTAT);
  writeFailed(failed, ISTAT);
  presExit(name, 2, refs, ISTAT);
}

// The rest of PRES73 once slot SLOT of entry IDGR (references REFS) is known to hold P0: the
// record's space, the slot and the record's words.
template <class T>
void storeAtSlot(const std::string& name, Int IDGR, Int NREF, Int IREC, const Int* refs, Int slot, Int P0, Int NWG,
                 const T* REC, Int NREC, Int& ISTAT, bool singleTwin) {
  auto word = [&](Int j) { return (j >= 1 && j <= NREC) ? static_cast<Real>(REC[j - 1]) : 0.0; };
  const Int file = W(IDGR, 6);
  const bool twice = groupPrecision(IDGR) >= 2;
  Int P = 0;
  auto allocFailure = [&] {
    writeFailed(WriteStep::Allocation, ISTAT);
    presExit(name, NREF, refs, ISTAT);
  };
  auto slotFailure = [&] {
    writeFailed(WriteStep::TableSlot, ISTAT);
    presExit(name, NREF, refs, ISTAT);
  };
  if (IREC == 5 && twice && singleTwin) {
    // The single-precision twin does not chain records of a double-precision group.
    ISTAT = kRecordExists;
    return;
  }
  if (IREC == 5) {
    const Int NW = std::max<Int>(nearest(word(1)), 1);
    const Int lw = twice ? 1 : linkWords(file);
    if (P0 >= 1 && (W(IDGR, 4) >= 1 || NREF == 1)) {
      // Join the chain of the slot: find its last record (at most as many as the file holds).
      Int at = P0;
      const Int limit = std::max<Int>(IFNW03(file, 1), 0) * 2 + 1;
      if (!lastInChain(file, P0, twice, limit, at)) {
        ISTAT = -7324;
        layerPrint("     Error reading from pointer table.");
        return presExit(name, NREF, refs, ISTAT);
      }
      const Int a = allocate(IDGR, lw + NW);
      if (safe.IERR() < 0) return allocFailure();
      P = a + lw;
      writeLinkWord(file, at, twice, P);
      writeLinkWord(file, P, twice, 0);
      W(IDGR, 8) = at - lw;
    } else {
      if (NREF == 1 && P0 < 0) {
        ISTAT = 7307;
        return;
      }
      const Int a = allocate(IDGR, lw + NW);
      if (safe.IERR() < 0) return allocFailure();
      P = a + lw;
      if (!writeTableSlot(IDGR, slot, P)) return slotFailure();
      writeLinkWord(file, P, twice, 0);
    }
  } else if (P0 > 0) {
    ISTAT = 7307;
    if (recordLayer.printSwitch >= 0) {
      layerPrint("     Record is already established. IDGR:" + name + fmtInt(NREF, 3) + refsText(refs, std::max<Int>(NREF, 1)));
      layerPrint(fmtInt(IDGR, 10) + fmtInt(W(IDGR, 1), 6) + fmtInt(W(IDGR, 6), 6) + fmtInt(W(IDGR, 2) + slot, 12) +
                 fmtInt(P0, 12));
    }
    return;
  } else if (P0 == 0 && NREF == 2 && !twice) {
    return storeNewInChunks(name, IDGR, refs, slot, NWG, REC, NREC, ISTAT);
  } else if (P0 == 0) {
    P = allocate(IDGR, std::max<Int>(std::max(nearest(word(1)), NWG), 1));
    if (safe.IERR() < 0) return allocFailure();
    if (!writeTableSlot(IDGR, slot, P)) return slotFailure();
  } else {
    // A negative slot is never written by this layer: the table is damaged.
    ISTAT = -7337;
    printCorruptEntry(name, IDGR);
    return presExit(name, NREF, refs, ISTAT);
  }

  storeRecordWords(name, IDGR, NREF, refs, P, NWG, REC, NREC, ISTAT);
}

}  // namespace

bool writeKnownNewRecord(std::string_view NAME, Int NWG, const Real4* REC, Int NREC, Int& ISTAT) {
  RecordLayerState& L = recordLayer;
  if (NAME.size() != 8 || L.knownGeneration != L.directoryGeneration || L.printSwitch >= 4 || NWG < 3 ||
      NREC < NWG || safe.IERR() < 0)
    return false;
  const std::uint64_t key = nameBytes(NAME);
  KnownGroup* known = nullptr;
  for (KnownGroup& g : L.knownGroups)
    if (g.name == key) known = &g;
  const Int k = known != nullptr ? known->entry : 0;
  const Int file = outputFile();
  if (k < 1 || file != L.knownFile || file <= 0) return false;
  // The group as the long way finds it: two references in the words that hold them, a table
  // on file with room for them.
  const Int IDGR = idgrOf(k), code = W(IDGR, 7), IREC = (code % 100) / 10;
  if (code % 10 != 2 || IREC == 5 || code / 100 >= 2 || W(IDGR, 1) != 0 || W(IDGR, 6) != file || W(IDGR, 4) < 1)
    return false;
  const Int refs[3] = {nearest(REC[1]), nearest(REC[2]), 0};
  if (refs[0] < 1 || refs[1] < 1 || refs[0] > W(IDGR, 4) || refs[1] > W(IDGR, 15)) return false;
  const Int slot = (refs[0] - 1) * W(IDGR, 15) + refs[1];
  Int P0 = -1;
  Int* hint = &known->runs[static_cast<std::size_t>(refs[0] & 3)];
  if (!keptSlotsStand() || !keptTableSlot(IDGR, slot, P0, hint) || P0 != 0) return false;
  ISTAT = 0;
  const std::string& name = L.name(k);
  leadWritingLookups(k);
  if (W(IDGR, 3) < refs[0] || W(IDGR, 13) < refs[1]) {
    W(IDGR, 3) = std::max(W(IDGR, 3), refs[0]);
    W(IDGR, 13) = std::max(W(IDGR, 13), refs[1]);
    Int st = 0;
    if (!rewriteHeaderExtents(name, IDGR, 2)) PHED73(name, IDGR, 2, st);
  }
  W(IDGR, 5) = refs[0];
  W(IDGR, 17) = refs[1];
  storeNewInChunks(name, IDGR, refs, slot, NWG, REC, NREC, ISTAT);
  if (ISTAT >= 0) confirmKeptSlots();
  return true;
}

namespace {

template <class T>
void continueDirectRecordT(std::string_view NAME, Int NWG, const Int* IREF, Int NIREF, Int IPREC,
                           const T* REC, Int NREC, Int& ISTAT) {
  ISTAT = 0;
  const std::string name = name8(NAME);
  Int IDGR = 0, NREF = 0, IREC = 0, st = 0;
  identifyForWriting(name, IDGR, NREF, IREC, st);
  auto exitError = [&] { printLayerErrorReturn("PREM73", ISTAT); };
  if (IDGR == 0) {
    ISTAT = 7309;
    layerPrint("     Pointer table does not exist, IDGR:" + name);
    return;
  }
  const Int nref = std::clamp<Int>(NIREF, 0, 3);
  Int refs[3] = {0, 0, 0};
  for (Int k = 0; k < nref; ++k) refs[k] = IREF[k];
  auto outside = [&] {
    ISTAT = 7305;
    if (recordLayer.printSwitch > 0)
      layerPrint("     Reference outside pointer table. IDGR:" + name + " NIREF:" + fmtInt(NIREF, 3) + " IREF:" +
                 refsText(refs, nref));
  };
  Int slot = 0;
  const Int w4 = W(IDGR, 4);
  if (w4 == -1) {
    if (NIREF == 1) {
      if (W(IDGR, 3) == 0 || refs[0] < 1 || refs[0] > W(IDGR, 3)) return outside();
      slot = refs[0];
      W(IDGR, 5) = refs[0];
    } else if (NIREF < 1) {
      slot = W(IDGR, 5);
    } else {
      slot = W(IDGR, 8);
    }
  } else if (w4 == 0) {
    return outside();
  } else if (w4 >= 1 && NIREF <= 1) {
    if (NIREF == 1 ? refs[0] < 1 : refs[0] < 0) {
      referenceNotPositive(name, NIREF, refs, 1, ISTAT);
      return exitError();
    }
    if (W(IDGR, 3) == 0 || W(IDGR, 3) < refs[0]) return outside();
    if (NIREF == 0 && refs[0] == 0) {
      slot = W(IDGR, 5);
    } else {
      slot = refs[0];
      W(IDGR, 5) = refs[0];
    }
  } else if (w4 >= 1 && NIREF == 2) {
    if (refs[0] < 1 || refs[1] < 1) {
      referenceNotPositive(name, NIREF, refs, 2, ISTAT);
      return exitError();
    }
    if (W(IDGR, 4) < refs[0] || W(IDGR, 15) < refs[1]) {
      const Int sizes[3] = {std::max(W(IDGR, 4), refs[0]), std::max(W(IDGR, 15), refs[1]), 0};
      establishPointerTable(name, sizes, NIREF, st);
      if (st < 0) {
        ISTAT = st;
        return exitError();
      }
      ISTAT = 7305;
      if (recordLayer.printSwitch > 0)
        layerPrint("     Reference outside pointer table. IDGR:" + name + " NIREF:" + fmtInt(NIREF, 3) + " IREF:" +
                   refsText(refs, 2));
    }
    if (W(IDGR, 3) < refs[0] || W(IDGR, 13) < refs[1]) {
      W(IDGR, 3) = std::max(W(IDGR, 3), refs[0]);
      W(IDGR, 13) = std::max(W(IDGR, 13), refs[1]);
      PHED73(name, IDGR, 2, st);
    }
    W(IDGR, 5) = refs[0];
    W(IDGR, 17) = refs[1];
    slot = (refs[0] - 1) * W(IDGR, 15) + refs[1];
  } else if (w4 >= 1 && NIREF == 3) {
    if (refs[0] < 1 || refs[1] < 1 || refs[2] < 1) {
      referenceNotPositive(name, NIREF, refs, 3, ISTAT);
      return exitError();
    }
    if (refs[0] > W(IDGR, 4) || refs[1] > W(IDGR, 15) || refs[2] > W(IDGR, 16)) return outside();
    slot = ((refs[0] - 1) * W(IDGR, 15) + refs[1] - 1) * W(IDGR, 16) + refs[2];
    setCurrent(IDGR, 3, refs);
  } else {
    // No slot is defined for these tables or reference counts.
    ISTAT = -7337;
    printCorruptEntry(name, IDGR);
    return exitError();
  }

  Int P = 0;
  if (!readTableSlot(IDGR, slot, P)) {
    ISTAT = -7324;
    layerPrint("     Error reading from pointer table.");
    return exitError();
  }
  if (P < 0) {
    ISTAT = 7306;
    if (recordLayer.printSwitch > 0)
      layerPrint("     Record does not exist. IDGR:" + name + " NIREF:" + fmtInt(NIREF, 3) + " IREF:" + refsText(refs, nref));
    return;
  }
  Int NWR = 0;
  if (P > 0 && !recordLength(IDGR, P, NWR)) {
    ISTAT = -7325;
    layerPrint("     Error reading from results file.");
    return exitError();
  }
  if (IPREC < 1 || IPREC > std::max(NWR, NWG)) {
    ISTAT = 7332;
    if (recordLayer.printSwitch > 0) {
      layerPrint("     Pointer is outside record size. IDGR:" + name + " NIREF:" + fmtInt(NIREF, 3) + " IREF:" +
                 refsText(refs, nref));
      layerPrint(std::string(36, ' ') + " IPREC:" + fmtInt(IPREC, 8) + " NREC:" + fmtInt(NREC, 8) + " NWR: " +
                 fmtInt(NWR, 8));
    }
    return;
  }
  if (NWR < NWG) {
    if (IREC == 5) {
      ISTAT = -7353;
      layerPrint("     Data group type 5. IDGR: " + name + " cannot be extended by PREM73");
      layerPrint(std::string(24, ' ') + "NWR: " + fmtInt(NWR, 8) + " NWG: " + fmtInt(NWG, 8));
      return exitError();
    }
    // The record grows into a new area: the old words are copied first (in the group's
    // precision, nothing narrowed), then the entry is switched, then the old area is freed, so
    // that a failure on the way leaves the entry on a whole record.
    const Int a = allocate(IDGR, NWG);
    if (safe.IERR() < 0) {
      writeFailed(WriteStep::Allocation, ISTAT);
      return exitError();
    }
    const Real len = static_cast<Real>(NWG);
    bool ok = writeWords(IDGR, a, 1, 1, &len);
    if (P > 0 && NWR > 0) {
      std::array<Real, 300> buf;
      for (Int w = 2; ok && w <= NWR; w += 300) {
        const Int c = std::min<Int>(300, NWR - w + 1);
        if (!readWords(IDGR, P, w, c, buf.data())) {
          ISTAT = -7325;
          layerPrint("     Error reading from results file.");
          return exitError();
        }
        ok = writeWords(IDGR, a, w, c, static_cast<const Real*>(buf.data()));
      }
    }
    if (!ok) {
      writeFailed(WriteStep::Record, ISTAT);
      return exitError();
    }
    if (!writeTableSlot(IDGR, slot, a)) {
      writeFailed(WriteStep::TableSlot, ISTAT);
      return exitError();
    }
    if (P > 0 && NWR > 0) {
      release(IDGR, P, NWR);
      if (safe.IERR() > 0) safe.IERR() = 0;
    }
    NWR = NWG;
    P = a;
  }
  Int n = NWR - IPREC + 1;
  if (NREC < n) {
    ISTAT = kLongerThanBuffer;
    n = NREC;
  }
  if (!writeWords(IDGR, P, IPREC, std::max<Int>(n, 0), REC)) {
    writeFailed(WriteStep::Record, ISTAT);
    return exitError();
  }
}

}  // namespace

void writeDirectRecord(std::string_view NAME, Int NWG, const Real4* REC, Int& NREC, Int& ISTAT,
                       bool singleTwin) {
  writeDirectRecordT(NAME, NWG, REC, NREC, ISTAT, singleTwin);
}
void writeDirectRecord(std::string_view NAME, Int NWG, const Real* REC, Int& NREC, Int& ISTAT) {
  writeDirectRecordT(NAME, NWG, REC, NREC, ISTAT, false);
}
void continueDirectRecord(std::string_view NAME, Int NWG, const Int* IREF, Int NIREF, Int IPREC,
                          const Real4* REC, Int NREC, Int& ISTAT) {
  continueDirectRecordT(NAME, NWG, IREF, NIREF, IPREC, REC, NREC, ISTAT);
}
void continueDirectRecord(std::string_view NAME, Int NWG, const Int* IREF, Int NIREF, Int IPREC,
                          const Real* REC, Int NREC, Int& ISTAT) {
  continueDirectRecordT(NAME, NWG, IREF, NIREF, IPREC, REC, NREC, ISTAT);
}

void DREC73(std::string_view NAME, Int& NWG, const Int* IREF, Int NIREF, Int& ISTAT) {
  ISTAT = 0;
  const std::string name = name8(NAME);
  auto exitError = [&] { printLayerErrorReturn("DREC73", ISTAT); };
  if (inputForm() != "KELDAT") {
    ISTAT = -7308;
    layerPrint("     Impossible file type for operation. " + std::string(inputForm()));
    return exitError();
  }
  Int IDGR = 0, NREF = 0, IREC = 0, st = 0;
  identifyForReading(name, IDGR, NREF, IREC, st);
  if (IDGR == 0) {
    ISTAT = 7309;
    if (recordLayer.printSwitch > 0) layerPrint("     Pointer table does not exist, IDGR:" + name);
    return;
  }
  const Int nGiven = std::clamp<Int>(NIREF, 0, 3);
  Int refs[3] = {0, 0, 0};
  for (Int k = 0; k < nGiven; ++k) refs[k] = IREF[k];
  if (NREF > 0 && NREF != NIREF)
    layerPrint("     Wrong number of Reference values. IDGR:" + name + " NIREF:" + fmtInt(NIREF, 3) + " NREF:" +
               fmtInt(NREF, 3));
  auto outside = [&] {
    ISTAT = 7305;
    if (recordLayer.printSwitch > 0)
      layerPrint("     Reference outside pointer table." + name + refsText(refs, std::max<Int>(NREF, 1)));
  };
  if (W(IDGR, 1) <= 0 && W(IDGR, 6) <= 0) {
    ISTAT = -7337;
    printCorruptEntry(name, IDGR);
    return exitError();
  }
  Int slot = 0;
  if (NREF <= 1) {
    if (W(IDGR, 3) == 0 || refs[0] < 1 || refs[0] > W(IDGR, 3)) return outside();
    slot = refs[0];
    W(IDGR, 5) = refs[0] - 1;
    if (refs[0] == W(IDGR, 3)) W(IDGR, 3) -= 1;
  } else if (NREF == 2) {
    if (W(IDGR, 4) < 1 || refs[0] < 1 || refs[0] > W(IDGR, 4) || refs[1] < 1 || refs[1] > W(IDGR, 15)) return outside();
    slot = (refs[0] - 1) * W(IDGR, 15) + refs[1];
    setCurrent(IDGR, 2, refs);
  } else if (NREF == 3) {
    if (W(IDGR, 4) < 1 || refs[0] < 1 || refs[0] > W(IDGR, 4) || refs[1] < 1 || refs[1] > W(IDGR, 15) ||
        refs[2] < 1 || refs[2] > W(IDGR, 16))
      return outside();
    slot = ((refs[0] - 1) * W(IDGR, 15) + refs[1] - 1) * W(IDGR, 16) + refs[2];
    setCurrent(IDGR, 3, refs);
  } else {
    ISTAT = -7337;
    printCorruptEntry(name, IDGR);
    return exitError();
  }
  Int P = 0;
  if (!readTableSlot(IDGR, slot, P) || !writeTableSlot(IDGR, slot, 0)) {
    ISTAT = -7324;
    layerPrint("     Error reading from pointer table.");
    return exitError();
  }
  if (P < 1) {
    ISTAT = 7306;
    if (recordLayer.printSwitch > 0) layerPrint("     Record does not exist. IDGR:" + name + " IREF:" + refsText(refs, std::max<Int>(NREF, 1)));
    return;
  }
  const Int file = W(IDGR, 6);
  const bool twice = groupPrecision(IDGR) >= 2;
  auto releaseFailure = [&] {
    ISTAT = -7328;
    layerPrint("     Failure to release record.");
    safe.IERR() = 0;
    exitError();
  };
  if (IREC == 5) {
    if (W(IDGR, 4) < 1 && NREF != 1) return;
    const Int lw = twice ? 1 : linkWords(file);
    const Int limit = std::max<Int>(IFNW03(file, 1), 0) * 2 + 1;
    for (Int steps = 0; P >= 1 && steps < limit; ++steps) {
      const Int A = P - lw;
      const Int next = readLinkWord(file, P, twice);
      writeLinkWord(file, P, twice, 0);
      Int NW = 0;
      if (!recordLength(IDGR, P, NW)) {
        ISTAT = -7325;
        layerPrint("     Error reading from results file.");
        return exitError();
      }
      NWG = NW + lw;
      release(IDGR, A, NWG);
      if (safe.IERR() < 0) return releaseFailure();
      if (safe.IERR() > 0) safe.IERR() = 0;
      P = next;
    }
    return;
  }
  Int NW = 0;
  if (!recordLength(IDGR, P, NW)) {
    ISTAT = -7325;
    layerPrint("     Error reading from results file.");
    return exitError();
  }
  NWG = NW;
  if (NW >= 1) release(IDGR, P, NW);
  if (safe.IERR() < 0) return releaseFailure();
  if (safe.IERR() > 0) safe.IERR() = 0;
}

// ---------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------

namespace {

// The directory entry of NAME on the input file as a reader found it last, when the directory,
// the selection of the files and the input file have not changed since and nothing is traced;
// 0 sends the reader the long way.
Int knownReadEntry(std::string_view NAME) {
  const RecordLayerState& L = recordLayer;
  if (NAME.size() != 8 || L.knownReadGeneration != L.directoryGeneration || L.printSwitch >= 4 ||
      L.knownReadSlot != L.inputSlot)
    return 0;
  const Int file = inputFile();
  if (file <= 0 || file != L.knownReadFile) return 0;
  const std::uint64_t key = nameBytes(NAME);
  for (const KnownRead& g : L.knownReads)
    if (g.name == key) return g.entry;
  return 0;
}

// Remembers entry IDGR, found for NAME (as name8 gives it) on the KELDAT input file, for the short
// way, when it is the only entry of the directory that bears NAME on that file (the long way
// would then find it whatever the order of its look-up cache).
void rememberKnownRead(const std::string& name, Int IDGR) {
  RecordLayerState& L = recordLayer;
  const Int file = inputFile(), k = entryOf(IDGR);
  if (file <= 0 || W(IDGR, 6) != file) return;
  const Int count = std::min<Int>(L.directoryCount, kDirectoryEntries);
  for (Int j = 1; j <= count; ++j)
    if (j != k && L.word(idgrOf(j), 6) == file && L.name(j) == name) return;
  if (L.knownReadGeneration != L.directoryGeneration || L.knownReadFile != file || L.knownReadSlot != L.inputSlot) {
    L.knownReads = {};
    L.knownReadGeneration = L.directoryGeneration;
    L.knownReadFile = file;
    L.knownReadSlot = L.inputSlot;
  }
  rememberName(L.knownReads, nameBytes(name), k);
}

template <class T>
void fetchDirectRecordT(std::string_view NAME, Int& NWG, const Int* IREF, Int NREF, T* REC, Int MAXW,
                        Int& ISTAT) {
  ISTAT = 0;
  // With no reference values the first one is the sequence number.
  const Int given = IREF ? std::clamp<Int>(NREF, 1, 3) : 0;
  Int refs[3] = {0, 0, 0};
  for (Int k = 0; k < given; ++k) refs[k] = IREF[k];
  Int IDGR = 0, nref = 0, IREC = 0, st = 0;
  std::string found;
  const std::string* named = &found;
  // A group read before under the same directory and input file is taken as the long way found
  // it: its entry leads the reading look-ups and gives the record type and references.
  if (const Int known = knownReadEntry(NAME); known > 0) {
    leadReadingLookups(known);
    IDGR = idgrOf(known);
    const Int code = W(IDGR, 7);
    nref = code % 10, IREC = (code % 100) / 10;
    named = &recordLayer.name(known);
  } else {
    found = name8(NAME);
    if (inputForm() != "KELDAT") {
      ISTAT = -7308;
      layerPrint("     Impossible file type for operation. " + std::string(inputForm()));
      printLayerErrorReturn("GRES73", ISTAT);
      return;
    }
    if (recordLayer.printSwitch > 3) layerPrint("     GRES73, IDGR: " + found + refsText(refs, given));
    identifyForReading(found, IDGR, nref, IREC, st);
    if (IDGR != 0 && st == 0) rememberKnownRead(found, IDGR);
  }
  const std::string& name = *named;
  if (IDGR == 0) {
    ISTAT = 7309;
    if (recordLayer.printSwitch >= 1) layerPrint("     Pointer table does not exist, IDGR:" + name);
    return;
  }
  if (nref > 0 && nref != NREF)
    layerPrint("     Wrong number of Reference values. IDGR:" + name + " NIREF:" + fmtInt(NREF, 3) + " NREF:" +
               fmtInt(nref, 3));
  if (W(IDGR, 1) <= 0 && W(IDGR, 6) <= 0) {
    ISTAT = -7337;
    printCorruptEntry(name, IDGR);
    printLayerErrorReturn("GRES73", ISTAT);
    return;
  }
  const Int offset = readingOffset(IDGR, nref, refs);
  if (offset == 0) {
    ISTAT = 7305;
    if (recordLayer.printSwitch >= 1)
      layerPrint("     Reference outside pointer table. IDGR:" + name + " NREF:" + fmtInt(nref, 3) + " IREF:" +
                 refsText(refs, std::max<Int>(nref, 1)));
    return;
  }
  setCurrent(IDGR, nref, refs);
  Int P = 0;
  // A reader going through the records of consecutive elements reads slots side by side: they
  // come from the runs of slots kept.
  if (!readTableSlotForReading(IDGR, offset, P, readerRunHint(IDGR, nref >= 2 ? refs[0] : 1))) {
    ISTAT = -7324;
    layerPrint("     Error reading from pointer table.");
    printLayerErrorReturn("GRES73", ISTAT);
    return;
  }
  if (P <= 0) {
    ISTAT = 7306;
    if (recordLayer.printSwitch >= 1)
      layerPrint("     Record does not exist. IDGR:" + name + " NREF:" + fmtInt(nref, 3) + " IREF:" +
                 refsText(refs, std::max<Int>(nref, 1)));
    return;
  }
  if (!readRecordAt("GRES73", "     Error reading from results file.", name, IDGR, IREC, P, nref,
                    refs, REC, MAXW, NWG, ISTAT))
    return;
  auto stored = [&](Int j) { return j <= NWG ? nearest(static_cast<Real>(REC[j - 1])) : refs[0] - 1; };
  bool match = true;
  if (nref == 1) match = stored(IREC == 3 ? 3 : 2) == refs[0];
  else if (nref == 2) match = stored(2) == refs[0] && stored(IREC == 5 ? 6 : 3) == refs[1];
  else if (nref == 3) match = stored(2) == refs[0] && stored(3) == refs[1] && stored(4) == refs[2];
  if (!match) return recordDestroyed("GRES73", name, P, NWG, nref, refs, REC, ISTAT);
  SWTX73(name, W(IDGR, 6), REC, NWG);
  if (recordLayer.printSwitch > 2) layerPrint("     GRES73, IDGR: " + name + fmtInt(NWG, 8));
}

template <class T>
void readDirectPartT(std::string_view NAME, Int& NWG, const Int* IREF, Int NREF, Int IPNT,
                     T* REC, Int MAXW, Int& ISTAT) {
  const std::string name = name8(NAME);
  Int IDGR = 0, nref = 0, IREC = 0;
  identifyForReading(name, IDGR, nref, IREC, ISTAT);
  ISTAT = 0;
  if (IDGR == 0) {
    ISTAT = 7309;
    if (recordLayer.printSwitch >= 1) layerPrint("     Pointer table does not exist, IDGR: " + name);
    return;
  }
  // With no reference values the first one is the sequence number.
  const Int given = IREF ? std::clamp<Int>(NREF, 1, 3) : 0;
  Int refs[3] = {0, 0, 0};
  for (Int k = 0; k < given; ++k) refs[k] = IREF[k];
  if (NREF == 2 && W(IDGR, 4) <= 0) {
    ISTAT = kTemporaryTable;
    if (recordLayer.printSwitch >= 1) layerPrint("     Pointer table is temporary and not completed.");
    return;
  }
  if (NREF < 0 || NREF > 3 || (W(IDGR, 1) <= 0 && W(IDGR, 6) <= 0)) {
    ISTAT = -7337;
    printCorruptEntry(name, IDGR);
    printLayerErrorReturn("GREM73", ISTAT);
    return;
  }
  const Int offset = readingOffset(IDGR, NREF, refs);
  if (offset == 0) {
    ISTAT = 7305;
    if (recordLayer.printSwitch >= 1) layerPrint("     Reference outside pointer table. IDGR:" + name + refsText(refs, given));
    return;
  }
  setCurrent(IDGR, NREF, refs);
  Int P = 0;
  if (!readTableSlot(IDGR, offset, P)) {
    ISTAT = -7324;
    layerPrint("     Error reading from pointer table. IDGR: " + name);
    printLayerErrorReturn("GREM73", ISTAT);
    return;
  }
  if (P <= 0) {
    ISTAT = 7306;
    if (recordLayer.printSwitch >= 1) layerPrint("     Record does not exist.");
    return;
  }
  Int NW = 0;
  if (!recordLength(IDGR, P, NW)) {
    ISTAT = -7325;
    layerPrint("     Error reading from results file. IDGR: " + name + fmtInt(IPNT, 8) + fmtInt(MAXW, 8));
    printLayerErrorReturn("GREM73", ISTAT);
    return;
  }
  if (NW < 1) {
    NWG = NW;
    return recordDestroyed<T>("GREM73", name, P, NWG, NREF, refs, nullptr, ISTAT);
  }
  if (NW < IPNT || IPNT < 1) {
    NWG = NW;
    ISTAT = 7332;
    if (recordLayer.printSwitch >= 1) layerPrint("     Pointer is outside record size. " + name);
    return;
  }
  Int count = NW - IPNT + 1;
  if (count > MAXW) {
    ISTAT = kLongerThanBuffer;
    count = MAXW;
  }
  NWG = count;
  if (!readWords(IDGR, P, IPNT, count, REC)) {
    ISTAT = -7325;
    layerPrint("     Error reading from results file. IDGR: " + name + fmtInt(IPNT, 8) + fmtInt(MAXW, 8));
    printLayerErrorReturn("GREM73", ISTAT);
  }
}

}  // namespace

void GRES73(std::string_view NAME, Int& NWG, const Int* IREF, Int NREF, Real4* REC, Int MAXW,
            Int& ISTAT) {
  GRES73_R(NAME, NWG, IREF, NREF, REC, MAXW, ISTAT);
}
void GRES73_R(std::string_view NAME, Int& NWG, const Int* IREF, Int NREF, Real4* REC, Int MAXW,
              Int& ISTAT) {
  fetchDirectRecordT(NAME, NWG, IREF, NREF, REC, MAXW, ISTAT);
}
void GRES73_D(std::string_view NAME, Int& NWG, const Int* IREF, Int NREF, Real* REC, Int MAXW,
              Int& ISTAT) {
  fetchDirectRecordT(NAME, NWG, IREF, NREF, REC, MAXW, ISTAT);
}
void readDirectPart(std::string_view NAME, Int& NWG, const Int* IREF, Int NREF, Int IPNT,
                    Real4* REC, Int MAXW, Int& ISTAT) {
  readDirectPartT(NAME, NWG, IREF, NREF, IPNT, REC, MAXW, ISTAT);
}
void readDirectPart(std::string_view NAME, Int& NWG, const Int* IREF, Int NREF, Int IPNT,
                    Real* REC, Int MAXW, Int& ISTAT) {
  readDirectPartT(NAME, NWG, IREF, NREF, IPNT, REC, MAXW, ISTAT);
}

void GNRC73(std::string_view NAME, Int& NREC, Int* IREF, Int& NREF, Int& ISTAT) {
  ISTAT = 0;
  NREC = 0;
  const std::string name = name8(NAME);
  if (inputForm() != "KELDAT") {
    ISTAT = -7308;
    layerPrint(" *** ERROR GNRC73, FLAG=" + fmtInt(ISTAT, 6) + " Impossible file type for operation.");
    return;
  }
  Int IDGR = 0, IREC = 0;
  identifyForReading(name, IDGR, NREF, IREC, ISTAT);
  if (ISTAT == 7309) {
    if (recordLayer.printSwitch >= 1) layerPrint(" No records of type " + name);
    for (Int k = 0; k < std::clamp<Int>(NREF, 1, 3); ++k) IREF[k] = 0;
    return;
  }
  if (ISTAT == 7331) {
    if (recordLayer.printSwitch >= 1) layerPrint(" Unknown data group type " + name);
    IREF[0] = 0;
    return;
  }
  const Int w3 = W(IDGR, 3), w13 = W(IDGR, 13), w14 = W(IDGR, 14);
  // Counts the positive slots of runs of LENGTH consecutive slots from FIRST.
  bool failed = false;
  auto countRun = [&](Int first, Int length) {
    Int buf[300];
    Int n = 0;
    for (Int done = 0; done < length && !failed; done += 300) {
      const Int c = std::min<Int>(300, length - done);
      for (Int i = 0; i < c; ++i)
        if (!readTableSlot(IDGR, first + done + i, buf[i])) {
          failed = true;
          break;
        }
      for (Int i = 0; i < c && !failed; ++i) n += buf[i] > 0 ? 1 : 0;
    }
    return n;
  };
  if (NREF == 0) {
    IREF[0] = NREC = w3;
  } else if (NREF == 1) {
    IREF[0] = w3;
    NREC = countRun(1, w3);
  } else if (NREF == 2) {
    IREF[0] = w3;
    IREF[1] = w13;
    if (w3 && w13 && W(IDGR, 4) && W(IDGR, 15))
      for (Int r1 = 1; r1 <= w3 && !failed; ++r1) NREC += countRun((r1 - 1) * W(IDGR, 15) + 1, w13);
  } else if (NREF == 3) {
    IREF[0] = w3;
    IREF[1] = w13;
    IREF[2] = w14;
    if (w3 && w13 && w14 && W(IDGR, 4) && W(IDGR, 15) && W(IDGR, 16))
      for (Int r1 = 1; r1 <= w3 && !failed; ++r1)
        for (Int r2 = 1; r2 <= w13 && !failed; ++r2)
          NREC += countRun(((r1 - 1) * W(IDGR, 15) + r2 - 1) * W(IDGR, 16) + 1, w14);
  }
  if (failed) {
    ISTAT = -7324;
    layerPrint(" *** ERROR GNRC73, FLAG=" + fmtInt(ISTAT, 6) + "     Error reading pointer table.");
    return;
  }
  if (recordLayer.printSwitch >= 4) layerPrint("     GNRC73, IDGR: " + name + " NREC:" + fmtInt(NREC, 8));
}

void SFIR73(std::string_view NAME, Int IORDER, Int& ISTAT) {
  ISTAT = 0;
  if (inputForm() != "KELDAT") return;
  if (IORDER != 0) recordLayer.defaultOrder = IORDER;
  const std::string name = name8(NAME);
  Int IDGR = 0, NREF = 0, IREC = 0, st = 0;
  identifyForReading(name, IDGR, NREF, IREC, st);
  if (IDGR == 0) {
    ISTAT = 7309;
    if (recordLayer.printSwitch >= 1) layerPrint("     Pointer table does not exist, IDGR:" + name);
    return;
  }
  if (IORDER != 0) W(IDGR, 9) = IORDER;
  if (W(IDGR, 3) == 0) {
    ISTAT = kEndOfDataGroup;
    if (recordLayer.printSwitch >= 1) layerPrint("     End of data group type." + name);
    return;
  }
  W(IDGR, 5) = 0;
  W(IDGR, 8) = 0;
  if (NREF >= 2) W(IDGR, 17) = 0;
  if (NREF >= 3) W(IDGR, 18) = 0;
}

namespace {

// The run of slots that the walk read ahead: slots FIRST .. FIRST+COUNT-1 of the table of
// entry IDGR as it lay (control-data array, file, base word) when they were read.
constexpr Int kSlotRun = 512;
struct SlotRun {
  bool enabled = false;
  Int IDGR = 0, array = 0, file = 0, base = 0, first = 0, count = 0;
  std::array<Int, kSlotRun> slots{};
};
SlotRun slotRun;

// Slot OFFSET (1 .. LAST, the last slot the walk can reach) of entry IDGR into P, from the run
// read ahead when it holds it, else from a new run from OFFSET on; false on a failed read.
bool readWalkedSlot(Int IDGR, Int offset, Int last, Int& P) {
  SlotRun& r = slotRun;
  const bool ahead = r.enabled && offset >= 1 && offset <= last && safe.IPSWMD() == 0 && safe.IPSWCD() == 0;
  if (!ahead) return readTableSlot(IDGR, offset, P);
  const bool held = r.IDGR == IDGR && r.array == W(IDGR, 1) && r.file == W(IDGR, 6) && r.base == W(IDGR, 2) &&
                    offset >= r.first && offset < r.first + r.count;
  if (!held) {
    r.count = 0;
    const Int n = std::min(kSlotRun, last - offset + 1);
    if (!readTableSlots(IDGR, offset, n, r.slots.data())) return false;
    r.IDGR = IDGR;
    r.array = W(IDGR, 1);
    r.file = W(IDGR, 6);
    r.base = W(IDGR, 2);
    r.first = offset;
    r.count = n;
  }
  P = r.slots[static_cast<std::size_t>(offset - r.first)];
  return true;
}

template <class T>
void walkDirectRecordT(std::string_view NAME, Int& NWG, T* REC, Int& MAXW, Int& ISTAT,
                       std::string_view routine) {
  ISTAT = 0;
  const std::string name = name8(NAME);
  if (recordLayer.printSwitch > 3) layerPrint("     " + std::string(routine) + ", IDGR: " + name);
  Int IDGR = 0, NREF = 0, IREC = 0, st = 0;
  identifyForReading(name, IDGR, NREF, IREC, st);
  if (IDGR == 0) {
    ISTAT = 7309;
    if (recordLayer.printSwitch >= 1) layerPrint("     Pointer table does not exist. IDGR: " + name);
    return;
  }
  if (W(IDGR, 1) <= 0 && W(IDGR, 6) <= 0) {
    ISTAT = -7337;
    printCorruptEntry(name, IDGR);
    printLayerErrorReturn(routine, ISTAT);
    return;
  }
  Int P = 0;
  Int refs[3] = {0, 0, 0};
  if (IREC == 5 && W(IDGR, 8) > 0) {
    P = W(IDGR, 8);
  } else {
    if (NREF >= 2 && W(IDGR, 4) <= 0) {
      ISTAT = kTemporaryTable;
      if (recordLayer.printSwitch >= 1) layerPrint("     Pointer table is temporary and not completed.");
      return;
    }
    const Int order = W(IDGR, 9);
    const Int s1 = W(IDGR, 4), s2 = W(IDGR, 15), s3 = W(IDGR, 16);
    // One step of the walk; false at the end of the group.
    auto step = [&]() -> bool {
      Int& r1 = W(IDGR, 5);
      if (NREF <= 1) {
        r1 += 1;
        return r1 <= W(IDGR, 3);
      }
      Int& r2 = W(IDGR, 17);
      if (NREF == 2) {
        if (order == 2) {
          if (r2 == 0) { r1 = 1; r2 = 1; return s1 >= 1 && s2 >= 1; }
          if (r1 < s1) { ++r1; return true; }
          if (r2 < s2) { r1 = 1; ++r2; return true; }
          return false;
        }
        if (r1 == 0) { r1 = 1; r2 = 1; return s1 >= 1 && s2 >= 1; }
        if (r2 < s2) { ++r2; return true; }
        if (r1 < s1) { ++r1; r2 = 1; return true; }
        return false;
      }
      Int& r3 = W(IDGR, 18);
      Int* fast[3];
      Int lim[3];
      if (order == 2) {  // 3 fastest, then 1, then 2
        fast[0] = &r3; fast[1] = &r1; fast[2] = &r2; lim[0] = s3; lim[1] = s1; lim[2] = s2;
      } else if (order == 3) {  // 1 fastest, then 2, then 3
        fast[0] = &r1; fast[1] = &r2; fast[2] = &r3; lim[0] = s1; lim[1] = s2; lim[2] = s3;
      } else {  // 3 fastest, then 2, then 1
        fast[0] = &r3; fast[1] = &r2; fast[2] = &r1; lim[0] = s3; lim[1] = s2; lim[2] = s1;
      }
      if (*fast[2] == 0 || *fast[1] == 0 || *fast[0] == 0) {
        r1 = r2 = r3 = 1;
        return s1 >= 1 && s2 >= 1 && s3 >= 1;
      }
      for (int d = 0; d < 3; ++d) {
        if (*fast[d] < lim[d]) {
          ++*fast[d];
          for (int e = 0; e < d; ++e) *fast[e] = 1;
          return true;
        }
      }
      return false;
    };
    const Int total = std::max<Int>(tableSlots(IDGR), W(IDGR, 3)) + 1;
    // Where the walk meets the slots in table order (one reference; two with the second
    // fastest; three with the third fastest, then the second), the last one it can reach;
    // otherwise 0, and each slot is read alone.
    const bool tableOrder = NREF <= 1 || (NREF == 2 && order != 2) || (NREF == 3 && order != 2 && order != 3);
    const Int lastSlot = !tableOrder ? 0 : NREF <= 1 ? W(IDGR, 3) : NREF == 2 ? s1 * s2 : s1 * s2 * s3;
    for (Int guard = 0;; ++guard) {
      if (guard > total || !step()) {
        ISTAT = kEndOfDataGroup;
        if (recordLayer.printSwitch >= 1) layerPrint("     End of data group type." + name);
        W(IDGR, 5) = 0;
        W(IDGR, 17) = 0;
        W(IDGR, 18) = 0;
        if (NREF == 2 && order != 2) W(IDGR, 5) = 0;
        W(IDGR, 8) = 0;
        return;
      }
      refs[0] = W(IDGR, 5);
      refs[1] = W(IDGR, 17);
      refs[2] = W(IDGR, 18);
      const Int offset = NREF <= 1 ? refs[0]
                         : NREF == 2 ? s2 * (refs[0] - 1) + refs[1]
                                     : s3 * (s2 * (refs[0] - 1) + refs[1] - 1) + refs[2];
      if (!readWalkedSlot(IDGR, offset, lastSlot, P)) {
        ISTAT = -7324;
        layerPrint("     Error reading pointer table.");
        printLayerErrorReturn(routine, ISTAT);
        return;
      }
      if (P > 0) break;
    }
  }
  if (!readRecordAt(routine, "     Error reading addressable results file.", name, IDGR,
                    IREC, P, NREF, refs, REC, MAXW, NWG, ISTAT, true))
    return;
  SWTX73(name, W(IDGR, 6), REC, NWG);
}

}  // namespace

void walkDirectRecord(std::string_view NAME, Int& NWG, Real4* REC, Int& MAXW, Int& ISTAT,
                      std::string_view routine) {
  walkDirectRecordT(NAME, NWG, REC, MAXW, ISTAT, routine);
}
void walkDirectRecord(std::string_view NAME, Int& NWG, Real* REC, Int& MAXW, Int& ISTAT) {
  walkDirectRecordT(NAME, NWG, REC, MAXW, ISTAT, "GREC73");
}

SlotReadAhead::SlotReadAhead() {
  slotRun = SlotRun{};
  slotRun.enabled = true;
}
SlotReadAhead::~SlotReadAhead() { slotRun = SlotRun{}; }

}  // namespace pelmox
