// Dispatch of the record layer's form-independent entry points to the direct-access and the
// sequential implementations, by the form word of the current slot.
#include "results/record_access.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "datahandling/low_level_files.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "results/data_group_table.hpp"
#include "results/direct_records.hpp"
#include "results/formatted_records.hpp"
#include "results/pointer_tables.hpp"
#include "results/record_layer_state.hpp"
#include "results/unformatted_records.hpp"

namespace pelmox {

namespace {

// Calls of the layer's writing entry points (PRES73, PREM73, PTAB73 and their twins).
Int layerWrites = 0;

// A record writeRecordKeeping kept (of a file in this machine's byte order: its texts need no
// restoring): its group's name as eight bytes, its directory entry and its words as stored.
struct KeptRecord {
  std::uint64_t name = 0;
  Int IDGR = 0;
  std::vector<Real4> words;  // word 1 its count
};
// The records kept, all of one file that was both the output and the input file when each was
// written, with what held when the last was written: the count of the layer's writes, its
// directory generation (which every change of the directory and of the files' selection moves)
// and the file's watch count (which every data-handling write of the file moves while the watch
// that each keeping renews lasts, so the copies stand only while the watches have not ended).
struct KeptRecords {
  std::array<KeptRecord, kKeptRecords> records;
  Int used = 0, next = 0;  // records in use; the one the next keeping takes
  Int file = 0, writes = 0, generation = 0, watch = 0, watchEnds = 0;
  // Whether the output file of directory generation CHECKED was read as well, as a Keldat file
  // of this machine's byte order: its records may be kept.
  Int checked = 0;
  bool readable = false;
  // The file whose every item the keeping watches, and the watches' ends when it began to.
  Int watched = 0, watchedEnds = -1;
};
KeptRecords kept;

bool keptRecordsHold() {
  return kept.used > 0 && kept.writes == layerWrites && kept.generation == recordLayer.directoryGeneration &&
         matrixDataWatchCount(kept.file) == kept.watch && matrixDataWatchEnds() == kept.watchEnds;
}

// NAME as name8 gives it, as eight bytes.
std::uint64_t nameKey(std::string_view NAME) {
  std::uint64_t key = 0;
  if (NAME.size() == 8 && NAME.find('\0') == std::string_view::npos) {
    std::memcpy(&key, NAME.data(), sizeof key);
    return key;
  }
  const std::string name = name8(NAME);
  std::memcpy(&key, name.data(), sizeof key);
  return key;
}

void impossibleFileType(std::string_view routine, std::string_view form, Int& ISTAT,
                        bool forOperation) {
  ISTAT = -7308;
  layerPrint(forOperation ? "     Impossible file type for operation. " + std::string(form)
                          : std::string("     Impossible file type."));
  printLayerErrorReturn(routine, ISTAT);
}

// Runs WORK on the card form of SLOT when FORM is "FORMATTED", on its record form when FORM is
// "UNFORMATTED"; false (nothing done) for any other form.
template <class Work>
bool onSequentialForm(std::string_view form, ResultsFileSlot* slot, Work work) {
  if (form == "FORMATTED") {
    FormattedCards f(*slot);
    work(f);
    return true;
  }
  if (form == "UNFORMATTED") {
    UnformattedRecords f(*slot);
    work(f);
    return true;
  }
  return false;
}

}  // namespace

namespace {

template <class T>
void writeRecordT(std::string_view NAME, Int NWG, T* REC, Int& NREC, Int& ISTAT, bool singleTwin) {
  ISTAT = 0;
  ++layerWrites;
  // A new record of a group written before under the same directory, into a slot read ahead.
  if constexpr (sizeof(T) == 4)
    if (writeKnownNewRecord(NAME, NWG, REC, NREC, ISTAT)) return;
  const std::string_view form = outputForm();
  auto write = [&](SequentialForm& f) { writeSequentialRecord(f, NAME, NWG, REC, NREC, ISTAT); };
  if (onSequentialForm(form, outputSlot(), write)) return;
  if (form == "KELDAT") {
    if (outputIsReadOnly("PRES73", ISTAT)) return;
    if constexpr (sizeof(T) == 8) writeDirectRecord(NAME, NWG, static_cast<const Real*>(REC), NREC, ISTAT);
    else writeDirectRecord(NAME, NWG, static_cast<const Real4*>(REC), NREC, ISTAT, singleTwin);
  } else {
    impossibleFileType("PRES73", form, ISTAT, false);
  }
}

template <class T>
void continueRecordT(std::string_view NAME, Int NWG, const Int* IREF, Int NIREF, Int IPREC, T* REC,
                     Int& NREC, Int& ISTAT) {
  ISTAT = 0;
  ++layerWrites;
  const std::string_view form = outputForm();
  auto write = [&](SequentialForm& f) { continueSequentialRecord(f, NAME, NWG, REC, NREC, ISTAT); };
  if (onSequentialForm(form, outputSlot(), write)) return;
  if (form == "KELDAT") {
    if (!outputIsReadOnly("PREM73", ISTAT))
      continueDirectRecord(NAME, NWG, IREF, NIREF, IPREC, static_cast<const T*>(REC), NREC, ISTAT);
  } else {
    impossibleFileType("PREM73", form, ISTAT, true);
  }
}

template <class T>
void readRecordT(std::string& NAME, Int& NWG, T* REC, Int& MAXW, Int& ISTAT, std::string_view routine) {
  ISTAT = 0;
  const std::string_view form = inputForm();
  auto read = [&](SequentialForm& f) { readSequentialRecord(f, NAME, NWG, REC, MAXW, ISTAT); };
  if (onSequentialForm(form, inputSlot(), read)) return;
  if (form == "KELDAT") {
    if constexpr (sizeof(T) == 8) walkDirectRecord(NAME, NWG, REC, MAXW, ISTAT);
    else walkDirectRecord(NAME, NWG, REC, MAXW, ISTAT, routine);
  } else {
    impossibleFileType(routine, form, ISTAT, true);
  }
}

template <class T>
void readPartT(std::string_view NAME, Int& NWG, const Int* IREF, Int NREF, Int IPNT, T* REC,
               Int& MAXW, Int& ISTAT) {
  ISTAT = 0;
  const std::string_view form = inputForm();
  auto read = [&](SequentialForm& f) { readSequentialRest(f, NAME, NWG, IPNT, REC, MAXW, ISTAT); };
  if (onSequentialForm(form, inputSlot(), read)) return;
  if (form == "KELDAT") {
    readDirectPart(NAME, NWG, IREF, NREF, IPNT, REC, MAXW, ISTAT);
  } else {
    impossibleFileType("GREM73", form, ISTAT, true);
  }
}

}  // namespace

void PRES73(std::string_view NAME, Int NWG, Real4* REC, Int& NREC, Int& ISTAT) {
  writeRecordT(NAME, NWG, REC, NREC, ISTAT, false);
}
void PRES73_R(std::string_view NAME, Int NWG, Real4* REC, Int& NREC, Int& ISTAT) {
  writeRecordT(NAME, NWG, REC, NREC, ISTAT, true);
}
void PRES73_D(std::string_view NAME, Int NWG, Real* REC, Int& NREC, Int& ISTAT) {
  writeRecordT(NAME, NWG, REC, NREC, ISTAT, false);
}

void PREM73(std::string_view NAME, Int NWG, const Int* IREF, Int NIREF, Int IPREC, Real4* REC,
            Int& NREC, Int& ISTAT) {
  continueRecordT(NAME, NWG, IREF, NIREF, IPREC, REC, NREC, ISTAT);
}
void PREM73_R(std::string_view NAME, Int NWG, const Int* IREF, Int NIREF, Int IPREC, Real4* REC,
              Int& NREC, Int& ISTAT) {
  continueRecordT(NAME, NWG, IREF, NIREF, IPREC, REC, NREC, ISTAT);
}
void PREM73_D(std::string_view NAME, Int NWG, const Int* IREF, Int NIREF, Int IPREC, Real* REC,
              Int& NREC, Int& ISTAT) {
  continueRecordT(NAME, NWG, IREF, NIREF, IPREC, REC, NREC, ISTAT);
}

void PTAB73(std::string_view NAME, const Int* ITAB, Int NTAB, Int& ISTAT) {
  ++layerWrites;
  const std::string_view form = outputForm();
  auto write = [&](SequentialForm& f) { writeSequentialDefinition(f, NAME, ITAB, NTAB, ISTAT); };
  if (onSequentialForm(form, outputSlot(), write)) return;
  if (form == "KELDAT") {
    if (!outputIsReadOnly("PTAB73", ISTAT)) establishPointerTable(NAME, ITAB, NTAB, ISTAT);
  }
}

void GREC73(std::string& NAME, Int& NWG, Real4* REC, Int& MAXW, Int& ISTAT) {
  readRecordT(NAME, NWG, REC, MAXW, ISTAT, "GREC73");
}
void GREC73_R(std::string& NAME, Int& NWG, Real4* REC, Int& MAXW, Int& ISTAT) {
  readRecordT(NAME, NWG, REC, MAXW, ISTAT, "GREC73_R");
}
void GREC73_D(std::string& NAME, Int& NWG, Real* REC, Int& MAXW, Int& ISTAT) {
  readRecordT(NAME, NWG, REC, MAXW, ISTAT, "GREC73");
}

void GREM73(std::string_view NAME, Int& NWG, const Int* IREF, Int NREF, Int IPNT, Real4* REC,
            Int& MAXW, Int& ISTAT) {
  readPartT(NAME, NWG, IREF, NREF, IPNT, REC, MAXW, ISTAT);
}
void GREM73_R(std::string_view NAME, Int& NWG, const Int* IREF, Int NREF, Int IPNT, Real4* REC,
              Int& MAXW, Int& ISTAT) {
  readPartT(NAME, NWG, IREF, NREF, IPNT, REC, MAXW, ISTAT);
}
void GREM73_D(std::string_view NAME, Int& NWG, const Int* IREF, Int NREF, Int IPNT, Real* REC,
              Int& MAXW, Int& ISTAT) {
  readPartT(NAME, NWG, IREF, NREF, IPNT, REC, MAXW, ISTAT);
}

void writeRecordKeeping(std::string_view NAME, Int NWG, Real4* REC, Int& NREC, Int& ISTAT, bool KEEP) {
  RecordLayerState& L = recordLayer;
  const bool held = keptRecordsHold();
  const Int file = outputFile(), given = NREC, generation = L.directoryGeneration;
  PRES73(NAME, NWG, REC, NREC, ISTAT);
  // A new record written whole into a directory that stayed as it was cannot have touched the
  // records kept; anything else may have.
  if (!held || file != kept.file || ISTAT != 0 || safe.IERR() < 0 || L.directoryGeneration != generation)
    kept.used = 0;
  if (ISTAT != 0 || safe.IERR() < 0 || file <= 0 || (!KEEP && kept.used == 0)) return;
  if (kept.checked != L.directoryGeneration || kept.file != file) {
    kept.checked = L.directoryGeneration;
    kept.readable = inputFile() == file && outputForm() == "KELDAT" && inputForm() == "KELDAT" && ISWP00(0, file) <= 0;
  }
  // The entry the write identified leads the writing look-ups.
  const Int k = L.lookupCache[0][0];
  const Int IDGR = k >= 1 && k <= kDirectoryEntries ? idgrOf(k) : 0;
  if (KEEP && kept.readable && IDGR > 0 && NWG >= 1 && NWG <= kKeptRecordWords && given >= NWG &&
      REC[0] == static_cast<Real4>(NWG) && L.word(IDGR, 6) == file && L.name(k).size() == 8) {
    std::uint64_t entry = 0;
    std::memcpy(&entry, L.name(k).data(), sizeof entry);
    if (entry == nameKey(NAME)) {
      KeptRecord& r = kept.records[static_cast<std::size_t>(kept.next)];
      kept.next = kept.next + 1 == kKeptRecords ? 0 : kept.next + 1;
      kept.used = std::min(kept.used + 1, kKeptRecords);
      r.name = entry;
      r.IDGR = IDGR;
      r.words.resize(static_cast<std::size_t>(NWG));
      std::memcpy(r.words.data(), REC, static_cast<std::size_t>(NWG) * sizeof(Real4));
      // Every item of the file, once until the watches end.
      if (kept.watched != file || kept.watchedEnds != matrixDataWatchEnds()) {
        watchMatrixDataItems(file, 1, INT64_MAX);
        kept.watched = file;
        kept.watchedEnds = matrixDataWatchEnds();
      }
    }
  }
  if (kept.used == 0) return;
  kept.file = file;
  kept.writes = layerWrites;
  kept.generation = L.directoryGeneration;
  kept.watch = matrixDataWatchCount(file);
  kept.watchEnds = matrixDataWatchEnds();
}

bool readKeptRecord(std::string_view NAME, Int& NWG, const Int* IREF, Int NREF, Real* REC, Int MAXW, Int& ISTAT) {
  if (NREF < 1 || NREF > 3 || IREF == nullptr || !keptRecordsHold() || inputFile() != kept.file ||
      recordLayer.printSwitch > 2 || safe.IERR() < 0 || safe.IPSWMD() != 0 || safe.IPSWCD() != 0)
    return false;
  const std::uint64_t key = nameKey(NAME);
  // The newest copy first: the reference words tell a record of the group from the others (a
  // word that holds its reference exactly; the layer would take any word rounding to it, and such
  // a record is simply read).
  const KeptRecord* r = nullptr;
  for (Int k = 1, at = kept.next; k <= kept.used && r == nullptr; ++k) {
    at = at == 0 ? kKeptRecords - 1 : at - 1;
    const KeptRecord& c = kept.records[static_cast<std::size_t>(at)];
    if (c.name != key || static_cast<Int>(c.words.size()) <= NREF) continue;
    bool same = true;
    for (Int j = 0; j < NREF; ++j) same = same && Real(c.words[static_cast<std::size_t>(j + 1)]) == Real(IREF[j]);
    if (same) r = &c;
  }
  if (r == nullptr) return false;
  // The group as GRES73 finds it while the directory stands as at the writing: references in its
  // table, in words 2 on of a record of a type that keeps them there, a record it holds whole.
  RecordLayerState& L = recordLayer;
  const Int IDGR = r->IDGR, code = L.word(IDGR, 7), nref = code % 10, IREC = (code % 100) / 10;
  const Int n = static_cast<Int>(r->words.size());
  if (nref != NREF || IREC == 5 || IREC == 3 || L.word(IDGR, 4) < 1 || n <= nref || n > MAXW) return false;
  const Int sizes[3] = {nref == 1 ? L.word(IDGR, 3) : L.word(IDGR, 4), L.word(IDGR, 15), L.word(IDGR, 16)};
  for (Int j = 0; j < nref; ++j)
    if (IREF[j] < 1 || IREF[j] > sizes[j]) return false;
  L.word(IDGR, 5) = IREF[0];
  if (nref >= 2) L.word(IDGR, 17) = IREF[1];
  if (nref >= 3) L.word(IDGR, 18) = IREF[2];
  widen(r->words.data(), n, REC);
  NWG = n;
  ISTAT = 0;
  return true;
}

void forgetKeptRecords() { kept.used = 0; }

}  // namespace pelmox
