// Test support of the robustness sweeps: a deterministic generator (the same damage on every
// machine for a seed), the damage done to a file's bytes (flipped and overwritten bytes, cuts,
// inserted and removed runs, swapped words), the number of cases of a sweep (a few hundred in
// CI; PELMOX_FUZZ_SCALE multiplies them and PELMOX_FUZZ_SEED moves the seeds for the long
// sweep of scripts/fuzz), and a case run in a child process under a time limit, so that a
// crash or a hang is told from an orderly end.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/program_stop.hpp"

namespace pelmox::testing {

// Exit codes of a child whose case ended otherwise than by returning: the program's orderly
// stop (as a run that ends with exit status 1), and an exception that nothing expects.
inline constexpr int kOrderlyStop = 90, kUnexpectedException = 91;

// SplitMix64: small, fast and the same everywhere (the standard distributions are not).
class FuzzRandom {
 public:
  explicit FuzzRandom(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // A number in 0..N-1 (0 when N is 0).
  std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(next() % n); }
  bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }

 private:
  std::uint64_t state_;
};

// The number of cases of a sweep: BASE, times PELMOX_FUZZ_SCALE when that is set.
inline int fuzzCases(int base) {
  const char* scale = std::getenv("PELMOX_FUZZ_SCALE");
  const long s = scale ? std::strtol(scale, nullptr, 10) : 1;
  return base * static_cast<int>(s > 1 ? s : 1);
}

// The seed of a sweep: SEED, moved by PELMOX_FUZZ_SEED when that is set.
inline std::uint64_t fuzzSeed(std::uint64_t seed) {
  const char* shift = std::getenv("PELMOX_FUZZ_SEED");
  return seed + (shift ? std::strtoull(shift, nullptr, 10) * 1000003ULL : 0);
}

// Splits TEXT into lines (the last one without its line end).
inline std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

// LINES joined, each ended by a line end.
inline std::string joinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  return text;
}

// One kind of damage, picked by the generator, done to BYTES; returns its description.
inline std::string damage(std::vector<unsigned char>& bytes, FuzzRandom& r) {
  const std::size_t n = bytes.size();
  switch (r.below(8)) {
    case 0: {  // flip bits of a few bytes
      const std::size_t k = 1 + r.below(4);
      for (std::size_t i = 0; i < k && n > 0; ++i) bytes[r.below(n)] ^= static_cast<unsigned char>(1u << r.below(8));
      return "flipped bits";
    }
    case 1: {  // overwrite a byte with a value that matters to lengths and counts
      static const unsigned char values[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, 0x20};
      if (n > 0) bytes[r.below(n)] = values[r.below(sizeof values)];
      return "overwritten byte";
    }
    case 2: {  // cut the file
      const std::size_t at = r.below(n + 1);
      bytes.resize(at);
      return "cut at " + std::to_string(at);
    }
    case 3: {  // a run of random bytes inserted
      const std::size_t at = r.below(n + 1), k = 1 + r.below(16);
      std::vector<unsigned char> run(k);
      for (auto& b : run) b = static_cast<unsigned char>(r.below(256));
      bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
      return "inserted run";
    }
    case 4: {  // a run removed
      const std::size_t at = r.below(n + 1), k = std::min<std::size_t>(1 + r.below(32), n - at);
      bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + k));
      return "removed run";
    }
    case 5: {  // an aligned 4- or 8-byte word set to an extreme value
      const std::size_t width = r.chance(50) ? 4 : 8;
      if (n >= width) {
        const std::size_t at = r.below(n / width) * width;
        const std::int64_t extremes[] = {0, -1, 1, INT32_MAX, INT32_MIN, INT64_MAX, INT64_MIN, 1 << 20};
        const std::int64_t v = extremes[r.below(8)];
        std::memcpy(&bytes[at], &v, width);
      }
      return "extreme word";
    }
    case 6: {  // two aligned 8-byte words swapped
      if (n >= 16) {
        const std::size_t a = r.below(n / 8) * 8, b = r.below(n / 8) * 8;
        for (std::size_t i = 0; i < 8; ++i) std::swap(bytes[a + i], bytes[b + i]);
      }
      return "swapped words";
    }
    default: {  // many random bytes
      const std::size_t k = 1 + r.below(64);
      for (std::size_t i = 0; i < k && n > 0; ++i) bytes[r.below(n)] = static_cast<unsigned char>(r.below(256));
      return "random bytes";
    }
  }
}

// How a case run in a child process ended.
struct IsolatedEnd {
  bool exited = false;  // it ended by itself (else: a signal, the time limit's included)
  int code = -1;        // its exit code when it exited
  int signal = 0;       // the signal that ended it otherwise (SIGALRM: the time limit)
};

// Runs CASE in a child process that is ended after SECONDS; the child's exit code is what
// CASE returns, kOrderlyStop after the program's orderly stop, kUnexpectedException after any
// other exception. Nothing the child does reaches this process's state.
inline IsolatedEnd runIsolated(const std::function<int()>& work, unsigned seconds) {
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(seconds);
    int code = kUnexpectedException;
    try {
      code = work();
    } catch (const ProgramStop&) {
      code = kOrderlyStop;
    } catch (...) {
      code = kUnexpectedException;
    }
    _exit(code);
  }
  IsolatedEnd end;
  if (pid < 0) return end;
  int status = 0;
  waitpid(pid, &status, 0);
  end.exited = WIFEXITED(status);
  end.code = end.exited ? WEXITSTATUS(status) : -1;
  end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return end;
}

// A description of an end that is not orderly, for a failure message.
inline std::string describe(const IsolatedEnd& end) {
  if (end.exited) return "exit code " + std::to_string(end.code);
  if (end.signal == SIGALRM) return "no end within the time limit (a hang)";
  return "ended by signal " + std::to_string(end.signal) + " (" + strsignal(end.signal) + ")";
}

}  // namespace pelmox::testing
