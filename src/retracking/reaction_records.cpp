// Reaction records. The boundary-condition list is read entry by entry from its matrix-data
// file, each entry checked against the list's length before it is read, so that a damaged
// list ends the table with an error instead of a walk through foreign words. MREA74 reads, per
// column partition and node, only the node's rows of that partition (at most six rows) into
// WORK, the transfer's scratch submatrix behind them.
#include "retracking/reaction_records.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "results/record_access.hpp"
#include "retracking/nodal_result_records.hpp"

namespace pelmox {
namespace {

// Index tables of the description records written for the current superelement.
std::array<Int, 63> IXDREA{};
std::array<Int, 37> IXDBOC{};

// The 63 non-empty sets of components 1..6 as decimal numbers with ascending digits, ordered
// by their number of components and then by value.
const std::array<Int, 63>& componentSets() {
  static const std::array<Int, 63> sets = [] {
    std::array<Int, 63> s{};
    Int n = 0;
    for (Int size = 1; size <= 6; ++size)
      for (Int mask = 1; mask < 64; ++mask) {
        if (__builtin_popcountll(static_cast<unsigned long long>(mask)) != size) continue;
        Int v = 0;
        for (Int c = 1; c <= 6; ++c)
          if (mask & (Int(1) << (c - 1))) v = 10 * v + c;
        s[static_cast<std::size_t>(n++)] = v;
      }
    // Within one size the masks do not come in the order of the values: sort each size.
    Int from = 0;
    for (Int size = 1; size <= 6; ++size) {
      Int count = 1;
      for (Int k = 0; k < size; ++k) count = count * (6 - k) / (k + 1);
      std::sort(s.begin() + from, s.begin() + from + count);
      from += count;
    }
    return s;
  }();
  return sets;
}

// The decimal digits of VALUE, most significant first.
std::vector<Int> digitsOf(Int value) {
  std::vector<Int> d;
  for (Int v = value; v > 0; v /= 10) d.push_back(v % 10);
  std::reverse(d.begin(), d.end());
  return d;
}

// Writes description record NAME: word count N + 3, IREFNO, N, the digits of ICOMP.
Int writeDescription(std::string_view name, Int IREFNO, Int N, Int ICOMP) {
  std::array<Real4, 10> buffer{};
  buffer[0] = static_cast<Real4>(N + 3);
  buffer[1] = static_cast<Real4>(IREFNO);
  buffer[2] = static_cast<Real4>(N);
  const std::vector<Int> d = digitsOf(ICOMP);
  for (std::size_t i = 0; i < d.size() && i + 3 < buffer.size(); ++i)
    buffer[i + 3] = static_cast<Real4>(d[i]);
  Int nrec = 10, st = 0;
  PRES73(name, N + 3, buffer.data(), nrec, st);
  if (safe.IPSW07() > 7) {
    writeMessage("     " + std::string(name) + " :");
    std::string line;
    for (Real4 v : buffer) line += intField(nearestInt(v), 8);
    writeMessage(line);
  }
  if (st < 0) return -2;
  if (safe.IERR() < 0) return -1;
  return 0;
}

void descriptionFailure(std::string_view routine, Int IERR, std::string_view count, Int n,
                        Int ICOMP) {
  writeMessage(" *** ERROR RETURN FROM " + std::string(routine));
  writeMessage("     ERROR FLAG =" + intField(IERR, 5));
  writeMessage("     WITH INPUT PARAMETERS:");
  writeMessage("     " + std::string(count) + " =" + intField(n, 8) + "   ICOMP =" +
               intField(ICOMP, 10));
}

}  // namespace

void DREA74(Int NFOR, Int ICOMP, Int* IXDREA_, Int& IREFNO, Int& IERR) {
  IERR = 0;
  IREFNO = 0;
  if (safe.IPSW07() > 3) writeMessage(" ENTERING DREA74");
  auto fail = [&](Int flag) {
    IERR = flag;
    descriptionFailure("DREA74", IERR, "NFOR", NFOR, ICOMP);
  };
  if (NFOR < 1 || NFOR > 6 || ICOMP < 1 || ICOMP > 123456) return fail(-3);
  const auto& sets = componentSets();
  Int first = 0;
  for (Int size = 1, count = 6; size < NFOR; ++size) {
    first += count;
    count = count * (6 - size) / (size + 1);
  }
  Int count = 1;
  for (Int k = 0; k < NFOR; ++k) count = count * (6 - k) / (k + 1);
  for (Int k = first; k < first + count; ++k)
    if (sets[static_cast<std::size_t>(k)] == ICOMP) IREFNO = k + 1;
  if (IREFNO == 0) return fail(-4);
  if (safe.IPSW07() > 8) PRIM80(IXDREA_, 63, 1, "IXDREA", IREFNO);
  if (IXDREA_[IREFNO - 1] == 1) return;
  IXDREA_[IREFNO - 1] = 1;
  const Int e = writeDescription("RDNODREA", IREFNO, NFOR, ICOMP);
  if (e < 0) return fail(e);
  if (safe.IPSW07() > 3) writeMessage(" LEAVING DREA74");
}

void DBOC74(Int NCOMP, Int ICOMP, Int* IXDBOC_, Int& IREFNO, Int& IERR) {
  IERR = 0;
  IREFNO = 0;
  if (safe.IPSW07() > 3) writeMessage(" ENTERING DBOC74");
  auto fail = [&](Int flag) {
    IERR = flag;
    descriptionFailure("DBOC74", IERR, "NCOMP", NCOMP, ICOMP);
  };
  if (NCOMP < 1 || NCOMP > 6 || ICOMP < 1 || ICOMP > 999999) return fail(-3);
  bool write = true;
  for (Int d = 1; d <= 6 && IREFNO == 0; ++d) {
    Int uniform = 0;
    for (Int k = 0; k < NCOMP; ++k) uniform = 10 * uniform + d;
    if (uniform != ICOMP) continue;
    IREFNO = 6 * (NCOMP - 1) + d;
    write = IXDBOC_[IREFNO - 1] != 1;
    IXDBOC_[IREFNO - 1] = 1;
  }
  if (IREFNO == 0) {
    IREFNO = IXDBOC_[36] == 0 ? 37 : IXDBOC_[36] + 1;
    IXDBOC_[36] = IREFNO;
  }
  if (safe.IPSW07() > 8) PRIM80(IXDBOC_, 37, 1, "IXDBOC", IREFNO);
  if (!write) return;
  const Int e = writeDescription("RDNODBOC", IREFNO, NCOMP, ICOMP);
  if (e < 0) return fail(e);
  if (safe.IPSW07() > 3) writeMessage(" LEAVING DBOC74");
}

void CBOC74(Int IELT, Int IANBOC, Int& IPOUT, Int& IERR) {
  IPOUT = 0;
  IERR = 0;
  IXDREA.fill(0);
  IXDBOC.fill(0);
  if (safe.IPSW07() > 3) writeMessage(" ENTERING CBOC74");
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM CBOC74");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     IELT =" + intField(IELT, 8) + "   IANBOC =" + intField(IANBOC, 5));
  };
  if (safe.IERR() < 0) return fail(-1);
  const Int mplcd = ICDR00(11, safe.NMPCD() * (IELT - 1) + 13);
  const Int p15 = ICDR00(12, mplcd + 14), p55 = ICDR00(12, mplcd + 54);
  const Int p57 = ICDR00(12, mplcd + 56);
  const Int file = ICDR00(57, p57 + 105), start = ICDR00(57, p57 + 106);
  const Int length = ICDR00(57, p57 + 107);
  if (safe.IERR() < 0) return fail(-1);
  if (length < 1) return;
  IPOUT = IACD03(IANBOC, 0);
  if (safe.IERR() < 0) return fail(-1);
  Int word = IPOUT + 1, nboc = 0, consumed = 0, address = start;
  std::vector<Real> entry;
  while (consumed < length) {
    Real count = 0;
    Int at = address;
    MARD02(file, at, 1, &count);
    if (safe.IERR() < 0) return fail(-1);
    const Int g = nearestInt(count);
    if (g < 1 || consumed + 1 + g > length) {
      writeMessage("     Boundary-condition list entry of" + intField(g, 8) +
                   " words does not fit the list.");
      return fail(-1);
    }
    entry.assign(static_cast<std::size_t>(g), 0.0);
    at = address + 1;
    MARD02(file, at, g, entry.data());
    if (safe.IERR() < 0) return fail(-1);
    address += 1 + g;
    consumed += 1 + g;
    const Int node = nearestInt(entry[0]);
    const Int nfree = std::clamp<Int>(g >= 2 ? nearestInt(entry[1]) : 0, 0, g - 2);
    std::vector<Int> codes, positions;
    for (Int i = 1; i <= nfree; ++i) {
      const Int code = nearestInt(entry[static_cast<std::size_t>(i + 1)]);
      if (code == 1 || code == 2) {
        codes.push_back(code);
        positions.push_back(-i);
      }
    }
    const Int n = static_cast<Int>(codes.size());
    if (n == 0) continue;
    if (n > 6) {
      writeMessage("     Node" + intField(node, 8) + " has" + intField(n, 4) +
                   " constrained degrees of freedom, more than 6.");
      return fail(-2);
    }
    const Int firstFreedom = ICDR00(15, p15 + node - 1);
    if (safe.IERR() < 0) return fail(-1);
    Int icompRea = 0, icompBoc = 0;
    for (Int k = 0; k < n; ++k) {
      const Int component = ICDR00(55, p55 + firstFreedom - 1 - positions[k] - 1);
      icompRea = 10 * icompRea + component;
      icompBoc = 10 * icompBoc + codes[k];
    }
    if (safe.IERR() < 0) return fail(-1);
    Int irrea = 0, irboc = 0, e = 0;
    DREA74(n, icompRea, IXDREA.data(), irrea, e);
    if (e < 0) return fail(-2);
    DBOC74(n, icompBoc, IXDBOC.data(), irboc, e);
    if (e < 0) return fail(-2);
    std::vector<Int> jboc{node, irrea, irboc};
    jboc.insert(jboc.end(), positions.begin(), positions.end());
    NCDW01(IANBOC, word, 3 + n, jboc.data());
    if (safe.IERR() < 0) return fail(-1);
    ++nboc;
    if (safe.IPSW07() > 4) PRIM80(jboc.data(), 1, 3 + n, "JBOC", node);
  }
  const std::array<Int, 6> zeros{};
  NCDW01(IANBOC, word, 6, zeros.data());
  const Int allocated = IACD03(IANBOC, word - IPOUT);
  if (safe.IERR() < 0) return fail(-1);
  if (allocated != IPOUT) return fail(-3);
  Int ip = IPOUT;
  SCDW00(IANBOC, ip, nboc);
  if (safe.IERR() < 0) return fail(-1);
  if (safe.IPSW07() > 3) writeMessage(" LEAVING CBOC74");
}

void MREA74(Int IPMDI, Int IANBOC, Int IPNBOC, Int IPMRES, Int IPMSFI, Int IPMIGT, Int NIGT,
            Int& IERR) {
  IERR = 0;
  if (safe.IPSW07() > 3) writeMessage(" Entering MREA74");
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** Error return from MREA74");
    writeMessage("     error flag =" + intField(IERR, 5));
    writeMessage("     with input parameters:");
    writeMessage("     IPMDI =" + intField(IPMDI, 8) + " IANBOC =" + intField(IANBOC, 4) +
                 " IPNBOC =" + intField(IPNBOC, 8) + " IPMRES =" + intField(IPMRES, 8));
    writeMessage("     IPMSFI =" + intField(IPMSFI, 8) + " IPMIGT =" + intField(IPMIGT, 8) +
                 " NIGT =" + intField(NIGT, 6));
  };
  const Int maxsub = safe.MAXSUB();
  if (safe.NWORK() < maxsub * (maxsub + 6) + 1) return fail(-4);
  if (IPNBOC <= 0) return fail(-1);
  const Int nboc = ICDR00(IANBOC, IPNBOC);
  if (safe.IERR() < 0) return fail(-1);
  Int ipos = 1, next = 0;
  if (!copyMdi(41, IPMDI, ipos, next)) return fail(-1);
  const std::vector<Int> copy(IWORK() + ipos - 1, IWORK() + next - 1);
  const MdiCopy mdi{copy.data()};
  if (mdi.type() != 5) return fail(-3);
  // The slice of the result-case list behind the descriptor, then the search buffer of MIGT.
  const Int searchWords = safe.NIWORK() - (next - 1) - (maxsub + 1);
  if (searchWords < (NIGT > 0 ? 1 : 0)) return fail(-4);
  const Int ncp = mdi.NCP(), ncolTotal = mdi.colStart(ncp + 1) - 1;
  Real* block = WORK();
  const std::span<Real> scratch(WORK() + 6 * maxsub, static_cast<std::size_t>(maxsub * maxsub));
  std::vector<Int> list;
  std::vector<Real> values(6);
  // The complex state: whether the last column was a real half, and its result case.
  bool realHalf = false;
  Int lastIres = 1;
  for (Int c = 1; c <= ncp; ++c) {
    const Int ncol = mdi.cols(c), h0 = mdi.colStart(c);
    if (ncol > maxsub) return fail(-3);
    list.assign(static_cast<std::size_t>(ncol + 1), 0);
    for (Int k = 0; k <= ncol; ++k)
      if (h0 + k <= ncolTotal) list[k] = ICDR00(80, IPMRES + h0 + k);
    if (safe.IERR() < 0) return fail(-1);
    const bool startReal = realHalf;
    const Int startIres = lastIres;
    Int word = IPNBOC + 1;
    for (Int i = 1; i <= nboc; ++i) {
      realHalf = startReal;
      lastIres = startIres;
      std::array<Int, 9> t{};
      Int ip = word;
      NCDR01(IANBOC, ip, 9, t.data());
      if (safe.IERR() < 0) return fail(-1);
      const Int node = t[0], irrea = t[1], irboc = t[2];
      Int ndofbc = 0;
      while (ndofbc < 6 && t[3 + ndofbc] < 0) ++ndofbc;
      const Int irow = ICDR00(15, IPMSFI + node - 1);
      const Int ndof = ICDR00(15, IPMSFI + node) - irow;
      if (safe.IERR() < 0) return fail(-1);
      if (ndof > 6) return fail(-5);
      bool inside = ndof >= ndofbc;
      for (Int k = 0; k < ndofbc; ++k) inside = inside && -t[3 + k] <= ndof;
      if (!inside) {
        writeMessage("     INOD =" + intField(i, 8) + " NDOFBC =" + intField(ndofbc, 4) +
                     " IROW =" + intField(irow, 8) + " NDOF =" + intField(ndof, 4));
        return fail(-6);
      }
      Int e = 0;
      TRAM82(block, 41, IPMDI, irow, h0, ndof, ncol, scratch, -1, e);
      if (e < 0) return fail(-2);
      Int itrans = 0;
      if (NIGT > 0) {
        std::vector<Int> buffer(static_cast<std::size_t>(std::min<Int>(searchWords, 4096)));
        Int hit = 0;
        e = 0;
        ICDS01(20, IPMIGT, NIGT, node, buffer.data(), static_cast<Int>(buffer.size()), hit, e);
        if (e < 0) return fail(-2);
        itrans = hit > 0 ? 1 : 0;
      }
      for (Int k = 1; k <= ncol; ++k) {
        Int icplx = 0, iop = 0, ires = lastIres;
        if (realHalf) {
          icplx = 1;
          iop = k == 1 ? 1 : 0;
          realHalf = false;
        } else {
          ires = lastIres = list[k - 1];
          if (list[k] < 0) {
            icplx = -1;
            iop = k == ncol ? 1 : 0;
            realHalf = true;
          }
        }
        for (Int p = 0; p < ndofbc; ++p)
          values[p] = block[(k - 1) * ndof + (-t[3 + p]) - 1];
        VREA74(ires, node, icplx, ndofbc, irrea, irboc, itrans, values.data(), iop, e);
        if (e < 0) return fail(-2);
      }
      word += 3 + ndofbc;
    }
  }
  if (safe.IERR() < 0) return fail(-1);
  if (safe.IPSW07() > 3) writeMessage(" Leaving MREA74");
}

}  // namespace pelmox
