// Dispatch of the record layer's form-independent entry points to the direct-access and the
// sequential implementations, by the form word of the current slot.
#include "results/record_access.hpp"

#include "results/direct_records.hpp"
#include "results/formatted_records.hpp"
#include "results/pointer_tables.hpp"
#include "results/record_layer_state.hpp"
#include "results/unformatted_records.hpp"

namespace pelmox {

namespace {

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

void PRES73(std::string_view NAME, Int NWG, Real4* REC, Int& NREC, Int& ISTAT) {
  const std::string_view form = outputForm();
  auto write = [&](SequentialForm& f) { writeSequentialRecord(f, NAME, NWG, REC, NREC, ISTAT); };
  if (onSequentialForm(form, outputSlot(), write)) return;
  if (form == "KELDAT") {
    if (!outputIsReadOnly("PRES73", ISTAT)) writeDirectRecord(NAME, NWG, REC, NREC, ISTAT);
  } else {
    impossibleFileType("PRES73", form, ISTAT, false);
  }
}

void PREM73(std::string_view NAME, Int NWG, const Int* IREF, Int NIREF, Int IPREC, Real4* REC,
            Int& NREC, Int& ISTAT) {
  const std::string_view form = outputForm();
  auto write = [&](SequentialForm& f) { continueSequentialRecord(f, NAME, NWG, REC, NREC, ISTAT); };
  if (onSequentialForm(form, outputSlot(), write)) return;
  if (form == "KELDAT") {
    if (!outputIsReadOnly("PREM73", ISTAT))
      continueDirectRecord(NAME, NWG, IREF, NIREF, IPREC, REC, NREC, ISTAT);
  } else {
    impossibleFileType("PREM73", form, ISTAT, true);
  }
}

void PTAB73(std::string_view NAME, const Int* ITAB, Int NTAB, Int& ISTAT) {
  const std::string_view form = outputForm();
  auto write = [&](SequentialForm& f) { writeSequentialDefinition(f, NAME, ITAB, NTAB, ISTAT); };
  if (onSequentialForm(form, outputSlot(), write)) return;
  if (form == "KELDAT") {
    if (!outputIsReadOnly("PTAB73", ISTAT)) establishPointerTable(NAME, ITAB, NTAB, ISTAT);
  }
}

void GREC73(std::string& NAME, Int& NWG, Real4* REC, Int& MAXW, Int& ISTAT) {
  const std::string_view form = inputForm();
  auto read = [&](SequentialForm& f) { readSequentialRecord(f, NAME, NWG, REC, MAXW, ISTAT); };
  if (onSequentialForm(form, inputSlot(), read)) return;
  if (form == "KELDAT") {
    walkDirectRecord(NAME, NWG, REC, MAXW, ISTAT);
  } else {
    impossibleFileType("GREC73", form, ISTAT, true);
  }
}

void GREM73(std::string_view NAME, Int& NWG, const Int* IREF, Int NREF, Int IPNT, Real4* REC,
            Int& MAXW, Int& ISTAT) {
  const std::string_view form = inputForm();
  auto read = [&](SequentialForm& f) { readSequentialRest(f, NAME, NWG, IPNT, REC, MAXW, ISTAT); };
  if (onSequentialForm(form, inputSlot(), read)) return;
  if (form == "KELDAT") {
    readDirectPart(NAME, NWG, IREF, NREF, IPNT, REC, MAXW, ISTAT);
  } else {
    impossibleFileType("GREM73", form, ISTAT, true);
  }
}

}  // namespace pelmox
