// LCOP81, RELD03 and FILI81 (see the header). LCOP81 walks the images twice: the first pass
// checks every image and counts per element and load case, the lists are laid out from the
// counts, and the second pass fills them in the images' order, input file first.
#include "elements/beam_load_records.hpp"

#include <algorithm>
#include <array>
#include <tuple>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "elements/copy_table_windows.hpp"
#include "elements/loop_constant_words.hpp"
#include "elements/loop_lookup_caches.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "shell/print_module.hpp"
#include "shell/text_utilities.hpp"

namespace pelmox {

namespace {

constexpr Int kCopyArray = 68, kCounterArray = 3, kHeader = 10;
constexpr Int kBeload1 = 47;

// A line on the print file and on IW.
void bothLines(std::string_view text) {
  WRLINE(text);
  PRTTXT(static_cast<int>(safe.IW()), text);
}

// One BELOAD1 image: its first words (NWT, LLC, LOTYP, imaginary flag, IOPT, element).
struct Image {
  Int address = 0, offset = 0, nwt = 0, llc = 0, lotyp = 0, complex = 0, element = 0;
};

// Walks the images of one source (file, first address, words) in their order.
class ImageWalk {
 public:
  explicit ImageWalk(const Int* source) : file_(source[0]), first_(source[1]), words_(source[2]) {}
  // The next image into IMG; false at the end. FAILED is set on a read failure and on an image
  // whose count is below 1 or that reaches past the source (NWT then tells which).
  bool next(Image& img, bool& failed) {
    failed = false;
    if (words_ < 1 || offset_ >= words_) return false;
    img = Image{};
    img.address = first_ + offset_;
    img.offset = offset_;
    float w[6] = {};
    Int ip = img.address;
    const Int n = std::min<Int>(6, words_ - offset_);
    MARS02(file_, ip, n, w);
    if (safe.IERR() < 0) {
      failed = true;
      return true;
    }
    auto at = [&](int k) { return nearestInt(w[k]); };
    img.nwt = at(0);
    img.llc = at(1);
    img.lotyp = at(2);
    img.complex = at(3);
    img.element = at(5);
    if (img.nwt < 1 || img.nwt < 5 || offset_ + img.nwt + 1 > words_) failed = true;
    offset_ += std::max<Int>(img.nwt, 0) + 1;
    return true;
  }
  Int file() const { return file_; }

 private:
  Int file_, first_, words_, offset_ = 0;
};

// The record report of a refused image: its offset in its source and its first 30 words.
void imageReport(Int file, const Image& img, Int sourceWords) {
  writeMessageBlanks(1);
  bothLines(" *** ERROR on Input Load Record ***   (BELOAD1)");
  writeMessage("     Relative pointer IPW =" + intField(img.offset, 5));
  writeMessage("     Dump of BELOAD1 follows: ");
  const Int n = std::max<Int>(1, std::min<Int>({30, std::max<Int>(img.nwt, 0) + 1,
                                                 sourceWords - img.offset}));
  std::vector<float> w(static_cast<std::size_t>(n));
  Int ip = img.address;
  MARS02(file, ip, n, w.data());
  if (safe.IERR() < 0) return;
  std::vector<Real> words(w.begin(), w.end());
  PRRM30(words.data(), 1, n, "BEL1", img.element);
}

// Stores VALUE in word WORD of array IA.
void put(Int ia, Int word, Int value) { SCDW00(ia, word, value); }

// Gives back the space of a stored group or block: single precision where SINGLE.
void releaseArea(Int file, Int address, Int words, bool single) {
  if (single) REMS03(file, address, words);
  else REMD03(file, address, words);
  if (safe.IERR() > 0) safe.IERR() = 0;
}

// Releases supermatrix WORD (when positive) and sets it 0.
void releaseMatrix(Int& word) {
  if (word <= 0) return;
  RESM03(41, word);
  if (safe.IERR() > 0) safe.IERR() = 0;
  if (safe.IERR() >= 0) word = 0;
}

constexpr Int kSuperelementSlots[22] = {102, 103, 104, 111, 112, 113, 114, 115, 116, 119, 154,
                                        159, 162, 220, 221, 222, 223, 224, 225, 226, 227, 228};
constexpr Int kLoadGroups[18] = {34, 41, 42, 43, 45, 46, 47, 51, 60,
                                 61, 63, 65, 66, 67, 72, 73, 76, 77};
constexpr Int kLoadFileImages = 9, kSingleFile = 3;

}  // namespace

void LCOP81(Int NSE, Int NLC, const std::array<Int, 6>& IADBEL, Int IP61, Int IPLCOP,
            Int& NWLCOP, Int& IERR) {
  NWLCOP = 0;
  IERR = 0;
  const Int trace = safe.IPSW08();
  Real clock = 0.0, cpu = 0.0, channel = 0.0;
  auto inputs = [&] {
    std::string a;
    for (Int v : IADBEL) a += intField(v, 10);
    writeMessage("     NSE=" + intField(NSE, 9) + " NLC=" + intField(NLC, 9) + " IADBEL=" + a);
    writeMessage("     IP61=" + intField(IP61, 9) + " IPLCOP=" + intField(IPLCOP, 9));
  };
  if (trace > 2) {
    writeMessage(" ENTERING LCOP81");
    TIMR00(clock, cpu, channel, 0);
  }
  if (trace > 3) {
    writeMessage("     WITH INPUT PARAMETERS:");
    inputs();
  }
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM LCOP81");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS:");
    inputs();
  };
  const bool first = IADBEL[2] >= 1, second = IADBEL[5] >= 1;
  if (!first && !second) return;
  // FILI81 reads every image from the one file of the header.
  if (first && second && IADBEL[0] != IADBEL[3]) {
    writeMessage("     BELOAD1 images of the input and the load file lie on different files" +
                 intField(IADBEL[0], 4) + intField(IADBEL[3], 4));
    return fail(-1);
  }
  Int ip = IPLCOP;
  CDAC01(kCopyArray, ip, NSE + kHeader, 0);
  ip = 1;
  if (NSE * NLC > 0) CDAC01(kCounterArray, ip, NSE * NLC, 0);
  if (safe.IERR() < 0) return fail(-1);
  const Int* sources[2] = {IADBEL.data(), IADBEL.data() + 3};
  Int nlcbel = 0, loads = 0, file = 0;
  // First pass: checks, marks and counters.
  for (int s = 0; s < 2; ++s) {
    if (sources[s][2] < 1) continue;
    ImageWalk walk(sources[s]);
    file = walk.file();
    Image img;
    bool failed = false;
    while (walk.next(img, failed)) {
      if (failed && safe.IERR() < 0) return fail(-1);
      if (failed) {
        writeMessageBlanks(1);
        if (img.nwt < 1) writeMessage("     NWT on BELOAD1 image file is zero");
        else writeMessage("     NWT on BELOAD1 image file is" + intField(img.nwt, 6) +
                          ": the image is too short or reaches past its group");
        return fail(-6);
      }
      Int code = 0;
      if (img.llc < 1 || img.llc > NLC || img.element < 1) {
        code = -3;
      } else if (img.element > NSE) {
        bothLines("     Internal element no. given on load record " + intField(img.element, 6));
        bothLines("     exceeds the total no. of elements " + intField(NSE, 6));
        bothLines("     Check if Input and Loads Interface Files  refer to the same model");
        code = -5;
      } else if (std::abs(img.lotyp) > 2) {
        if (std::abs(img.lotyp) == 3 || std::abs(img.lotyp) == 4)
          bothLines("     Line moments or concentrated moments are not implemented for 2-n beam "
                    "element (BEAS).");
        writeMessage("     LOTYP on BELOAD1 =" + intField(std::abs(img.lotyp), 5) +
                     " is not allowed");
        code = -4;
      } else if (img.complex != 0 && img.complex != 1) {
        code = -3;
      }
      if (code != 0) {
        imageReport(file, img, sources[s][2]);
        return fail(code);
      }
      loads += img.complex == 1 ? 2 : 1;
      put(kCopyArray, IPLCOP + kHeader - 1 + img.element, 1);
      const Int counter = (img.element - 1) * NLC + img.llc;
      put(kCounterArray, counter, ICDR00(kCounterArray, counter) + 1);
      nlcbel = std::max(nlcbel, img.llc);
      if (safe.IERR() < 0) return fail(-1);
    }
  }
  // Loaded elements, counted in pieces of at most NIWORK words.
  Int nelbel = 0;
  {
    const Int piece = std::max<Int>(1, std::min<Int>(safe.NIWORK(), 100000));
    std::vector<Int> marks;
    for (Int e = 1; e <= NSE; e += piece) {
      const Int n = std::min(piece, NSE - e + 1);
      marks.assign(static_cast<std::size_t>(n), 0);
      ip = IPLCOP + kHeader - 1 + e;
      NCDR01(kCopyArray, ip, n, marks.data());
      nelbel += static_cast<Int>(std::count(marks.begin(), marks.end(), 1));
    }
    if (safe.IERR() < 0) return fail(-1);
  }
  const Int header[kHeader] = {kHeader, NSE, nlcbel, loads, nelbel, file, 0, 0, 0, 0};
  ip = IPLCOP;
  NCDW01(kCopyArray, ip, kHeader, header);
  // The real column count and, for each column after the real ones, the real column whose
  // imaginary part it holds; a table entry outside NR+1..NLC names no column of this block.
  const Int nr = ICDR00(61, IP61);
  if (safe.IERR() < 0) return fail(-1);
  put(kCopyArray, IPLCOP + kHeader + NSE, nr);
  writeMessage("     NR  =" + intField(nr, 9));
  writeMessage("     NLC =" + intField(NLC, 9));
  Int P = IPLCOP + kHeader + NSE + 1;
  if (nr < NLC) {
    ip = P;
    CDAC01(kCopyArray, ip, NLC - nr, 0);
    std::vector<Int> table(static_cast<std::size_t>(std::max<Int>(nr, 0)));
    ip = IP61 + 1;
    if (nr > 0) NCDR01(61, ip, nr, table.data());
    for (Int j = 1; j <= nr; ++j) {
      const Int a = table[static_cast<std::size_t>(j - 1)];
      if (a > nr && a <= NLC) put(kCopyArray, P + a - nr - 1, j);
    }
    P += NLC - nr;
  }
  if (safe.IERR() < 0) return fail(-1);
  // Pointer blocks of the loaded elements, then the lists laid out from the counters.
  ip = P;
  if (nelbel * nlcbel > 0) CDAC01(kCopyArray, ip, nelbel * nlcbel, 0);
  Int L = P + nelbel * nlcbel;
  {
    std::vector<Int> counts(static_cast<std::size_t>(NLC));
    for (Int e = 1; e <= NSE; ++e) {
      if (ICDR00(kCopyArray, IPLCOP + kHeader - 1 + e) != 1) continue;
      put(kCopyArray, IPLCOP + kHeader - 1 + e, P);
      ip = (e - 1) * NLC + 1;
      NCDR01(kCounterArray, ip, NLC, counts.data());
      for (Int lc = 1; lc <= nlcbel; ++lc) {
        const Int n = counts[static_cast<std::size_t>(lc - 1)];
        if (n <= 0) continue;
        put(kCopyArray, P + lc - 1, L);
        put(kCopyArray, L, 0);
        L += n + 1;
      }
      P += nlcbel;
      if (safe.IERR() < 0) return fail(-1);
    }
  }
  // Second pass: the image addresses, the load file's negative.
  for (int s = 0; s < 2; ++s) {
    if (sources[s][2] < 1) continue;
    ImageWalk walk(sources[s]);
    Image img;
    bool failed = false;
    while (walk.next(img, failed)) {
      if (failed) return fail(-1);
      const Int block = ICDR00(kCopyArray, IPLCOP + kHeader - 1 + img.element);
      const Int list = ICDR00(kCopyArray, block + img.llc - 1);
      const Int count = ICDR00(kCopyArray, list) + 1;
      put(kCopyArray, list, count);
      put(kCopyArray, list + count, s == 0 ? img.address : -img.address);
      if (safe.IERR() < 0) return fail(-1);
    }
  }
  NWLCOP = L - IPLCOP;
  if (trace > 4) {
    const Int n = std::min<Int>(NWLCOP, 500);
    std::vector<Int> words(static_cast<std::size_t>(n));
    ip = IPLCOP;
    NCDR01(kCopyArray, ip, n, words.data());
    if (safe.IERR() >= 0) PRIM80(words.data(), 1, n, "LCOP", kBeload1);
  }
  if (trace > 2) {
    TIMR00(clock, cpu, channel, 3);
    writeMessage(" LEAVING LCOP81");
  }
}

void RELD03(Int IELT, Int IOPT, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM RELD03, IERR =" + intField(IERR, 5));
  };
  if (IOPT != 1 || IELT < 1) {
    writeMessage("     INPUT PARAMETER IN ERROR     IELT =" + intField(IELT, 8) +
                 "     IOPT =" + intField(IOPT, 8));
    return fail(-2);
  }
  std::array<Int, 14> entry{};
  Int ip = 14 * (IELT - 1) + 1;
  NCDR01(11, ip, 14, entry.data());
  if (safe.IERR() < 0) return fail(-1);
  const Int base = entry[12], length = entry[13];
  std::vector<Int> block(static_cast<std::size_t>(std::max<Int>(length, 0)));
  if (base > 0 && length > 0) {
    ip = base;
    NCDR01(12, ip, length, block.data());
    if (safe.IERR() < 0) return fail(-1);
  }
  auto slot = [&](Int k) -> Int* {
    return k >= 1 && k <= length ? &block[static_cast<std::size_t>(k - 1)] : nullptr;
  };
  const bool print = safe.IPSWAL() > 0;
  if (print) {
    writeMessage(" MPCD BEFORE RELEASE :");
    PRIM80(entry.data(), 1, 14, "MPCD", IELT);
    writeMessage(" MPLCD BEFORE RELEASE :");
    if (length > 0) PRIM80(block.data(), 1, length, "MPLC", IELT);
  }
  releaseMatrix(entry[6]);
  entry[4] = 0;
  if (safe.IERR() < 0) return fail(-1);
  if (entry[0] == 0) {
    // A basic element: the matrices filed beside its load matrix.
    const Int* m1 = slot(2);
    const Int* m2 = slot(3);
    if (m1 && m2) {
      for (Int k = 6; k <= 8; ++k)
        if (Int* w = slot(*m1 + 3 * *m2 + k)) releaseMatrix(*w);
    }
    if (safe.IERR() < 0) return fail(-1);
  } else if (entry[0] > 0) {
    for (Int k : kSuperelementSlots)
      if (Int* w = slot(k)) releaseMatrix(*w);
    if (Int* w = slot(145)) *w = 0;
    if (safe.IERR() < 0) return fail(-1);
    const Int p13 = slot(13) ? *slot(13) : 0;
    Int lengths[2] = {0, 0};  // words 32 and 33 of the record: directory lengths
    if (p13 > 0) {
      put(13, p13 + 7, 0);
      ip = p13 + 31;
      NCDR01(13, ip, 2, lengths);
      if (safe.IERR() < 0) return fail(-1);
    }
    // Load-data directory: every stored area from entry 2 on.
    const Int p67 = slot(67) ? *slot(67) : 0;
    if (p67 > 0 && lengths[1] >= 6) {
      std::vector<Int> dir(static_cast<std::size_t>(lengths[1]));
      ip = p67;
      NCDR01(67, ip, lengths[1], dir.data());
      for (Int e = 2; e <= lengths[1] / 3; ++e) {
        Int* w = &dir[static_cast<std::size_t>(3 * e - 3)];
        if (w[1] <= 0 || w[2] <= 0) continue;
        releaseArea(w[0], w[1], w[2], e == kLoadFileImages && w[0] == kSingleFile);
        w[0] = w[1] = w[2] = 0;
      }
      ip = p67;
      NCDW01(67, ip, lengths[1], dir.data());
      if (safe.IERR() < 0) return fail(-1);
    }
    // Input-file directory: the images of the load groups.
    const Int p57 = slot(57) ? *slot(57) : 0;
    if (p57 > 0 && lengths[0] > 0) {
      std::vector<Int> dir(static_cast<std::size_t>(lengths[0]));
      ip = p57;
      NCDR01(57, ip, lengths[0], dir.data());
      for (Int t : kLoadGroups) {
        if (3 * t > lengths[0]) continue;
        Int* w = &dir[static_cast<std::size_t>(3 * t - 3)];
        if (w[1] > 0 && w[2] > 0) releaseArea(w[0], w[1], w[2], t == kBeload1);
        w[0] = w[1] = w[2] = 0;
      }
      ip = p57;
      NCDW01(57, ip, lengths[0], dir.data());
      if (safe.IERR() < 0) return fail(-1);
    }
    for (Int k : {29, 30, 61, 68})
      if (Int* w = slot(k)) *w = 0;
  }
  ip = 14 * (IELT - 1) + 1;
  NCDW01(11, ip, 14, entry.data());
  if (base > 0 && length > 0) {
    ip = base;
    NCDW01(12, ip, length, block.data());
  }
  if (safe.IERR() < 0) return fail(-1);
  if (print) {
    writeMessage(" MPCD AFTER RELEASE :");
    PRIM80(entry.data(), 1, 14, "MPCD", IELT);
    writeMessage(" MPLCD AFTER RELEASE :");
    if (length > 0) PRIM80(block.data(), 1, length, "MPLC", IELT);
  }
}

namespace {

// Words an image may have, its length word included: at most this many are read for one.
constexpr Int kImageRoom = 24;

// RINT of the load of image REC: 1, its place (values 7 and 8) and the six intensities from Q on.
inline void loadWords(const float* rec, const float* q, Real* RINT) {
  RINT[0] = 1.0;
  RINT[1] = rec[6];
  RINT[2] = rec[7];
  RINT[3] = q[0];
  RINT[4] = q[1];
  RINT[5] = q[2];
  RINT[6] = q[3];
  RINT[7] = q[4];
  RINT[8] = q[5];
}

// Values 1 to 12 of an image turned toward the 4-byte integers (INT), four at a time; true when
// values 1 to 6, 9 and 10 are whole numbers in their range, each then turned into itself. With
// WORDS9AND10 false only values 1 to 8 are turned and values 1 to 6 checked.
template <bool words9And10 = true>
inline bool wholeNumbers(const float* rec, std::int32_t* INT) {
  using Floats = float __attribute__((vector_size(4 * sizeof(float))));
  using Ints = std::int32_t __attribute__((vector_size(4 * sizeof(std::int32_t))));
  Floats f[words9And10 ? 3 : 2];
  std::memcpy(f, rec, sizeof f);
  // Lanes equal to their turned value; a value outside the range (or not a number) is turned
  // as a 0, which it does not equal.
  auto turned = [&](int k) {
    const Ints inRange = (f[k] >= -2147483648.0f) & (f[k] < 2147483648.0f);
    const Ints i = __builtin_convertvector((Floats)((Ints)f[k] & inRange), Ints);
    std::memcpy(INT + 4 * k, &i, sizeof i);
    return __builtin_convertvector(i, Floats) == f[k];
  };
  // Lanes of values 7, 8, 11 and 12 (the load's place and intensities) left out.
  const Ints placeAndLoads = {0, 0, -1, -1};
  Ints same = turned(0) & (turned(1) | placeAndLoads);
  if constexpr (words9And10) same &= turned(2) | placeAndLoads;
  std::uint64_t half[2];
  std::memcpy(half, &same, sizeof half);
  return (half[0] & half[1]) == ~std::uint64_t{0};
}

// The values last read behind an image's length word: a beam's images often lie one behind the
// other, so that the next one is found among them without another transfer.
struct ImageWindow {
  Int file = 0, first = 0, count = 0;  // values FIRST .. FIRST + COUNT - 1 of FILE
  // Up to the frame's end: the images of a few beams (of eight loads each, some 136 values a
  // beam) at a time.
  std::array<float, 1040> values{};
};
ImageWindow imageWindow;

// Words of the copy table taken in one piece from a page in memory: the beams' list pointers,
// their lists with the words that follow them, and the element words of the block. A word
// outside them is read alone.
CopyTableWindow pointerWindow, listWindow, elementWindow;

// The windows and the block's ten head words are kept from one beam's set-up call (ILC < 1) to
// the next: its images and table words do not change meanwhile. Each set-up call empties them,
// except while the element loop's caches are on (the copy table and the images do not change
// while the loop runs) and since the same turning on (GENERATION), when they serve every beam
// of the loop.
struct KeptHead {
  Int generation = -1;  // the caches' generation the kept words belong to; -1 none
  Int IPLCOG = 0;       // the block whose head words IARR holds; 0 none
  Int IARR[10] = {};
  // The LCOP whose word 5 gave IPLCOG (0 none) and, where HAVENR, the block's real column
  // count: words the set-up call reads through loopConstantWord, kept here beside the head.
  Int IPLCOP = 0, NR = 0;
  bool haveNR = false;
};
KeptHead keptHead;

void emptyFili81Windows() {
  imageWindow.count = 0;
  pointerWindow.count = 0;
  listWindow.count = 0;
  elementWindow.count = 0;
  keptHead = {};
}

}  // namespace

void resetFili81State() {
  fili81State = {};
  emptyFili81Windows();
}

namespace {

// The failure lines of FILI81: the flag, the inputs and the words kept for the element. Out of
// line, so that the calls that succeed keep their arguments in registers.
[[gnu::noinline, gnu::cold]] void fili81Failure(Int flag, Int ISE, Int ILC, Int JINTL, Int IPLCOP,
                                                Int& IERR) {
  const auto& s = fili81State;
  IERR = flag;
  writeMessageBlanks(1);
  writeMessage(" *** ERROR RETURN FROM FILI81");
  writeMessage("     ERROR FLAG =" + intField(IERR, 5));
  writeMessage("ISE =" + intField(ISE, 8) + " ILC =" + intField(ILC, 8) + " JINTL =" +
               intField(JINTL, 8) + " IPLCOP =" + intField(IPLCOP, 8));
  writeMessage("IPLCOG =" + intField(s.IPLCOG, 8) + " IPISE =" + intField(s.IPISE, 8) +
               " NR =" + intField(s.NR, 8) + " LLC =" + intField(s.LLC, 8) + " IPE =" +
               intField(s.IPE, 8));
  writeMessage("IARR =");
  std::string row;
  for (Int w : s.IARR) row += intField(w, 8);
  writeMessage(row);
}

// A refused image: the failure lines, then its NW words.
[[gnu::noinline, gnu::cold]] void fili81BadImage(Int ISE, Int ILC, Int JINTL, Int IPLCOP,
                                                 const float* rec, Int nw, Int& IERR) {
  fili81Failure(-3, ISE, ILC, JINTL, IPLCOP, IERR);
  std::string line = "     BELOAD1 =";
  for (Int k = 0; k < nw; ++k) line += realField("(1PE12.4)", Real(rec[k]));
  writeMessage(line);
}

// The set-up call of FILI81 (ILC < 1, JINTL as given) for element ISE: the block's head words, the element's
// pointer block and the column count. False on a failure, reported.
bool fili81SetUp(Int ISE, Int ILC, Int JINTL, Int IPLCOP, Int& NLCBEL, Int IPSW, Int& IERR) {
  auto& s = fili81State;
  s = {};
  const bool loop = loopLookupCaches.on;
  if (!loop || keptHead.generation != loopLookupCaches.generation) emptyFili81Windows();
  if (loop) keptHead.generation = loopLookupCaches.generation;
  // The head of the span-load block and its column count are the superelement's, read once
  // while the element loop runs; the beam's list pointer is its own. The words loopConstantWord
  // gives are kept with the head where it would serve its kept ones (no control-data trace, no
  // error pending).
  const bool kept = loop && IPLCOP > 0 && keptHead.IPLCOP == IPLCOP && safe.IPSWCD() <= 0 &&
                    safe.IERR() >= 0;
  if (kept) {
    s.IPLCOG = keptHead.IPLCOG;
    std::copy_n(keptHead.IARR, 10, s.IARR);
  } else {
    s.IPLCOG = loopConstantWord(kCopyArray, IPLCOP + 4);
    if (safe.IERR() < 0) return fili81Failure(-8, ISE, ILC, JINTL, IPLCOP, IERR), false;
    if (s.IPLCOG == 0) return true;
    if (keptHead.IPLCOG == s.IPLCOG && keptHead.IPLCOG > 0) {
      std::copy_n(keptHead.IARR, 10, s.IARR);
    } else if (const Int* in = controlWordsInPage(kCopyArray, s.IPLCOG, 10, false)) {
      // The ten head words in place where their page is in memory, else moved by NCDR01.
      std::copy_n(in, 10, s.IARR);
    } else {
      Int ip = s.IPLCOG;
      NCDR01(kCopyArray, ip, 10, s.IARR);
    }
    if (loop && safe.IERR() == 0) {
      if (keptHead.IPLCOG != s.IPLCOG) keptHead.haveNR = false;
      keptHead.IPLCOG = s.IPLCOG;
      std::copy_n(s.IARR, 10, keptHead.IARR);
      keptHead.IPLCOP = IPLCOP;
    }
  }
  s.IPISE = copyTableWord(elementWindow, s.IPLCOG + s.IARR[0] + ISE - 1,
                          std::max<Int>(1, s.IARR[1] - ISE + 1));
  if (safe.IERR() < 0) return fili81Failure(-8, ISE, ILC, JINTL, IPLCOP, IERR), false;
  if (s.IPISE == 0) return true;
  NLCBEL = s.IARR[2];
  if (kept && keptHead.haveNR) {
    s.NR = keptHead.NR;
  } else {
    s.NR = loopConstantWord(kCopyArray, s.IPLCOG + s.IARR[0] + s.IARR[1]);
    if (safe.IERR() < 0) return fili81Failure(-8, ISE, ILC, JINTL, IPLCOP, IERR), false;
    if (loop && safe.IERR() == 0 && keptHead.IPLCOP == IPLCOP && keptHead.IPLCOG == s.IPLCOG)
      keptHead.NR = s.NR, keptHead.haveNR = true;
  }
  if (IPSW > 4) writeMessage("NLCBEL =" + intField(NLCBEL, 8));
  return true;
}

}  // namespace

void FILI81(Int ISE, Int ILC, Int JINTL, Int IPLCOP, Int NRINT, Int NIPAR, Real* RINT, Int* IPAR,
            Int& NLCBEL, Int& NINTL, Int IPSW, Int& IERR) {
  IERR = 0;
  auto& s = fili81State;
  if (ILC < 1) {
    NINTL = 0;
    NLCBEL = 0;
    fili81SetUp(ISE, ILC, JINTL, IPLCOP, NLCBEL, IPSW, IERR);
    return;
  }
  if (JINTL < 1) {
    if (NLCBEL < 1) return fili81Failure(-8, ISE, ILC, JINTL, IPLCOP, IERR);
    NINTL = 0;
    if (s.IPISE < 1) return;
    s.LLC = ILC;
    if (ILC > s.NR) s.LLC = ICDR00(kCopyArray, s.IPLCOG + s.IARR[0] + s.IARR[1] + ILC - s.NR);
    if (safe.IERR() < 0) return fili81Failure(-8, ISE, ILC, JINTL, IPLCOP, IERR);
    if (s.LLC > NLCBEL || s.LLC < 1) {
      if (s.LLC >= 1 && s.LLC <= s.NR) return;
      return fili81Failure(-8, ISE, ILC, JINTL, IPLCOP, IERR);
    }
    s.IPE = copyTableWord(pointerWindow, s.IPISE + s.LLC - 1, static_cast<Int>(pointerWindow.words.size()));
    if (safe.IERR() < 0) return fili81Failure(-8, ISE, ILC, JINTL, IPLCOP, IERR);
    if (s.IPE == 0) return;
    if (s.IPE < 0) return fili81Failure(-6, ISE, ILC, JINTL, IPLCOP, IERR);
    NINTL = copyTableWord(listWindow, s.IPE, static_cast<Int>(listWindow.words.size()));
    if (safe.IERR() < 0) return fili81Failure(-8, ISE, ILC, JINTL, IPLCOP, IERR);
    if (IPSW > 4) writeMessage("NINTL =" + intField(NINTL, 8));
    return;
  }
  RINT[0] = -1.0;
  if (s.IPE < 1) return fili81Failure(-8, ISE, ILC, JINTL, IPLCOP, IERR);
  const Int address = copyTableWord(listWindow, s.IPE + JINTL, static_cast<Int>(listWindow.words.size()));
  if (safe.IERR() < 0) return fili81Failure(-8, ISE, ILC, JINTL, IPLCOP, IERR);
  if (address == 0) return fili81Failure(-7, ISE, ILC, JINTL, IPLCOP, IERR);
  if (NIPAR < 7 || NRINT < 9) return fili81Failure(-4, ISE, ILC, JINTL, IPLCOP, IERR);
  const Int file = s.IARR[5];  // header word 6
  const Int first = address < 0 ? -address : address;
  // The image: its length word and the words behind it, at most 24 in all; the first NW of them
  // are read before any is used. They are used where they lie among the values read, else read
  // into LOCAL.
  std::array<float, 24> local;
  const float* rec = local.data();
  // The length word and the image behind it in one transfer where they lie in one buffer
  // frame, or among the values read for an earlier image of the beam; else the length word
  // alone first, as the image may end before the frame does.
  ImageWindow& window = imageWindow;
  Int inFrame = 0;
  // An image that may run past the values read is read anew with the values behind it.
  static_assert(kImageRoom == static_cast<Int>(std::tuple_size_v<decltype(local)>));
  if (window.count > 0 && window.file == file && first >= window.first &&
      first + kImageRoom <= window.first + window.count) {
    inFrame = kImageRoom;
  } else {
    window.count = 0;
    const Int n = readValuesInFrame(file, first, static_cast<Int>(window.values.size()), window.values.data());
    if (n > 0) window.file = file, window.first = first, window.count = n;
    inFrame = std::min(n, kImageRoom);
  }
  if (inFrame > 0) {
    rec = window.values.data() + (first - window.first);
  } else {
    Int ipt = first;
    MARS02(file, ipt, 1, local.data());
    if (safe.IERR() < 0) return fili81Failure(-3, ISE, ILC, JINTL, IPLCOP, IERR);
  }
  const Int nw = nearestInt(rec[0]);
  // The record's own length word: 1 to 24 words.
  if (nw < 1 || nw >= 25) {
    fili81Failure(-3, ISE, ILC, JINTL, IPLCOP, IERR);
    writeMessage("     BELOAD1 =" + intField(nw, 8));
    return;
  }
  if (inFrame < nw) {
    Int ipt = first;
    MARS02(file, ipt, nw, local.data());
    if (safe.IERR() < 0) return fili81Failure(-3, ISE, ILC, JINTL, IPLCOP, IERR);
    rec = local.data();
  }
  const bool upper = ILC > s.NR;
  if (nw < 10) return fili81BadImage(ISE, ILC, JINTL, IPLCOP, rec, nw, IERR);
  // Words 2 to 10 lie in the record from here on, and the intensities once their words are
  // checked to be there.
  const Int llc = nearestInt(rec[1]), element = nearestInt(rec[5]);
  IPAR[0] = llc;
  IPAR[1] = address < 0 ? 11 : nearestInt(rec[2]);
  IPAR[2] = nearestInt(rec[3]);
  IPAR[3] = nearestInt(rec[4]);
  IPAR[4] = element;
  IPAR[5] = nearestInt(rec[8]);
  IPAR[6] = nearestInt(rec[9]);
  if (llc != s.LLC || element != ISE) return fili81BadImage(ISE, ILC, JINTL, IPLCOP, rec, nw, IERR);
  if (IPAR[2] == 0 && upper) return;
  if (nw < (upper ? 22 : 16)) return fili81BadImage(ISE, ILC, JINTL, IPLCOP, rec, nw, IERR);
  loadWords(rec, rec + (upper ? 16 : 10), RINT);
  if (IPSW > 5) writeMessage("     BELOAD1 =" + intField(nw, 8));
}

namespace {

[[gnu::always_inline]] inline bool columnInMemory(Int ILC, Int NLCBEL, Int IPSW, Int& NINTL) {
  auto& s = fili81State;
  // A traced or failed read, a column holding an imaginary part, a print: FILI81 itself.
  if (NLCBEL < 1 || IPSW > 4 || ILC < 1 || ILC > s.NR || safe.IPSWCD() > 0 || safe.IERR() < 0)
    return false;
  NINTL = 0;
  if (s.IPISE < 1) return true;
  if (ILC > NLCBEL) {  // a real column past the loaded cases: no loads
    s.LLC = ILC;
    return true;
  }
  const Int k = s.IPISE + ILC - 1 - pointerWindow.first;
  if (k < 0 || k >= pointerWindow.count) return false;
  const Int ipe = pointerWindow.words[static_cast<std::size_t>(k)];
  if (ipe < 0) return false;
  s.LLC = ILC;
  s.IPE = ipe;
  if (ipe == 0) return true;
  const Int m = ipe - listWindow.first;
  if (m < 0 || m >= listWindow.count) return false;
  NINTL = listWindow.words[static_cast<std::size_t>(m)];
  return true;
}

// The load calls JINTL, JINTL + 1, ... (at most N) of column ILC of element ISE that FILI81's
// words in memory serve, each handed to PUT(k, image values from the length word on, address,
// the image's first twelve values as whole numbers); the count served. Without WORDS9AND10 the
// image's values 9 and 10 (words PUT does not use) are neither turned nor checked.
template <bool words9And10, class Put>
[[gnu::always_inline]] inline Int loadsInMemory(Int ISE, Int ILC, Int JINTL, Int N, Int IPSW,
                                                Put put) {
  const auto& s = fili81State;
  const ImageWindow& window = imageWindow;
  if (IPSW > 5 || ILC < 1 || ILC > s.NR || s.IPE < 1 || JINTL < 1 || safe.IPSWCD() > 0 ||
      safe.IERR() < 0 || window.count <= 0 || window.file != s.IARR[5])
    return 0;
  // The words held, taken once: the rows written are not among them.
  const Int listed = listWindow.first + listWindow.count - (s.IPE + JINTL);
  if (s.IPE + JINTL < listWindow.first || listed < 1) return 0;
  const Int* list = listWindow.words.data() + (s.IPE + JINTL - listWindow.first);
  const float* values = window.values.data();
  const Int firstValue = window.first, endValue = window.first + window.count;
  const Int llcWanted = s.LLC;
  const Int n = std::min(N, listed);
  Int served = 0;
  for (; served < n; ++served) {
    const Int address = list[served];
    const Int first = address < 0 ? -address : address;
    if (address == 0 || first < firstValue || first + kImageRoom > endValue) break;
    const float* rec = values + (first - firstValue);
    // Words 1 to 6, 9 and 10 of the image, the whole numbers that FILI81 turns into integers:
    // served here only where they are whole numbers in the 4-byte integers' range, whose
    // nearest integers are the values turned.
    std::array<std::int32_t, 12> whole;
    const bool integers = wholeNumbers<words9And10>(rec, whole.data());
    if (!integers) break;
    // A real column's image: 16 to 24 words after its length word, of this case and element.
    const Int nw = whole[0], llc = whole[1], element = whole[5];
    if (nw < 16 || nw >= 25 || llc != llcWanted || element != ISE) break;
    put(served, rec, address, whole);
  }
  return served;
}

}  // namespace

bool fili81ColumnInMemory(Int ILC, Int NLCBEL, Int IPSW, Int& NINTL) {
  return columnInMemory(ILC, NLCBEL, IPSW, NINTL);
}

Int fili81LoadsInMemory(Int ISE, Int ILC, Int JINTL, Int N, Int IPSW, Real (*RINT)[9],
                        Int (*IPAR)[7]) {
  return loadsInMemory<true>(ISE, ILC, JINTL, N, IPSW,
                       [&](Int k, const float* rec, Int address,
                           const std::array<std::int32_t, 12>& whole) {
                         Int* ipar = IPAR[k];
                         ipar[0] = whole[1];
                         ipar[1] = address < 0 ? 11 : whole[2];
                         ipar[2] = whole[3];
                         ipar[3] = whole[4];
                         ipar[4] = whole[5];
                         ipar[5] = whole[8];
                         ipar[6] = whole[9];
                         loadWords(rec, rec + 10, RINT[k]);
                       });
}

namespace {

[[gnu::always_inline]] inline Int spanLoadsInMemory(Int ISE, Int ILC, Int JINTL, Int N, Int IPSW,
                                                    SpanLoadWords* LOADS) {
  return loadsInMemory<false>(ISE, ILC, JINTL, N, IPSW,
                       [&](Int k, const float* rec, Int address,
                           const std::array<std::int32_t, 12>& whole) {
                         SpanLoadWords& l = LOADS[k];
                         std::memcpy(l.values, rec + 6, 2 * sizeof(float));
                         std::memcpy(l.values + 2, rec + 10, 6 * sizeof(float));
                         l.kind = address < 0 ? 11 : whole[2];
                         l.option = whole[4];
                       });
}

}  // namespace

Int fili81SpanLoadsInMemory(Int ISE, Int ILC, Int JINTL, Int N, Int IPSW, SpanLoadWords* LOADS) {
  return spanLoadsInMemory(ISE, ILC, JINTL, N, IPSW, LOADS);
}

Int fili81SpanColumnInMemory(Int ISE, Int ILC, Int NLCBEL, Int IPSW, Int N, Int& NINTL,
                             SpanLoadWords* LOADS) {
  if (!columnInMemory(ILC, NLCBEL, IPSW, NINTL)) return -1;
  if (NINTL < 1 || N < 1) return 0;
  return spanLoadsInMemory(ISE, ILC, 1, std::min(N, NINTL), IPSW, LOADS);
}

}  // namespace pelmox
