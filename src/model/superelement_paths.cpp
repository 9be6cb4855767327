// PATH80. A path record is (SELTYP of the first-level superelement at its end, 0, length L, L
// steps: the subelement's position here, then its position within its parent, and so on). A
// first-level subelement gets one record of length 1; the nodes a higher-level subelement
// reaches through one of its own paths share one new record, one step longer. The first
// subelement that reaches a node decides its path. The limits of the path work area (9,999
// paths, 100,000 record words) are checked and end the routine with -9.
#include "model/superelement_paths.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "model/input_groups.hpp"
#include "model/stored_records.hpp"
#include "model/subelement_data.hpp"

namespace pelmox {

namespace {

constexpr Int kIapathArray = 84, kIanofArray = 85;
constexpr Int kMsearc = 10000;       // paths of one subelement
constexpr Int kMaxPaths = 9999;      // paths of one superelement
constexpr Int kMaxRecordWords = 100000;

}  // namespace

void PATH80(Int IELTM, Int& IERR) {
  IERR = 0;
  const Int ipsw = safe.IPSW08();
  if (ipsw > 2) writeMessage(" ENTERING PATH80   IELTM =" + intField(IELTM, 8));
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** WARNING FROM PATH80");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     IELTM =" + intField(IELTM, 8));
  };
  const Int ipmplc = topology::mplcdOf(IELTM);
  if (ipmplc < 1) return fail(-1);
  const Int nig = ICDR00(11, 14 * (IELTM - 1) + 1);
  const Int ip13 = topology::slotOf(ipmplc, 13);
  if (safe.IERR() < 0 || ip13 < 1 || nig < 1) return fail(-1);
  const Int nnod = ICDR00(13, ip13);
  std::vector<Int> msetn, mpigc, migc;
  if (safe.IERR() < 0 || nnod < 1 ||
      !topology::readWords(kMsetnArray, topology::slotOf(ipmplc, kMsetnArray), nig, msetn) ||
      !topology::readWords(kMpigcArray, topology::slotOf(ipmplc, kMpigcArray), nig + 1, mpigc))
    return fail(-1);
  // The node lists must run in order from the first word of MIGC.
  if (mpigc.front() != 1 || !std::is_sorted(mpigc.begin(), mpigc.end())) return fail(-9);
  if (!topology::readWords(kMigcArray, topology::slotOf(ipmplc, kMigcArray), mpigc.back() - 1, migc)) return fail(-1);
  const Int ianofAt = IACD03(kIanofArray, 2 * nnod);
  if (safe.IERR() < 0) return fail(-1);
  std::vector<Int> ianof(static_cast<std::size_t>(2 * nnod), 0);
  std::vector<Int> starts, area;  // path start pointers (from 1) and the record area
  auto append = [&](const std::vector<Int>& record) {
    if (static_cast<Int>(starts.size()) >= kMaxPaths ||
        static_cast<Int>(area.size() + record.size()) > kMaxRecordWords)
      return false;
    starts.push_back(static_cast<Int>(area.size()) + 1);
    area.insert(area.end(), record.begin(), record.end());
    return true;
  };

  std::array<Int, 3> gel{};
  if (!topology::groupOf(IELTM, grp::GELMNT2, gel)) return fail(-1);
  RecordWalker records(GroupEntry{gel[0], gel[1], gel[2]});
  for (Int k = 1; k <= nig; ++k) {
    const Int sub = msetn[static_cast<std::size_t>(k - 1)];
    const topology::AttachedSubelement attached(sub);
    if (!attached.ok()) return fail(-1);
    const Int seltyp = attached.SELTYP, level = attached.LEVEL;
    const Int subMplcd = topology::mplcdOf(sub);
    std::vector<Int> subPath, subNof;
    Int subPaths = 0;
    if (level != 1) {
      const Int p84 = topology::slotOf(subMplcd, kIapathArray), p85 = topology::slotOf(subMplcd, kIanofArray);
      if (p84 < 1 || p85 < 1) {
        writeMessage(" *** POINTER TO IAPATH =" + intField(p84, 8) + " OR");
        writeMessage("     POINTER TO IANOF  =" + intField(p85, 8) + " IS ZERO.");
        return fail(-3);
      }
      if (!topology::readWords(kIapathArray, p84, 1, subPath)) return fail(-1);
      subPaths = subPath[0];
      if (subPaths > kMsearc) {
        writeMessage(" *** NPATHS =" + intField(subPaths, 8) + " IS LARGER THAN MSEARC =" + intField(kMsearc, 8));
        return fail(-5);
      }
      if (subPaths < 0) return fail(-9);
      std::vector<Int> ends;
      if (!topology::readWords(kIapathArray, p84 + 1 + subPaths, 1, ends)) return fail(-1);
      if (!topology::readWords(kIapathArray, p84, subPaths + 1 + ends[0], subPath)) return fail(-1);
      const Int subNnod = ICDR00(13, topology::slotOf(subMplcd, 13));
      if (safe.IERR() < 0 || !topology::readWords(kIanofArray, p85, 2 * subNnod, subNof)) return fail(-1);
    }
    Int count = 0;
    std::vector<Real> data;
    if (!records.next(count, data, 17)) return fail(-1);
    const Int isbtst = nearestInt(data[0]), istest = nearestInt(data[2]), nnotst = nearestInt(data[16]);
    if (isbtst != k || istest != seltyp) {
      writeMessage(" *** ERROR IN PARAMETERS:  ");
      writeMessage("     ISE =" + intField(k, 6) + " ISBTST =" + intField(isbtst, 6) + " ISUBTY =" +
                   intField(seltyp, 8) + " ISTEST =" + intField(istest, 8));
      return fail(-4);
    }
    Int firstLevelPointer = 0;
    if (level == 1) {
      if (!append({seltyp, 0, 1, k})) return fail(-9);
      firstLevelPointer = starts.back();
    }
    const Int N = mpigc[static_cast<std::size_t>(k)] - mpigc[static_cast<std::size_t>(k - 1)];
    if (N != nnotst) {
      writeMessage(" *** NNOD =" + intField(N, 8) + " IS NOT EQUAL TO NNOTST =" + intField(nnotst, 8));
      return fail(-6);
    }
    std::vector<topology::Supernode> supernodes;
    if (!topology::supernodesOf(sub, supernodes)) return fail(-1);
    std::map<Int, Int> seen;  // the subelement's path pointer -> the new record's pointer
    Int s = 0;
    for (const auto& sn : supernodes) {
      if (++s > N) {
        writeMessage(" *** INOD =" + intField(s, 8) + " IS LARGER THAN NNOD =" + intField(N, 8));
        return fail(-7);
      }
      const Int n = migc[static_cast<std::size_t>(mpigc[static_cast<std::size_t>(k - 1)] - 1 + s - 1)];
      if (n < 1 || n > nnod) return fail(-9);
      if (k > 1 && ianof[static_cast<std::size_t>(2 * n - 2)] > 0) continue;
      if (level == 1) {
        ianof[static_cast<std::size_t>(2 * n - 2)] = topology::externalNode(sub, sn.node);
        ianof[static_cast<std::size_t>(2 * n - 1)] = firstLevelPointer;
        continue;
      }
      const Int m = sn.node;
      if (m < 1 || 2 * m > static_cast<Int>(subNof.size())) return fail(-9);
      const Int ext = subNof[static_cast<std::size_t>(2 * m - 2)], p = subNof[static_cast<std::size_t>(2 * m - 1)];
      Int pointer = 0;
      if (p >= 1) {
        const auto hit = seen.find(p);
        if (hit != seen.end()) {
          pointer = hit->second;
        } else {
          // The subelement's record at pointer p: word NP + 2 + p of its IAPATH. Pointers are
          // word offsets into the record area (NP + 3 on), so they are bounded by its length,
          // not by the number of paths; the record's three head words must lie inside it.
          const Int at = subPaths + 1 + p;  // 0-based index of word NP + 2 + p
          const Int areaWords = static_cast<Int>(subPath.size()) - subPaths - 2;
          if (p > areaWords || at + 3 > static_cast<Int>(subPath.size())) return fail(-9);
          const Int length = subPath[static_cast<std::size_t>(at + 2)];
          if (length < 0 || at + 3 + length > static_cast<Int>(subPath.size())) return fail(-9);
          std::vector<Int> record = {subPath[static_cast<std::size_t>(at)], 0, length + 1, k};
          record.insert(record.end(), subPath.begin() + at + 3, subPath.begin() + at + 3 + length);
          if (!append(record)) return fail(-9);
          pointer = starts.back();
          seen[p] = pointer;
        }
      }
      ianof[static_cast<std::size_t>(2 * n - 2)] = ext;
      ianof[static_cast<std::size_t>(2 * n - 1)] = pointer;
    }
    if (safe.IERR() < 0) return fail(-1);
  }

  // IAPATH: NP, the NP start pointers and the end pointer, then the records.
  std::vector<Int> iapath;
  iapath.push_back(static_cast<Int>(starts.size()));
  iapath.insert(iapath.end(), starts.begin(), starts.end());
  iapath.push_back(static_cast<Int>(area.size()) + 1);
  iapath.insert(iapath.end(), area.begin(), area.end());
  const Int ippatm = IACD03(kIapathArray, 0);
  Int ip = ippatm;
  NCDW01(kIapathArray, ip, static_cast<Int>(iapath.size()), iapath.data());
  ip = ianofAt;
  NCDW01(kIanofArray, ip, 2 * nnod, ianof.data());
  if (safe.IERR() < 0) return fail(-1);
  const Int ipnew = IACD03(kIapathArray, static_cast<Int>(iapath.size()));
  if (safe.IERR() < 0) return fail(-1);
  if (ipnew != ippatm) {
    writeMessage(" *** IPNEW =" + intField(ipnew, 8) + " IS NOT EQUAL TO IPPATM =" + intField(ippatm, 8));
    writeMessage("     ERROR IN ALLOCATION");
    return fail(-8);
  }
  ip = ipmplc + kIapathArray - 1;
  SCDW00(12, ip, ippatm);
  SCDW00(12, ip, ianofAt);
  if (safe.IERR() < 0) return fail(-1);
  if (ipsw > 3) {
    PRIM80(iapath.data(), 1, std::min<Int>(100, static_cast<Int>(iapath.size())), "PATH", IELTM);
    PRIM80(ianof.data(), 1, std::min<Int>(100, 2 * nnod), "NOF", IELTM);
  }
  if (ipsw > 2) writeMessage(" LEAVING PATH80");
}

}  // namespace pelmox
