// EMAT80 and ADEL80. The element loop reads the GELMNT1 and GELREF1 groups record by
// record from their MLADI entries (words 19-24), both stored in internal element order; the
// BEMASS1 index lives in array 74 only while the loop runs. LCTR entries turn positive only
// after the last element, so a failed call leaves them asking for the same matrices again.
#include "elements/element_loop.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "elements/contact_element.hpp"
#include "elements/curved_shell_elements.hpp"
#include "elements/control_words.hpp"
#include "elements/discrete_elements.hpp"
#include "elements/element_forming_ahead.hpp"
#include "elements/element_warnings.hpp"
#include "elements/freedom_blocks.hpp"
#include "elements/general_matrix_element.hpp"
#include "elements/group_reader.hpp"
#include "elements/line_elements.hpp"
#include "elements/loop_lookup_caches.hpp"
#include "elements/flat_shell_elements.hpp"
#include "elements/membrane_elements.hpp"
#include "elements/solid_elements.hpp"
#include "elements/property_lookup.hpp"
#include "loads/element_load_records.hpp"
#include "loads/kept_load_sums.hpp"
#include "matrix/incore_to_supermatrix.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

void resetElementControl() { elementControl = ElementControlValues{}; }


namespace {

constexpr Int kGelmWords = 100;
constexpr Int kMdfiArray = 58;

// The label of LCTR entry I (1-based) with value V, padded to column 34, or empty when the
// entry has no label.
std::string statusLabel(Int i, Int v) {
  const Int imas = std::abs(v);
  std::string label;
  if (i == 1) label = "     Stiffness matrices ";
  if (i == 2 && imas == 1) label = "     Consistent mass matrices ";
  if (i == 2 && imas == 2) label = "     Diagonal mass matr, IMAS=2 ";
  if (i == 2 && imas == 3) label = "     Diagonal mass matr, IMAS=3 ";
  if (i == 2 && label.empty()) label = "     Mass matrices, IMAS=" + intField(imas, 3) + " ";
  if (i == 3) label = "     Damping   matrices ";
  if (i == 4) label = "     Element load ";
  return padded(label, 34);
}

// Whether ELTYP has an element routine in this loop; every other type (also those whose
// routines are not built yet) is skipped with the not-implemented warning.
bool dispatched(Int eltyp) {
  return (eltyp >= 3 && eltyp <= 4) || eltyp == 6 || (eltyp >= 8 && eltyp <= 13) ||
         (eltyp >= 15 && eltyp <= 23) || (eltyp >= 26 && eltyp <= 35) ||
         (eltyp >= 36 && eltyp <= 38) || eltyp == 40 || eltyp == 57 || eltyp == 70 ||
         eltyp == 25 || eltyp == 59 || eltyp == 24 || eltyp == 60;
}

// Reads the element and reference records ahead of the loop, as the loop reads them, and
// offers the LHEX and IHEX elements after the loop's current one to the forming ahead, up to its
// window. An element whose inputs cannot be guessed yet waits for the loop (which then forms
// it itself and remembers its values); a record the loop would refuse, or a failed read, ends
// the reading ahead (the failure's flag taken back: the loop meets it itself when it gets
// there).
class RecordsAhead {
 public:
  // LHEX and IHEX say which types are offered (LHEX forms its stiffness for its loads too).
  RecordsAhead(ElementFormingAhead& ahead, const std::array<Int, 6>& groups,
               const std::array<Int, 3>& gcoord, Int nse, Int window, bool lhex, bool ihex)
      : ahead_(ahead), elements_(groups[0], groups[1], groups[2], window),
        references_(groups[3], groups[4], groups[5], window), a1_(groups[1]), a2_(groups[4]),
        end1_(groups[1] + groups[2]), end2_(groups[4] + groups[5]), nse_(nse), gcoord_(gcoord),
        lhex_(lhex), ihex_(ihex) {}

  // Offers what fits after element ISE, the loop's current one.
  void advance(Int ise) {
    constexpr Int kBatch = 64;
    if (stopped_ || (next_ > ise && ahead_.room() < kBatch)) return;
    const Int flag = safe.IERR();
    while (next_ <= nse_ && ahead_.room() > 0) {
      Int a1 = a1_, a2 = a2_, ngelm = 0;
      if (!record(a1, a2, ngelm)) {
        stopped_ = true;
        break;
      }
      const Int eltyp = elements::nearestInteger(gelm_[2]);
      if (next_ > ise && ((eltyp == 21 && lhex_) || (eltyp == 20 && ihex_))) {
        SolidKernelInputs in;
        if (!solidInputsAhead(ahead_, gcoord_, gelm_.data(), ngelm, eltyp, in)) {
          stopped_ = safe.IERR() < 0;
          break;
        }
        ahead_.offer(next_, in);
      }
      a1_ = a1, a2_ = a2;
      ++next_;
    }
    if (safe.IERR() < 0) {
      stopped_ = true;
      safe.IERR() = flag;
    }
    ahead_.startOffered();
  }

 private:
  // The GELM words of the record at A1, A2 into gelm_ (NGELM words), both addresses moved past
  // it; false where the loop would fail.
  bool record(Int& a1, Int& a2, Int& ngelm) {
    std::array<Real, 5> head{};
    if (!elements_.read(a1, 5, head.data())) return false;
    Int nw = elements::nearestInteger(head[0]);
    if (nw < 4 || a1 + nw + 1 > end1_) return false;
    std::fill(gelm_.begin(), gelm_.end(), 0.0);
    if (elements::nearestInteger(head[3]) == 70) {
      std::copy(head.begin() + 1, head.end(), gelm_.begin());
      a1 += nw + 1;
      nw = 4;
    } else {
      if (nw > kGelmWords || !elements_.read(a1 + 1, nw, gelm_.data())) return false;
      a1 += nw + 1;
    }
    Real countRef = 0.0;
    if (a2 >= end2_ || !references_.read(a2, 1, &countRef)) return false;
    const Int nwref = elements::nearestInteger(countRef);
    if (nw + nwref > kGelmWords || nwref < 1 || a2 + nwref + 1 > end2_) return false;
    if (!references_.read(a2 + 1, nwref, gelm_.data() + nw)) return false;
    a2 += nwref + 1;
    ngelm = nw + nwref;
    return true;
  }

  ElementFormingAhead& ahead_;
  GroupReader elements_, references_;
  Int a1_, a2_, end1_, end2_, nse_;
  std::array<Int, 3> gcoord_;
  bool lhex_, ihex_;
  Int next_ = 1;  // the element of the record at a1_, a2_
  bool stopped_ = false;
  std::array<Real, kGelmWords> gelm_{};
};

}  // namespace

void ADEL80(Int IELT, Int NSE, Int& IERR) {
  const bool trace = safe.IPSW08() > 1;
  auto parameters = [&] { writeMessage("     IELT =" + intField(IELT, 5) + " NSE =" + intField(NSE, 5)); };
  if (trace) {
    writeMessageBlanks(1);
    writeMessage(" ENTERING ADEL80");
    if (safe.IPSW08() > 2) {
      writeMessage("     WITH INPUT PARAMETERS: ");
      parameters();
    }
  }
  auto finish = [&](Int flag) {
    IERR = flag;
    if (IERR < 0) {
      writeMessageBlanks(1);
      writeMessage(" *** ERROR RETURN FROM ADEL80");
      writeMessage("     ERROR FLAG =" + intField(IERR, 5));
      writeMessage("     WITH INPUT PARAMETERS: ");
      parameters();
    }
    if (trace) {
      writeMessage(" LEAVING ADEL80 ");
      if (safe.IPSW08() > 2) {
        writeMessage("     WITH OUTPUT PARAMETERS:");
        writeMessage("     IERR =" + intField(IERR, 5));
      }
    }
  };
  IERR = 0;
  bool failed = false;
  const Int ipmplc = elements::readControlWord(11, 14 * (IELT - 1) + 13, failed);
  const Int ip13 = elements::readControlWord(12, ipmplc + 12, failed);
  if (failed) return finish(-1);
  const Int first = IACD03(41, 7);
  if (safe.IERR() < 0) return finish(-1);
  const Int words[7] = {0, 0, 1, 0, 0, 0, 0};
  Int ip = first;
  NCDW01(41, ip, 7, words);
  ip = ipmplc + 101;
  NCDW01(12, ip, 1, &first);
  const Int minusOne = -1;
  ip = ip13 + 7;
  if (ip13 > 0) NCDW01(13, ip, 1, &minusOne);
  if (safe.IERR() < 0 || ip13 < 1) return finish(-1);
  Int flag = 0;
  LCOP80(IELT, flag);
  finish(flag < 0 ? -2 : 0);
}

void EMAT80(Int IELT, Int IALCTR, Int IPLCTR, Int NLCTR, Int& IERR) {
  const Int trace = safe.IPSW08();
  Real timer[3] = {0.0, 0.0, 0.0};
  auto parameters = [&] {
    writeMessage("     IELT =" + intField(IELT, 5) + "   IALCTR =" + intField(IALCTR, 3) +
                 " IPLCTR =" + intField(IPLCTR, 5) + " NLCTR =" + intField(NLCTR, 3));
  };
  if (trace > 1) {
    writeMessageBlanks(1);
    writeMessage(" ENTERING EMAT80");
    TIMR00(timer[0], timer[1], timer[2], 2);
  }
  if (trace > 2) {
    writeMessage("     WITH INPUT PARAMETERS: ");
    parameters();
  }
  Int NSE = 0;
  auto leave = [&] {
    if (trace > 3) {
      writeMessage("     SOME CONTROL PARAMETERS:");
      writeMessage("     NSE =" + intField(NSE, 4));
    }
    if (trace > 1) {
      writeMessage(" LEAVING EMAT80 ");
      TIMR00(timer[0], timer[1], timer[2], 3);
    }
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM EMAT80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS: ");
    parameters();
    leave();
  };
  IERR = 0;
  // Only four entries have a meaning; a longer or empty LCTR is refused rather than read past.
  if (NLCTR < 1 || NLCTR > 4) return fail(-9);
  std::array<Int, 4> lctr{};
  Int ip = IPLCTR;
  NCDR01(IALCTR, ip, NLCTR, lctr.data());
  if (safe.IERR() < 0) return fail(-1);
  if (trace > 1) PRIM80(lctr.data(), 1, NLCTR, "LCTR", IELT);
  if (std::none_of(lctr.begin(), lctr.begin() + NLCTR, [](Int v) { return v < 0; })) {
    leave();
    return;
  }
  bool failed = false;
  const Int ipmplc = elements::readControlWord(11, 14 * (IELT - 1) + 13, failed);
  const Int ip53 = elements::readControlWord(12, ipmplc + 52, failed);
  const Int ip57 = elements::readControlWord(12, ipmplc + 56, failed);
  const Int ip67 = elements::readControlWord(12, ipmplc + 66, failed);
  Int special = 0;  // BTSS, LCTS and LCQS elements
  if (ip53 > 0)
    for (Int w : {23, 34, 35}) special += elements::readControlWord(53, ip53 + w - 1, failed);
  if (failed || ip57 < 1) return fail(-1);

  // Status of LCTR on the maintenance unit.
  writeMessageBlanks(4);
  writeMessage("    Status for element matrices before calculation (LCTR): ");
  writeMessageBlanks(1);
  for (Int i = 1; i <= NLCTR; ++i) {
    const Int v = lctr[static_cast<std::size_t>(i - 1)];
    if (v == 0) continue;
    writeMessage(statusLabel(i, v) + (v > 0 ? " computed earlier " : " to be computed   "));
    if (i == 2 && std::abs(v) == 3 && special > 0)
      writeMessage("     Consistent mass matrix for BTSS, LCQS and LCTS elements.");
    if (i == 3) writeMessage("     Damping matrices are always computed (if given). ");
  }

  // Element control values from the stored CMAS data (fields 10 and 11).
  std::array<Int, 3> cmas{};
  ip = 1;
  NCDR01(56, ip, 3, cmas.data());
  if (safe.IERR() < 0) return fail(-1);
  elementControl = ElementControlValues{};
  if (cmas[2] != 0) {
    std::array<Real, 12> data{};
    Int p = cmas[1];
    MARD02(cmas[0], p, std::clamp<Int>(cmas[2], 1, 12), data.data());
    if (safe.IERR() < 0) return fail(-1);
    elementControl.SINGK = data[10];
    elementControl.SECOND = data[11];
  }
  if (!(std::fabs(elementControl.SINGK) > DMCH00(1))) elementControl.SINGK = 1.0e-8;
  writeMessageBlanks(1);
  writeMessage("     The singularity constant SINGK =" + realField("(1PE12.3)", elementControl.SINGK));
  writeMessageBlanks(1);

  NSE = elements::readControlWord(11, 14 * (IELT - 1) + 1, failed);
  std::array<Int, 3> iadec{};
  if (ip67 > 0) {
    ip = ip67;
    NCDR01(67, ip, 3, iadec.data());
  }
  if (failed || safe.IERR() < 0) return fail(-1);

  if (NLCTR >= 4 && lctr[3] < 0) {
    Int flag = 0;
    ADEL80(IELT, NSE, flag);
    if (flag < 0) return fail(-2);
  }

  // Index of the element mass records: word ISE the address of element ISE's BEMASS1 record.
  std::array<Int, 3> bemass{};
  ip = ip57 + 219;
  NCDR01(57, ip, 3, bemass.data());
  if (safe.IERR() < 0) return fail(-1);
  Int index = 0;
  if (bemass[2] > 0 && NSE > 0) {
    index = IACD03(74, NSE);
    if (safe.IERR() < 0) return fail(-1);
    ip = ipmplc + 73;
    NCDW01(12, ip, 1, &index);
    ip = index;
    CDAC01(74, ip, NSE, 0);
    if (safe.IERR() < 0) return fail(-1);
    const Int end = bemass[1] + bemass[2];
    for (Int a = bemass[1]; a < end;) {
      std::array<Real, 3> head{};
      Int p = a;
      MARD02(bemass[0], p, 3, head.data());
      if (safe.IERR() < 0) return fail(-1);
      const Int nw = elements::nearestInteger(head[0]);
      const Int element = elements::nearestInteger(head[2]);
      // A record naming no element of the superelement has no word in the index.
      if (element < 1 || element > NSE || nw < 2) return fail(-10);
      ip = index + element - 1;
      NCDW01(74, ip, 1, &a);
      if (safe.IERR() < 0) return fail(-1);
      a += nw + 1;
    }
  }

  std::array<Int, 6> groups{};
  ip = ip57 + 18;
  NCDR01(57, ip, 6, groups.data());
  if (safe.IERR() < 0) return fail(-1);
  if (groups[2] < 1) {
    leave();
    return;
  }
  const Int mdfi3 = elements::readControlWord(kMdfiArray, 3, failed);
  const Int mdfi48 = elements::readControlWord(kMdfiArray, 48, failed);
  if (failed) return fail(-1);
  const Int end1 = groups[1] + groups[2], end2 = groups[4] + groups[5];
  Int a1 = groups[1], a2 = groups[4];
  Int iadr = 0;  // the matrix element's first GELMNT1 data word
  std::array<Real, kGelmWords> gelm{};
  // Words of GELM the last element filled: only they are cleared for the next (the element
  // routines take GELM as read-only, so the words past them are still zero).
  Int filled = 0;
  // The elements' property lookups are kept for the loop only: emptied now and on every exit.
  const PropertyPlaceCacheScope propertyPlaces;
  const LineElementGeometryScope lineGeometry;
  const FreedomCountScope freedomCounts;
  const LoopLookupCacheScope repeatedLookups;
  // The matrices stored in the loop are written in runs, after the last element at the
  // latest; what reads or releases one of them in the loop (the inertia loads, RESM03) has the
  // runs written first.
  const InCoreWriteBatchScope storedMatrices;
  // The elements add their loads to the superelement's load sums kept in memory, written back
  // after the last element (and on every exit).
  const LoadSumsKeepScope loadSums;
  // The two groups are read once from end to end: in windows long enough (with the default
  // DIRTRA of 16,000 words) to be read past the buffer frames, which keep the control data.
  constexpr Int kRecordWindow = 32768;
  GroupReader elementRecords(groups[0], groups[1], groups[2], kRecordWindow);
  GroupReader referenceRecords(groups[3], groups[4], groups[5], kRecordWindow);
  // LHEX and IHEX stiffnesses formed ahead on the run's threads, the loop taking them where
  // its own inputs are the words formed from.
  const ElementFormingAheadScope formingAhead;
  std::unique_ptr<RecordsAhead> recordsAhead;
  const bool lhexAhead = lctr[0] < 0 || (NLCTR >= 4 && lctr[3] < 0), ihexAhead = lctr[0] < 0;
  if (formingAhead.get() && (lhexAhead || ihexAhead)) {
    const SuperelementWords words = superelementWords(IELT, failed);
    if (failed || safe.IERR() < 0) return fail(-1);
    recordsAhead = std::make_unique<RecordsAhead>(*formingAhead.get(), groups, words.gcoord, NSE,
                                                  kRecordWindow, lhexAhead, ihexAhead);
  }
  for (Int ise = 1; ise <= NSE; ++ise) {
    if (recordsAhead) recordsAhead->advance(ise);
    std::array<Real, 5> head{};
    if (!elementRecords.read(a1, 5, head.data())) return fail(-1);
    Int nw = elements::nearestInteger(head[0]);
    if (nw < 4 || a1 + nw + 1 > end1) return fail(-4);
    const Int eltyp = elements::nearestInteger(head[3]);
    std::fill_n(gelm.begin(), filled, 0.0);
    filled = 0;
    if (eltyp == 70) {
      std::copy(head.begin() + 1, head.end(), gelm.begin());
      iadr = a1 + 1;
      a1 += nw + 1;
      nw = 4;
    } else {
      if (nw > kGelmWords) return fail(-3);
      if (!elementRecords.read(a1 + 1, nw, gelm.data())) return fail(-1);
      a1 += nw + 1;
    }
    Real countRef = 0.0;
    if (a2 < end2 && !referenceRecords.read(a2, 1, &countRef)) return fail(-1);
    const Int nwref = elements::nearestInteger(countRef);
    if (nw + nwref > kGelmWords) return fail(-6);
    if (a2 >= end2 || nwref < 1 || a2 + nwref + 1 > end2) return fail(-7);
    if (!referenceRecords.read(a2 + 1, nwref, gelm.data() + nw)) return fail(-1);
    a2 += nwref + 1;
    const Int ngelm = nw + nwref;
    filled = ngelm;
    if (elements::nearestInteger(gelm[1]) != elements::nearestInteger(gelm[static_cast<std::size_t>(nw)]))
      return fail(-5);
    const Int type = elements::nearestInteger(gelm[2]);
    if (type >= 41 && type <= 44) {
      CHGLIN(1);
      WRLINE(std::string_view(" "));
      WRLINE(std::string_view(" *** INPUT ERROR *** "));
      WRLINE(std::string_view("     Axisymmetric elements were found."));
      WRLINE(std::string_view("     An AXSY command is needed in order to run axisymmetric analysis."));
      writeMessage("     AXISYMM. ELEMENT FOUND, ELTYP =" + intField(type, 6) + " ISE =" +
                   intField(ise, 7));
      return fail(-8);
    }
    const Int ifile = (type == 20 || (type >= 26 && type <= 30) || type == 34 || type == 35)
                          ? mdfi48
                          : mdfi3;
    if (!dispatched(type)) {
      IERR = 1;
      writeMessage(" *** WARNING *** ELTYP =" + intField(type, 6) + " FOR ISE =" + intField(ise, 6) +
                   " IS NOT IMPLEMENTED");
      WRLINE(" *** WARNING *** element type" + intField(type, 6) + " is not implemented");
      continue;
    }
    Int flag = 0;
    if (type == 3 || type == 4) EMPC80(IELT, ise, lctr.data(), NLCTR, gelm.data(), ngelm, ifile, flag);
    if (type == 6) EMPL80(IELT, ise, lctr.data(), NLCTR, gelm.data(), ngelm, ifile, flag);
    if (type == 8) EMQQ80(IELT, ise, lctr.data(), NLCTR, gelm.data(), ngelm, ifile, flag);
    if (type == 9) EMQU80(IELT, ise, lctr.data(), NLCTR, gelm.data(), ngelm, ifile, flag);
    if (type == 25 || type == 59) ESFT80(IELT, ise, lctr.data(), NLCTR, gelm.data(), ngelm, ifile, flag);
    if (type == 24 || type == 60) ESFQ80(IELT, ise, lctr.data(), NLCTR, gelm.data(), ngelm, ifile, flag);
    if (type == 10) ETRU80(IELT, ise, lctr.data(), NLCTR, gelm.data(), ngelm, ifile, flag);
    if (type == 22) ESSE80(IELT, ise, lctr.data(), NLCTR, gelm.data(), ngelm, ifile, flag);
    if (type == 23) EBTS80(IELT, ise, lctr.data(), NLCTR, gelm.data(), ngelm, ifile, flag);
    if (type == 15) EBES80(IELT, ise, lctr.data(), NLCTR, gelm.data(), ngelm, ifile, iadec.data(), flag);
    if (type == 20) EVHI80(IELT, ise, lctr.data(), NLCTR, gelm.data(), ngelm, ifile, flag);
    if (type == 21) EVLH80(IELT, ise, lctr.data(), NLCTR, gelm.data(), ngelm, ifile, flag);
    if (type == 26 || type == 27 || type == 34)
      ESCT80(IELT, ise, lctr.data(), NLCTR, gelm.data(), ngelm, ifile, flag);
    if (type == 28 || type == 29 || type == 35)
      ESQU80(IELT, ise, lctr.data(), NLCTR, gelm.data(), ngelm, ifile, flag);
    if (type == 30) EVPI80(IELT, ise, lctr.data(), NLCTR, gelm.data(), ngelm, ifile, flag);
    if (type == 31) EVTI80(IELT, ise, lctr.data(), NLCTR, gelm.data(), ngelm, ifile, flag);
    if (type == 32) EVTP80(IELT, ise, lctr.data(), NLCTR, gelm.data(), ngelm, ifile, flag);
    if (type == 33) EVTE80(IELT, ise, lctr.data(), NLCTR, gelm.data(), ngelm, ifile, flag);
    if (type >= 36 && type <= 38)
      EVTR80(type, IELT, ise, lctr.data(), NLCTR, gelm.data(), ngelm, ifile, flag);
    if (type == 11 && NLCTR >= 2 && lctr[1] < 0)
      GMAS80(IELT, ise, lctr.data(), NLCTR, gelm.data(), ngelm, ifile, flag);
    if (type == 12 || type == 13 || type == 40)
      SHIM80(IELT, ise, lctr.data(), NLCTR, gelm.data(), ngelm, ifile, flag);
    if (type == 16 && lctr[0] < 0) AXIS80(IELT, ise, gelm.data(), ngelm, ifile, flag);
    if (type == 17) AXDA80(IELT, ise, gelm.data(), ngelm, ifile, flag);
    if (type == 18 && lctr[0] < 0) GSPR80(IELT, ise, gelm.data(), ngelm, ifile, flag);
    if (type == 19) GDAM80(IELT, ise, gelm.data(), ngelm, ifile, flag);
    if (type == 57) CTCQ80(IELT, ise, lctr.data(), NLCTR, gelm.data(), ngelm, ifile, flag);
    if (type == 70) MATR80(IELT, ise, lctr.data(), NLCTR, gelm.data(), ngelm, iadr, ifile, flag);
    if (flag < 0) return fail(-2);
  }

  if (!flushInCoreWrites() || !writeBackLoadSums()) return fail(-1);
  if (index > 0) {
    RECD03(74, index, NSE);
    const Int zero = 0;
    ip = ipmplc + 73;
    NCDW01(12, ip, 1, &zero);
  }
  for (Int i = 0; i < NLCTR; ++i) lctr[static_cast<std::size_t>(i)] = std::abs(lctr[static_cast<std::size_t>(i)]);
  ip = IPLCTR;
  NCDW01(IALCTR, ip, NLCTR, lctr.data());
  if (safe.IERR() < 0) return fail(-1);
  if (IERR > 0) {
    writeMessageBlanks(1);
    writeMessage(" *** WARNING FROM EMAT80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
  }
  leave();
}

}  // namespace pelmox
