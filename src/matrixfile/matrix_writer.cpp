// Writing a superelement's reduced matrices onto the matrix interface file: see the header.
// Blocks move through fixed buffers of at most 20 x 20 values (two load vectors of 20 values)
// and go out as records of at most 405 values; only the element record can outgrow the record
// buffer, and it is then written in pieces. The blocks of one node row are read beforehand as
// strips of at most 20 x 4096 values, a bound that does not grow with the superelement.
// On a sequential file the node-pair and load records go to the file straight when the file
// allows it (beginStraightRecords), instead of through the working file and its copy: each
// group's definition record first, with the extents found by looking for the last column and
// the last row that hold a record, then the records in the order the copy would give them (the
// loads node by node, each node's load cases in turn).
#include "matrixfile/matrix_writer.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <span>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/submatrix_read_cache.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "matrixfile/matrix_interface_file.hpp"
#include "matrixfile/matrix_lookup.hpp"
#include "matrixfile/matrix_reports.hpp"
#include "model/record_directory.hpp"
#include "results/record_access.hpp"

namespace pelmox {
namespace {

constexpr Int kDescriptorArray = 41, kLoadControlArray = 61, kMparArray13 = 13;
constexpr Int kBlock = 20;
constexpr Int kMaxNodeFreedoms = 6;
constexpr Int kElementType = 70;

bool failed() { return safe.IERR() < 0; }

std::string_view recordName(Int kind) { return trimmedRight(kMatrixRecordNames[std::size_t(kind - 1)]); }

// A PSTA88 box of ROUTINE ("MATR88" or "MIFW88") about record-layer routine LAYER.
void statusBox(std::string_view routine, std::string_view layer, std::string_view line1, std::string_view line2,
               Int status, const std::vector<std::string>& labels, const std::vector<Int>& values) {
  statusBox60(routine, layer, line1, line2, labels, values, status);
}

// Writes record REC of NW words under NAME with a buffer of 410 words; the status.
Int writeRecord(std::string_view name, Int NW, Real4* REC) {
  Int nrec = kMatrixRecordWords, st = 0;
  PRES73(name, NW, REC, nrec, st);
  return st;
}

bool readStored(Int file, Int address, Int n, Real* w) { return readNodeRecord(file, address, n, w); }

// While MATR88 writes, the matrices do not change: the block writer reads their submatrices
// through this cache, each once, instead of a whole submatrix for every node pair.
SubmatrixReadCache* writerCache = nullptr;

// The rows of one node and the columns of the nodes paired with it in one supermatrix, read in
// one transfer when the first of those pairs needs its block: the pairs of a row then copy their
// blocks out of it instead of gathering each from the submatrices. MATR88 plans the strip (the
// supermatrix, rows and columns) before the pairs of a row go out; the block writer reads it.
struct RowStrip {
  Int IADR = 0, row = 0, rows = 0, column = 0, columns = 0;
  bool loaded = false;
  std::vector<Real> values;  // rows x columns, column by column

  void plan(Int adr, Int r, Int nr, Int c, Int nc) {
    IADR = adr, row = r, rows = nr, column = c, columns = nc, loaded = false;
  }
  void clear() { plan(0, 0, 0, 0, 0); }
  // Whether the NR x NC block at (R, C) of supermatrix ADR lies in the planned strip.
  bool covers(Int adr, Int R, Int C, Int NR, Int NC) const {
    return adr == IADR && rows > 0 && R == row && NR == rows && C >= column && C + NC <= column + columns;
  }
};
RowStrip* writerStrip = nullptr;

// Widest strip read at once, in columns: a strip of 20 rows stays within 640 KiB.
constexpr Int kStripColumns = 4096;

// The work area of one submatrix, kept between node pairs.
std::span<Real> submatrixArea(Int words) {
  static std::vector<Real> area;
  if (area.size() < static_cast<std::size_t>(words)) area.resize(static_cast<std::size_t>(words));
  return std::span<Real>(area.data(), static_cast<std::size_t>(words));
}

// While it lives, the space of the records written goes from a piece of the working file's
// end reserved at once, at the addresses single takes give (endOfFileReserve); the reserve's
// earlier state comes back when it ends, and a stopping run drops the piece unwritten.
struct RecordSpaceReserve {
  const bool was = allocationState.endReserveOn;
  RecordSpaceReserve() { endOfFileReserve(true); }
  ~RecordSpaceReserve() {
    if (std::uncaught_exceptions() > 0) {
      allocationState.endReserve = EndReserve{};
      allocationState.endReserveOn = was;
      return;
    }
    endOfFileReserve(was);
  }
  RecordSpaceReserve(const RecordSpaceReserve&) = delete;
  RecordSpaceReserve& operator=(const RecordSpaceReserve&) = delete;
};

}  // namespace

Int matrixStorageCode(Int TMAX, bool LOAD) {
  static constexpr Int codes[7] = {-1, 4, 5, 2, 1, 1, 3};
  const Int code = TMAX >= -1 && TMAX <= 5 ? codes[TMAX + 1] : -1;
  return LOAD && code == 3 ? 0 : code;
}

namespace {

// The record of the block that MIFW88 writes (its arguments but NNOD) built in REC, words 1 and
// 3 on (word 2 holds MATNO). NW its words; 0 for a block of zeros, which is not written; -1 when
// the block has no record (a matrix type or storage code that writes nothing, a unit or
// diagonal matrix off its diagonal). Returns 0, or MIFW88's error flag (-2, -3, -6, -7, -8);
// prints nothing.
Int blockRecord(Int IADR, Int ITRP, Int IZ1, Int IZ2, Int N1, Int N2, Int I, Int J, Int IL, Int JL, Int KTYPE,
                const Int* MSTOR, Int KMAT, Real4* REC, Int& NW) {
  NW = -1;
  const bool load = KMAT == 4;
  // A holds the block column by column; only its N1 x N2 values are used, cleared where a unit
  // or diagonal block leaves zeros. A block transferred as stored is read where the transfer
  // left it: in W, or in the row strip that holds it.
  std::array<Real, kBlock * kBlock> A;
  std::array<Real, kBlock> V{};
  if (safe.MAXSUB() < kBlock) return -2;
  if (N1 < 1 || N2 < 1 || N1 > kBlock || N2 > kBlock) return -3;
  // Work areas that every transfer fills before it is read: not cleared (one call per node pair).
  std::array<Real, 2 * kBlock * kBlock> W;
  const Real* block = A.data();
  auto a = [&](Int r, Int c) -> Real& { return A[std::size_t((r - 1) + (c - 1) * N1)]; };
  auto value = [&](Int r, Int c) { return block[std::size_t((r - 1) + (c - 1) * N1)]; };
  const Int maxsub = std::max<Int>(safe.MAXSUB(), kBlock);
  const std::span<Real> wsub = submatrixArea(maxsub * maxsub);
  // Reads the NR x NC block at (R, C) into TO, or finds it in the row strip; where it lies
  // (column by column, NR values a column), null when the transfer failed.
  auto read = [&](Real* to, Int R, Int C, Int NR, Int NC, Int& e) -> const Real* {
    if (writerStrip != nullptr && (KTYPE == 4 || KTYPE == 5) && writerStrip->covers(IADR, R, C, NR, NC)) {
      RowStrip& s = *writerStrip;
      if (!s.loaded) {
        s.values.resize(std::size_t(s.rows * s.columns));
        if (writerCache != nullptr)
          TRAM82(s.values.data(), kDescriptorArray, IADR, s.row, s.column, s.rows, s.columns, wsub, e, *writerCache);
        else
          TRAM82(s.values.data(), kDescriptorArray, IADR, s.row, s.column, s.rows, s.columns, wsub, -1, e);
        if (e < 0) {
          s.clear();
          return nullptr;
        }
        s.loaded = true;
      }
      e = 0;
      return s.values.data() + (C - s.column) * s.rows;
    }
    if (writerCache != nullptr)
      TRAM82(to, kDescriptorArray, IADR, R, C, NR, NC, wsub, e, *writerCache);
    else
      TRAM82(to, kDescriptorArray, IADR, R, C, NR, NC, wsub, -1, e);
    return e < 0 ? nullptr : to;
  };
  // The block as stored (ITRP 0) or its transpose (ITRP -1), read into W or found in the strip;
  // DIAGONAL: its N1 values first. Null when the transfer failed.
  auto transfer = [&]() -> const Real* {
    Int e = 0;
    return ITRP == 0 ? read(W.data(), IZ1, IZ2, N1, N2, e) : read(W.data(), IZ2, IZ1, N2, N1, e);
  };
  switch (KTYPE) {
    case 1:
      if (I != J && !load) return 0;
      std::fill_n(A.begin(), N1 * N2, 0.0);
      for (Int i = 1; i <= N1; ++i) V[std::size_t(i - 1)] = a(i, i) = 1.0;
      break;
    case 2: {
      if (I != J && !load) return 0;
      const Real* diagonal = transfer();
      if (diagonal == nullptr) return -3;
      std::fill_n(A.begin(), N1 * N2, 0.0);
      for (Int i = 1; i <= N1; ++i) V[std::size_t(i - 1)] = a(i, i) = diagonal[i - 1];
      break;
    }
    case 3:
      return -6;
    case 4:
    case 5: {
      const Real* stored = transfer();
      if (stored == nullptr) return -3;
      if (ITRP == 0) {
        block = stored;
      } else {
        for (Int c = 1; c <= N2; ++c)
          for (Int r = 1; r <= N1; ++r) a(r, c) = stored[(c - 1) + (r - 1) * N2];
      }
      break;
    }
    default:
      return 0;
  }
  // A second load vector: column LV of the same rows.
  const Int code = MSTOR[KMAT - 1];
  const bool second = KTYPE == 5 && load && code == 0 && J != 0 && J != JL;
  const Real* secondVector = nullptr;
  if (second) {
    Int e = 0;
    // Into W behind the first vector.
    secondVector = read(W.data() + N1, IZ1, J, N1, 1, e);
    if (secondVector == nullptr) return -3;
  }
  Int words = 0;
  if (code == 1) {
    words = N1 * N2 + 5;
    REC[4] = static_cast<Real4>(load ? N1 : N1 * 1000 + N2);
    for (Int c = 1; c <= N2; ++c)
      for (Int r = 1; r <= N1; ++r) REC[5 + (r - 1) + (c - 1) * N1] = static_cast<Real4>(value(r, c));
  } else if (code == 2) {
    words = N1 + 5;
    REC[4] = static_cast<Real4>(load ? N1 : N1 * 1000 + N2);
    for (Int i = 1; i <= N1; ++i) REC[4 + i] = static_cast<Real4>(V[std::size_t(i - 1)]);
  } else if (code == 0) {
    words = (second ? 2 * N1 : N1) + 6;
    REC[4] = second ? 1.0f : 0.0f;
    REC[5] = static_cast<Real4>(N1);
    for (Int i = 1; i <= N1; ++i) REC[5 + i] = static_cast<Real4>(value(i, 1));
    if (second)
      for (Int i = 1; i <= N1; ++i) REC[5 + N1 + i] = static_cast<Real4>(secondVector[i - 1]);
  } else if (code == 5) {
    return 0;
  } else {
    return load ? -8 : -7;
  }
  REC[0] = static_cast<Real4>(words);
  REC[2] = static_cast<Real4>(IL);
  REC[3] = static_cast<Real4>(JL);
  // A block of zeros is not written; a value that is not a number is.
  const Int first = code == 0 ? 7 : 6;
  bool zero = true;
  for (Int w = first; w <= words && zero; ++w) zero = REC[w - 1] == 0.0f;
  NW = zero ? 0 : words;
  return 0;
}

}  // namespace

void MIFW88(Int IADR, Int ITRP, Int IZ1, Int IZ2, Int N1, Int N2, Int NNOD, Int I, Int J, Int IL,
            Int JL, Int KTYPE, const Int* MSTOR, Int KMAT, Real4* REC, Int& IERD) {
  if (safe.IPSW08() > 2) writeMessage(" ENTERING SUBROUTINE MIFW88");
  IERD = 0;
  safe.IERR() = 0;
  auto outputParameters = [&] {
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     NNOD=" + intField(NNOD, 6) + " IERD=" + intField(IERD, 6));
  };
  Int NW = 0;
  if (const Int e = blockRecord(IADR, ITRP, IZ1, IZ2, N1, N2, I, J, IL, JL, KTYPE, MSTOR, KMAT, REC, NW); e < 0) {
    IERD = e;
    writeMessage(" *** ERROR RETURN FROM MIFW88");
    writeMessage("     ERROR FLAG =" + intField(IERD, 6));
    outputParameters();
    return;
  }
  if (NW < 0) return;
  if (NW > 0) {
    const Int st = writeRecord(recordName(KMAT), NW, REC);
    if (st != 0) {
      IERD = -5;
      const std::string name = kMatrixRecordNames[std::size_t(KMAT - 1)];
      const bool vectors = MSTOR[KMAT - 1] == 0;
      statusBox("MIFW88", "PRES73", "NO SUCCESS IN TRANSFERRING NODAL MATRIX ('" + name + "' REC.)",
                "WHEN WRITING TO MATRIX INTERFACE FILE.", st,
                {vectors ? "LOCAL MATRIX ELEMENT NODE I          :" : "LOCAL MATRIX ELEMENT NODE I:",
                 vectors ? "LOCAL MATR. ELEM. NODE J/LOAD VECTOR :" : "LOCAL MATRIX ELEMENT NODE J:"},
                {IL, JL});
      outputParameters();
      return;
    }
  }
  if (safe.IPSW08() >= 3) writeMessage(" LEAVING SUBROUTINE MIFW88");
}

void MATR88(Int IELT, const Int* IVAL, Int& NNOD, Int MODE, Int& IERD) {
  if (safe.IPSW08() > 2) writeMessage(" ENTERING SUBROUTINE MATR88");
  IERD = 0;
  NNOD = 0;
  auto outputParameters = [&] {
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     NNOD=" + intField(NNOD, 6) + " IELT=" + intField(IELT, 6) + " IERD=" + intField(IERD, 6));
  };
  auto fail = [&](Int flag) {
    IERD = flag;
    writeMessage(" *** ERROR RETURN FROM MATR88");
    writeMessage("     ERROR FLAG =" + intField(IERD, 6));
    outputParameters();
  };
  // A record-layer status after its box: the flag, and the output parameters.
  auto boxed = [&](std::string_view layer, std::string_view l1, std::string_view l2, Int st,
                   const std::vector<std::string>& labels, const std::vector<Int>& values) {
    statusBox("MATR88", layer, l1, l2, st, labels, values);
    IERD = st;
    outputParameters();
  };
  Int ip = 0;
  std::array<Int, 22> mpar{};
  CDRD80(IELT, kMparArray13, 1, 22, ip, mpar.data());
  if (failed()) return fail(-1);
  auto word = [&](Int k) { return mpar[std::size_t(k - 1)]; };
  NNOD = word(1);
  const Int MATNO = word(5), NOG = word(9), NOGS = word(10), NOGI = word(11), NOGR = word(12),
            NSF = word(13), NIF = word(14);
  const bool retained = MODE != 2;
  const Int IFG = retained ? NOGS + NOGI : NOGS, ILG = retained ? NOG : NOGS + NOGI;
  const Int NG = retained ? NOGR : NOGI, IOFS = retained ? NSF + NIF : NSF;
  const Int NGEN = retained ? word(21) : word(22);
  const Int NPSEU = pseudoNodeCount(NGEN);
  setWriterPseudoNodes(NNOD, NGEN);
  const Int NODTOT = pseudoNodeLayout.NODTOT;

  // The ten probes: the type of the descriptor found, -1 when none.
  auto probe = [&](Int kind, Int I, Int J) {
    Int itrp = 0, ktype = -1;
    const Int p = IGPM80(itrp, ktype, IELT, kind, NNOD, I, J, MODE);
    return p != 0 ? ktype : -1;
  };
  const Int P = NNOD, Q = NNOD + 1;
  std::array<Int, 11> pr{};
  pr[1] = probe(1, P, P), pr[2] = probe(2, P, P), pr[3] = probe(3, P, P), pr[4] = probe(4, P, P);
  pr[5] = probe(1, Q, Q), pr[6] = probe(2, Q, Q), pr[10] = probe(4, Q, Q);
  pr[7] = probe(2, P, Q), pr[9] = probe(3, P, Q);
  pr[8] = NGEN > 0 && pr[9] != -1 ? 1 : -1;
  if (failed()) return fail(-1);
  const std::array<bool, 4> exists = {pr[1] != -1 || pr[5] != -1, pr[2] != -1 || pr[6] != -1 || pr[7] != -1,
                                      pr[3] != -1 || pr[8] != -1 || pr[9] != -1, pr[4] != -1 || pr[10] != -1};
  Int MSTOR[4] = {matrixStorageCode(std::max(pr[1], pr[5]), false),
                  matrixStorageCode(std::max(pr[2], pr[6]), false),
                  matrixStorageCode(std::max(pr[3], pr[8]), false),
                  matrixStorageCode(std::max(pr[4], pr[10]), true)};
  std::array<bool, 4> written{};
  for (Int k = 1; k <= 4; ++k) {
    if (IVAL[k] <= 0) continue;
    if (exists[std::size_t(k - 1)]) {
      written[std::size_t(k - 1)] = true;
      continue;
    }
    const std::vector<std::string> labels = {padded("SUPERELEMENT NO.:", 60), padded("KELDAT ELEMENT NO.:", 60)};
    const Int values[2] = {MATNO, IELT};
    PERR88("MATR88",
           padded("NOT POSSIBLE TO WRITE REQUESTED '" + kMatrixRecordNames[std::size_t(k - 1)] + "'TO MATRIX FILE,", 60),
           padded("SINCE IT DOES NOT EXIST.", 60), labels, values, 2, 1);
  }
  // Load vectors of the superelement and the load cases written.
  const Int entry = 14 * (IELT - 1);
  const Int totalVectors = ICDR00(kMpcdArray, entry + mpcdWord::NLOAD);
  const Int E = ICDR00(kMpcdArray, entry + mpcdWord::IPMPLC);
  const Int loadControl = ICDR00(kMplcdArray, E + kLoadControlArray - 1);
  const Int NRR = loadControl > 0 ? ICDR00(kLoadControlArray, loadControl) : 0;
  if (failed()) return fail(-1);

  // The coordinate records in node order on their file.
  const auto gnode = recordDirectory(E, "GNODE"), gcoord = recordDirectory(E, "GCOORD");
  if (failed()) return fail(-1);
  if (!sortCoordinateRecords(gcoord[0], gcoord[1], NNOD)) return fail(-1);
  Real rec5[5];
  std::vector<Real4> REC(std::size_t(kMatrixRecordWords), 0.0f);
  // GNODE and GCOORD, one per node; the freedoms of each node for BNBCD.
  std::vector<Int> nodeFreedoms(std::size_t(std::max<Int>(NNOD, 0)));
  for (Int n = 1; n <= NNOD; ++n) {
    if (!readStored(gnode[0], gnode[1], n, rec5)) return fail(-1);
    nodeFreedoms[std::size_t(n - 1)] = nearestInt(rec5[3]);
    REC[0] = 5.0f;
    for (int w = 1; w < 5; ++w) REC[std::size_t(w)] = static_cast<Real4>(rec5[w]);
    if (const Int st = writeRecord("GNODE", 5, REC.data()); st != 0)
      return boxed("PRES73", "NOT POSSIBLE TO WRITE 'GNODE' RECORD FOR 'STRUCTURE'",
                   "WHEN WRITING TO MATRIX INTERFACE FILE.", st, {"EXTERNAL NODE NO.:", "INTERNAL NODE NO.:"},
                   {nearestInt(rec5[1]), nearestInt(rec5[2])});
  }
  for (Int n = 1; n <= NNOD; ++n) {
    if (!readStored(gcoord[0], gcoord[1], n, rec5)) return fail(-1);
    REC[0] = 5.0f;
    for (int w = 1; w < 5; ++w) REC[std::size_t(w)] = static_cast<Real4>(rec5[w]);
    if (const Int st = writeRecord("GCOORD", 5, REC.data()); st != 0)
      return boxed("PRES73", "NOT POSSIBLE TO WRITE 'GCOORD' RECORD FOR 'STRUCTURE'",
                   "WHEN WRITING TO MATRIX INTERFACE FILE.", st, {"INTERNAL NODE NO.:"}, {nearestInt(rec5[1])});
  }
  // GELMNT1: the nodes with freedoms in the set.
  std::vector<Int> elementNodes;
  for (Int n = 1; n <= NNOD; ++n) {
    const Int f = IGNF80(IELT, n, NNOD, IFG, ILG);
    if (failed()) return fail(-1);
    if (f != 0) elementNodes.push_back(n);
  }
  const Int NNODE = static_cast<Int>(elementNodes.size());
  const std::vector<std::string> elementLabels = {"SUPERELEMENT NO.:", "KELDAT ELEMENT NO.:", "ELEMENT TYPE NO.:"};
  const std::vector<Int> elementValues = {MATNO, 1, kElementType};
  const Real4 header[5] = {static_cast<Real4>(NNODE + 5), static_cast<Real4>(MATNO), 1.0f,
                           static_cast<Real4>(kElementType), static_cast<Real4>(NG)};
  std::copy(header, header + 5, REC.begin());
  const Int maxInRecord = kMatrixRecordWords - 5;
  if (NNODE <= maxInRecord) {
    for (Int k = 0; k < NNODE; ++k) REC[std::size_t(5 + k)] = static_cast<Real4>(elementNodes[std::size_t(k)]);
    if (const Int st = writeRecord("GELMNT1", NNODE + 5, REC.data()); st != 0)
      return boxed("PRES73", "NOT POSSIBLE TO WRITE 'GELMNT1' RECORD FOR 'MATRIX ELEMENT'",
                   "WHEN WRITING TO MATRIX INTERFACE FILE.", st, elementLabels, elementValues);
  } else {
    Int nrec = 5, st = 0;
    PRES73("GELMNT1", NNODE + 5, REC.data(), nrec, st);
    if (st < 0)
      return boxed("PRES73", "NOT POSSIBLE TO WRITE 'GELMNT1' RECORD FOR 'MATRIX ELEMENT'",
                   "WHEN WRITING TO MATRIX INTERFACE FILE.", st, elementLabels, elementValues);
    const Int ref = 1;
    for (Int done = 0; done < NNODE;) {
      const Int n = std::min(kMatrixRecordWords, NNODE - done);
      for (Int k = 0; k < n; ++k) REC[std::size_t(k)] = static_cast<Real4>(elementNodes[std::size_t(done + k)]);
      Int piece = n;
      PREM73("GELMNT1", NNODE + 5, &ref, 1, 6 + done, REC.data(), piece, st);
      if (st < 0)
        return boxed("PREM73", "NOT POSSIBLE TO WRITE PARTS OF 'GELMNT1' RECORD FOR'MATRIX",
                     "ELEMENT' WHEN WRITING TO MATRIX INTERFACE FILE.", st, elementLabels, elementValues);
      done += n;
    }
  }
  // GELREF1.
  std::fill(REC.begin(), REC.begin() + 13, 0.0f);
  REC[0] = 13.0f, REC[1] = 1.0f, REC[2] = static_cast<Real4>(MATNO);
  if (const Int st = writeRecord("GELREF1", 13, REC.data()); st != 0)
    return boxed("PRES73", "NOT POSSIBLE TO WRITE 'GELREF1' RECORD FOR 'MATRIX ELEMENT'",
                 "WHEN WRITING TO MATRIX INTERFACE FILE.", st,
                 {"SUPERELEMENT NO.:", "KELDAT ELEMENT NO.:", "ELEMENT TYPE NO.:",
                  "REF. NO. ('MATNO') TO CORRESP. 'AMATRIX' RECORD:"},
                 {MATNO, IELT, kElementType, MATNO});
  // BNBCD (mode 1): 4 where the superelement's own input retains a freedom, otherwise 1.
  if (retained) {
    const auto bnbcd = recordDirectory(E, "BNBCD");
    if (failed()) return fail(-1);
    Int st = 0;
    const Int table[1] = {NNOD};
    PTAB73("BNBCD", table, 21, st);
    if (st != 0)
      return boxed("PTAB73", "NOT POSSIBLE TO ESTABLISH POINTER TABLE FOR DATA",
                   "GROUP TYPE 'BNBCD' ON MATR. INTERFACE FILE.", st, {}, {});
    Int unread = bnbcd[2], address = bnbcd[1];
    std::vector<Real> stored;
    // The next stored record (its words after the count word), or none.
    auto next = [&]() -> bool {
      stored.clear();
      if (unread <= 6) return true;
      Real count = 0;
      Int ipt = address;
      MARD02(bnbcd[0], ipt, 1, &count);
      const Int c = nearestInt(count);
      if (failed()) return false;
      if (c < 2 || c > unread - 1) {
        unread = 0;
        return true;
      }
      stored.resize(std::size_t(c));
      ipt = address + 1;
      MARD02(bnbcd[0], ipt, c, stored.data());
      address += c + 1;
      unread -= c + 1;
      return !failed();
    };
    if (!next()) return fail(-1);
    for (Int n = 1; n <= NNOD; ++n) {
      const bool own = !stored.empty() && nearestInt(stored[0]) == n;
      const Int ndof = std::clamp<Int>(own ? nearestInt(stored[1]) : nodeFreedoms[std::size_t(n - 1)], 0,
                                       kMatrixRecordWords - 3);
      REC[0] = static_cast<Real4>(ndof + 3), REC[1] = static_cast<Real4>(n), REC[2] = static_cast<Real4>(ndof);
      for (Int f = 1; f <= ndof; ++f) {
        const bool keep = own && std::size_t(f + 1) < stored.size() && nearestInt(stored[std::size_t(f + 1)]) == 4;
        REC[std::size_t(2 + f)] = keep ? 4.0f : 1.0f;
      }
      writeRecord("BNBCD", ndof + 3, REC.data());
      if (own && !next()) return fail(-1);
    }
  }
  // The pointer tables and AMATRIX.
  {
    Int st = 0;
    const Int table[1] = {MATNO};
    PTAB73("AMATRIX", table, 1, st);
    if (st != 0)
      return boxed("PTAB73", "NOT POSSIBLE TO ESTABLISH POINTER TABLE FOR DATA",
                   "GROUP TYPE 'AMATRIX' ON MATR. INTERFACE FILE.", st, {}, {});
  }
  const Int nodesWithPseudo = NNODE + NPSEU;
  for (Int k = 1; k <= 4; ++k) {
    if (!written[std::size_t(k - 1)]) continue;
    const Int table[3] = {MATNO, nodesWithPseudo, k == 4 ? totalVectors : nodesWithPseudo};
    Int st = 0;
    PTAB73(recordName(k), table, 3, st);
    if (st != 0)
      return boxed("PTAB73", "NOT POSSIBLE TO ESTABLISH POINTER TABLE FOR DATA",
                   "GROUP TYPE '" + kMatrixRecordNames[std::size_t(k - 1)] + "' ON MATR. INTERFACE FILE.", st,
                   {"NUMBER OF 'NODES':"}, {NGEN >= 1 ? NNODE + 1 : NNODE});
  }
  {
    std::fill(REC.begin(), REC.end(), 0.0f);
    Int m = 0;
    for (Int k = 1; k <= 4; ++k) {
      if (!written[std::size_t(k - 1)]) continue;
      const std::size_t at = std::size_t(8 + 8 * m);
      REC[at] = static_cast<Real4>(k), REC[at + 1] = static_cast<Real4>(MATNO),
      REC[at + 2] = static_cast<Real4>(MSTOR[k - 1]);
      ++m;
    }
    const Int NW = 8 + 8 * m;
    REC[0] = static_cast<Real4>(NW), REC[1] = static_cast<Real4>(MATNO), REC[3] = static_cast<Real4>(NNODE);
    REC[4] = 8.0f, REC[5] = static_cast<Real4>(NPSEU);
    if (const Int st = writeRecord("AMATRIX", NW, REC.data()); st != 0)
      return boxed("PRES73", "NOT POSSIBLE TO WRITE 'AMATRIX' RECORD ",
                   "WHEN WRITING TO MATRIX INTERFACE FILE.", st,
                   {"REFERENCE NO. FOR AMATRIX RECORD:", "NO. OF NODES ON ELEMENT:"}, {MATNO, NNODE});
  }
  REC[1] = static_cast<Real4>(MATNO);
  // The node-pair blocks of the matrices, upper triangle node by node.
  // The freedoms in the set and the first row of every node, looked up once.
  std::vector<Int> nodeN(std::size_t(std::max<Int>(NODTOT, 0) + 1), 0), nodeZ(nodeN.size(), 0);
  for (Int I = 1; I <= NODTOT; ++I) {
    nodeN[std::size_t(I)] = IGNF80(IELT, I, NNOD, IFG, ILG);
    if (failed()) return fail(-1);
    if (nodeN[std::size_t(I)] == 0) continue;
    nodeZ[std::size_t(I)] = IZNF80(IELT, I, NNOD, IFG, ILG, IOFS, 0);
    if (failed()) return fail(-1);
  }
  // Runs STEP(I, N1, IL, IZ1) for the nodes I from FIRST on with freedoms in the set, counting
  // their local numbers from IL0 + 1; the flag of the first failing step.
  auto eachNode = [&](Int first, Int IL0, auto&& step) -> Int {
    Int IL = IL0;
    for (Int I = first; I <= NODTOT; ++I) {
      const Int N1 = nodeN[std::size_t(I)];
      if (N1 == 0) continue;
      if (const Int e = step(I, N1, ++IL, nodeZ[std::size_t(I)]); e < 0) return e;
    }
    return 0;
  };
  // The submatrices are read once each while the node pairs go out.
  // The cache holds two rows of submatrices (a node's freedoms may straddle two row
  // partitions): the node pairs go out row by row, so a submatrix is read once, and the area
  // stays small enough to be touched only once per run.
  const Int maxsub = std::max<Int>(safe.MAXSUB(), kBlock);
  const Int freedoms = kMaxNodeFreedoms * (std::max<Int>(NODTOT, 0) + 1);
  SubmatrixReadCache cache(std::min<Int>(Int(1) << 20, 2 * maxsub * (freedoms + maxsub)));
  RowStrip strip;
  writerCache = &cache;
  writerStrip = &strip;
  struct CacheDone {
    ~CacheDone() { writerCache = nullptr, writerStrip = nullptr; }
  } cacheDone;
  // The node-pair and load records, one take of the working file's space each.
  const RecordSpaceReserve recordSpace;
  // On a sequential file they go there straight, group by group as the copy of the working file
  // would give them (the loads node by node), when the groups allow it.
  std::vector<StraightGroup> groups;
  for (Int k = 1; k <= 4; ++k)
    if (written[std::size_t(k - 1)])
      groups.push_back({kMatrixRecordNames[std::size_t(k - 1)], {MATNO, nodesWithPseudo, k == 4 ? NRR : nodesWithPseudo}});
  const bool straight = safe.IPSW08() < 4 && beginStraightRecords(groups);
  // The local number of every node with freedoms in the set.
  std::vector<Int> local(nodeN.size(), 0);
  for (Int I = 1, IL = 0; I <= NODTOT; ++I)
    if (nodeN[std::size_t(I)] != 0) local[std::size_t(I)] = ++IL;
  // The load-vector word of every load case written.
  std::vector<Int> loadVector(std::size_t(std::max<Int>(NRR, 0) + 1), 0);
  for (Int k = 1; straight && written[3] && k <= NRR; ++k) {
    loadVector[std::size_t(k)] = ICDR00(kLoadControlArray, loadControl + k);
    if (failed()) return fail(-1);
  }
  // Whether kind K writes a record for the block of node I with node or load case C: 1, 0, or -1
  // when the block fails (the writing that follows meets the failure and reports it).
  std::array<Real4, kMatrixRecordWords> scratch{};
  auto writes = [&](Int K, Int I, Int C) -> Int {
    Int ITRP = 0, KTYPE = -1;
    const bool load = K == 4;
    const Int IADR = IGPM80(ITRP, KTYPE, IELT, K, NNOD, I, load ? I : C, MODE);
    if (failed()) return -1;
    const std::size_t i = std::size_t(I), c = std::size_t(C);
    Int NW = 0;
    const Int e = load ? blockRecord(IADR, ITRP, nodeZ[i], C, nodeN[i], 1, I, loadVector[c], local[i], C, KTYPE,
                                     MSTOR, K, scratch.data(), NW)
                       : blockRecord(IADR, ITRP, nodeZ[i], nodeZ[c], nodeN[i], nodeN[c], I, C, local[i], local[c],
                                     KTYPE, MSTOR, K, scratch.data(), NW);
    return e < 0 ? -1 : NW > 0 ? 1 : 0;
  };
  // The extents of kind K's records, the largest second and third references (local row node;
  // local column node or load case), {0, 0} when it writes none: found from the last column and
  // the last row backwards, each search ending at the first record met.
  auto extents = [&](Int K) -> std::array<Int, 2> {
    const bool load = K == 4;
    const Int columns = load ? NRR : NODTOT;
    auto isColumn = [&](Int C) { return load || nodeN[std::size_t(C)] != 0; };
    std::array<Int, 2> last{};
    strip.clear();
    for (Int C = columns; C >= 1 && last[1] == 0; --C) {
      for (Int I = 1; isColumn(C) && I <= (load ? NODTOT : C); ++I) {
        if (nodeN[std::size_t(I)] == 0) continue;
        const Int w = writes(K, I, C);
        if (w < 0) return {0, 0};
        if (w == 0) continue;
        last[1] = load ? C : local[std::size_t(C)];
        break;
      }
    }
    for (Int I = NODTOT; I >= 1 && last[1] != 0 && last[0] == 0; --I) {
      for (Int C = load ? 1 : I; nodeN[std::size_t(I)] != 0 && C <= columns; ++C) {
        if (!isColumn(C)) continue;
        const Int w = writes(K, I, C);
        if (w < 0) return {0, 0};
        if (w == 0) continue;
        last[0] = local[std::size_t(I)];
        break;
      }
    }
    return last;
  };
  // Kind K's definition record ahead of its straight records; false after the box of a failure.
  auto defineStraight = [&](Int K) -> bool {
    const std::array<Int, 2> last = extents(K);
    if (last[0] == 0) {
      safe.IERR() = 0;
      return true;
    }
    const Int st = writeStraightDefinition(kMatrixRecordNames[std::size_t(K - 1)], {MATNO, last[0], last[1]});
    if (st == 0) return true;
    boxed("PTAB73", "NOT POSSIBLE TO ESTABLISH POINTER TABLE FOR DATA",
          "GROUP TYPE '" + kMatrixRecordNames[std::size_t(K - 1)] + "' ON MATR. INTERFACE FILE.", st,
          {"NUMBER OF 'NODES':"}, {NGEN >= 1 ? NNODE + 1 : NNODE});
    return false;
  };
  Int f = 0;
  // The pairs of one row: each partner J with its block's supermatrix, looked up before the
  // row goes out so that runs of pairs in one supermatrix share a strip.
  struct Pair {
    Int J, N2, JL, IZ2, IADR, ITRP, KTYPE;
  };
  std::vector<Pair> row;
  auto stripped = [](const Pair& p) { return p.IADR != 0 && p.ITRP == 0 && (p.KTYPE == 4 || p.KTYPE == 5); };
  for (Int k = 1; k <= 3; ++k) {
    if (!written[std::size_t(k - 1)] || MSTOR[k - 1] >= 4) continue;
    if (straight && !defineStraight(k)) return;
    const Int e = eachNode(1, 0, [&](Int I, Int N1, Int IL, Int IZ1) -> Int {
      row.clear();
      const Int looked = eachNode(I, IL - 1, [&](Int J, Int N2, Int JL, Int IZ2) -> Int {
        Int ITRP = 0, KTYPE = -1;
        const Int IADR = IGPM80(ITRP, KTYPE, IELT, k, NNOD, I, J, MODE);
        if (failed()) return -1;
        row.push_back({J, N2, JL, IZ2, IADR, ITRP, KTYPE});
        return 0;
      });
      if (looked < 0) return looked;
      for (std::size_t p = 0, runEnd = 0; p < row.size(); ++p) {
        const Pair& q = row[p];
        if (p >= runEnd) {
          // A new run: the pairs that follow in the same supermatrix with rising columns.
          strip.clear();
          runEnd = p + 1;
          if (stripped(q)) {
            Int end = q.IZ2 + q.N2;
            while (runEnd < row.size() && stripped(row[runEnd]) && row[runEnd].IADR == q.IADR &&
                   row[runEnd].KTYPE == q.KTYPE && row[runEnd].IZ2 >= end &&
                   row[runEnd].IZ2 + row[runEnd].N2 - q.IZ2 <= kStripColumns) {
              end = row[runEnd].IZ2 + row[runEnd].N2;
              ++runEnd;
            }
            if (runEnd > p + 1) strip.plan(q.IADR, IZ1, N1, q.IZ2, end - q.IZ2);
          }
        }
        MIFW88(q.IADR, q.ITRP, IZ1, q.IZ2, N1, q.N2, NNOD, I, q.J, IL, q.JL, q.KTYPE, MSTOR, k, REC.data(), f);
        if (f < 0) return -5;
      }
      strip.clear();
      return 0;
    });
    strip.clear();
    if (e < 0) return fail(e);
  }
  // The load vectors: straight node by node, each node's load cases in turn; else load case by
  // load case.
  if (straight && written[3] && MSTOR[3] < 4) {
    if (!defineStraight(4)) return;
    const Int e = eachNode(1, 0, [&](Int I, Int N1, Int IL, Int IZ1) -> Int {
      Int ITRP = 0, KTYPE = -1;
      const Int IADR = IGPM80(ITRP, KTYPE, IELT, 4, NNOD, I, I, MODE);
      if (failed()) return -1;
      for (Int k = 1; k <= NRR; ++k) {
        MIFW88(IADR, ITRP, IZ1, k, N1, 1, NNOD, I, loadVector[std::size_t(k)], IL, k, KTYPE, MSTOR, 4, REC.data(), f);
        if (f < 0) return -5;
      }
      return 0;
    });
    if (e < 0) return fail(e);
  } else if (written[3] && MSTOR[3] < 4) {
    for (Int k = 1; k <= NRR; ++k) {
      const Int LV = ICDR00(kLoadControlArray, loadControl + k);
      if (failed()) return fail(-1);
      if (safe.IPSW08() >= 4) {
        writeMessage("     TOT. NO. OF LOADVECTORS =" + intField(totalVectors, 6) + " LOADVECTOR =" +
                     intField(LV, 6) + " LOADCASE =" + intField(k, 6));
        writeMessage("     NNOD =" + intField(NNOD, 6) + "NODTOT =" + intField(NODTOT, 6));
      }
      const Int e = eachNode(1, 0, [&](Int I, Int N1, Int IL, Int IZ1) -> Int {
        Int ITRP = 0, KTYPE = -1;
        const Int IADR = IGPM80(ITRP, KTYPE, IELT, 4, NNOD, I, I, MODE);
        if (failed()) return -1;
        MIFW88(IADR, ITRP, IZ1, k, N1, 1, NNOD, I, LV, IL, k, KTYPE, MSTOR, 4, REC.data(), f);
        return f < 0 ? -5 : 0;
      });
      if (e < 0) return fail(e);
    }
  }
  safe.IERR() = 0;
  IERD = 0;
  if (safe.IPSW08() >= 3) writeMessage(" LEAVING SUBROUTINE MATR88");
  if (safe.IPSW08() >= 4) outputParameters();
}

}  // namespace pelmox
