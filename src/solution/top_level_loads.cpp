// The top level's L*-matrix, load control array and load sums.
#include "solution/top_level_loads.hpp"
#include "control/line_helpers.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/command_tables.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "datahandling/work_arrays.hpp"
#include "loads/load_combinations.hpp"
#include "loads/result_case_table.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "model/datagen_prints.hpp"
#include "parallel/load_sum_records.hpp"
#include "platform/units.hpp"
#include "shell/print_module.hpp"
#include "solution/sum_tables.hpp"
#include "solution/solution_messages.hpp"

namespace pelmox {

namespace {

void iw(const std::string& line) { solutionMessage(line); }
std::string num(Int value, int width) { return solutionField(value, width); }

// Number of columns of the supermatrix whose MDI starts at word P of array 41 (types 2 to 5).
// Nearest integer of a stored value.
Int nearest(Real v) { return nearestInt(v); }

Int columnsOf(Int P) {
  const Int nrp = ICDR00(41, P + 5), ncp = ICDR00(41, P + 6);
  return ICDR00(41, P + 8 + nrp + ncp) - 1;
}
Int rowsOf(Int P) {
  const Int nrp = ICDR00(41, P + 5);
  return ICDR00(41, P + 7 + nrp) - 1;
}

}  // namespace

void SLCO78(Int IELT, Int IFILE, Int& IPLSTA, Int& IDSLCO, Int& IPLOUT, Int& IERR) {
  IERR = 0;
  IDSLCO = 0;
  const bool trace = safe.IPSW07() > 1;
  auto inputs = [&] {
    iw(" IELT    =" + num(IELT, 8));
    iw(" IFILE   =" + num(IFILE, 8));
  };
  if (trace) {
    iw("");
    iw("");
    iw(" ENTERING SUBROUTINE SLCO78");
    iw(" WITH INPUT PARAMETERS");
    inputs();
  }
  auto fail = [&](Int flag) {
    IERR = flag;
    iw("");
    iw("");
    iw(" *** ERROR RETURN FROM SLCO78");
    iw("     ERROR FLAG =" + num(IERR, 4));
    inputs();
  };
  // 1. The structure's load cases and own load control array, the SLCO command.
  const Int NLT = elementEntryWord(IELT, 5);
  const Int E = mplcdStart(IELT);
  IPLOUT = readMplcdSlot(E, 61);
  const Int ownArray = IPLOUT;
  Int NRR = IPLOUT >= 1 ? ICDR00(61, IPLOUT) : 0;
  const Int structureNRR = NRR;
  const CommandTriple slco = globalCommand(1, globalCommandSlot("SLCO"));
  std::vector<Real> area;
  if (!readCommandArea(slco, area) || safe.IERR() < 0) return fail(-1);
  // Stored word k of the command is area[k-1]: word 1 the count of values, word 2 the RID
  // (value 1), word 4 the form of the list (value 3), as the data generation reads them.
  auto stored = [&](std::size_t k) { return k >= 1 && k <= area.size() ? nearest(area[k - 1]) : 0; };
  Int NLR = 0;
  // 2. Plain case: the result cases are the load cases.
  const bool plain = !slco.given() || stored(1) < 1 || stored(4) == 0;
  if (plain) {
    if (slco.given() && stored(1) >= 1) IDSLCO = stored(2);
    IPLSTA = MCDE03(1, 1, 1, 1, 1, 41, 1);
    if (IPLSTA == 0 || safe.IERR() < 0) return fail(-1);
    NLR = NLT;
  } else {
    IDSLCO = stored(2);
    // 3. The structure's load matrix must have NLT columns.
    Int load = 0;
    for (Int slot : {145, 119, 141, 114, 102}) {
      const Int p = readMplcdSlot(E, slot);
      if (p > 0) {
        load = p;
        break;
      }
    }
    const Int type = load > 0 ? ICDR00(41, load + 2) : 1;
    if (type == 5) {
      const Int ncol = columnsOf(load);
      if (ncol != NLT) {
        iw("     INCONSISTENCE BETWEEN THE DIMENSION OF THE LOAD VECTORS =" + num(ncol, 6));
        iw("     AND NLT =" + num(NLT, 6));
        return fail(-6);
      }
    } else if (type != 1) {
      iw("     NO LOADS ARE GIVEN");
      return fail(-5);
    }
    // 4. The list of LCOM identifications, one per result case.
    // Behind stored word 1 (the count) POIN80 finds the RID, value 2, the form and the list.
    std::array<Int, 3> ic = {slco.file, slco.address + 1, slco.length - 1};
    const Int room = std::max<Int>(slco.length * 4, 1000);
    std::vector<Real> list(static_cast<std::size_t>(room));
    Int st = 0;
    POIN80(ic, 0, 1, ICDR00(58, 36), list, room, st);
    if (st < 0) return fail(-2);
    const Int n = std::clamp<Int>(ic[2], 0, room);
    if (n < 1) return fail(-2);
    // 5. The real parts: column j of L1 from LCOM k.
    const Int rowsPart = std::max<Int>(safe.MAXSUB(), 1);
    // A combination matrix of NCOL columns whose rows are the load cases: partitioned like the
    // load matrix's columns when it is stored (load matrix transposed times a one-row matrix of
    // NCOL columns), else in partitions of MAXSUB. All blocks zero, no file space yet.
    auto combinationMatrix = [&](Int ncol) -> Int {
      if (type != 5) return MCDE03(5, std::max<Int>(NLT, 1), ncol, rowsPart, rowsPart, 41, 42);
      const Int oneRow = MCDE03(5, 1, ncol, 1, rowsPart, 41, 42);
      if (oneRow == 0 || safe.IERR() < 0) return 0;
      const Int m = MPAR03(41, load, 41, oneRow, 41, 42, 5, -2);
      RESM03(41, oneRow);
      return safe.IERR() < 0 ? 0 : m;
    };
    const Int L1 = combinationMatrix(n);
    if (L1 == 0 || safe.IERR() < 0) return fail(-1);
    Int file = IFILE;
    ALSZ03(41, L1, file);
    if (safe.IERR() < 0) return fail(-1);
    for (Int j = 1; j <= n; ++j) {
      const Int k = nearest(list[static_cast<std::size_t>(j - 1)]);
      if (k < 1) continue;
      LCOM80(k, j, L1, st);
      if (st < 0) return fail(-2);
    }
    // 6. The new load control array; complex combinations counted from n on.
    const Int newArray = IACD03(61, n + 1);
    if (newArray == 0 || safe.IERR() < 0) return fail(-1);
    std::vector<Int> words(static_cast<std::size_t>(n + 1), 0);
    words[0] = n;
    Int r = n;
    std::vector<Real> cases(1000);
    for (Int j = 1; j <= n; ++j) {
      const Int k = nearest(list[static_cast<std::size_t>(j - 1)]);
      if (k < 1) continue;
      Int length = 0;
      Real par = 0.0;
      CARI80("LCOM", k, 0, static_cast<Int>(cases.size()), cases, length, par, st);
      if (st < 0) return fail(-2);
      for (Int i = 0; i < std::clamp<Int>(length, 0, static_cast<Int>(cases.size())); ++i) {
        const Int l = nearest(cases[static_cast<std::size_t>(i)]);
        if (l >= 1 && l <= NRR && ICDR00(61, ownArray + l) > 0) {
          words[static_cast<std::size_t>(j)] = ++r;
          break;
        }
      }
    }
    Int ip = newArray;
    NCDW01(61, ip, n + 1, words.data());
    if (safe.IERR() < 0) return fail(-1);
    IPLOUT = newArray;
    NRR = n;
    NLR = r;
    IPLSTA = L1;
    if (r > n) {
      // 7. The imaginary columns: combination j's column c-n of L2 carries, at the imaginary
      // load case d of every complex load case l, the factor of l's real part.
      const Int L2 = combinationMatrix(r - n);
      if (L2 == 0 || safe.IERR() < 0) return fail(-1);
      ALSZ03(41, L2, file);
      if (safe.IERR() < 0) return fail(-1);
      std::vector<Real> wsub(static_cast<std::size_t>(rowsPart * rowsPart));
      for (Int j = 1; j <= n; ++j) {
        const Int c = words[static_cast<std::size_t>(j)];
        if (c == 0) continue;
        for (Int l = 1; l <= structureNRR; ++l) {
          const Int d = ICDR00(61, ownArray + l);
          if (d < 1) continue;
          Real factor = 0.0;
          TRAM82(&factor, 41, L1, l, j, 1, 1, wsub, -1, st);
          if (st < 0) return fail(-1);
          TRAM82(&factor, 41, L2, d, c - n, 1, 1, wsub, 1, st);
          if (st < 0) return fail(-1);
        }
      }
      // 8. L1 and L2 joined into one matrix of r columns: L1's header and boundaries, L2's
      // column boundaries after its first moved by n, and one address area of L1's two header
      // words and blocks followed by L2's blocks.
      std::vector<Int> head1(7), head2(7);
      Int ip = L1;
      NCDR01(41, ip, 7, head1.data());
      ip = L2;
      NCDR01(41, ip, 7, head2.data());
      if (safe.IERR() < 0) return fail(-1);
      const Int nrp = head1[5], ncp1 = head1[6], ncp2 = head2[6];
      std::vector<Int> bounds1(static_cast<std::size_t>(nrp + ncp1 + 2)),
          bounds2(static_cast<std::size_t>(nrp + ncp2 + 2));
      ip = L1 + 7;
      NCDR01(41, ip, nrp + ncp1 + 2, bounds1.data());
      ip = L2 + 7;
      NCDR01(41, ip, nrp + ncp2 + 2, bounds2.data());
      if (safe.IERR() < 0) return fail(-1);
      const Int blocks1 = nrp * ncp1, blocks2 = nrp * ncp2;
      const Int ma = IACD03(42, blocks1 + blocks2 + 2);
      if (ma == 0 || safe.IERR() < 0) return fail(-1);
      ip = head1[4] + 1;
      SCDW00(42, ip, 0);
      std::vector<Int> buffer(1024);
      NCDM01(42, head1[4], 42, ma, blocks1 + 2, buffer.data(), static_cast<Int>(buffer.size()), st);
      if (st < 0) return fail(-1);
      NCDM01(42, head2[4] + 2, 42, ma + 2 + blocks1, blocks2, buffer.data(),
             static_cast<Int>(buffer.size()), st);
      if (st < 0) return fail(-1);
      std::vector<Int> mdi = head1;
      mdi[4] = ma;
      mdi[6] = ncp1 + ncp2;
      mdi.insert(mdi.end(), bounds1.begin(), bounds1.end());
      for (Int k = nrp + 2; k < nrp + ncp2 + 2; ++k) mdi.push_back(bounds2[static_cast<std::size_t>(k)] + n);
      const Int joined = IACD03(41, static_cast<Int>(mdi.size()));
      if (joined == 0 || safe.IERR() < 0) return fail(-1);
      ip = joined;
      NCDW01(41, ip, static_cast<Int>(mdi.size()), mdi.data());
      if (safe.IERR() < 0) return fail(-1);
      IPLSTA = joined;
    }
  }
  // 9. The print of the pair.
  if (safe.IPSW07() > 2) {
    iw(" HIGHEST USER DEFINED LOADCASE FOUND, NRR =" + num(NRR, 5));
    iw(" HIGHEST INTERNAL LOADCASE, NLR =" + num(NLR, 5));
    iw("");
    iw(" LOAD CONTROL ARRAY: ");
    if (IPLOUT >= 1) PRII81(61, IPLOUT, NRR + 1, 10);
    iw("");
    iw("     THE L*-MATRIX:");
    PRSM05(41, IPLSTA, 3);
  }
  // 10. Complex cases as a real column followed by an imaginary one.
  Int st = 0;
  SLCX78(NLR, IFILE, IPLSTA, IPLOUT, IPLSTA, IPLOUT, st);
  if (st < 0) return fail(-2);
  if (trace) {
    iw("");
    iw(" LEAVING  SUBROUTINE SLCO78");
    iw(" WITH OUTPUT PARAMETERS");
    iw(" IPLSTA  =" + num(IPLSTA, 8));
    iw(" IDSLCO  =" + num(IDSLCO, 8));
    iw(" IPLOUT  =" + num(IPLOUT, 8));
    iw(" IERR    =" + num(IERR, 8));
  }
}

void LSUM78(Int IELT, Int IPLSTA, Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW07() > 3;
  auto inputLine = [&] { iw("     IELT =" + num(IELT, 9) + "  IPLSTA =" + num(IPLSTA, 9)); };
  if (trace) {
    iw("");
    iw(" ENTERING LSUM78");
    iw("     WITH INPUT PARAMETERS: ");
    inputLine();
  }
  Int NLT = 0, r = 0, ltype = 0, length = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    iw("");
    iw(" *** ERROR RETURN FROM LSUM78");
    iw("     ERROR FLAG =" + num(IERR, 5));
    iw("     " + num(length, 6) + num(NLT, 6) + num(r, 6) + num(ltype, 6));
    iw("     WITH INPUT PARAMETERS: ");
    inputLine();
  };
  // 2. The load-sum record, the sums file, NLT.
  const Int E = mplcdStart(IELT);
  const Int sumRecord = readMplcdSlot(E, 67);
  Int sumsFile = ICDR00(58, 26);
  NLT = elementEntryWord(IELT, 5);
  if (safe.IERR() < 0) return fail(-1);
  if (NLT < 1) return;
  // 3. The per-load-case sums: nine words per load case.
  std::array<Int, 6> triples{};
  if (sumRecord >= 1) {
    Int ip = sumRecord + 3;
    NCDR01(67, ip, 6, triples.data());
  }
  if (safe.IERR() < 0) return fail(-1);
  length = triples[2];
  if (length < 1 || length != 9 * NLT) return fail(-3);
  // 4. Sums left by an earlier run.
  if (triples[5] > 0) {
    REMD03(triples[3], triples[4], triples[5]);
    if (safe.IERR() > 0) safe.IERR() = 0;
    iw("      MGLADI(9) > 0 in LSUM78, ok if restart");
    iw("      Old MD-data is released");
  }
  // 5-6. The print label and the result-case records.
  const bool printed = globalCommand(1, globalCommandSlot("SLCO")).given();
  const Int descAt = readMplcdSlot(E, 162);
  if (descAt < 1) return fail(-5);
  std::array<Int, 4> desc{};
  Int ip = descAt + 3;
  NCDR01(41, ip, 4, desc.data());
  // 7. The number of result cases.
  ltype = IPLSTA >= 1 ? ICDR00(41, IPLSTA + 2) : 0;
  if (safe.IERR() < 0) return fail(-1);
  if (ltype == 1) {
    r = NLT;
  } else if (ltype == 5) {
    if (rowsOf(IPLSTA) != NLT) return fail(-6);
    r = columnsOf(IPLSTA);
  } else {
    return fail(-7);
  }
  // 8. Room for six sums per result case.
  const Int address = IAMD03(sumsFile, 6 * r);
  if (safe.IERR() < 0) return fail(-1);
  const Int combined[3] = {sumsFile, address, 6 * r};
  ip = sumRecord + 6;
  NCDW01(67, ip, 3, combined);
  if (safe.IERR() < 0) return fail(-1);
  // 9. Each result case.
  // The L*-matrix's MDI as long as its type makes it (three words for a unity matrix), copied
  // through IWORK and held here, since the routines of the loop may use IWORK.
  Int mdiPos = 1, mdiNext = 1;
  if (!copyMdi(41, IPLSTA, mdiPos, mdiNext)) return fail(-1);
  const std::vector<Int> mdi(IWORK() + (mdiPos - 1), IWORK() + (mdiNext - 1));
  std::vector<Real> work(static_cast<std::size_t>(std::max<Int>(safe.MAXSUB(), 1) * std::max<Int>(safe.MAXSUB(), 1)));
  Int running = 0, ICPLX = 0, id1 = 0, id2 = 0, v1 = 0;
  Real v2 = 0.0;
  Int split = 0;
  const bool splitRun = SPLT00("GET", "SPLIT", split) && split > 0;
  Int at = address, firstLine = -1;
  for (Int IRES = 1; IRES <= r; ++IRES) {
    std::array<Real, 6> sums{};
    Int st = 0;
    LLSM78(IRES, triples.data(), mdi.data(), work, sums.data(), st);
    if (st < 0) return fail(-2);
    RESL78(desc.data(), running, ICPLX, id1, id2, v1, v2, st);
    if (st < 0) return fail(-2);
    if (splitRun) {
      // The record keeps the case as the reaction-sum records do (index, complex part, case
      // number), so that the global table at the end labels it as this table does.
      LSUM00(r, IRES, v1, ICPLX, id1, sums.data(), st);
      if (st < 0) return fail(-2);
    }
    MAWT02(sumsFile, at, 6, sums.data());
    if (safe.IERR() < 0) return fail(-1);
    if (printed) {
      PGLS78(firstLine, "SLCO", v1, ICPLX, id1, sums.data());
      firstLine = 0;
    }
  }
  // 10. The table heading is switched off.
  TABHDG({}, 0);
  if (trace) iw(" LEAVING LSUM78 ");
}

}  // namespace pelmox
