// Lines and segment access shared by the per-superelement processing steps (allocation,
// merge, reduction, transformation, release): the status line of the print file, the timing
// line of the message unit, the "ALL DATA TAKEN FROM SAVE-FILE" line, a step timer, and the
// reading and writing of one KCTR segment named by its triple (array, first word, length).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// Control-data array of the matrix-data file table MDFI, and its words used by these steps.
inline constexpr Int kFileTableArray = 58;
// Word W of the matrix-data file table (0 when it cannot be read; IERR of /SAFE/ then says so).
Int fileTableWord(Int W);

// The status line of a step on the print file: CHGLIN(1), then 36 blanks, TEXT in 44
// characters and " -".
void stepStatusLine(std::string_view text);
// TEXT (an "ALL DATA TAKEN FROM SAVE-FILE" line) on the message unit and, after CHGLIN(1),
// as a line of the print file.
void saveFileLine(std::string_view text);

// A step timer: start() reads the clocks, stop() keeps the seconds used since.
struct StepTimer {
  Real clock = 0, cpu = 0, channel = 0;
  void start();
  void stop();
  // "   CPU TIME:" F10.2 "   CLOCK TIME:" F10.2 "   CHANNEL TIME:" F10.2, with CPU the label
  // written before the CPU time.
  std::string times(std::string_view cpuLabel = "   CPU TIME:") const;
};
// TEXT, IELT in 8 columns and the times of TIMER, as one line on the message unit.
void timingLine(std::string_view text, Int IELT, const StepTimer& timer);

// The error box of a reduction kernel NAME on the message unit: three empty lines,
// " *** ERROR RETURN FROM NAME ***", then after an empty line each "     ERROR FLAG =",
// "     ELEMENT TYPE NUMBER =" and, when CASELABEL is not empty, CASELABEL with CASEVALUE.
void kernelErrorBox(std::string_view name, Int flag, Int IELT, std::string_view caseLabel = {},
                    Int caseValue = 0);

// One KCTR segment held in memory: its triple and its words (at least MINWORDS; words beyond
// the segment read as 0 and are never written back).
struct StatusSegment {
  Int IA = 0, IP = 0, N = 0;
  std::vector<Int> words;
  // Reads the segment of TRIPLE; false on a data-handling failure or a length above 14.
  bool read(const Int* triple, std::size_t minWords = 14);
  // Writes the N words back; false on a data-handling failure.
  bool write();
  // Status word K (1-based); a scratch word outside the segment.
  Int& operator()(Int k);
  // Whether word K lies in the segment.
  bool has(Int k) const { return k >= 1 && k <= N; }

 private:
  Int scratch_ = 0;
};

// The three control records of a superelement read into memory: its element entry, its MPLCD
// and its MPAR. Words outside a record read as 0.
struct SuperelementRecords {
  Int IELT = 0;
  std::vector<Int> mpcd, mplcd, mpar;
  // Reads the records of IELT; false on a data-handling failure or an MPLCD shorter than 13.
  bool read(Int ielt);
  Int word(Int k) const { return at(mpcd, k); }
  Int slot(Int k) const { return at(mplcd, k); }
  Int par(Int k) const { return at(mpar, k); }
  // Stores VALUE as slot K in memory (ignored outside the MPLCD).
  void setSlot(Int k, Int value);
  // Reads the MPLCD again from control data (other routines may have changed it).
  bool rereadSlots();
  // Writes the MPLCD back; false on a data-handling failure.
  bool writeSlots();
  // Writes element-entry word K as VALUE (memory and control data).
  bool writeWord(Int k, Int value);

 private:
  static Int at(const std::vector<Int>& v, Int k) {
    return k >= 1 && k <= static_cast<Int>(v.size()) ? v[static_cast<std::size_t>(k - 1)] : 0;
  }
};

}  // namespace pelmox
