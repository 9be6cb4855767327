// DPOI74, VSTR74, VNFO74, TRFD78 and the position tables POMB74, POFT74, POFQ74, TRIC74,
// POVP74.
#include "retracking/stress_point_records.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "retracking/result_record_output.hpp"
#include "shell/print_module.hpp"
#include "superelement/superelement_messages.hpp"

namespace pelmox {

namespace {

void errorHead(std::string_view name, Int flag) {
  writeMessageBlanks(1);
  writeMessage("*** ERROR RETURN FROM " + std::string(name));
  writeMessage("ERROR FLAG =" + seField(flag, 5));
  writeMessage("WITH INPUT PARAMETERS:");
}
void named(std::string_view name, Int value) { writeMessage(std::string(name) + seField(value, 10)); }

// Words 1.. of the record as stored through PREC74 with references (R1, R2).
void storeRecord(std::string_view name, Int r1, Int r2, const Real* record, Int length,
                 Int& IERR) {
  const Int refs[2] = {r1, r2};
  Int f = 0;
  PREC74(name, refs, 2, record, length, f);
  if (f < 0) IERR = -2;
}

// The record print of the highest trace level: four values a line after five blanks.
void traceRecord(std::string_view name, const Real* record, Int nrec) {
  if (safe.IPSW07() <= 7) return;
  writeMessageBlanks(1);
  writeMessage(std::string(name));
  std::string line;
  for (Int k = 0; k < nrec; ++k) {
    if (k % 4 == 0) line = "     ";
    line += realField("(1PE12.3)", record[k]);
    if (k % 4 == 3 || k + 1 == nrec) writeMessage(line);
  }
}

}  // namespace

// Classifies one result column per call and carries REALPART from one call to the next, so columns
// must be visited in ascending J with REALPART false before the first. ICPLX becomes 0 for a real
// column, -1 for a real part and 1 for the imaginary part that follows it.
void columnCase(Int IPMRES, Int J, bool& REALPART, Int& IRES, Int& ICPLX) {
  if (REALPART) {
    // The previous column was a real part, so this one completes the pair. IRES is left alone and
    // must still hold the number read for the real part.
    ICPLX = 1;
    REALPART = false;
    return;
  }
  IRES = ICDR00(80, IPMRES + J);
  // A negative entry after this column marks it as the real part of a pair. The look-ahead means
  // that the word after the last column is read too.
  ICPLX = ICDR00(80, IPMRES + J + 1) < 0 ? -1 : 0;
  REALPART = ICPLX == -1;
}

// Builds the point record as 9 head words, an area of NCUT + 4 NSP words and then 9 words per
// transformation. IPOINT and IXPOS follow the order of XYZSP: point i gets number IPOINT[i] and
// starts at word IXPOS[i] of the area, counted from 1. The POxx74 tables supply values of this
// form. Nothing is written to RECORD before all counts and positions have been checked.
void DPOI74(Int ISE, Int IELTYP, Int NOI, Int NOJ, Int NOK, Int NSP, Int NSPTRA, Int NCUT,
            Int ICOREF, const Int* IPOINT, const Int* IXPOS, const Real* XYZSP, const Real* TRANSF,
            Int NREC, Real* RECORD, Int& IERR) {
  IERR = 0;
  const Int area = NCUT + 4 * NSP;
  const Int length = 9 + area + 9 * std::max<Int>(NSPTRA, 0);
  auto fail = [&](Int flag) {
    IERR = flag;
    errorHead("DPOI74", IERR);
    for (auto [n, v] : {std::pair<const char*, Int>{"ISE =", ISE}, {"IELTYP =", IELTYP},
                        {"NOI =", NOI}, {"NOJ =", NOJ}, {"NOK =", NOK}, {"NSP =", NSP},
                        {"NSPTRA =", NSPTRA}, {"NCUT =", NCUT}, {"ICOREF =", ICOREF},
                        {"NREC =", NREC}})
      named(n, v);
    if (NSP > 0) {
      seIntegerRows("IPOINT", IPOINT, NSP);
      seIntegerRows("IXPOS", IXPOS, NSP);
      PRRM30(XYZSP, 3, NSP, "XYZSP", ISE);
    }
    if (NSPTRA > 0) PRRM30(TRANSF, 9, NSPTRA, "TRANSF", ISE);
  };
  if (safe.IPSW07() > 3) writeMessage("ENTERING DPOI74" + seField(ISE, 8) + seField(NSP, 8));
  if (NSP < 0 || NCUT < 0 || NSPTRA < 0) return fail(-4);
  if (NREC < length) return fail(-3);
  // A point takes four words, its number and three coordinates, so its start may be at most area -
  // 3. With 4 points and NCUT 5 the area has 21 words and the last allowed start is 18.
  for (Int i = 0; i < NSP; ++i)
    if (IPOINT[i] < 1 || IPOINT[i] > NSP || IXPOS[i] < 1 || IXPOS[i] + 3 > area) return fail(-4);
  traceRecord("RDPOINTS", RECORD, 0);
  // The -1 words that survive the point loop mark the empty places of the picture, so the fill
  // must come first. With NCUT 0 the points of a table such as 1, 5, 13, 9 cover the whole area
  // and no fill is needed.
  if (NCUT > 0) std::fill(RECORD + 9, RECORD + 9 + area, -1.0);
  for (Int i = 0; i < NSP; ++i) {
    Real* e = RECORD + 9 + IXPOS[i] - 1;
    e[0] = Real(IPOINT[i]);
    for (int c = 0; c < 3; ++c) e[1 + c] = XYZSP[3 * i + c];
  }
  // The matrices are taken as one packed block from the start of TRANSF; the start pointers that
  // TRFD78 collects are not consulted here.
  for (Int k = 0; k < 9 * NSPTRA; ++k) RECORD[9 + area + k] = TRANSF[k];
  // The seventh word packs the grid size in decimal pairs: NOI 3, NOJ 3 and NOK 1 give 10303,
  // which can be unpacked only while NOI and NOJ stay below 100.
  const Real head[9] = {Real(length), 1.0, Real(ISE), Real(ICOREF), Real(IELTYP), Real(NSP),
                        Real(NOI + 100 * NOJ + 10000 * NOK), Real(NSPTRA), 0.0};
  std::copy(head, head + 9, RECORD);
  storeRecord("RDPOINTS", 1, ISE, RECORD, length, IERR);
  if (IERR == 0 && safe.IERR() < 0) IERR = -1;
  if (IERR != 0) return fail(IERR);
  traceRecord("RDPOINTS", RECORD, NREC);
  if (safe.IPSW07() > 3) writeMessage("LEAVING DPOI74" + seField(IERR, 8));
}

// Collects stresses in RECORD over several calls and stores them once. ISP -1 delivers all points
// together; otherwise each call brings point ISP and the call with ISP equal to NSP triggers the
// store, so that point must come last. RECORD must be kept unchanged between the calls of one
// record.
void VSTR74(std::string_view NAME, Int IRES, Int ISE, Int IELTYP, Int ICPLX, Int ISP, Int NSP,
            Int NSV, const Int* IPOINT, const Real* SINPUT, Int NREC, Real* RECORD, Int& IERR) {
  IERR = 0;
  // Complex values alternate real and imaginary, hence stride 2. base is the word, counted from 1,
  // of the first value after the 5 head words: 6 for real parts and 7 for imaginary ones. With NSV
  // 6, the first value of point 2 goes to word 18 (real) or 19 (imaginary).
  const Int stride = ICPLX == 0 ? 1 : 2, perPoint = stride * NSV, base = ICPLX > 0 ? 7 : 6;
  const Int length = 5 + perPoint * NSP;
  auto fail = [&](Int flag) {
    IERR = flag;
    errorHead("VSTR74", IERR);
    writeMessage("NAME = " + std::string(NAME));
    for (auto [n, v] : {std::pair<const char*, Int>{"IRES =", IRES}, {"ISE =", ISE},
                        {"IELTYP =", IELTYP}, {"ICPLX =", ICPLX}, {"ISP =", ISP},
                        {"NSP =", NSP}, {"NSV =", NSV}, {"NREC =", NREC}})
      named(n, v);
    // The limit on NSP keeps a corrupt count from driving an enormous print.
    if (NSP > 0 && NSP < 100000) seIntegerRows("IPOINT", IPOINT, NSP);
    if (NSV > 0 && NSP > 0 && NSP < 100000)
      PRRM30(SINPUT, NSV, ISP == -1 ? NSP : 1, "SINPUT", ISE);
  };
  if (safe.IPSW07() > 3) writeMessage("ENTERING VSTR74" + seField(ISE, 8) + seField(ISP, 8));
  if (NREC < length || NSV < 0 || NSP < 0) return fail(-3);
  if (ISP == 0 || ISP < -1 || ISP > NSP) return fail(-4);
  auto place = [&](Int i, const Real* values) {
    // Values arrive in calculation order but are filed by point number, so IPOINT must be a
    // permutation of 1 to NSP; a repeated number would overwrite one slot and leave another unset.
    const Int k = IPOINT[i];
    if (k < 1 || k > NSP) return false;
    for (Int j = 0; j < NSV; ++j) RECORD[base + perPoint * (k - 1) + stride * j - 1] = values[j];
    return true;
  };
  if (ISP == -1) {
    for (Int i = 0; i < NSP; ++i)
      if (!place(i, SINPUT + NSV * i)) return fail(-4);
  } else if (!place(ISP - 1, SINPUT)) {
    return fail(-4);
  }
  // A real part only fills its words. The record goes out with the later call for the imaginary
  // part, which must receive the same RECORD.
  if (ICPLX < 0) return;
  if (ISP == -1 || ISP == NSP) {
    const Real head[5] = {Real(length), Real(IRES), Real(ISE), 1.0, Real(IELTYP)};
    std::copy(head, head + 5, RECORD);
    storeRecord(NAME, IRES, ISE, RECORD, length, IERR);
    if (IERR != 0) return fail(IERR);
    traceRecord(NAME, RECORD, NREC);
  }
  if (safe.IERR() < 0) return fail(-1);
}

// Stores the nodal values of all nodes in one call, or in two for complex results: the real part
// with ICPLX -1, then the imaginary part with ICPLX 1 into the same RECORD.
void VNFO74(std::string_view NAME, Int IRES, Int ISE, Int IRTRA, Int IRELNF, Int ICPLX, Int NNOD,
            Int NFV, const Real* FINPUT, Int NREC, Real* RECORD, Int& IERR) {
  IERR = 0;
  // Two components per node are widened to three, the third being zero. For an imaginary part this
  // gives w 6 and base 7, so the first node fills words 7 and 9 and its zero goes to word 11.
  Int w = NFV == 2 ? 3 : NFV, stride = 1, base = 6;
  if (ICPLX != 0) {
    w *= 2;
    stride = 2;
    base = ICPLX > 0 ? 7 : 6;
  }
  const Int length = 5 + w * NNOD;
  auto fail = [&](Int flag) {
    IERR = flag;
    errorHead("VNFO74", IERR);
    for (auto [n, v] : {std::pair<const char*, Int>{"IRES =", IRES}, {"ISE =", ISE},
                        {"IRTRA =", IRTRA}, {"IRELNF =", IRELNF}, {"ICPLX =", ICPLX},
                        {"NNOD =", NNOD}, {"NFV =", NFV}, {"NREC =", NREC}})
      named(n, v);
    if (NFV > 0 && NNOD > 0 && NNOD < 100000) PRRM30(FINPUT, NFV, NNOD, "FINPUT", ISE);
  };
  if (NREC < length || NNOD < 0 || NFV < 0) return fail(-3);
  for (Int n = 0; n < NNOD; ++n) {
    for (Int j = 0; j < NFV; ++j) RECORD[base + w * n + stride * j - 1] = FINPUT[NFV * n + j];
    if (NFV == 2) RECORD[base + w * n + 2 * stride - 1] = 0.0;
  }
  if (ICPLX < 0) return;
  const Real head[5] = {Real(length), Real(IRES), Real(ISE), Real(IRTRA), Real(IRELNF)};
  std::copy(head, head + 5, RECORD);
  storeRecord(NAME, IRES, ISE, RECORD, length, IERR);
  if (IERR == 0 && safe.IERR() < 0) IERR = -1;
  if (IERR != 0) return fail(IERR);
  traceRecord(NAME, RECORD, NREC);
}

// Finds the candidate matrix among the NTRA distinct ones or adds it to them. ICAND and the IPTR
// entries are start words in TRANSF, counted from 1. Only the start is recorded, so the nine words
// of an added candidate must stay where they are.
void TRFD78(Int& INDEX, Int& NTRA, const Real* TRANSF, Int ICAND, Int* IPTR, Int MAXTRA) {
  constexpr Real kTolerance = 1.0e-4;
  const Real* cand = TRANSF + ICAND - 1;
  for (Int m = 1; m <= NTRA; ++m) {
    const Real* stored = TRANSF + IPTR[m - 1] - 1;
    bool equal = true;
    for (int c = 0; c < 9 && equal; ++c)
      equal = std::abs(cand[c]) <= kTolerance || std::abs(cand[c] - stored[c]) <= kTolerance;
    if (equal) {
      INDEX = m;
      return;
    }
  }
  // A full table is reported by INDEX 0 alone, with NTRA and IPTR unchanged; the caller has to
  // test for it.
  if (NTRA >= MAXTRA) {
    INDEX = 0;
    return;
  }
  IPTR[NTRA] = ICAND;
  ++NTRA;
  INDEX = NTRA;
}

namespace {

void positionError(std::string_view name, Int flag,
                   std::initializer_list<std::pair<const char*, Int>> values) {
  writeMessageBlanks(1);
  writeMessage("*** ERROR RETURN FROM " + std::string(name));
  writeMessage("ERROR FLAG =" + seField(flag, 5));
  for (auto [n, v] : values) named(n, v);
}

void copyTable(const std::vector<Int>& ip, const std::vector<Int>& ix, Int* IPOINT, Int* IXPOS) {
  std::copy(ip.begin(), ip.end(), IPOINT);
  std::copy(ix.begin(), ix.end(), IXPOS);
}

}  // namespace

// Each table pairs a point number with its start word in the DPOI74 area. The picture is read row
// by row, where a point takes four words and an empty place one, so starts 5 apart leave one empty
// place between points. Starts 1, 6, 11, 17 with NCUT 5 describe a 3 by 3 picture with two points
// in the first row and one in each of the others.
void POMB74(Int ISE, Int IELTYP, Int INTPAR, Int MAXINT, Int& ICOREF, Int& NCUT, Int* IPOINT,
            Int* IXPOS, Int& IERR) {
  auto fail = [&](Int flag) {
    IERR = flag;
    positionError("POMB74", IERR,
                  {{"ISE =", ISE}, {"IELTYP =", IELTYP}, {"INTPAR =", INTPAR}, {"MAXINT =", MAXINT}});
  };
  const bool four = IELTYP == 6 || IELTYP == 8 || IELTYP == 42 || IELTYP == 43 || IELTYP == 44;
  if (!four && IELTYP != 9) return fail(-4);
  if (INTPAR != 1) return fail(-2);
  const Int nsp = four ? 4 : 5;
  if (MAXINT < nsp) return fail(-3);
  IERR = 0;
  ICOREF = IELTYP;
  if (IELTYP == 6 || IELTYP == 43) {
    NCUT = 5;
    copyTable({1, 2, 4, 3}, {1, 6, 17, 11}, IPOINT, IXPOS);
  } else if (four) {
    NCUT = 0;
    copyTable({1, 2, 4, 3}, {1, 5, 13, 9}, IPOINT, IXPOS);
  } else {
    NCUT = 4;
    copyTable({1, 2, 5, 4, 3}, {1, 6, 21, 16, 11}, IPOINT, IXPOS);
  }
}

void POFT74(Int ISE, Int INTPAR, Int MAXINT, Int& ICOREF, Int& NCUT, Int* IPOINT, Int* IXPOS,
            Int& IERR) {
  (void)ICOREF;
  auto fail = [&](Int flag) {
    IERR = flag;
    positionError("POFT74", IERR, {{"ISE =", ISE}, {"INTPAR =", INTPAR}, {"MAXINT =", MAXINT}});
  };
  if (INTPAR != 1) return fail(-2);
  if (MAXINT < 8) return fail(-3);
  IERR = 0;
  NCUT = 10;
  // Two layers of the 21-word picture of POMB74, listed alternately: each second entry is the one
  // before it with 4 added to the number and 21 to the start, as 1 at 1 and 5 at 22.
  copyTable({1, 5, 2, 6, 4, 8, 3, 7}, {1, 22, 6, 27, 17, 38, 11, 32}, IPOINT, IXPOS);
}

void POFQ74(Int ISE, Int INTPAR, Int MAXINT, Int& ICOREF, Int& NCUT, Int* IPOINT, Int* IXPOS,
            Int& IERR) {
  (void)ICOREF;
  auto fail = [&](Int flag) {
    IERR = flag;
    positionError("POFQ74", IERR, {{"ISE =", ISE}, {"INTPAR =", INTPAR}, {"MAXINT =", MAXINT}});
  };
  if (INTPAR != 1) return fail(-2);
  if (MAXINT < 10) return fail(-3);
  IERR = 0;
  NCUT = 8;
  // Two layers of the five-point row of POMB74, again listed alternately, with 5 added to the
  // number and 24 words to the start.
  copyTable({1, 6, 2, 7, 5, 10, 4, 9, 3, 8}, {1, 25, 6, 30, 21, 45, 16, 40, 11, 35}, IPOINT,
            IXPOS);
}

// Gives the picture of one triangular level, NOI places along a row and NOJ rows. In the tabled
// cases NOI times NOJ equals the points plus NCUT: INTPAR 4 has 9 places, 4 points and 5 empty
// ones. A change to a table must keep this balance, since DPOI74 sizes its area from NCUT.
void TRIC74(Int INTPAR, Int MAXINT, Int* IPOINT, Int* IXPOS, Int& NCUT, Int& NOJ, Int& NOI,
            Int& IERR) {
  auto fail = [&](Int flag) {
    IERR = flag;
    positionError("TRIC74", IERR, {{"INTPAR =", INTPAR}, {"MAXINT =", MAXINT}});
  };
  if (safe.IERR() < 0) return fail(-1);
  // Up to seven entries are written whatever the rule, so the arrays need that length even for a
  // single point.
  if (MAXINT < 7) return fail(-3);
  std::fill(IPOINT, IPOINT + MAXINT, Int(0));
  std::fill(IXPOS, IXPOS + MAXINT, Int(0));
  IERR = 0;
  switch (INTPAR) {
    case 1: NCUT = 0, NOI = 1, NOJ = 1, copyTable({1}, {1}, IPOINT, IXPOS); return;
    case 3: NCUT = 3, NOI = 3, NOJ = 2, copyTable({1, 2, 3}, {1, 6, 11}, IPOINT, IXPOS); return;
    case 4:
      NCUT = 5, NOI = 3, NOJ = 3;
      copyTable({3, 1, 2, 4}, {11, 1, 6, 17}, IPOINT, IXPOS);
      return;
    case 7:
      NCUT = 14, NOI = 5, NOJ = 4;
      copyTable({1, 2, 6, 5, 4, 3}, {1, 8, 33, 26, 21, 14}, IPOINT, IXPOS);
      return;
    case 9:
      NCUT = 18, NOI = 5, NOJ = 5;
      copyTable({4, 6, 5, 2, 1, 3, 7}, {22, 34, 29, 9, 3, 16, 41}, IPOINT, IXPOS);
      return;
    default: break;
  }
  if (INTPAR < 1 || INTPAR > 10) return fail(-4);
  // Rules the results file cannot picture: the points packed one after the other on a row.
  const Int n = INTPAR == 2 ? 3 : (INTPAR <= 6 ? 6 : 7);
  for (Int k = 1; k <= n; ++k) {
    IPOINT[k - 1] = k;
    IXPOS[k - 1] = 4 * k - 3;
  }
  NCUT = 0;
  NOI = n;
  NOJ = 1;
  // The flag is positive because the tables are filled and usable; POVP74 rejects only negative
  // flags and carries on with them.
  IERR = 1;
  const std::string lines[5] = {"", "   *** Warning *** ",
                                "   The integration parameter N1 is " + seField(INTPAR, 4),
                                "   This value is not allowed on the Results File ",
                                "   Stresses will not be stored for this element "};
  for (const auto& l : lines) {
    WRLINE(std::string_view(l));
    writeMessage(l);
  }
  writeMessage("*** WARNIG FROM TRIC74");
  writeMessage("ERROR FLAG =" + seField(IERR, 5));
}

// Repeats the TRIC74 picture of one level NZE times. INTPAR and NZE are passed by reference and
// may come back changed for type 32; NOI and NOJ describe a single level, while NCUT counts all
// levels.
void POVP74(Int ISE, Int IELTYP, Int& INTPAR, Int& NZE, Int MAXINT, Int& NOI, Int& NOJ, Int& NCUT,
            Int* IPOINT, Int* IXPOS, Int& IERR) {
  auto fail = [&](Int flag) {
    IERR = flag;
    positionError("POVP74", IERR,
                  {{"ISE =", ISE}, {"IELTYP =", IELTYP}, {"INTPAR =", INTPAR}, {"NZE =", NZE},
                   {"MAXINT =", MAXINT}});
  };
  if (IELTYP != 30 && IELTYP != 32) return fail(-4);
  if (IELTYP == 32) {
    if (INTPAR == 9) INTPAR = 4;
    NZE = 2;
  } else if (NZE > 3) {
    return fail(-4);
  }
  // c is the number of points per level, and 0 marks a rule not accepted here. The product test
  // below then refuses such a rule together with a zero or negative NZE.
  const Int c = INTPAR == 1 ? 1 : INTPAR == 2 ? 3 : INTPAR == 4 ? 4 : INTPAR == 9 ? 7 : 0;
  const Int nsp = NZE * c;
  if (nsp <= 0) return fail(-4);
  if (MAXINT < nsp) return fail(-3);
  IERR = 0;
  // TRIC74 insists on seven places, while the caller's arrays may be shorter, for example 2 for
  // one point on two levels. Local tables bridge that difference.
  std::vector<Int> ip(std::max<Int>(MAXINT, 7)), ix(std::max<Int>(MAXINT, 7));
  Int w = 0, f = 0;
  TRIC74(INTPAR, static_cast<Int>(ip.size()), ip.data(), ix.data(), w, NOJ, NOI, f);
  if (f < 0) return fail(-2);
  for (Int k = 1; k <= NZE; ++k)
    for (Int m = 1; m <= c; ++m) {
      // Each level moves the numbers by c and the starts by the level's full length w + 4 c. For
      // INTPAR 4 that length is 5 + 16 = 21, so point 3 at word 11 becomes point 7 at word 32 on
      // the second level.
      IPOINT[m + (k - 1) * c - 1] = ip[m - 1] + (k - 1) * c;
      IXPOS[m + (k - 1) * c - 1] = ix[m - 1] + (k - 1) * (w + 4 * c);
    }
  NCUT = NZE * w;
}

}  // namespace pelmox
