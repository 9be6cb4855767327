// Files of 8-byte words addressed by word number (1-based), read and written in place with
// positioned transfers; the data handling system keeps its working files in them.
#pragma once
#include <atomic>
#include <cstddef>
#include <string>

#include "platform/types.hpp"

namespace pelmox {

class WordFile {
 public:
  WordFile() = default;
  ~WordFile();
  WordFile(const WordFile&) = delete;
  WordFile& operator=(const WordFile&) = delete;
  WordFile(WordFile&& other) noexcept;
  WordFile& operator=(WordFile&& other) noexcept;

  // Opens PATH; CREATE makes it (emptied) when it does not exist, READ_ONLY forbids writes;
  // EXCLUSIVE makes it in one step only when no file of that name exists (EEXIST otherwise).
  // Returns 0 or the operating system's error number (errno).
  int open(const std::string& path, bool create, bool readOnly, bool exclusive = false);
  // Writes N words from DATA at word FIRST (1-based); 0 or errno. Every write that reaches past
  // the file space taken so far first reserves the space up to its end and some way beyond it
  // in one piece (fallocate, the file's length left to the writes; see reserveFor), so that a
  // growing file's pages are not allocated one by one as they are written; where the file
  // system refuses, the writes go on as usual. Close gives back what was reserved past the end.
  int write(Int first, Int n, const void* data);
  // Writes COUNT pieces of N words each, PIECES[0] at word FIRST and each next one behind the
  // one before, in one gathered transfer (pwritev); 0 or errno.
  int writeGathered(Int first, Int n, const void* const* pieces, Int count);
  // The same words written past the page cache where the file system allows it: the whole
  // pages of the range go through a second descriptor opened with O_DIRECT, straight from DATA
  // when it lies at the same place in a page as the file offset, else through BOUNCE
  // (BOUNCEBYTES, page-aligned, a multiple of the page size; null: straight only). The rest,
  // and everything on a file system that refuses such transfers, is written as write() does.
  // Readers see the words either way (those past the cache from the disk). 0 or errno.
  int writePassingCache(Int first, Int n, const void* data, void* bounce, std::size_t bounceBytes);
  // Reads N words at word FIRST into DATA; words beyond the end of the file read as 0.
  // Returns 0 or errno.
  int read(Int first, Int n, void* data) const;
  // Reads COUNT pieces of N words each, PIECES[0] from word FIRST and each next one from behind
  // the one before, in one scattered transfer (preadv); words beyond the end of the file read
  // as 0. Returns 0 or errno.
  int readScattered(Int first, Int n, void* const* pieces, Int count) const;
  // Length of the file in whole words.
  Int sizeWords() const;
  // Length of the file in bytes (a file of whole words holds 8 per word).
  Int sizeBytes() const;
  // Cuts or extends the file to N words; 0 or errno.
  int resize(Int n);
  // Commits the file's data to the disk; 0 or errno.
  int sync();
  // Closes the file (no error when it is not open), giving back the file space reserved past
  // its end.
  void close();
  bool isOpen() const { return fd_ >= 0; }
  bool readOnly() const { return readOnly_; }
  const std::string& path() const { return path_; }

 private:
  // Opens the O_DIRECT descriptor once; false when the file system refuses it.
  bool openDirect();
  // Before a write of the bytes OFFSET .. END - 1: where END passes the space taken, reserves
  // the space from OFFSET (or from the end of the space taken, if that lies behind OFFSET) to
  // END and an eighth of END beyond it (1 MiB to 32 MiB), without changing the file's length.
  void reserveFor(Int offset, Int end);
  int fd_ = -1;
  int directFd_ = -1;       // O_DIRECT descriptor of the file, opened at the first use
  bool directRefused_ = false;  // the file system refused it: write through the page cache
  bool readOnly_ = false;
  // Bytes from the start of the file whose space is taken: the length at open, then the end of
  // the last reservation (-1 while closed or read only). No reservation is asked for again once
  // the file system has refused one. Atomic, since the write-behind thread and the caller may
  // write one file at the same time.
  std::atomic<Int> taken_{-1};
  std::atomic<bool> reserveRefused_{false};
  std::string path_;
};

}  // namespace pelmox
