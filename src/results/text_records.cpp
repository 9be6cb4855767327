// Writing and reading the text records of the interface files.
#include "results/text_records.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "datahandling/safe_parameters.hpp"
#include "results/data_group_table.hpp"
#include "results/direct_records.hpp"
#include "results/record_access.hpp"
#include "results/record_layer_state.hpp"
#include "shell/text_packing.hpp"

namespace pelmox {

namespace {

constexpr Int kTextRecordWords = 1024;

// Packs TEXT into REC from word K (growing REC as needed); returns the words used.
Int packAt(std::vector<Real4>& rec, Int k, std::string_view text) {
  Int4 w[kPackedTextWords];
  const Int n = packText(text, w);
  if (static_cast<Int>(rec.size()) < k + n - 1) rec.resize(static_cast<std::size_t>(k + n - 1), 0.0f);
  std::memcpy(&rec[static_cast<std::size_t>(k - 1)], w, static_cast<std::size_t>(n) * 4);
  return n;
}

Int trimmedLength(std::string_view s) {
  Int n = static_cast<Int>(s.size());
  while (n > 0 && (s[static_cast<std::size_t>(n - 1)] == ' ' || s[static_cast<std::size_t>(n - 1)] == '\0')) --n;
  return n;
}

void impossibleType(Int& ISTAT, std::string_view routine) {
  ISTAT = -7301;
  layerPrint("     Impossible data group type.");
  printLayerErrorReturn(routine, ISTAT);
}

}  // namespace

void PTXT73(std::string_view NAME, const Int* IREF, Int NIREF, std::string_view TNAME, Int NT,
            const std::string* LINES, Int NL, Int& ISTAT) {
  ISTAT = 0;
  const std::string name = name8(NAME);
  const std::string_view form = outputForm();
  Int IDGR = 0, NREF = 0, IREC = 0, st = 0;
  if (form == "KELDAT") {
    IDGW73(name, IDGR, NREF, IREC, st);
    if (st == 7331 || (st == 7309 && IREC == 4)) {
      const Int sizes[3] = {-1, 0, 0};
      PTAB73(name, sizes, st == 7331 ? 41 : 40 + NREF, ISTAT);
      if (ISTAT < 0) return;
      IDGW73(name, IDGR, NREF, IREC, st);
    }
  } else if (form == "FORMATTED" || form == "UNFORMATTED") {
    IDGR73(name, IDGR, NREF, IREC, st);
    if (st == 7331) {
      IREC = 4;
      NREF = 1;
    }
  } else {
    ISTAT = -7308;
    layerPrint("     Impossible file type.");
    printLayerErrorReturn("PTXT73", ISTAT);
    return;
  }
  if (IREC != 4) return impossibleType(ISTAT, "PTXT73");
  const Int lineLength = NL > 0 && LINES ? static_cast<Int>(LINES[0].size()) : 0;
  std::vector<Real4> rec(5, 0.0f);
  Int k = 0;
  if (NREF == 0) {
    rec[1] = static_cast<Real4>(NIREF >= 1 ? IREF[0] : 0);
    rec[2] = static_cast<Real4>(NIREF >= 2 ? IREF[1] : 0);
    rec[3] = static_cast<Real4>(NL);
    rec[4] = static_cast<Real4>(lineLength);
    k = 6;
    for (Int l = 0; l < NL; ++l) k += packAt(rec, k, LINES[l]);
  } else if (NREF == 1) {
    const Int declared = static_cast<Int>(TNAME.size());
    Int nt = std::min<Int>(declared, 64);
    if (form == "KELDAT") nt = std::min(std::clamp<Int>(trimmedLength(TNAME), 8, 64), declared);
    const Int nl = std::min<Int>(lineLength, 64);
    const Int names = std::clamp<Int>(NT, 0, 1);
    rec[1] = static_cast<Real4>(NIREF >= 1 ? IREF[0] : 0);
    rec[2] = static_cast<Real4>(names > 0 ? 100 * names + nt : 0);
    rec[3] = static_cast<Real4>(NL > 0 ? 100 * NL + nl : 0);
    k = 5;
    if (names > 0) k += packAt(rec, k, TNAME.substr(0, static_cast<std::size_t>(nt)));
    for (Int l = 0; l < NL; ++l) k += packAt(rec, k, std::string_view(LINES[l]).substr(0, static_cast<std::size_t>(nl)));
  } else {
    return;  // no text record is defined for more reference values
  }
  rec.resize(static_cast<std::size_t>(k - 1));
  rec[0] = static_cast<Real4>(k - 1);
  Int nrec = k - 1;
  if (recordLayer.printSwitch > 2) layerPrint("     PTXT73, IDGR: " + name);
  PRES73(name, k - 1, rec.data(), nrec, ISTAT);
}

void GTXT73(std::string_view NAME, const Int* IREF, Int NREF, std::string& TNAME, Int& NT,
            Int MAXLIN, std::string* LINES, Int& NLINE, Int& ISTAT) {
  ISTAT = 0;
  NT = NLINE = 0;
  const std::string name = name8(NAME);
  if (inputForm() != "KELDAT") {
    ISTAT = -7308;
    layerPrint("     Impossible file type for operation. " + std::string(inputForm()));
    printLayerErrorReturn("GTXT73", ISTAT);
    return;
  }
  if (recordLayer.printSwitch > 3) layerPrint("     GTXT73, IDGR: " + name);
  std::vector<Real4> rec(kTextRecordWords, 0.0f);
  Int nwg = 0;
  GRES73(name, nwg, IREF, NREF, rec.data(), kTextRecordWords, ISTAT);
  if (ISTAT < 0) {
    printLayerErrorReturn("GTXT73", ISTAT);
    return;
  }
  if (ISTAT == 7305 || ISTAT == 7306 || ISTAT == 7309) return;
  Int IDGR = 0, nref = 0, IREC = 0;
  IDGR73(name, IDGR, nref, IREC, ISTAT);
  if (IDGR == 0) {
    ISTAT = 7309;
    if (recordLayer.printSwitch >= 1) layerPrint("     Pointer table does not exist, IDGR:" + name);
    return;
  }
  if (IREC != 4) return impossibleType(ISTAT, "GTXT73");
  // The words actually read bound the unpacking, whatever the record's first word says.
  const Int NW = std::min<Int>(nearest(rec[0]), nwg);
  auto damaged = [&](Int pos, Int line) {
    ISTAT = -7335;
    layerPrint("     Error decoding Text record, IDGR:" + name);
    layerPrint("     IPB" + fmtInt(pos, 8) + " NWR" + fmtInt(NW, 8) + " TNAME" + TNAME);
    layerPrint("     ILINE" + fmtInt(line, 6));
    printLayerErrorReturn("GTXT73", ISTAT);
  };
  auto unpackInto = [&](Int& pos, std::string& text) {
    Int4 w[kPackedTextWords] = {};
    const Int avail = std::clamp<Int>(NW - pos + 1, 0, kPackedTextWords);
    std::memcpy(w, &rec[static_cast<std::size_t>(pos - 1)], static_cast<std::size_t>(avail) * 4);
    const Int n = w[0] % 256;
    if (avail < 1 || n < 1 || n > avail) return false;
    std::fill(text.begin(), text.end(), ' ');
    Int nchar = 0, nword = 0;
    TXPK73(text, nchar, w, nword, 2);
    if (recordLayer.printSwitch > 2) layerPrint("     " + text);
    pos += n;
    return true;
  };
  const Int lineLength = MAXLIN > 0 && LINES ? static_cast<Int>(LINES[0].size()) : 0;
  Int pos = 0;
  if (nref == 0) {
    const Int L = nearest(rec[3]), C = nearest(rec[4]);
    NLINE = std::max<Int>(std::min(L, MAXLIN), 0);
    if ((C > lineLength || L > MAXLIN) && recordLayer.printSwitch > 2) layerPrint("     Data group longer than buffer.");
    pos = 6;
  } else if (nref == 1) {
    const Int x = nearest(rec[2]), y = nearest(rec[3]);
    const Int n = x / 100, cn = x % 100, m = y / 100, cm = y % 100;
    if (cn <= static_cast<Int>(TNAME.size()) && n <= 1 && cm <= lineLength && m <= MAXLIN) {
      NT = n;
      NLINE = m;
    } else {
      if (recordLayer.printSwitch > 2) layerPrint("     Data group longer than buffer.");
      NT = std::min<Int>(n, 1);
      NLINE = std::min(m, MAXLIN);
    }
    NT = std::max<Int>(NT, 0);
    NLINE = std::max<Int>(NLINE, 0);
    if (MAXLIN > 0 && NLINE == 0) std::fill(LINES[0].begin(), LINES[0].end(), ' ');
    pos = 5;
    if (NT == 1 && !unpackInto(pos, TNAME)) return damaged(pos, 0);
  } else {
    return;
  }
  for (Int l = 0; l < NLINE; ++l)
    if (!unpackInto(pos, LINES[l])) return damaged(pos, l + 1);
  if (safe.IERR() < 0) {
    ISTAT = -7325;
    layerPrint("     Error reading from results file.");
    printLayerErrorReturn("GTXT73", ISTAT);
  }
}

}  // namespace pelmox
