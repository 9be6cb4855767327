// Word-addressed files: 8-byte words at 1-based word numbers, moved with pread/pwrite so that
// no file position is shared between transfers.
#include "platform/word_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pelmox {
namespace {

constexpr Int kWordBytes = 8;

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

}  // namespace

WordFile::~WordFile() { close(); }

WordFile::WordFile(WordFile&& other) noexcept
    : fd_(other.fd_), readOnly_(other.readOnly_), path_(std::move(other.path_)) {
  other.fd_ = -1;
}

WordFile& WordFile::operator=(WordFile&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    readOnly_ = other.readOnly_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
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
  return 0;
}

int WordFile::write(Int first, Int n, const void* data) {
  if (fd_ < 0) return EBADF;
  if (readOnly_) return EACCES;
  if (first < 1 || n < 0) return EINVAL;
  return transferAll(fd_, true, static_cast<char*>(const_cast<void*>(data)), n * kWordBytes,
                     (first - 1) * kWordBytes);
}

int WordFile::read(Int first, Int n, void* data) const {
  if (fd_ < 0) return EBADF;
  if (first < 1 || n < 0) return EINVAL;
  return transferAll(fd_, false, static_cast<char*>(data), n * kWordBytes,
                     (first - 1) * kWordBytes);
}

Int WordFile::sizeWords() const {
  if (fd_ < 0) return 0;
  struct stat st{};
  if (fstat(fd_, &st) != 0) return 0;
  return Int(st.st_size) / kWordBytes;
}

int WordFile::resize(Int n) {
  if (fd_ < 0) return EBADF;
  if (readOnly_) return EACCES;
  if (n < 0) return EINVAL;
  return ::ftruncate(fd_, off_t(n * kWordBytes)) == 0 ? 0 : errno;
}

int WordFile::sync() {
  if (fd_ < 0) return EBADF;
  return ::fsync(fd_) == 0 ? 0 : errno;
}

void WordFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.clear();
}

}  // namespace pelmox
