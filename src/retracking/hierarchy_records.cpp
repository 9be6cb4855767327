// Hierarchy records of a results interface file. HIER74 writes a "HIERARCH" record per node of
// the superelement tree tables (arrays 32 to 35), then folds each node that stands for another
// into the node it stands for, then has the transformation of every subelement written. RSUP74 walks the "HIERARCH" records from an
// actual element up its parent chain, multiplying the "HSUPTRAN" matrices on the right, and
// stores the accumulated 4 by 4 transformation as "RSUPTRAN". The walk takes at most as many
// steps as the file has "HIERARCH" records, so a cyclic chain read from a file ends with -3.
#include "retracking/hierarchy_records.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "results/data_group_table.hpp"
#include "matrix/incore_products.hpp"
#include "results/direct_records.hpp"
#include "results/record_access.hpp"
#include "results/superelement_references.hpp"
#include "retracking/hierarchy_path.hpp"
#include "retracking/identification_records.hpp"
#include "retracking/superelement_index.hpp"
#include "superelement/retrack_table.hpp"

namespace pelmox {
namespace {

// Writes and reads the records that describe the superelement tree of a results file. HIER74
// builds them in three passes, where the later passes read back what the earlier ones stored.
// RSUP74 and NEHR74 need those records in place: the first multiplies the matrices along one
// parent chain, the second goes through the records and fills a table of four words per position
// in array 49, with EACE74 giving each path. FIHR74 just looks up a count. Failures come back in
// IERR with message lines, and data handling errors are found by testing safe.IERR() after the
// reads.
void rsupLine(std::string_view text) { writeMessage(" " + std::string(text)); }

// The run control word: word 4 of the data block that words 13 to 15 of array 56 locate; -1
// when array 56 names no block.
Int runControlWord() {
  Int where[3] = {0, 0, 0}, ip = 13;
  NCDR01(56, ip, 3, where);
  // A data handling error also gives -1, so callers test safe.IERR() before they use the value.
  if (safe.IERR() < 0 || where[2] < 1) return -1;
  Real value = 0.0;
  Int ipt = where[1] + 3;
  // A block of 1 to 3 words has no word 4 and gives 0, not -1. A block that starts at 101 has its
  // word 4 at 104.
  if (where[2] >= 4) MARD02(where[0], ipt, 1, &value);
  return nearestInt(value);
}

// Record U of "HIERARCH" into REC (at most REC.size() words); its word count, 0 when absent.
Int readHierarch(Int u, std::vector<Real4>& rec) {
  const Int ref[1] = {u};
  Int nwg = 0, st = 0;
  // Cleared first, so words the read does not reach are 0 and not left over from the previous
  // record in this buffer.
  std::fill(rec.begin(), rec.end(), 0.0f);
  GRES73("HIERARCH", nwg, ref, 1, rec.data(), static_cast<Int>(rec.size()), st);
  // Status 7304 counts as a record read, as in EACE74. The count is cut to the buffer's size, so
  // callers can use it as an index bound.
  return st == 0 || st == 7304 ? std::min<Int>(nwg, static_cast<Int>(rec.size())) : 0;
}

// Writes REC (N words) as record U of "HIERARCH", rewriting an existing one from word 1.
Int writeHierarch(Int u, std::vector<Real4>& rec, Int n) {
  Int nrec = static_cast<Int>(rec.size()), st = 0;
  PRES73("HIERARCH", n, rec.data(), nrec, st);
  if (st == 7307) {
    const Int ref[1] = {u};
    // nrec is set again because PRES73 received it by reference. The final status is returned as
    // it is, and the callers treat just negative values as failure.
    nrec = static_cast<Int>(rec.size());
    PREM73("HIERARCH", n, ref, 1, 1, rec.data(), nrec, st);
  }
  return st;
}

}  // namespace

void FIHR74(Int IELTS, Int& NWHIER, Int& IERR) {
  IERR = 0;
  NWHIER = 0;
  const Int nwretr = ICDR00(56, 15);
  // A control word of 99 skips the lookup below, which leaves NWHIER 0 with IERR 0.
  const Int runControl = runControlWord();
  Int P57 = 0;
  if (safe.IERR() < 0) {
    IERR = -1;
  } else if (nwretr < 1) {
    IERR = -3;
  } else if (runControl != 99) {
    // Each superelement has NMPCD words, so IELTS = 3 with 40 words each starts 80 words in. An
    // IELTS of 0 or less gives S = 0 and ends with -2.
    const Int S = IELTS > 0 ? ICDR00(kMpcdArray, safe.NMPCD() * (IELTS - 1) + mpcdWord::IPMPLC) : 0;
    P57 = S > 0 ? ICDR00(kMplcdArray, S + 56) : 0;
    if (P57 < 1) IERR = -2;
    else NWHIER = ICDR00(57, P57 + 302);
    // Tested last, so that a failed read that looks like a missing pointer is reported as -1 and
    // not -2.
    if (safe.IERR() < 0) IERR = -1;
  }
  if (IERR < 0) {
    writeMessage("");
    writeMessage(" *** ERROR RETURN FROM FIHR74 *** ");
    writeMessage("     IERR  = " + intField(IERR, 5));
    writeMessage("     IELTS =" + intField(IELTS, 8) + " IP57 =" + intField(P57, 8) + "NWHIER  =" +
                 intField(NWHIER, 8));
    writeMessage("     NWRETR =" + intField(nwretr, 8));
  }
}

void HIER74(Int IELTS, Int& IERR) {
  IERR = 0;
  if (safe.IPSW09() > 3) writeMessage(" ENTERING HIER74" + intField(IELTS, 8));
  auto finish = [&](Int flag) {
    IERR = flag;
    if (IERR < 0) {
      writeMessage("");
      writeMessage(" *** ERROR RETURN FROM HIER74");
      writeMessage("     ERROR FLAG =" + intField(IERR, 5));
      writeMessage("     WITH INPUT PARAMETERS: ");
      writeMessage("     IELTS =" + intField(IELTS, 8));
    }
    if (safe.IPSW09() > 3) {
      writeMessage(" LEAVING HIER74");
      writeMessage("     IERR =" + intField(IERR, 5));
    }
  };
  auto noTables = [&] {
    writeMessage("     Pointer to MNSA, MPC and MPM not found.");
    finish(-7);
  };
  const Int runControl = runControlWord();
  if (safe.IERR() < 0) return finish(-1);
  if (runControl < 0 && ICDR00(56, 15) < 1) return noTables();
  const Int S = IELTS > 0 ? ICDR00(kMpcdArray, safe.NMPCD() * (IELTS - 1) + mpcdWord::IPMPLC) : 0;
  const Int P57 = S > 0 ? ICDR00(kMplcdArray, S + 56) : 0;
  if (P57 >= 1) {
    const Int hierWords = ICDR00(57, P57 + 302), transWords = ICDR00(57, P57 + 305);
    Int mode = 0;
    const bool split = SPLT00("GET", "SPLIT", mode) && mode > 0;
    // When the split mode is on and either word count is positive, IIFS74 does the work and the
    // three passes below are not run.
    if (split && (hierWords > 0 || transWords > 0)) {
      Int flag = 0;
      IIFS74(IELTS, flag);
      return finish(flag < 0 ? -2 : 0);
    }
  }
  const Int P = S > 0 ? ICDR00(kMplcdArray, S + 32) : 0;
  const Int NSUB = S > 0 ? ICDR00(kMplcdArray, S + 33) : 0;
  if (safe.IERR() < 0) return finish(-1);
  if (P < 1 || NSUB < 1) return noTables();
  Int st = 0;
  const Int table[1] = {NSUB};
  PTAB73("HIERARCH", table, 1, st);
  if (st < 0) return finish(-2);
  // Eight fixed words and at most NSUB subelements need NSUB + 8 words; listed is held to NSUB
  // below for this reason.
  const std::size_t size = static_cast<std::size_t>(NSUB + 9);
  std::vector<Real4> rec(size), other(size);
  // First pass: one record per node that is written.
  for (Int u = 1; u <= NSUB; ++u) {
    // The four tables run in parallel: entry P + u - 1 of each belongs to node u, and u is also
    // the reference of its record.
    const Int elt = ICDR00(32, P + u - 1), nsubs = ICDR00(33, P + u - 1);
    const Int first = ICDR00(34, P + u - 1), parent = ICDR00(35, P + u - 1);
    if (safe.IERR() < 0) return finish(-1);
    if (nsubs < 0) continue;
    const Int ias = elt > 0 ? FIAS00(elt) : 0;
    std::fill(rec.begin(), rec.end(), 0.0f);
    Int listed = 0;
    rec[1] = static_cast<Real4>(u);
    rec[6] = static_cast<Real4>(parent);
    if (ias > 0) {
      const Int seltyp = ICDR00(51, ias + iasWord::SELTYP - 1), level = ICDR00(51, ias + iasWord::LEVEL - 1);
      rec[2] = static_cast<Real4>(seltyp);
      rec[3] = level == 1 && parent == 0 && runControl != 99 ? 1.0f : 0.0f;
      rec[4] = static_cast<Real4>(level);
      listed = level == 1 ? 0 : nsubs;
    } else {
      // The -1 marks a node that stands for another, and the second pass looks for this sign. The
      // first subelement it lists is the node it stands for.
      rec[2] = -1.0f;
      rec[4] = -1.0f;
      rec[5] = static_cast<Real4>(u);
      listed = nsubs;
    }
    listed = std::min(listed, NSUB);
    rec[7] = static_cast<Real4>(listed);
    // Subelements have consecutive numbers: first = 5 with three listed puts 5, 6, 7 into rec[8]
    // to rec[10], and the word count in rec[0] is 11.
    for (Int k = 0; k < listed; ++k) rec[static_cast<std::size_t>(8 + k)] = static_cast<Real4>(first + k);
    const Int n = 8 + listed;
    rec[0] = static_cast<Real4>(n);
    st = writeHierarch(u, rec, n);
    if (st < 0) return finish(-2);
  }
  // Second pass: a node that stands for node v hands its parent to v and disappears.
  for (Int u = 1; u <= NSUB; ++u) {
    // Read again from the file, because earlier turns of this loop may have changed or deleted the
    // record. Nine words are needed, as the ninth names the node stood for.
    if (readHierarch(u, rec) < 9 || rec[2] >= 0.0f) continue;
    const Int v = nearestInt(rec[8]), p = nearestInt(rec[6]);
    Int nv = readHierarch(v, other);
    if (nv < 8) continue;
    other[6] = static_cast<Real4>(p);
    // Keeps the number of the node that disappears: it goes to TRNS74 in the third pass, and
    // RSUP74 finds the "HSUPTRAN" record by this word.
    other[5] = static_cast<Real4>(u);
    if (writeHierarch(v, other, nv) < 0) return finish(-2);
    const Int np = readHierarch(p, other);
    bool listedInParent = false;
    for (Int k = 8; k < np; ++k) {
      if (nearestInt(other[static_cast<std::size_t>(k)]) == u) {
        // If node 3 lists 7 and 7 stands for 12, then 12 gets parent 3, node 3 lists 12 in the
        // same place, and record 7 is deleted.
        other[static_cast<std::size_t>(k)] = static_cast<Real4>(v);
        listedInParent = true;
      }
    }
    // A node that its parent does not list keeps its own record.
    if (!listedInParent) continue;
    if (writeHierarch(p, other, np) < 0) return finish(-2);
    Int nwg = 0;
    const Int ref[1] = {u};
    DREC73("HIERARCH", nwg, ref, 1, st);
    if (st < 0) return finish(-2);
  }
  // Third pass: the transformation of every listed subelement.
  for (Int u = 1; u <= NSUB; ++u) {
    const Int n = readHierarch(u, rec);
    const Int elt = ICDR00(32, P + u - 1);
    if (n < 8 || rec[2] <= 0.0f || elt <= 0) continue;
    // The smaller of the stated count and the words really read, so a short record is not read
    // past its end.
    const Int count = std::min<Int>(nearestInt(rec[7]), n - 8);
    for (Int c = 1; c <= count; ++c) {
      const Int s = nearestInt(rec[static_cast<std::size_t>(7 + c)]);
      const Int ns = readHierarch(s, other);
      if (ns < 8) continue;
      // A 0 means that no other node was folded into this one, so it refers to its own number.
      if (nearestInt(other[5]) == 0) {
        other[5] = static_cast<Real4>(s);
        if (writeHierarch(s, other, ns) < 0) return finish(-2);
      }
      Int ignored = 0;
      std::array<Real4, 18> hsuptran{};
      TRNS74(elt, c, nearestInt(other[5]), hsuptran.data(), 18, ignored);
    }
  }
  // The second and third passes do not test for data handling errors on the way; they are
  // collected here.
  if (safe.IERR() < 0) return finish(-1);
  finish(0);
}

void RSUP74(Int IELT, Int IHREF, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag, std::initializer_list<std::string> lines) {
    IERR = flag;
    rsupLine("*** ERROR FROM RSUP74 ***");
    for (const std::string& l : lines) rsupLine(l);
  };
  Int st = 0;
  // Paired with CSEL73 below, which returns to occurrence IHREF after IIFS74 and the walk. For an
  // IHREF of 1 or less neither is called.
  if (IHREF > 1) {
    PSEL73(IHREF, st);
    if (st >= 0) RSEL73(st);
    if (st < 0) {
      return fail(-4, {"Cannot store pointer tables ", " IHREF =" + intField(IHREF, 8),
                       " IERS =" + intField(st, 8)});
    }
  }
  Int flag = 0;
  IIFS74(IELT, flag);
  if (flag < 0) {
    return fail(-2, {"Cannot get Input Interface data ", "Superelement =" + intField(IELT, 8),
                     "  IERR = " + intField(flag, 8)});
  }
  // T := T x H for each node from IHREF up to (not including) the top.
  std::array<Real, 16> T{}, H{}, P{};
  // Indices 0, 5, 10 and 15 are the diagonal of a 4 by 4 matrix, so T starts as the identity.
  for (int k = 0; k < 4; ++k) T[static_cast<std::size_t>(5 * k)] = 1.0;
  Int nodes = 0, nref = 0;
  Int extent[3] = {0, 0, 0};
  GNRC73("HIERARCH", nodes, extent, nref, st);
  // The larger of the record count and the group's extent, since references may have gaps. If both
  // are 0, the first step already ends with -3.
  const Int maxSteps = std::max<Int>(0, std::max(nodes, extent[0]));
  Int r = IHREF;
  for (Int step = 0;; ++step) {
    std::array<Real4, 8> hier{};
    Int nwg = 0, maxw = 8;
    const Int ref[1] = {r};
    st = 0;
    if (step >= maxSteps) st = -7306;  // more links than nodes: the chain does not end
    else GREM73("HIERARCH", nwg, ref, 1, 1, hier.data(), maxw, st);
    if (st != 0 && st != 7304) {
      return fail(-3, {"Cannot fetch HIERARCH record ", " IHREF =" + intField(r, 8),
                       " IERS  =" + intField(st, 8)});
    }
    std::array<Real4, 16> words{};
    const Int tref[1] = {nearestInt(hier[5])};
    maxw = 16;
    st = 0;
    // The 16 matrix values start at word 3, as in the "RSUPTRAN" record below. Here a status of
    // 7304 is a failure, unlike in the read above.
    GREM73("HSUPTRAN", nwg, tref, 1, 3, words.data(), maxw, st);
    if (st != 0) {
      return fail(-5, {"Cannot find HSUPTRAN with ITREF =" + intField(tref[0], 8),
                       "Error flag from GREM73 =" + intField(st, 8)});
    }
    for (std::size_t k = 0; k < 16; ++k) H[k] = words[k];
    Int merr = 0;
    // T is an input of the product, so the result goes to P first. For record 12 with parent 3,
    // whose parent is 1, T ends as H of 12 times H of 3.
    MULT10(T.data(), H.data(), P.data(), 4, 4, 4, 1, merr);
    if (merr < 0) return fail(-6, {"Cannot perform multiplication"});
    T = P;
    r = nearestInt(hier[6]);
    // Tested after the product, so the starting record's matrix is always included, while a parent
    // of 0 or 1 ends the walk before that record is read.
    if (r <= 1) break;
  }
  if (IHREF > 1) {
    Int isel = IHREF;
    CSEL73(isel, st);
    if (st != 0) {
      return fail(-7, {"Cannot restore current superelement", "in ZUFTOL database.",
                       "   IHREF = " + intField(IHREF, 8), "   IERS  = " + intField(st, 8)});
    }
  }
  const Int table[1] = {1};
  PTAB73("RSUPTRAN", table, 1, st);
  std::array<Real4, 20> rec{};
  rec[0] = 18.0f;
  rec[1] = 1.0f;
  for (std::size_t k = 0; k < 16; ++k) rec[k + 2] = static_cast<Real4>(T[k]);
  Int nrec = 20;
  st = 0;
  PRES73("RSUPTRAN", 18, rec.data(), nrec, st);
  if (st != 0) return fail(-8, {"Cannot store RSUPTRAN record. IERS =" + intField(st, 8)});
}

void NEHR74(Int IELT, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag, std::initializer_list<std::string> lines) {
    IERR = flag;
    writeMessage("");
    writeMessage("  *** ERROR RETURN FROM NEHR74 *** ");
    for (const std::string& l : lines) writeMessage(" " + l);
  };
  // Asking for 0 words gives the present end of array 49 without reserving more; the table begins
  // there.
  const Int start = IACD03(49, 0);
  Int NCARD = 0, nref = 0, st = 0;
  Int extent[3] = {0, 0, 0};
  GNRC73("HIERARCH", NCARD, extent, nref, st);
  if (st < 0 || safe.IERR() < 0)
    return fail(-2, {"     Cannot obtain the total ", "     number of HIERARCH cards",
                     "        IERR  = " + intField(st, 6)});
  // A positive status is taken as no records: the loop does not run, but the pointer to the table
  // is still stored.
  if (st > 0) NCARD = 0;
  constexpr Int kMaxPath = 20;
  // The table is reserved up to the highest position written, whichever record leads there.
  Int handled = 0, highest = 0, ref = 0, lastRef = 0;
  std::vector<Real4> rec(8);
  for (Int k = 1; k <= NCARD; ++k) {
    // The next reference that holds a record; references are read over the gaps, never past
    // the group's extent.
    bool found = false;
    while (!found) {
      ++ref;
      if (ref > std::max<Int>(extent[0], NCARD)) {
        // The negative value ends the search as an error, while a positive 7306 from GRES73 is a
        // gap to step over. With records 1, 2 and 5, the third turn reads 3, 4 and 5.
        st = -7306;
        break;
      }
      std::fill(rec.begin(), rec.end(), 0.0f);
      const Int r[1] = {ref};
      Int nwg = 0;
      GRES73("HIERARCH", nwg, r, 1, rec.data(), 8, st);
      if (st < 0) break;
      found = st != 7306;
    }
    if (!found)
      return fail(-3, {"     Cannot obtain the next HIERARCH card ",
                       "        IHREF of last record found =" + intField(lastRef, 8),
                       "        IERR  = " + intField(st, 6)});
    const Int values[4] = {nearestInt(rec[1]), nearestInt(rec[4]), nearestInt(rec[2]), nearestInt(rec[3])};
    lastRef = values[0];
    // npath goes in as the room and comes back as the length, so it is set again for each record.
    // A path longer than 20 levels ends with -4.
    Int npath = kMaxPath, flag = 0;
    Int path[kMaxPath] = {};
    EACE74(values[0], npath, path, flag);
    if (flag != 0)
      return fail(-4, {"     Cannot find the external ", "     actual element string",
                       "        IERR  = " + intField(flag, 6)});
    // Record 1 is the top, has an empty path and takes position 1; for the others TRPO70 turns the
    // path into a position.
    Int position = 1;
    if (ref != 1) {
      TRPO70(IELT, 1, npath, path, position, flag);
      if (flag != 0)
        return fail(-4, {"     Cannot find the external ", "     actual element string",
                         "        IERR  = " + intField(flag, 6)});
    }
    // Position 3 fills start + 8 to start + 11. Positions need not rise with the references, so
    // highest is tracked separately.
    Int ip = start + 4 * (position - 1);
    NCDW01(49, ip, 4, values);
    if (safe.IERR() < 0)
      return fail(-2, {"     Cannot store the hierarchy reference", "        IERR  = " + intField(safe.IERR(), 6)});
    highest = std::max(highest, position);
    ++handled;
  }
  if (handled != NCARD)
    return fail(-5, {"     Wrong number of IHREF processed", "        NCARD = " + intField(NCARD, 6),
                     "        NHIER = " + intField(handled, 6)});
  const Int used = IACD03(49, 0);
  // With start = 101 and highest = 5 the end must be 121; if it still stands at 101, 20 words are
  // reserved.
  if (used < start + 4 * highest) IACD03(49, start + 4 * highest - used);
  const Int K = IELT > 0 ? ICDR00(kMpcdArray, safe.NMPCD() * (IELT - 1) + mpcdWord::IPMPLC) : 0;
  if (K > 0) {
    Int ip = K + 48;
    // Stored after the table is filled, so an earlier failure leaves this pointer word as it was.
    SCDW00(kMplcdArray, ip, start);
  }
  if (safe.IERR() < 0 || K < 1)
    return fail(-2, {"     Cannot store the hierarchy reference", "        IERR  = " + intField(safe.IERR(), 6)});
}

}  // namespace pelmox
