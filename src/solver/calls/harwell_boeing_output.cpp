// HWBO52 and HWBC82 (see the header). The column pointers, row indices and values grow with the
// matrix, so a large matrix is written whole; the writer of the solver call layer formats them.
#include "solver/calls/harwell_boeing_output.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "platform/units.hpp"
#include "solver/calls/harwell_boeing_dump.hpp"
#include "superelement/host_providers.hpp"
#include "superelement/solver_result_transfers.hpp"
#include "superelement/trans_elements.hpp"

namespace pelmox {
namespace {

// Writes one superelement matrix, or one of its integer lists, to an open unit. The matrix routine
// resolves a code to a descriptor or to the subelement pattern, gathers nonzeros column by column
// in Columns, checks the counts, and only then calls the shared writer. The list routine loads the
// superelement's block into IWORK first, because the pointers to its lists are read from there.
// Both routines leave through local finish and fail lambdas, so trace and error lines come out the
// same way on each path, and both depend on the shared safe.IERR state.
constexpr Int kEntry = 14;  // words of an element entry
constexpr Int kMdiArray = 41, kMaArray = 42;

// Entries lie end to end, kEntry words each, and both IELT and K count from 1: word 2 of entry 3
// is word 14 * 2 + 2 = 30 of the array.
Int entryWord(Int IELT, Int K) { return ICDR00(kMpcdArray, kEntry * (IELT - 1) + K); }

void errorBlock(const char* routine, Int IELT, Int IWRU, Int IERR) {
  writeMessageBlanks(1);
  writeMessage(std::string(" *** ERROR RETURN FROM ") + routine);
  writeMessage("     ERROR FLAG =" + intField(IERR, 5));
  writeMessage("     WITH INPUT PARAMETERS:");
  writeMessage("     IELT =" + intField(IELT, 7) + " IWRU =" + intField(IWRU, 3) + " IERR =" +
               intField(IERR, 3));
}

std::string_view valueFormat(Int IHBFMT) {
  if (IHBFMT == 11 || IHBFMT == 21) return "(1P,3E25.16)";
  if (IHBFMT == 12 || IHBFMT == 22) return "(1P,5E25.16)";
  return "(1P,6E22.14)";
}

// The compressed columns being built.
struct Columns {
  // Starts with 1 because pointers count from 1. Entry j is where column j begins and entry j + 1
  // is one past its end, so columns holding 2, 0 and 3 entries give 1, 3, 3, 6.
  std::vector<Int4> pointer{1};
  std::vector<Int4> index;
  std::vector<Real> value;
  // Appends V at row ROW of the current column unless it is exactly zero.
  void add(Int row, Real v) {
    // The test is exact, with no tolerance: a tiny rounding residue is kept and takes up an entry.
    if (v == 0.0) return;
    index.push_back(static_cast<Int4>(row));
    value.push_back(v);
  }
  // Closes the current column.
  void close() { pointer.push_back(static_cast<Int4>(index.size() + 1)); }
};

// Whether the counts fit the 4-byte lists and the 13-digit fields of the header.
bool fits(Int nrow, Int ncol, std::size_t nnz) {
  // One below the largest 4-byte integer, since the last column pointer is the entry count plus
  // one: 2147483646 entries need the pointer 2147483647, which still fits.
  constexpr Int limit = std::numeric_limits<Int4>::max() - 1;
  return nrow <= limit && ncol <= limit && nnz <= static_cast<std::size_t>(limit);
}

void tooLarge(std::size_t nnz) {
  writeMessage("     THE SIZE OF MATRIX =" + intField(static_cast<Int>(nnz), 8) +
               " EXCEEDS MIMAT =" + intField(std::numeric_limits<Int4>::max() - 1, 8));
}

}  // namespace

void HWBO52(Int IELT, Int MCODE, Int IWRU, Int IHBFMT, std::string_view MATKEY, Int& IERR) {
  IERR = 0;
  if (safe.IPSW05() > 2) writeMessage(" ENTERING HWBO52");
  Int product = 0;  // a supermatrix formed here and released at the end
  // Runs once on every way out. The release of the formed product may itself set safe.IERR, so the
  // earlier value is put back if it was already an error or if the release left only a positive
  // flag; a new negative flag from the release stays visible when there was no error before.
  auto finish = [&] {
    if (product > 0) {
      const Int keep = safe.IERR();
      RESM03(kMdiArray, product);
      if (safe.IERR() > 0 || keep < 0) safe.IERR() = keep;
    }
    if (IERR < 0) errorBlock("HWBO52", IELT, IWRU, IERR);
    if (safe.IPSW05() > 2) {
      writeMessage(" LEAVING  HWBO52");
      writeMessage("     IERR =" + intField(IERR, 3));
    }
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    finish();
  };
  HwbStore store;
  store.valuesFlag = 1;
  store.symmetry = 0;
  store.assembly = 0;
  store.nrhs = 0;
  store.unit = static_cast<Int4>(IWRU);
  store.elementColumns = 0;
  const std::string_view valfmt = valueFormat(IHBFMT);
  // An error pending from earlier work is refused here, before any array is read.
  if (safe.IERR() < 0) return fail(-1);

  // The pattern of the subelement connections.
  if (MCODE == 0) {
    const Int NSUB = entryWord(IELT, mpcdWord::NSE), S = entryWord(IELT, mpcdWord::IPMPLC);
    const Int length = entryWord(IELT, mpcdWord::NMPLCD);
    if (safe.IERR() < 0) return fail(-1);
    if (NSUB < 1 || S < 1 || length < 1) return fail(2);
    // The whole block must fit in IWORK before it is loaded there.
    if (length >= safe.NIWORK()) return fail(-4);
    Int ip = S;
    NCDR01(kMplcdArray, ip, length, IWORK());
    if (safe.IERR() < 0) return fail(-1);
    Columns cols;
    std::vector<Int> list(static_cast<std::size_t>(std::max<Int>(safe.NIWORK(), 1000)));
    Int maxidx = 0, e = 0;
    // Each subelement becomes one column of freedom indices. The first nonzero flag stops the
    // loop; the subelement that raised it contributes no indices but its column is still closed,
    // and the padding loop below closes the rest, so the writer gets its NSUB + 1 pointers.
    for (Int I = 1; I <= NSUB && e == 0; ++I) {
      Int nidx = 0;
      PSLG50(I, nidx, maxidx, list.data(), static_cast<Int>(list.size()), 1, e);
      for (Int k = 0; k < nidx && e == 0; ++k) cols.index.push_back(static_cast<Int4>(list[static_cast<std::size_t>(k)]));
      cols.close();
    }
    // A failed list builder still hands what it has to the writer.
    while (static_cast<Int>(cols.pointer.size()) < NSUB + 1) cols.close();
    if (!fits(maxidx, NSUB, cols.index.size())) {
      tooLarge(cols.index.size());
      return fail(-4);
    }
    // Switches the store to a pattern without values in elemental form, which is why the value
    // arguments of the call can be null. The row count is the largest freedom index met.
    store.valuesFlag = 0;
    store.assembly = 2;
    HWB_WRITE_MATRIX(store, "", "", MATKEY, maxidx, NSUB, static_cast<Int>(cols.index.size()),
                     cols.pointer.data(), cols.index.data(), nullptr, "", nullptr, "");
    // Reported after the write, so with a nonzero flag the unit already holds the partial pattern.
    if (e != 0) return fail(e);
    return finish();
  }

  // The descriptor of the matrix and its orientation.
  Int P = 0;
  // Matters only for a rectangular matrix; diagonal and symmetric ones are the same either way
  // round.
  const bool asStored = MCODE < 0 || (MCODE >= 111 && MCODE <= 116);
  if (MCODE < 0) {
    P = -MCODE;
  } else if (MCODE == 100) {
    return fail(2);
  } else if (MCODE < 100) {
    P = entryWord(IELT, MCODE);
  } else {
    // The sign of this word decides the route: positive takes the descriptor straight from the
    // superelement's own block, negative is the negated number of the parent superelement, zero
    // means there is no such matrix.
    const Int d = entryWord(IELT, mpcdWord::NSE), S = entryWord(IELT, mpcdWord::IPMPLC);
    if (safe.IERR() < 0) return fail(-1);
    if (d == 0) return fail(2);
    if (d > 0) {
      P = ICDR00(kMplcdArray, S + MCODE - 1);
    } else {
      const Int p = ICDR00(kMplcdArray, S + 1), q = ICDR00(kMplcdArray, S + 2);
      // The position depends on two counts in the same block: with p = 2 and q = 10 it is word S +
      // 36.
      const Int T = ICDR00(kMplcdArray, S + p + 3 * q + 4);
      const Int parentS = entryWord(-d, mpcdWord::IPMPLC);
      const Int A = parentS > 0 ? ICDR00(kMplcdArray, parentS + MCODE - 1) : 0;
      if (safe.IERR() < 0) return fail(-1);
      if (MCODE == 101) {
        P = T;
      } else if (A < 1) {
        // Codes other than 101 need the parent's matrix, so a missing parent block or an empty
        // slot ends with flag 2.
        return fail(2);
      } else if (MCODE == 108 || MCODE == 109 || MCODE == 110 || MCODE == 113) {
        // These four codes are multiplied out with the transformation T into a temporary
        // supermatrix, which finish releases; the remaining codes use the parent's matrix
        // unchanged.
        std::vector<Int> mdiA;
        if (!readMdi(kMdiArray, A, mdiA) || mdiA.size() < 2) return fail(-2);
        const Int iopt = MCODE == 110 ? 110 : MCODE == 113 ? -1 : 0;
        Int e = 0;
        CTRA53(kMdiArray, A, kMdiArray, T, kMdiArray, kMaArray, product, iopt, mdiA[1], e);
        if (e < 0) return fail(e);
        P = product;
      } else {
        P = A;
      }
    }
  }
  if (safe.IERR() < 0) return fail(-1);
  if (P < 1) return fail(2);
  std::vector<Int> mdiWords;
  if (!readMdi(kMdiArray, P, mdiWords) || mdiWords.size() < 7) return fail(-2);
  const MdiCopy mdi{mdiWords.data()};
  const Int type = mdi.type();
  // The block transfers take the file from word 2 of the copy; the MA's first word holds it.
  if (type >= 2 && type <= 5) mdiWords[1] = ICDR00(mdi.IAMA(), mdi.IPMA());
  if (safe.IERR() < 0) return fail(-1);
  // Other types end with flag 0 and nothing written.
  if (type != 2 && type != 4 && type != 5) return finish();
  const Int nrp = mdi.NRP(), ncp = type == 5 ? mdi.NCP() : nrp;
  // The start one past the last block gives the total: blocks of 3 and 2 rows start at 1 and 4,
  // the next start is 6, so there are 5 rows.
  const Int rows = mdi.rowStart(nrp + 1) - 1, columns = mdi.colStart(ncp + 1) - 1;
  const Int maxsub = std::max<Int>(safe.MAXSUB(), 1);
  std::vector<Real> wsub(static_cast<std::size_t>(maxsub * maxsub));
  Columns cols;
  Int NROW = rows, NCOL = columns;
  // Block (M, L) into BLOCK (NR x NC, column-major); 1 for a zero block, 0 read, -2 failed.
  std::vector<Real> block;
  auto readBlock = [&](Int M, Int L, Int& nr, Int& nc) -> Int {
    Int idiag = 0, e = 0, id = 0;
    GETS20(M, L, mdiWords.data(), nr, nc, std::span<Real>(wsub), idiag, e, id);
    if (e == 1) return 1;
    if (e < 0) return -2;
    block.assign(wsub.begin(), wsub.begin() + nr * nc);
    if (e == 2) {  // stored as (L, M): turn it
      for (Int r = 0; r < nc; ++r)
        for (Int c = 0; c < nr; ++c) block[static_cast<std::size_t>(c + r * nr)] = wsub[static_cast<std::size_t>(r + c * nc)];
      std::swap(nr, nc);
    }
    return 0;
  };
  // One block row M: each of its rows becomes a file column of (column, value) entries, from
  // block column FIRST on (for a symmetric matrix from the diagonal on).
  auto blockRow = [&](Int M, Int first, bool fromDiagonal) -> bool {
    // Entries are collected per row over all block columns before any column is closed, because
    // one file column spans the whole matrix row. Taking L in ascending order keeps the indices of
    // each column ascending. A row without nonzeros is still closed, or the pointers would fall
    // out of step.
    const Int nr0 = mdi.rows(M);
    std::vector<std::vector<std::pair<Int, Real>>> entries(static_cast<std::size_t>(nr0));
    for (Int L = first; L <= ncp; ++L) {
      Int nr = 0, nc = 0;
      const Int got = readBlock(M, L, nr, nc);
      if (got < 0) return false;
      if (got == 1) continue;
      const Int c0 = mdi.colStart(L);
      for (Int r = 0; r < nr && r < nr0; ++r)
        for (Int c = fromDiagonal && L == M ? r : 0; c < nc; ++c) {
          const Real v = block[static_cast<std::size_t>(r + c * nr)];
          if (v != 0.0) entries[static_cast<std::size_t>(r)].emplace_back(c0 + c, v);
        }
    }
    for (const auto& e : entries) {
      for (const auto& [row, v] : e) cols.add(row, v);
      cols.close();
    }
    return true;
  };
  if (type == 2) {
    std::vector<Real> diag(static_cast<std::size_t>(rows), 0.0);
    Int e = 0;
    TRAM82(diag.data(), kMdiArray, P, 1, 1, rows, 1, wsub, -1, e);
    if (e < 0) return fail(-2);
    // A zero on the diagonal leaves an empty column, which is closed all the same.
    for (Int j = 1; j <= rows; ++j) {
      cols.add(j, diag[static_cast<std::size_t>(j - 1)]);
      cols.close();
    }
  } else if (type == 4) {
    // Row j from column j on is column j of the lower triangle.
    for (Int M = 1; M <= nrp; ++M)
      if (!blockRow(M, M, true)) return fail(-2);
  } else if (!asStored) {
    // Transposed: stored row i becomes file column i.
    NROW = columns;
    NCOL = rows;
    store.symmetry = 2;
    for (Int M = 1; M <= nrp; ++M)
      if (!blockRow(M, 1, false)) return fail(-2);
  } else {
    store.symmetry = 2;
    // Keeping the stored orientation needs whole matrix columns, so the block loops change places
    // and one block column is held in memory at a time.
    for (Int L = 1; L <= ncp; ++L) {
      const Int nc0 = mdi.cols(L);
      std::vector<std::vector<std::pair<Int, Real>>> entries(static_cast<std::size_t>(nc0));
      for (Int M = 1; M <= nrp; ++M) {
        Int nr = 0, nc = 0;
        const Int got = readBlock(M, L, nr, nc);
        if (got < 0) return fail(-2);
        if (got == 1) continue;
        const Int r0 = mdi.rowStart(M);
        for (Int c = 0; c < nc && c < nc0; ++c)
          for (Int r = 0; r < nr; ++r) {
            const Real v = block[static_cast<std::size_t>(r + c * nr)];
            if (v != 0.0) entries[static_cast<std::size_t>(c)].emplace_back(r0 + r, v);
          }
      }
      for (const auto& e : entries) {
        for (const auto& [row, v] : e) cols.add(row, v);
        cols.close();
      }
    }
  }
  if (safe.IERR() < 0) return fail(-1);
  // The lists were narrowed to 4 bytes while being built, so this check must come before the
  // write.
  if (!fits(NROW, NCOL, cols.index.size())) {
    tooLarge(cols.index.size());
    return fail(-4);
  }
  HWB_WRITE_MATRIX(store, "", "", MATKEY, NROW, NCOL, static_cast<Int>(cols.index.size()),
                   cols.pointer.data(), cols.index.data(), cols.value.data(), valfmt, nullptr, "");
  finish();
}

// The format argument is ignored, as integer lists go out as (10I8).
void HWBC82(Int IELT, Int MCODE, Int IWRU, Int /*IHBFMT*/, std::string_view MATKEY, Int& IERR) {
  IERR = 0;
  if (safe.IPSW05() > 2) writeMessage(" ENTERING HWBC82");
  auto finish = [&] {
    if (IERR < 0) errorBlock("HWBC82", IELT, IWRU, IERR);
    if (safe.IPSW05() > 2) {
      writeMessage(" LEAVING  HWBC82");
      writeMessage("     IERR =" + intField(IERR, 3));
    }
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    finish();
  };
  // Calls fail itself, so a caller only has to return.
  auto tooLong = [&](Int m) {
    writeMessage("     THE SIZE OF MATRIX =" + intField(m, 8) + " EXCEEDS NIWORK =" +
                 intField(safe.NIWORK(), 8));
    fail(-4);
  };
  // Step 1: the superelement's MPLCD block into IWORK.
  const Int NSUB = entryWord(IELT, mpcdWord::NSE), S = entryWord(IELT, mpcdWord::IPMPLC);
  const Int length = entryWord(IELT, mpcdWord::NMPLCD);
  if (safe.IERR() < 0) return fail(-1);
  if (NSUB < 1 || S < 1 || length < 1) return fail(2);
  if (length + 1 > safe.NIWORK()) return tooLong(length);
  Int ip = S;
  NCDR01(kMplcdArray, ip, length, IWORK());
  if (safe.IERR() < 0) return fail(-1);
  std::vector<Int> list;
  if (MCODE == 14) {
    // Step 2: one identifier per subelement.
    if (length + NSUB + 1 > safe.NIWORK()) return tooLong(NSUB);
    // Word 14 of the block just loaded into IWORK points to the identifiers, so the load must come
    // first.
    const Int p14 = iwork(14);
    list.assign(static_cast<std::size_t>(NSUB), 0);
    ip = p14;
    if (p14 < 1) return fail(-1);
    NCDR01(14, ip, NSUB, list.data());
    if (safe.IERR() < 0) return fail(-1);
  } else if (MCODE == 22 || MCODE == 23) {
    // Step 3: the node-to-freedom pointers of the internal or retained nodes.
    const Int p13 = iwork(13);
    if (p13 < 1 || length + 36 > safe.NIWORK()) return fail(-1);
    ip = p13;
    // Placed directly behind the block; the list builder below is told this position as length +
    // 1, counted from 1.
    NCDR01(kMparArray, ip, 36, IWORK() + length);
    if (safe.IERR() < 0) return fail(-1);
    // With NIWORK 1000 and length 200 the room is 760. The later test on N allows at most 759, so
    // the N + 1 pointers just fit and the resize only ever shortens the list.
    const Int room = safe.NIWORK() - length - 36 - 4;
    if (room < 1) return tooLong(0);
    list.assign(static_cast<std::size_t>(room), 0);
    Int N = 0, e = 0;
    PSLA80(IELT, MCODE == 22 ? -2 : -3, N, list.data(), room, 1, length + 1, e);
    if (e < 0) return fail(e);
    if (N == 0) return fail(2);
    if (length + N + 41 > safe.NIWORK()) return tooLong(N + 1);
    list.resize(static_cast<std::size_t>(N + 1));
  } else {
    return fail(2);
  }
  // Step 4: the header and the list.
  const Int M = static_cast<Int>(list.size());
  // Each field is 20 characters wide, and the format line repeats it three times.
  const std::string field = std::string(10, ' ') + "(10I8)" + std::string(4, ' ');
  writeLine(static_cast<int>(IWRU), "avl   " + padded(MATKEY, 8) + " i" + " " + intField(M, 13) +
                                        " " + intField(1, 13) + " " + intField(0, 13));
  writeLine(static_cast<int>(IWRU), field + field + field);
  std::vector<Int4> ints(list.begin(), list.end());
  HWB_WRITE_INTS(M, ints.data(), "(10I8)", IWRU);
  finish();
}

}  // namespace pelmox
