// LPRE80 and FILI80 (see the header). A record's load case is checked against the load-case
// column table as well as against 1: the load routines use LLC and ILT2 as columns of the
// element's NEDOF x NLC block, so a case beyond the table would land in another element's words.
#include "elements/element_load_fetch.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/loop_constant_words.hpp"
#include "elements/matrix_trace_prints.hpp"

namespace pelmox {

namespace {

constexpr Int kCopyArray = 68, kColumnArray = 61, kFileTable = 58, kScratchFileWord = 31;
// The kinds of LCOP in the order of its six group pointers; BELOAD1 (47) has a block of its own
// there and is never delivered by FILI80.
constexpr Int kGroups[6] = {43, 76, 45, 46, -9, 63};
constexpr Int kTemperature = 63;
// Directory types of the accelerations: gravity, nodal accelerations, rigid-body accelerations.
constexpr Int kAccelerationTypes[3] = {61, 67, 113};

// What FILI80 read for one element while an ElementLoadRecordScope is open: per group its list
// (copy-table file and list pointer, the count and the record addresses) and the records read
// so far (empty until read). The lists and their vectors outlive the scope, emptied, so that the
// next element's lists reuse their storage instead of allocating afresh.
struct KeptList {
  Int IPLCOP = 0, IGROUP = 0, ISE = 0;
  Int D = 0, file = 0, L = 0, NLISE = 0;
  std::vector<Int> addresses;             // words L + 1 .. L + NLISE; empty until read
  std::vector<std::vector<Real>> records;  // by ILISE - 1: the count word, then the record
};
// The words last read behind a record's count word: an element's records often lie one behind
// the other, so that the next record is found among them without another transfer. Kept only
// while a scope is open (COUNT 0 otherwise): the records do not change meanwhile.
struct RecordWindow {
  Int file = 0, first = 0, count = 0;  // words FIRST .. FIRST + COUNT - 1 of FILE
  std::vector<Real> words;
};
// The most words read behind a count word at once for an element whose list is kept.
constexpr Int kWideRecordWindow = 512;
struct KeptRecords {
  int depth = 0;
  std::vector<KeptList> lists;  // the first `used` are the open scope's
  std::size_t used = 0;
  Int IPLOAD = 0, columns = -1;  // the column count of the table at IPLOAD (-1 not read)
  RecordWindow window;
};
KeptRecords kept;

KeptList* keptList(Int IPLCOP, Int IGROUP, Int ISE) {
  if (kept.depth == 0) return nullptr;
  for (std::size_t i = 0; i < kept.used; ++i) {
    KeptList& k = kept.lists[i];
    if (k.IPLCOP == IPLCOP && k.IGROUP == IGROUP && k.ISE == ISE) return &k;
  }
  return nullptr;
}

// A new kept list, on the storage of an earlier scope's where there is one.
KeptList* keepList(Int IPLCOP, Int IGROUP, Int ISE, Int D, Int file, Int L, Int NLISE) {
  if (kept.used == kept.lists.size()) kept.lists.emplace_back();
  KeptList& k = kept.lists[kept.used++];
  k.IPLCOP = IPLCOP, k.IGROUP = IGROUP, k.ISE = ISE;
  k.D = D, k.file = file, k.L = L, k.NLISE = NLISE;
  k.addresses.clear();
  return &k;
}

}  // namespace

ElementLoadRecordScope::ElementLoadRecordScope() { ++kept.depth; }
ElementLoadRecordScope::~ElementLoadRecordScope() {
  if (--kept.depth > 0) return;
  kept.used = 0;
  kept.IPLOAD = 0, kept.columns = -1;
  kept.window.count = 0;
}

void FILI80(Int ISE, Int IGROUP, Int ILISE, Int IPLCOP, Int IPLOAD, Int NOUT, Int& ILT1,
            Int& ILT2, Int& NLISE, Real* BUFFER, Int IPSW, Int& IERR) {
  ILT1 = 0;
  ILT2 = 0;
  NLISE = 0;
  if (IPSW > 3) writeMessage(" ENTERING FILI80");
  auto inputs = [&] {
    writeMessage("     ISE =" + intField(ISE, 8) + " IGROUP =" + intField(IGROUP, 5) +
                 " ILISE =" + intField(ILISE, 6));
    writeMessage("     IPLCOP =" + intField(IPLCOP, 9) + " IP61 =" + intField(IPLOAD, 9) +
                 " NOUT =" + intField(NOUT, 6) + " IPSW =" + intField(IPSW, 4));
  };
  if (IPSW > 4) {
    writeMessage("     WITH INPUT PARAMETERS:");
    inputs();
  }
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM FILI80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS:");
    inputs();
  };
  const Int* at = std::find(std::begin(kGroups), std::end(kGroups), IGROUP);
  if (at == std::end(kGroups)) {
    IERR = 1;
    writeMessage(" *** WARNING FROM FILI80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     IGROUP =" + intField(IGROUP, 5) + " CANNOT BE FOUND BY THIS ROUTINE");
    return;
  }
  IERR = 0;
  KeptList* k = keptList(IPLCOP, IGROUP, ISE);
  Int D = 0, L = 0, file = 0;
  if (k != nullptr) {
    D = k->D, L = k->L, file = k->file, NLISE = k->NLISE;
  } else {
    // The group heads of the copy table are the superelement's, read once while the element
    // loop runs; the element's list pointer is its own.
    D = loopConstantWord(kCopyArray, IPLCOP + (at - std::begin(kGroups)));
    if (safe.IERR() < 0) return fail(-1);
    if (D >= 1) {
      file = loopConstantWord(kCopyArray, D);
      L = ICDR00(kCopyArray, D + ISE);
      if (safe.IERR() < 0) return fail(-1);
    }
    if (L >= 1) {
      NLISE = ICDR00(kCopyArray, L);
      if (safe.IERR() < 0) return fail(-1);
    }
    if (kept.depth > 0)
      k = keepList(IPLCOP, IGROUP, ISE, D, file, L, NLISE);
  }
  if (L >= 1) {
    if (NLISE < 1) return fail(-3);
    if (NLISE < ILISE) return fail(-2);
  }
  if (L >= 1 && ILISE > 0) {
    // The list's addresses in one read when the element's lists are kept.
    if (k != nullptr && k->addresses.empty()) {
      k->addresses.resize(static_cast<std::size_t>(NLISE));
      Int ip = L + 1;
      NCDR01(kCopyArray, ip, NLISE, k->addresses.data());
      if (safe.IERR() < 0) {
        k->addresses.clear();
        return fail(-1);
      }
      if (k->records.size() < k->addresses.size()) k->records.resize(k->addresses.size());
      for (std::size_t i = 0; i < k->addresses.size(); ++i) k->records[i].clear();
    }
    Int address =
        k != nullptr ? k->addresses[static_cast<std::size_t>(ILISE - 1)] : ICDR00(kCopyArray, L + ILISE);
    if (safe.IERR() < 0) return fail(-1);
    if (address < 1) return fail(-3);
    std::vector<Real>* record = k != nullptr ? &k->records[static_cast<std::size_t>(ILISE - 1)] : nullptr;
    Real head = 0.0;
    // The count word and the record behind it, read in one transfer where they lie in one
    // buffer frame, or found among the words read for an earlier record of the element;
    // the record is read on its own where it runs on.
    RecordWindow& window = kept.window;
    const Real* from = nullptr;  // the count word among the words read
    Int inWindow = 0;            // words read from the count word on
    if (record != nullptr && !record->empty()) {
      head = (*record)[0];
    } else {
      if (kept.depth > 0 && window.count > 0 && window.file == file && address >= window.first &&
          address < window.first + window.count) {
        from = window.words.data() + (address - window.first);
        inWindow = window.first + window.count - address;
      } else {
        // Where the element's list is kept, the read reaches on to the end of its last record
        // (bounded), so that the records of the list that follow, and those of other kinds
        // lying between them, come from this one transfer; the narrow read where the wide one
        // is not served in one frame.
        const Int narrow = std::max<Int>(NOUT, 0) + 1;
        Int wide = narrow;
        if (k != nullptr) {
          const Int last = *std::max_element(k->addresses.begin(), k->addresses.end());
          if (last > address) wide = std::min(kWideRecordWindow, std::max(narrow, last - address + narrow));
        }
        window.words.resize(static_cast<std::size_t>(wide));
        window.count = 0;
        inWindow = readItemsInFrame(file, address, wide, window.words.data());
        if (inWindow == 0 && wide > narrow && safe.IERR() >= 0)
          inWindow = readItemsInFrame(file, address, narrow, window.words.data());
        if (safe.IERR() < 0) return fail(-1);
        from = window.words.data();
        if (kept.depth > 0) window.file = file, window.first = address, window.count = inWindow;
      }
      if (inWindow > 0) {
        head = from[0];
        ++address;
      } else {
        MARD02(file, address, 1, &head);
        if (safe.IERR() < 0) return fail(-1);
      }
    }
    const Int nw = nearestInt(head);
    if (nw > NOUT) {
      writeMessage("     NOUT =" + intField(NOUT, 6) + " IS LESS THAN THE NO. OF WORDS" +
                   " TO BE READ =" + intField(nw, 6));
      return fail(-4);
    }
    if (nw < 5) {
      PRRM30(&head, 1, 1, "INPU", IGROUP);
      return fail(-5);
    }
    if (record != nullptr && !record->empty()) {
      std::copy(record->begin() + 1, record->end(), BUFFER);
    } else {
      if (inWindow > nw) {
        std::copy_n(from + 1, nw, BUFFER);
      } else {
        MARD02(file, address, nw, BUFFER);
      }
      if (safe.IERR() < 0) return fail(-1);
      if (record != nullptr) {
        record->assign(1, head);
        record->insert(record->end(), BUFFER, BUFFER + nw);
      }
    }
    if (IPSW > 5) PRRM30(BUFFER, 1, nw, "INPU", IGROUP);
    const Int llc = nearestInt(BUFFER[0]);
    const Int complex = nearestInt(BUFFER[2]);
    bool bad = llc < 1 || nearestInt(BUFFER[4]) != ISE ||
               (IGROUP != kTemperature && complex != 0 && complex != 1);
    // The real column must lie in the column table, the imaginary one among the columns after
    // the real ones that the table hands out (one per load case with an imaginary part).
    Int nr = 0;
    if (!bad) {
      if (kept.depth > 0 && kept.IPLOAD == IPLOAD && kept.columns >= 0) {
        nr = kept.columns;
      } else {
        nr = IPLOAD >= 1 ? loopConstantWord(kColumnArray, IPLOAD) : 0;
        if (safe.IERR() < 0) return fail(-1);
        if (kept.depth > 0) kept.IPLOAD = IPLOAD, kept.columns = nr;
      }
      bad = llc > nr;
    }
    if (!bad && complex != 0) {
      std::vector<Int> table(static_cast<std::size_t>(nr));
      Int ip = IPLOAD + 1;
      NCDR01(kColumnArray, ip, nr, table.data());
      if (safe.IERR() < 0) return fail(-1);
      const Int imaginary = static_cast<Int>(
          std::count_if(table.begin(), table.end(), [](Int c) { return c != 0; }));
      ILT2 = table[static_cast<std::size_t>(llc - 1)];
      bad = ILT2 != 0 && (ILT2 <= nr || ILT2 > nr + imaginary);
    }
    if (bad) {
      ILT2 = 0;
      PRRM30(BUFFER, 1, nw, "INPU", IGROUP);
      return fail(-5);
    }
    ILT1 = llc;
  }
  if (IPSW > 3) writeMessage(" LEAVING FILI80");
  if (IPSW > 4) {
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     ILT1 =" + intField(ILT1, 6) + " ILT2 =" + intField(ILT2, 6) +
                 " NLISE =" + intField(NLISE, 6));
  }
}

void LPRE80(Int ISE, Int NEDOF, Int NBSV, Int NLC, Int IP57, Int IPLOAD, Int IPLCOP,
            const Int* ITYPEV, Int NTYPEV, Real* BUFFER, Int& IELOA, Int& INACC, Int& IFMDSR,
            Int& IPMDSR, Int& IPMSRE, Int& IPMSAC, Int& IERR) {
  IELOA = INACC = IFMDSR = IPMDSR = IPMSRE = IPMSAC = 0;
  IERR = 0;
  const Int trace = safe.IPSW08();
  auto inputs = [&] {
    writeMessage("     ISE =" + intField(ISE, 8) + " NEDOF =" + intField(NEDOF, 5) +
                 " NBSV =" + intField(NBSV, 5) + " NLC =" + intField(NLC, 6));
    if (NTYPEV > 0) PRIM80(ITYPEV, 1, NTYPEV, "ITYPEV", ISE);
  };
  if (trace > 2) {
    writeMessage(" ENTERING LPRE80");
    writeMessage("     WITH INPUT PARAMETERS:");
    inputs();
  }
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM LPRE80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS:");
    inputs();
  };
  bool temperature = false;
  for (Int k = 0; k < NTYPEV; ++k) {
    Int ilt1 = 0, ilt2 = 0, nlise = 0, e = 0;
    FILI80(ISE, ITYPEV[k], 0, IPLCOP, IPLOAD, 1, ilt1, ilt2, nlise, BUFFER, trace, e);
    if (e < 0) return fail(-2);
    if (e == 0 && nlise > 0) {
      IELOA = 1;
      if (ITYPEV[k] == kTemperature) temperature = true;
    }
  }
  for (Int t : kAccelerationTypes)
    if (loopConstantWord(57, IP57 + 3 * t - 1) > 0) INACC = 1;
  if (safe.IERR() < 0) return fail(-1);
  if (IELOA == 1 || INACC == 1) {
    Int file = loopConstantWord(kFileTable, kScratchFileWord);
    if (safe.IERR() < 0) return fail(-1);
    const Int loads = NEDOF * NLC, strains = temperature ? NBSV * NLC : 0;
    const Int nw = loads + strains + (INACC == 1 ? loads : 0);
    const Int address = IAMD03(file, nw);
    if (safe.IERR() < 0) return fail(-1);
    IFMDSR = file;
    IPMDSR = address;
    if (temperature) IPMSRE = address + loads;
    if (INACC == 1) IPMSAC = address + loads + strains;
    // Cleared in memory and held there for the driver's steps where the file allows it.
    if (!holdZeroedMatrixDataArea(file, address, nw)) {
      Int ip = address;
      MDAC02(file, ip, nw, 0.0);
      if (safe.IERR() < 0) return fail(-1);
    }
  }
  if (trace > 2) writeMessage(" LEAVING LPRE80");
  if (trace > 2) {
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     IELOA =" + intField(IELOA, 3) + " INACC =" + intField(INACC, 3) +
                 " IFMDSR =" + intField(IFMDSR, 4) + " IPMDSR =" + intField(IPMDSR, 10) +
                 " IPMSRE =" + intField(IPMSRE, 10) + " IPMSAC =" + intField(IPMSAC, 10));
  }
}

}  // namespace pelmox
