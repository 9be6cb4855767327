// Superelement references of direct-access interface files, and releasing, deleting and
// emptying data groups.
#include "results/superelement_references.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/packed_text_order.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/flush_and_close.hpp"
#include "datahandling/matrix_data_files.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "results/data_group_table.hpp"
#include "results/key_table.hpp"
#include "results/pointer_tables.hpp"
#include "results/record_layer_state.hpp"
#include "shell/text_packing.hpp"

namespace pelmox {

namespace {

// Saves and restores the in-memory directory of data groups per superelement reference on a
// direct-access file. PSEL73 writes the group headers and a directory table named PTAB, then
// enters the directory's address in a RESULTS record of the file's key table; CSEL73 walks the
// same key table to that record and rebuilds the entries from it. RSEL73 forgets entries in
// memory, DSEL73 also gives back their records and tables, and ESEL73 starts the file with an
// empty key table. They share the words, names and count of recordLayer and the selected reference
// of each file slot, and they pass I/O trouble through IERR, negative meaning failure.
constexpr Int kOtherRecordLimit = 1000;

// Word n of directory entry IDGR, as a reference that can be assigned. As used here, word 2 is the
// table's address, 3 and 4 are sizes with -1 in word 4 marking a scratch array, 6 is the file, 7
// the type code whose last digit is the number of references, 10 the header's address, 11 the
// address of its slot in the stored directory and 12 the superelement reference.
Int& W(Int IDGR, Int n) { return recordLayer.word(IDGR, n); }

Int dhsParameter(std::string_view name) {
  Int v = 0;
  IDHS00(name, v, 2);
  return v;
}

// Groups that CSEL73 leaves in memory when another reference is selected. RSEL73 and DSEL73 make
// their own test, which does not include HSUPSTAT.
bool kept(const std::string& name) {
  return name == "HIERARCH" || name == "HSUPTRAN" || name == "HSUPSTAT";
}

// Clears entry K (its name and the words the caller names) and lowers the count when K is the
// last entry counted.
void clearEntry(Int k, bool keep11and12) {
  const Int idgr = idgrOf(k);
  for (Int n = 1; n <= kEntryWords; ++n)
    if (!(keep11and12 && (n == 11 || n == 12))) W(idgr, n) = 0;
  recordLayer.name(k) = std::string(8, ' ');
  // The count drops by one at most. With a count of 5 and entry 4 already blank, clearing 5 leaves
  // 4; trimDirectory then brings it to 3.
  if (k == recordLayer.directoryCount) recordLayer.directoryCount -= 1;
  forgetLookups();
}

// Lowers the directory count past the blank entries at its end.
void trimDirectory() {
  RecordLayerState& L = recordLayer;
  while (L.directoryCount > 0 && blankText(L.name(L.directoryCount))) L.directoryCount -= 1;
}

// A data-group header on FILE at Z: packed name (as 4-byte words or as integers by the
// file's integer width), repaired for byte order; L is the word after the name.
struct GroupHeader {
  std::string name;
  Int nameWords = 0;
  Int length = 0;
  Int first = 0;  // the header's first word as read
};

// Returns false only on a read error. A damaged header still returns true, with a blank name and
// length 0, so callers must test the name and length themselves.
bool readGroupHeader(Int file, Int Z, GroupHeader& h) {
  Int4 w[kPackedTextWords] = {};
  Int ip = Z;
  if (MDIP02(file) >= 2) {
    Int six[6];
    MARI02(file, ip, 6, six);
    for (int i = 0; i < 6; ++i) w[i] = static_cast<Int4>(six[i]);
  } else {
    MARS02(file, ip, 6, w);
  }
  if (safe.IERR() < 0) return false;
  // Kept as read, so that CSEL73 can tell an empty header (0) from a damaged one.
  h.first = w[0];
  // The low byte of the first word counts the words of the packed name, this word included; an
  // eight-character name takes 3, and the length then stands in w[3].
  h.nameWords = w[0] % 256;
  // Six words were read, so 5 is the largest count for which w[nameWords] below is still one of
  // them.
  if (h.nameWords < 1 || h.nameWords > 5) {
    h.name = std::string(8, ' ');
    h.length = 0;
    return true;
  }
  BSWP73(file, w, h.nameWords);
  h.name = unpackText(w, 8);
  h.length = w[h.nameWords];
  return true;
}

// Reads N integer fields of FILE from IP into OUT in blocks of 300.
bool readIntegers(Int file, Int ip, Int n, Int* out) {
  // With n = 301 this makes two reads, of 300 and 1 integers. With n of 0 or less nothing is read
  // and the result is true.
  for (Int done = 0; done < n; done += 300) {
    Int p = ip + done;
    MARI02(file, p, std::min<Int>(300, n - done), out + done);
    if (safe.IERR() < 0) return false;
  }
  return true;
}

// Returns void so that PSEL73 can leave with "return pselError(...)". An empty text prints just
// the error return line.
void pselError(Int& ISTAT, Int status, std::string_view text) {
  ISTAT = status;
  if (!text.empty()) layerPrint(text);
  printLayerErrorReturn("PSEL73", ISTAT);
}

// The lines that explain the error are printed by the caller beforehand. The status comes by
// value, so passing ISTAT itself is fine.
void cselError(Int& ISTAT, Int status) {
  ISTAT = status;
  printLayerErrorReturn("CSEL73", ISTAT);
}

// Gives back the table of entry IDGR (scratch array, control data or file); false on failure.
bool releaseTable(Int IDGR, Int& ISTAT, std::string_view routine) {
  if (W(IDGR, 4) == -1) {
    if (!releaseScratchArray(IDGR)) {
      ISTAT = -7311;
      layerPrint("     Scratch array not available.");
      printLayerErrorReturn(routine, ISTAT);
      return false;
    }
    if (recordLayer.printSwitch > 1)
      layerPrint("     Scratch array released. IDGR: " + recordLayer.name(entryOf(IDGR)) + fmtInt(W(IDGR, 1), 4));
    return true;
  }
  // One more than the number of slots, because slot 0 stands in front of them.
  const Int size = tableSlots(IDGR) + 1;
  // A positive word 1 means the table is held in control data; otherwise it is on the file, if it
  // has both a file and an address.
  if (W(IDGR, 1) > 0) RECD03(W(IDGR, 1), W(IDGR, 2), size);
  else if (W(IDGR, 6) > 0 && W(IDGR, 2) > 0) REMI03(W(IDGR, 6), W(IDGR, 2), size);
  if (safe.IERR() < 0) {
    ISTAT = -7322;
    layerPrint("     Failure to release pointer table.");
    safe.IERR() = 0;
    printLayerErrorReturn(routine, ISTAT);
    return false;
  }
  // A positive IERR counts as a warning here and is reset, so that the next call does not take it
  // for its own.
  if (safe.IERR() > 0) safe.IERR() = 0;
  return true;
}

// Gives back the records of entry IDGR, walking its table in order; false on an error.
bool releaseRecords(Int IDGR, Int& ISTAT, std::string_view routine) {
  const std::string& name = recordLayer.name(entryOf(IDGR));
  const Int nref = W(IDGR, 7) % 10;
  const bool chained = W(IDGR, 7) / 10 % 10 == 5;
  const bool twice = groupPrecision(IDGR) >= 2;
  const Int file = W(IDGR, 6);
  // How far the table is walked: word 3 with at most one reference, word 5 for a scratch table
  // with more, and otherwise the full number of slots.
  Int positions = 0;
  if (nref <= 1 || W(IDGR, 4) == -1) positions = nref <= 1 ? W(IDGR, 3) : W(IDGR, 5);
  else positions = tableSlots(IDGR);
  // Bounds the steps along one chain, so that links leading back to an earlier record cannot keep
  // the loop running. The bound is at least 1.
  const Int limit = std::max<Int>(IFNW03(file, 1), 0) * 2 + 1;
  for (Int s = 1; s <= positions; ++s) {
    Int P = 0;
    if (!readTableSlot(IDGR, s, P)) {
      ISTAT = -7324;
      layerPrint("     Error reading pointer table.");
      printLayerErrorReturn(routine, ISTAT);
      return false;
    }
    for (Int steps = 0; P > 0 && steps < limit; ++steps) {
      const Int lw = twice ? 1 : linkWords(file);
      // The link must be read before the record is released, since it lies in the words that are
      // given back.
      const Int next = chained ? readLinkWord(file, P, twice) : 0;
      Real4 first = 0.0f;
      if (twice) {
        Real d = 0.0;
        Int ip = P;
        MARD02(file, ip, 1, &d);
        first = static_cast<Real4>(d);
      } else {
        Int ip = P;
        MARS02(file, ip, 1, &first);
      }
      // The first value of a record is its length in words, stored as a real number.
      const Int NW = nearest(first);
      // A length of 0 or less ends this chain with the positive status 7306; the walk goes on with
      // the next slot.
      if (safe.IERR() >= 0 && NW <= 0) {
        ISTAT = 7306;
        if (recordLayer.printSwitch > 0) layerPrint("     Record does not exist, IDGR: " + name + " IREF:" + fmtInt(s, 8));
        break;
      }
      if (safe.IERR() >= 0) {
        // In a chained group the link stands in front of the record and is released with it. With
        // lw = 1, P = 101 and NW = 20, the 21 words from 100 are given back.
        const Int at = chained ? P - lw : P;
        const Int n = chained ? NW + lw : NW;
        if (twice) REMD03(file, at, n);
        else REMS03(file, at, n);
      }
      // This also catches a failed read of the link or length above, as the steps between are
      // skipped when IERR is negative.
      if (safe.IERR() < 0) {
        ISTAT = -7328;
        layerPrint("     Failure to release record.");
        safe.IERR() = 0;
        printLayerErrorReturn(routine, ISTAT);
        return false;
      }
      if (safe.IERR() > 0) {
        safe.IERR() = 0;
        return true;
      }
      P = next;
    }
  }
  // Reaching the end of a group with two or more references sets 7303, replacing a 7306 from the
  // walk. The result is still true, so callers must not take the positive status for a failure.
  if (nref >= 2) {
    ISTAT = 7303;
    if (recordLayer.printSwitch > 0) layerPrint("     End of data group type." + name);
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Storing a superelement reference
// ---------------------------------------------------------------------------------------

void PSEL73(Int ISEL, Int& ISTAT) {
  // Three stages: build the PTAB directory on the output file, write each group's header and enter
  // its address in the directory, then put the directory's address in the key table. The key table
  // comes last, so it does not point to a directory that is still being filled. An output that is
  // not KELDAT returns 0 with nothing done.
  ISTAT = 0;
  if (outputForm() != "KELDAT") return;
  if (outputIsReadOnly("PSEL73", ISTAT)) return;
  RecordLayerState& L = recordLayer;
  const Int file = outputFile();
  if (ISEL == 0) {
    layerPrint("  ** Superelement reference" + fmtInt(0, 6) + " should not be used.");
    layerPrint("     it may not be uniquely restored.");
  }
  // Taken before PTAB is established, so the directory gets one slot for each entry counted until
  // now, and slot j belongs to entry j.
  const Int NDG = L.directoryCount;
  const Int sizes[3] = {NDG, 0, 0};
  Int st = 0;
  establishPointerTable("PTAB", sizes, 1, st);
  Int ptab = 0, nref = 0, irec = 0;
  IDGW73("PTAB", ptab, nref, irec, st);
  forgetLookups();
  if (ptab == 0) return pselError(ISTAT, -7314, "     Error writing to pointer table.");
  // A scratch table is closed first; words 2 and 10, read next, are then used as addresses on the
  // file.
  if (W(ptab, 4) == -1) PTCL73("PTAB", st);
  if (ResultsFileSlot* out = outputSlot()) out->directoryAddress = W(ptab, 10);
  const Int dirBase = W(ptab, 2);
  // Slot 0 receives the superelement reference. With a header of five integers, dirBase - 2 is the
  // fourth of them, which CSEL73 reads back as the number of slots.
  if (W(ptab, 6) > 0 && dirBase > 2) {
    Int ip = dirBase;
    MAWI02(file, ip, 1, &ISEL);
    ip = dirBase - 2;
    MAWI02(file, ip, 1, &NDG);
  }
  if (safe.IERR() < 0) return pselError(ISTAT, -7314, "     Error writing to pointer table.");
  auto writeSlot = [&](Int j, Int v) {
    Int ip = dirBase + j;
    MAWI02(file, ip, 1, &v);
    return safe.IERR() >= 0;
  };
  // Runs from the last entry down, so that the count can be lowered when the last one is a PTAB
  // entry.
  for (Int j = std::min<Int>(NDG, kDirectoryEntries); j >= 1; --j) {
    const Int idgr = idgrOf(j);
    const std::string name = L.name(j);
    // The directory must not list itself or an earlier directory, so such an entry loses its name
    // and its slot becomes 0.
    if (name == "PTAB    ") {
      L.name(j) = std::string(8, ' ');
      if (j == L.directoryCount) L.directoryCount -= 1;
      if (!writeSlot(j, 0)) return pselError(ISTAT, -7314, "     Error writing to pointer table.");
      continue;
    }
    // A 0 keeps slot numbers equal to entry numbers; CSEL73 skips it when restoring.
    if (blankText(name) || W(idgr, 6) != file) {
      if (!writeSlot(j, 0)) return pselError(ISTAT, -7314, "     Error writing to pointer table.");
      continue;
    }
    // A group without a reference is claimed by ISEL. One that belongs to another reference gets a
    // 0 in this directory and stays unchanged in memory.
    if (W(idgr, 12) == 0) W(idgr, 12) = ISEL;
    if (W(idgr, 12) != ISEL) {
      if (!writeSlot(j, 0)) return pselError(ISTAT, -7314, "     Error writing to pointer table.");
      continue;
    }
    // The table must have left its scratch array before the header that gives its address is
    // saved.
    if (W(idgr, 4) == -1) PTCL73(name, st);
    if (W(idgr, 6) > 0 && W(idgr, 2) > 2) {
      PHED73(name, idgr, W(idgr, 7) % 10, st);
      if (st < 0) return pselError(ISTAT, -7314, "");
    } else {
      // A group without a table address on the file is only reported; the store goes on.
      layerPrint("     Error writing to pointer table.");
      layerPrint("IDGR: " + name + " FILE:" + fmtInt(W(idgr, 6), 4) + " POINTER:" + fmtInt(W(idgr, 2), 12) +
                 " SIZE:" + fmtInt(W(idgr, 3), 10));
    }
    if (!writeSlot(j, W(idgr, 6) > 0 ? W(idgr, 10) : 0))
      return pselError(ISTAT, -7314, "     Error writing to pointer table.");
    W(idgr, 11) = dirBase + j;
    if (L.printSwitch > 2)
      layerPrint("     PSEL73, Data group header saved, IDGR: " + name + " NREF:" + fmtInt(W(idgr, 7) % 10, 3) +
                 " IND:" + fmtInt(idgr, 5) + " NWALL:" + fmtInt(W(idgr, 4), 10));
  }
  const Int directory = W(ptab, 10);

  // Walk the key table to the record of ISEL or to its end.
  Int nspi = 1, blockEnd = kFirstKeyBlockWords, newBlock = 0, others = 0, address = 1;
  // Limits the number of records visited, so that extension records that lead back cannot loop
  // without end.
  const Int limit = keyWalkLimit(file);
  for (Int step = 0;; ++step) {
    KeyRecord rec;
    if (step > limit || !readKeyRecord(file, address, rec))
      return pselError(ISTAT, -7324, "     Error reading pointer table.");
    const std::string& n = rec.name;
    if (n == "KELDAT  " || n == "SCRATCH ") {
      // nspi tells how many 4-byte words an address takes in this key table. It decides where the
      // later fields stand, so it must be known before the records that follow are read.
      nspi = rec.length > 3 ? rec.word(4) : 1;
      address = rec.next();
    } else if (n == "ALLOCATE") {
      // The size for a possible new key block, used only if the table has to be extended at its
      // end.
      newBlock = rec.word(nspi >= 2 ? 16 : 8) - 1;
      address = rec.next();
    } else if (n == "IEXT    ") {
      const Int a = keyAddress(rec, 3, nspi);
      // The size follows the address, so it is word 5 after a two-word address and word 4 after a
      // one-word one. A block at 1001 with 500 words ends at 1500.
      blockEnd = a + rec.word(nspi >= 2 ? 5 : 4) - 1;
      address = a;
    } else if (n == "RESULTS ") {
      if (rec.word(2) != ISEL) {
        address = rec.next();
        continue;
      }
      // The record is rewritten in place with its own five words; only the address changes, as
      // words 3 and 4 or just word 3.
      std::array<Int4, 5> block{5, static_cast<Int4>(ISEL), 0, 0, 0};
      for (Int i = 0; i < 5; ++i) block[static_cast<std::size_t>(i)] = static_cast<Int4>(rec.word(i + 1));
      const Int old = keyAddress(rec, 3, nspi);
      if (nspi >= 2) std::memcpy(&block[2], &directory, 8);
      else block[2] = static_cast<Int4>(directory);
      writeKeyRecord(file, address, "RESULTS", block);
      ISTAT = 7342;
      // The key table must point to the new directory on the file before the old one is released
      // below. In the reverse order a failure would leave it pointing to freed space.
      FLSH02(file);
      if (safe.IERR() < 0) return pselError(ISTAT, -7315, "     Error writing to addressable results file.");
      GroupHeader h;
      // The old space is given back only if a PTAB header is still found there.
      if (old > 0 && readGroupHeader(file, old, h) && h.name == "PTAB    ") {
        Int blockWords[8] = {};
        if (h.length >= 4 && readIntegers(file, old + h.nameWords, std::min<Int>(h.length, 8), blockWords)) {
          const Int N = blockWords[3] % 1073741824;
          // The old directory is its name words, its header integers and slots 0 to N. With 3 name
          // words, 5 integers and 12 slots that is 3 + 5 + 1 + 12 = 21 words.
          REMI03(file, old, h.nameWords + h.length + 1 + N);
          if (safe.IERR() > 0) safe.IERR() = 0;
        }
      }
      if (safe.IERR() < 0) {
        safe.IERR() = 0;
        return pselError(ISTAT, -7324, "     Error reading pointer table.");
      }
      if (L.printSwitch > 1)
        layerPrint("     Superelement reference already exists, IDGR: PTAB     IREF:" + fmtInt(ISEL, 8));
      break;
    } else if (n == "IEND    ") {
      const Int U = address;
      std::array<Int4, 5> results{5, static_cast<Int4>(ISEL), 0, 0, 0};
      if (nspi >= 2) std::memcpy(&results[2], &directory, 8);
      else results[2] = static_cast<Int4>(directory);
      const std::array<Int4, 5> end{5, 0, 0, 0, 0};
      // Room is needed for two records of name words plus 5. With 3 name words and U = 101,
      // RESULTS takes 101 to 108 and IEND 109 to 116, and the test asks for a blockEnd above 117.
      if (blockEnd > U + 2 * rec.nameWords + 10) {
        writeKeyRecord(file, U, "RESULTS", results);
        writeKeyRecord(file, U + 8, "IEND", end);
      } else {
        const Int size = newBlock > 0 ? newBlock : kFirstKeyBlockWords;
        Int f = file;
        // No room is left, so a further block is allocated for the two records and linked to the
        // present one.
        const Int A = IAMS03(f, size);
        if (safe.IERR() < 0) return pselError(ISTAT, -7318, "     Error in allocation of result file record.");
        if (A > 2147483640) layerPrint("     Large extension pointer" + fmtInt(A, 14));
        std::array<Int4, 5> ext{5, 0, 0, 0, 0};
        // The size goes into word 5 or 4, matching where the walk above reads it from an IEXT
        // record.
        if (nspi >= 2) {
          std::memcpy(&ext[2], &A, 8);
          ext[4] = static_cast<Int4>(size);
        } else {
          ext[2] = static_cast<Int4>(A);
          ext[3] = static_cast<Int4>(size);
        }
        writeKeyRecord(file, A, "RESULTS", results);
        writeKeyRecord(file, A + 8, "IEND", end);
        // Written last: until IEXT replaces the old IEND at U, a walk still ends there and does
        // not enter the new block.
        writeKeyRecord(file, U, "IEXT", ext);
      }
      if (safe.IERR() < 0) return pselError(ISTAT, -7315, "     Error writing to addressable results file.");
      FLSH02(file);
      if (safe.IERR() < 0) return pselError(ISTAT, -7315, "     Error writing to addressable results file.");
      break;
    } else {
      if (++others >= kOtherRecordLimit)
        return pselError(ISTAT, -7344, "     Impossible to update file key table.");
      // A record without a length gives no dependable way to the next one, so the walk stops.
      if (rec.length < 1) return pselError(ISTAT, -7324, "     Error reading pointer table.");
      address = rec.next();
    }
  }
  // The directory is now on the file, so its entry in memory is dropped. The groups themselves
  // stay in memory.
  W(ptab, 6) = 0;
  W(ptab, 2) = 0;
  L.name(entryOf(ptab)) = std::string(8, ' ');
  forgetLookups();
  trimDirectory();
  // A following selection of ISEL on the same file needs no restore.
  if (ResultsFileSlot* in = inputSlot(); in && in->file == file && inputForm() == "KELDAT") in->selected = ISEL;
}

// ---------------------------------------------------------------------------------------
// Selecting a superelement reference
// ---------------------------------------------------------------------------------------

void CSEL73(Int& ISEL, Int& ISTAT) {
  // Drops this file's groups from memory, finds the RESULTS record of ISEL in the key table and
  // rebuilds an entry for each header its directory lists. ISEL is also an output: 0 asks for the
  // first reference on the file and comes back as that reference.
  ISTAT = 0;
  ResultsFileSlot* in = inputSlot();
  if (inputForm() != "KELDAT") {
    if (safe.IERR() < 0) {
      layerPrint("     Error reading addressable result file.");
      cselError(ISTAT, -7325);
    }
    return;
  }
  // Nothing is read for a reference already selected; PSEL73 relies on this when it marks the
  // reference it has just stored.
  if (in->selected == ISEL) return;
  // Stays -1 until the restore is complete, so that after a failure the next call reads the
  // directory again.
  in->selected = -1;
  RecordLayerState& L = recordLayer;
  const Int file = in->file;
  for (Int k = std::min<Int>(L.directoryCount, kDirectoryEntries); k >= 1; --k) {
    const Int idgr = idgrOf(k);
    const std::string& name = L.name(k);
    if (blankText(name)) {
      if (k == L.directoryCount) L.directoryCount -= 1;
      continue;
    }
    // Groups of other files, and those that outlive a change of reference, stay.
    if (W(idgr, 6) != file || kept(name)) continue;
    if (W(idgr, 4) == -1) {
      releaseScratchArray(idgr);
    } else if (W(idgr, 3) != 0 && W(idgr, 1) > 0) {
      // Only the copy in control data is given back. A table on the file belongs to a stored
      // superelement and must remain.
      RECD03(W(idgr, 1), W(idgr, 2), tableSlots(idgr) + 1);
      if (safe.IERR() > 0) safe.IERR() = 0;
    }
    clearEntry(k, false);
  }
  trimDirectory();
  forgetLookups();

  // Walk the key table for the reference.
  Int nspi = 1, address = 1, others = 0;
  bool restarted = false;
  KeyRecord found;
  const Int limit = keyWalkLimit(file);
  for (Int step = 0;; ++step) {
    KeyRecord rec;
    if (step > limit || !readKeyRecord(file, address, rec)) {
      layerPrint("     Error reading addressable result file.");
      return cselError(ISTAT, -7325);
    }
    if (L.printSwitch > 2) layerPrint("     CSEL73, Text: " + rec.name);
    const std::string& n = rec.name;
    if (n == "KELDAT  " || n == "SCRATCH ") {
      nspi = rec.length > 3 ? rec.word(4) : 1;
      address = rec.next();
    } else if (n == "ALLOCATE") {
      address = rec.next();
    } else if (n == "IEXT    ") {
      address = keyAddress(rec, 3, nspi);
    } else if (n == "RESULTS ") {
      if (L.printSwitch > 4)
        layerPrint("     CSEL73, Text: " + n + " Record:" + fmtInt(rec.word(1), 8) + fmtInt(rec.word(2), 8) +
                   fmtInt(rec.word(3), 12) + fmtInt(rec.word(4), 8) + fmtInt(rec.word(5), 8));
      if (rec.word(2) == ISEL || ISEL == 0) {
        ISEL = rec.word(2);
        found = rec;
        break;
      }
      address = rec.next();
    } else if (n == "IEND    ") {
      ISTAT = 7345;
      safe.IERR() = 0;
      if (L.printSwitch > 0) layerPrint("     Specified Reference not found. IREF:" + fmtInt(ISEL, 8));
      // Reference 1 falls back to the first one present: on a file that holds just reference 7, a
      // call with ISEL = 1 starts again with 0 and returns 7. The walk state is reset because the
      // table is read from its beginning.
      if (ISEL == 1 && !restarted) {
        ISEL = 0;
        restarted = true;
        address = 1;
        nspi = 1;
        others = 0;
        continue;
      }
      return;
    } else {
      if (++others >= kOtherRecordLimit || rec.length < 1) {
        ISTAT = -7346;
        safe.IERR() = 0;
        if (L.printSwitch > 0) {
          layerPrint("     Superelement result data not found. IREF:" + fmtInt(ISEL, 8));
          layerPrint("     CSEL73, Text: " + n);
        }
        return cselError(ISTAT, ISTAT);
      }
      address = rec.next();
    }
  }

  const Int A = keyAddress(found, 3, nspi);
  in->directoryAddress = A;
  auto readFailure = [&](Int pointer) {
    layerPrint("     Error reading pointer table.");
    layerPrint("     File:" + fmtInt(file, 4) + " Pointer:" + fmtInt(pointer, 12));
    safe.IERR() = 0;
    cselError(ISTAT, -7324);
  };
  GroupHeader dir;
  if (!readGroupHeader(file, A, dir)) return readFailure(A);
  // The upper limit 9 is the size of dirBlock, and the fourth integer, which gives the number of
  // slots, needs at least 4.
  if (dir.name != "PTAB    " || dir.length < 4 || dir.length > 9) {
    layerPrint(" *** Pointer table header is empty or destroyed.");
    layerPrint("     File:" + fmtInt(file, 4) + " Pointer:" + fmtInt(A, 12) + " Text:" + dir.name);
    return cselError(ISTAT, -7337);
  }
  Int dirBlock[9] = {};
  if (!readIntegers(file, A + dir.nameWords, dir.length, dirBlock)) return readFailure(A);
  const Int N = dirBlock[3] % 8192;
  // Slot 0 is read along with slots 1 to N, hence N + 1. A negative N gives a vector of one
  // element, no read and no groups.
  std::vector<Int> slots(static_cast<std::size_t>(std::max<Int>(N, 0) + 1));
  const Int slotBase = A + dir.nameWords + dir.length;
  if (!readIntegers(file, slotBase, N + 1, slots.data())) return readFailure(slotBase);

  for (Int i = 1; i <= N; ++i) {
    const Int Z = slots[static_cast<std::size_t>(i)];
    if (Z <= 0) continue;
    GroupHeader h;
    if (!readGroupHeader(file, Z, h)) return readFailure(Z);
    // An empty header costs just this group and the restore goes on, while a wrong name, length or
    // type code ends the selection.
    if (h.first == 0) {
      ISTAT = 7337;
      layerPrint(" *** Pointer table header is empty or destroyed.");
      layerPrint("     File:" + fmtInt(file, 4) + " Pointer:" + fmtInt(Z, 12) + " Text:" + h.name);
      continue;
    }
    if (blankText(h.name) || h.length < 5 || h.length > 9) {
      layerPrint(" *** Pointer table header is empty or destroyed.");
      layerPrint("     File:" + fmtInt(file, 4) + " Pointer:" + fmtInt(Z, 12) + " Text:" + h.name);
      return cselError(ISTAT, -7337);
    }
    // Integers beyond the header's length stay 0. b[0] is the length itself, so the type code is
    // b[1].
    Int b[9] = {};
    if (!readIntegers(file, Z + h.nameWords, h.length, b)) return readFailure(Z);
    // The type code: record type and precision, and at most three reference values, which
    // every reader takes as the count of its reference arrays.
    if (b[1] < 0 || b[1] >= 1000 || b[1] % 10 > 3) {
      layerPrint(" *** Pointer table header is empty or destroyed.");
      layerPrint("     File:" + fmtInt(file, 4) + " Pointer:" + fmtInt(Z, 12) + " Text:" + h.name +
                 " Type:" + fmtInt(b[1], 12));
      return cselError(ISTAT, -7337);
    }
    Int idgr = 0, nref = 0, irec = 0;
    IDGR73(h.name, idgr, nref, irec, ISTAT);
    // That a group is not yet in memory is normal here, so the status of the lookup is dropped.
    ISTAT = 0;
    Int k = 0;
    if (idgr > 0 && W(idgr, 6) == file) {
      k = entryOf(idgr);
    } else {
      for (Int j = 1; j <= kDirectoryEntries && k == 0; ++j) {
        const Int g = idgrOf(j);
        // The first entry that already holds this group, or is free, is taken. Free means a blank
        // name and no file; a blank name alone is not enough.
        if ((L.name(j) == h.name && W(g, 6) == file) || (blankText(L.name(j)) && W(g, 6) == 0)) k = j;
      }
      if (k == 0) {
        layerPrint("     Maximum number of Pointer tables exceeded.");
        return cselError(ISTAT, -7334);
      }
    }
    L.directoryCount = std::max(L.directoryCount, k);
    L.name(k) = h.name;
    const Int g = idgrOf(k);
    W(g, 6) = file;
    W(g, 10) = Z;
    W(g, 7) = b[1];
    W(g, 2) = b[2];
    W(g, 3) = b[3];
    W(g, 4) = b[4];
    const Int r = W(g, 7) % 10;
    if (h.length > 5) {
      // The longer header stores the further sizes in pairs, so words 13 and 15 come before 14 and
      // 16.
      W(g, 13) = b[5];
      W(g, 15) = b[6];
      W(g, 14) = b[7];
      W(g, 16) = b[8];
      W(g, 17) = W(g, 18) = 0;
      if (L.printSwitch > 2) layerPrint("     Expanded pointer table header " + h.name + " read from file.");
    } else if (r == 2) {
      // A short header packs two sizes into one integer: 1200045 gives 45 for word 13 and 12 for
      // word 3. The remainder must be taken before word 3 is divided.
      W(g, 13) = W(g, 3) % 100000;
      W(g, 3) /= 100000;
      W(g, 15) = W(g, 4) % 100000;
      W(g, 4) /= 100000;
      if (L.printSwitch > 0) layerPrint("     Pointer table header " + h.name + " expanded in memory.");
    } else if (r == 3) {
      // With three references each integer holds three sizes: 12034005 gives 5 for word 14, 34 for
      // word 13 and 12 for word 3, which is again reduced last.
      W(g, 14) = W(g, 3) % 1000;
      W(g, 13) = (W(g, 3) % 1000000) / 1000;
      W(g, 3) /= 1000000;
      W(g, 16) = W(g, 4) % 1000;
      W(g, 15) = (W(g, 4) % 1000000) / 1000;
      W(g, 4) /= 1000000;
      if (L.printSwitch > 0) layerPrint("     Pointer table header " + h.name + " expanded in memory.");
    } else {
      W(g, 13) = W(g, 14) = W(g, 15) = W(g, 16) = 0;
    }
    // No copy in control data exists yet; the restored entry refers to the table on the file.
    W(g, 1) = 0;
    W(g, 5) = 0;
    W(g, 8) = 0;
    W(g, 9) = L.defaultOrder;
    // The same slot address that PSEL73 keeps in word 11 when it stores the directory.
    W(g, 11) = slotBase + i;
    W(g, 12) = ISEL;
    forgetLookups();
    if (L.printSwitch > 2) layerPrint("     CSEL73, Data group restored, IDGR: " + h.name + fmtInt(g, 6));
  }
  in->selected = ISEL;
  if (safe.IERR() < 0) {
    layerPrint("     Error reading addressable result file.");
    cselError(ISTAT, -7325);
  }
}

// ---------------------------------------------------------------------------------------
// Releasing, deleting and emptying
// ---------------------------------------------------------------------------------------

void RSEL73(Int& ISTAT) {
  // Forgets the groups of the input and output files in memory and gives back their scratch
  // arrays. Records and tables on the files stay, so a later CSEL73 can restore what PSEL73
  // stored.
  ISTAT = 0;
  RecordLayerState& L = recordLayer;
  if (outputForm() == "KELDAT") {
    Int mode = 0;
    const bool split = SPLT00("GET", "SPLIT", mode);
    const Int in = inputFile(), out = outputFile();
    for (Int k = std::min<Int>(L.directoryCount, kDirectoryEntries); k >= 1; --k) {
      const Int idgr = idgrOf(k);
      const std::string name = L.name(k);
      if (blankText(name) || (W(idgr, 6) != in && W(idgr, 6) != out)) continue;
      // These two groups are forgotten only when SPLT00 reports a split.
      if ((name == "HIERARCH" || name == "HSUPTRAN") && !split) continue;
      if (L.printSwitch > 2)
        layerPrint("     RSEL73, Release of data group, IDGR: " + name + fmtInt(W(idgr, 7) % 10, 3) + fmtInt(idgr, 6) +
                   fmtInt(W(idgr, 4), 10));
      // On failure the routine stops here; entries with higher numbers are already cleared.
      if (W(idgr, 4) < 0 && !releaseScratchArray(idgr)) {
        ISTAT = -7311;
        layerPrint(" *** ERROR RSEL73, FLAG=" + fmtInt(ISTAT, 6) + " Scratch array not located.");
        return;
      }
      for (Int n = 1; n <= 12; ++n) W(idgr, n) = 0;
      L.name(k) = std::string(8, ' ');
      if (k == L.directoryCount) L.directoryCount -= 1;
      forgetLookups();
    }
    trimDirectory();
    if (ResultsFileSlot* o = outputSlot()) {
      o->directoryAddress = 0;
      o->selected = -1;
    }
  }
  if (inputForm() == "KELDAT") {
    inputSlot()->directoryAddress = 0;
    inputSlot()->selected = -1;
  }
}

// Unlike RSEL73, this also gives back the records and tables on the output file. HIERARCH,
// HSUPTRAN and the groups of other files stay. ISTAT may come back positive (7303 or 7306) after a
// complete run.
void DSEL73(Int& ISTAT) {
  ISTAT = 0;
  if (outputForm() != "KELDAT") return;
  if (outputIsReadOnly("DSEL73", ISTAT)) return;
  RecordLayerState& L = recordLayer;
  const Int out = outputFile();
  outputSlot()->directoryAddress = 0;
  for (Int k = std::min<Int>(L.directoryCount, kDirectoryEntries); k >= 1; --k) {
    const Int idgr = idgrOf(k);
    const std::string name = L.name(k);
    if (blankText(name) || name == "HIERARCH" || name == "HSUPTRAN") continue;
    if (W(idgr, 6) != out) continue;  // another file's groups stay
    if (L.printSwitch > 2)
      layerPrint("     DSEL73, Release of data group, IDGR: " + name + fmtInt(W(idgr, 7) % 10, 3) + fmtInt(idgr, 6) +
                 fmtInt(W(idgr, 4), 10));
    // Without a size in word 3 there are no records to walk, and only a scratch array may have to
    // be returned.
    if (W(idgr, 3) != 0) {
      // The records first (the table is still readable), then the table.
      if (W(idgr, 6) == out && !releaseRecords(idgr, ISTAT, "DSEL73")) return;
      if (!releaseTable(idgr, ISTAT, "DSEL73")) return;
    } else if (W(idgr, 4) == -1 && !releaseTable(idgr, ISTAT, "DSEL73")) {
      return;
    }
    // The directory slot address and the superelement reference, words 11 and 12, outlive the
    // deletion.
    clearEntry(k, true);
  }
  trimDirectory();
}

// Entries are forgotten only when the output is a KELDAT file, but the file slots are reset and
// the new key table is written in any case. If a table cannot be released, the routine returns
// before the file is emptied.
void ESEL73(Int IFILE, Int& ISTAT) {
  ISTAT = 0;
  RecordLayerState& L = recordLayer;
  if (outputForm() == "KELDAT") {
    outputSlot()->directoryAddress = 0;
    for (Int k = std::min<Int>(L.directoryCount, kDirectoryEntries); k >= 1; --k) {
      const Int idgr = idgrOf(k);
      const std::string name = L.name(k);
      if (blankText(name) || W(idgr, 6) != IFILE) continue;  // groups of other files stay
      if (L.printSwitch > 2)
        layerPrint("     ESEL73, Release of data group, IDGR: " + name + fmtInt(W(idgr, 7) % 10, 3) + fmtInt(idgr, 6) +
                   fmtInt(W(idgr, 4), 10));
      // The file is emptied below, so a table on it needs no release; a scratch or
      // control-data table is given back to its array.
      const bool heldInArrays = W(idgr, 4) == -1 || W(idgr, 1) > 0;
      if (heldInArrays && !releaseTable(idgr, ISTAT, "ESEL73")) return;
      clearEntry(k, false);
    }
    trimDirectory();
  }
  // A Keldat slot of the emptied file keeps no selected reference: the next selection walks
  // the new, empty key table.
  for (ResultsFileSlot& slot : L.slots) {
    // A test for the beginning of the form, so longer forms that start with KELDAT match as well.
    if (slot.file == IFILE && slot.form.rfind("KELDAT", 0) == 0) {
      slot.selected = -1;
      slot.directoryAddress = 0;
    }
  }
  const Int nwr = dhsParameter("NWR");
  Int A = 1;
  ALMD03(IFILE, nwr, IFILE + 9, 2000000000, "EMPTY", A);
  // A lone IEND record is a complete, empty key table: CSEL73 ends there with 7345, and PSEL73
  // puts its first RESULTS record in that place.
  if (safe.IERR() >= 0) writeKeyRecord(IFILE, A, "IEND", {5, 0, 0, 0, 0});
  if (safe.IERR() < 0) {
    ISTAT = -7329;
    layerPrint("     Error writing Keldat file header area.");
    safe.IERR() = 0;
    printLayerErrorReturn("ESEL73", ISTAT);
  }
}

// Clears the entries of every file in memory, returning scratch arrays but releasing nothing on
// the files or in control data. False means that a scratch array could not be returned.
bool forgetAllDataGroups() {
  RecordLayerState& L = recordLayer;
  for (Int k = std::min<Int>(L.directoryCount, kDirectoryEntries); k >= 1; --k) {
    const Int idgr = idgrOf(k);
    if (L.printSwitch > 2)
      layerPrint("     CLOS73, Release of data group, IDGR: " + L.name(k) + fmtInt(W(idgr, 7) % 10, 3) +
                 fmtInt(idgr, 6) + fmtInt(W(idgr, 4), 10));
    if (W(idgr, 4) < 0 && !releaseScratchArray(idgr)) return false;
    for (Int n = 1; n <= kEntryWords; ++n)
      if (n != 11 && n != 12) W(idgr, n) = 0;
    L.name(k) = std::string(8, ' ');
    // The count follows the walk, so after a failure at entry k it still covers entries 1 to k,
    // which have not been cleared.
    L.directoryCount = k - 1;
    forgetLookups();
  }
  L.directoryCount = 0;
  return true;
}

}  // namespace pelmox
