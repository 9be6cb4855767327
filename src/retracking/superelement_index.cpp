// Superelement index. CTRI78 follows the path of an occurrence through the stored "HIERARCH"
// records of the root superelement; a path read from the control data is first turned into
// the path the records know (levels the tree does not count left out). Paths are held in at
// most 100 words. FTRI78 reads what CTRI78 stored; TRNS74 copies a subelement's placement into
// its "HSUPTRAN" record.
#include "retracking/superelement_index.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "control/superelement_lookup.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "retracking/superelement_path.hpp"
#include "retracking/superelement_path.hpp"
#include "results/record_access.hpp"
#include "shell/print_module.hpp"
#include "superelement/retrack_table.hpp"

namespace pelmox {
namespace {

// Splits the caller's work array: words 0 to 99 of IARR hold the path and the HIERARCH table
// starts at word 100, so a path longer than this would run into the table.
constexpr Int kPathRoom = 100;

// A message for the print file (after one blank line) and the maintenance file.
void printAndLog(const std::string& text) {
  CHGLIN(1);
  WRLINE(std::string_view(text));
  writeMessage(text);
}

}  // namespace

// Puts the real HIEP78 and HIEX78 behind the replaceable readers. CTRI78 calls this when either of
// the two is empty, and both are then set, so a substitute has to be given for both to stay in
// place.
void resetHierarchyReaders() {
  hierarchyReaders.table = [](Int i, Int n, Int* h, Int& nh, Int& f, Int& e) { HIEP78(i, n, h, nh, f, e); };
  hierarchyReaders.walk = [](Int n, const Int* p, Int nh, const Int* h, Int f, Int& s, Int& t, Int& e) {
    HIEX78(n, p, nh, h, f, s, t, e);
  };
}

// Finds the HIERARCH index of IELT below IELTS. At level 1 the index itself comes back in INDEX;
// at higher levels each entry of IELT's block in array 84 gets its own index stored and INDEX
// stays 0. INDEX -1 means no path or no records at level 1, -2 an index or records not found, -3
// an error. Positive IERR values are warnings that keep the INDEX already set.
void CTRI78(Int IELTS, Int IELT, Int IPMPAI, Int* IARR, Int NARR, Int& INDEX, Int& IERR) {
  if (!hierarchyReaders.table || !hierarchyReaders.walk) resetHierarchyReaders();
  IERR = 0;
  INDEX = 0;
  std::vector<std::string> extra;  // lines printed before the warning block
  if (safe.IPSW07() > 3) {
    writeMessage(" ENTERING CTRI78");
    writeMessage("     IELTS =" + intField(IELTS, 8) + " IELT =" + intField(IELT, 8) + " IPMPAI =" +
                 intField(IPMPAI, 9) + " NARR =" + intField(NARR, 7));
  }
  Int npath = 0;
  // Reads the NPATH path words of IELT below IELTS and turns them into the records' path;
  // false with IERR set on failure.
  Int b = 0;
  auto readPath = [&]() -> bool {
    // Tested before the read, because NCDR01 puts npath words straight into IARR.
    if (npath > NARR) {
      extra.push_back("     NWR =" + intField(npath, 8));
      IERR = -7;
      return false;
    }
    if (npath < 1) return true;
    Int ip = b;
    NCDR01(37, ip, npath, IARR);
    if (safe.IERR() < 0) {
      IERR = -1;
      return false;
    }
    Int row = 0, flag = 0;
    TRPO70(IELTS, 0, npath, IARR, row, flag);
    // The room goes in and the length of the converted path comes back in the same variable. That
    // length replaces npath, since the conversion can leave levels out.
    Int room = std::min<Int>(NARR, kPathRoom);
    if (flag >= 0) IACE70(IELTS, 1, row, room, IARR, flag);
    if (flag < 0) {
      IERR = -2;
      return false;
    }
    npath = room;
    if (npath > kPathRoom) {
      extra.push_back("     NWP =" + intField(0, 8) + " NWR =" + intField(npath, 8));
      IERR = -4;
      return false;
    }
    return true;
  };
  // Flag 2 is positive, so the closing block leaves the INDEX set by the caller of this lambda as
  // it is. Level 1 also puts the message on the print file; the higher levels only log it.
  auto noRecords = [&](bool onPrint) {
    writeMessage("");
    const std::string a = "     HIERARCH records do not exist", c = "     Cannot print superelement index";
    if (onPrint) {
      printAndLog(a);
      WRLINE(std::string_view(c));
      writeMessage(c);
    } else {
      writeMessage(a);
      writeMessage(c);
    }
    IERR = 2;
  };
  // The body runs as a lambda called on the spot, so that a return at any depth sets IERR and
  // still reaches the common reporting below.
  [&] {
    const Int lv = elementEntryWord(IELT, 2);
    const Int u = readMplcdSlot(mplcdStart(IELT), 84);
    if (safe.IERR() < 0) return void(IERR = -1);
    // Array 36 holds start addresses, and the next start ends this path: words 41 and 44 give b =
    // 41 and npath = 3. Equal starts give an empty path, a descending pair gives -3. IPMPAI 0 also
    // leaves the path empty.
    if (IPMPAI != 0) {
      Int be[2] = {0, 0}, ip = IPMPAI;
      NCDR01(36, ip, 2, be);
      if (safe.IERR() < 0) return void(IERR = -1);
      b = be[0];
      npath = be[1] - be[0];
      if (npath < 0) {
        extra.push_back("     NWR =" + intField(npath, 8));
        return void(IERR = -3);
      }
    }
    // The block at u begins with its number of entries E, then E offsets, then the entries. A
    // level 1 superelement must have none and a higher one at least one; otherwise the flag is -6.
    const Int E = u >= 1 ? ICDR00(84, u) : 0;
    if (safe.IERR() < 0) return void(IERR = -1);
    Int nhier = 0, ifh = 0, flag = 0;
    // With NARR of 100 or less the room for the table is 0, and it is the reader that has to cope
    // with that.
    Int* hiep = IARR + kPathRoom;
    const Int room = std::max<Int>(NARR - kPathRoom, 0);
    if (lv == 1) {
      if (E != 0) {
        extra.push_back("     LEVEL =" + intField(lv, 5) + " NPATH =" + intField(E, 8));
        return void(IERR = -6);
      }
      if (npath == 0) {
        INDEX = -1;
        return;
      }
      if (!readPath()) return;
      hierarchyReaders.table(IELTS, room, hiep, nhier, ifh, flag);
      if (flag < 0) return void(IERR = -2);
      if (nhier == 0) {
        INDEX = -1;
        return noRecords(true);
      }
      Int isetyp = 0;
      hierarchyReaders.walk(npath, IARR, 2 * nhier, hiep, ifh, INDEX, isetyp, flag);
      if (flag < 0) return void(IERR = -2);
      // A walk that ends without an index is a warning, not an error: INDEX -2 survives because
      // only a negative IERR turns it into -3.
      if (INDEX == 0) {
        INDEX = -2;
        printAndLog("     Superelement index is not stored in HIERARCH");
        IERR = 1;
      }
      return;
    }
    if (E < 1) {
      extra.push_back("     LEVEL =" + intField(lv, 5) + " NPATH =" + intField(E, 8));
      return void(IERR = -6);
    }
    // One table serves all E entries, so it is read before the loop and must stay intact behind
    // the path while the entries are walked.
    hierarchyReaders.table(IELTS, room, hiep, nhier, ifh, flag);
    if (flag < 0) return void(IERR = -2);
    if (nhier == 0) {
      INDEX = -2;
      return noRecords(false);
    }
    if (!readPath()) return;
    // Each entry holds type, index, path length L and L path words. With u = 200, E = 3 and offset
    // 0, N is 204: type at 204, index at 205, length at 206 and path from 207.
    for (Int k = 1; k <= E; ++k) {
      const Int o = ICDR00(84, u + k);
      const Int N = u + E + o + 1;
      const Int T = ICDR00(84, N), L = ICDR00(84, N + 2);
      if (safe.IERR() < 0) return void(IERR = -1);
      // The joined path has to fit both the path part of IARR and NARR. With npath = 98 an entry
      // of L = 3 is refused, as its last word would fall on the table.
      if (L < 0 || npath + L > kPathRoom || npath + L > NARR) {
        extra.push_back("     NWP =" + intField(L, 8) + " NWR =" + intField(npath, 8));
        return void(IERR = -4);
      }
      Int ip = N + 3;
      // The entry's words go behind the common head and overwrite those of the entry before. npath
      // itself does not change, so the head is read only once.
      if (L > 0) NCDR01(84, ip, L, IARR + npath);
      if (safe.IERR() < 0) return void(IERR = -1);
      Int indsel = 0, isetyp = 0;
      hierarchyReaders.walk(npath + L, IARR, 2 * nhier, hiep, ifh, indsel, isetyp, flag);
      if (flag < 0) return void(IERR = -2);
      // The type at the end of the walk must be the one stored in the entry. This is tested before
      // the zero index, so a walk that fails on both counts gives -5, not 1.
      if (isetyp != T) {
        extra.push_back("     ISETYP =" + intField(T, 8) + " ISETST =" + intField(isetyp, 8));
        std::string line;
        for (Int j = 0; j < npath + L; ++j) {
          // Lists the joined path eight words to a line; ten words give lines of eight and two.
          line += intField(IARR[j], 10);
          if (j % 8 == 7 || j + 1 == npath + L) {
            extra.push_back(line);
            line.clear();
          }
        }
        return void(IERR = -5);
      }
      if (indsel == 0) {
        INDEX = -2;
        printAndLog("     Superelement index is not stored in HIERARCH");
        return void(IERR = 1);
      }
      // The index goes into the entry's second word, where FTRI78 picks it up. Entries done before
      // a later one fails keep theirs.
      ip = N + 1;
      SCDW00(84, ip, indsel);
      if (safe.IERR() < 0) return void(IERR = -1);
    }
  }();
  if (IERR != 0) {
    for (const std::string& l : extra) writeMessage(l);
    writeMessage(" *** WARNING FROM CTRI78");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     IELTS =" + intField(IELTS, 8) + " IELT =" + intField(IELT, 8) + " IPMPAI =" +
                 intField(IPMPAI, 9) + " NARR =" + intField(NARR, 7));
    // The data handling flag is cleared once reported, so the caller learns of the failure from
    // IERR and INDEX alone.
    safe.IERR() = 0;
    if (IERR < 0) {
      INDEX = -3;
      printAndLog("     Superelement indeces cannot be created");
    }
    writeMessage("     INDEX =" + intField(INDEX, 3));
  }
  if (safe.IPSW07() > 3) writeMessage(" LEAVING  CTRI78");
  if (safe.IPSW07() > 4) {
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     IERR =" + intField(IERR, 5) + " INDEX =" + intField(INDEX, 3));
  }
}

// Fills LTRIP with superelement type, index and external node number. A positive INDEX is used as
// given with the type of IELT; INDEX 0, or a higher level with a slot-85 block, goes through the
// node's entry in arrays 85 and 84; otherwise only the node number is found and type and index
// stay 0.
void FTRI78(Int IELT, Int NODE, Int INDEX, Int* LTRIP, Int& ISTAT, Int& IERR) {
  IERR = 0;
  ISTAT = 0;
  LTRIP[0] = LTRIP[1] = LTRIP[2] = 0;
  std::string extra;
  [&] {
    const Int e = mplcdStart(IELT);
    const Int ipnox = readMplcdSlot(e, 77), u = readMplcdSlot(e, 84), v = readMplcdSlot(e, 85);
    const Int lv = elementEntryWord(IELT, 2);
    if (safe.IERR() < 0) return void(IERR = -1);
    // NODE counts from 1, so node 1 is at ipnox itself. Being a lambda, it reads only after the
    // callers below have checked ipnox.
    auto external = [&] { return ICDR00(77, ipnox + NODE - 1); };
    if (INDEX > 0) {
      const Int ias = FIAS00(IELT);
      if (ias <= 0 || safe.IERR() < 0) return void(IERR = -1);
      const Int seltyp = ICDR00(iselty.IAIAS, ias + iasWord::SELTYP - 1);
      const Int level = ICDR00(iselty.IAIAS, ias + iasWord::LEVEL - 1);
      if (safe.IERR() < 0) return void(IERR = -1);
      if (level != 1 || lv != 1) {
        extra = "     LEVEL =" + intField(lv, 5) + " LEVTST =" + intField(level, 5);
        return void(IERR = -4);
      }
      if (ipnox <= 0) {
        extra = "     IPNOX =" + intField(ipnox, 8);
        return void(IERR = -3);
      }
      LTRIP[0] = seltyp;
      LTRIP[1] = INDEX;
      LTRIP[2] = external();
      if (safe.IERR() < 0) IERR = -1;
      return;
    }
    if (INDEX == 0 || (lv > 1 && v > 0)) {
      // Array 85 has two words a node, external number and entry offset: for v = 50 and NODE = 3
      // they are words 54 and 55. The offset leads to the entry by the same sum as in CTRI78.
      LTRIP[2] = ICDR00(85, v + 2 * NODE - 2);
      const Int o = ICDR00(85, v + 2 * NODE - 1);
      if (safe.IERR() < 0) return void(IERR = -1);
      if (INDEX < 0) ISTAT = -3;
      // Offset 0 is the first entry and valid for INDEX 0, but counts as no entry when INDEX is
      // negative. The node number already in LTRIP is kept.
      if (o < 0 || u <= 0 || (INDEX < 0 && o == 0)) {
        ISTAT = -3;
        return;
      }
      const Int E = ICDR00(84, u), N = u + E + o + 1;
      LTRIP[0] = ICDR00(84, N);
      if (INDEX == 0) LTRIP[1] = ICDR00(84, N + 1);
      // An unreadable entry costs only type and index. IERR 1 is positive, so ISTAT stays -3 and
      // is not changed to -5.
      if (safe.IERR() < 0) {
        LTRIP[0] = LTRIP[1] = 0;
        ISTAT = -3;
        IERR = 1;
      }
      return;
    }
    if (ipnox <= 0) {
      extra = "     IPNOX =" + intField(ipnox, 8);
      return void(IERR = -3);
    }
    LTRIP[2] = external();
    if (safe.IERR() < 0) return void(IERR = -1);
    if (lv > 1) ISTAT = -4;
  }();
  if (IERR < 0) ISTAT = -5;
  if (IERR != 0) {
    if (!extra.empty()) writeMessage(extra);
    writeMessage(" *** WARNING FROM FTRI78");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5) + " ISTAT = " + intField(ISTAT, 3));
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     IELT =" + intField(IELT, 8) + " NODE =" + intField(NODE, 7) + " INDEX =" +
                 intField(INDEX, 3));
    writeMessage("     LTRIP =" + intField(LTRIP[0], 8) + intField(LTRIP[1], 3) + intField(LTRIP[2], 8));
    safe.IERR() = 0;
  }
}

// Copies the IP49-th group of four words from the slot-49 block: IP49 = 3 starts at c + 8. Without
// a block the result is four zeros and no error. An IP49 below 1 reads nothing and so ends in -3,
// like a group whose first word is not positive. The data handling flag is not cleared here.
void HREF74(Int IELTS, Int IP49, Int* NEHR, Int& IERR) {
  IERR = 0;
  NEHR[0] = NEHR[1] = NEHR[2] = NEHR[3] = 0;
  const Int c = readMplcdSlot(mplcdStart(IELTS), 49);
  Int first = 0;
  if (safe.IERR() >= 0 && c > 0) {
    first = ICDR00(49, c);
    Int ip = c + (IP49 - 1) * 4;
    if (IP49 >= 1) NCDR01(49, ip, 4, NEHR);
    if (safe.IERR() < 0) IERR = -1;
    else if (NEHR[0] <= 0) IERR = -3;
  } else if (safe.IERR() < 0) {
    IERR = -1;
  }
  if (IERR < 0) {
    writeMessage(" *** ERROR RETURN FROM HREF74 *** ");
    writeMessage("     IERR  = " + intField(IERR, 5));
    writeMessage("     IELTS =" + intField(IELTS, 8) + " IP49 =" + intField(IP49, 8));
    writeMessage("     NEHR  =" + intField(first, 8) + intField(NEHR[0], 8) + intField(NEHR[1], 8) +
                 intField(NEHR[2], 8) + intField(NEHR[3], 8));
  }
}

// Writes the placement of subelement ISUBNO of IELTM as an 18-word HSUPTRAN record under ITREF.
// REC must have room for all 18 words.
void TRNS74(Int IELTM, Int ISUBNO, Int ITREF, Real4* REC, Int, Int& IERR) {
  IERR = 0;
  if (safe.IPSW07() > 0) {
    writeMessage(" ENTERING TRNS74 ROUTINE FOR HSUPTRAN RECORD");
    writeMessage("     IELTM =" + intField(IELTM, 5) + ", ISUBNO =" + intField(ISUBNO, 8) + ", ITREF =" +
                 intField(ITREF, 8));
  }
  [&] {
    const Int n = elementEntryWord(IELTM, 1);
    const Int p57 = readMplcdSlot(mplcdStart(IELTM), 57);
    if (safe.IERR() < 0) return void(IERR = -1);
    if (n <= 0) return void(IERR = -7405);
    if (ISUBNO < 1 || ISUBNO > n) return void(IERR = -7406);
    Int group[3] = {0, 0, 0}, ip = p57 + 144;  // GELMNT2 is data group 49
    if (p57 > 0) NCDR01(57, ip, 3, group);
    if (safe.IERR() < 0) return void(IERR = -1);
    // Each stored record: its count word L and L data words; the next begins L + 1 further on.
    Int address = group[1];
    std::array<Real, 17> words{};
    // Records differ in length, so the wanted one is reached only by stepping over those before
    // it; the last one read stays in words. A count of 16 moves the address on by 17.
    for (Int i = 1; i <= ISUBNO; ++i) {
      Int ipt = address;
      // All 17 words must lie inside the group: with start 1 and length 34 a record at 18 just
      // fits. A missing group leaves address 0 and fails here too.
      if (address < 1 || address + 17 > group[1] + group[2]) return void(IERR = -1);
      MARD02(group[0], ipt, 17, words.data());
      if (safe.IERR() < 0) return void(IERR = -1);
      const Int L = nearestInt(words[0]);
      if (L < 16) return void(IERR = -1);
      address += L + 1;
    }
    std::fill(REC, REC + 18, 0.0f);
    REC[0] = 18.0f;
    REC[1] = static_cast<Real4>(ITREF);
    // Four columns of three values, words 5 to 16, become the columns of a 4 by 4 matrix from
    // REC[2] on. The fill above leaves the fourth row zero, and REC[17] is its last element.
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 3; ++r) REC[2 + 4 * c + r] = static_cast<Real4>(words[static_cast<std::size_t>(5 + 3 * c + r)]);
    REC[17] = 1.0f;
    Int nrec = 18, st = 0;
    PRES73("HSUPTRAN", 18, REC, nrec, st);
    // On status 7307 the record is stored again through PREM73 with ITREF as its reference. If
    // that works, 7307 is put back so that the caller still sees it; other non-negative statuses
    // are returned as 0.
    if (st == 7307) {
      const Int ref[1] = {ITREF};
      nrec = 18;
      PREM73("HSUPTRAN", 18, ref, 1, 1, REC, nrec, st);
      if (st >= 0) st = 7307;
    }
    IERR = st < 0 || st == 7307 ? st : 0;
  }();
  if (IERR < 0) {
    writeMessage(" *** ERROR RETURN FROM TRNS74 ");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     IELTM =" + intField(IELTM, 5) + ", ISUBNO =" + intField(ISUBNO, 8) + ", ITREF =" +
                 intField(ITREF, 8));
  }
  if (safe.IPSW07() > 0) writeMessage(" LEAVING  TRNS74");
}

}  // namespace pelmox
