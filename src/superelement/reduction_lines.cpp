// Lines, timers and status segments of the processing steps: see the header.
#include "superelement/reduction_lines.hpp"

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

// Gives the processing steps their common print lines, timers and buffered access to control-data
// segments. Records are read into vectors, changed in memory and written back on request, and
// failures show up through the error word of /SAFE/ that the functions test after each transfer.
// SuperelementRecords must be read before its slots are reread or written, because read() sets the
// vector lengths and the positions the other calls use.
Int fileTableWord(Int W) {
  if (safe.IERR() < 0) return 0;
  return ICDR00(kFileTableArray, W);
}

void stepStatusLine(std::string_view text) {
  CHGLIN(1);
  // The three parts add up to a line of 36 + 44 + 52 = 132 characters.
  WRLINE(std::string(36, ' ') + padded(text, 44) + padded(" -", 52));
}

void saveFileLine(std::string_view text) {
  writeMessage(text);
  CHGLIN(1);
  WRLINE(text);
}

// The three fields hold the start readings until stop() turns them into elapsed times, so times()
// is meaningful only after stop().
void StepTimer::start() { TIMR00(clock, cpu, channel, 0); }
void StepTimer::stop() { TIMR00(clock, cpu, channel, 1); }

std::string StepTimer::times(std::string_view cpuLabel) const {
  return std::string(cpuLabel) + realField("(F10.2)", cpu) + "   CLOCK TIME:" +
         realField("(F10.2)", clock) + "   CHANNEL TIME:" + realField("(F10.2)", channel);
}

void timingLine(std::string_view text, Int IELT, const StepTimer& timer) {
  writeMessage(std::string(text) + intField(IELT, 8) + timer.times());
}

void kernelErrorBox(std::string_view name, Int flag, Int IELT, std::string_view caseLabel,
                    Int caseValue) {
  writeMessageBlanks(3);
  writeMessage(" *** ERROR RETURN FROM " + std::string(name) + " ***");
  writeMessageBlanks(1);
  writeMessage("     ERROR FLAG =" + intField(flag, 6));
  writeMessageBlanks(1);
  writeMessage("     ELEMENT TYPE NUMBER =" + intField(IELT, 5));
  if (!caseLabel.empty()) {
    writeMessageBlanks(1);
    writeMessage("     " + std::string(caseLabel) + intField(caseValue, 6));
  }
}

bool StatusSegment::read(const Int* triple, std::size_t minWords) {
  IA = triple[0];
  IP = triple[1];
  N = triple[2];
  // Zero filling gives absent status words the value 0. A segment of 5 words still yields 14 in
  // memory, of which write() returns only the first 5.
  words.assign(std::max<std::size_t>(minWords, N > 0 ? static_cast<std::size_t>(N) : 0), 0);
  if (N <= 0) return true;
  if (N > 14 || IA < 1) return false;
  Int ip = IP;
  NCDR01(IA, ip, N, words.data());
  return safe.IERR() >= 0;
}

bool StatusSegment::write() {
  if (N <= 0) return true;
  Int ip = IP;
  NCDW01(IA, ip, N, words.data());
  return safe.IERR() >= 0;
}

// Words between N and the vector length can be set but are not written back; has() tells them
// apart. The scratch word is cleared at each use, so a value stored there does not survive.
Int& StatusSegment::operator()(Int k) {
  if (k >= 1 && k <= static_cast<Int>(words.size())) return words[static_cast<std::size_t>(k - 1)];
  scratch_ = 0;
  return scratch_;
}

bool SuperelementRecords::read(Int ielt) {
  IELT = ielt;
  if (safe.IERR() < 0 || ielt < 1) return false;
  mpcd.assign(static_cast<std::size_t>(safe.NMPCD()), 0);
  // Entries lie one after another: with 30 words each, superelement 3 starts at word 61.
  Int ip = safe.NMPCD() * (ielt - 1) + 1;
  NCDR01(kMpcdArray, ip, safe.NMPCD(), mpcd.data());
  if (safe.IERR() < 0) return false;
  const Int n = word(mpcdWord::NMPLCD);
  if (n < mplcdSlot::IPMPAR) return false;
  mplcd.assign(static_cast<std::size_t>(n), 0);
  if (!rereadSlots()) return false;
  mpar.assign(static_cast<std::size_t>(safe.NMPAR()), 0);
  ip = mparPosition(word(mpcdWord::NSE), slot(mplcdSlot::IPMPAR));
  // Without a valid position the MPAR stays all zero and the read still succeeds.
  if (ip > 0) NCDR01(kMparArray, ip, safe.NMPAR(), mpar.data());
  return safe.IERR() >= 0;
}

void SuperelementRecords::setSlot(Int k, Int value) {
  if (k >= 1 && k <= static_cast<Int>(mplcd.size())) mplcd[static_cast<std::size_t>(k - 1)] = value;
}

// Discards setSlot() changes that have not been written yet.
bool SuperelementRecords::rereadSlots() {
  Int ip = word(mpcdWord::IPMPLC);
  NCDR01(kMplcdArray, ip, static_cast<Int>(mplcd.size()), mplcd.data());
  return safe.IERR() >= 0;
}

bool SuperelementRecords::writeSlots() {
  Int ip = word(mpcdWord::IPMPLC);
  NCDW01(kMplcdArray, ip, static_cast<Int>(mplcd.size()), mplcd.data());
  return safe.IERR() >= 0;
}

bool SuperelementRecords::writeWord(Int k, Int value) {
  if (k < 1 || k > static_cast<Int>(mpcd.size())) return false;
  // Memory is updated before the transfer, so after a false return it may differ from control
  // data.
  mpcd[static_cast<std::size_t>(k - 1)] = value;
  Int ip = safe.NMPCD() * (IELT - 1) + k;
  SCDW00(kMpcdArray, ip, value);
  return safe.IERR() >= 0;
}

}  // namespace pelmox
