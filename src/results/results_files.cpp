// File selection of the record layer (SRES73) and its wind-up close (CLOS73).
#include "results/results_files.hpp"

#include <cstdlib>
#include <string>

#include "datahandling/flush_and_close.hpp"
#include "datahandling/safe_parameters.hpp"
#include "shell/file_opening.hpp"
#include "shell/program_start_stop.hpp"
#include "results/pointer_tables.hpp"
#include "results/key_table.hpp"
#include "results/record_layer_state.hpp"
#include "results/superelement_references.hpp"
#include "results/toolkit_version.hpp"

namespace pelmox {

namespace {

// Ties result files to the layer's ten slots and lets them go again. SRES73 settles the input side
// first and then the output side: it keeps the current slot, goes back to one that already has the
// same form and number, or fills the first free one, while a negative number releases a slot. The
// first "KELDAT" selection also sets up the directory and scratch arrays and walks the file's key
// table. CLOS73 drops the data groups, closes the direct-access files, and then the formatted ones
// if that went well.
void clearSlot(ResultsFileSlot& s) {
  s = ResultsFileSlot{};
}

// Gives a slot a new file: its number, form and a fresh sequential state.
void assignSlot(ResultsFileSlot& s, Int file, std::string_view form) {
  clearSlot(s);
  s.file = file;
  // The form is stored padded to 11 characters because findSlot compares it whole; an unpadded
  // "KELDAT" would never be found again.
  s.form = form11(form);
}

// Clears slot I and deselects it as the input or output slot.
void releaseSlot(Int i) {
  clearSlot(recordLayer.slot(i));
  // One slot may serve both sides, so both numbers are tested. A number left standing would make
  // the emptied slot look selected.
  if (recordLayer.inputSlot == i) recordLayer.inputSlot = 0;
  if (recordLayer.outputSlot == i) recordLayer.outputSlot = 0;
}

// Searches the slots for FORM and |FILE|; FREE receives the first free slot (0 none).
Int findSlot(std::string_view form, Int file, Int& freeSlot) {
  const std::string f = form11(form);
  freeSlot = 0;
  Int found = 0;
  for (Int i = 1; i <= kResultsSlots; ++i) {
    ResultsFileSlot& s = recordLayer.slot(i);
    // The sign is ignored in the search, so that -12 finds the slot of file 12; the caller then
    // looks at the sign to release it or select it.
    if (found == 0 && s.form == f && s.file == std::llabs(file)) found = i;
    // A slot is free only when its number is 0 and its form is blank.
    if (freeSlot == 0 && s.file == 0 && blankText(s.form)) freeSlot = i;
  }
  return found;
}

// Walks the key table of a Keldat input file: 0 when it holds a RESULTS record, 7341 else.
Int walkInputFile(Int file) {
  Int nspi = 1;
  Int address = 1;
  // Bounds the walk, so that a chain of records leading back to itself ends as well, with 7341.
  const Int limit = keyWalkLimit(file);
  // A record that cannot be read counts as an empty file and not as a failure, which is why IERR
  // is cleared with the status.
  auto empty = [&] {
    if (recordLayer.printSwitch > 0) layerPrint("     MD-file:" + fmtInt(file, 4) + " is empty.");
    safe.IERR() = 0;
    return Int{7341};
  };
  for (Int step = 0; step < limit; ++step) {
    KeyRecord rec;
    if (!readKeyRecord(file, address, rec)) return empty();
    // A length outside 1 to 100 is not accepted as a key record, and the walk ends before its
    // words are used.
    if (rec.length < 1 || rec.length > 100) return empty();
    const std::string& n = rec.name;
    if (n == "KELDAT  ") {
      // Kept for the address in a later IEXT record; a record of three words or fewer has no word
      // 4, and 1 is used.
      nspi = rec.length > 3 ? rec.word(4) : 1;
      address = rec.next();
    } else if (n == "SCRATCH " || n == "ALLOCATE" || n == "FILENAME" || n == "EXTEND  ") {
      address = rec.next();
    } else if (n == "IEXT    ") {
      // IEXT does not lead to the record behind it: the next address is worked out from its own
      // contents.
      address = keyAddress(rec, 3, nspi);
    } else if (n == "RESULTS ") {
      if (recordLayer.printSwitch > 0)
        layerPrint("     MD-file:" + fmtInt(file, 4) + " is direct access Results file.");
      return 0;
    } else {
      return empty();
    }
  }
  return empty();
}

// Walks the key table of a Keldat output file only to report a results file.
void walkOutputFile(Int file) {
  // Passes over fewer kinds of record than the input walk and returns nothing: any other name
  // simply ends it.
  Int nspi = 1;
  Int address = 1;
  const Int limit = keyWalkLimit(file);
  for (Int step = 0; step < limit; ++step) {
    KeyRecord rec;
    if (!readKeyRecord(file, address, rec)) break;
    const std::string& n = rec.name;
    if (n == "KELDAT  ") {
      nspi = rec.length > 3 ? rec.word(4) : 1;
      address = rec.next();
    } else if (n == "SCRATCH " || n == "ALLOCATE") {
      address = rec.next();
    } else if (n == "IEXT    ") {
      address = keyAddress(rec, 3, nspi);
    } else {
      if (n == "RESULTS " && recordLayer.printSwitch > 0)
        layerPrint("     MD-file:" + fmtInt(file, 4) + " is direct access Results file.");
      break;
    }
  }
  // The walk serves only a message, so a failed read must not look like an error of the selection.
  safe.IERR() = 0;
}

}  // namespace

void initialiseRecordLayer() {
  RecordLayerState& L = recordLayer;
  // A base other than 0 shows that the set-up has been done. Repeating it would drop the directory
  // and the record of scratch arrays in use.
  if (L.scratchBase != 0) return;
  L.directoryCount = 0;
  L.name(0) = std::string(8, ' ');
  L.defaultOrder = 1;
  forgetLookups();
  Int ncda = 0;
  IDHS00("NCDA", ncda, 2);
  if (ncda >= 50) {
    L.scratchCount = 5;
    L.scratchBase = 45;
  } else {
    L.scratchCount = 4;
    L.scratchBase = 5;
  }
  for (Int i = 0; i < 5; ++i) {
    // With base 45 the arrays are 46 to 50; with base 5 they are 6 to 9 and the fifth place stays
    // 0.
    L.scratchArray[static_cast<std::size_t>(i)] = i < L.scratchCount ? L.scratchBase + 1 + i : 0;
    L.scratchEntry[static_cast<std::size_t>(i)] = 0;
  }
}

void SRES73(Int& IIN, std::string_view CIN, Int& IOUT, std::string_view COUT, Int IPRINT,
            Int& ISTAT) {
  RecordLayerState& L = recordLayer;
  ISTAT = 0;
  // A selection may bring another file under a number already seen: nothing found or checked
  // before stands for it.
  forgetLookups();
  L.printSwitch = IPRINT;
  if (IPRINT > 2) {
    layerPrint("     Maintenance file is fortran unit" + fmtInt(safe.IW(), 4) + " Printswitch" +
               fmtInt(IPRINT, 4));
    layerPrint("     Input  result file is " + form11(CIN) + " Fortran unit" + fmtInt(IIN, 4));
    layerPrint("     Output result file is " + form11(COUT) + " Fortran unit" + fmtInt(IOUT, 4));
  }
  // Done at the first selection only, since later calls must find the files selected before.
  if (!L.slotsCleared) {
    for (ResultsFileSlot& s : L.slots) clearSlot(s);
    L.slotsCleared = true;
  }
  const std::string cin = form11(CIN), cout = form11(COUT);

  // Input side.
  bool inputSelected = false;
  ResultsFileSlot* in = inputSlot();
  // When the input is already current nothing is done for it, and inputSelected stays false, so
  // the open tables are left alone below.
  if (!(in && in->form == cin && in->file == IIN)) {
    Int freeSlot = 0;
    const Int found = findSlot(cin, IIN, freeSlot);
    if (found > 0) {
      if (IIN < 0) {
        releaseSlot(found);
      } else {
        L.inputSlot = found;
        inputSelected = true;
      }
    } else if (freeSlot == 0) {
      ISTAT = 7399;
      // Leaves before the output side, which then keeps its former selection.
      return;
    } else if (cin == form11("FORMATTED") || cin == form11("UNFORMATTED")) {
      if (IIN >= 0) {
        assignSlot(L.slot(freeSlot), IIN, cin);
        // An unformatted file read without an "IRECSIZE" record has the writer's default.
        if (cin == form11("UNFORMATTED")) L.slot(freeSlot).recordSize = 1024;
        L.inputSlot = freeSlot;
        inputSelected = true;
        if (IPRINT > 0) layerPrint("     Input  result file is " + cin + " Fortran unit" + fmtInt(IIN, 4));
      }
    } else if (cin == form11("KELDAT")) {
      if (IIN >= 0) {
        assignSlot(L.slot(freeSlot), IIN, cin);
        L.inputSlot = freeSlot;
        inputSelected = true;
        // Only the first direct-access selection walks a key table. If the input side has done it,
        // the output side finds the base set and skips its own walk.
        if (L.scratchBase == 0) {
          initialiseRecordLayer();
          // A 7341 from the walk does not undo the selection: the slot stays current and the
          // output side is still handled.
          ISTAT = walkInputFile(IIN);
        }
        if (IPRINT > 0) layerPrint("     Input  result file is " + cin + " MD-file" + fmtInt(IIN, 4));
      }
    } else if (cin == form11("DEFAULT")) {
      // The input side stays as it is.
    } else if (cin == form11("CURRENT")) {
      // "CURRENT" is a question: the number of the current file goes back to the caller through
      // IIN, 0 if there is none.
      IIN = inputFile();
    } else if (ResultsFileSlot* cur = inputSlot()) {
      // Any other form word blanks the current slot's number and form, so that findSlot counts it
      // as free.
      cur->file = 0;
      cur->form = form11("");
    }
  }
  if (inputSelected) {
    ResultsFileSlot* out = outputSlot();
    // Pointer tables being written are held in scratch arrays. When the input just selected is
    // also the output file, they are completed before anything is read from it.
    if (out && out->form == cin && out->file == IIN) completeOpenTables(IIN, IOUT);
  }

  // Output side.
  ResultsFileSlot* out = outputSlot();
  if (out && out->form == cout && out->file == IOUT) return;
  Int freeSlot = 0;
  const Int found = findSlot(cout, IOUT, freeSlot);
  if (found > 0) {
    if (IOUT < 0) {
      releaseSlot(found);
    } else {
      // A slot that is selected again keeps its sequential state; assignSlot would wipe it.
      L.outputSlot = found;
    }
    return;
  }
  if (freeSlot == 0) {
    ISTAT = 7399;
    return;
  }
  if (cout == form11("FORMATTED") || cout == form11("UNFORMATTED")) {
    // A negative number that matches no slot has nothing to release.
    if (IOUT < 0) return;
    assignSlot(L.slot(freeSlot), IOUT, cout);
    if (cout == form11("UNFORMATTED")) L.slot(freeSlot).recordSize = 1024;
    L.outputSlot = freeSlot;
    if (IPRINT > 0) layerPrint("     Output result file is " + cout + " Fortran unit" + fmtInt(IOUT, 4));
  } else if (cout == form11("KELDAT")) {
    if (IOUT < 0) return;
    assignSlot(L.slot(freeSlot), IOUT, cout);
    L.outputSlot = freeSlot;
    if (L.scratchBase == 0) {
      initialiseRecordLayer();
      walkOutputFile(IOUT);
    }
    if (IPRINT > 0) layerPrint("     Output result file is " + cout + " MD-file" + fmtInt(IOUT, 4));
  } else if (cout == form11("DEFAULT")) {
  } else if (cout == form11("CURRENT")) {
    IOUT = outputFile();
  } else if (ResultsFileSlot* cur = outputSlot()) {
    cur->file = 0;
    cur->form = form11("");
  }
}

void CLOS73(Int IOPT, Int& ISTAT) {
  ISTAT = 0;
  forgetLookups();
  ResultsFileSlot* in = inputSlot();
  ResultsFileSlot* out = outputSlot();
  // Both answers are taken now because freeing a slot blanks its form, and the tests further down
  // would then fail.
  const bool inKeldat = inputForm() == "KELDAT";
  const bool outKeldat = outputForm() == "KELDAT";
  if (inKeldat || outKeldat) {
    Int ipt = 0, st = 0;
    CHNK73("        ", 1, 0, 0, ipt, 0, st);
    // An error here or in the next step is only noted in ISTAT, so that the files are still
    // closed.
    if (safe.IERR() < 0) ISTAT = -7349;
    // Every data group is forgotten; a temporary table's scratch array goes back to where it
    // came from (a reserved array or a unit slot), so that the files are closed in any case.
    if (!forgetAllDataGroups()) {
      ISTAT = -7311;
      layerPrint(" *** ERROR CLOS73, FLAG=" + fmtInt(ISTAT, 6) + " Scratch array not located.");
    }
  }
  auto freeSlot = [](ResultsFileSlot& s) {
    s = ResultsFileSlot{};
  };
  // A file that serves both sides must be closed once only; the second slot is freed as well if it
  // is a different one.
  if (inKeldat && outKeldat && in->file == out->file) {
    MACL02(in->file);
    freeSlot(*in);
    if (out != in) freeSlot(*out);
  } else {
    if (outKeldat) {
      MACL02(out->file);
      freeSlot(*out);
    }
    if (inKeldat) {
      MACL02(in->file);
      freeSlot(*in);
    }
  }
  // Positive values of IERR do not count as failures of the close.
  if (safe.IERR() > 0) safe.IERR() = 0;
  if (ISTAT < 0 || safe.IERR() < 0) {
    // Replaces an earlier -7311, which by now stands only in the message already printed. The
    // return leaves formatted units open and skips the wind-up.
    ISTAT = -7349;
    layerPrint(" *** ERROR CLOS73, FLAG=" + fmtInt(ISTAT, 6) + " Error closing result file.");
    return;
  }
  // If one slot serves both sides, the first pass blanks its form and the second passes over it,
  // so its unit is closed once.
  for (ResultsFileSlot* s : {outputSlot(), inputSlot()}) {
    if (!s || s->form != form11("FORMATTED")) continue;
    Int4 st = 0;
    CLOSUN(static_cast<Int4>(s->file), st);
    freeSlot(*s);
  }
  // A negative IOPT also ends the program's page output, with the name that ZUFVER supplies; the
  // other texts are not used.
  if (IOPT < 0) {
    std::string name(8, ' '), title(40, ' '), vers(8, ' '), update(8, ' '), extra(8, ' '), date(11, ' ');
    ZUFVER(name, title, vers, update, extra, date);
    PGMEND(name);
  }
}

}  // namespace pelmox
