// Identification records of a results interface file. WDAT74 builds the "DATE" record of the
// run from the job-header lines: four reals (1.0, 0.0, the line count, the line length 72)
// followed by each line packed four characters to a word, and writes it through the record
// layer's current output file. IIFS74 copies a superelement's stored input records, chosen
// by its level and its RSEL command, group by group in the order of the data-group table.
#include "retracking/identification_records.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "control/program_parameters.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "loads/result_selection.hpp"
#include "results/data_group_table.hpp"
#include "results/pointer_tables.hpp"
#include "results/record_access.hpp"
#include "retracking/program_identification.hpp"
#include "shell/program_start_stop.hpp"
#include "shell/text_packing.hpp"

namespace pelmox {

void WDAT74(Int& IERR) {
  IERR = 0;
  Int kind = 0;
  GETP80(1, kind, IERR);
  if (IERR < 0) return;
  IERR = 0;
  std::string name(10, ' '), title(40, ' '), version(10, ' '), update(10, ' '), remark(40, ' '),
      date(11, ' ');
  if (kind == 2) {
    VR3302(name, title, version, update, remark, date);
  } else {
    VR3301(name, title, version, update, remark, date);
  }
  std::array<std::string, kJobHeaderLines> lines;
  lines.fill(std::string(kJobHeaderWidth, ' '));
  Int4 count = kJobHeaderLines;
  JOBHDR(name, version, date, count, lines);
  const Int nLines = std::min<Int>(count, kJobHeaderLines);
  // Words 1 to 5 and at most 21 packed words per line.
  std::vector<Real4> rec(static_cast<std::size_t>(5 + 21 * kJobHeaderLines), 0.0f);
  rec[1] = 1.0f;
  rec[2] = 0.0f;
  rec[3] = static_cast<Real4>(nLines);
  rec[4] = static_cast<Real4>(kJobHeaderWidth);
  Int last = 5;
  for (Int l = 0; l < nLines; ++l) {
    std::array<Int4, 21> words{};
    std::string text = lines[static_cast<std::size_t>(l)];
    text.resize(kJobHeaderWidth, ' ');
    Int nchar = 0, nword = 0;
    TXPK73(text, nchar, words.data(), nword, 1);
    std::memcpy(&rec[static_cast<std::size_t>(last)], words.data(), static_cast<std::size_t>(nword) * 4);
    last += nword;
  }
  rec[0] = static_cast<Real4>(last);
  Int dimension = static_cast<Int>(rec.size());
  PRES73("DATE", last, rec.data(), dimension, IERR);
}

}  // namespace pelmox

namespace pelmox {
namespace {

constexpr std::array<std::string_view, 10> kHigherLevelGroups = {
    "IDENT", "DATE", "TEXT", "GNODE", "GCOORD", "BNBCD", "GELMNT2", "BSELL", "HIERARCH", "HSUPTRAN"};

constexpr std::array<std::string_view, 105> kFirstLevelGroups = {
    "IDENT",    "DATE",     "GNODE",    "GCOORD",   "GELMNT1",  "GELREF1",  "GELTH",
    "GBEAMG",   "GIORH",    "GUSYI",    "GCHAN",    "GBOX",     "GPIPE",    "GBARM",
    "GTONP",    "MISOSEL",  "MISOPL",   "MISOHL",   "MISOHNL",  "MISOEML",  "MISOAL",
    "MORSMEL",  "MORSSEL",  "MAXSPR",   "MAXDMP",   "MGSPRNG",  "MGDAMP",   "ADDATA",
    "BNBCD",    "BLDEP",    "BQDP",     "BNDOF",    "BNTRCOS",  "BNDISPL",  "BNLOAD",
    "BEUSLO",   "BEUVLO",   "BELLO2",   "BELOAD1",  "BNMASS",   "GELMNT2",  "GELINT",
    "GCROINT",  "GECCEN",   "GUNIVEC",  "GELSTRP",  "BGRAV",    "BROT",     "BEISTE",
    "BELFIX",   "BNTEMP",   "BNINCO",   "BNACCLO",  "MORSSOL",  "MTRSOL",   "MTRMEL",
    "MTRSEL",   "BNWALO",   "BEWALO1",  "BEMASS1",  "ACFD",     "BELLAX",   "BNLOAX",
    "GDOBO",    "GLSEC",    "GIORHR",   "GCHANR",   "GLSECR",   "MSHGLSP",  "MGLMASS",
    "MGLDAMP",  "MGMASS",   "GSETMEMB", "TDNODE",   "TDELEM",   "TDRESREF", "TDSERIES",
    "TDSUPNAM", "TDSETNAM", "TDLOAD",   "TDSECT",   "TDMATER",  "GSLAYER",  "GSLPLATE",
    "GSLSTIFF", "GSEPSPEC", "GECC",     "BRIGDI",   "BRIGVE",   "BRIGAC",   "TDSCONC",
    "SCONCEPT", "SCONMESH", "SCONPLIS", "SPROSELE", "SPROSECT", "SPROMATR", "SPROSEGM",
    "SPROHYDR", "SPROCODE", "SPROORIE", "SPROECCE", "SPROPILE", "SPROSOIL", "WDRESREF"};

// The load groups whose flag is the RSEL value of input loads.
constexpr std::array<std::string_view, 14> kLoadGroups = {
    "BNDISPL", "BNLOAD", "BEUSLO", "BEUVLO", "BELLO2", "BGRAV", "BEISTE",
    "BNTEMP",  "BNINCO", "BNACCLO", "BELLAX", "BNLOAX", "BRIGDI", "BRIGVE"};

using CopyRow = std::array<Int, kDataGroupSlots>;

template <std::size_t N>
CopyRow rowOf(const std::array<std::string_view, N>& names) {
  CopyRow row{};
  for (std::string_view n : names) {
    const Int t = dataGroupType(n);
    if (t > 0) row[static_cast<std::size_t>(t - 1)] = 1;
  }
  return row;
}

void setFlag(CopyRow& row, std::string_view name, Int value) {
  const Int t = dataGroupType(name);
  if (t > 0) row[static_cast<std::size_t>(t - 1)] = value;
}

std::string groupName(Int idtype) {
  return padded(DATA_GROUP_TABLE[static_cast<std::size_t>(idtype - 1)].name, 8);
}

// The state of one IIFS74 call: the element, the flag, the last status of the record layer
// and the group being handled, for the closing lines.
struct InputCopy {
  Int IELT = 0;
  Int IERR = 0;
  Int status = 0;
  std::string name = "        ";
  Int code = 0;
};

enum class CopyEnd { done, abandoned, failed };

// Copies the stored records of one directory entry (file, address A, NW words) of the group in
// C. Records are moved through the work array in pieces of at most NWORK words.
CopyEnd copyEntry(InputCopy& C, Int file, Int A, Int NW) {
  const Int nwork = std::max<Int>(1, safe.NWORK());
  const bool single = C.code / 10 == 4 || trimmedRight(C.name) == "BELOAD1";
  std::vector<Real4> piece;
  while (NW > 1) {
    const Int n = std::min(NW, nwork);
    piece.assign(static_cast<std::size_t>(n), 0.0f);
    Int ipt = A;
    if (single) {
      MARS02(file, ipt, n, piece.data());
    } else {
      Real* work = WORK();
      MARD02(file, ipt, n, work);
      for (Int k = 0; k < n; ++k) piece[static_cast<std::size_t>(k)] = static_cast<Real4>(work[k]);
    }
    if (safe.IERR() < 0) {
      C.IERR = -1;
      return CopyEnd::failed;
    }
    Int pos = 0;  // 0-based start of the record in the piece
    while (n - pos > 1) {
      const Int w = nearestInt(piece[static_cast<std::size_t>(pos)]);
      const Int len = w + 1;
      if (len < 1) {
        writeMessage(" " + C.name + intField(pos + 1, 8) + intField(w, 8));
        return CopyEnd::abandoned;
      }
      if (len > n - pos) {
        if (len > NW - pos || len > nwork) {
          C.IERR = -4;
          writeMessage(" *** IDGR " + C.name + " IPMLA" + intField(A, 8) + " IWG" +
                       intField(pos + 1, 8) + " NW " + intField(n, 8));
          writeMessage(std::string(19, ' ') + "NWMLA" + intField(NW - pos, 8) + " NWG" +
                       intField(len, 8) + " NWORK" + intField(nwork, 8));
          return CopyEnd::failed;
        }
        break;  // the record starts the next piece
      }
      piece[static_cast<std::size_t>(pos)] = static_cast<Real4>(len);
      Real4* out = &piece[static_cast<std::size_t>(pos)];
      Int length = len;
      if (C.code < 20) {
        ++out;
        length = w;
      }
      if (safe.IPSW09() > 7) {
        std::string line = "    ";
        for (Int k = 0; k < length; ++k) line += " " + realField("(1PE12.4)", out[k]);
        writeMessage(line);
      }
      Int nrec = length, st = 0;
      PRES73_R(C.name, length, out, nrec, st);
      C.status = st;
      if (st != 0 && st != 7307) {
        C.IERR = -2;
        return CopyEnd::failed;
      }
      pos += len;
    }
    NW -= pos;
    A += pos;
  }
  return CopyEnd::done;
}

// Closes the pointer tables of the group in C: 7307 is the warning 3, another non-zero status
// the error -2. True when the copy goes on.
bool closeGroup(InputCopy& C) {
  Int st = 0;
  PTCL73(C.name, st);
  C.status = st;
  if (st == 0) return true;
  if (st == 7307) {
    C.IERR = 3;
    writeMessage("");
    writeMessage(" *** WARNING FROM IIFS74");
    writeMessage("     STATUS =" + intField(C.IERR, 5) + intField(st, 5) + " " + C.name);
    writeMessage("     IELT =" + intField(C.IELT, 5));
    return false;
  }
  C.IERR = -2;
  return false;
}

}  // namespace

void IIFS74(Int IELT, Int& IERR) {
  static CopyRow higherRow = rowOf(kHigherLevelGroups);
  static CopyRow firstRow = rowOf(kFirstLevelGroups);
  IERR = 0;
  InputCopy C;
  C.IELT = IELT;
  if (safe.IPSW09() > 3) {
    writeMessage(" ENTERING IIFS74");
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELT =" + intField(IELT, 5));
  }
  auto fail = [&]() {
    IERR = C.IERR;
    writeMessage("");
    writeMessage(" *** ERROR RETURN FROM IIFS74");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5) + intField(C.status, 5) + " " + C.name);
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELT =" + intField(IELT, 5));
  };
  const Int ias = FIAS00(IELT);
  const Int level = ias > 0 ? ICDR00(51, ias + iasWord::LEVEL - 1) : 1;
  CopyRow& row = level >= 2 ? higherRow : firstRow;
  const Int S = IELT > 0 ? ICDR00(kMpcdArray, 14 * (IELT - 1) + mpcdWord::IPMPLC) : 0;
  const Int P13 = S > 0 ? ICDR00(kMplcdArray, S + 12) : 0;
  const Int P57 = S > 0 ? ICDR00(kMplcdArray, S + 56) : 0;
  Int P67 = S > 0 ? ICDR00(kMplcdArray, S + 66) : 0;
  const Int length = P13 > 0 ? ICDR00(kMparArray, P13 + 31) : 0;
  if (safe.IERR() < 0) {
    C.IERR = -1;
    fail();
    return;
  }
  const Int groups = P57 > 0 ? std::min<Int>(std::max<Int>(length, 0) / 3, kDataGroupSlots) : 0;
  // Load flags of the first-level row from the RSEL command (a value not given counts as 0).
  Int ISEL1 = 0, ISEL7 = 0, flag = 0;
  RSEL78(IELT, 7, ISEL1, flag);
  if (flag < 0) ISEL1 = 0;
  flag = 0;
  RSEL78(IELT, 8, ISEL7, flag);
  if (flag < 0) ISEL7 = 0;
  if (safe.IERR() < 0) {
    C.IERR = -1;
    fail();
    return;
  }
  const Int tens = ISEL1 / 10;
  setFlag(firstRow, "BELOAD1", ISEL1 % 10);
  for (std::string_view n : kLoadGroups) setFlag(firstRow, n, ISEL7);
  // The generated "BELOAD1" and "BRIGAC" entries of array 67, each copied at most once.
  Int beload1At = P67 > 0 ? P67 + 24 : 0, brigacAt = P67 > 0 ? P67 + 9 : 0;
  // CopyEnd::abandoned also stands for an entry with nothing to copy.
  auto generated = [&](Int& at) -> CopyEnd {
    if (at <= 0) return CopyEnd::abandoned;
    Int dir[3] = {0, 0, 0}, ip = at;
    at = 0;
    NCDR01(67, ip, 3, dir);
    if (safe.IERR() < 0) {
      C.IERR = -1;
      return CopyEnd::failed;
    }
    if (dir[2] <= 0) return CopyEnd::abandoned;
    return copyEntry(C, dir[0], dir[1], dir[2]);
  };
  Int ip = P57;
  for (Int i = 1; i <= groups; ++i) {
    Int dir[3] = {0, 0, 0};
    NCDR01(57, ip, 3, dir);
    if (safe.IERR() < 0) {
      C.IERR = -1;
      fail();
      return;
    }
    C.name = groupName(i);
    C.code = DATA_GROUP_TABLE[static_cast<std::size_t>(i - 1)].code;
    const Int file = dir[0], address = dir[1], NW = dir[2];
    const std::string_view name = trimmedRight(C.name);
    if (safe.IPSW09() > 7) {
      writeMessage("     " + C.name + intField(file, 8) + intField(address, 12) + intField(NW, 12));
    }
    const Int groupFlag = row[static_cast<std::size_t>(i - 1)];
    if (NW != 0 && groupFlag == 0) continue;
    bool completion = false;
    CopyEnd end = CopyEnd::done;
    if (NW != 0 && file <= 5) {
      end = copyEntry(C, file, address, NW);
      completion = true;
    } else if (name == "DATE") {
      Int st = 0;
      WDAT74(st);
    } else if (name == "BELOAD1" && groupFlag > 0 && tens <= 0) {
      end = generated(beload1At);
    } else if (name == "BRIGAC" && groupFlag > 0) {
      end = generated(brigacAt);
    } else {
      continue;
    }
    if (end == CopyEnd::failed) {
      fail();
      return;
    }
    if (end == CopyEnd::abandoned) continue;
    if (completion) {
      if (name == "DATE") {
        Int st = 0;
        WDAT74(st);
      } else if (name == "BELOAD1" && tens <= 0) {
        end = generated(beload1At);
      } else if (name == "BRIGAC") {
        end = generated(brigacAt);
      }
      // A generated entry with nothing to copy leaves the copied group to be closed.
      if (end == CopyEnd::failed) {
        fail();
        return;
      }
    }
    if (!closeGroup(C)) {
      if (C.IERR < 0) fail();
      IERR = C.IERR;
      return;
    }
  }
  if (safe.IERR() < 0) {
    C.IERR = -1;
    fail();
    return;
  }
  IERR = C.IERR;
  if (safe.IPSW09() > 3) {
    writeMessage(" LEAVING IIFS74 ");
    writeMessage("     WITH OUTPUT PARAMETERS:");
    writeMessage("     IERR =" + intField(IERR, 5));
  }
}

}  // namespace pelmox
