// Result-case records. RESC74 walks the retrack-set entries of array 38 twice: a counting pass
// that gives the number of displacement, velocity and acceleration result cases of the tree,
// and, after the pointer tables are established, a writing pass in which each set's writer
// appends its result cases to the set's numbering list and writes their "RDRESREF" records. A
// list holds NLR entries between its count word and its closing 1; a writer that would append
// more (more eigenvalues than load columns, complex prototypes past the columns) fails with -5
// instead of writing past the list.
#include "retracking/result_case_records.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "control/program_parameters.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "loads/result_selection.hpp"
#include "matrix/supermatrix_control.hpp"
#include "model/datagen_prints.hpp"
#include "results/record_access.hpp"
#include "results/sibling_entries.hpp"
#include "retracking/nonlinear_stubs.hpp"
#include "retracking/result_type.hpp"
#include "superelement/retrack_store.hpp"

namespace pelmox {
namespace {

// Gives result cases their running numbers and their reference records. RESC74 hands one counter,
// IRES, by reference from writer to writer, so numbers continue from set to set, and compares its
// growth over a set with the count derived from the same entry. The pointer tables are sized from
// those counts, so they are established before the first "RDRESREF" record is written. The writers
// share the bounded list over array 80 and one record helper. Failures travel as negative flags,
// with safe.IERR() consulted after data-handling calls.
constexpr Int kNumberingArray = 80;
// Size of the record buffer in RREF74 and also the longest prototype it accepts; the copy loop
// there relies on the two being the same.
constexpr Int kMaxRefWords = 49;

// The first eight words of retrack-set entry J.
std::array<Int, 8> setEntry(Int J) {
  std::array<Int, 8> e{};
  // Entries are counted from 1 with a stride of NMPMAR words: with a stride of 8, entry 3 starts
  // at word 17.
  Int ip = safe.NMPMAR() * (J - 1) + 1;
  NCDR01(retrackArray::MPMARS, ip, 8, e.data());
  return e;
}

// W counts from 1 while the array from setEntry counts from 0, so word 4 here is entry[3] in
// RESC74.
Int entryWord(Int J, Int W) { return ICDR00(retrackArray::MPMARS, safe.NMPMAR() * (J - 1) + W); }

// Without an MPAR start the result is 0, which a caller cannot tell from a stored 0.
Int mparWordOf(Int IELT, Int W) {
  const Int p = mparStart(IELT);
  return p > 0 ? ICDR00(kMparArray, p + W - 1) : 0;
}

// The numbering list of a set: its NLR entries from word IPMRES + 1, appended in order.
struct NumberingList {
  // IPMRES is the position of the count word. With IPMRES 101 and NLR 3 the entries take words 102
  // to 104 and the closing 1 goes to 105. The fill level lives in this object alone, so a writer
  // must use one list object for the whole set; a second one would overwrite from the first entry.
  Int IPMRES = 0, NLR = 0, used = 0;
  bool append(Int value) {
    // A full list returns false without a data-handling error, which is how the writers tell their
    // -5 from a -1.
    if (used >= NLR) return false;
    Int ip = IPMRES + 1 + used;
    SCDW00(kNumberingArray, ip, value);
    ++used;
    return safe.IERR() >= 0;
  }
};

NumberingList listOf(Int IMPMAR, Int IPMRES) {
  NumberingList l;
  l.IPMRES = IPMRES;
  l.NLR = entryWord(IMPMAR, 4);
  // Such a set has one entry whatever word 4 says. RESC74 applies the same rule when it reserves
  // the words, and both must agree or the closing 1 and the entries would collide.
  if (entryWord(IMPMAR, 6) == 25) l.NLR = 1;
  return l;
}

void errorBlock(std::string_view name, Int IERR, const std::string& inputs) {
  writeMessage("");
  writeMessage(" *** ERROR RETURN FROM " + std::string(name));
  writeMessage("     ERROR FLAG =" + intField(IERR, 5));
  writeMessage("     WITH INPUT PARAMETERS: ");
  writeMessage(inputs);
}

void traceRecord(const Real4* rec, Int n) {
  std::string line = "    ";
  for (Int k = 0; k < n; ++k) {
    line += realField("(1PE12.4)", rec[k]);
    // A line is flushed at its tenth value or at the last one: 13 values give lines of 10 and 3,
    // and 20 values leave no empty third line.
    if ((k + 1) % 10 == 0 || k + 1 == n) {
      writeMessage(line);
      line = "    ";
    }
  }
}

// Writes REC (N words, room DIM) as a record of NAME; the record layer's status.
Int writeRecord(std::string_view name, Real4* rec, Int n, Int dim) {
  Int nrec = dim, st = 0;
  PRES73(name, n, rec, nrec, st);
  return st;
}

// Eigenvalue and buckling records share one walk; BUCKLING sets result type 9 and the value.
void eigenvalueRecords(std::string_view name, bool buckling, Int IMPMAR, Int IELTS, Int IPMRES,
                       Int& IRES, Int& IERR) {
  IERR = 0;
  if (safe.IPSW09() > 3) writeMessage(" ENTERING " + std::string(name));
  NumberingList list = listOf(IMPMAR, IPMRES);
  const Int pos = elementSlot(IELTS, 137);
  std::vector<Int> mdi;
  // The data-handling status comes first because a position obtained from a failed read means
  // nothing.
  if (safe.IERR() < 0) {
    IERR = -1;
  } else if (pos < 1) {
    IERR = -5;
  } else if (!readMdi(41, pos, mdi) || mdi[2] != kDiagonalVector || mdi.size() < 8) {
    IERR = safe.IERR() < 0 ? -1 : -3;
  } else {
    const MdiCopy m{mdi.data()};
    // The word at IPMA holds the file and the one at IPMA + 1 + b the address of block b, so the
    // first address lies two words past the file.
    const Int file = ICDR00(m.IAMA(), m.IPMA());
    // Mode numbers run on over the blocks: after a first block of 4 values the second block starts
    // with mode 5. IRES has the same steps but starts from the sets before.
    Int mode = 0;
    for (Int b = 1; b <= m.NRP() && IERR == 0; ++b) {
      const Int n = m.rows(b);
      // Checked before the allocation, since a negative size would turn into a huge one in the
      // cast.
      if (n > safe.NWORK() || n < 0) {
        IERR = -4;
        break;
      }
      std::vector<Real> values(static_cast<std::size_t>(n), 0.0);
      Int address = ICDR00(m.IAMA(), m.IPMA() + 1 + b);
      // A block without an address keeps its zeros and still gets its records, so numbering and
      // mode count stay complete.
      if (address > 0 && n > 0) MARD02(file, address, n, values.data());
      if (safe.IERR() < 0) {
        IERR = -1;
        break;
      }
      for (Int k = 0; k < n; ++k) {
        ++mode;
        ++IRES;
        // This break leaves only the inner loop; the block loop then stops because its condition
        // asks for IERR 0.
        if (!list.append(IRES)) {
          IERR = safe.IERR() < 0 ? -1 : -5;
          break;
        }
        const Real v = values[static_cast<std::size_t>(k)];
        // A zero or negative eigenvalue is given as 0, which keeps a NaN out of the record; 4.0
        // becomes 2.0. A buckling value passes unchanged, sign included.
        const Real value = buckling ? v : (v > 0.0 ? std::sqrt(v) : 0.0);
        const Real4 type = buckling ? 9.0f : 1.0f;
        // Word 1 is the record's length. Word 7 counts the triples that follow, here one: type,
        // mode, value in words 8 to 10. RENRES relies on this layout when it builds the text of a
        // type 1 case.
        Real4 rec[10] = {10.0f, static_cast<Real4>(IRES), static_cast<Real4>(IMPMAR), 1.0f, type,
                         0.0f, 1.0f, type, static_cast<Real4>(mode), static_cast<Real4>(value)};
        if (safe.IPSW09() > 8) traceRecord(rec, 10);
        if (writeRecord("RDRESREF", rec, 10, 10) < 0) {
          IERR = -2;
          break;
        }
      }
    }
  }
  if (IERR < 0)
    errorBlock(name, IERR,
               "     IMPMAR =" + intField(IMPMAR, 8) + " IELTS =" + intField(IELTS, 8) +
                   " IPMRES =" + intField(IPMRES, 8) + " IRES =" + intField(IRES, 8));
  if (safe.IPSW09() > 3) writeMessage(" LEAVING " + std::string(name));
}

}  // namespace

void EIGC74(Int IMPMAR, Int IELTS, Int IPMRES, Int& IRES, Int& IERR) {
  eigenvalueRecords("EIGC74", false, IMPMAR, IELTS, IPMRES, IRES, IERR);
}

void LBUC74(Int IMPMAR, Int IELTS, Int IPMRES, Int& IRES, Int& IERR) {
  eigenvalueRecords("LBUC74", true, IMPMAR, IELTS, IPMRES, IRES, IERR);
}

void RREF74(Int IMPMAR, Int ILOOP, Int IELTS, Int IPMRES, Int& IRES, Int& IERR) {
  IERR = 0;
  NumberingList list = listOf(IMPMAR, IPMRES);
  auto fail = [&](Int flag) {
    IERR = flag;
    errorBlock("RREF74", IERR,
               "     IMPMAR =" + intField(IMPMAR, 8) + " ILOOP =" + intField(ILOOP, 5) +
                   " IELTS =" + intField(IELTS, 8) + " IPMRES =" + intField(IPMRES, 8));
  };
  // Kinds 1 and 7 have their own writers. A last digit of 0 or 9 does reach this point through the
  // default branch of RESC74 and is refused here.
  if (ILOOP < 2 || ILOOP > 8 || ILOOP == 7) return fail(-6);
  Int slot = 162;
  if (ILOOP == 4) slot = 163;
  // Kind 8 prefers slot 163 and falls back to 162 when 163 is empty; kind 4 has no such fallback.
  if (ILOOP == 8 && elementSlot(IELTS, 163) > 0) slot = 163;
  const Int pos = elementSlot(IELTS, slot);
  if (safe.IERR() < 0) return fail(-1);
  if (pos < 1) return fail(-3);
  std::array<Int, 7> table{};
  Int ip = pos;
  NCDR01(41, ip, 7, table.data());
  if (safe.IERR() < 0) return fail(-1);
  if (table[2] != kSingleBlock) return fail(-4);
  const Int file = table[3], wpr = table[5], nrec = table[6];
  // Dividing NWORK avoids the product, which could overflow: with NWORK 1000 and 30 records, up to
  // 33 words per record pass. No records at all is valid and writes nothing.
  if (nrec < 0 || (nrec > 0 && (wpr < 1 || wpr > safe.NWORK() / std::max<Int>(nrec, 1))))
    return fail(-4);
  std::vector<Real> work(static_cast<std::size_t>(std::max<Int>(wpr * nrec, 1)), 0.0);
  Int address = table[4];
  if (nrec > 0) MARD02(file, address, wpr * nrec, work.data());
  if (safe.IERR() < 0) return fail(-1);
  for (Int r = 0; r < nrec; ++r) {
    const Real* w = work.data() + r * wpr;
    ++IRES;
    const Int n = nearestInt(w[0]);
    // The upper limits keep the copy inside the buffer and inside this prototype's own wpr words;
    // the lower one guarantees that the words replaced or tested below exist.
    if (n > kMaxRefWords || n < 7 || n > wpr) {
      PRRM30(work.data(), wpr, nrec, "RESF", 1);
      return fail(-5);
    }
    std::array<Real4, kMaxRefWords> rec{};
    for (Int k = 0; k < n; ++k) rec[static_cast<std::size_t>(k)] = static_cast<Real4>(w[k]);
    // The stored prototype cannot know its place in the tree, so its words 2 and 3 are replaced by
    // the running number and the set index.
    rec[1] = static_cast<Real4>(IRES);
    rec[2] = static_cast<Real4>(IMPMAR);
    const bool complex = nearestInt(w[5]) == 1;
    // A complex case is one result case with two list entries, its number and then the negative of
    // it. Three complex cases starting at 1 give 1, -1, 2, -2, 3, -3 and need NLR 6.
    if (!list.append(IRES) || (complex && !list.append(-IRES)))
      return fail(safe.IERR() < 0 ? -1 : -5);
    if (safe.IPSW09() > 7) traceRecord(rec.data(), n);
    if (writeRecord("RDRESREF", rec.data(), n, kMaxRefWords) < 0) return fail(-2);
  }
}

void NLRC74(Int IMPMAR, Int IELTS, Int IPLOAD, Int IPMRES, Int& IRES, Int& IERR) {
  IERR = 0;
  NumberingList list = listOf(IMPMAR, IPMRES);
  auto fail = [&](Int flag) {
    IERR = flag;
    errorBlock("NLRC74", IERR,
               "     IMPMAR =" + intField(IMPMAR, 8) + " IELTS =" + intField(IELTS, 8) +
                   " IPLOAD =" + intField(IPLOAD, 8) + " IPMRES =" + intField(IPMRES, 8));
  };
  Int kind = 0, flag = 0;
  GETP80(1, kind, flag);
  if (flag < 0) return fail(-2);
  // The stored nonlinear data directory and its step number.
  std::array<Int, 3> dir{};
  Int ip = 46;
  NCDR01(56, ip, 3, dir.data());
  if (safe.IERR() < 0) return fail(-1);
  Real step = 0.0;
  // The step number is the value after the directory's address; it stays 0 unless file and address
  // are set and the third word is at least 2.
  if (dir[0] != 0 && dir[1] != 0 && dir[2] >= 2) {
    Int at = dir[1] + 1;
    MARD02(dir[0], at, 1, &step);
    if (safe.IERR() < 0) return fail(-1);
  }
  if (IPLOAD < 1) return fail(-5);
  // The word at IPLOAD is the number of steps, and the flag of step k follows at IPLOAD + k.
  const Int steps = ICDR00(61, IPLOAD);
  if (safe.IERR() < 0) return fail(-1);
  // The nonlinear program's own results exist only in that program: its interface routines
  // (the save, the reading from the control data, the output and the fetch) are entered in
  // their order, each says so on IW, and any that fails ends the set with -2.
  if (kind == 2 && dir[1] > 0) {
    // The interface routines get copies, so whatever they do to their arguments cannot disturb
    // IRES or the loop below.
    Int w[18] = {IMPMAR, IELTS, IPLOAD, IPMRES, IRES, dir[0], dir[1], dir[2], steps};
    Int saved = 0, read = 0, fetched = 0;
    CONSAV(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10], w[11], w[12], w[13],
           w[14], w[15], w[16], w[17], saved);
    CONFCD(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10], w[11], read);
    OUT(w[0], w[1], w[2], w[3]);
    FROMCD(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10], w[11], fetched);
    if (saved < 0 || read < 0 || fetched < 0) return fail(-2);
  }
  // The start value is evaluated once and IRES then rises together with k, so in the body k equals
  // IRES.
  for (Int k = IRES + 1; k <= steps; ++k) {
    ++IRES;
    const Int stepFlag = ICDR00(61, IPLOAD + k);
    if (safe.IERR() < 0) return fail(-1);
    const bool two = stepFlag > 0;
    if (!list.append(IRES) || (two && !list.append(-IRES))) return fail(safe.IERR() < 0 ? -1 : -5);
    Real4 rec[13] = {13.0f, static_cast<Real4>(IRES), static_cast<Real4>(step), static_cast<Real4>(k),
                     two ? 6.0f : 4.0f, two ? 1.0f : 0.0f, 2.0f, 10.0f, static_cast<Real4>(k),
                     0.0f, 4.0f, 0.0f, 0.0f};
    if (safe.IPSW09() > 7) traceRecord(rec, 13);
    if (writeRecord("RDRESREF", rec, 13, 19) < 0) return fail(-2);
  }
}

void MOLF74(Int IELTS, Int IRESIN, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    errorBlock("MOLF74", IERR, "     IELTS =" + intField(IELTS, 8) + " IRESIN =" + intField(IRESIN, 8));
  };
  const Int pos = elementSlot(IELTS, 161);
  if (safe.IERR() < 0) return fail(-1);
  if (pos < 1) return;
  std::vector<Int> mdi;
  if (!readMdi(41, pos, mdi) || mdi.size() < 10) return fail(safe.IERR() < 0 ? -1 : -3);
  const MdiCopy m{mdi.data()};
  // Starts count from 1, so one column block whose successor would start at 7 means exactly six
  // columns.
  if (m.type() != kRectangular || m.NCP() != 1 || m.colStart(2) != 7) return fail(-3);
  // The start after the last block, less one, is the number of rows: starts 1, 5 and 9 give 8.
  const Int rows = m.rowStart(m.NRP() + 1) - 1;
  Int st = 0;
  const Int size[1] = {rows};
  PTAB73("RDMLFACT", size, 1, st);
  if (st < 0) return fail(-2);
  const Int file = ICDR00(m.IAMA(), m.IPMA());
  // A local counter repeats the numbers EIGC74 has just given, so factor record and reference
  // record of a mode share one number. The caller must therefore pass IRES as it was before
  // EIGC74.
  Int ires = IRESIN;
  for (Int b = 1; b <= m.NRP(); ++b) {
    const Int n = m.rows(b);
    // A block is read in one piece, six columns at once, so the limit applies to six times its
    // rows.
    if (6 * n > safe.NWORK()) return fail(-4);
    std::vector<Real> values(static_cast<std::size_t>(6 * n), 0.0);
    Int address = ICDR00(m.IAMA(), m.IPMA() + 1 + b);
    if (address > 0 && n > 0) MARD02(file, address, 6 * n, values.data());
    if (safe.IERR() < 0) return fail(-1);
    for (Int i = 0; i < n; ++i) {
      ++ires;
      Real4 rec[9] = {9.0f, static_cast<Real4>(ires), 6.0f};
      // Columns lie one after the other: in a block of 4 rows, the second row of the third column
      // is value 2 * 4 + 1 = 9, counted from 0.
      for (Int c = 0; c < 6; ++c) rec[3 + c] = static_cast<Real4>(values[static_cast<std::size_t>(c * n + i)]);
      if (writeRecord("RDMLFACT", rec, 9, 9) < 0) return fail(-2);
    }
  }
}

void IBOC74(Int IELT, Int& IBOC, Int& IERR) {
  IERR = 0;
  IBOC = mparWordOf(IELT, mparWord::NIGSD) >= 1 ? 1 : 0;
  if (safe.IERR() < 0) {
    IBOC = 0;
    IERR = -1;
    errorBlock("IBOC74", IERR, "     IELT =" + intField(IELT, 8));
  }
}

void RESC74(Int IELTS, Int IELT, Int IPRINT, Int& IERR) {
  IERR = 0;
  if (safe.IPSW09() > 0) {
    writeMessage(" ENTERING RESC74");
    writeMessage("     IELTS  =" + intField(IELTS, 8) + " IELT =" + intField(IELT, 8));
  }
  // These are declared ahead of finish because it reports them as they stand at the moment of
  // failure.
  std::array<Int, 8> entry{};
  Int j = 0, NDRES = 0;
  auto finish = [&](Int flag) {
    IERR = flag;
    if (IERR < 0) {
      errorBlock("RESC74", IERR, "     IELTS  =" + intField(IELTS, 8) + " IELT =" + intField(IELT, 8) +
                                     " IERR =" + intField(IERR, 5));
      writeMessage("     IMARS =" + intField(j, 5) + " NLR =" + intField(entry[3], 8) + " ID1 =" +
                   intField(entry[4], 8) + " ID2 =" + intField(entry[5], 8) + " IARB =" +
                   intField(entry[6], 8) + " NDRES =" + intField(NDRES, 8));
    }
    if (safe.IPSW09() > 0) {
      writeMessage(" LEAVING RESC74");
      writeMessage("     IERR =" + intField(IERR, 5));
    }
  };
  // The list pointer goes into word 8 of an entry; in a shorter entry it would overwrite the next
  // one.
  if (safe.NMPMAR() < 8) {
    writeMessage("     NMPMAR =" + intField(safe.NMPMAR(), 5) + " IS WRONG");
    return finish(-3);
  }
  const Int NELEM = IELT > 0 ? ICDR00(kMpcdArray, safe.NMPCD() * (IELT - 1) + mpcdWord::NSE) : 0;
  const Int NIG = mparWordOf(IELT, mparWord::NIG);
  if (safe.IERR() < 0) return finish(-1);
  Int kind = 0, flag = 0;
  GETP80(1, kind, flag);
  if (flag < 0) return finish(-2);
  if (kind == 2) {
    NONCHK(IELTS, IELT, 0, 0, flag);
    if (flag < 0) return finish(-2);
  }

  // The result kind and result-case count of entry E; false when the entry is passed over.
  auto treated = [&](Int J, bool report, Int& kindOut, Int& quantity, Int& ndres, Int& code) -> bool {
    // Both passes choose their sets here, so they agree on which sets count and how many cases
    // each has. The call also refills the shared entry that the passes read afterwards. False with
    // code 0 means passed over, false with a negative code means failed; messages come only when
    // report is set.
    entry = setEntry(J);
    code = 0;
    if (safe.IERR() < 0) {
      code = -1;
      return false;
    }
    if (entry[0] != IELTS) {
      if (report) {
        writeMessage("");
        writeMessage(" Results for different top structure skipped ");
        writeMessage(" for IELTS =" + intField(entry[0], 8) + " and IMARS =" + intField(J, 3));
      }
      return false;
    }
    Int icorr = 0, f = 0;
    RTYP78(entry[4], entry[5], icorr, f);
    if (f < 0) {
      code = -2;
      return false;
    }
    if (icorr == -1) {
      if (report) writeMessage(" Results for IMARS =" + intField(J, 5) + " skipped, excluded by RTYP");
      return false;
    }
    const Int ID2 = entry[5];
    // The last digit is the kind; for kinds 4 and 8 the tens digit is the quantity, 2 velocity and
    // 4 acceleration. So 28 is kind 8 with quantity 2, while 25 is kind 5 with quantity 0.
    kindOut = ID2 % 10;
    quantity = (kindOut == 4 || kindOut == 8) ? (ID2 / 10) % 10 : 0;
    const Int NLR = ID2 == 25 ? 1 : entry[3];
    switch (kindOut) {
      case 2:
      // These kinds take two load columns per result case, so NLR 6 gives 3.
      case 3: ndres = NLR / 2; break;
      case 5:
      case 6:
      case 8:
        if (entry[6] < 1) {
          code = -4;
          return false;
        }
        // For step results the number of cases is the step count in array 61, not the number of
        // load columns.
        ndres = ICDR00(61, entry[6]);
        if (safe.IERR() < 0) code = -1;
        break;
      default: ndres = NLR; break;
    }
    return code == 0;
  };

  // Counting pass.
  Int NR0 = 0, NR2 = 0, NR4 = 0;
  bool any = false;
  for (j = 1; j <= safe.NMARS(); ++j) {
    Int k = 0, q = 0, code = 0;
    const bool take = treated(j, true, k, q, NDRES, code);
    if (code < 0) return finish(code);
    if (!take) continue;
    any = true;
    // Velocity and acceleration cases leave NR0 alone. After 10 counted cases, a velocity set of
    // 10 makes NR2 20 and NR0 stays 10; a later velocity set replaces NR2.
    if (q == 2) NR2 = NR0 + NDRES;
    else if (q == 4) NR4 = NR0 + NDRES;
    else NR0 += NDRES;
  }
  if (!any || NR0 < 1) return finish(-6);
  // Clears what finish reports, so a failure while the tables are set up does not show values of
  // the last set counted.
  j = 0;
  NDRES = 0;
  entry = {};

  // Pointer tables of the result data groups.
  Int sel[6] = {0, 0, 0, 0, 0, 0};
  // The order fixes the meaning of sel, which the table list below uses by index: sel[0] answers
  // for kind 5, sel[3] for kind 1. Reorder both or neither.
  const Int kinds[6] = {5, 4, 9, 1, 2, 3};
  for (int s = 0; s < 6; ++s) {
    RSEL78(IELT, kinds[s], sel[s], flag);
    if (flag < 0) return finish(-2);
  }
  Int IBOC = 0;
  IBOC74(IELT, IBOC, flag);
  if (flag < 0) return finish(-2);
  struct Table {
    const char* name;
    Int code, rows, cols;
    bool wanted;
  };
  // The units digit of the code is the number of sizes that apply: rows alone for 1 and 41, rows
  // and columns for 2.
  const Table tables[] = {
      {"RDRESREF", 1, NR0, 0, true},
      {"TDRESREF", 41, NR0, 0, true},
      {"RBLODCMB", 1, NR0, 0, true},
      {"RSUMLOAD", 1, NR0, 0, true},
      {"RVFORCES", 2, NR0, NELEM, sel[0] > 0},
      {"RVSTRESS", 2, NR0, NELEM, sel[1] > 0},
      {"RVELNFOR", 2, NR0, NELEM, sel[2] > 0},
      {"RVNODDIS", 2, NR0, NIG, sel[3] > 0},
      {"RVNODVEL", 2, NR2, NIG, NR2 > 0 && (sel[4] > 0 || IPRINT > 0)},
      {"RVNODACC", 2, NR4, NIG, NR4 > 0 && (sel[5] > 0 || IPRINT > 0)},
      {"RVNODREA", 2, NR0, NIG, IBOC > 0},
      {"RSUMREAC", 1, NR0, 0, IBOC > 0},
  };
  for (const Table& t : tables) {
    if (!t.wanted) continue;
    const Int size[2] = {t.rows, t.cols};
    Int st = 0;
    PTAB73(t.name, size, t.code, st);
    if (st < 0) return finish(-2);
  }

  // Writing pass.
  Int IRES = 0, lastList = 0;
  for (j = 1; j <= safe.NMARS(); ++j) {
    Int k = 0, q = 0, code = 0;
    const bool take = treated(j, false, k, q, NDRES, code);
    if (code < 0) return finish(code);
    if (!take) continue;
    // A velocity or acceleration set writes no cases of its own; it points to the list of the last
    // set that did, or to 0 if none came before. The order of the sets in array 38 therefore
    // matters.
    if (q != 0) {
      Int ip = safe.NMPMAR() * (j - 1) + 8;
      SCDW00(retrackArray::MPMARS, ip, lastList);
      if (safe.IERR() < 0) return finish(-1);
      continue;
    }
    const Int NLR = entry[5] == 25 ? 1 : entry[3];
    // Room for the count word, NLR entries and the closing 1: NLR 6 reserves 8 words.
    const Int IPMRES = IACD03(kNumberingArray, NLR + 2);
    Int ip = IPMRES;
    SCDW00(kNumberingArray, ip, NDRES);
    ip = safe.NMPMAR() * (j - 1) + 8;
    SCDW00(retrackArray::MPMARS, ip, IPMRES);
    if (safe.IERR() < 0) return finish(-1);
    lastList = IPMRES;
    if (safe.IPSW09() > 7) {
      writeMessage("");
      writeMessage("     RDRESREF :");
    }
    const Int IRESIN = IRES;
    switch (k) {
      case 1:
        // MOLF74 follows only after success and starts from IRESIN, since IRES has moved past the
        // set by then.
        EIGC74(j, IELTS, IPMRES, IRES, flag);
        if (flag >= 0) MOLF74(IELTS, IRESIN, flag);
        break;
      case 7: LBUC74(j, IELTS, IPMRES, IRES, flag); break;
      case 5:
        // The break inside this branch keeps code 25 from falling through; other codes ending in 5
        // go on to RREF74.
        if (entry[5] == 25) {
          NLRC74(j, IELTS, entry[6], IPMRES, IRES, flag);
          break;
        }
        [[fallthrough]];
      default: RREF74(j, k, IELTS, IPMRES, IRES, flag); break;
    }
    if (flag < 0) return finish(-2);
    // The tables were sized from NDRES, so a writer must advance IRES by exactly that: with NDRES
    // 3 and IRESIN 4, IRES has to be 7.
    if (IRES - IRESIN != NDRES) {
      writeMessage("     IRES =" + intField(IRES, 5) + " IRESIN =" + intField(IRESIN, 5) + " NRR =" +
                   intField(NDRES, 5));
      return finish(-5);
    }
    // The place depends on NLR and not on how many entries were appended, so a reader finds the
    // closing 1 at the same offset even when the list is not full.
    ip = IPMRES + NLR + 1;
    SCDW00(kNumberingArray, ip, 1);
    if (safe.IERR() < 0) return finish(-1);
    if (safe.IPSW09() > 0) {
      writeMessage(" Highest user defined loadcase found, NRR =" + intField(NDRES, 5));
      writeMessage(" Highest internal loadcase,           NLR =" + intField(NLR, 5));
      writeMessage("");
      writeMessage(" Result case numbering, IRES :");
      PRII81(kNumberingArray, IPMRES, NLR + 2, 10);
    }
  }
  finish(0);
}

}  // namespace pelmox
