// Release of retracking data after the results of a superelement: load matrices (RELD78) and
// retracking control entries with their supermatrices (RMAC78). An entry is given back only
// when the array-39 word that points to it is found and agrees, so no other entry is cleared.
#include "retracking/retracking_data_release.hpp"

#include <string>
#include <vector>

#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "retracking/equilibrium_check.hpp"
#include "retracking/result_type.hpp"
#include "superelement/output_selection.hpp"
#include "superelement/retrack_store.hpp"

namespace pelmox {
namespace {

// Gives back the file space of supermatrices and control entries that a superelement no longer
// needs after its results. Both routines first ask the output selection whether to release, then
// go from retrack set and branch to the MACD entry, and release the matrices before the words that
// name them are overwritten. A word of 0 or less names no matrix, which is how matrices released
// by RELD78 are passed over when RMAC78 later takes the same entry. Errors of the data layer stay
// in safe.IERR(), which is tested after the calls.
constexpr Int kPacArray = 66;

std::vector<Int> readMacd(Int ipmacd) {
  // At least 16 words are set aside and zeroed, so fixed word numbers such as 7 and 8 can be
  // indexed even when NMACD is smaller. Only NMACD words are read.
  std::vector<Int> macd(static_cast<std::size_t>(std::max<Int>(safe.NMACD(), 16)), 0);
  Int ip = ipmacd;
  NCDR01(retrackArray::MACD, ip, safe.NMACD(), macd.data());
  return macd;
}
void writeMacd(Int ipmacd, const std::vector<Int>& macd) {
  Int ip = ipmacd;
  NCDW01(retrackArray::MACD, ip, safe.NMACD(), macd.data());
}
// Releases the supermatrices named in MACD words FROM..NMACD (but not 7 and 8 when KEEP), each
// word then VALUE.
void releaseWords(std::vector<Int>& macd, Int from, bool keep, Int value) {
  // The word is changed only after its matrix has been released. On a failure the loop stops, that
  // word and the later ones keep their values, and the caller has to test safe.IERR().
  for (Int w = from; w <= safe.NMACD(); ++w) {
    if (keep && (w == 7 || w == 8)) continue;
    Int& word = macd[static_cast<std::size_t>(w - 1)];
    if (word <= 0) continue;
    RESM03(retrackArray::MDI, word);
    if (safe.IERR() < 0) return;
    word = value;
  }
}

}  // namespace

void RELD78(Int IELTS, Int IPL, Int IPMPAI, Int LEVEL, Int& IERR) {
  const std::string parameters = "     IELTS =" + intField(IELTS, 8) + " IPL =" + intField(IPL, 8) +
                                 " IPMPAI =" + intField(IPMPAI, 8) + " LEVEL =" + intField(LEVEL, 3);
  if (safe.IPSW07() > 2) {
    writeMessage(" ENTERING RELD78");
    writeMessage(parameters);
  }
  IERR = 0;
  std::vector<Int> macd;
  auto leave = [&](Int flag) {
    IERR = flag;
    if (IERR < 0) {
      writeMessage(" *** ERROR RETURN FROM RELD78");
      writeMessage("     ERROR FLAG =" + intField(IERR, 5));
      writeMessage("     IERR =" + intField(IERR, 5));
      writeMessage(parameters);
      if (!macd.empty()) PRIM80(macd.data(), 1, safe.NMACD(), "MACD", 0);
    }
    if (safe.IPSW07() > 2) writeMessage(" LEAVING RELD78");
  };
  Int iodis[10] = {}, e = 0;
  ODIR80(0, 10, iodis, e);
  if (e < 0) return leave(-2);
  if (safe.IPSW07() > 2) PRIM80(iodis, 1, 10, "ODIS", 0);
  // Nothing to do is a normal return with IERR 0, taken before any retrack table is read.
  if (iodis[3] <= 0 || LEVEL != 1) return leave(0);
  Int ipmar = 0, r1 = 0, ipmacd = 0;
  MARP70(IELTS, IPL, ipmar, r1, e);
  // A positive code counts as a failure here as well, whereas RMAC78 takes it as a set without an
  // entry and goes on with a warning.
  if (e != 0) return leave(-2);
  MARV70(IPMPAI, ipmar, r1, ipmacd, e);
  if (e != 0 || ipmacd < 1) return leave(-2);
  macd = readMacd(ipmacd);
  if (safe.IERR() < 0) return leave(-1);
  if (safe.IPSW07() > 3) PRIM80(macd.data(), 1, safe.NMACD(), "MACD", 0);
  for (Int w = 3; w <= 5; ++w) {
    Int& word = macd[static_cast<std::size_t>(w - 1)];
    if (word <= 0) continue;
    RESM03(retrackArray::MDI, word);
    if (safe.IERR() < 0) return leave(-1);
    word = -2;
    // Each word is written back as soon as its matrix is gone, so a failure at a later word leaves
    // the earlier ones already marked. With the entry at 101, word 4 is stored at 104.
    Int ip = ipmacd + w - 1;
    SCDW00(retrackArray::MACD, ip, -2);
    if (safe.IERR() < 0) return leave(-1);
  }
  leave(0);
}

void RMAC78(Int IELTS, Int IELT, Int IPMPAI, Int LEVEL, Int& IERR) {
  const std::string parameters = "     IELTS =" + intField(IELTS, 8) + " IELT =" + intField(IELT, 8) +
                                 " IPMPAI =" + intField(IPMPAI, 8) + " LEVEL =" + intField(LEVEL, 3);
  if (safe.IPSW07() > 2) {
    writeMessage(" ENTERING RMAC78");
    writeMessage(parameters);
  }
  IERR = 0;
  std::vector<Int> macd;
  // Position of the latest set that gave a warning, 0 while there is none; it is printed with the
  // warning and decides between IERR 0 and 1 at the end.
  Int remembered = 0;
  auto leave = [&](Int flag) {
    IERR = flag;
    if (IERR < 0) {
      writeMessage(" *** ERROR RETURN FROM RMAC78");
      writeMessage("     ERROR FLAG =" + intField(IERR, 5));
      writeMessage("     IERR =" + intField(IERR, 5));
      writeMessage(parameters);
      if (!macd.empty()) {
        std::string line = "     MACD  =";
        for (Int w : macd) line += intField(w, 8);
        writeMessage(line);
      }
    } else if (IERR > 0) {
      writeMessage(" *** WARNING FROM RMAC78");
      writeMessage("     ERROR FLAG =" + intField(IERR, 5) + " IMPMAR =" + intField(remembered, 8));
    }
    if (safe.IPSW07() > 2) writeMessage(" LEAVING RMAC78");
  };
  Int iodis[10] = {}, e = 0;
  ODIR80(IELT, 10, iodis, e);
  if (e < 0) return leave(-2);
  if (safe.IPSW07() > 2) {
    std::string line = " IODIS =";
    for (Int v : iodis) line += intField(v, 5);
    writeMessage(line);
  }
  // A selection value of 1 releases on level 1 only, so level 2 then returns 0 with nothing
  // touched; the value 2 releases on every level from 1 up.
  if (!((LEVEL == 1 && iodis[5] >= 1) || (LEVEL >= 2 && iodis[5] == 2))) return leave(0);
  // The superelement's path, for the array-39 words.
  std::vector<Int> path;
  if (IPMPAI > 0) {
    // The path runs from this word up to, but not including, the start of the next branch: starts
    // 11 and 14 give the three words 11 to 13. Branch 0 has an empty path.
    const Int first = ICDR00(retrackArray::MPAI, IPMPAI), end = ICDR00(retrackArray::MPAI, IPMPAI + 1);
    if (safe.IERR() < 0) return leave(-1);
    // The length is tested with one word added: for NIWORK 10 a path of 8 words passes and one of
    // 9 is refused. A negative length gives the same code.
    if (end - first < 0 || end - first + 1 >= safe.NIWORK()) return leave(-5);
    path.assign(static_cast<std::size_t>(end - first), 0);
    Int ip = first;
    if (!path.empty()) NCDR01(retrackArray::MAI, ip, end - first, path.data());
    if (safe.IERR() < 0) return leave(-1);
  }
  for (Int k = 1; k <= safe.NMARS(); ++k) {
    // Sets lie NMPMAR words apart, counted from 1: with NMPMAR 6 the third set starts at 13. Sets
    // of other top elements are skipped.
    const Int impmar = safe.NMPMAR() * (k - 1) + 1;
    Int w[6] = {};
    Int ip = impmar;
    NCDR01(retrackArray::MPMARS, ip, 6, w);
    if (safe.IERR() < 0) return leave(-1);
    if (w[0] != IELTS) continue;
    Int icorr = 0;
    RTYP78(w[4], w[5], icorr, e);
    if (e < 0) return leave(-1);
    if (icorr == -1) continue;
    const Int ipl = w[1];
    Int ipmar = 0, r1 = 0, ipmacd = 0;
    MARP70(IELTS, ipl, ipmar, r1, e);
    if (e == 0) MARV70(IPMPAI, ipmar, r1, ipmacd, e);
    if (e < 0) return leave(-2);
    if (e > 0 || ipmacd < 1) {
      remembered = impmar;
      // A positive state belongs to this set alone and is cleared before the next one is handled.
      if (safe.IERR() > 0) safe.IERR() = 0;
      continue;
    }
    macd = readMacd(ipmacd);
    if (safe.IERR() < 0) return leave(-1);
    if (safe.IPSW07() > 3) {
      std::string line = "     MACD  =";
      for (Int v : macd) line += intField(v, 8);
      writeMessage(line);
    }
    if (macd[0] != IELT) return leave(-3);
    Int ipmpac = 0;
    if (LEVEL == 1) {
      MPAC78(IELTS, ipl, IPMPAI, ipmpac, e);
      // A failed lookup of the subelement list is only a warning: the element's own entry is still
      // released, and ipmpac 0 skips the subelement part below.
      if (e < 0) {
        ipmpac = 0;
        safe.IERR() = 0;
        remembered = impmar;
      }
    }
    releaseWords(macd, 3, true, 0);
    if (safe.IERR() < 0) return leave(-1);
    // The entry itself can go only when neither word 7 nor word 8 still names a matrix. Otherwise
    // it is written back, with the released words now 0, so that the kept matrices can still be
    // found.
    if (macd[6] < 1 && macd[7] < 1) {
      Int pos = ipmar;
      if (!path.empty()) {
        // With an empty path the word sought is the first one of the set, ipmar; otherwise the
        // path leads to it. It must hold ipmacd before the entry is released and the word cleared.
        pos = IMAR70(IELTS, ipl, static_cast<Int>(path.size()), path.data(), e);
        if (e < 0) return leave(-2);
      }
      const Int test = ICDR00(retrackArray::MARS, pos);
      if (safe.IERR() < 0) return leave(-1);
      if (test != ipmacd) {
        writeMessage("     IPTEST =" + intField(test, 8) + "IPMACD =" + intField(ipmacd, 8));
        return leave(-4);
      }
      RECD03(retrackArray::MACD, ipmacd, safe.NMACD());
      Int at = pos;
      SCDW00(retrackArray::MARS, at, 0);
    } else {
      writeMacd(ipmacd, macd);
    }
    if (safe.IERR() < 0) return leave(-1);
    if (LEVEL == 1 && ipmpac > 0) {
      const Int nse = elementEntryWord(macd[0], 1);
      if (safe.IERR() < 0) return leave(-1);
      if (nse < 1) return leave(-6);
      for (Int i = 1; i <= nse; ++i) {
        // The list holds one word per subelement: with ipmpac 20 and three subelements, words 20
        // to 22. A word of 0 or less has no entry to release.
        const Int sub = ICDR00(kPacArray, ipmpac + i - 1);
        if (safe.IERR() < 0) return leave(-1);
        if (sub <= 0) continue;
        std::vector<Int> bmacd = readMacd(sub);
        if (safe.IPSW07() > 4) {
          std::string line = "     BMACD =";
          for (Int v : bmacd) line += intField(v, 8);
          writeMessage(line);
        }
        // Words 7 and 8 are not spared here, since the whole subelement entry is given back right
        // after.
        releaseWords(bmacd, 3, false, 0);
        RECD03(retrackArray::MACD, sub, safe.NMACD());
        if (safe.IERR() < 0) return leave(-1);
      }
      std::vector<Int> below = path;
      // One more index leads to the first subelement a level down: path 2, 5 becomes 2, 5, 1. The
      // array-39 word found there is cleared once the entries have been released.
      below.push_back(1);
      const Int pos = IMAR70(IELTS, ipl, static_cast<Int>(below.size()), below.data(), e);
      if (e < 0) return leave(-2);
      Int at = pos;
      SCDW00(retrackArray::MARS, at, 0);
      if (safe.IERR() < 0) return leave(-1);
    }
  }
  leave(remembered > 0 ? 1 : 0);
}

}  // namespace pelmox
