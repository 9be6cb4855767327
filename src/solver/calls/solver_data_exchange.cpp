// PSLK91 (see the header). The control data of the superelement are copied to IWORK from word
// 1 (element entry, MPLCD, MPAR); the exchange area begins behind them at word H: the items the
// solver asks for, then pointer arrays and integer lists. Real data are built in WORK from
// word 1; the top 2*MAXSUB^2 + 1 words of WORK are the scratch of the element-matrix fetch.
#include "solver/calls/solver_data_exchange.hpp"

#include <algorithm>
#include <string>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "solver/calls/solver_route_calls.hpp"
#include "superelement/element_data_for_solver.hpp"
#include "superelement/host_providers.hpp"
#include "superelement/reduction_lines.hpp"
#include "superelement/solver_handover.hpp"
#include "superelement/solver_result_transfers.hpp"

namespace pelmox {
namespace {

// Configurations whose element data and loads the host hands over for the whole superelement.
bool wholeSuperelement(Int c) {
  // 1005 and 1015 belong here but not to the next set, so realSend ends their call without closing
  // the fetch and store.
  return c == 1002 || c == 1004 || c == 1005 || c == 1012 || c == 1014 || c == 1015;
}
// Of those, the ones whose fetch and store are closed after the send.
bool closedAfterSend(Int c) { return c == 1002 || c == 1004 || c == 1012 || c == 1014; }

// Accumulating timer of repeated stretches.
struct Accumulator {
  StepTimer stretch, total;
  void start() { stretch.start(); }
  // Adds the stretch just ended to the totals, so each start must be paired with one stop; the
  // early exits of the fetch loops call it for that reason.
  void stop() {
    stretch.stop();
    total.clock += stretch.clock;
    total.cpu += stretch.cpu;
    total.channel += stretch.channel;
  }
};

// What ends one answer.
enum class Next { Clear, Keep, End };

// State of a single PSLK91 call. run asks for a request, answer picks the fetch that fills IWORK
// and WORK, and the returned Next tells run whether to ask again with a cleared record, ask again
// with the record kept, or leave.
class Exchange {
 public:
  Exchange(Int ielt, Int istep, PslControl& ctrl, Int& ierr)
      : IELT(ielt), ISTEP(istep), CTRL(ctrl), IERR(ierr) {}
  void run();
  // The headings and times of the accumulating timers that ran.
  void printTimers() const;

 private:
  Int IELT, ISTEP;
  PslControl& CTRL;
  // Refers to the caller's flag, so whatever is set here is what PSLK91 returns.
  Int& IERR;
  PslDescriptor desc;
  // H, ip2 and ip3 are word positions in IWORK, not pointers. NIG is the highest subelement number
  // accepted, and item is the number printed in error reports.
  Int H = 0, ip2 = 0, ip3 = 0, NIG = 0, item = 0;
  // Freedom count of the last subelement fetched, sent as word 5 of the descriptor; it stays 0
  // when the whole superelement is fetched at once.
  Int lastCount = 0;
  Real* work = nullptr;
  Real* wsub = nullptr;
  Accumulator matrices, loads, sends;

  Int config() const { return CTRL.word(inst::kConfiguration); }
  // Outside these configurations no question is put to the solver, and run gives a single answer
  // to the code chosen from the step.
  bool asks() const { return config() == 1000 || (config() >= 1001 && config() <= 1010); }
  Int niwork() const { return safe.NIWORK(); }
  Int& iw(Int k) { return iworkWord(k); }

  // Sets the flag and prints it, but does not leave: each caller must return after it.
  void report(Int flag, const std::string& overflow = {}) {
    IERR = flag;
    writeMessageBlanks(3);
    writeMessage(" *** ERROR RETURN FROM PSLK91 ***");
    writeMessage("     ERROR FLAG =" + intField(flag, 5));
    if (!overflow.empty()) {
      writeMessageBlanks(1);
      writeMessage(overflow);
    }
    writeMessage("     SUBELEMENT" + intField(item, 8));
  }
  void iworkOverflow(std::string_view name, Int need) {
    report(-4, "     Common IWORK is too small for " + padded(name, 12) + intField(need, 10) +
                   intField(niwork(), 10));
  }
  void workOverflow(std::string_view name, Int need) {
    report(-5, "     Common WORK is too small for " + padded(name, 12) + intField(need, 10) +
                   intField(safe.NWORK(), 10));
  }
  // The answer to one request; the data code DESC(2) is set.
  Next answer();
  Next listAnswer(Int code);
  Next fixedEquations();
  Next elementMatrices();
  Next loadBlocks();
  Next realSend(Int ptr, Int list, Int end);
  // Freedom list of subelement K at LISTPOS (M its length) and the room of its reals (SIZE of
  // M) from WORK position WPOS, both checked before anything is written; false after the
  // report (-4 IWORK, -5 WORK, FAILURE or the list's own flag when the list fails).
  template <class Size>
  bool subelementList(Int k, Int listPos, Int& m, Int& maxidx, Int failure, Size size, Int wpos,
                      std::string_view name) {
    Int e = 0;
    // The room is held at 0 or more, so a start position beyond NIWORK never becomes a negative
    // length.
    PSLG50(k, m, maxidx, &iw(listPos), std::max<Int>(niwork() - listPos, 0), ip2, e);
    // A list that ends exactly at NIWORK already counts as too long.
    if (e == -4 || (e == 0 && listPos + m >= niwork())) {
      report(-4);
      return false;
    }
    // Load blocks pass -8, which replaces the list's own flag; element matrices pass 0, which
    // keeps it.
    if (e < 0) {
      report(failure < 0 ? failure : e);
      return false;
    }
    // wpos counts from 1, so wpos - 1 words are already taken: at wpos 11 a matrix of 4 freedoms
    // needs 10 + 10 = 20 words.
    const Int need = wpos - 1 + size(m);
    if (need > safe.NWORK()) {
      workOverflow(name, need);
      return false;
    }
    return true;
  }
  // Step 7: after a list answer or a skipped request.
  Next afterAnswer(Int loadColumns);
  void sendList(Int list, Int n, Int layout, Int w5, Int w6, Int w7);
};

void Exchange::run() {
  // Status 0 marks a control record that has not been started: it is filled with defaults,
  // including configuration 1000, and initialised. Any other status keeps the caller's
  // configuration.
  if (CTRL.word(inst::kStatus) == 0) {
    CTRL.word(inst::kTrace) = Int4(safe.IPSW06());
    CTRL.word(inst::kReport) = 1;
    CTRL.word(inst::kLevel) = 1;
    CTRL.word(inst::kUnit) = Int4(safe.IW());
    CTRL.word(inst::kElement) = Int4(IELT);
    CTRL.word(inst::kConfiguration) = 1000;
    CTRL.word(inst::kStatus) = 0;
    solverRoute.PSL_INIT(CTRL, IERR);
    if (IERR < 0) return report(IERR);
  }
  desc.word(5) = 0;
  Int ip = 1;
  CDIN50(IELT, ip, ip2, ip3);
  // Data handling flags are shifted by 10 to keep them apart from the flags of this routine: -1
  // becomes -11.
  if (safe.IERR() < 0) return report(safe.IERR() - 10);
  // The exchange area starts after the NMPAR words at ip3, so nothing written from H on touches
  // the control data that the providers still read.
  H = ip3 + safe.NMPAR();
  if (H >= niwork()) return iworkOverflow("CONTROLDATA", H);
  NIG = iw(1);
  // No item is selected before the first question.
  iw(H) = 0;
  iw(ip2 + 6) = 0;
  work = WORK();
  wsub = work + safe.NWORK();  // the scratch at the top of WORK, above the lowered NWORK
  Int code = 0;
  switch (ISTEP) {
    case -100: code = 0; break;
    case 0: code = 210; break;
    // Step 1 depends on how far the solver has come: with status 4 it sends code 240, otherwise
    // 200.
    case 1: code = CTRL.word(inst::kStatus) == 4 ? 240 : 200; break;
    case 2:
    case 4: code = 240; break;
    case 12:
    case 14: code = 200; break;
    case -1: code = 440; break;
    case -2: code = 410; break;
    case -3: code = 430; break;
    case -4: code = 400; break;
    case -5: code = 420; break;
    case -6: code = 700; break;
    case -8: code = 333; break;
    default: IERR = 2; return;  // step -7 and any step without data
  }
  // Set before the loop because the first question carries this code, and because without a
  // question the answer is chosen from it directly.
  desc.word(ides::kCode) = Int4(code);
  const Int idx[2] = {1, 1};
  for (;;) {
    // Ask the solver what it wants next.
    if (config() >= 1001 && config() <= 1010)
      solverRoute.QFX_WHAT2SEND(desc, idx, iw(H), CTRL, IERR);
    else if (config() == 1000)
      solverRoute.HWB_WHAT2SEND(desc, iw(H), CTRL, IERR);
    // Flag 1 is handed to the caller unchanged, as the sign that the solver ended the exchange.
    if (IERR == 1) return;
    if (IERR < 0) return report(IERR);
    if (desc.word(ides::kCode) == 0) return;
    item = iw(H);
    const Next next = answer();
    if (next == Next::End) return;
    // Nothing asks again outside the solver and the dump: one answer ends the call.
    if (!asks()) {
      IERR = 0;
      return;
    }
    // Word 2 holds the data code, so Clear removes the old request before the next question, while
    // Keep lets the solver see it again.
    if (next == Next::Clear) desc.word(1) = desc.word(2) = 0;
  }
}

Next Exchange::answer() {
  const Int code = desc.word(ides::kCode);
  switch (code) {
    case 440:
    case 410:
    case 430:
    case 400:
    case 420:
    case 700:
    case 300:
      // An item outside 0 to NIG is skipped without an error, and the exchange goes on as after a
      // normal answer.
      if (item > NIG || item < 0) return afterAnswer(-1);
      return listAnswer(code);
    case 333:
      if (item > NIG) return afterAnswer(-1);
      return fixedEquations();
    case 200:
    case 240: return elementMatrices();
    case 210: return loadBlocks();
    default:
      // A code this host has no data for: nothing is sent.
      return afterAnswer(-1);
  }
}

Next Exchange::afterAnswer(Int loadColumns) {
  if (desc.word(ides::kCode) == 210 && loadColumns == 0) {
    IERR = 2;
    return Next::End;
  }
  // The dump is saved after its answer and the call ends there; the solver configurations go on to
  // the next question.
  if (config() == 1000) {
    solverRoute.HWB_SAVE(desc, CTRL, IERR);
    if (IERR < 0) report(IERR);
    return Next::End;
  }
  return Next::Clear;
}

// Sends an integer list as one column: for n = 5 the pointers are 1 and 6. Word 1 is 4 for
// integers here, and 8 where reals are sent.
void Exchange::sendList(Int list, Int n, Int layout, Int w5, Int w6, Int w7) {
  desc.word(1) = 4;
  desc.word(4) = Int4(layout);
  desc.word(5) = Int4(w5);
  desc.word(6) = Int4(w6);
  desc.word(7) = Int4(w7);
  const Int ptr[2] = {1, n + 1};
  solverRoute.PSL_SENDIDATA(desc, ptr, &iw(list), &iw(list), CTRL, IERR);
}

Next Exchange::listAnswer(Int code) {
  // The list begins after the requested items, of which at least one word is kept: with H = 100
  // and word 8 equal to 0 it starts at 101.
  const Int list = H + std::max<Int>(desc.word(8), 1);
  const Int room = std::max<Int>(niwork() - list, 0);
  Int n = 0, e = 0, maxidx = 0;
  const char* name = "";
  switch (code) {
    case 440:
      name = "CELLTYPE";
      n = NIG;
      PSLS80(IELT, 0, n, &iw(list), room, 1, ip2, e);
      break;
    case 410:
      name = "GRIDCELL";
      PSLT80(0, item, n, &iw(list), room, NIG, ip2, e);
      break;
    case 430: {
      name = "NODEPOS";
      n = iw(ip3);
      // Both rooms are tested before the fetch, since this provider fills IWORK and WORK together,
      // with three reals for each of the n nodes.
      if (list + n >= niwork()) {
        iworkOverflow(name, list + n);
        return Next::End;
      }
      if (3 * n > safe.NWORK()) {
        workOverflow(name, 3 * n);
        return Next::End;
      }
      PSLG80(IELT, 0, n, &iw(list), work, room, ip2, ip3, e);
      break;
    }
    case 400:
      name = "GRIDNODE";
      n = iw(ip3) + 1;
      PSLA80(IELT, 0, n, &iw(list), room, ip2, ip3, e);
      break;
    case 420:
      name = "VARTYPE";
      PSLN80(IELT, 0, n, &iw(list), room, ip2, ip3, e);
      break;
    default:
      name = code == 700 ? "FIXEDVAR" : "RETAINEDVAR";
      // The same provider serves both kinds of freedoms; the selector is 1 for code 700 and 3 for
      // the retained ones.
      PSLC50(n, maxidx, &iw(list), room, ip2, ip3, code == 700 ? 1 : 3, e);
      break;
  }
  if (e == 1) {
    IERR = 2;
    return Next::End;
  }
  if (e == -4) {
    // n may still be small when the provider gives up, so the size reported is at least the whole
    // room that proved too small.
    iworkOverflow(name, list + std::max<Int>(n, room));
    return Next::End;
  }
  if (e < 0) {
    report(e);
    return Next::End;
  }
  // Every list is checked against IWORK: reaching NIWORK is an overflow.
  const Int words = code == 400 ? n + 1 : n;
  if (list + words >= niwork() && (code != 410 || item > 0)) {
    iworkOverflow(name, list + words);
    return Next::End;
  }
  switch (code) {
    case 410:
      if (item == 0)
        sendList(list, n, 0, desc.word(5), NIG, n);
      else
        sendList(list, n, 5, desc.word(5), 1, n);
      if (safe.IERR() < 0) {
        report(safe.IERR() - 10);
        return Next::End;
      }
      if (IERR < 0) {
        report(IERR);
        return Next::End;
      }
      // Leaves without afterAnswer, so the descriptor is kept for the next question.
      return Next::Keep;
    case 430: {
      desc.word(1) = 8;
      desc.word(4) = 6;
      desc.word(5) = Int4(n);
      desc.word(6) = 3;
      desc.word(7) = Int4(3 * n);
      const Int ptr[2] = {1, n + 1};
      solverRoute.PSL_SENDDDATA(desc, ptr, &iw(list), work, CTRL, IERR);
      break;
    }
    case 700:
    // These lists hold freedom numbers, so the highest number goes out as the order; the other
    // lists send their own length.
    case 300: sendList(list, n, 5, maxidx, 1, n); break;
    default: sendList(list, n, 6, n, 1, words); break;
  }
  if (IERR < 0) {
    report(IERR);
    return Next::End;
  }
  return afterAnswer(-1);
}

Next Exchange::fixedEquations() {
  const Int first = H + std::max<Int>(desc.word(8), 1);
  const Int total = std::max<Int>(niwork() - first, 0);
  // A tenth of the room holds the equation pointers and the rest the column numbers: 1000 words
  // split into 100 and 900.
  const Int tenth = total / 10;
  const Int ptr = first, cols = first + tenth;
  // Declared outside the loop, these keep their values from one pass to the next, while E and e
  // start again at 0.
  Int iop = 0, nwd = 0;
  for (;;) {
    Int E = 0, e = 0;
    if (tenth < 2) {
      iworkOverflow("FIXEDEQU", first + 20);
      return Next::End;
    }
    // One pointer word is held back because E equations need E + 1 pointers.
    PSLL50(E, nwd, &iw(ptr), tenth - 1, &iw(cols), total - tenth, work, ip2, ip3, iop, e);
    if (e == 1) {
      IERR = 2;
      return Next::End;
    }
    if (e < 0) {
      report(e);
      return Next::End;
    }
    if (E == 0) break;
    // The last pointer is one past the final entry: pointers 1, 3, 6, 8 for three equations give 7
    // entries.
    const Int C = iw(ptr + E) - 1;
    if (E + 1 > tenth) {
      iworkOverflow("FIXEDEQU", ptr + E + 1);
      return Next::End;
    }
    if (C > total - tenth) {
      iworkOverflow("FIXEDEQU", cols + C);
      return Next::End;
    }
    if (C >= safe.NWORK()) {
      workOverflow("FIXEDEQU", C);
      return Next::End;
    }
    // The order sent is the highest column number in this batch: columns 2, 9 and 4 give 9.
    Int order = 0;
    for (Int k = 0; k < C; ++k) order = std::max(order, iw(cols + k));
    desc.word(1) = 8;
    desc.word(4) = 5;
    desc.word(5) = Int4(order);
    desc.word(6) = Int4(E);
    desc.word(7) = Int4(C);
    solverRoute.PSL_SENDDDATA(desc, &iw(ptr), &iw(cols), work, CTRL, IERR);
    if (IERR < 0) {
      report(IERR);
      return Next::End;
    }
    // Another batch is fetched only while the provider signals 2 in either flag; each batch is
    // sent before the next one overwrites the same room.
    if (iop != 2 && e != 2) break;
  }
  return afterAnswer(-1);
}

Next Exchange::elementMatrices() {
  const Int n = std::max<Int>(desc.word(8), 0);
  // Requested numbers, pointers and lists follow one another: with H = 100 and n = 3 the numbers
  // fill 100 to 102, the pointers 103 to 106, and the lists begin at 107.
  const Int ptr = H + n, list0 = ptr + n + 1;
  if (list0 >= niwork()) {
    report(-4);
    return Next::End;
  }
  iw(ptr) = 1;
  // Must be read before the fetch, because the first matrix is built from word 1 of WORK and
  // overwrites the factor.
  const Real factor = (ISTEP == 12 || ISTEP == 14) ? work[0] : 0.0;
  Int listPos = list0, wpos = 1;
  lastCount = 0;
  if (wholeSuperelement(config())) {
    Int ncol = 0, e = 0;
    QFXE58(IELT, ISTEP, 0, nullptr, &iw(ptr), &iw(list0), work, ncol, e);
    if (e < 0) {
      report(e);
      return Next::End;
    }
  } else {
    if (n == 0) {
      // No subelement asked for: nothing to send, and nothing more will be asked.
      IERR = 0;
      return Next::End;
    }
    matrices.start();
    for (Int i = 0; i < n; ++i) {
      const Int k = iw(H + i);
      // Kept so that an error report names the subelement being fetched.
      item = k;
      if (k > NIG || k < 1) {
        matrices.stop();
        return afterAnswer(-1);
      }
      // The subelement's list and matrix are checked against the room before either is written.
      Int m = 0, maxidx = 0, e = 0;
      // A matrix takes the room of one triangle with its diagonal: 4 freedoms need 4 * 5 / 2 = 10
      // words.
      if (!subelementList(k, listPos, m, maxidx, 0, [&](Int mm) { return mm * (mm + 1) / 2; },
                          wpos, "ELEMMATRIX")) {
        matrices.stop();
        return Next::End;
      }
      Int J = k, ktop = listPos + m, klist = listPos, nidx = m;
      PSLK52(IELT, J, ISTEP, 1, ip2, ip3, ktop, klist, nidx, maxidx, work + wpos - 1, wsub,
             factor, e);
      if (e < 0) {
        matrices.stop();
        report(e);
        return Next::End;
      }
      // The pointers count from 1 and grow by the list lengths: lists of 4 and 6 freedoms give 1,
      // 5, 11.
      iw(ptr + i + 1) = iw(ptr + i) + m;
      listPos += m;
      wpos += m * (m + 1) / 2;
      lastCount = m;
    }
    matrices.stop();
  }
  desc.word(3) = 1;
  desc.word(4) = 3;
  // wpos is the next free word, so one less is the number of reals built: after matrices of 10 and
  // 21 words it is 32, and 31 is sent.
  desc.word(7) = Int4(wpos - 1);
  return realSend(ptr, list0, listPos);
}

Next Exchange::loadBlocks() {
  Int L = iw(5);
  const Int n = std::max<Int>(desc.word(8), 0);
  // Three words beyond n are set aside for the pointers, so the three words set below lie before
  // the lists even when n is 0.
  const Int ptr = H + n, list0 = ptr + n + 3;
  if (list0 >= niwork()) {
    report(-4);
    return Next::End;
  }
  iw(ptr) = 1;
  iw(ptr + 1) = 0;
  iw(ptr + 2) = 0;
  Int listPos = list0, wpos = 1;
  lastCount = 0;
  if (wholeSuperelement(config())) {
    Int e = 0;
    QFXE58(IELT, ISTEP, 0, nullptr, &iw(ptr), &iw(list0), work, L, e);
    if (e < 0) {
      report(e);
      return Next::End;
    }
    if (L == 0) {
      // Loads without columns: nothing to send, and the fetch and store are closed.
      if (closedAfterSend(config())) {
        Int nc = 0, e2 = 0;
        QFXE58(0, 0, 0, nullptr, &iw(ptr), &iw(list0), work, nc, e2);
        QFXS68(0, 0, 0, nullptr, work, nc, e2);
      }
      IERR = 2;
      return Next::End;
    }
    desc.word(6) = Int4(L);
  } else {
    if (n == 0 || L == 0) {
      // No load columns means nothing to do, flag 2; no subelement asked for is a normal end, flag
      // 0.
      IERR = L == 0 ? 2 : 0;
      return Next::End;
    }
    loads.start();
    for (Int i = 0; i < n; ++i) {
      const Int k = iw(H + i);
      item = k;
      if (k > NIG || k < 1) {
        loads.stop();
        return afterAnswer(L);
      }
      Int m = 0, maxidx = 0, e = 0;
      // A load block is full, not a triangle: 3 columns for 4 freedoms take 12 words.
      if (!subelementList(k, listPos, m, maxidx, -8, [&](Int mm) { return L * mm; }, wpos,
                          "ELEMLOADS")) {
        loads.stop();
        return Next::End;
      }
      Int J = k, kq = 0, ktop = listPos + m, klist = listPos, nidx = m, nlc = 0;
      PSLR53(IELT, J, 0, 1, ip2, ip3, 0, kq, ktop, klist, L, nidx, maxidx, nlc,
             work + wpos - 1, safe.NWORK() - wpos + 1, wsub, e);
      if (e == 1) {
        loads.stop();
        IERR = 2;
        return Next::End;
      }
      if (e < 0) {
        loads.stop();
        // Any failure of a load block is returned as -9, whatever the provider's own flag was.
        report(-9);
        return Next::End;
      }
      iw(ptr + i + 1) = iw(ptr + i) + m;
      listPos += m;
      wpos += L * m;
      lastCount = m;
    }
    loads.stop();
    // The column count never falls below the one already in the descriptor.
    desc.word(6) = Int4(std::max<Int>(L, desc.word(6)));
  }
  desc.word(3) = 0;
  desc.word(4) = 4;
  desc.word(7) = Int4(wpos - 1);
  return realSend(ptr, list0, listPos);
}

Next Exchange::realSend(Int ptr, Int list, Int end) {
  if (end >= niwork()) {
    report(-4);
    return Next::End;
  }
  sends.start();
  desc.word(1) = 8;
  desc.word(5) = Int4(lastCount);
  solverRoute.PSL_SENDDDATA(desc, &iw(ptr), &iw(list), work, CTRL, IERR);
  sends.stop();
  if (closedAfterSend(config())) {
    // The send's flag is saved because the closing calls run even after a failed send. A failed
    // send is returned first, then a failed close of the fetch, then the flag of the store.
    const Int sent = IERR;
    Int nc = 0, e = 0;
    QFXE58(0, 0, 0, nullptr, &iw(ptr), &iw(list), work, nc, e);
    Int e2 = 0;
    QFXS68(0, 0, 0, nullptr, work, nc, e2);
    IERR = sent < 0 ? sent : (e < 0 ? e : e2);
    if (IERR < 0) report(IERR);
    return Next::End;
  }
  // The call ends after this one send, with the send's own flag.
  if (config() == 1005 || config() == 1015) {
    if (IERR < 0) report(IERR);
    return Next::End;
  }
  if (safe.IERR() < 0) {
    report(safe.IERR() - 10);
    return Next::End;
  }
  if (IERR < 0) {
    report(IERR);
    return Next::End;
  }
  // The dump still has to be saved, which afterAnswer does; the other configurations return to the
  // question with the descriptor kept.
  if (config() == 1000) return afterAnswer(-1);
  return Next::Keep;
}

void timesLine(std::string_view heading, const StepTimer& t) {
  // A timer that never ran has a clock of 0 and prints neither heading nor times.
  if (t.clock <= 0) return;
  writeMessageBlanks(1);
  writeMessage(heading);
  writeMessage(t.times());
}

void Exchange::printTimers() const {
  timesLine("     Time used to fetch element matrices.", matrices.total);
  timesLine("     Time used to fetch element loads.", loads.total);
  timesLine("     Time measured for PSL_SENDDDATA", sends.total);
}

}  // namespace

void PSLK91(Int IELT, Int ISTEP, PslControl& CTRL, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW06() > 0;
  StepTimer whole;
  if (trace) {
    writeMessageBlanks(1);
    writeMessage(" ENTERING PSLK91" + intField(IELT, 8) + intField(IERR, 8));
    whole.start();
  }
  // Step -7 has no data to send and leaves before the work arrays are touched.
  if (ISTEP == -7) {
    IERR = 2;
  } else {
    // The scratch of the element-matrix fetch is kept out of NWORK for the call.
    const Int keep = safe.NWORK(), reserve = 2 * safe.MAXSUB() * safe.MAXSUB() + 1;
    WORK();
    // At least one word must remain besides the scratch: with MAXSUB = 100 the reserve is 20001,
    // so NWORK must be 20002 or more.
    if (keep <= reserve) {
      IERR = -5;
      writeMessageBlanks(3);
      writeMessage(" *** ERROR RETURN FROM PSLK91 ***");
      writeMessage("     ERROR FLAG =" + intField(IERR, 5));
      writeMessageBlanks(1);
      writeMessage("     Common WORK is too small for " + padded("SCRATCH", 12) +
                   intField(reserve, 10) + intField(keep, 10));
      writeMessage("     SUBELEMENT" + intField(0, 8));
    } else {
      // run finds the scratch right above the lowered limit: 50000 words with a reserve of 20001
      // leave 29999, and the scratch takes words 30000 to 50000.
      safe.NWORK() = keep - reserve;
      Exchange x(IELT, ISTEP, CTRL, IERR);
      x.run();
      // Errors inside run come back through IERR and a plain return, so they pass here as well and
      // later callers see the full NWORK.
      safe.NWORK() = keep;
      if (trace) x.printTimers();
    }
  }
  if (trace) {
    whole.stop();
    writeMessage(whole.times());
    writeMessage(" LEAVING PSLK91");
    writeMessageBlanks(2);
  }
}

}  // namespace pelmox
