// ELNF78. The force matrix is formed by RRST78 without a load term and read column by column
// over all its row partitions (a block at address 0 reads as zeros); the translations of each
// node are taken through the freedom index, so that nodes with six freedoms in the
// superelement give their first three rows to a solid or a membrane.
#include "retracking/element_nodal_forces.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/freedom_blocks.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "retracking/element_forces.hpp"
#include "retracking/stress_frame.hpp"
#include "retracking/stress_point_records.hpp"
#include "shell/print_module.hpp"
#include "superelement/retrack_store.hpp"

namespace pelmox {

namespace {

// Forms the nodal forces of one basic element from its stored record and hands them, one result
// column at a time, to the result store, the print or both. ELNF78 takes type and nodes from GELM,
// looks the type up in kTypes, fetches coordinates and the freedom index, and lets RRST78 form the
// matrix that frameMatrix and frameColumn then read. Type, node numbers and row count are checked
// before use, since the work arrays have fixed sizes. R and record are kept per thread between
// calls, so each call fills them anew.
constexpr Int kMaxRows = 120, kRecordWords = 200;

struct NodalForceType {
  Int eltyp;
  const char* name;
  Int nnod, nfv;
};
// nfv is 3 for forces alone and 6 with moments. The arrays of ELNF78 hold 20 nodes and 60
// components, which IHEX fills exactly (20 x 3); SCQS needs 48. A larger type would need larger
// arrays.
constexpr NodalForceType kTypes[] = {
    {3, "CSTA", 3, 3},  {6, "ILST", 6, 3},  {8, "IQQE", 8, 3},   {9, "LQUA", 4, 3},
    {20, "IHEX", 20, 3}, {21, "LHEX", 8, 3}, {24, "FQUS", 4, 6},  {25, "FTRS", 3, 6},
    {26, "SCTS", 6, 6}, {28, "SCQS", 8, 6}, {30, "IPRI", 15, 3}, {31, "ITET", 10, 3},
    {32, "TPRI", 6, 3}, {33, "TETR", 4, 3},
};

std::string fld(Int v, int w) { return intField(v, w); }

std::string heading(Int nfv, Int ILOOP, std::string_view name) {
  const char* kind = ILOOP <= 4 ? " ELEMENT DDVECTOR NODE" : " ELEMENT LOADCASE NODE";
  if (nfv == 3)
    return std::string(kind) + "      X          Y          Z" + std::string(10, ' ') +
           " NX         NY         NZ   " + std::string(12, ' ') + std::string(name);
  return std::string(kind) + "    X          Y          Z" + std::string(10, ' ') +
         " NX         NY         NZ         " + " MX         MY         MZ        " +
         std::string(name);
}

}  // namespace

void ELNF78(Int IELT, Int, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM,
            Int NGELM, Int IPMRES, Int ILOOP, Int& IPWCOM, Int& IERR) {
  IERR = 0;
  const Int ipsw = safe.IPSW07();
  // Reads a word of the element record counted from 1, as an integer. A place outside the record
  // gives 0, which the later checks on element, type and node reject.
  auto word = [&](Int k) { return k >= 1 && k <= NGELM ? nearestInt(GELM[k - 1]) : 0; };
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM ELNF78");
    writeMessage("     ERROR FLAG =" + fld(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELT =" + fld(IELT, 5) + "  ISE =" + fld(ISE, 5) + "  IPRINT =" +
                 fld(IPRINT, 3) + "   ISTOR =" + fld(ISTOR, 3) + "  IPMPAC=" + fld(IPMPAC, 3) +
                 "  NGELM =" + fld(NGELM, 3) + "   IPMRES =" + fld(IPMRES, 8) + "  ILOOP =" +
                 fld(ILOOP, 3));
    if (NGELM > 0) PRRM30(GELM, 1, std::min<Int>(NGELM, 100), "GELM", ISE);
  };
  if (ipsw > 2) writeMessage(" ENTERING ELNF78");
  if (ipsw > 3) {
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELT =" + fld(IELT, 5) + "  ISE =" + fld(ISE, 5) + "  IPRINT =" +
                 fld(IPRINT, 3) + "   ISTOR =" + fld(ISTOR, 3));
    if (NGELM > 0) PRRM30(GELM, 1, std::min<Int>(NGELM, 100), "GELM", ISE);
  }
  // Superelement data: MPLCD, node table (slot 57), external node numbers (slot 77).
  const Int ipmplc = mplcdStart(IELT);
  if (safe.IERR() < 0) return fail(-1);
  const Int ip57 = readMplcdSlot(ipmplc, 57), ip77 = readMplcdSlot(ipmplc, 77);
  Int table[3] = {};
  Int at = ip57 + 15;
  NCDR01(57, at, 3, table);
  if (safe.IERR() < 0) return fail(-1);
  if (word(2) != ISE) return fail(-3);
  const Int eltyp = word(3), user = word(1);
  const NodalForceType* type = nullptr;
  for (const auto& t : kTypes)
    if (t.eltyp == eltyp) type = &t;
  if (type == nullptr) {
    IERR = 1;
    writeMessageBlanks(1);
    writeMessage(" *** WARNING FROM ELNF78      ERROR FLAG =" + fld(IERR, 5));
    writeMessage("     ELEMENT TYPE " + fld(eltyp, 3) + " IS NOT IMPLEMENTED.");
    return;
  }
  const Int nnod = type->nnod, nfv = type->nfv, ndof = nnod * nfv;
  std::array<Int, 20> node{}, external{};
  std::array<Real, 20> X{}, Y{}, Z{};
  if (NGELM < 4 + nnod) return fail(-3);
  for (Int j = 0; j < nnod; ++j) {
    const Int n = word(5 + j);
    // The node table has five words per node. With a length of 50, node 10 passes (45 is not above
    // 45) and node 11 is refused (50 is above 45).
    if (n < 1 || table[0] < 1 || 5 * (n - 1) > table[2] - 5) return fail(-3);
    Real w[5] = {};
    // With a start of 101, node 3 begins at word 111; the last three of its five words are the
    // coordinates.
    Int a = table[1] + 5 * (n - 1);
    MARD02(table[0], a, 5, w);
    if (safe.IERR() < 0) return fail(-1);
    const auto k = static_cast<std::size_t>(j);
    node[k] = n, X[k] = w[2], Y[k] = w[3], Z[k] = w[4];
    external[k] = ip77 > 0 ? ICDR00(77, ip77 + n - 1) : n;
    if (safe.IERR() < 0) return fail(-1);
  }
  std::array<Int, 60> iblo{};
  Int ndoft = 0;
  {
    Int f = 0;
    IBLO80(ipmplc, 2, nnod, node.data(), std::min<Int>(ndof, 60), iblo.data(), ndoft, f);
    if (f < 0) return fail(-2);
  }
  // ndoft may be above ndof: a 20-node solid whose nodes have six freedoms has 120 rows for 60
  // wanted forces. Fewer rows than components would leave forces without a source, and more than
  // kMaxRows would not fit column.
  if (ndoft < ndof || ndoft > kMaxRows) return fail(-6);
  // The force matrix R = K V of the element, without its loads.
  const Int pmacd = ICDR00(66, IPMPAC + ISE - 1);
  if (safe.IERR() < 0) return fail(-1);
  Int macd[15] = {};
  at = pmacd;
  NCDR01(retrackArray::MACD, at, 15, macd);
  if (safe.IERR() < 0) return fail(-1);
  // A matrix recorded by an earlier call is overwritten instead of a second one being created for
  // the same element.
  if (macd[6] > 0) IPWCOM = macd[6];
  {
    Int f = 0;
    RRST78(ISE, pmacd, 0, ipmplc, IPWCOM, f);
    if (f < 0) return fail(-2);
  }
  // MACD is read again because RRST78 enters a newly created matrix in word 7. If that word is
  // still empty, the matrix is the one returned in IPWCOM.
  at = pmacd;
  NCDR01(retrackArray::MACD, at, 15, macd);
  if (safe.IERR() < 0) return fail(-1);
  const Int ipmdi = macd[6] >= 1 ? macd[6] : IPWCOM;
  static thread_local FrameMatrix R;
  if (const Int f = frameMatrix(ipmdi, R); f < 0) return fail(f == -1 ? -1 : -7);
  if (R.rows() != ndoft) return fail(-7);
  const Int ncol = R.columns();
  std::array<Real, kMaxRows> column{};
  std::array<Real, 60> finput{};
  static thread_local std::vector<Real> record;
  record.assign(static_cast<std::size_t>(kRecordWords), 0.0);
  const std::string head = heading(nfv, ILOOP, type->name);
  bool realPart = false;
  Int ires = 0;
  for (Int c = 1; c <= ncol; ++c) {
    Int icplx = 0;
    // A last column with no real part open takes its result number straight from array 80 and
    // keeps icplx at 0. The word is IPMRES + c, so with IPMRES = 40 column 3 reads word 43.
    if (c == ncol && !realPart) {
      ires = ICDR00(80, IPMRES + c);
    } else {
      columnCase(IPMRES, c, realPart, ires, icplx);
    }
    if (safe.IERR() < 0) return fail(-1);
    bool nonzero = false;
    const Int got = frameColumn(R, c, column.data(), kMaxRows, nonzero);
    if (got == -1) return fail(-1);
    if (got != ndoft) return fail(-7);
    for (Int j = 0; j < ndof; ++j)
      finput[static_cast<std::size_t>(j)] =
          nfv == 3 ? column[static_cast<std::size_t>(iblo[static_cast<std::size_t>(j)] - 1)]
                   : column[static_cast<std::size_t>(j)];
    if (ISTOR > 0) {
      Int f = 0;
      VNFO74("RVELNFOR", ires, ISE, 0, nfv == 3 ? 1 : 2, icplx, nnod, nfv, finput.data(),
             kRecordWords, record.data(), f);
      if (f < 0) return fail(-2);
    }
    if (IPRINT > 1) {
      CHGPAG(static_cast<Int4>(nnod + 2));
      WRLINE(std::string_view(head));
      for (Int j = 0; j < nnod; ++j) {
        const auto k = static_cast<std::size_t>(j);
        std::string line = fld(user, 7) + fld(ires, 7) + fld(external[k], 7) + " ";
        for (Real v : {X[k], Y[k], Z[k]}) line += realField("(1PE11.3)", v);
        for (Int g = 0; g < nfv / 3; ++g) {
          line += " ";
          // The second group, present when nfv is 6, holds the moments. For the second node (j =
          // 1), g = 1 and q = 2 give index 6 + 3 + 2 = 11, its MZ.
          for (Int q = 0; q < 3; ++q) line += realField("(1PE11.3)", finput[static_cast<std::size_t>(nfv * j + 3 * g + q)]);
        }
        WRLINE(std::string_view(line));
      }
    }
    if (ipsw > 2) {
      writeMessage("     ISE =" + fld(ISE, 6) + " IRES =" + fld(ires, 6));
      for (Int j = 0; j < nnod; ++j) {
        const auto k = static_cast<std::size_t>(j);
        std::string line = fld(j + 1, 5);
        for (Real v : {X[k], Y[k], Z[k]}) line += realField("(1PE11.3)", v);
        for (Int q = 0; q < 3; ++q) line += realField("(1PE11.3)", finput[static_cast<std::size_t>(nfv * j + q)]);
        writeMessage(line);
      }
    }
  }
  if (safe.IERR() < 0) return fail(-1);
  if (ipsw > 2) writeMessage(" LEAVING ELNF78");
}

}  // namespace pelmox
