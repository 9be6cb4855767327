// FBES78 with FBEL78, ELFO78 and ELFS78; the span loads come through FILI81.
#include "retracking/beam_forces.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "elements/beam_load_records.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/zorvu/beam_axes.hpp"
#include "elements/zorvu/beam_section_forces.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "platform/format_engine.hpp"
#include "retracking/element_forces.hpp"
#include "retracking/force_line_fields.hpp"
#include "retracking/stress_point_records.hpp"
#include "shell/print_module.hpp"
#include "superelement/retrack_store.hpp"
#include "superelement/superelement_messages.hpp"

namespace pelmox {

namespace {

// kMdi is the control-data array from which the descriptors of both R and L* are read, and
// kRecordWords is the length of the one buffer that DPOI74 and VSTR74 both receive in FBES78.
constexpr Int kMdi = 41, kBeamType = 15, kLcopArray = 68, kRecordWords = 100;

// Local components T·v of the global vector V (T column-major, rows the local axes).
void toLocal(const Real* T, const Real* v, Real* out) {
  // Column-major storage puts row i of T at T[i], T[i + 3] and T[i + 6]. out must not overlap v,
  // because v is read again for each component.
  for (int i = 0; i < 3; ++i) out[i] = T[i] * v[0] + T[i + 3] * v[1] + T[i + 6] * v[2];
}

// Section forces at an end from its six end forces (global) and its eccentricity.
void endSection(const Real* EC, const Real* T, const Real* F, const Real* ecc, Real* S) {
  Real f[3], m[3];
  toLocal(T, F, f);
  toLocal(T, F + 3, m);
  const Real ex = ecc[0], ey = ecc[1], ez = ecc[2], sy = EC[22], sz = EC[23];
  // The end force acts on the beam from outside, so its axial part changes sign to make tension
  // positive: f[0] = -5 at end 1 gives S[0] = 5.
  S[0] = -f[0];
  S[1] = f[1];
  S[2] = f[2];
  // The moments are first moved by the eccentricity as m + ecc x f, then the first and third
  // change sign. The torsion also takes the terms of the section offset sy, sz. With f = (0, 10,
  // 0), m = 0, ecc = (0.5, 0, 0) and no offset, S[1] is 10 and S[5] is -(0 + 0.5 * 10) = -5.
  S[3] = -(m[0] - ez * f[1] + ey * f[2]) - sz * f[1] + sy * f[2];
  S[4] = m[1] - ex * f[2] + ez * f[0];
  S[5] = -(m[2] + ex * f[1] - ey * f[0]);
}

// A line of the force table: element, column and point in I7, a blank, X, Y, Z and the six
// forces in 1PE11.3, then "     BEAS".
constexpr std::size_t kForceLineWidth = 22 + 9 * 11 + 9;
// The heading of the force table, in the results of the displacement vectors or load cases.
constexpr std::string_view kDdvectorHead =
    " ELEMENT DDVECTOR POINT       X          Y          Z         PX         PY         PZ    "
    "     MX         MY         MZ  ";
// Both headings have to keep the column positions of the line that FBES78 builds by fixed offsets.
constexpr std::string_view kLoadcaseHead =
    " ELEMENT LOADCASE POINT       X          Y          Z         PX         PY         PZ    "
    "     MX         MY         MZ  ";

// Writes the coordinates XYZ of a point (left blank without COORDINATES) and its six forces EF
// in 1PE11.3 fields into TEXT, the line from its 23rd character: one transfer of the compiled
// format for the line writes the bytes of a transfer a number.
void writeForceFields(const Real* xyz, const Real* ef, bool coordinates, char* text) {
  // The format is looked up once and the reference kept, so later lines skip the search in the
  // cache.
  static const Format& fields = cachedFormat("(1P,9E11.3)");
  const FmtItem items[9] = {xyz[0], xyz[1], xyz[2], ef[0], ef[1], ef[2], ef[3], ef[4], ef[5]};
  // Without coordinates the first 33 characters are not touched, so the caller must have blanked
  // them; the forces start at text + 33 in either case.
  const std::size_t skip = coordinates ? 0 : 3;
  fields.writeRecord({items + skip, 9 - skip}, text + 11 * skip, 11 * (9 - skip));
}

}  // namespace

void FBEL78(const Real* RINT, Int KIND, Int IOPT, Int NEC, const Real* EC, Real L, Int NSC,
            Real* SCORR) {
  (void)NEC;
  // The result is cleared before anything can return, so a load on a beam without positive length
  // contributes zeros.
  std::fill(SCORR, SCORR + std::min<Int>(NSC, 18), 0.0);
  const Real ex1 = EC[24], ex2 = EC[27];
  // lf is the length between the points shifted along the axis by the two eccentricities. With L =
  // 10, ex1 = 1 and ex2 = -1 it is 8, and with the position option set the three points lie at -1,
  // 4 and 9 of it. The ratios handed on are then -0.125, 0.5 and 1.125, so they can fall outside 0
  // to 1.
  const Real lf = L - ex1 + ex2;
  Real measured = L, x[3] = {0.0, L / 2.0, L};
  if (IOPT != 0 && (std::abs(ex1) > 1.0e-4 * lf || std::abs(ex2) > 1.0e-4 * lf)) {
    measured = lf;
    x[0] = -ex1;
    x[1] = L / 2.0 - ex1;
    x[2] = L - ex1;
  }
  if (measured <= 0.0) return;
  const Real zero[6] = {};
  // The intensities arrive as one local vector for each end of the load and are regrouped here by
  // component, start and end value side by side.
  const Real q[6] = {RINT[3], RINT[6], RINT[4], RINT[7], RINT[5], RINT[8]};
  const Real d[2] = {RINT[1], RINT[2]};
  const Real sc[2] = {EC[22], EC[23]};
  // For kind 11 the second offset pair is zero; for other kinds it equals the section offset sc.
  const Real line[2] = {KIND == 11 ? 0.0 : sc[0], KIND == 11 ? 0.0 : sc[1]};
  // The six end forces passed are zero, so SCORR holds the part of the span load alone; ELFO78
  // adds the part of the end forces.
  for (int p = 0; p < 3; ++p) BFAX78(zero, q, d, measured, sc, line, x[p] / measured, SCORR + 6 * p);
}

void ELFO78(Int NEC, const Real* EC, const Real* T, Real L, const Real* RNG, Int NSC,
            const Real* SCOS, Int NEF, Real* EF, Int& IERR) {
  (void)NEC, (void)NSC, (void)NEF;
  IERR = 0;
  Real s[6];
  // Only the first six rows of the column, the forces at end 1, are used; the values at the other
  // points follow from equilibrium.
  endSection(EC, T, RNG, EC + 24, s);
  const Real x[3] = {0.0, L / 2.0, L};
  for (int p = 0; p < 3; ++p) {
    Real* e = EF + 6 * p;
    for (int k = 0; k < 6; ++k) e[k] = s[k];
    // Without span loads the axial force, shears and torsion are constant along the beam and the
    // bending moments grow linearly with the shear. A shear s[2] of 3 on a beam of length 4 adds
    // 0, 6 and 12 to e[4] at the three points.
    e[4] += s[2] * x[p];
    e[5] += s[1] * x[p];
    for (int k = 0; k < 6; ++k) e[k] += SCOS[6 * p + k];
  }
}

void ELFS78(Int NEC, const Real* EC, const Real* T, Real L, const Real* RNG, Int NEF, Real* EF,
            Int& IERR) {
  (void)NEC, (void)L, (void)NEF;
  IERR = 0;
  endSection(EC, T, RNG, EC + 24, EF);
  endSection(EC, T, RNG + 6, EC + 27, EF + 12);
  for (int k = 0; k < 6; ++k) {
    // End 2 shows the opposite face of the cut, so its values are negated before the mean is
    // taken. A beam in tension with f[0] = -5 at end 1 and 5 at end 2 gives 5 and -(-5) = 5, hence
    // 5 in the middle.
    EF[12 + k] = -EF[12 + k];
    EF[6 + k] = (EF[k] + EF[12 + k]) / 2.0;
  }
}

// The function finds or forms R, checks its shape and then takes one result column at a time:
// span-load parts from FILI81 and FBEL78 are summed with their factors, ELFO78 or ELFS78 makes the
// 18 section forces, and these are printed, stored or passed back through STFO. An error inside
// the column loop returns at once, after earlier columns may already have been printed or stored.
void FBES78(Int IELT, Int IPLMOR, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* EC,
            Int NEC, Int ISTIF, Int IPMRES, Int ILOOP, Real* STFO, Int& IPWCOM, Int& IERR) {
  IERR = 0;
  const Int k = safe.MAXSUB();
  auto workMessage = [&] {
    writeMessage("     LIMITS OF COMMON /WORK/ OR /IWORK/ EXCEEDED");
    writeMessage("     NWORK =" + seField(safe.NWORK(), 10) + " NIWORK =" +
                 seField(safe.NIWORK(), 10));
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM FBES78");
    writeMessage("     ERROR FLAG =" + seField(IERR, 5));
    writeMessage("WITH INPUT PARAMETERS:");
    writeMessage("IELT =" + seField(IELT, 8) + " IPLMOR =" + seField(IPLMOR, 8) + " ISE =" +
                 seField(ISE, 8) + " IPRINT =" + seField(IPRINT, 8) + " ISTOR =" +
                 seField(ISTOR, 8) + " IPMPAC =" + seField(IPMPAC, 8));
    writeMessage("NEC =" + seField(NEC, 8) + " ISTIF =" + seField(ISTIF, 8) + " IPMRES =" +
                 seField(IPMRES, 8) + " ILOOP =" + seField(ILOOP, 8) + " IPWCOM =" +
                 seField(IPWCOM, 8));
    PRRM30(EC, std::max<Int>(NEC, 0), 1, "EC", ISE);
  };
  if (safe.IPSW07() > 2) writeMessage("ENTERING FBES78" + seField(ISE, 8));
  if (safe.NWORK() < k * k + k + 227 || safe.NIWORK() < 3000) {
    fail(-3);
    return workMessage();
  }
  // EC[30], the user's element number, is the highest word read from the record here.
  if (NEC < 31) return fail(-8);
  // Control data of the superelement and of the element.
  const Int ipmplc = elementEntryWord(IELT, 13);
  auto slot = [&](Int s) { return ICDR00(12, ipmplc + s - 1); };
  const Int slot61 = slot(61), ipmpar = slot(13), iplcop = slot(68);
  const Int c61 = slot61 != 0 ? ICDR00(61, slot61) : 0;
  // A positive word here discards the R named in the element's MACD entry, so that RRST78 forms it
  // again.
  const Int recompute = ICDR00(13, ipmpar + 3);
  const Int ipmacd = ICDR00(66, IPMPAC + ISE - 1);
  if (safe.IERR() < 0) return fail(-1);
  Int macd[7] = {};
  auto readMacd = [&] {
    // ip is a fresh copy on each call, so both reads start at ipmacd.
    Int ip = ipmacd;
    NCDR01(retrackArray::MACD, ip, 7, macd);
  };
  readMacd();
  if (safe.IERR() < 0) return fail(-1);
  Int lp = macd[1], r = recompute > 0 ? 0 : macd[6];
  bool formedHere = false;
  if (r < 1) {
    formedHere = true;
    Int f = 0;
    RRST78(ISE, ipmacd, ILOOP == 1 ? 0 : IPLMOR, ipmplc, IPWCOM, f);
    if (f < 0) return fail(-2);
    // The entry is read again because lp and r must come from its state after RRST78. A positive
    // IPWCOM takes precedence over word 7 as the number of R.
    readMacd();
    lp = macd[1];
    r = IPWCOM > 0 ? IPWCOM : macd[6];
  }
  // Mode shapes carry no applied load, so the span-load part is switched off by clearing lp.
  if (ILOOP == 1) lp = 0;
  // Load factors of the span loads.
  Int lpType = -1, nLoadCases = 0, nlcbel = 0, nintl = 0;
  if (lp > 0) {
    // The type of L* decides how a factor is found: 5 reads element (i, j), 2 reads a diagonal
    // held as a single column, 0 means no load part, and the types left after the test below count
    // as a unit matrix.
    lpType = ICDR00(kMdi, lp + 2);
    if (lpType == 3 || lpType == 4) {
      fail(-4);
      writeMessage("     TYPE =" + seField(lpType, 5) + " OF L* MATRIX IS NOT IMPLEMENTED IN" +
                   " FBES78");
      return;
    }
    if (lpType == 2 || lpType == 5) {
      std::vector<Int> mdi;
      if (!readMdi(kMdi, lp, mdi)) return fail(-1);
      const MdiCopy m{mdi.data()};
      nLoadCases = m.rowStart(m.NRP() + 1) - 1;
    }
    if (lpType != 0) {
      Int f = 0;
      if (iplcop > 0) {
        // This call with load case 0 and interval 0 serves only to obtain nlcbel; when that is
        // zero the column loop skips span loads altogether.
        FILI81(ISE, 0, 0, iplcop, 9, 7, nullptr, nullptr, nlcbel, nintl, safe.IPSW07(), f);
        if (f < 0) return fail(-2);
      }
    }
  }
  // The record names its own element in word 1, and a record of another element is refused before
  // its geometry is used.
  if (std::lround(EC[0]) != ISE) return fail(-8);
  Real T[9];
  const Real X[3] = {EC[2], EC[3], EC[4]}, Y[3] = {EC[5], EC[6], EC[7]}, Z[3] = {EC[8], EC[9], EC[10]};
  BAXS30(T, X, Y, Z);
  const Real L = std::sqrt((X[1] - X[0]) * (X[1] - X[0]) + (Y[1] - Y[0]) * (Y[1] - Y[0]) +
                           (Z[1] - Z[0]) * (Z[1] - Z[0]));
  const Real xyz[9] = {X[0], Y[0], Z[0], (X[0] + X[1]) / 2, (Y[0] + Y[1]) / 2, (Z[0] + Z[1]) / 2,
                       X[1], Y[1], Z[1]};
  const Int ipoint[3] = {1, 2, 3};
  // The record buffer, zero for every element, and R's MDI: kept from call to call.
  static thread_local std::vector<Real> buffer;
  static thread_local std::vector<Int> rmdi;
  // The buffer outlives the call, so it is cleared here to keep words of the previous element out
  // of this element's records.
  buffer.assign(kRecordWords, 0.0);
  if (ISTOR > 0) {
    const Int ixpos[3] = {1, 5, 9};
    Real rows[9];
    // T is held by columns while the point record takes the axes row by row, hence the
    // transposition.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) rows[3 * i + j] = T[i + 3 * j];
    Int f = 0;
    DPOI74(ISE, kBeamType, 3, 1, 1, 3, 1, 0, kBeamType, ipoint, ixpos, xyz, rows, kRecordWords,
           buffer.data(), f);
    if (f < 0) {
      fail(-3);
      return workMessage();
    }
  }
  // R: 12 rows in one partition; its MDI as RRST78 just read it, or from the control data.
  const KeptForceMatrix& kept = rrst78KeptForceMatrix();
  // The kept matrix counts only if this call had RRST78 form it and its number matches r;
  // otherwise it could belong to another element.
  const bool formedInCore = formedHere && r > 0 && kept.matrix == r;
  if (formedInCore) rmdi.assign(kept.mdi.begin(), kept.mdi.end());
  bool good = r > 0 && (formedInCore || readMdi(kMdi, r, rmdi));
  if (good) {
    const MdiCopy m{rmdi.data()};
    // The loop below reads fixed blocks of 12 rows starting at row 1, so R must be a full matrix
    // with exactly 12 rows in one row partition.
    good = m.type() == 5 && m.NRP() == 1 && m.rowStart(2) - 1 == 12;
  }
  if (!good) {
    fail(-7);
    writeMessage("     ERROR IN MDI OF FORCE MATRIX");
    if (r > 0) DMCD03(kMdi, r, 0);
    return;
  }
  const MdiCopy rm{rmdi.data()};
  std::span<Real> wsub(WORK() + 12 * k, static_cast<std::size_t>(k * k));
  Real* block = WORK();
  // R's block as RRST78 just formed it in core serves in place of its read back.
  const bool keptBlock =
      formedInCore && kept.rows == 12 && rm.NCP() == 1 && kept.cols == rm.cols(1);
  const Int userNumber = std::lround(EC[30]);
  // columnCase updates these two from column to column, so they must live outside both loops and
  // the columns must be taken in ascending order.
  bool realPartBefore = false;
  Int ires = 0;
  for (Int cp = 1; cp <= rm.NCP(); ++cp) {
    const Int c0 = rm.colStart(cp), nc = rm.cols(cp);
    Int f = 0;
    const Real* columns = keptBlock ? kept.values.data() : block;
    if (!keptBlock) TRAM82(block, kMdi, r, 1, c0, 12, nc, wsub, -1, f);
    if (f < 0 || safe.IERR() < 0) return fail(-1);
    for (Int jj = 0; jj < nc; ++jj) {
      const Int j = c0 + jj;
      Int icplx = 0;
      if (ISTOR > 0) {
        columnCase(IPMRES, j, realPartBefore, ires, icplx);
        if (safe.IERR() < 0) return fail(-1);
      }
      const Real* rng = columns + 12 * jj;
      Real scos[18] = {}, ef[18];
      if (ISTIF == 2) {
        ELFS78(NEC, EC, T, L, rng, 18, ef, f);
      } else {
        if (lp > 0 && lpType != 0 && nlcbel > 0) {
          // A full L* can combine several load cases in one result column, so every row is
          // visited. With the other types only i = j contributes: for column 3 the loop passes
          // over cases 1 and 2 and uses case 3.
          const Int n = (lpType == 2 || lpType == 5) ? nLoadCases : j;
          for (Int i = 1; i <= n; ++i) {
            Real facl = 0.0;
            if (lpType == 5) {
              Real v = 0.0;
              TRAM82(&v, kMdi, lp, i, j, 1, 1, wsub, -1, f);
              if (f < 0) return fail(-1);
              facl = v;
            } else if (lpType == 2) {
              if (i != j) continue;
              Real v = 0.0;
              TRAM82(&v, kMdi, lp, i, 1, 1, 1, wsub, -1, f);
              if (f < 0) return fail(-1);
              facl = v;
            } else {
              if (i != j) continue;
              facl = 1.0;
            }
            if (safe.IPSW07() > 5) writeMessage("FACL" + realField("(1PE14.5)", facl));
            // A negligible factor is dropped before any load record is read; a full L* may have
            // many such entries.
            if (std::abs(facl) < 1.0e-12) continue;
            Int count = 0;
            // Interval 0 asks for the number of intervals of load case i, which then bounds the
            // loop.
            FILI81(ISE, i, 0, iplcop, 9, 7, nullptr, nullptr, nlcbel, count, safe.IPSW07(), f);
            if (f < 0) return fail(-2);
            for (Int jl = 1; jl <= count; ++jl) {
              Real rint[9] = {};
              Int ipar[7] = {};
              FILI81(ISE, i, jl, iplcop, 9, 7, rint, ipar, nlcbel, count, safe.IPSW07(), f);
              if (f < 0) return fail(-2);
              if (rint[0] > 0.0) {
                Real local[9] = {rint[0], rint[1], rint[2]};
                // The two intensity vectors are stored in global axes, while FBEL78 expects local
                // ones; the first three words are passed on as they are.
                toLocal(T, rint + 3, local + 3);
                toLocal(T, rint + 6, local + 6);
                Real scorr[18];
                FBEL78(local, ipar[1], ipar[3], NEC, EC, L, 18, scorr);
                for (int q = 0; q < 18; ++q) scos[q] += facl * scorr[q];
              } else if (i <= c61) {
                return fail(-5);
              }
            }
          }
        }
        ELFO78(NEC, EC, T, L, rng, 18, scos, 18, ef, f);
      }
      // The sign of the third force is turned only now, because ELFO78 needs the original sign to
      // build the moment from it.
      for (int p = 0; p < 3; ++p) ef[6 * p + 2] = -ef[6 * p + 2];
      if (ISTIF == 1) {
        // Each column overwrites the pair, so after the loop STFO holds the forces of the last
        // result column.
        STFO[0] = ef[0];
        STFO[1] = -ef[12];
      }
      if (IPRINT > 1) {
        // Four lines are announced, the heading and one for each of the three points, so the block
        // stays together.
        CHGPAG(4);
        WRLINE(ILOOP <= 4 ? kDdvectorHead : kLoadcaseHead);
        std::string line;
        for (int p = 0; p < 3; ++p) {
          if (fbes78DirectFields) {
            char text[kForceLineWidth];
            putLineNumberField(text, userNumber);
            putLineNumberField(text + 7, j);
            putLineNumberField(text + 14, p + 1);
            text[21] = ' ';
            // The middle point's coordinates stay blank.
            if (p != 1)
              putForceFields(text + 22, xyz + 3 * p, 3);
            else
              std::memset(text + 22, ' ', 33);
            // The forces start at 22 + 3 * 11 = 55 and end at 121, where the nine closing
            // characters fill the line to 130.
            putForceFields(text + 55, ef + 6 * p, 6);
            std::memcpy(text + kForceLineWidth - 9, "     BEAS", 9);
            WRLINE(std::string_view(text, kForceLineWidth));
            continue;
          }
          if (fbes78NumbersInPlace) {
            line.assign(kForceLineWidth, ' ');
            putIntField(line.data(), userNumber, 7);
            putIntField(line.data() + 7, j, 7);
            putIntField(line.data() + 14, p + 1, 7);
          } else {
            line = seField(userNumber, 7) + seField(j, 7) + seField(p + 1, 7);
            // The string must have its full length before writeForceFields writes into it in
            // place.
            line.resize(kForceLineWidth, ' ');
          }
          // The middle point's coordinates stay blank.
          writeForceFields(xyz + 3 * p, ef + 6 * p, p != 1, line.data() + 22);
          line.replace(kForceLineWidth - 9, 9, "     BEAS");
          WRLINE(std::string_view(line));
        }
      }
      if (ISTOR > 0) {
        VSTR74("RVFORCES", ires, ISE, kBeamType, icplx, -1, 3, 6, ipoint, ef, kRecordWords,
               buffer.data(), f);
        if (f < 0) return fail(-3);
      }
    }
  }
  if (safe.IERR() < 0) return fail(-1);
  if (safe.IPSW07() > 2) writeMessage("LEAVING FBES78");
}

}  // namespace pelmox
