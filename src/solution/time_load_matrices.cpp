// Time-load, interpolation and selection matrices of a load history (see the header).
#include "solution/time_load_matrices.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "loads/load_combinations.hpp"
#include "matrix/element_access.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_products.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "shell/print_module.hpp"
#include "solution/dynamic/interval_search.hpp"

namespace pelmox {

namespace {

// Builds the sparse matrices that carry loads from load cases to input instants, from input to
// output instants, and on to selected instants. The builders share one pattern: check the
// arguments, read the command or time lists, describe a matrix whose rows are the columns of the
// matrix it will follow, then store its elements. The history builder differs by forming a product
// of a combination vector and a history row. Failures are returned as negative flags and reported
// at the end, and the shared error state of the data handling is tested after allocations and
// reads.
void errorReturn(std::string_view routine, Int flag, const std::string& parameters) {
  writeMessage(" *** ERROR RETURN FROM " + std::string(routine));
  writeMessage("     ERROR FLAG =" + intField(flag, 5));
  writeMessage("     WITH INPUT PARAMETERS:");
  writeMessage(parameters);
}

// Entry and exit lines above print level 3 of IPSW08, and the error return.
struct Trace {
  std::string_view routine;
  std::string parameters;
  Trace(std::string_view r, std::string p) : routine(r), parameters(std::move(p)) {
    if (safe.IPSW08() > 3) {
      writeMessage(" ENTERING " + std::string(routine));
      writeMessage(parameters);
    }
  }
  // Error lines are written at any print level, while the exit line needs a level above 3.
  void leave(Int IERR, Int result) const {
    if (IERR < 0) errorReturn(routine, IERR, parameters);
    if (safe.IPSW08() > 3)
      writeMessage(" LEAVING  " + std::string(routine) + " IERR =" + intField(IERR, 5) +
                   " RESULT =" + intField(result, 8));
  }
};

// A column model is either a positive matrix position or exactly -1 for a new description, so 0
// and -2 are both refused.
bool badModel(Int IPA, Int IPB) { return IPA < 1 || IPB == 0 || IPB < -1; }

Int maxsub() { return std::max<Int>(safe.MAXSUB(), 1); }

// A new one-row description of N columns (no file space).
Int newRow(Int N) { return MCDE03(5, 1, N, maxsub(), maxsub(), 41, 42); }

// A matrix with the columns of IPA as rows and the columns of MODEL, every block a zero block
// on MDFILE. 0 when it cannot be established.
Int describedWithoutSpace(Int IPA, Int MODEL, Int MDFILE) {
  const Int ip = MPAR03(41, IPA, 41, MODEL, 41, 42, 5, -2);
  if (ip <= 0 || safe.IERR() < 0) return 0;
  Int file = MDFILE;
  ALSZ03(41, ip, file);
  return safe.IERR() < 0 ? 0 : ip;
}

// Number of rows of the supermatrix at IP of array 41 (0 when its MDI cannot be read).
Int rowsOf(Int IP) {
  std::vector<Int> mdi;
  if (!readMdi(41, IP, mdi) || mdi.size() < 8) return 0;
  // The row after the last block, less one, is the row count: if the block after the last would
  // start at row 101, there are 100 rows.
  return MdiCopy{mdi.data()}.rowStart(mdi[5] + 1) - 1;
}

Int lookUp(std::string_view name, Int ID, Int CAP, std::vector<Real>& list, Int& LENGTH,
           Real& PAR) {
  return lookUpIdentified(name, ID, CAP, list, LENGTH, PAR);
}

// The instants of a time list IAD (file, first word, count) into T: false when reading fails.
bool instants(const Int* IAD, Int n, std::vector<Real>& T) {
  T.assign(std::size_t(std::max<Int>(n, 0)), 0.0);
  Int at = IAD[1];
  if (n > 0) MARD02(IAD[0], at, n, T.data());
  return safe.IERR() >= 0;
}

bool ascending(const std::vector<Real>& T) {
  // Sorting alone would let equal neighbours pass, so they are excluded separately. An empty list
  // or a single instant counts as ascending.
  return std::is_sorted(T.begin(), T.end()) &&
         std::adjacent_find(T.begin(), T.end()) == T.end();
}

}  // namespace

Int lookUpIdentified(std::string_view name, Int ID, Int CAP, std::vector<Real>& list,
                     Int& LENGTH, Real& PAR) {
  // The list keeps its full capacity and is filled with zeros beforehand, so LENGTH and not the
  // size of the list tells how many entries are given.
  list.assign(std::size_t(std::max<Int>(CAP, 1)), 0.0);
  Int f = 0;
  CARI80(name, ID, 0, CAP, list, LENGTH, PAR, f);
  return f != 0 ? -2 : 0;
}

void LTIL87(Int IPA, Int IPBL, Int MDFILE, Int IDLCOM, Int NLC, Int& IPLC, Int& IERR) {
  const Trace trace("LTIL87", "     IPA =" + intField(IPA, 8) + " IPBL =" + intField(IPBL, 8) +
                                  " MDFILE =" + intField(MDFILE, 4) + " IDLCOM =" +
                                  intField(IDLCOM, 6) + " NLC =" + intField(NLC, 6));
  IPLC = 0;
  IERR = [&]() -> Int {
    if (badModel(IPA, IPBL)) return -3;
    Real scalRef = 0.0, form = 0.0;
    Int f = 0;
    CARO80("LCOM", IDLCOM, 2, scalRef, f);
    if (f != 0) return -2;
    CARO80("LCOM", IDLCOM, 3, form, f);
    if (f != 0) return -2;
    const Int scal = nearestInt(scalRef);
    // Without scale factors, a series from 1 in steps of 1 to NLC would yield an identity matrix.
    // With NLC = 40, the series 1, 1, 40 returns -1 and no matrix is built.
    if (scal == 0 && nearestInt(form) == 2) {
      Real first = 0.0, step = 0.0, last = 0.0;
      CARO80("LCOM", IDLCOM, 4, first, f);
      if (f == 0) CARO80("LCOM", IDLCOM, 5, step, f);
      if (f == 0) CARO80("LCOM", IDLCOM, 6, last, f);
      if (f != 0) return -2;
      if (nearestInt(first) == 1 && nearestInt(step) == 1 && nearestInt(last) == NLC) {
        // Every load case once, in order, factor 1: the load matrix is the time-load matrix.
        IPLC = -1;
        return 0;
      }
    }
    // One submatrix buffer is taken off the integer workspace, and the rest is halved when a
    // factor list has to fit beside the case list. With 10000 words and submatrices of order 60,
    // 6400 entries remain, or 3200 with factors.
    Int K = safe.NIWORK() - maxsub() * maxsub();
    if (scal > 0) K /= 2;
    std::vector<Real> cases, factors;
    Int m = 0, nf = 0;
    Real par = 0.0;
    if (lookUp("LCOM", IDLCOM, K, cases, m, par) < 0) return -2;
    if (scal > 0 && m > K) return -4;
    if (scal > 0 && lookUp("SCAL", scal, K, factors, nf, par) < 0) return -2;
    // A factor count of -1 means that a single factor serves every load case. Otherwise there must
    // be at least one factor per case, or the loop below would use entries that were never given.
    if (scal > 0 && nf != -1 && nf < m) return -2;
    const Int model = IPBL == -1 ? newRow(m) : IPBL;
    if (model <= 0) return -1;
    IPLC = describedWithoutSpace(IPA, model, MDFILE);
    if (IPLC <= 0) return -1;
    ElementStore store(IPLC);
    // Each instant takes one load case: the cases 3, 1, 4 give elements (3,1), (1,2) and (4,3),
    // each holding its factor.
    for (Int k = 1; k <= m; ++k) {
      const Real factor =
          scal > 0 ? (nf == -1 ? factors[0] : factors[std::size_t(k - 1)]) : 1.0;
      if (!store.put(nearestInt(cases[std::size_t(k - 1)]), k, factor)) return -2;
    }
    if (!store.finish()) return -2;
    if (safe.IPSW08() > 4) PRSM05(41, IPLC, 3);
    return 0;
  }();
  writeMessageBlanks(1);
  writeMessage(" OUTPUT FROM LTIL87 : IPLC =" + intField(IPLC, 8));
  trace.leave(IERR, IPLC);
}

void HIST87(Int IDHIST, const Int* IADTIL, Int IPLHIS, Int& IERR) {
  if (safe.IPSW08() > 1) writeMessage(" ENTERING SUBROUTINE HIST87");
  const std::string parameters = "     IDHIST =" + intField(IDHIST, 6) + " IPLHIS =" +
                                 intField(IPLHIS, 8) + " NTILO =" + intField(IADTIL[2], 6);
  if (safe.IPSW08() > 2) writeMessage(parameters);
  IERR = [&]() -> Int {
    const Int n = IADTIL[2];
    const Int NWORK = safe.NWORK(), sub = maxsub() * maxsub();
    std::vector<Real> v;
    Int count = 0;
    Real par = 0.0;
    if (lookUp("HIST", IDHIST, NWORK, v, count, par) < 0) return -2;
    if (count > NWORK - sub) return -4;
    const auto value = [&](Int k) { return k >= 1 && k <= count ? v[std::size_t(k - 1)] : 0.0; };
    // Starting from zeros makes the load vanish at instants that a short table or a limited
    // function range doesn't reach.
    std::vector<Real> h(std::size_t(std::max<Int>(n, 0)), 0.0);
    if (nearestInt(value(3)) == 1) {
      // Table: values 4, 5, ... without the first field of each continuation card.
      Int kept = 0;
      // The first card gives values 4 to 8, and then positions 9, 17, 25 and so on are passed
      // over. For eight instants the values used are 4 to 8 and 10 to 12; surplus values are
      // ignored.
      for (Int k = 4; k <= count && kept < n; ++k)
        if (k < 9 || (k - 9) % 8 != 0) h[std::size_t(kept++)] = value(k);
    } else {
      const Int given = nearestInt(value(5));
      // Value 5 limits the function to the first instants. With 100 instants and a value of 20,
      // instants 21 to 100 keep 0, while a value outside 1 to 100 means all of them.
      const Int N = given >= 1 && given <= n ? given : n;
      if (N + n + 1 >= NWORK) return -4;
      std::vector<Real> t;
      if (!instants(IADTIL, N, t)) return -2;
      if (!ascending(t)) return -5;
      const Real A = value(6), B = value(7), C = value(8);
      // The added constants sit on the second card, whose first field, value 9, is skipped as in
      // the table form. With one card only they are 0.
      const bool more = count > 8;
      const Real D = more ? value(10) : 0.0, E = more ? value(11) : 0.0,
                 F = more ? value(12) : 0.0;
      const Int kind = nearestInt(value(4));
      for (Int i = 0; i < N; ++i) {
        const Real x = t[std::size_t(i)];
        // Kind 2 is an exponential, kind 3 a sine with exponential amplitude, and any other kind a
        // plain sine. Kind 2 with A = 2, B = -1, C = 0 and D = 1 gives 3 at time 0.
        h[std::size_t(i)] = kind == 2   ? A * std::exp(B * x + C) + D
                            : kind == 3 ? A * std::exp(B * x + C) * std::sin(D * x + E) + F
                                        : A * std::sin(B * x + C) + D;
      }
    }
    if (n > 0) {
      std::vector<Real> wsub(std::size_t(sub), 0.0);
      Int f = 0;
      TRAM82(h.data(), 41, IPLHIS, 1, 1, 1, n, wsub, 1, f);
      if (f < 0) return -2;
    }
    if (safe.IPSW08() > 2) {
      writeMessage(" CARD TYPE HIST");
      for (Real x : h) writeMessage(realField("(1P,E14.6)", x));
    }
    return 0;
  }();
  if (IERR < 0) errorReturn("HIST87", IERR, parameters);
  if (safe.IPSW08() > 1) writeMessage(" LEAVING  SUBROUTINE HIST87");
}

void LHIS87(Int IPA, Int IPB, Int MDFILE, Int IDHIST, Int IDLCOM, const Int* IADTIL, Int& IPLC,
            Int& IERR) {
  const Trace trace("LHIS87", "     IPA =" + intField(IPA, 8) + " IPB =" + intField(IPB, 8) +
                                  " MDFILE =" + intField(MDFILE, 4) + " IDHIST =" +
                                  intField(IDHIST, 6) + " IDLCOM =" + intField(IDLCOM, 6));
  IERR = [&]() -> Int {
    if (badModel(IPA, IPB)) return -3;
    // A time-load matrix given on entry keeps what it holds: this history's loads add to it.
    const bool adding = IPLC > 0;
    // When a matrix is already there, its columns shape the history row instead of IPB, so that
    // the new product has the same partition as the sum it joins.
    const Int model = IPLC > 0 ? IPLC : IPB;
    const Int n = IADTIL[2];
    // E: the 1 x 1 matrix whose rows and columns shape the combination vector and the row.
    const Int E = MCDE03(5, 1, 1, 1, 1, 41, 42);
    if (E <= 0 || safe.IERR() < 0) return -1;
    const Int H = model == -1 ? newRow(n) : MPAR03(41, E, 41, model, 41, 42, 5, 1);
    if (H <= 0 || safe.IERR() < 0) return -1;
    Int file = MDFILE;
    ALSM03(41, H, file);
    Int L = 0;
    if (IDLCOM > 0) {
      // The combination vector has one row per column of IPA and the single column of E, so that L
      // times H has a row per load case and a column per instant.
      L = MPAR03(41, IPA, 41, E, 41, 42, 5, 2);
      if (L <= 0 || safe.IERR() < 0) return -1;
      file = MDFILE;
      ALSM03(41, L, file);
      if (IPLC <= 0) {
        IPLC = MPAR03(41, L, 41, H, 41, 42, 5, -1);
        if (IPLC <= 0 || safe.IERR() < 0) return -1;
        file = MDFILE;
        // The result starts with zero blocks, whereas a matrix given on entry skips this branch,
        // since clearing it would lose the histories added earlier.
        ALSZ03(41, IPLC, file);
      }
    }
    if (safe.IERR() < 0) return -1;
    Int f = 0;
    HIST87(IDHIST, IADTIL, H, f);
    if (f < 0) return -2;
    if (IDLCOM <= 0) {
      // Without a combination the history row is itself the result, so H must stay allocated here,
      // unlike in the other branch.
      IPLC = H;
    } else {
      LCOM80(IDLCOM, 1, L, f);
      if (f < 0) return -2;
      // Code 11 adds the product to IPLC and code 1 stores it afresh. Combination factors 1 and
      // 0.5 with the history 0, 2, 4 give the rows 0, 2, 4 and 0, 1, 2.
      MULT21(41, L, 41, H, 41, IPLC, adding ? 11 : 1, f);
      if (f < 0) return -2;
      RESM03(41, L);
      RESM03(41, H);
    }
    RESM03(41, E);
    if (safe.IERR() < 0) return -1;
    if (safe.IPSW08() > 4) PRSM05(41, IPLC, 3);
    return 0;
  }();
  trace.leave(IERR, IPLC);
}

void LLIP87(Int IPA, Int IPB, Int MDFILE, const Int* IADTIL, const Int* IADTOU, Int& IPLLIP,
            Int& IERR) {
  const Trace trace("LLIP87", "     IPA =" + intField(IPA, 8) + " IPB =" + intField(IPB, 8) +
                                  " MDFILE =" + intField(MDFILE, 4) + " NTILO =" +
                                  intField(IADTIL[2], 6) + " NTOUT =" + intField(IADTOU[2], 6));
  IPLLIP = 0;
  IERR = [&]() -> Int {
    const Int n = IADTIL[2], nout = IADTOU[2];
    if (badModel(IPA, IPB) || n < 1 || nout < 1) return -3;
    if (n > safe.NIWORK() - maxsub() * maxsub()) return -4;
    std::vector<Real> t, tau;
    if (!instants(IADTIL, n, t) || !instants(IADTOU, nout, tau)) return -1;
    // Interpolation between instants that do not ascend would divide by zero or weigh wrongly.
    if (!ascending(t)) return -5;
    const Int model = IPB == -1 ? newRow(nout) : IPB;
    if (model <= 0) return -1;
    IPLLIP = describedWithoutSpace(IPA, model, MDFILE);
    if (IPLLIP <= 0) return -1;
    ElementStore store(IPLLIP);
    // Both variables live outside the loop, so each search is entered with the interval found for
    // the previous output instant.
    Int left = 1, flag = 0;
    for (Int j = 1; j <= nout; ++j) {
      const Real x = tau[std::size_t(j - 1)];
      INTERT(t.data(), n, x, left, flag);
      bool ok = true;
      if (flag < 0) {
        ok = store.put(1, j, 1.0);
      } else if (flag > 0 || left == n) {
        ok = store.put(n, j, 1.0);
      } else if (left > n) {
        return -5;
      } else {
        const Real a = t[std::size_t(left - 1)], b = t[std::size_t(left)];
        // The two weights add up to 1, and the strictly ascending list keeps b - a from being
        // zero. Between instants 0 and 10 an output time of 2.5 takes 0.75 of the left load and
        // 0.25 of the right.
        ok = store.put(left, j, (b - x) / (b - a)) && store.put(left + 1, j, (x - a) / (b - a));
      }
      if (!ok) return -2;
    }
    if (!store.finish()) return -2;
    if (safe.IPSW08() > 4) PRSM05(41, IPLLIP, 3);
    return 0;
  }();
  trace.leave(IERR, IPLLIP);
}

void LSEL87(Int IPA, Int IPB, Int MDFILE, Int IDINDT, Int& NWINDT, Int& IPLS, Int& IERR) {
  const Trace trace("LSEL87", "     IPA =" + intField(IPA, 8) + " IPB =" + intField(IPB, 8) +
                                  " MDFILE =" + intField(MDFILE, 4) + " IDINDT =" +
                                  intField(IDINDT, 6));
  NWINDT = 0;
  IPLS = 0;
  IERR = [&]() -> Int {
    if (badModel(IPA, IPB)) return -3;
    std::vector<Real> index;
    Real par = 0.0;
    if (lookUp("INDT", IDINDT, safe.NIWORK() - maxsub() * maxsub(), index, NWINDT, par) < 0)
      return -2;
    // An empty selection is an error, which also protects the access to the last index further
    // down.
    if (NWINDT < 1) return -2;
    const Int model = IPB == -1 ? newRow(NWINDT) : IPB;
    if (model <= 0) return -1;
    IPLS = describedWithoutSpace(IPA, model, MDFILE);
    if (IPLS <= 0) return -1;
    // The rows of the new matrix mirror the columns of IPA, so this is the number of instants
    // available for selection.
    const Int rows = rowsOf(IPLS);
    const Int last = nearestInt(index[std::size_t(NWINDT - 1)]);
    if (last > rows) {
      CHGLIN(1);
      WRLINE(std::string_view(" *** Input error "));
      WRLINE("     Last index in INDT =" + intField(last, 7));
      WRLINE("     is greater than number of time instants =" + intField(rows, 7));
      writeMessageBlanks(1);
      writeMessage(" *** INPUT ERROR");
      writeMessage("     INDEX =" + intField(last, 6) + " IN INDT IS GREATER THAN NO. OF " +
                   "TIME INSTANTS = " + intField(rows, 6));
      return -7;
    }
    ElementStore store(IPLS);
    // Column k picks one instant: the indices 5, 10, 20 set (5,1), (10,2) and (20,3) to 1, so a
    // load matrix multiplied by this one keeps just those three columns in that order.
    for (Int k = 1; k <= NWINDT; ++k)
      if (!store.put(nearestInt(index[std::size_t(k - 1)]), k, 1.0)) return -2;
    if (!store.finish()) return -2;
    if (safe.IPSW08() > 4) PRSM05(41, IPLS, 3);
    return 0;
  }();
  trace.leave(IERR, IPLS);
}

}  // namespace pelmox
