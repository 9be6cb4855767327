// The table of scratch files and the signal handler that removes them. Every slot holds a
// state word and a path buffer: a slot is taken by one atomic exchange from free to busy, its
// path written, then marked ready; the handler reads only ready slots and calls only unlink,
// sigaction and raise, all of which may be called from a signal handler.
#include "platform/scratch_files.hpp"

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

namespace pelmox {

namespace {

constexpr std::size_t kSlots = 256;
enum SlotState : int { kFree = 0, kBusy = 1, kReady = 2 };

struct Slot {
  std::atomic<int> state{kFree};
  char path[kScratchPathLength + 1] = {};
};

std::array<Slot, kSlots> slots;
std::atomic<bool> installed{false};

// A file that the handler appends its stop line to.
struct Notice {
  std::atomic<int> state{kFree};
  char path[kScratchPathLength + 1] = {};
  char line[160] = {};
  std::size_t length = 0;
};
std::array<Notice, kSignalNotices> notices;

// The gate between a helper thread's writes and the stop lines: the handler closes it, then waits
// while a write is in progress (sequentially consistent: either the writer sees the gate closed
// or the handler sees the write). At most about two seconds, so that a write that hangs cannot
// keep the process from ending.
std::atomic<bool> stopLinesDue{false};
std::atomic<bool> helperWriting{false};

void awaitHelperWrite() {
  stopLinesDue.store(true);
  timespec pause{0, 100000};
  for (int k = 0; k < 20000 && helperWriting.load(); ++k) ::nanosleep(&pause, nullptr);
}

void appendAll(int fd, const char* text, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, text, n);
    if (w <= 0) return;
    text += w;
    n -= static_cast<std::size_t>(w);
  }
}

extern "C" void removeAndReraise(int signal) {
  for (Slot& s : slots)
    if (s.state.load(std::memory_order_acquire) == kReady) ::unlink(s.path);
  const char* name = signal == SIGTERM ? " BY SIGTERM\n" : " BY SIGINT\n";
  awaitHelperWrite();
  for (Notice& n : notices) {
    if (n.state.load(std::memory_order_acquire) != kReady) continue;
    const int fd = ::open(n.path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) continue;
    // One write of the whole line, so that it arrives whole among other processes' lines.
    char whole[200];
    std::size_t k = std::min(n.length, sizeof whole - 16);
    std::memcpy(whole, n.line, k);
    const std::size_t tail = std::strlen(name);
    std::memcpy(whole + k, name, tail);
    appendAll(fd, whole, k + tail);
    ::close(fd);
  }
  // The handler was installed to reset itself: the signal raised again, once this handler
  // returns, ends the process as it would have without the handler.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(signal, &plain, nullptr);
  raise(signal);
}

}  // namespace

int recordScratchFile(std::string_view PATH) {
  if (PATH.empty() || PATH.size() > kScratchPathLength) return -1;
  for (std::size_t k = 0; k < kSlots; ++k) {
    int expected = kFree;
    if (!slots[k].state.compare_exchange_strong(expected, kBusy, std::memory_order_acq_rel)) continue;
    std::memcpy(slots[k].path, PATH.data(), PATH.size());
    slots[k].path[PATH.size()] = '\0';
    slots[k].state.store(kReady, std::memory_order_release);
    return static_cast<int>(k);
  }
  return -1;
}

void forgetScratchFile(int SLOT) {
  if (SLOT < 0 || static_cast<std::size_t>(SLOT) >= kSlots) return;
  slots[static_cast<std::size_t>(SLOT)].state.store(kFree, std::memory_order_release);
}

std::size_t recordedScratchFiles() {
  std::size_t n = 0;
  for (const Slot& s : slots) n += s.state.load(std::memory_order_acquire) == kReady ? 1 : 0;
  return n;
}

bool beginWriteBeforeStopLines() {
  helperWriting.store(true);
  if (!stopLinesDue.load()) return true;
  helperWriting.store(false);
  return false;
}

void endWriteBeforeStopLines() { helperWriting.store(false); }

void noteStopOnSignal(std::string_view PATH, std::string_view LINE) {
  if (PATH.empty() || PATH.size() > kScratchPathLength) return;
  for (Notice& n : notices)
    if (n.state.load(std::memory_order_acquire) == kReady && std::string_view(n.path) == PATH) return;
  for (Notice& n : notices) {
    int expected = kFree;
    if (!n.state.compare_exchange_strong(expected, kBusy, std::memory_order_acq_rel)) continue;
    std::memcpy(n.path, PATH.data(), PATH.size());
    n.path[PATH.size()] = '\0';
    n.length = std::min(LINE.size(), sizeof n.line);
    std::memcpy(n.line, LINE.data(), n.length);
    n.state.store(kReady, std::memory_order_release);
    return;
  }
}

std::size_t removeRecordedScratchFiles() {
  std::size_t removed = 0;
  for (Slot& s : slots) {
    int expected = kReady;
    if (!s.state.compare_exchange_strong(expected, kBusy, std::memory_order_acq_rel)) continue;
    if (::unlink(s.path) == 0) ++removed;
    s.state.store(kFree, std::memory_order_release);
  }
  return removed;
}

void removeScratchFilesOnSignals() {
  if (installed.exchange(true)) return;
  for (int signal : {SIGINT, SIGTERM}) {
    struct sigaction old {};
    sigaction(signal, nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;  // e.g. a run started in the background by a shell
    struct sigaction action {};
    action.sa_handler = removeAndReraise;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaction(signal, &action, nullptr);
  }
}

}  // namespace pelmox
