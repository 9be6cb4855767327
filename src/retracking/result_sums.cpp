// Result sums. RSUM74 builds each sum record in one 42-word buffer: a real case fills words 4
// to 9, a complex case the real (even) or imaginary (odd) words 4 to 15 of its two positions,
// the imaginary part's record carrying both. PRSU78 prints the global data page; the difference
// table compares reaction sums R and load sums P as R + P against the PTOL tolerances.
#include "retracking/result_sums.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "loads/result_case_table.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "parallel/retracking_exchange.hpp"
#include "results/record_access.hpp"
#include "retracking/nodal_displacement_records.hpp"
#include "shell/print_module.hpp"
#include "solution/sum_tables.hpp"

namespace pelmox {
namespace {

// The sum buffer kept from record to record, as the record writer leaves it.
std::array<Real4, 42> sumRecord{};

Int slotOf(Int IELT, Int s) {
  const Int S = IELT > 0 ? ICDR00(kMpcdArray, safe.NMPCD() * (IELT - 1) + mpcdWord::IPMPLC) : 0;
  return S > 0 ? ICDR00(kMplcdArray, S + s - 1) : 0;
}

// Fills the buffer for position I of complex flag ICPLX from SIX and writes it as NAME.
Int writeSum(std::string_view name, Int i, Int ICPLX, const Real* six) {
  const Int n = packSumRecord(sumRecord.data(), i, ICPLX, six);
  Int room = 42, st = 0;
  PRES73_R(name, n, sumRecord.data(), room, st);
  return st;
}

// Column C of the 6-row reaction-sum matrix IPREAC into SIX; false when the copy failed.
bool reactionColumn(Int IPREAC, Int c, Real* six) {
  const Int m = safe.MAXSUB() * safe.MAXSUB();
  std::vector<Real> wsub(static_cast<std::size_t>(std::max<Int>(m, 36)), 0.0);
  Int flag = 0;
  TRAM82(six, 41, IPREAC, 1, c, 6, 1, wsub, -1, flag);
  return flag >= 0 && safe.IERR() >= 0;
}

Int columnsOf(Int ipmdi) {
  std::vector<Int> mdi;
  if (!readMdi(41, ipmdi, mdi) || mdi.size() < 8) return 0;
  const MdiCopy m{mdi.data()};
  return m.type() == 5 ? m.colStart(m.NCP() + 1) - 1 : 0;
}

void missing(std::string_view what) {
  CHGLIN(1);
  WRLINE(std::string("     ") + std::string(what));
}

}  // namespace

Int packSumRecord(Real4* buffer, Int i, Int ICPLX, const Real* six) {
  buffer[1] = static_cast<Real4>(i);
  buffer[2] = 0.0f;
  if (ICPLX == 0) {
    buffer[0] = 9.0f;
    for (std::size_t k = 0; k < 6; ++k) buffer[3 + k] = static_cast<Real4>(six[k]);
    return 9;
  }
  buffer[0] = 15.0f;
  const std::size_t part = ICPLX == -1 ? 0 : 1;
  for (std::size_t k = 0; k < 6; ++k) {
    buffer[3 + 2 * k + part] = static_cast<Real4>(six[k]);
    if (ICPLX == -1) buffer[3 + 2 * k + 1] = 0.0f;
  }
  return 15;
}

void RSUM74(Int IELT, Int IPMPAC, Int& NLC, const Int* MACD, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM RSUM74");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     IELT =" + intField(IELT, 5) + " IPMPAC =" + intField(IPMPAC, 6) + " NLC =" + intField(NLC, 6));
  };
  if (safe.IPSW07() > 2) writeMessage(" ENTERING RSUM74");
  const Int word1 = IELT > 0 ? ICDR00(kMpcdArray, safe.NMPCD() * (IELT - 1) + 1) : 0;
  const Int P67 = slotOf(IELT, 67);
  if (safe.IERR() < 0) return fail(-1);
  if (word1 < 1) return;
  // The structure's results file of a split run is written before any task has retracked basic
  // elements, so its PAC list is empty: its load and reaction sums are stored once every task
  // is reported (storeStructureSumRecords), its mass sum, which no retracking changes, here as
  // in a plain run.
  Int splitMode = 0;
  const bool split = SPLT00("GET", "SPLIT", splitMode);
  const bool massOnly = IPMPAC < 1 || ICDR00(66, IPMPAC) < 1;
  if (massOnly && !split) return;
  Int cpri = 0, flag = 0;
  CARP80("CPRI", 0, 1, cpri, flag);
  if (flag < 0 && flag != -4) return fail(-1);
  std::array<Int, 9> loc{};
  Int ip = P67 + 6;
  if (P67 > 0) NCDR01(67, ip, 3, loc.data());
  ip = P67 + 33;
  if (P67 > 0) NCDR01(67, ip, 6, loc.data() + 3);
  if (safe.IERR() < 0) return fail(-1);
  std::array<Real, 6> six{};
  // In a split run the process that retracks a superelement holds no load sums of the top's
  // solution: that solution left the same values in the pool's load-sum records.
  const std::vector<std::array<Real, 6>> pooled =
      loc[2] < 1 && split && !massOnly ? pooledLoadSums() : std::vector<std::array<Real, 6>>{};
  if (massOnly) {
    // The structure's load sums of a split run come with its reaction sums (see above).
  } else if (loc[2] < 1 && !pooled.empty()) {
    NLC = static_cast<Int>(pooled.size());
    Int IRES = 0, ICPLX = 0;
    for (Int i = 1; i <= NLC; ++i) {
      Int ICASE = 0, KIND = 0, INDEX = 0, f = 0;
      Real VALUE = 0.0;
      RESC78(IRES, ICPLX, ICASE, KIND, INDEX, VALUE, f);
      if (writeSum("RSUMLOAD", i, ICPLX, pooled[std::size_t(i - 1)].data()) < 0) return fail(-2);
    }
  } else if (loc[2] < 1) {
    missing("Load sum is missing");
  } else {
    NLC = loc[2] / 6;
    Int at = loc[1], IRES = 0, ICPLX = 0;
    for (Int i = 1; i <= NLC; ++i) {
      Int ICASE = 0, KIND = 0, INDEX = 0, f = 0;
      Real VALUE = 0.0;
      RESC78(IRES, ICPLX, ICASE, KIND, INDEX, VALUE, f);
      MARD02(loc[0], at, 6, six.data());
      if (safe.IERR() < 0) return fail(-1);
      if (writeSum("RSUMLOAD", i, ICPLX, six.data()) < 0) return fail(-2);
    }
  }
  if (loc[5] < 1) {
    missing("Mass sum is missing");
  } else if (loc[8] < 1) {
    missing("Center of mass is missing");
  } else {
    std::vector<Real> mass(static_cast<std::size_t>(std::max<Int>(loc[5], 36)), 0.0);
    std::array<Real, 3> centre{};
    Int at = loc[4];
    MARD02(loc[3], at, std::min<Int>(loc[5], 36), mass.data());
    at = loc[7];
    MARD02(loc[6], at, std::min<Int>(loc[8], 3), centre.data());
    if (safe.IERR() < 0) return fail(-1);
    if (std::any_of(mass.begin(), mass.begin() + 6, [](Real v) { return v != 0.0; })) {
      Int st = 0;
      const Int one[1] = {1};
      PTAB73("RSUMMASS", one, 0, st);
      if (st < 0) return fail(-2);
      std::array<Real4, 42> rec{};
      rec[0] = 42.0f;
      for (int k = 0; k < 3; ++k) rec[static_cast<std::size_t>(1 + k)] = static_cast<Real4>(centre[static_cast<std::size_t>(k)]);
      for (int k = 0; k < 36; ++k) rec[static_cast<std::size_t>(4 + k)] = static_cast<Real4>(mass[static_cast<std::size_t>(k)]);
      Int room = 42;
      PRES73_R("RSUMMASS", 42, rec.data(), room, st);
      if (st < 0) return fail(-2);
    }
  }
  const Int IPREAC = massOnly ? 0 : MACD[7];
  if (IPREAC > 0) {
    Int IRES = 0, ICPLX = 0;
    for (Int i = 1; i <= NLC; ++i) {
      Int ICASE = 0, KIND = 0, INDEX = 0, f = 0;
      Real VALUE = 0.0;
      RESC78(IRES, ICPLX, ICASE, KIND, INDEX, VALUE, f);
      if (!reactionColumn(IPREAC, i, six.data())) return fail(-1);
      if (writeSum("RSUMREAC", i, ICPLX, six.data()) < 0) return fail(-2);
    }
  }
  if (safe.IERR() < 0) return fail(-1);
  if (safe.IPSW07() > 2) writeMessage(" LEAVING RSUM74");
}

void PRSU78(Int IELTS, Int IPMACD, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM PRSU78");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     IELTS =" + intField(IELTS, 8) + "   IPMACD =" + intField(IPMACD, 9));
    TABHDG({}, 0);
  };
  if (safe.IPSW07() > 2) writeMessage(" ENTERING PRSU78     IELTS =" + intField(IELTS, 8) + "   IPMACD =" + intField(IPMACD, 9));
  if (IPMACD < 1) return fail(-3);
  const Int P67 = slotOf(IELTS, 67), K = slotOf(IELTS, 162);
  std::array<Int, 8> macd{};
  Int ip = IPMACD;
  NCDR01(40, ip, 8, macd.data());
  if (safe.IERR() < 0) return fail(-1);
  if (macd[0] != IELTS) return fail(-4);
  std::vector<std::string> sub = {"", "    RETRACKING MODULE - GLOBAL DATA", ""};
  for (std::string& l : sub) l.resize(65, ' ');
  SUBHDG(sub, 3, 0);
  Int ICPRI = 0, flag = 0;
  CARP80("CPRI", 0, 1, ICPRI, flag);
  if (flag < 0 && flag != -4) return fail(-2);
  if (flag == -4) ICPRI = 0;
  auto suppressed = [&](const std::array<Real, 6>& v) {
    return ICPRI < 0 && std::all_of(v.begin(), v.end(), [](Real x) { return x == 0.0; });
  };
  std::array<Int, 3> loads{};
  ip = P67 + 6;
  if (P67 > 0) NCDR01(67, ip, 3, loads.data());
  if (safe.IERR() < 0) return fail(-1);
  Int NLC = 0;
  std::array<Int, 4> list{};
  // The next case of the result-case list: ICASE, INDEX, ICPLX (the position when not found).
  auto nextCase = [&](Int i, Int& IRES, Int& ICPLX, Int& ICASE, Int& INDEX) {
    Int ICODE = 0, st = 0;
    Real VALUE = 0.0;
    RESL78(list.data(), IRES, ICPLX, ICASE, ICODE, INDEX, VALUE, st);
    if (st != 0) {
      ICASE = i;
      INDEX = 0;
      ICPLX = 0;
      safe.IERR() = 0;
    }
  };
  std::array<Real, 6> six{};
  if (loads[2] < 1) {
    missing("Load sum is missing");
  } else {
    NLC = loads[2] / 6;
    if (K < 1) return fail(-5);
    ip = K + 3;
    NCDR01(41, ip, 4, list.data());
    if (safe.IERR() < 0) return fail(-1);
    Int IFIRST = -1, IRES = 0, ICPLX = 0;
    for (Int i = 1; i <= NLC; ++i) {
      Int ICASE = 0, INDEX = 0;
      nextCase(i, IRES, ICPLX, ICASE, INDEX);
      Int at = loads[1] + 6 * (i - 1);
      MARD02(loads[0], at, 6, six.data());
      if (safe.IERR() < 0) return fail(-1);
      if (suppressed(six)) continue;
      PGLS78(IFIRST, "    ", INDEX, ICPLX, ICASE, six.data());
      IFIRST = 0;
    }
    TABHDG({}, 0);
  }
  const Int IPREAC = macd[7];
  if (IPREAC < 1) return;
  const Int NLR = columnsOf(IPREAC);
  const Int ipma = ICDR00(41, IPREAC + 4), iama = ICDR00(41, IPREAC + 3);
  if (safe.IERR() < 0) return fail(-1);
  if (ICDR00(iama, ipma + 2) < 0) return;
  {
    Int IFIRST = -1, IRES = 0, ICPLX = 0;
    for (Int i = 1; i <= NLR; ++i) {
      Int ICASE = 0, INDEX = 0;
      nextCase(i, IRES, ICPLX, ICASE, INDEX);
      if (!reactionColumn(IPREAC, i, six.data())) return fail(-2);
      if (suppressed(six)) continue;
      PGRS78(IFIRST, INDEX, ICPLX, ICASE, six.data());
      IFIRST = 0;
    }
    TABHDG({}, 0);
  }
  if (NLR != NLC) {
    CHGLIN(1);
    WRLINE(std::string_view("     The number of resultcases is different in load sum and sum of reaction forces."));
    WRLINE(std::string_view("     Cannot print differences."));
    writeMessage(" *** NLC AND NLR ARE DIFFERENT.  NLC =" + intField(NLC, 5) + " NLR =" + intField(NLR, 5));
    writeMessage("     CANNOT PRINT DIFFERENCES IN PRSU78");
    return;
  }
  // Tolerances; values PTOL does not give are 0.
  std::array<Real, 9> ptol{};
  Int found = 0;
  CARD80("PTOL", 0, 9, ptol, found, flag);
  if (flag < 0) return fail(-2);
  const Real TF = ptol[1], TM = ptol[2];
  Int IFIRST = -1, IRES = 0, ICPLX = 0;
  for (Int i = 1; i <= NLR; ++i) {
    Int ICASE = 0, INDEX = 0;
    nextCase(i, IRES, ICPLX, ICASE, INDEX);
    std::array<Real, 6> R{};
    if (!reactionColumn(IPREAC, i, R.data())) return fail(-2);
    Int at = loads[1] + 6 * (i - 1);
    MARD02(loads[0], at, 6, six.data());
    if (safe.IERR() < 0) return fail(-1);
    std::array<Real, 6> D{};
    bool beyond = false;
    for (int k = 0; k < 6; ++k) {
      D[k] = R[k] + six[k];
      beyond = beyond || std::fabs(D[k]) > (k < 3 ? TF : TM);
    }
    if (!beyond) continue;
    PGDS78(IFIRST, INDEX, ICPLX, ICASE, TF, TM, D.data());
    IFIRST = 0;
  }
  TABHDG({}, 0);
  SUBHDG({}, 0, 1);
}

}  // namespace pelmox
