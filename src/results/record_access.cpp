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

}  // namespace

void PRES73(std::string_view NAME, Int NWG, Real4* REC, Int& NREC, Int& ISTAT) {
  const std::string_view form = outputForm();
  if (form == "FORMATTED") {
    FormattedCards f(*outputSlot());
    writeSequentialRecord(f, NAME, NWG, REC, NREC, ISTAT);
  } else if (form == "UNFORMATTED") {
    UnformattedRecords f(*outputSlot());
    writeSequentialRecord(f, NAME, NWG, REC, NREC, ISTAT);
  } else if (form == "KELDAT") {
    if (!outputIsReadOnly("PRES73", ISTAT)) writeDirectRecord(NAME, NWG, REC, NREC, ISTAT);
  } else {
    impossibleFileType("PRES73", form, ISTAT, false);
  }
}

void PREM73(std::string_view NAME, Int NWG, const Int* IREF, Int NIREF, Int IPREC, Real4* REC,
            Int& NREC, Int& ISTAT) {
  const std::string_view form = outputForm();
  if (form == "FORMATTED") {
    FormattedCards f(*outputSlot());
    continueSequentialRecord(f, NAME, NWG, REC, NREC, ISTAT);
  } else if (form == "UNFORMATTED") {
    UnformattedRecords f(*outputSlot());
    continueSequentialRecord(f, NAME, NWG, REC, NREC, ISTAT);
  } else if (form == "KELDAT") {
    if (!outputIsReadOnly("PREM73", ISTAT))
      continueDirectRecord(NAME, NWG, IREF, NIREF, IPREC, REC, NREC, ISTAT);
  } else {
    impossibleFileType("PREM73", form, ISTAT, true);
  }
}

void PTAB73(std::string_view NAME, const Int* ITAB, Int NTAB, Int& ISTAT) {
  const std::string_view form = outputForm();
  if (form == "FORMATTED") {
    FormattedCards f(*outputSlot());
    writeSequentialDefinition(f, NAME, ITAB, NTAB, ISTAT);
  } else if (form == "UNFORMATTED") {
    UnformattedRecords f(*outputSlot());
    writeSequentialDefinition(f, NAME, ITAB, NTAB, ISTAT);
  } else if (form == "KELDAT") {
    if (!outputIsReadOnly("PTAB73", ISTAT)) establishPointerTable(NAME, ITAB, NTAB, ISTAT);
  }
}

void GREC73(std::string& NAME, Int& NWG, Real4* REC, Int& MAXW, Int& ISTAT) {
  const std::string_view form = inputForm();
  if (form == "FORMATTED") {
    FormattedCards f(*inputSlot());
    readSequentialRecord(f, NAME, NWG, REC, MAXW, ISTAT);
  } else if (form == "UNFORMATTED") {
    UnformattedRecords f(*inputSlot());
    readSequentialRecord(f, NAME, NWG, REC, MAXW, ISTAT);
  } else if (form == "KELDAT") {
    walkDirectRecord(NAME, NWG, REC, MAXW, ISTAT);
  } else {
    impossibleFileType("GREC73", form, ISTAT, true);
  }
}

void GREM73(std::string_view NAME, Int& NWG, const Int* IREF, Int NREF, Int IPNT, Real4* REC,
            Int& MAXW, Int& ISTAT) {
  const std::string_view form = inputForm();
  if (form == "FORMATTED") {
    FormattedCards f(*inputSlot());
    readSequentialRest(f, NAME, NWG, IPNT, REC, MAXW, ISTAT);
  } else if (form == "UNFORMATTED") {
    UnformattedRecords f(*inputSlot());
    readSequentialRest(f, NAME, NWG, IPNT, REC, MAXW, ISTAT);
  } else if (form == "KELDAT") {
    readDirectPart(NAME, NWG, IREF, NREF, IPNT, REC, MAXW, ISTAT);
  } else {
    impossibleFileType("GREM73", form, ISTAT, true);
  }
}

}  // namespace pelmox
