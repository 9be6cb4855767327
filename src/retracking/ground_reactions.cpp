// Reactions in ground springs and matrix elements. A spring's K is one block of at most MAXSUB
// rows, so its W = -K V is formed column partition by column partition in the work area. A
// matrix element's W is a supermatrix product; the transformation T (6 rows, one column per
// element freedom: the unit entry of the freedom's direction and, for a force, its moment arms
// about the origin) turns it into the element's resultant force and moment per result case.
#include "retracking/ground_reactions.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/incore_products.hpp"
#include "matrix/supermatrix_additions.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_products.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "matrix/supermatrix_zeroing.hpp"
#include "retracking/reaction_tables.hpp"
#include "shell/print_module.hpp"

namespace pelmox {
namespace {

// The first N words of the MDI record at word IP of array 41.
std::vector<Int> mdiWords(Int IP, Int N) {
  // The record starts zeroed and a position of 0 or less reads nothing, so a matrix that does not
  // exist yields partition counts of 0, which the shape check in REGS78 turns down.
  std::vector<Int> w(static_cast<std::size_t>(std::max<Int>(N, 1)), 0);
  Int ip = IP;
  if (IP > 0) NCDR01(41, ip, N, w.data());
  return w;
}

// K's and V's MDI positions from the element control block at IPMACD of array 40.
void elementMatrices(Int IPMACD, std::array<Int, 15>& block, Int& K, Int& V) {
  // K is found through the element's entry number in word 1 of the block and becomes 0 when that
  // word is not positive; V's position is word 5 itself.
  Int ip = IPMACD;
  NCDR01(40, ip, 15, block.data());
  K = block[0] > 0 ? ICDR00(11, safe.NMPCD() * (block[0] - 1) + 6) : 0;
  V = block[4];
}

void errorReport(const char* name, Int IERR, const std::string& args) {
  writeMessage("");
  writeMessage(std::string(" *** ERROR RETURN FROM ") + name);
  writeMessage("     ERROR FLAG =" + intField(IERR, 5));
  writeMessage("     WITH INPUT PARAMETERS:");
  writeMessage(args);
}

// A new 6 x NRH reaction-sum shaped matrix (MAXSUB blocks, MDI in 41, MA in 42) on FILE, zero
// when ZERO; 0 after a failure.
Int newSumMatrix(Int NRH, Int file, bool zero) {
  // A matrix without result cases still gets one column. The caller asks for zeroing when it will
  // add to the matrix, and can leave it out when a product fills the whole matrix.
  const Int p = MCDE03(5, 6, std::max<Int>(NRH, 1), safe.MAXSUB(), safe.MAXSUB(), 41, 42);
  if (safe.IERR() < 0 || p <= 0) return 0;
  Int f = file;
  ALSM03(41, p, f);
  if (safe.IERR() < 0) return 0;
  if (zero) {
    Int flag = 0;
    ZERO21(41, p, flag);
    if (flag < 0) return 0;
  }
  return p;
}

}  // namespace

// Forms the reactions W = -K V of one ground spring and stores them column by column on file
// IDAT(4). The address, the row count and the column count go back in IDAT(5..7), the places where
// PRGS78 looks for them in its 8-word spring records.
void REGS78(Int ISE, Int IPMACD, Int MSSM, Int NIDAT, Int* IDAT, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    errorReport("REGS78", IERR, "     ISE =" + intField(ISE, 8) + " IPMACD =" + intField(IPMACD, 8) +
                                    " MSSM =" + intField(MSSM, 8) + " NIDAT =" + intField(NIDAT, 4));
  };
  if (safe.IPSW07() > 2) writeMessage(" ENTERING REGS78");
  // The work area is cut into three parts of MSSM words, for K, one column partition of V and
  // their product; what is left behind them is the scratch space of the transfers and must hold
  // MAXSUB x MAXSUB words.
  if (3 * MSSM + 1 > safe.NWORK()) return fail(-5);
  std::array<Int, 15> block{};
  Int K = 0, V = 0;
  elementMatrices(IPMACD, block, K, V);
  if (safe.IERR() < 0) return fail(-1);
  const std::vector<Int> mk = mdiWords(K, 9), mv0 = mdiWords(V, 7);
  if (safe.IERR() < 0) return fail(-1);
  const Int nrpV = mv0[5], ncpV = mv0[6];
  // The partition counts must be known before the full length can be read: 7 head words, then nrp
  // + 1 row starts and ncp + 1 column starts, nrp + ncp + 9 words in all. With one row partition
  // the row starts are mv[7] and mv[8], and the column starts begin at mv[9].
  const std::vector<Int> mv = mdiWords(V, std::max<Int>(nrpV, 0) + std::max<Int>(ncpV, 0) + 9);
  if (safe.IERR() < 0) return fail(-1);
  const Int nrow = mk[8] - mk[7], vrows = nrpV == 1 ? mv[8] - mv[7] : -1;
  // K and V must both have a single row partition of the same height, since the code below reads K
  // as one block and takes V's rows in one go.
  if (K <= 0 || V <= 0 || mk[5] != 1 || mk[6] != -1 || nrpV != 1 || vrows != nrow || nrow < 1 ||
      nrow > safe.MAXSUB() || ncpV < 1) {
    writeMessage(intField(mk[6], 6) + intField(mk[5], 6) + intField(nrpV, 6) + intField(vrows, 6) +
                 intField(nrow, 6) + intField(safe.MAXSUB(), 6));
    return fail(-3);
  }
  Real* work = WORK();
  std::span<Real> wsub(work + 3 * MSSM, static_cast<std::size_t>(std::max<Int>(safe.NWORK() - 3 * MSSM, 0)));
  if (static_cast<Int>(wsub.size()) < safe.MAXSUB() * safe.MAXSUB()) return fail(-5);
  Int flag = 0;
  if (nrow * nrow > MSSM) return fail(-4);
  TRAM82(work, 41, K, 1, 1, nrow, nrow, wsub, -1, flag);
  if (flag < 0) return fail(-2);
  // The last column start lies one past the last column. Starts 1, 41, 61 give 60 result cases in
  // partitions of 40 and 20 columns.
  const Int nrh = mv[static_cast<std::size_t>(8 + nrpV + ncpV)] - 1;
  Int file = IDAT[3];
  const Int address = IAMD03(file, std::max<Int>(nrow * nrh, 1));
  if (safe.IERR() < 0) return fail(-1);
  IDAT[4] = address;
  // The loop does not move ipt itself: it relies on MAWT02 to advance it past the words written,
  // so that the partitions lie one behind the other.
  Int ipt = address, written = 0;
  for (Int c = 1; c <= ncpV; ++c) {
    const Int b = mv[static_cast<std::size_t>(8 + nrpV + c - 1)], e = mv[static_cast<std::size_t>(8 + nrpV + c)];
    const Int n = e - b;
    if (n < 1) continue;
    if (n * nrow > MSSM) return fail(-4);
    TRAM82(work + MSSM, 41, V, 1, b, nrow, n, wsub, -1, flag);
    if (flag < 0) return fail(-2);
    MULT10(work, work + MSSM, work + 2 * MSSM, nrow, nrow, n, -1, flag);
    if (flag < 0) return fail(-2);
    MAWT02(file, ipt, nrow * n, work + 2 * MSSM);
    if (safe.IERR() < 0) return fail(-1);
    written += nrow * n;
  }
  IDAT[5] = nrow;
  // Counts the columns really written; PRGS78 compares this number between the springs.
  IDAT[6] = written / nrow;
  if (safe.IPSW07() > 2) writeMessage(" LEAVING  REGS78");
}

// Sums the reactions of one matrix element: C = -K V per freedom, then P = T C as force and moment
// about the origin per result case, then P is added to IPMDIF. C, T and P are temporary, while
// IPMDIF stays with the caller and collects element after element.
void REGM78(Int IELT, Int ISE, Int IPMACD, Int& IPMDIF, Int NRH, Int& IERR) {
  IERR = 0;
  Int C = 0, P = 0, T = 0;
  auto release = [&] {
    // The error state is set aside and cleared so that the releases start without an earlier error
    // pending; the lower of the old and new flags is put back, so an earlier failure is not lost.
    const Int keep = safe.IERR();
    safe.IERR() = 0;
    if (T > 0) RESM03(1, T);
    if (P > 0) RESM03(41, P);
    if (C > 0) RESM03(1, C);
    safe.IERR() = std::min<Int>(keep, safe.IERR());
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    errorReport("REGM78", IERR, "     IELT =" + intField(IELT, 8) + " ISE =" + intField(ISE, 8) +
                                    " IPMACD =" + intField(IPMACD, 8) + " IPMDIF =" +
                                    intField(IPMDIF, 8) + " NRH =" + intField(NRH, 6));
    release();
  };
  if (safe.IPSW07() > 2) writeMessage(" ENTERING REGM78");
  if (safe.NWORK() < safe.MAXSUB() * safe.MAXSUB() + 47) return fail(-5);
  std::array<Int, 15> block{};
  Int K = 0, V = 0;
  elementMatrices(IPMACD, block, K, V);
  const Int file = ICDR00(58, 38);
  const Int e = mplcdStart(IELT);
  const Int p15 = readMplcdSlot(e, 15), p16 = readMplcdSlot(e, 16), p17 = readMplcdSlot(e, 17);
  const Int p55 = readMplcdSlot(e, 55), p57 = readMplcdSlot(e, 57);
  Int table[3] = {0, 0, 0}, ip = p57 + 15;
  if (p57 > 0) NCDR01(57, ip, 3, table);
  if (safe.IERR() < 0) return fail(-1);
  // C = -K V, rows the element's freedoms node by node, one column per result case.
  C = MPAR03(41, K, 41, V, 1, 2, 5, 1);
  if (safe.IERR() < 0 || C <= 0) return fail(-1);
  Int f = file;
  ALSM03(1, C, f);
  if (safe.IERR() < 0) return fail(-1);
  Int flag = 0;
  MULT21(41, K, 41, V, 1, C, -1, flag);
  if (flag < 0) return fail(-2);
  P = newSumMatrix(NRH, file, false);
  if (P <= 0) return fail(-1);
  // T: P's rows, C's row partitions as columns.
  T = MPAR03(41, P, 1, C, 1, 2, 5, 3);
  if (safe.IERR() < 0 || T <= 0) return fail(-1);
  f = file;
  ALSM03(1, T, f);
  if (safe.IERR() < 0) return fail(-1);
  // Two neighbouring pointers bound the element's node list: 9 and 13 mean entries 9 to 12, four
  // nodes. The freedoms of a node are bounded in the same way below.
  Int be[2] = {0, 0};
  ip = p16 + ISE - 1;
  NCDR01(16, ip, 2, be);
  if (safe.IERR() < 0) return fail(-1);
  std::vector<Real> wsub(static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB()));
  Int column = 1;
  for (Int k = be[0]; k < be[1]; ++k) {
    const Int node = ICDR00(17, p17 + k - 1);
    Int rows[2] = {0, 0};
    ip = p15 + node - 1;
    NCDR01(15, ip, 2, rows);
    if (safe.IERR() < 0) return fail(-1);
    const Int n = rows[1] - rows[0];
    std::array<Real, 5> entry{};
    Int ipt = table[1] + 5 * (node - 1);
    // A node's coordinate entry takes 5 words, so node 3 needs a table of at least 15. The entry's
    // second word must repeat the node number, which catches a table that is not ordered by node.
    if (node < 1 || 5 * node > table[2]) return fail(-3);
    MARD02(table[0], ipt, 5, entry.data());
    if (safe.IERR() < 0) return fail(-1);
    if (nearestInt(entry[1]) != node) return fail(-3);
    const Real X = entry[2], Y = entry[3], Z = entry[4];
    // A node without freedoms has no rows in C, so it takes no columns in T either.
    if (n < 1) continue;
    std::vector<Real> t(static_cast<std::size_t>(6 * n), 0.0);
    for (Int j = 0; j < n; ++j) {
      const Int code = ICDR00(55, p55 + rows[0] + j - 1);
      Real* col = t.data() + 6 * j;
      // Columns hold FX, FY, FZ, MX, MY, MZ. For a node at (2, 3, 4), code 1 gives (1, 0, 0, 0, 4,
      // -3) and code 3 gives (0, 0, 1, 3, -2, 0). Codes 4 to 6 get the unit entry alone, and a
      // code outside 1 to 6 leaves a zero column that adds nothing to the sum.
      if (code >= 1 && code <= 6) col[code - 1] = 1.0;
      if (code == 1) col[4] = Z, col[5] = -Y;
      if (code == 2) col[3] = -Z, col[5] = X;
      if (code == 3) col[3] = Y, col[4] = -X;
    }
    if (safe.IERR() < 0) return fail(-1);
    // The columns of T must follow the row order of C, node by node, or the product would pair a
    // freedom with another one's direction and arms.
    TRAM82(t.data(), 1, T, 1, column, 6, n, wsub, 1, flag);
    if (flag < 0) return fail(-2);
    column += n;
  }
  MULT21(1, T, 1, C, 41, P, 1, flag);
  if (flag < 0) return fail(-2);
  // The first matrix element creates the collecting matrix, zeroed because the addition below
  // reads it; later elements find it and add to it.
  if (IPMDIF <= 0) {
    IPMDIF = newSumMatrix(NRH, file, true);
    if (IPMDIF <= 0) return fail(-1);
  }
  ADDM21(41, IPMDIF, 41, P, 41, IPMDIF, 1, flag);
  if (flag < 0) return fail(-2);
  PRGM78(IELT, ISE, P, IPMDIF, NRH, flag);
  if (flag < 0) return fail(-2);
  // P is released after PRGM78, which still takes it as input.
  release();
  if (safe.IERR() < 0) {
    IERR = -1;
    return;
  }
  if (safe.IPSW07() > 2) writeMessage(" LEAVING  REGM78");
}

// Works in two passes over the result cases. The first reads the springs' reactions, prints them
// if asked and stores six sums per case on a scratch area; the second prints the sums and adds
// them to the matrix in MACD(8). The scratch area lets the whole spring table come out before the
// sum table, which has its own heading.
void PRGS78(Int IASCRA, Int IPSCRA, Int NGSPRI, Int IFCOOR, Int IPCOOR, Int NWCOOR, Int* MACD,
            Int& IERR) {
  IERR = 0;
  if (NGSPRI <= 0) return;
  Int sums = 0, nrh = 0, sumFile = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    errorReport("PRGS78", IERR, "     IASCRA =" + intField(IASCRA, 4) + " IPSCRA =" + intField(IPSCRA, 8) +
                                    " NGSPRI =" + intField(NGSPRI, 6) + " IFCOOR =" + intField(IFCOOR, 4) +
                                    " IPCOOR =" + intField(IPCOOR, 8) + " NWCOOR =" + intField(NWCOOR, 8));
    TABHDG(std::span<const std::string>(), 0);
    // The scratch area is given back only once it has been reserved; sums is still 0 before that.
    if (sums > 0) REMD03(sumFile, sums, 6 * nrh);
  };
  if (safe.IPSW07() > 2) writeMessage(" ENTERING PRGS78");
  Int zeroLines = 0, table = 0, flag = 0;
  CARP80("CPRI", 0, 1, zeroLines, flag);
  // Flag -4 is not taken as a failure; the value then held decides. A negative first value leaves
  // out zero lines, and a positive second one asks for the table of single springs.
  if (flag < 0 && flag != -4) return fail(-2);
  CARP80("CPRI", 0, 2, table, flag);
  if (flag < 0 && flag != -4) return fail(-2);
  const bool skipZeros = zeroLines < 0, springTable = table > 0;
  if (springTable) {
    const std::vector<std::string> heading = {
        "", " REACTION FORCES IN GROUND SPRINGS.",
        " THE FORCES ARE REFERRED TO THE COORDINATE SYSTEM OF THE ACTUAL SUPERELEMENT.",
        " " + std::string(76, '*'), "",
        " LOADCASE (INDEX) ELEMENT       X             Y             Z            RX            RY"
        "            RZ"};
    TABHDG(heading, static_cast<Int4>(heading.size()));
    CHGPAG(0);
  }
  std::vector<std::array<Int, 8>> springs(static_cast<std::size_t>(NGSPRI));
  for (Int r = 0; r < NGSPRI; ++r) {
    Int ip = IPSCRA + 8 * r;
    NCDR01(IASCRA, ip, 8, springs[static_cast<std::size_t>(r)].data());
  }
  if (safe.IERR() < 0) return fail(-1);
  // The first spring sets the number of result cases, and a spring with another number ends the
  // routine with -3.
  nrh = springs[0][6];
  sumFile = ICDR00(58, 38);
  if (safe.IERR() < 0) return fail(-1);
  sums = IAMD03(sumFile, std::max<Int>(6 * nrh, 1));
  if (safe.IERR() < 0) return fail(-1);
  Int ires = 0, icplx = 0;
  bool printed = true;
  for (Int h = 1; h <= nrh; ++h) {
    std::array<Real, 6> total{};
    // ires and icplx carry the label's state from case to case, so the call is made for every case
    // in order, even if no line follows; the second pass starts again from zero.
    const std::string label = nextReactionCaseLabel(ires, icplx, h);
    if (springTable && printed) CHGLIN(1);
    printed = false;
    std::string line = label;
    for (const auto& s : springs) {
      if (s[6] != nrh) return fail(-3);
      const Int n = s[5];
      if (n > 6) return fail(-4);
      std::array<Real, 6> values{};
      // The values lie column by column: with 3 freedoms, case 4 starts 9 words behind the
      // spring's address.
      Int ipt = s[4] + n * (h - 1);
      if (n > 0) MARD02(s[3], ipt, n, values.data());
      if (safe.IERR() < 0) return fail(-1);
      // Leaving out an all-zero spring does not change the sum. A spring without freedoms counts
      // as all-zero here.
      if (skipZeros && std::all_of(values.begin(), values.begin() + n, [](Real v) { return v == 0.0; }))
        continue;
      std::array<Real, 6> comp{};
      std::array<std::string, 6> cells;
      cells.fill(std::string(12, ' '));
      for (Int j = 0; j < n; ++j) {
        const Int code = ICDR00(55, s[2] + j);
        if (safe.IERR() < 0) return fail(-1);
        if (code < 1 || code > 6) return fail(-5);
        comp[static_cast<std::size_t>(code - 1)] = values[static_cast<std::size_t>(j)];
        // The table shows the spring's own values, with blanks for directions it does not have;
        // the moment arms added below enter the sum alone.
        cells[static_cast<std::size_t>(code - 1)] = realField("(1P,E12.5)", values[static_cast<std::size_t>(j)]);
      }
      const Int node = s[7];
      if (node < 1 || 5 * node > NWCOOR) return fail(-6);
      std::array<Real, 4> entry{};
      // Reading starts at the second word of the 5-word entry, so the node number is entry[0] here
      // and the coordinates follow it.
      ipt = IPCOOR + 5 * (node - 1) + 1;
      MARD02(IFCOOR, ipt, 4, entry.data());
      if (safe.IERR() < 0) return fail(-1);
      if (nearestInt(entry[0]) != node) return fail(-6);
      const Real X = entry[1], Y = entry[2], Z = entry[3];
      const Real FX = comp[0], FY = comp[1], FZ = comp[2];
      // Moves the force to the origin with the same arms as T in REGM78: FX = 10 at (2, 3, 4) adds
      // 40 to the moment about Y and -30 to that about Z.
      comp[3] += Y * FZ - Z * FY;
      comp[4] += Z * FX - X * FZ;
      comp[5] += X * FY - Y * FX;
      for (std::size_t k = 0; k < 6; ++k) total[k] += comp[k];
      if (springTable) {
        line = padded(label, 16) + intField(s[1], 7);
        for (const std::string& c : cells) line += "  " + c;
        WRLINE(std::string_view(line));
        printed = true;
      }
    }
    Int ipt = sums + 6 * (h - 1);
    MAWT02(sumFile, ipt, 6, total.data());
    if (safe.IERR() < 0) return fail(-1);
  }
  // A matrix already there is kept and added to, but it must have one column per result case of
  // the springs.
  if (MACD[7] <= 0) {
    MACD[7] = newSumMatrix(nrh, sumFile, true);
    if (MACD[7] <= 0) return fail(-1);
  }
  if (supermatrixColumns(41, MACD[7]) != nrh) return fail(-8);
  const std::vector<std::string> heading = {
      "", " SUM OF REACTION FORCES IN GROUND SPRINGS.",
      " THE FORCES AND MOMENTS ARE REFERRED TO THE COORDINATE SYSTEM OF THE ACTUAL SUPERELEMENT.",
      " " + std::string(88, '*'), "",
      " LOADCASE (INDEX)        X             Y             Z            RX            RY"
      "            RZ"};
  TABHDG(heading, static_cast<Int4>(heading.size()));
  CHGPAG(0);
  CHGLIN(1);
  ires = 0;
  icplx = 0;
  std::vector<Real> wsub(static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB()));
  for (Int h = 1; h <= nrh; ++h) {
    const std::string label = nextReactionCaseLabel(ires, icplx, h);
    std::array<Real, 6> total{}, column{};
    Int ipt = sums + 6 * (h - 1);
    MARD02(sumFile, ipt, 6, total.data());
    if (safe.IERR() < 0) return fail(-1);
    if (skipZeros && std::all_of(total.begin(), total.end(), [](Real v) { return v == 0.0; })) continue;
    std::string line = label;
    for (Real v : total) line += realField("(1P,E14.4)", v);
    WRLINE(std::string_view(line));
    // The column is read, increased and written back, so sums already in the matrix stay included.
    // A case skipped as all-zero needs no update.
    TRAM82(column.data(), 41, MACD[7], 1, h, 6, 1, wsub, -1, flag);
    if (flag < 0) return fail(-2);
    for (std::size_t k = 0; k < 6; ++k) column[k] += total[k];
    TRAM82(column.data(), 41, MACD[7], 1, h, 6, 1, wsub, 1, flag);
    if (flag < 0) return fail(-2);
    // Set only when the sum of at least one case has been added to the matrix.
    MACD[15] = -11;
  }
  TABHDG(std::span<const std::string>(), 0);
  REMD03(sumFile, sums, 6 * nrh);
  if (safe.IERR() < 0) {
    IERR = -1;
    return;
  }
  if (safe.IPSW07() > 2) writeMessage(" LEAVING  PRGS78");
}

}  // namespace pelmox
