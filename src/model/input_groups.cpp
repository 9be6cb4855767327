// Input groups and retained freedoms (MIGC80, SOGL80, MPIB81, MIGR80, SOBC80, MSFG80). The
// two sorts hold the group in memory while they order it and write it back in place.
#include "model/input_groups.hpp"

#include <algorithm>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "control/superelement_lookup.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "model/datagen_prints.hpp"
#include "model/stored_records.hpp"

namespace pelmox {

namespace {

void errorLines(std::string_view routine, Int flag) {
  writeMessage(" *** ERROR RETURN FROM " + std::string(routine));
  writeMessage("     ERROR FLAG =" + intField(flag, 5));
}

// ENTRY is the triple that describes a stored group: matrix-data file, address of its first word,
// number of words. SOGL80 and SOBC80 pass theirs on unchanged, so the report tells which group
// could not be sorted.
void sortErrorLines(std::string_view routine, Int flag, const std::array<Int, 3>& entry) {
  errorLines(routine, flag);
  writeMessage("     WITH INPUT PARAMETERS:");
  writeMessage("     " + intField(entry[0], 10) + intField(entry[1], 10) + intField(entry[2], 10));
}

// Reads the records of a group into RECORDS (each: count word and data words).
bool readGroup(const std::array<Int, 3>& e, std::vector<std::vector<Real>>& records) {
  records.clear();
  std::vector<Real> all(static_cast<std::size_t>(std::max<Int>(e[2], 0)));
  if (!readRealWords(e[0], e[1], e[2], all.data())) return false;
  std::size_t i = 0;
  while (i < all.size()) {
    // The count word is held between 0 and the words left after it, so a bad count can't run past
    // the group. In a group of 10 words a count of 3 at word 0 gives a record of 4 words; a count
    // of 20 at word 4 is cut to 5, a record of 6. The records thus always add up to the whole
    // group.
    const Int n = std::clamp<Int>(nearestInt(all[i]), 0, static_cast<Int>(all.size() - i - 1));
    records.emplace_back(all.begin() + static_cast<long>(i), all.begin() + static_cast<long>(i) + n + 1);
    i += static_cast<std::size_t>(n) + 1;
  }
  return true;
}

// Writes the records back over the group from its address on; the words written.
bool writeGroup(const std::array<Int, 3>& e, const std::vector<const std::vector<Real>*>& order,
                Int& written) {
  std::vector<Real> all;
  for (const auto* r : order) all.insert(all.end(), r->begin(), r->end());
  written = static_cast<Int>(all.size());
  // A total that differs from the group's length is not written, since the group has a fixed place
  // on the file. The return is still true: the caller must compare WRITTEN with the group's length
  // to notice it.
  if (written != e[2]) return true;
  Int ip = e[1];
  MAWT02(e[0], ip, written, all.data());
  return safe.IERR() >= 0;
}

// Writes LIST from the first free word of array IA and reserves it; FIRST its first word.
bool storeList(Int ia, const std::vector<Int>& list, Int& first) {
  // Asking for 0 words gives the first free word without reserving; the list is written there
  // first and reserved afterwards. An empty list writes nothing, and FIRST is still set.
  first = IACD03(ia, 0);
  if (safe.IERR() < 0) return false;
  Int ip = first;
  if (!list.empty()) NCDW01(ia, ip, static_cast<Int>(list.size()), list.data());
  const Int reserved = IACD03(ia, static_cast<Int>(list.size()));
  // The reservation must begin where the list was written. If it begins elsewhere, the reserved
  // words are not those that hold the list, and the call fails.
  return safe.IERR() >= 0 && reserved == first;
}

bool writeWord(Int ia, Int ip, Int value) {
  SCDW00(ia, ip, value);
  return safe.IERR() >= 0;
}

// MPLCD position and MPAR position of IELT.
bool elementPointers(Int IELT, Int& ipmplc, Int& ipmpar) {
  // Each element has 14 words in the MPCD array, and word 13 of them holds its position in the
  // MPLCD array; for element 2 that is word 14 + 13 = 27. Word 13 of the MPLCD entry holds in turn
  // the position in the MPAR array.
  ipmplc = ICDR00(kMpcdArray, 14 * (IELT - 1) + 13);
  ipmpar = ipmplc > 0 ? ICDR00(kMplcdArray, ipmplc + 12) : 0;
  return safe.IERR() >= 0;
}

bool groupOf(Int ipmplc, Int g, std::array<Int, 3>& entry) {
  // MPLCD word 57 points to the element's table of groups, three words to a group (file, address,
  // words). Group 4 therefore starts 9 words into the table.
  const Int ip57 = ICDR00(kMplcdArray, ipmplc + 56);
  return safe.IERR() >= 0 && readControlWords(kMladiArray, ip57 + 3 * (g - 1), 3, entry.data());
}

void printList(Int ia, Int first, Int n, std::string_view title) {
  writeMessage("1");
  writeMessage(title);
  PRII81(ia, first, n, 10);
}

}  // namespace

void MPIB81(Int& IELT, Int& IERR) {
  IERR = 0;
  // The element number is taken before anything is written, so a failure further down leaves it
  // used.
  IELT = ++safe.lastElementNumber();
  const Int ipmplc = IACD03(kMplcdArray, 10);
  std::array<Int, 14> mpcd{};
  // Word 13 is the link that elementPointers follows from an element to its MPLCD entry, and word
  // 14 is the length of the entry reserved above.
  mpcd[12] = ipmplc;
  mpcd[13] = 10;
  std::array<Int, 10> mplcd{};
  mplcd[3] = 6;
  Int ip = 14 * (IELT - 1) + 1;
  NCDW01(kMpcdArray, ip, 14, mpcd.data());
  ip = ipmplc;
  NCDW01(kMplcdArray, ip, 10, mplcd.data());
  if (safe.IERR() < 0) {
    IERR = -1;
    writeMessage("ERROR DETECTED IN KELDAT DHS");
    errorLines("MPIB80", IERR);
    return;
  }
  if (safe.IPSW08() > 3) {
    writeMessage(" MPCD FOR ELEMENT :" + intField(IELT, 8));
    PRII81(kMpcdArray, 14 * (IELT - 1) + 1, 14, 10);
    writeMessage(" MPLCD FOR ELEMENT :" + intField(IELT, 8));
    PRII81(kMplcdArray, ipmplc, 10, 10);
  }
}

// Subelement numbers must run from 1 to the number of records, so each record's slot is its
// subelement number less 1. The records are read, checked and, if out of order, written back over
// the same words.
void SOGL80(const std::array<Int, 3>& IADGEL, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    sortErrorLines("SOGL80", flag, IADGEL);
  };
  if (IADGEL[2] < 1) return fail(-3);
  std::vector<std::vector<Real>> records;
  if (!readGroup(IADGEL, records)) return fail(-1);
  Int largest = 0, lastType = 0;
  bool inPlace = true;
  for (std::size_t k = 0; k < records.size(); ++k) {
    const auto& r = records[k];
    const Int sub = r.size() > 1 ? nearestInt(r[1]) : 0;
    lastType = r.size() > 3 ? nearestInt(r[3]) : 0;
    largest = std::max(largest, sub);
    if (sub != static_cast<Int>(k) + 1) inPlace = false;
  }
  // Numbers 1, 2, 4 give three records but a largest number of 4, so they stop here. Numbers 1, 1,
  // 3 pass this test and are caught below by the slot of subelement 2 that stays empty.
  if (static_cast<Int>(records.size()) != largest) {
    writeMessage("     SUBELEMENTS ARE MISSING ON GELMNT2-RECORDS FOR" + std::string(" SUPERELEMENT ") +
                 intField(lastType, 8));
    return fail(-2);
  }
  // A group already in order is left as it is on the file, and the record lengths are not compared
  // with NWORK.
  if (inPlace) return;
  std::vector<const std::vector<Real>*> order(records.size(), nullptr);
  for (const auto& r : records) {
    if (static_cast<Int>(r.size()) > safe.NWORK()) {
      writeMessage("     NO. OF WORDS ON A GELMNT2-RECORD EXCEEDS NWORK");
      return fail(-4);
    }
    const Int sub = nearestInt(r[1]);
    if (sub >= 1 && sub <= largest) order[static_cast<std::size_t>(sub - 1)] = &r;
  }
  if (std::find(order.begin(), order.end(), nullptr) != order.end()) return fail(-5);
  Int written = 0;
  if (!writeGroup(IADGEL, order, written)) return fail(-1);
  if (written != IADGEL[2]) return fail(-5);
}

void MIGC80(Int IELT, Int LEVEL, Int& IERR) {
  IERR = 0;
  if (safe.IERR() < 0) return;
  if (safe.IPSW08() > 2)
    writeMessage(" ENTERING MIGC80     IELT =" + intField(IELT, 6) + " LEVEL =" + intField(LEVEL, 4));
  auto fail = [&](Int flag) {
    IERR = flag;
    if (flag == -3) writeMessage("ERROR DETECTED IN MPIB80");
    errorLines("MIGC80", flag);
  };
  Int ipmplc = 0, ipmpar = 0;
  if (!elementPointers(IELT, ipmplc, ipmpar)) return fail(-1);
  const bool first = LEVEL < 2;
  const Int g = first ? grp::GELMNT1 : grp::GELMNT2;
  // Position of the first node number among the data words, counted from 1: the words before it
  // describe the element itself.
  const Int firstNode = first ? 5 : 18;
  std::array<Int, 3> entry{};
  if (!groupOf(ipmplc, g, entry)) return fail(-1);
  if (!first) {
    Int f = 0;
    // The sort has to come before the walk: MSETN and MPIGC are filled in record order, so an
    // entry's position in them is the subelement number. SOGL80 refuses an empty group, so from
    // level 2 up a superelement without GELMNT2 records ends with -3.
    SOGL80(entry, f);
    if (f < 0) return fail(-3);
  }
  // MPIGC starts at 1 and gets one more entry per subelement, the place in MIGC (counted from 1)
  // where the next one's nodes begin. Two subelements of 3 and 2 nodes give 1, 4, 6: the nodes of
  // subelement k are MIGC words MPIGC(k) to MPIGC(k+1) - 1.
  std::vector<Int> msetn, mpigc = {1}, migc;
  RecordWalker walker(GroupEntry{entry[0], entry[1], entry[2]});
  Int count = 0;
  std::vector<Real> d;
  Int nias = iselty.NIAS;
  std::vector<Int> ias(static_cast<std::size_t>(5 * std::max<Int>(nias, 0)));
  if (!first && !ias.empty() && !readControlWords(iselty.IAIAS, 1, 5 * nias, ias.data()))
    return fail(-1);
  while (walker.next(count, d, std::max<Int>(firstNode, 0))) {
    if (count > safe.NWORK() || count - firstNode > safe.NIWORK()) {
      writeMessage(" LIMITS OF COMMON /WORK/ OR /IWORK/ EXCEEDED");
      return fail(-1);
    }
    if (count > static_cast<Int>(d.size())) {
      // Words of the group that follow this record's count word. For a group of 50 words at
      // address 100 and a record at 130 this is 50 - 30 - 1 = 19, so a count of 25 is cut to 19
      // and the read stays inside the group.
      const Int room = entry[2] - (walker.recordAddress() - entry[1]) - 1;
      d.assign(static_cast<std::size_t>(std::min(count, room)), 0.0);
      if (!readRealWords(entry[0], walker.recordAddress() + 1, static_cast<Int>(d.size()), d.data()))
        return fail(-1);
    }
    Int element = 0;
    if (first) {
      Int f = 0;
      // Every GELMNT1 record gets an element entry of its own, even when two records are of the
      // same kind.
      MPIB81(element, f);
      if (f < 0) return fail(-3);
    } else {
      const Int type = nearestInt(d[2]);
      // IAS holds five words per superelement, of which word 1 is the type and word 2 the element
      // number. The first entry of the type is taken; an element number of 0 counts as not found.
      for (std::size_t k = 0; k + 1 < ias.size(); k += 5)
        if (ias[k] == type) {
          element = ias[k + 1];
          break;
        }
      if (element == 0) {
        // What was built so far is written, unreserved, before the error.
        writeMessage(" *** ERROR RETURN FROM MIGC80");
        writeMessage(" SUPERELEMENT TYPE" + intField(type, 8) + " IS NOT GIVEN AS LOWER LEVEL" +
                     " SUPERELEMENT");
        IERR = -2;
        errorLines("MIGC80", IERR);
        return;
      }
    }
    msetn.push_back(element);
    for (std::size_t k = static_cast<std::size_t>(firstNode - 1); k < d.size(); ++k) {
      const Int node = nearestInt(d[k]);
      // Words of 0 or less are no nodes. They are left out before the MPIGC pointer is set, so the
      // pointers count real nodes.
      if (node > 0) migc.push_back(node);
    }
    mpigc.push_back(static_cast<Int>(migc.size()) + 1);
  }
  if (walker.failed()) return fail(-1);
  Int p14 = 0, p16 = 0, p17 = 0;
  if (!storeList(kMsetnArray, msetn, p14) || !storeList(kMpigcArray, mpigc, p16) ||
      !storeList(kMigcArray, migc, p17))
    return fail(-1);
  // The pointers and the number of subelements are recorded after all three lists are stored, so a
  // failed store leaves the element's control words as they were.
  if (!writeWord(kMplcdArray, ipmplc + 13, p14) || !writeWord(kMplcdArray, ipmplc + 15, p16) ||
      !writeWord(kMplcdArray, ipmplc + 16, p17) ||
      !writeWord(kMpcdArray, 14 * (IELT - 1) + 1, static_cast<Int>(msetn.size())))
    return fail(-1);
  if (safe.IPSW08() >= 1) {
    printList(kMsetnArray, p14, static_cast<Int>(msetn.size()), " SUBELEMENT TYPE NUMBERS (MSETN):");
    printList(kMpigcArray, p16, static_cast<Int>(mpigc.size()),
              " MATRIX OF POINTERS TO INPUT GROUP CORRESSPONDENCE (MPIGC):");
    printList(kMigcArray, p17, static_cast<Int>(migc.size()),
              " MATRIX OF INPUT GROUP CORRESPONDENCE (MIGC):");
  }
  if (safe.IPSW08() > 2) writeMessage(" LEAVING MIGC80     IERR =" + intField(IERR, 5));
}

// The map keyed by node number both sorts the records and finds a node given twice. Unlike SOGL80,
// a group already in order is written back too.
void SOBC80(const std::array<Int, 3>& IADBC, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    sortErrorLines("SOBC80", flag, IADBC);
  };
  if (IADBC[2] < 1) return fail(-3);
  std::vector<std::vector<Real>> records;
  if (!readGroup(IADBC, records)) return fail(-1);
  // Slots by node number: the scratch is sized from the largest node of the records.
  std::map<Int, const std::vector<Real>*> byNode;
  bool duplicate = false;
  for (const auto& r : records) {
    const Int node = r.size() > 1 ? nearestInt(r[1]) : 0;
    // Eight data words are a node, its number of freedoms and six codes, which is as much as
    // MIGR80 reads of a record.
    if (node < 1 || r.size() > 9) {
      writeMessage(node < 1 ? "     BNBCD RECORD WITH A NODE NUMBER BELOW 1:" + intField(node, 10)
                            : "     BNBCD RECORD WITH MORE THAN 8 DATA WORDS FOR NODE" + intField(node, 10));
      return fail(-4);
    }
    if (!byNode.emplace(node, &r).second) duplicate = true;
  }
  // Tested after the loop, so a bad record anywhere in the group is reported (-4) ahead of a
  // duplicate (-5).
  if (duplicate) return fail(-5);
  std::vector<const std::vector<Real>*> order;
  for (const auto& [node, r] : byNode) order.push_back(r);
  Int written = 0;
  if (!writeGroup(IADBC, order, written)) return fail(-1);
  if (written != IADBC[2]) return fail(-5);
}

void MIGR80(Int IELT, Int& IERR) {
  IERR = 0;
  if (safe.IERR() < 0) return;
  if (safe.IPSW08() > 2) writeMessage(" ENTERING MIGR80     IELT =" + intField(IELT, 6));
  auto fail = [&](Int flag) {
    IERR = flag;
    errorLines("MIGR80", flag);
  };
  Int ipmplc = 0, ipmpar = 0;
  if (!elementPointers(IELT, ipmplc, ipmpar)) return fail(-1);
  const Int level = ICDR00(kMpcdArray, 14 * (IELT - 1) + 2);
  if (safe.IERR() < 0) return fail(-1);
  Int ksolm = 0, isolm = 0;
  std::array<Real, 14> arr{};
  Int found = 0, f = 0;
  CARD80("SOLM", IELT, 14, arr, found, f);
  // A status of -3 for the element's own SOLM card is let through; below level 2 the card for
  // element 0 is then looked up instead, where any failure counts.
  if (f < 0 && f != -3) return fail(-1);
  if (f == 0 && found > 0) {
    ksolm = found;
    isolm = nearestInt(arr[1]);
  } else if (level < 2) {
    CARD80("SOLM", 0, 14, arr, found, f);
    if (f < 0) return fail(-1);
    ksolm = found;
    if (found > 0) isolm = nearestInt(arr[1]);
  }
  CARD80("EIGA", 0, 14, arr, found, f);
  if (f < 0) return fail(-1);
  if (found > 0 && level == 1) ksolm = 1;

  std::array<Int, 3> bnbcd{}, bldep{};
  if (!groupOf(ipmplc, grp::BNBCD, bnbcd) || !groupOf(ipmplc, grp::BLDEP, bldep)) return fail(-1);
  // SOBC80 refuses an empty group, so a superelement without BNBCD records leaves here with IERR 0
  // and nothing written, its freedom counts in MPAR included.
  if (bnbcd[2] < 1) return;
  const bool haveBldep = bldep[2] > 0;
  SOBC80(bnbcd, f);
  if (f < 0) return fail(-1);
  std::vector<Int> migs, migr, migro;
  Int specified = 0, retained = 0;
  bool dependent = false;
  RecordWalker walker(GroupEntry{bnbcd[0], bnbcd[1], bnbcd[2]});
  Int count = 0;
  std::vector<Real> d;
  while (walker.next(count, d, 8)) {
    const Int node = nearestInt(d[0]);
    // The limit of 6 keeps the code index below at 7 or less, inside the 8 words asked for.
    const Int ndof = std::clamp<Int>(nearestInt(d[1]), 0, 6);
    std::vector<Int> s, r, ro;
    Int unknown = -1;
    bool recordDependent = false;
    // Freedoms are stored negative to tell them from the node number ahead of them, which SOBC80
    // has made sure is positive. With KSOLM and ISOLM 0, node 12 with codes 1, 0, 3, 4 gives MIGS
    // 12, -1 and MIGR 12, -3, -4, and with BLDEP records MIGRO 12, -4. With KSOLM 1 freedom 3
    // moves to MIGS.
    for (Int i = 1; i <= ndof; ++i) {
      const Int code = nearestInt(d[static_cast<std::size_t>(1 + i)]);
      if (code == 0) continue;
      if (code == 1 || code == 2) {
        s.push_back(-i);
      } else if (code == 3) {
        if (ksolm > 0) s.push_back(-i);
        else r.push_back(-i), recordDependent = true;
      } else if (code == 4) {
        if (isolm < 1) r.push_back(-i), ro.push_back(-i);
      } else {
        unknown = code;
      }
    }
    // The node's freedoms are still in local lists here, so skipping it leaves the matrices and
    // the counts untouched. The walk goes on to report further nodes, and IERR keeps the 1 unless
    // a failure replaces it.
    if (unknown != -1) {
      writeMessage("");
      writeMessage(" *** ERROR *** UNKNOWN BOUNDARY CONDTION TYPE:" + intField(unknown, 6) +
                   " FOR NODE" + intField(node, 10));
      IERR = 1;
      continue;
    }
    dependent = dependent || recordDependent;
    auto add = [&](std::vector<Int>& m, const std::vector<Int>& v) {
      if (v.empty()) return;
      m.push_back(node);
      m.insert(m.end(), v.begin(), v.end());
    };
    add(migs, s);
    add(migr, r);
    if (haveBldep) add(migro, ro);
    specified += static_cast<Int>(s.size());
    retained += static_cast<Int>(r.size());
  }
  if (walker.failed()) return fail(-1);
  // With KSOLM above 0 code 3 is taken as specified and never marks a freedom as dependent, so
  // BLDEP records alone are accepted then. The test stands ahead of the first write, so a mismatch
  // changes no control matrix.
  if ((!dependent && haveBldep && ksolm < 1) || (dependent && !haveBldep)) {
    fail(-2);
    writeMessage("     LINEAR DEPENDENT DOFS ARE GIVEN ONLY ON BLDEP- OR " +
                 std::string("ONLY ON BNBCD- RECORDS"));
    writeMessage("     IBNBCD :" + intField(dependent ? 1 : 0, 3) + " IBLDEP :" +
                 intField(haveBldep ? 1 : 0, 3));
    return;
  }
  // MSFG80 reads these two counts back to work out the remaining freedoms, so it has to run after
  // this routine.
  if (!writeWord(kMparArray, ipmpar + 12, specified) || !writeWord(kMparArray, ipmpar + 14, retained))
    return fail(-1);
  struct Out {
    const std::vector<Int>& list;
    Int array, lengthWord;
    const char* title;
  };
  const Out outs[] = {
      {migs, kMigsArray, 2, " MATRIX OF INPUT GROUPS WITH SPECIFIED FREEDOMS (MIGS)"},
      {migr, kMigrArray, 3, " MATRIX OF INPUT GROUPS WITH RETAINED FREEDOMS (MIGR):"},
      {migro, kMigroArray, 24, " MATRIX OF INPUT GROUPS WITH RETAINED FREEDOMS (MIGRO):"}};
  for (const Out& o : outs) {
    // An empty list leaves its MPLCD pointer and MPAR length as they stand.
    if (o.list.empty()) continue;
    Int first = 0;
    // The array number doubles as the number of the MPLCD word that points to the list: MIGS is
    // array 18 and its pointer is word 18, at offset 17.
    if (!storeList(o.array, o.list, first) || !writeWord(kMplcdArray, ipmplc + o.array - 1, first) ||
        !writeWord(kMparArray, ipmpar + o.lengthWord - 1, static_cast<Int>(o.list.size())))
      return fail(-1);
    if (safe.IPSW08() >= 1) printList(o.array, first, static_cast<Int>(o.list.size()), o.title);
  }
  if (safe.IPSW08() > 2) writeMessage(" LEAVING MIGR80     IERR =" + intField(IERR, 5));
}

void MSFG80(Int IELT, Int& IERR) {
  IERR = 0;
  if (safe.IERR() < 0) return;
  if (safe.IPSW08() > 2) writeMessage(" ENTERING MSFG80     IELT =" + intField(IELT, 6));
  auto fail = [&](Int flag) {
    IERR = flag;
    errorLines("MSFG80", flag);
  };
  Int ipmplc = 0, ipmpar = 0;
  if (!elementPointers(IELT, ipmplc, ipmpar)) return fail(-1);
  std::array<Int, 3> gnode{};
  if (!groupOf(ipmplc, grp::GNODE, gnode)) return fail(-1);
  // MSFIG is a running sum that starts at 1: nodes of 6, 3 and 6 freedoms give 1, 7, 10, 16. A
  // node's first freedom is its own entry, and the last entry less 1 is the total.
  std::vector<Int> msfig = {1}, mtdi, external;
  RecordWalker walker(GroupEntry{gnode[0], gnode[1], gnode[2]});
  Int count = 0;
  std::vector<Real> d;
  Int flag = 0;
  for (Int n = 1; walker.next(count, d, 4); ++n) {
    // Internal node numbers must be 1, 2, 3 and so on, because MSFIG and the external numbers are
    // looked up by position.
    if (nearestInt(d[1]) != n) {
      writeMessage("     GNODE-RECORDS ARE NOT IN CORRECT SEQUENCE");
      flag = -3;
      break;
    }
    const Int ndof = nearestInt(d[2]);
    msfig.push_back(msfig.back() + std::max<Int>(ndof, 0));
    external.push_back(nearestInt(d[0]));
    if (ndof < 0 || ndof > 10) {
      writeMessage("     NODE" + intField(n, 10) + " HAS" + intField(ndof, 6) +
                   " DEGREES OF FREEDOM (0 TO 10 ALLOWED)");
      flag = -2;
      break;
    }
    Int code = nearestInt(d[3]);
    bool badDigit = false;
    for (Int j = 1; j <= ndof; ++j) {
      Int t = j;
      // The code has one decimal digit per freedom, first freedom leftmost. For 3 freedoms and
      // code 135 the powers 100, 10, 1 give types 1, 3, 5. A digit too many, 1135, gives 11 first
      // and one too few, 35, gives 0, so both are refused. Code 0 gives types 1, 2, 3.
      if (code >= 1) {
        Int power = 1;
        for (Int k = 0; k < ndof - j; ++k) power = power > (Int(1) << 58) / 10 ? power : power * 10;
        t = code / power;
        code %= power;
        if (t < 1 || t > 6) badDigit = true;
      }
      mtdi.push_back(t);
    }
    if (badDigit) {
      writeMessage("     NODE" + intField(n, 10) + " HAS A FREEDOM-TYPE CODE" +
                   intField(nearestInt(d[3]), 12) + " WITH TYPES OUTSIDE 1 TO 6");
      flag = -2;
      break;
    }
  }
  if (walker.failed()) return fail(-1);
  // Bad input ends the routine before anything is stored, so the lists gathered up to the bad node
  // are dropped.
  if (flag != 0) return fail(flag);
  Int p15 = 0, p55 = 0, p77 = 0;
  // The starts of arrays 77 and 55 are noted before any list is stored and compared afterwards; a
  // difference means that one of them grew in between.
  const Int first77 = IACD03(kExternalNodeArray, 0), first55 = IACD03(kMtdiArray, 0);
  if (safe.IERR() < 0 || !storeList(kMsfigArray, msfig, p15)) return fail(-1);
  if (!storeList(kExternalNodeArray, external, p77) || !storeList(kMtdiArray, mtdi, p55))
    return fail(safe.IERR() < 0 ? -1 : -4);
  if (p77 != first77 || p55 != first55) return fail(-4);
  const Int nnod = static_cast<Int>(external.size());
  // The counts left by MIGR80 are taken off the total: with 15 freedoms, 3 specified and 2
  // retained, MPAR word 14 becomes 16 - 1 - 2 - 3 = 10.
  const Int nsf = ICDR00(kMparArray, ipmpar + 12), nrf = ICDR00(kMparArray, ipmpar + 14);
  if (!writeWord(kMplcdArray, ipmplc + 14, p15) || !writeWord(kMplcdArray, ipmplc + 54, p55) ||
      !writeWord(kMplcdArray, ipmplc + 76, p77) || !writeWord(kMparArray, ipmpar, nnod) ||
      !writeWord(kMparArray, ipmpar + 13, msfig.back() - 1 - nrf - nsf))
    return fail(-1);
  if (safe.IPSW08() >= 1) {
    // MSFIG has one entry more than there are nodes, the closing sum.
    printList(kMsfigArray, p15, nnod + 1, " SUMMED FREEDOMS PER INPUT GROUP (MSFIG):");
    printList(kMtdiArray, p55, static_cast<Int>(mtdi.size()),
              " MATRIX OF TYPE OF DOFS OF INPUT GROUPS (MTDI):");
  }
  if (safe.IPSW08() > 2) writeMessage(" LEAVING MSFG80     IERR =" + intField(IERR, 5));
}

}  // namespace pelmox
