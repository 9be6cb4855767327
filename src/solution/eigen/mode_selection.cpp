// Mode selection: see the header. Eigenvalues are read in pieces of NWORK - MAXSUB^2 values
// into /WORK/, the rest of it the submatrix buffer of the transfers; the copy of the selected
// modes moves blocks of MAXSUB columns, one row partition of the vectors at a time.
#include "solution/eigen/mode_selection.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "shell/print_module.hpp"
#include "superelement/reduction_lines.hpp"

namespace pelmox {
namespace {

// Array 41 holds the supermatrix descriptions, so the positions IPOM and IPFI count in it; 42 goes
// beside it to the calls that create new matrices.
constexpr Int kMdi = 41, kMa = 42;
// Serves two purposes: a window limit FS1 or FS2 below it counts as not given, and it is the slack
// on the eigenvalue bounds made from those limits. Changing it moves both.
constexpr Real kNotGiven = 1.0e-12;

void printLine(const std::string& text) { WRLINE(std::string_view(text)); }

// Hz of the eigenvalue LAMBDA (0 for a negative one).
Real hertz(Real lambda) { return lambda > 0.0 ? std::sqrt(lambda) / (2.0 * std::numbers::pi) : 0.0; }

// The description of the supermatrix at IP of array 41; false when it cannot be read.
bool description(Int ip, std::vector<Int>& w) {
  // The position is tested first, so readMdi is not called for one of zero or less; the length
  // test keeps a short description from being wrapped in MdiCopy.
  return ip > 0 && readMdi(kMdi, ip, w) && w.size() >= 8 && safe.IERR() >= 0;
}

// Reads eigenvalues FIRST..FIRST+COUNT-1 of the diagonal IPOM into OUT through /WORK/ pieces.
bool readEigenvalues(Int IPOM, Int FIRST, Int COUNT, std::vector<Real>& out) {
  out.assign(static_cast<std::size_t>(std::max<Int>(COUNT, 0)), 0.0);
  const Int ms2 = safe.MAXSUB() * safe.MAXSUB();
  // The front of /WORK/ takes the values, the last MAXSUB^2 words the transfer buffer. With NWORK
  // 10000 and MAXSUB 60 a piece is 6400 values, so 7000 eigenvalues come in as 6400 and then 600.
  const Int piece = safe.NWORK() - ms2;
  if (piece < 1) return false;
  Real* w = WORK();
  const std::span<Real> buf(w + piece, static_cast<std::size_t>(ms2));
  for (Int k = 0; k < COUNT; k += piece) {
    const Int m = std::min(piece, COUNT - k);
    Int f = 0;
    TRAM82(w, kMdi, IPOM, FIRST + k, 1, m, 1, buf, -1, f);
    if (f < 0 || safe.IERR() < 0) return false;
    // The next piece overwrites the front of /WORK/, so each piece is moved out at once.
    std::copy(w, w + m, out.begin() + k);
  }
  return true;
}

std::string hz(Real value) { return realField("(1PE14.6)", value) + " Hz"; }

}  // namespace

// Any MODE other than 1 or 2 prints nothing and returns IERR 0. The test for "all are used"
// compares counts alone, which suffices because FFNO88 hands over a range inside 1..NOMS.
void UMOD80(Int IPOM, Int FIRST, Int LAST, Int NOMS, Int MODE, Int& IERR) {
  IERR = 0;
  if (MODE != 1 && MODE != 2) return;
  if (LAST - FIRST + 1 == NOMS) {
    const std::string line = MODE == 1
        ? "     All eigenvectors that are calculated are used in modal superposition."
        : "     All eigenvectors that are calculated are used in component mode synthesis "
          "reduction.";
    for (const std::string& l : {std::string(), line, std::string()}) {
      printLine(l);
      writeMessage(l);
    }
    return;
  }
  const std::string title = MODE == 1 ? "MODAL SUPERPOSITION" : "REDUCTION BY COMPONENT MODE SYNTHESIS";
  // Centres the title on a 132-column line: "MODAL SUPERPOSITION" has 19 characters, so it gets 56
  // blanks in front.
  const std::size_t pad = title.size() < 132 ? (132 - title.size()) / 2 : 0;
  const std::vector<std::string> heading = {std::string(pad, ' ') + title, "", "",
                                            "     Frequencies of eigenvectors used:", "",
                                            "     Eigenvector no.  Frequency (Hertz)", ""};
  // The 7 is the number of heading lines above and must follow them. Both ways out below take the
  // heading off again with an empty one.
  TABHDG(heading, 7);
  CHGPAG(0);
  const Int selected = LAST - FIRST + 1;
  // The listing is held to what readEigenvalues fetches in one piece; this shortens the print, not
  // the selection. With no room at all rows is 0, the read fails and IERR becomes -2.
  const Int most = std::max<Int>(safe.NWORK() - safe.MAXSUB() * safe.MAXSUB(), 0);
  const Int rows = std::min(selected, most);
  if (rows < selected)
    printLine("      Maximum " + intField(rows, 8) + " frequencies are printed" +
              " are" + intField(selected, 8) + " specified");
  std::vector<Real> lambda;
  if (!readEigenvalues(IPOM, FIRST, rows, lambda)) {
    IERR = -2;
    writeMessage(" *** ERROR RETURN FROM UMOD80");
    writeMessage(" IPOM =" + intField(IPOM, 9) + " FIRST =" + intField(FIRST, 6) +
                 " LAST =" + intField(LAST, 6) + " NOMS =" + intField(NOMS, 6) +
                 " MODE =" + intField(MODE, 3));
    TABHDG(std::span<const std::string>(), 0);
    return;
  }
  for (Int k = 0; k < rows; ++k)
    printLine("     " + intField(FIRST + k, 14) + realField("(1PE19.6)", hertz(lambda[k])));
  TABHDG(std::span<const std::string>(), 0);
}

// NFR decides first: positive takes modes 1..NFR, negative takes all, and zero leaves each end to
// FS1 and FS2 separately. The range is then cut to N, checked for order and printed by UMOD80.
void FFNO88(Int IPOM, Int NOMS, Int& FIRST, Int& LAST, Int& D10, Int IPMADI, Int MADI,
            Int& IERR) {
  IERR = 0;
  const std::string name = MADI == 56 ? "FRSP" : "RCMS";
  const Int N = NOMS;
  // Returns void, so "return report(flag)" sets IERR and leaves in one statement. FIRST and LAST
  // are printed as they stand then, which on an early failure is what the caller passed in.
  auto report = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM FFNO88");
    writeMessage("     ERROR FLAG= " + intField(flag, 6));
    writeMessage(" IPOM =" + intField(IPOM, 9) + " NOMS =" + intField(NOMS, 6) +
                 " IPMADI =" + intField(IPMADI, 9) + " MADI =" + intField(MADI, 4));
    writeMessage(" FIRST =" + intField(FIRST, 6) + " LAST =" + intField(LAST, 6));
    if (flag == -3 || flag == -4) writeMessage("     SEE USER ERROR MESSAGE IN PRINT FILE");
  };
  // The command's real values D from the MD file that its control data name.
  Int at = IPMADI + 24, where[3] = {0, 0, 0};
  // The three words give the array, the position and the count of the real values, in the order
  // MARD02 takes them below.
  NCDR01(MADI, at, 3, where);
  if (safe.IERR() < 0 || where[2] < 0) return report(-1);
  // At least 12 zeroed values, so D(3) and D(10) to D(12) can be read from a shorter record; what
  // is absent reads as zero, that is, not given.
  std::vector<Real> D(static_cast<std::size_t>(std::max<Int>(where[2], 12)), 0.0);
  Int ip = where[1];
  if (where[2] > 0) MARD02(where[0], ip, where[2], D.data());
  if (safe.IERR() < 0) return report(-1);
  if (safe.IPSW08() >= 2) PRRM30(D.data(), 1, where[2], name, 0);
  auto d = [&](Int k) { return D[static_cast<std::size_t>(k - 1)]; };
  D10 = nearestInt(d(10));
  const Int NFR = nearestInt(d(3));
  const Real FS1 = d(11), FS2 = d(12);
  // -5.0 means mode 5. A negative value with a fraction, such as -5.5, is no mode number and falls
  // through to the "not given" branch.
  auto modeNumber = [](Real v) { return v < 0.0 && v == std::floor(v); };
  std::vector<Real> lambda;
  bool allRead = false;
  if (NFR >= 1) {
    FIRST = 1, LAST = NFR;
  } else if (NFR < 0) {
    FIRST = 1, LAST = N;
  } else {
    if (modeNumber(FS1)) {
      FIRST = nearestInt(-FS1);
    } else if (FS1 < kNotGiven) {
      FIRST = 1;
    } else {
      if (!readEigenvalues(IPOM, 1, N, lambda)) return report(-2);
      allRead = true;
      // From Hz to eigenvalue, (2 pi f)^2: FS1 = 10 gives about 3947.84. The slack is taken off
      // here and added for FS2, so a mode on the edge of the window is kept.
      const Real bound = std::pow(2.0 * std::numbers::pi * FS1, 2) - kNotGiven;
      FIRST = 0;
      // The first match wins, which relies on ascending eigenvalues; FIRST stays 0 when none
      // reaches the bound, also for N = 0.
      for (Int k = 1; k <= N && FIRST == 0; ++k)
        if (lambda[static_cast<std::size_t>(k - 1)] >= bound) FIRST = k;
      if (FIRST == 0) {
        CHGLIN(1);
        printLine(" *** ERROR *** FS1 in " + name + " command is specified  larger than");
        printLine("     the highest natural frequency calculated (HNF).");
        printLine("     FS1 =" + hz(FS1));
        printLine("     HNF =" + hz(N > 0 ? hertz(lambda[static_cast<std::size_t>(N - 1)]) : 0.0));
        return report(-3);
      }
    }
    if (modeNumber(FS2)) {
      LAST = nearestInt(-FS2);
    } else if (FS2 < kNotGiven) {
      LAST = N;
      printLine(" NEITHER NFR NOR FS2 IS GIVEN A VALUE, ALL EIGENVECTORS");
      printLine(" CALCULATED WILL BE USED AS MODAL COORDINATES");
    } else {
      if (!allRead && !readEigenvalues(IPOM, 1, N, lambda)) return report(-2);
      const Real bound = std::pow(2.0 * std::numbers::pi * FS2, 2) + kNotGiven;
      // LAST counts the leading values within the bound. With modes at 5, 12 and 20 Hz, a window
      // of 10 to 15 gives 2..2; a window of 13 to 15 gives FIRST 3 and LAST 2, refused below with
      // -4.
      LAST = 0;
      while (LAST < N && lambda[static_cast<std::size_t>(LAST)] <= bound) ++LAST;
    }
  }
  // Reached by a count NFR or a mode number beyond N. The warning flag 1 set here is still
  // replaced by -4 if FIRST also lies beyond N.
  if (LAST > N) {
    const Int asked = LAST;
    LAST = N;
    IERR = 1;
    writeMessage("     SEE USER ERROR MESSAGE IN PRINT FILE");
    writeMessage(" *** WARNING FROM FFNO88");
    writeMessage("     ERROR FLAG=" + intField(1, 6));
    CHGLIN(1);
    printLine(" *** WARNING *** Only" + intField(N, 6) + " eigenvectors are calculated.");
    printLine(MADI == 56 ? "     The highest eigenvector no. that is used in modal superposition"
                         : "     The highest eigenvector no. that is used in component mode "
                           "synthesis");
    printLine("     is therefore changed from" + intField(asked, 6) + "  to" + intField(N, 6));
  }
  if (LAST < FIRST) {
    CHGLIN(1);
    printLine(" *** ERROR *** Specification of eigenvectors in " + name + " command is wrong.");
    printLine("     The lowest  eigenvector no. =" + intField(FIRST, 6) + " is greater than");
    printLine("     the highest eigenvector no. =" + intField(LAST, 6));
    return report(-4);
  }
  Int f = 0;
  UMOD80(IPOM, FIRST, LAST, N, MADI == 56 ? 1 : 2, f);
  if (f < 0) return report(-2);
}

// IPOM, IPFI and NOMS are both input and result. The source is settled first, then the range, and
// a copy is made when the range leaves out some stored pairs.
void EXEI80(Int IELT, Int& IPOM, Int& IPFI, Int& NOMS, Int IPMADI, Int MADI, Int& IERR) {
  const bool trace = safe.IPSW08() >= 2;
  if (trace) writeMessage(" ENTERING EXEI80");
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM EXEI80");
    writeMessage("     ERROR FLAG= " + intField(flag, 6));
    writeMessage(" WITH INPUT PARAMETERS");
    writeMessage(" IELT =" + intField(IELT, 9));
    writeMessage(" IPMADI =" + intField(IPMADI, 9));
    writeMessage(" MADI =" + intField(MADI, 9));
  };
  SuperelementRecords r;
  const bool stored = MADI != 0 && IELT > 0;
  if (stored) {
    if (!r.read(IELT)) return fail(-1);
    // A zero count means the superelement holds no eigen solution, and the caller's own IPOM, IPFI
    // and NOMS stay the source.
    if (r.par(20) != 0) {
      IPFI = r.slot(136);
      IPOM = r.slot(137);
      NOMS = r.par(20);
    }
  }
  // The source: its pairs are the columns of the eigenvectors.
  std::vector<Int> fi;
  if (!description(IPFI, fi)) return fail(-1);
  const MdiCopy src{fi.data()};
  if (src.type() != 5) return fail(-1);
  // The start of the column partition after the last, less one, is the column count: partitions of
  // 60 and 25 columns start at 1 and 61, the next would at 86, giving 85 pairs.
  const Int pairs = src.colStart(src.NCP() + 1) - 1;
  Int FIRST = 1, LAST = NOMS, fileWord = 13;
  if (MADI == 0) {
    // A cut beyond the stored pairs keeps what is stored.
    if (LAST > pairs) {
      LAST = pairs;
      IERR = 1;
      writeMessage(" *** WARNING FROM EXEI80: ONLY" + intField(pairs, 6) + " PAIRS ARE STORED");
    }
  } else {
    Int D10 = 0, f = 0;
    // Limiting the count to the stored pairs keeps the selection within the eigenvector columns
    // that can be copied.
    FFNO88(IPOM, std::min(NOMS, pairs), FIRST, LAST, D10, IPMADI, MADI, f);
    if (f < 0) return fail(-2);
    if (f > 0) IERR = f;
    if (stored && MADI == 56 && D10 <= 0) {
      r.setSlot(169, 0);
      if (!r.writeSlots()) return fail(-1);
    }
    fileWord = 16;
  }
  // NOMS changes here, before the copy, so a later failure returns with the new count.
  NOMS = LAST - FIRST + 1;
  if (NOMS < 1) return fail(-2);
  // The whole source is used, so no matrices are made and IPOM and IPFI go back as they are.
  if (FIRST == 1 && NOMS == pairs) {
    if (trace) writeMessage(" LEAVING EXEI80");
    return;
  }

  // New matrices: the column partition of NOMS columns in blocks of MAXSUB.
  const Int maxsub = safe.MAXSUB(), ms2 = maxsub * maxsub;
  Int maxRows = 0;
  for (Int p = 1; p <= src.NRP(); ++p) maxRows = std::max(maxRows, src.rows(p));
  // Room in /WORK/ for one block of eigenvectors, its eigenvalues and the transfer buffer: 60 rows
  // with MAXSUB 60 need 3600 + 60 + 3600 = 7260 words.
  if (safe.NWORK() < maxRows * maxsub + maxsub + ms2) {
    writeMessage("     LIMITS OF COMMON /WORK/ EXCEEDED");
    return fail(-1);
  }
  Int file = ICDR00(58, fileWord);
  if (safe.IERR() < 0) return fail(-1);
  const Int R = MCDE03(5, 1, NOMS, maxsub, maxsub, kMdi, kMa);
  if (R < 1 || safe.IERR() < 0) return fail(-1);
  // The rows keep the partition of the source, so the copy below can use the same row blocks for
  // reading and writing; the columns follow R.
  const Int newFi = MPAR03(kMdi, IPFI, kMdi, R, kMdi, kMa, 5, 1);
  if (newFi < 1 || safe.IERR() < 0) return fail(-1);
  ALSM03(kMdi, newFi, file);
  const Int newOm = MPAR03(kMdi, R, kMdi, R, kMdi, kMa, 2, 2);
  if (newOm < 1 || safe.IERR() < 0) return fail(-1);
  ALSM03(kMdi, newOm, file);
  RESM03(kMdi, R);
  if (safe.IERR() < 0) return fail(-1);
  // Laid out in the order eigenvalues, eigenvector block, buffer, matching the size test above.
  Real* values = WORK();
  Real* block = values + maxsub;
  const std::span<Real> buf(block + maxRows * maxsub, static_cast<std::size_t>(ms2));
  // Steps of MAXSUB match the new column partition. For modes 11..130 and MAXSUB 60, source
  // columns 11..70 go to 1..60, then 71..130 to 61..120.
  for (Int c = 0; c < NOMS; c += maxsub) {
    const Int cols = std::min(maxsub, NOMS - c);
    Int f = 0;
    TRAM82(values, kMdi, IPOM, FIRST + c, FIRST + c, cols, cols, buf, -1, f);
    if (f < 0 || safe.IERR() < 0) return fail(-2);
    TRAM82(values, kMdi, newOm, c + 1, c + 1, cols, cols, buf, 1, f);
    if (f < 0 || safe.IERR() < 0) return fail(-3);
    for (Int p = 1; p <= src.NRP(); ++p) {
      const Int row = src.rowStart(p), rows = src.rows(p);
      TRAM82(block, kMdi, IPFI, row, FIRST + c, rows, cols, buf, -1, f);
      if (f < 0 || safe.IERR() < 0) return fail(-4);
      TRAM82(block, kMdi, newFi, row, c + 1, rows, cols, buf, 1, f);
      if (f < 0 || safe.IERR() < 0) return fail(-5);
    }
  }
  // The new positions are handed out after every block is written, so a failed copy leaves IPOM
  // and IPFI on the source.
  IPFI = newFi;
  IPOM = newOm;
  if (trace) {
    writeMessage(" LEAVING EXEI80");
    writeMessage(" IPOM =" + intField(IPOM, 9) + " IPFI =" + intField(IPFI, 9) +
                 " NOMS =" + intField(NOMS, 6));
  }
}

}  // namespace pelmox
