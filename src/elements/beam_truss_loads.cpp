// LLBT80, LIBT80, LLSE80 and LITU80 (see the header). Element loads of the 3-node beams have
// 18 rows per load case (x, y, z translation and rotation of nodes 1, 2, 3); the truss's rows
// are the freedoms its two nodes have (EMBL80). Records are read into a buffer of 48 (BTSS) or
// 60 words (SECB, TESS); FILI80 refuses longer ones. The truss's are read where FILI80 keeps
// them while the element loop runs, as the membranes' are.
#include "elements/beam_truss_loads.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "control/line_helpers.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/beam_element_loads.hpp"
#include "elements/element_load_drivers.hpp"
#include "elements/element_load_fetch.hpp"
#include "elements/element_load_steps.hpp"
#include "elements/freedom_blocks.hpp"
#include "elements/kept_record_reader.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/membrane_material.hpp"
#include "elements/property_lookup.hpp"
#include "elements/zorvu/beam_axes.hpp"
#include "elements/zorvu/line_integration.hpp"
#include "elements/zorvu/three_node_beam.hpp"
#include "elements/zorvu/truss.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

constexpr Int kLine = 46, kTemperature = 63, kGelint = 53, kBeamRows = 18;
// The record buffer of the truss (TESS) routine: FILI80 refuses longer records.
constexpr Int kTrussRecordWords = 60;

using elements::addToColumn;
using elements::recordDump;
using elements::RoutineTrace;

// The three nodes' coordinates as the columns of a 3 x 3 array.
std::array<Real, 9> nodeColumns(const Real* X, const Real* Y, const Real* Z) {
  std::array<Real, 9> xg{};
  for (std::size_t k = 0; k < 3; ++k) {
    xg[3 * k] = X[k];
    xg[3 * k + 1] = Y[k];
    xg[3 * k + 2] = Z[k];
  }
  return xg;
}

}  // namespace

void LLBT80(Int IELT, Int ISE, Int& NLISE, Int IPLCOP, Int IPLOAD, const Real* SECT,
            const Real* X, const Real* Y, const Real* Z, const Real* ECC, const Real* DP,
            Int IFMDSR, Int IPMDSR, Int& IERR) {
  IERR = 0;
  const RoutineTrace t("LLBT80", IELT, ISE);
  const Int iw = safe.IW(), ipsw = safe.IPSW03();
  const BtssLineKernel lineKernel = btss33Step ? btss33Step : BtssLineKernel(BTSS33);
  const std::array<Real, 9> XG = nodeColumns(X, Y, Z);
  std::array<Real, 100> workin{};
  std::array<Real, 27> T{};
  std::array<Real, kBeamRows> FE{}, Q{};
  Int e = 0;
  lineKernel(FE.data(), 1, Q.data(), T.data(), workin.data(), 100, XG.data(), ECC, DP, 1, 0, ISE, iw, ipsw, e);
  if (e < 0) return t.fail(IERR, -2);
  const Real e1 = SECT[7], e2 = SECT[8];
  const bool offset = e1 != 0.0 || e2 != 0.0;  // a negative offset has its torque too
  std::array<Real, 48> buffer{};
  for (Int k = 1; k <= NLISE; ++k) {
    Int ilt1 = 0, ilt2 = 0, n = 0;
    FILI80(ISE, kLine, k, IPLCOP, IPLOAD, 48, ilt1, ilt2, n, buffer.data(), safe.IPSW08(), e);
    if (e < 0) {
      writeMessage("     ERROR READING BELLO2 FOR ISE =" + intField(ISE, 8));
      return t.fail(IERR, -3);
    }
    if (n > 0) NLISE = n;
    const Int lotyp = std::abs(nearestInt(buffer[1]));
    const Int nval = nearestInt(buffer[5]);
    if ((nval != 9 && nval != 18) || (nval == 18 && lotyp == 3)) {
      recordDump("BELLO2", ISE, buffer.data());
      return t.fail(IERR, -4);
    }
    const Int columns[2] = {ilt1, ilt2};
    for (int part = 0; part < 2; ++part) {
      const Int J = columns[part];
      if (J <= 0) continue;
      const Real* v = buffer.data() + 9 + part * nval;
      Q.fill(0.0);
      for (int a = 0; a < 3; ++a)
        for (int c = 0; c < 6; ++c) {
          if (nval == 18) Q[static_cast<std::size_t>(6 * a + c)] = v[6 * a + c];
          else if (c < 3) Q[static_cast<std::size_t>(6 * a + c + (lotyp == 3 ? 3 : 0))] = v[3 * a + c];
        }
      Int iopc = 1;
      if (offset) {
        iopc = 0;
        for (int a = 0; a < 3; ++a) {
          const Real* Tk = T.data() + 9 * a;
          Real F[3], M[3];
          for (int i = 0; i < 3; ++i) {
            F[i] = M[i] = 0.0;
            for (int j = 0; j < 3; ++j) {
              F[i] += Tk[i + 3 * j] * Q[static_cast<std::size_t>(6 * a + j)];
              M[i] += Tk[i + 3 * j] * Q[static_cast<std::size_t>(6 * a + 3 + j)];
            }
          }
          M[0] += e1 * F[2] - e2 * F[1];
          for (int i = 0; i < 3; ++i) {
            Q[static_cast<std::size_t>(6 * a + i)] = F[i];
            Q[static_cast<std::size_t>(6 * a + 3 + i)] = M[i];
          }
        }
      }
      lineKernel(FE.data(), iopc, Q.data(), T.data(), workin.data(), 100, XG.data(), ECC, DP, 2, J, ISE, iw,
             ipsw, e);
      if (e < 0) return t.fail(IERR, -2);
      if (safe.IPSW08() > 4) PRRM30(FE.data(), kBeamRows, 1, "FVEC ", ISE);
      if (!addToColumn(IFMDSR, IPMDSR, kBeamRows, J, FE.data())) return t.fail(IERR, -1);
    }
  }
  t.leave();
}

void LIBT80(Int IELT, Int ISE, Int& NLISE, Int IPLCOP, Int IPLOAD, const Real* MAT,
            const Real* SECT, const Real* X, const Real* Y, const Real* Z, const Real* ECC,
            const Real* DP, Int IFMDSR, Int IPMDSR, Int IPMSRE, Int& IERR) {
  IERR = 0;
  const RoutineTrace t("LIBT80", IELT, ISE);
  const BtssStrainKernel strainKernel = btss34Step ? btss34Step : BtssStrainKernel(BTSS34);
  const std::array<Real, 9> XG = nodeColumns(X, Y, Z);
  std::array<Real, 100> workin{};
  std::array<Real, 200> warr{};
  std::array<Real, 48> buffer{};
  const Real alpha = MAT[3];
  const Int count = NLISE;
  for (Int k = 1; k <= count; ++k) {
    std::array<Real, kBeamRows> eps{}, fvec{};
    Int ilt1 = 0, ilt2 = 0, n = 0, e = 0;
    FILI80(ISE, kTemperature, k, IPLCOP, IPLOAD, 48, ilt1, ilt2, n, buffer.data(), safe.IPSW08(), e);
    if (e < 0) {
      writeMessage("     ERROR READING BEISTE FOR ISE =" + intField(ISE, 8));
      return t.fail(IERR, -3);
    }
    if (n > 0) NLISE = n;
    if (std::abs(nearestInt(buffer[1])) > 1) {
      const std::string line =
          "     LOTYP in BEISTE must be = 1 (i.e. no temperature difference across element.";
      writeMessage(line);
      WRLINE(line);
      return t.fail(IERR, -5);
    }
    const Int field = nearestInt(buffer[3]);
    if (field == 1) {
      for (int a = 0; a < 3; ++a) eps[static_cast<std::size_t>(6 * a)] = alpha * buffer[7];
    } else if (field == 2 && nearestInt(buffer[5]) == 3) {
      for (int a = 0; a < 3; ++a) eps[static_cast<std::size_t>(6 * a)] = alpha * buffer[static_cast<std::size_t>(7 + a)];
    } else {
      recordDump("BEISTE", ISE, buffer.data());
      return t.fail(IERR, -4);
    }
    if (!addToColumn(IFMDSR, IPMSRE, kBeamRows, ilt1, eps.data())) return t.fail(IERR, -1);
    strainKernel(fvec.data(), eps.data(), workin.data(), 100, MAT, SECT, XG.data(), ECC, DP, warr.data(),
           200, 1, k, ISE, safe.IW(), safe.IPSW03(), e);
    if (e < 0) return t.fail(IERR, -2);
    if (safe.IPSW08() > 4) PRRM30(fvec.data(), kBeamRows, 1, "FVEC ", ISE);
    if (!addToColumn(IFMDSR, IPMDSR, kBeamRows, ilt1, fvec.data())) return t.fail(IERR, -1);
  }
  t.leave();
}

void LLSE80(Int& NLISE, const Int* NODES, Int IELT, Int ISE, Int IPLCOP, Int IPLOAD,
            const Real* X, const Real* Y, const Real* Z, Int IFMDSR, Int IPMDSR, Int& IERR) {
  IERR = 0;
  const RoutineTrace t("LLSE80", IELT, ISE);
  const Int trace = safe.IPSW08();
  std::array<Real, 60> buffer{};
  Int ilt1 = 0, ilt2 = 0, e = 0;
  FILI80(ISE, kLine, 0, IPLCOP, IPLOAD, 60, ilt1, ilt2, NLISE, buffer.data(), trace, e);
  if (e < 0) return t.fail(IERR, -2);
  for (Int k = 1; k <= NLISE; ++k) {
    Int n = 0;
    FILI80(ISE, kLine, k, IPLCOP, IPLOAD, 60, ilt1, ilt2, n, buffer.data(), trace, e);
    if (e < 0) return t.fail(IERR, -2);
    const bool moments = std::abs(nearestInt(buffer[1])) == 3;
    const Int nval = nearestInt(buffer[5]);
    const Int integration = nearestInt(buffer[6]);
    Int ngp = 2;
    if (integration != 0) {
      std::array<Real, 4> rec{};
      Int idtype = 0;
      FREF80(IELT, 3, integration, 4, rec, idtype, e);
      if (e < 0) return t.fail(IERR, -3);
      if (idtype != kGelint || nearestInt(rec[1]) != 1) return t.fail(IERR, -4);
      ngp = nearestInt(rec[2]);
      if (ngp < 1 || ngp > 4) {
        writeMessage("     NUMBER OF GAUSS POINTS IN GELINT =" + intField(ngp, 5) +
                     " IS NOT 1 TO 4 FOR ISE =" + intField(ISE, 8));
        return t.fail(IERR, -4);
      }
    }
    const Int columns[2] = {ilt1, ilt2};
    for (int part = 0; part < 2; ++part) {
      const Int J = columns[part];
      if (J <= 0) continue;
      const Real* v = buffer.data() + 9 + (part == 0 ? 0 : nval);
      Real S[9], FE[9];
      for (int a = 0; a < 3; ++a)
        for (int c = 0; c < 3; ++c) S[3 * c + a] = v[3 * a + c];
      SECB33(FE, S, X, Y, Z, ngp, NODES, safe.IW(), safe.IPSW03(), e);
      if (e < 0) return t.fail(IERR, -2);
      Real vec[kBeamRows] = {};
      for (int a = 0; a < 3; ++a)
        for (int c = 0; c < 3; ++c) vec[6 * a + c + (moments ? 3 : 0)] = FE[3 * a + c];
      if (trace > 4) PRRM30(vec, kBeamRows, 1, " F  ", ISE);
      if (!addToColumn(IFMDSR, IPMDSR, kBeamRows, J, vec)) return t.fail(IERR, -1);
    }
  }
  t.leave();
}

namespace {

// The load-case column J (1-based) of NB rows of a block of NLC columns whose words BLOCK holds
// in memory (null: not held); null where the column lies outside the block or an error is
// pending, so that the caller goes through addToColumn, which adds into the same words.
Real* heldColumn(Real* block, Int NB, Int NLC, Int J) {
  return block != nullptr && J >= 1 && J <= NLC && safe.IERR() >= 0 ? block + (J - 1) * NB : nullptr;
}

// The rows of a truss vector placed onto the freedoms of nodes NODES of superelement IELT, as
// EMBL80 places it: FROM[r] the position (1 to 6) of the value row r takes, 0 for a node's
// further freedom; NROW the row count. False (nothing set) where EMBL80 would refuse: a
// data-handling failure, a node with fewer than three freedoms, more than 12 rows. KNOWN, where
// not null, holds the two nodes' counts as the driver has just read them from the table; they
// are read again only where the reads would print (a control-data trace).
bool nodeRows(Int IELT, const Int* NODES, const Int* KNOWN, std::array<int, 12>& FROM, Int& NROW) {
  Int counts[2];
  if (safe.IERR() < 0) return false;
  if (KNOWN != nullptr && safe.IPSWCD() <= 0) {
    counts[0] = KNOWN[0], counts[1] = KNOWN[1];
  } else if (!elementNodeFreedoms(IELT, 2, NODES, counts)) {
    return false;
  }
  if (counts[0] < 3 || counts[1] < 3 || counts[0] + counts[1] > 12) return false;
  if (counts[0] == 3 && counts[1] == 3) {
    // Three freedoms at each node, the usual truss: every row takes its own value.
    FROM = {1, 2, 3, 4, 5, 6};
    NROW = 6;
    return true;
  }
  Int r = 0;
  for (int a = 0; a < 2; ++a)
    for (Int c = 0; c < counts[a]; ++c) FROM[static_cast<std::size_t>(r++)] = c < 3 ? static_cast<int>(3 * a + c + 1) : 0;
  NROW = r;
  return true;
}

// Adds the truss load LOAD (three pairs) to the six rows of COLUMN, each word receiving its one
// addition.
[[gnu::always_inline]] inline void addLoadPairs(Real* column, const TrussLoadPair* load) {
#pragma GCC unroll 3
  for (int r = 0; r < 6; r += 2) {
    TrussLoadPair c;
    std::memcpy(&c, column + r, sizeof c);
    c += load[r / 2];
    std::memcpy(column + r, &c, sizeof c);
  }
}

// The records K, K + 1, ... (up to LAST) of a truss that RUN holds in place, as far as each is
// of a uniform temperature with LOTYP 1 or -1 (whole numbers) and a column 1 to NLC: each added
// as lituTemperatures adds it, its initial strain into STRAINS (one word a column) and its load
// into LOADS (six rows a column, each its own value), the same operations in the same order.
// The first record not added so (K where none is), which the general steps take.
[[gnu::hot, gnu::noinline]] Int addKeptTemperatures(const KeptRecordRun& run, Int k, Int last, Int NLC, Real alpha,
                                                    Real E, Real AREA, const Real* direction, Real* strains,
                                                    Real* loads) {
  const Int first = run.first;
  if (k < first) return k;
  const Int end = std::min(last + 1, first + run.count);
  // The direction in the routine's own words: the stores below cannot change it.
  const Real n[3] = {direction[0], direction[1], direction[2]};
  for (; k < end; ++k) {
    const auto i = static_cast<std::size_t>(k - first);
    const Real* record = run.words[i];
    const Int column = run.columns[i];
    if (run.lengths[i] < 8 || std::fabs(record[1]) != 1.0 || record[3] != 1.0 || column < 1 || column > NLC)
      break;
    const Real eps = alpha * record[7];
    strains[column - 1] += eps;
    TrussLoadPair load[3];
    trussStrainLoadPairs(load, n, AREA, E, eps);
    addLoadPairs(loads + (column - 1) * 6, load);
  }
  return k;
}

// LITU80 with the element's record count COUNTED where the caller has just taken it from FILI80
// as LITU80's own count call would (-1: counted here), and the load-case count NLC of the
// element's blocks where the caller knows it (0: not known, every column added on its own);
// COUNTS the nodes' freedom counts where the driver has read them (null: read here). Expanded
// in LITU80 and in the driver's routine, which calls it once per truss.
[[gnu::always_inline]] inline void lituTemperatures(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X,
                                                    const Real* Y, const Real* Z, Real AREA, const Int* NODES,
                                                    Int IFMDSR, Int IPMDSR, Int IPMSRE, Int counted, Int NLC,
                                                    const Int* COUNTS, Int& IERR) {
  IERR = 0;
  const RoutineTrace t("LITU80", IELT, ISE);
  const Int trace = safe.IPSW08();
  const Real E = matdat.word(3), alpha = matdat.word(9);
  // The bar's direction, the same for every record: formed once, each record's load from it.
  Real direction[3];
  if (!trussDirection(X, Y, Z, direction)) {
    writeMessage("     TRUSS ELEMENT OF ZERO LENGTH, ISE =" + intField(ISE, 8));
    return t.fail(IERR, -1);
  }
  // The records in place where FILI80 keeps them, else read into the reader's buffer; words 1 to
  // 9, which the checks below read, read 0 where the record does not reach them.
  elements::KeptRecordReader<9, kTrussRecordWords> reader{ISE, kTemperature, IPLCOP, IPLOAD, trace};
  Int ilt1 = 0, ilt2 = 0, nlise = counted, e = 0;
  if (counted < 0) {
    FILI80(ISE, kTemperature, 0, IPLCOP, IPLOAD, kTrussRecordWords, ilt1, ilt2, nlise,
           reader.buffer.data(), trace, e);
    if (e < 0) return t.fail(IERR, -2);
  }
  // The rows of the placed vector and, for each, the position (1 to 6) of the value it takes (0:
  // a further freedom, zero).
  Int nrow = 6;
  std::array<int, 12> from{};
  bool ownRows = false;  // FROM is 1 to 6
  // The element's initial-strain and load blocks where the driver holds them in memory: asked
  // for once each, whole, where the first record adds into them, and each record's column added
  // into in place (addToColumn asks for its one column per record). Between the records only
  // 8-byte reads of records, control data and lines come, which leave the hold as it is.
  Real *strains = nullptr, *loads = nullptr;
  bool strainsAsked = NLC <= 0, loadsAsked = NLC <= 0;
  // Set where the rows are each its own value and both blocks are held with nothing traced: the
  // records kept in place then go the short way (addKeptTemperatures), which reads nothing
  // through the reader. Where the driver has read the nodes' counts (nothing to read) the rows
  // and blocks are taken before the first record, else once the first record has taken them.
  bool straight = false;
  if (trussRecordsFromKeptRun && trace <= 2 && NLC > 0 && nlise >= 1 && COUNTS != nullptr &&
      safe.IPSWCD() <= 0 && COUNTS[0] == 3 && COUNTS[1] == 3 && safe.IERR() >= 0) {
    // nodeRows of the two nodes' three freedoms each.
    from = {1, 2, 3, 4, 5, 6};
    nrow = 6;
    ownRows = true;
    strainsAsked = loadsAsked = true;
    strains = heldItems(IFMDSR, IPMSRE, NLC);
    loads = heldItems(IFMDSR, IPMDSR, nrow * NLC);
    straight = strains != nullptr && loads != nullptr;
  }
  for (Int k = 1; k <= nlise; ++k) {
    Int n = 0;
    bool fetched = false;  // record K in the reader
    if (straight && safe.IERR() >= 0) {
      // The reader asks FILI80 for the records from K on where the run has none of them.
      if (k >= reader.run.first + reader.run.count) {
        reader.fetch(k, ilt1, ilt2, n, e);
        if (e < 0) return t.fail(IERR, -2);
        fetched = true;
      }
      if (const Int next = addKeptTemperatures(reader.run, k, nlise, NLC, alpha, E, AREA, direction,
                                               strains, loads);
          next > k) {
        if (next > nlise) break;
        k = next;
        fetched = false;
      }
    }
    if (!fetched) {
      reader.fetch(k, ilt1, ilt2, n, e);
      if (e < 0) return t.fail(IERR, -2);
    }
    // Words 1 and 3 lie in every record FILI80 delivers (five words at least).
    if (const Int lotyp = nearestInt(reader.words[1]); std::abs(lotyp) != 1) {
      CHGLIN(1);
      WRLINE(" *** ERROR *** TEMPERATURE LOAD ON ELEMENT NO." + intField(ISE, 5) +
             " (TRUSS ELEMENT): LOTYP" + intField(lotyp, 3) + " IN BEISTE MUST BE 1.");
      return t.fail(IERR, -3);
    }
    const bool uniform = nearestInt(reader.words[3]) == 1;
    // The temperature (word 8), or the two nodes' (words 8 and 9).
    const Real* record = reader.with(uniform ? 8 : 9);
    Real T = record[7];
    if (!uniform) {
      T = 0.5 * (record[7] + record[8]);
      if (std::fabs(record[8] - record[7]) > 1.0e-4)
        nodeTemperaturesWarning(ISE, " (TRUSS ELEMENT).", record[7], record[8], T);
    }
    const Real eps = alpha * T;
    if (!strainsAsked) {
      strainsAsked = true;
      strains = heldItems(IFMDSR, IPMSRE, NLC);
    }
    if (Real* column = heldColumn(strains, 1, NLC, ilt1)) {
      *column += eps;
    } else if (!addToColumn(IFMDSR, IPMSRE, 1, ilt1, &eps)) {
      return t.fail(IERR, -1);
    }
    // The load in pairs, added so where each row takes its own value; as six words for the rest.
    TrussLoadPair load[3];
    trussStrainLoadPairs(load, direction, AREA, E, eps);
    Real F[6];
    std::memcpy(F, load, sizeof F);
    std::array<Real, 12> placed;
    if (trace <= 2) {
      // EMBL80 only copies each value to its row (zeros in the rows of further freedoms), the
      // same rows for every record of the element: with nothing to print the rows are taken once
      // from the nodes' freedom counts, and the records' vectors are placed by them. Where EMBL80
      // would refuse the counts, it is asked, with the values' positions, and reports.
      if (k == 1 && nodeRows(IELT, NODES, COUNTS, from, nrow)) {
        ownRows = nrow == 6;
      } else if (k == 1) {
        const Real position[6] = {1, 2, 3, 4, 5, 6};
        std::array<Real, 12> rows{};
        Int ncol = 1;
        nrow = 6;
        EMBL80(IELT, position, rows.data(), 12, 2, NODES, ISE, 2, nrow, ncol, 3, e);
        if (e < 0) return t.fail(IERR, -2);
        ownRows = nrow == 6;
        for (Int r = 0; r < nrow; ++r) {
          const auto i = static_cast<std::size_t>(r);
          from[i] = static_cast<int>(rows[i]);
          ownRows = ownRows && from[i] == r + 1;
        }
      }
      if (!loadsAsked) {
        loadsAsked = true;
        loads = heldItems(IFMDSR, IPMDSR, nrow * NLC);
      }
      // Only the NROW rows placed are read: each a value or the zero of a further freedom,
      // added as addToColumn adds it (a zero too, which turns a -0.0 into +0.0). Between nodes
      // of three freedoms each the rows are the values' own positions.
      if (Real* column = heldColumn(loads, nrow, NLC, ilt1)) {
        if (ownRows) {
          addLoadPairs(column, load);
          straight = trussRecordsFromKeptRun && strains != nullptr && loads != nullptr;
          continue;
        }
        for (Int r = 0; r < nrow; ++r) {
          const int at = from[static_cast<std::size_t>(r)];
          column[r] += at > 0 ? F[at - 1] : 0.0;
        }
        continue;
      }
      for (Int r = 0; r < nrow; ++r) {
        const int at = from[static_cast<std::size_t>(r)];
        placed[static_cast<std::size_t>(r)] = at > 0 ? F[at - 1] : 0.0;
      }
    } else {
      placed.fill(0.0);
      Int ncol = 1;
      nrow = 6;
      EMBL80(IELT, F, placed.data(), 12, 2, NODES, ISE, 2, nrow, ncol, 3, e);
      if (e < 0) return t.fail(IERR, -2);
      if (trace > 4) PRRM30(placed.data(), nrow, 1, " F  ", ISE);
    }
    if (!addToColumn(IFMDSR, IPMDSR, nrow, ilt1, placed.data())) return t.fail(IERR, -1);
  }
  t.leave();
}

}  // namespace

void LITU80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* Z, Real AREA, const Int* NODES, Int IFMDSR, Int IPMDSR, Int IPMSRE,
            Int& IERR) {
  lituTemperatures(IELT, ISE, IPLCOP, IPLOAD, X, Y, Z, AREA, NODES, IFMDSR, IPMDSR, IPMSRE, -1, 0,
                   nullptr, IERR);
}

void lituLoadRoutine(ElementLoadCall& c, Int& IERR) {
  // The driver has just counted the element's records with the same FILI80 call; the count is
  // taken again only where that call would print (FILI80's trace, control-data or matrix-data
  // transfer traces), so that the lines stay as they are.
  const bool quiet = safe.IPSW08() <= 3 && safe.IPSWCD() <= 0 && safe.IPSWMD() <= 0;
  lituTemperatures(c.IELT, c.ISE, c.IPLCOP, c.IPLOAD, c.X, c.Y, c.Z, c.scalar, c.NODE, c.IFMDSR,
                   c.IPMDSR, c.IPMSRE, quiet && c.NLISE > 0 ? c.NLISE : -1, c.NLC, c.COUNTS, IERR);
}
void llseLoadRoutine(ElementLoadCall& c, Int& IERR) {
  LLSE80(c.NLISE, c.NODE, c.IELT, c.ISE, c.IPLCOP, c.IPLOAD, c.X, c.Y, c.Z, c.IFMDSR, c.IPMDSR,
         IERR);
}
// BTSS: arrays EPM (material), EPC (section) in the driver's order.
void llbtLoadRoutine(ElementLoadCall& c, Int& IERR) {
  LLBT80(c.IELT, c.ISE, c.NLISE, c.IPLCOP, c.IPLOAD, c.arrays[1], c.X, c.Y, c.Z, c.arrays[2],
         c.arrays[3], c.IFMDSR, c.IPMDSR, IERR);
}
void libtLoadRoutine(ElementLoadCall& c, Int& IERR) {
  LIBT80(c.IELT, c.ISE, c.NLISE, c.IPLCOP, c.IPLOAD, c.arrays[0], c.arrays[1], c.X, c.Y, c.Z,
         c.arrays[2], c.arrays[3], c.IFMDSR, c.IPMDSR, c.IPMSRE, IERR);
}

}  // namespace pelmox
