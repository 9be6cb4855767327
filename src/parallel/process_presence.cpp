// Presence of the processes of a split run: see the header.
#include "parallel/process_presence.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "parallel/task_pool.hpp"

namespace pelmox {
namespace {

struct flock byteLock(short type, Int byte) {
  struct flock lk;
  std::memset(&lk, 0, sizeof lk);
  lk.l_type = type;
  lk.l_whence = SEEK_SET;
  lk.l_start = static_cast<off_t>(byte);
  lk.l_len = 1;
  return lk;
}

// Sets lock LK on FD without waiting (open-file-description lock where the system has it).
int setLock(int fd, struct flock lk) {
  int r = -1;
#ifdef F_OFD_SETLK
  while ((r = ::fcntl(fd, F_OFD_SETLK, &lk)) != 0 && errno == EINTR) {
  }
  if (r == 0) return 0;
  if (errno != EINVAL) return errno == EACCES ? EAGAIN : errno;
  lk.l_pid = 0;
#endif
  while ((r = ::fcntl(fd, F_SETLK, &lk)) != 0 && errno == EINTR) {
  }
  if (r == 0) return 0;
  return errno == EACCES ? EAGAIN : errno;
}

// Records this process's id for byte BYTE in the process file open on FD.
void recordHolder(int fd, Int byte) {
  const std::int64_t pid = ::getpid();
  const off_t at = static_cast<off_t>(kHolderRecords + 8 * byte);
  while (::pwrite(fd, &pid, sizeof pid, at) < 0 && errno == EINTR) {
  }
}

// The run byte this process holds: its descriptor (inherited by the processes it starts when
// it is the first of its run) and the process file.
struct RunHold {
  int fd = -1;
  std::string path;
  void release() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    path.clear();
  }
};
RunHold& runHold() {
  static RunHold h;
  return h;
}

// This process's mark in the run's process file and its slot.
struct Presence {
  PresenceMark mark;
  Int slot = 0;
  bool preparing = false;
};
Presence& presence() {
  static Presence p;
  return p;
}

}  // namespace

int PresenceMark::hold(const std::string& path, Int byte) {
  if (fd_ >= 0 && path != path_) release();
  if (fd_ < 0) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    fd_ = fd;
    path_ = path;
  }
  return setLock(fd_, byteLock(F_WRLCK, byte));
}

void PresenceMark::drop(Int byte) {
  if (fd_ >= 0) setLock(fd_, byteLock(F_UNLCK, byte));
}

void PresenceMark::release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the mark's own descriptor lets its locks go
  fd_ = -1;
  path_.clear();
}

int presenceHeld(const std::string& path, Int byte) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -errno;
  struct flock lk = byteLock(F_WRLCK, byte);
  int r = -1;
#ifdef F_OFD_GETLK
  r = ::fcntl(fd, F_OFD_GETLK, &lk);
  if (r != 0 && errno == EINVAL) {
    lk = byteLock(F_WRLCK, byte);
    r = ::fcntl(fd, F_GETLK, &lk);
  }
#else
  r = ::fcntl(fd, F_GETLK, &lk);
#endif
  const int e = errno;
  ::close(fd);
  if (r != 0) return -e;
  return lk.l_type == F_UNLCK ? 0 : 1;
}

std::string processFilePath() {
  std::string path = administrationFilePath();
  if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".ADM") == 0) path.resize(path.size() - 4);
  return path + ".PRC";
}

int markThisProcessPresent(Int slot) {
  Presence& p = presence();
  const std::string path = processFilePath();
  if (p.slot == slot && p.mark.path() == path) return 0;
  if (p.mark.path() != path) p.preparing = false;
  const int e = p.mark.hold(path, slot);
  if (e != 0) return e;
  recordHolder(p.mark.descriptor(), slot);
  if (p.slot != 0 && p.slot != slot && p.mark.path() == path) p.mark.drop(p.slot);
  p.slot = slot;
  return 0;
}

namespace {

// Takes the run byte of the process file for this process on a descriptor of its own, opened
// with FLAGS, by the lock types TYPES in turn (one, or an exclusive one followed by the shared
// one); with an exclusive type the process id is recorded. 0 (also when held already), or the
// errno of the failing open or lock.
int holdRun(int flags, std::initializer_list<short> types) {
  RunHold& h = runHold();
  const std::string path = processFilePath();
  if (h.fd >= 0 && h.path == path) return 0;
  h.release();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | flags, 0644);
  if (fd < 0) return errno;
  for (const short type : types) {
    if (const int e = setLock(fd, byteLock(type, kRunByte)); e != 0) {
      ::close(fd);
      return e;
    }
    if (type == F_WRLCK) recordHolder(fd, kRunByte);
  }
  h.fd = fd;
  h.path = path;
  return 0;
}

}  // namespace

// Without O_CLOEXEC: the processes this one starts share the descriptor, and with it the hold,
// for as long as any of them lives. Shared once taken, so that the processes that join the run
// can hold it too.
int holdRunAsFirstProcess() { return holdRun(0, {F_WRLCK, F_RDLCK}); }

int joinRunOfPool() { return holdRun(O_CLOEXEC, {F_RDLCK}); }

long recordedHolder(Int byte) {
  const int fd = ::open(processFilePath().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  std::int64_t pid = 0;
  const ssize_t n = ::pread(fd, &pid, sizeof pid, static_cast<off_t>(kHolderRecords + 8 * byte));
  ::close(fd);
  return n == static_cast<ssize_t>(sizeof pid) && pid > 0 ? static_cast<long>(pid) : 0;
}

void releaseRunHold() { runHold().release(); }

int holdPreparation() {
  Presence& p = presence();
  const int e = p.mark.hold(processFilePath(), kPreparationByte);
  if (e == 0) p.preparing = true;
  return e;
}

void dropPreparation() {
  Presence& p = presence();
  if (!p.preparing) return;
  p.mark.drop(kPreparationByte);
  p.preparing = false;
}

bool slotPresent(Int slot) {
  const Presence& p = presence();
  const std::string path = processFilePath();
  if (slot == p.slot && p.mark.path() == path) return true;
  return presenceHeld(path, slot) != 0;
}

bool preparationHeld() {
  if (presence().preparing) return true;
  return presenceHeld(processFilePath(), kPreparationByte) != 0;
}

void resetProcessPresence() {
  Presence& p = presence();
  p.mark.release();
  p.slot = 0;
  p.preparing = false;
}

}  // namespace pelmox
