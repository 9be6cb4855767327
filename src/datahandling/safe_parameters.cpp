// Parameters of the data handling system: /SAFE/, the storage control record and the internal
// parameter record with their initial contents; IDHS00, the one routine that sets and gets
// them by name and confirms storage sizes on the print unit IW; the memory report MEMR00, the
// superblock site check SBLK00 and the data library's version record.
#include "datahandling/safe_parameters.hpp"

#include <sys/resource.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <span>

#include "datahandling/work_arrays.hpp"
#include "platform/format_engine.hpp"
#include "platform/units.hpp"

namespace pelmox {

namespace {

// Scratch word handed out for a word number outside a record: it reads 0 each time.
Int scratchWord = 0;

// Writes ITEMS with the format FMT on UNIT (one or more records); a unit outside 1..99 or not
// open loses the lines, as a print on an unusable unit does.
void print(Int unit, std::string_view fmt, std::initializer_list<FmtItem> items = {}) {
  if (unit < 1 || unit > kMaxUnit) return;
  writeUnit(static_cast<int>(unit), fmt, std::span<const FmtItem>(items.begin(), items.size()));
}

// NAME without its trailing blanks (and NULs), for the comparisons of IDHS00.
std::string_view trimmed(std::string_view name) {
  std::size_t n = name.size();
  while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == '\0')) --n;
  return name.substr(0, n);
}

// The thirteen switch names, stored in /SAFE/ words 11 to 23 in this order.
constexpr std::string_view kSwitchNames[] = {"IPSW01", "IPSW02", "IPSW03", "IPSW04", "IPSW05",
                                             "IPSW06", "IPSW07", "IPSW08", "IPSW09", "IPSWCD",
                                             "IPSWMD", "IPSWAL", "IPSWSA"};

// Word of /SAFE/ (11..23) of a switch name, or 0 when NAME is none of the thirteen.
Int switchWord(std::string_view name) {
  for (Int k = 0; k < 13; ++k)
    if (name == kSwitchNames[k]) return 11 + k;
  return 0;
}

// The internal integer parameters that are stored and returned without a printed line.
Int* plainInternal(std::string_view name) {
  DhsParameters& p = dhsParameters;
  if (name == "NWS") return &p.NWS;
  if (name == "NIPRL") return &p.NIPRL;
  if (name == "NBYIN") return &p.NBYIN;
  if (name == "IZERO") return &p.IZERO;
  if (name == "FSAVE") return &p.FSAVE;
  if (name == "NSPI") return &p.NSPI;
  if (name == "MEMA") return &p.MEMA;
  if (name == "MEMH") return &p.MEMH;
  if (name == "MEMR") return &p.MEMR;
  if (name == "MEMP") return &p.MEMP;
  if (name == "MEMV") return &p.MEMV;
  return nullptr;
}

// The three logical switches of the internal record.
bool* logicalSwitch(std::string_view name) {
  if (name == "LMASY") return &dhsParameters.LMASY;
  if (name == "LASY") return &dhsParameters.LASY;
  if (name == "LZERO") return &dhsParameters.LZERO;
  return nullptr;
}

// The error line that ends a rejected call of IDHS00, after two empty lines.
void printErrorReturn() { print(safe.IW(), "(//' *** ERROR return from IDHS00 ***')"); }

// Sets the parameter NAME to IPAR with its confirmation line. False when NAME cannot be set
// (nothing is stored then).
bool setParameter(std::string_view name, Int IPAR) {
  if (name.starts_with("IPSW")) {
    // Only the thirteen switches; any other IPSW name is ignored without a message.
    if (Int w = switchWord(name)) safe.word(w) = IPAR;
    return true;
  }
  if (name == "IERR") {
    safe.IERR() = IPAR;
    print(safe.IW(), "(5X,'ERROR Flag =',I3)", {IPAR});
  } else if (name == "IW") {
    safe.IW() = IPAR;
    print(safe.IW(), "(5X,'Print unit:        IW     =',I6)", {IPAR});
  } else if (name == "MAXSUB") {
    safe.MAXSUB() = IPAR;
    print(safe.IW(), "(5X,'Submatrix size:    MAXSUB =',I6)", {IPAR});
  } else if (name == "NWORK") {
    safe.NWORK() = IPAR;
    sizeWorkArrays();
    print(safe.IW(), "(5X,'Real work area:    NWORK  =',I8)", {IPAR});
  } else if (name == "NIWORK") {
    safe.NIWORK() = IPAR;
    sizeWorkArrays();
    print(safe.IW(), "(5X,'Integer work area: NIWORK =',I8)", {IPAR});
  } else if (name == "LENGT") {
    storageControl.LENGT() = IPAR;
    print(safe.IW(), "(5X,'Buffer area:       LENGT  =',I12)", {IPAR});
  } else if (name == "NWR") {
    storageControl.NWR() = IPAR;
    print(safe.IW(), "(5X,'Buffer size:       NWR    =',I6)", {IPAR});
  } else if (Int* p = plainInternal(name)) {
    *p = IPAR;
  } else if (name == "LENEXT") {
    dhsParameters.LENEXT = IPAR;
    print(safe.IW(), "(5X,'Extended buffer:   LENEXT =',I12)", {IPAR});
  } else if (name == "LMASY" || name == "LASY") {
    if (IPAR == 0 || IPAR == 1) *logicalSwitch(name) = (IPAR == 1);
  } else if (name == "LZERO") {
    if (IPAR == 0) {
      dhsParameters.LZERO = false;
      const std::string logical = "       F";  // the logical value in 8 columns
      print(safe.IW(), "(5X,'Files Not cleared: LZERO  =',A)", {logical});
    } else if (IPAR == 1) {
      dhsParameters.LZERO = true;
      print(safe.IW(), "(5X,'Zeroing of files:  IZERO  =',I6)", {dhsParameters.IZERO});
    }
  } else if (name == "DIRTRA") {
    dhsParameters.DIRTRA = IPAR;
    print(safe.IW(), "(5X,'Direct transfer:   IDRTRA =',I6)", {IPAR});
  } else {
    return false;
  }
  return true;
}

// Gets the parameter NAME into IPAR. False when NAME is not known (IPAR untouched).
bool getParameter(std::string_view name, Int& IPAR) {
  if (name.starts_with("IPSW")) {
    if (Int w = switchWord(name)) IPAR = safe.word(w);
    return true;
  }
  if (name == "IERR") IPAR = safe.IERR();
  else if (name == "IW") IPAR = safe.IW();
  else if (name == "MAXSUB") IPAR = safe.MAXSUB();
  else if (name == "NWORK") IPAR = safe.NWORK();
  else if (name == "NIWORK") IPAR = safe.NIWORK();
  else if (name == "LENGT") IPAR = storageControl.LENGT();
  else if (name == "NWR") IPAR = storageControl.NWR();
  else if (Int* p = plainInternal(name)) IPAR = *p;
  else if (name == "LENEXT") IPAR = dhsParameters.LENEXT;
  else if (bool* l = logicalSwitch(name)) IPAR = *l ? 1 : 0;
  else if (name == "DIRTRA") IPAR = dhsParameters.DIRTRA;
  else if (name == "NMDF") IPAR = storageControl.NMDF();
  else if (name == "NSF") IPAR = storageControl.NSF();
  else if (name == "NCDF") IPAR = storageControl.NCDF();
  else if (name == "NCDA") IPAR = safe.NCDA();
  else return false;
  return true;
}

// Blank-pads (or cuts) VALUE to the length RESULT already has; an empty RESULT takes VALUE.
void fillText(std::string& result, std::string_view value) {
  if (result.empty()) {
    result.assign(value);
    return;
  }
  const std::size_t len = result.size();
  result.assign(value.substr(0, std::min(len, value.size())));
  result.resize(len, ' ');
}

// VALUE blank-padded (or cut) to WIDTH characters.
std::string padded(std::string_view value, std::size_t width) {
  std::string s(value.substr(0, std::min(width, value.size())));
  s.resize(width, ' ');
  return s;
}

// A value in kB from a line "Key:   123 kB" of a /proc file; -1 when the key is not there.
long long procKilobytes(const char* path, std::string_view key) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 &&
        line[key.size()] == ':') {
      try {
        return std::stoll(line.substr(key.size() + 1));
      } catch (...) {
        return -1;
      }
    }
  }
  return -1;
}

}  // namespace

Int& SAFE::word(Int n) {
  if (n < 1 || n > kWords) {
    scratchWord = 0;
    return scratchWord;
  }
  return words[static_cast<std::size_t>(n - 1)];
}

Int SAFE::word(Int n) const {
  return (n < 1 || n > kWords) ? 0 : words[static_cast<std::size_t>(n - 1)];
}

Int& StorageControl::field(Int n) {
  if (n < 1 || n > kFields) {
    scratchWord = 0;
    return scratchWord;
  }
  return fields[static_cast<std::size_t>(n - 1)];
}

Int StorageControl::field(Int n) const {
  return (n < 1 || n > kFields) ? 0 : fields[static_cast<std::size_t>(n - 1)];
}

void resetSafe() { safe = SAFE{}; }

void resetStorageControl() { storageControl = StorageControl{}; }

void resetDhsParameters() { dhsParameters = DhsParameters{}; }

void resetSafeParameters() {
  resetSafe();
  resetStorageControl();
  resetDhsParameters();
}

void IDHS00(std::string_view CPAR, Int& IPAR, Int IOP) {
  const std::string shown(CPAR);  // the name as the caller gave it, for the printed lines
  if (safe.IPSWAL() > 2)
    print(safe.IW(), "(/5X,'Entering IDHS00: CPAR=',A,' IPAR=',I10,' IOP=',I4)",
          {shown, IPAR, IOP});
  const std::string_view name = trimmed(CPAR);
  if (IOP == 1) {
    if (!setParameter(name, IPAR)) {
      print(safe.IW(), "(/5X,'Not allowed to change parameter: ',A)", {shown});
      printErrorReturn();
      return;
    }
  } else if (IOP == 2) {
    if (!getParameter(name, IPAR)) {
      print(safe.IW(), "(/5X,'Parameter name not recognized :',A)", {shown});
      printErrorReturn();
      return;
    }
  } else {
    print(safe.IW(), "(/5X,'Option value not recognized :',I10)", {IOP});
  }
  if (safe.IPSWAL() > 2)
    print(safe.IW(), "(5X,'Leaving IDHS00: CPAR=',A,' IPAR=',I10,' IOP=',I4)",
          {shown, IPAR, IOP});
}

void IDHS00(std::string_view CPAR, Int&& IPAR, Int IOP) {
  Int value = IPAR;
  IDHS00(CPAR, value, IOP);
}

namespace {
std::optional<MemoryStatus> fixedMemoryStatus;
}  // namespace

void overrideMemoryStatus(std::optional<MemoryStatus> status) { fixedMemoryStatus = status; }

void MEMR00(Int& MEMAVL, Int& MEMTOT, Int& MEMPAG, Int& MEMVIR) {
  // The operating system's memory status, in bytes.
  long long availPhys = 0, totalPhys = 0, pageFile = 0;
  struct sysinfo info {};
  if (sysinfo(&info) == 0) {
    const long long unit = info.mem_unit ? info.mem_unit : 1;
    totalPhys = static_cast<long long>(info.totalram) * unit;
    availPhys = static_cast<long long>(info.freeram) * unit;
    pageFile = static_cast<long long>(info.totalswap) * unit;
  }
  // MemAvailable counts reclaimable caches too, which is what "available" means to a user.
  if (long long kb = procKilobytes("/proc/meminfo", "MemAvailable"); kb >= 0)
    availPhys = kb * 1024;
  // Address space: the process limit, or the 47-bit user space of a 64-bit process, less what
  // the process already maps.
  long long addressSpace = 1LL << 47;
  struct rlimit lim {};
  if (getrlimit(RLIMIT_AS, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY &&
      static_cast<unsigned long long>(lim.rlim_cur) < static_cast<unsigned long long>(addressSpace))
    addressSpace = static_cast<long long>(lim.rlim_cur);
  if (long long kb = procKilobytes("/proc/self/status", "VmSize"); kb >= 0)
    addressSpace = std::max(0LL, addressSpace - kb * 1024);
  if (fixedMemoryStatus) {
    availPhys = fixedMemoryStatus->available;
    totalPhys = fixedMemoryStatus->total;
    pageFile = fixedMemoryStatus->pageFile;
    addressSpace = fixedMemoryStatus->addressSpace;
  }

  Int nbyin = 8;
  IDHS00("NBYIN", nbyin, 2);
  if (nbyin <= 0) nbyin = 8;  // a word never has fewer than one byte
  MEMAVL = availPhys / nbyin;
  MEMTOT = totalPhys / nbyin;
  MEMPAG = pageFile / nbyin;
  MEMVIR = addressSpace / nbyin;

  Int ipswcd = 0;
  IDHS00("IPSWCD", ipswcd, 2);
  if (ipswcd >= 0) {
    Int iw = 6;
    IDHS00("IW", iw, 2);
    print(iw, "(5X,'Total physical memory     =',I12,' Numbers')", {MEMTOT});
    print(iw, "(5X,'Physical memory available =',I12,'    \"   ')", {MEMAVL});
    print(iw, "(5X,'Pagefile size             =',I12,'    \"   ')", {MEMPAG});
    print(iw, "(5X,'Address space available =',I14,'    \"   ')", {MEMVIR});
  }
}

void SBLK00(Int& IERR, Int& MAXMEM, Int& ISTAT) { ISTAT = 0; }

void KELVER(std::string& NAME, std::string& TITLE, std::string& VERS, std::string& UPDATE,
            std::string& EXTRA, std::string& DATE) {
  fillText(NAME, "KELDAT");
  fillText(TITLE, "Zoziraz Adezev Ozuziri Vorerir");
  fillText(VERS, "8.4-01");
  fillText(UPDATE, " ");
  fillText(EXTRA, " ");
  fillText(DATE, "20-NOV-2008");
}

std::string LVER00() {
  std::string name(7, ' '), title(30, ' '), vers(7, ' '), update(1, ' '), extra(1, ' '),
      date(11, ' ');
  KELVER(name, title, vers, update, extra, date);
  return padded(name + vers + "/" + date + "/SP", 30);
}

}  // namespace pelmox
