// Word-addressed files: 8-byte words at 1-based word numbers, moved with pread/pwrite so that
// no file position is shared between transfers. Large writes may pass the page cache through a
// second, O_DIRECT descriptor: the kernel writes back and drops any cached page of the range
// first, so the buffered descriptor's reads see the words as written (from the disk). A write
// that reaches past the file space taken so far reserves the space ahead of it in one piece
// first: a file system with delayed allocation would otherwise reserve and map the blocks of
// every page as the write copies it into the cache, which costs more than the copy itself for
// the page-sized writes of a growing file.
#include "platform/word_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace pelmox {
namespace {

constexpr Int kWordBytes = 8;
// Alignment of transfers past the page cache (file offset, length and memory): the page size,
// a multiple of every logical block size of the disks in use.
constexpr Int kPageBytes = 4096;
// Shortest run of whole pages worth a transfer past the page cache.
constexpr Int kDirectMinBytes = Int{1} << 20;
// Least and most space reserved beyond the end of a write that passes the space taken (between
// them, an eighth of the write's end): few reservations for a growing file, and little space
// held beyond the end of a small one until it is closed.
constexpr Int kAheadMinBytes = Int{1} << 20;
constexpr Int kAheadMaxBytes = Int{32} << 20;

bool pageAligned(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % kPageBytes == 0; }

// Moves N bytes at OFFSET with repeated pread or pwrite until done; 0 or errno. A read that
// meets the end of the file zero-fills the rest.
int transferAll(int fd, bool writing, char* buf, Int n, Int offset) {
  while (n > 0) {
    ssize_t k = writing ? ::pwrite(fd, buf, size_t(n), off_t(offset))
                        : ::pread(fd, buf, size_t(n), off_t(offset));
    if (k < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (k == 0) {
      if (writing) return EIO;
      std::memset(buf, 0, size_t(n));
      return 0;
    }
    buf += k;
    n -= k;
    offset += k;
  }
  return 0;
}

// Moves COUNT pieces of BYTES each, PIECES[0] at OFFSET and each next one behind the one before,
// with repeated pwritev or preadv until done; 0 or errno. The system takes at most IOV_MAX
// pieces a call; a short transfer goes on from where it stopped, the piece it stopped in first.
// A read that meets the end of the file zero-fills the rest.
int transferPieces(int fd, bool writing, void* const* pieces, Int count, Int bytes, Int offset) {
  std::vector<iovec> iov(static_cast<std::size_t>(count));
  for (Int i = 0; i < count; ++i) iov[std::size_t(i)] = {pieces[i], std::size_t(bytes)};
  std::size_t at = 0;
  while (at < iov.size()) {
    const int pieceCount = int(std::min<std::size_t>(iov.size() - at, IOV_MAX));
    const ssize_t k = writing ? ::pwritev(fd, iov.data() + at, pieceCount, off_t(offset))
                              : ::preadv(fd, iov.data() + at, pieceCount, off_t(offset));
    if (k < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (k == 0) {
      if (writing) return EIO;
      for (; at < iov.size(); ++at) std::memset(iov[at].iov_base, 0, iov[at].iov_len);
      return 0;
    }
    offset += k;
    for (std::size_t left = std::size_t(k); left > 0;) {
      iovec& v = iov[at];
      const std::size_t d = std::min(left, v.iov_len);
      v.iov_base = static_cast<char*>(v.iov_base) + d;
      v.iov_len -= d;
      left -= d;
      if (v.iov_len == 0) ++at;
    }
    while (at < iov.size() && iov[at].iov_len == 0) ++at;
  }
  return 0;
}

}  // namespace

WordFile::~WordFile() { close(); }

WordFile::WordFile(WordFile&& other) noexcept
    : fd_(other.fd_), directFd_(other.directFd_), directRefused_(other.directRefused_),
      readOnly_(other.readOnly_), taken_(other.taken_.load()),
      reserveRefused_(other.reserveRefused_.load()), path_(std::move(other.path_)) {
  other.fd_ = -1;
  other.directFd_ = -1;
  other.taken_ = -1;
}

WordFile& WordFile::operator=(WordFile&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    directFd_ = other.directFd_;
    directRefused_ = other.directRefused_;
    readOnly_ = other.readOnly_;
    taken_ = other.taken_.load();
    reserveRefused_ = other.reserveRefused_.load();
    path_ = std::move(other.path_);
    other.fd_ = -1;
    other.directFd_ = -1;
    other.taken_ = -1;
  }
  return *this;
}

int WordFile::open(const std::string& path, bool create, bool readOnly, bool exclusive) {
  close();
  int flags = readOnly ? O_RDONLY : O_RDWR;
  if (create && !readOnly) flags |= O_CREAT;
  if (create && !readOnly && exclusive) flags |= O_EXCL;
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  fd_ = fd;
  readOnly_ = readOnly;
  path_ = path;
  struct stat st{};
  taken_ = readOnly || ::fstat(fd, &st) != 0 ? -1 : Int(st.st_size);
  return 0;
}

void WordFile::reserveFor(Int offset, Int end) {
  Int taken = taken_.load(std::memory_order_relaxed);
  if (taken < 0 || end <= taken || reserveRefused_.load(std::memory_order_relaxed)) return;
  const Int from = std::max(offset, taken);
  const Int to = end + std::clamp(end / 8, kAheadMinBytes, kAheadMaxBytes);
  if (::fallocate(fd_, FALLOC_FL_KEEP_SIZE, off_t(from), off_t(to - from)) != 0) {
    reserveRefused_ = true;
    return;
  }
  while (taken < to && !taken_.compare_exchange_weak(taken, to, std::memory_order_relaxed)) {
  }
}

int WordFile::write(Int first, Int n, const void* data) {
  if (fd_ < 0) return EBADF;
  if (readOnly_) return EACCES;
  if (first < 1 || n < 0) return EINVAL;
  const Int offset = (first - 1) * kWordBytes;
  reserveFor(offset, offset + n * kWordBytes);
  return transferAll(fd_, true, static_cast<char*>(const_cast<void*>(data)), n * kWordBytes,
                     offset);
}

int WordFile::writeGathered(Int first, Int n, const void* const* pieces, Int count) {
  if (fd_ < 0) return EBADF;
  if (readOnly_) return EACCES;
  if (first < 1 || n < 0 || count < 0) return EINVAL;
  reserveFor((first - 1) * kWordBytes, (first - 1 + n * count) * kWordBytes);
  return transferPieces(fd_, true, const_cast<void* const*>(pieces), count, n * kWordBytes,
                        (first - 1) * kWordBytes);
}

int WordFile::readScattered(Int first, Int n, void* const* pieces, Int count) const {
  if (fd_ < 0) return EBADF;
  if (first < 1 || n < 0 || count < 0) return EINVAL;
  return transferPieces(fd_, false, pieces, count, n * kWordBytes, (first - 1) * kWordBytes);
}

int WordFile::writePassingCache(Int first, Int n, const void* data, void* bounce,
                                std::size_t bounceBytes) {
  if (fd_ < 0) return EBADF;
  if (readOnly_) return EACCES;
  if (first < 1 || n < 0) return EINVAL;
  char* buf = static_cast<char*>(const_cast<void*>(data));
  const Int offset = (first - 1) * kWordBytes, end = offset + n * kWordBytes;
  reserveFor(offset, end);
  // The whole pages LO..HI of the range.
  const Int lo = (offset + kPageBytes - 1) / kPageBytes * kPageBytes;
  const Int hi = end / kPageBytes * kPageBytes;
  const bool inPlace = pageAligned(buf + (lo - offset));
  const Int bounceLength = Int(bounceBytes) / kPageBytes * kPageBytes;
  if (!inPlace && (!bounce || !pageAligned(bounce) || bounceLength < kPageBytes))
    return transferAll(fd_, true, buf, end - offset, offset);
  if (hi - lo < kDirectMinBytes || !openDirect()) return transferAll(fd_, true, buf, end - offset, offset);
  Int done = lo;  // the pages from LO up to DONE are written
  while (done < hi) {
    const Int piece = inPlace ? hi - done : std::min(hi - done, bounceLength);
    char* from = buf + (done - offset);
    if (!inPlace) from = static_cast<char*>(std::memcpy(bounce, from, std::size_t(piece)));
    const ssize_t k = ::pwrite(directFd_, from, std::size_t(piece), off_t(done));
    if (k < 0 && errno == EINTR) continue;
    if (k < 0 && errno == EINVAL) {
      // Refused (alignment or file system): the rest goes through the page cache.
      if (done == lo) directRefused_ = true;
      break;
    }
    if (k < 0) return errno;
    if (k == 0) return EIO;
    done += Int(k);
  }
  // The pages left, then the parts of pages at either end, through the page cache.
  if (done < hi) {
    if (const int e = transferAll(fd_, true, buf + (done - offset), hi - done, done); e != 0) return e;
  }
  if (const int e = transferAll(fd_, true, buf, lo - offset, offset); e != 0) return e;
  return transferAll(fd_, true, buf + (hi - offset), end - hi, hi);
}

bool WordFile::openDirect() {
  if (directFd_ >= 0) return true;
  if (directRefused_ || fd_ < 0) return false;
  // By the descriptor only: the file may have been renamed or removed since it was opened, and
  // its path may then name another file. Without the descriptor's link the writes stay buffered.
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  const int fd = ::open(self.c_str(), O_WRONLY | O_DIRECT | O_CLOEXEC);
  if (fd < 0) {
    directRefused_ = true;
    return false;
  }
  directFd_ = fd;
  return true;
}

int WordFile::read(Int first, Int n, void* data) const {
  if (fd_ < 0) return EBADF;
  if (first < 1 || n < 0) return EINVAL;
  return transferAll(fd_, false, static_cast<char*>(data), n * kWordBytes,
                     (first - 1) * kWordBytes);
}

Int WordFile::sizeWords() const { return sizeBytes() / kWordBytes; }

Int WordFile::sizeBytes() const {
  if (fd_ < 0) return 0;
  struct stat st{};
  if (fstat(fd_, &st) != 0) return 0;
  return Int(st.st_size);
}

int WordFile::resize(Int n) {
  if (fd_ < 0) return EBADF;
  if (readOnly_) return EACCES;
  if (n < 0) return EINVAL;
  if (::ftruncate(fd_, off_t(n * kWordBytes)) != 0) return errno;
  // Cutting the file gave back every block past its new end, the reserved ones too.
  if (const Int taken = taken_; taken > n * kWordBytes) taken_ = n * kWordBytes;
  return 0;
}

int WordFile::sync() {
  if (fd_ < 0) return EBADF;
  return ::fsync(fd_) == 0 ? 0 : errno;
}

void WordFile::close() {
  // The space reserved past the end goes back: cutting the file at its own length frees the
  // blocks beyond it and changes no byte. (The file is this process's while it is open: its
  // length is the one the writes left.)
  struct stat st{};
  if (fd_ >= 0 && taken_ > 0 && ::fstat(fd_, &st) == 0 && Int(st.st_size) < taken_)
    (void)::ftruncate(fd_, st.st_size);
  if (fd_ >= 0) ::close(fd_);
  if (directFd_ >= 0) ::close(directFd_);
  fd_ = directFd_ = -1;
  directRefused_ = false;
  taken_ = -1;
  reserveRefused_ = false;
  path_.clear();
}

}  // namespace pelmox
