// Dispatch of the record layer's form-independent entry points to the direct-access and the
// sequential implementations, by the form word of the current slot.
#include "results/record_access.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "control/line_helpers.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "results/data_group_table.hpp"
#include "results/direct_records.hpp"
#include "results/formatted_records.hpp"
#include "results/pointer_tables.hpp"
#include "results/record_layer_state.hpp"
#include "results/unformatted_records.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

// Sends writing, continuing, defining and reading of records to the sequential or the
// direct-access code, whichever suits the form word of the current output or input slot. The
// public routines are thin: they fix the precision and, for some, a routine name or flag, and
// leave the work to one template per operation. The two writing templates first check the values
// for NaN and infinity, then try the sequential forms, then "KELDAT"; the reading templates do the
// same without the value check. In these templates a form that fits nowhere, or no slot at all,
// ends in ISTAT -7308 and two lines on the maintenance unit.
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
  // SLOT is dereferenced without a test. This holds as long as FORM was taken from the same side
  // as SLOT: with no slot selected the form word is empty and neither branch is entered.
  if (form == "FORMATTED") {
    // The form object ends with this call, so it cannot itself carry the state of a cut record
    // over to the next one.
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

// Whether record NAME holds texts packed into its words (DATE, TEXT and the text data groups).
bool holdsPackedTexts(std::string_view NAME) {
  // The type number counts from 1, hence the - 1 for the table index. A name without a type (0 or
  // less) is taken as numeric, so its values are checked.
  const Int type = dataGroupType(NAME);
  // The tens digit of the code marks the text groups: 40 to 49 give 4, while 39 gives 3 and 50
  // gives 5.
  return type > 0 && DATA_GROUP_TABLE[static_cast<std::size_t>(type - 1)].code / 10 == 4;
}

// Refuses a record of NAME whose words REC(1..NWG) hold a value that is not finite, before a
// byte of it is written: its name, the word and the value on the maintenance unit and the
// print file, ISTAT the form's write error (-7315 direct access, -7316 formatted, -7317
// unformatted), and the run goes on to end with status 2. ROUTINE names the entry point.
template <class T>
bool nonFiniteRefused(std::string_view routine, std::string_view NAME, Int NWG, const T* REC,
                      Int& ISTAT) {
  // Packed characters read as a real can happen to form the bit pattern of a NaN, so text records
  // must pass unchecked. A null or empty record has nothing to check.
  if (REC == nullptr || NWG < 1 || holdsPackedTexts(NAME)) return false;
  // The search ends at the first bad word, so one message appears however many there are. The word
  // number printed counts from 1: k = 0 is reported as word 1.
  for (Int k = 0; k < NWG; ++k) {
    const Real v = static_cast<Real>(REC[k]);
    if (std::isfinite(v)) continue;
    const std::string_view form = outputForm();
    // Every form but the two sequential ones falls to -7315, an unknown or empty form included;
    // such a call therefore does not get as far as the -7308 of the dispatch.
    ISTAT = form == "FORMATTED" ? -7316 : form == "UNFORMATTED" ? -7317 : -7315;
    const std::string line = " *** ERROR *** Record " + std::string(trimmedRight(NAME)) + " word" +
                             intField(k + 1, 6) + " holds " +
                             (std::isnan(v) ? std::string("NaN") : v > 0 ? "+Infinity" : "-Infinity") +
                             ": the record is not written on the results file.";
    layerPrint(line);
    // Without a print unit the message goes to the maintenance unit alone.
    if (pageState.printUnit != 0) {
      CHGLIN(1);
      WRLINE(std::string_view(line));
    }
    printLayerErrorReturn(routine, ISTAT);
    noteRunWentOnWithout("the results record " + std::string(trimmedRight(NAME)) +
                         ", whose values are not finite");
    runLog.errorWentOn = true;
    return true;
  }
  return false;
}

// SINGLETWIN reaches only the 4-byte direct-access writer; the sequential forms and the short way
// for known groups are not told of it.
template <class T>
void writeRecordT(std::string_view NAME, Int NWG, T* REC, Int& NREC, Int& ISTAT, bool singleTwin) {
  ISTAT = 0;
  // NWG is the length of the whole record, NREC what REC really holds, so the smaller one bounds
  // the check. With NWG 5000 and NREC 1024 only 1024 words are looked at, and reading on would
  // leave the array; the remaining words are checked when PREM73 brings them.
  if (nonFiniteRefused("PRES73", NAME, std::min(NWG, NREC), REC, ISTAT)) return;
  // A new record of a group written before under the same directory, into a slot read ahead.
  if constexpr (sizeof(T) == 4)
    if (writeKnownNewRecord(NAME, NWG, REC, NREC, ISTAT)) return;
  // Reached by 8-byte records and by those 4-byte records that the short way has declined by
  // returning false.
  const std::string_view form = outputForm();
  // NREC and ISTAT are captured by reference, so what the sequential writer sets in them is what
  // the caller gets back.
  auto write = [&](SequentialForm& f) { writeSequentialRecord(f, NAME, NWG, REC, NREC, ISTAT); };
  if (onSequentialForm(form, outputSlot(), write)) return;
  if (form == "KELDAT") {
    // Asked before the direct-access writer is called, so that nothing is attempted on a read-only
    // file. The sequential forms have already returned here.
    if (outputIsReadOnly("PRES73", ISTAT)) return;
    // The branch must be chosen at compile time: with T a 4-byte real the cast to const Real*
    // would not compile, nor the opposite one with T an 8-byte real.
    if constexpr (sizeof(T) == 8) writeDirectRecord(NAME, NWG, static_cast<const Real*>(REC), NREC, ISTAT);
    else writeDirectRecord(NAME, NWG, static_cast<const Real4*>(REC), NREC, ISTAT, singleTwin);
  } else {
    impossibleFileType("PRES73", form, ISTAT, false);
  }
}

// The references and IPREC matter on direct access only. On a sequential file the record is
// continued where it was cut, so they are not handed on.
template <class T>
void continueRecordT(std::string_view NAME, Int NWG, const Int* IREF, Int NIREF, Int IPREC, T* REC,
                     Int& NREC, Int& ISTAT) {
  ISTAT = 0;
  // The check comes before the dispatch here too, so a bad continuation leaves the part already on
  // the file untouched.
  if (nonFiniteRefused("PREM73", NAME, std::min(NWG, NREC), REC, ISTAT)) return;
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

// ROUTINE is the name used in error lines; the direct-access walk receives it for 4-byte reals
// only.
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

// A sequential reader gets IPNT but not the references, since it can only go on with the record it
// has just cut.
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
// Differs from PRES73 by the flag alone, and so only on a direct-access file.
void PRES73_R(std::string_view NAME, Int NWG, Real4* REC, Int& NREC, Int& ISTAT) {
  writeRecordT(NAME, NWG, REC, NREC, ISTAT, true);
}
void PRES73_D(std::string_view NAME, Int NWG, Real* REC, Int& NREC, Int& ISTAT) {
  writeRecordT(NAME, NWG, REC, NREC, ISTAT, false);
}

// The three PREM73 routines differ in the type of REC only; errors of each are reported under the
// name PREM73.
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
  const std::string_view form = outputForm();
  auto write = [&](SequentialForm& f) { writeSequentialDefinition(f, NAME, ITAB, NTAB, ISTAT); };
  if (onSequentialForm(form, outputSlot(), write)) return;
  if (form == "KELDAT") {
    // As for records, a read-only file is turned away before the pointer table is touched.
    if (!outputIsReadOnly("PTAB73", ISTAT)) establishPointerTable(NAME, ITAB, NTAB, ISTAT);
  }
}

// NAME is both input and output: it selects the data group on direct access and is overwritten
// with the name found on a sequential file.
void GREC73(std::string& NAME, Int& NWG, Real4* REC, Int& MAXW, Int& ISTAT) {
  readRecordT(NAME, NWG, REC, MAXW, ISTAT, "GREC73");
}
void GREC73_R(std::string& NAME, Int& NWG, Real4* REC, Int& MAXW, Int& ISTAT) {
  readRecordT(NAME, NWG, REC, MAXW, ISTAT, "GREC73_R");
}
// Reports its errors as GREC73, unlike GREC73_R, which passes its own name.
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

}  // namespace pelmox
