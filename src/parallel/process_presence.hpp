// Presence of the processes of a split run. Every process that works on the shared pool holds
// a lock of one byte of the run's process file "A<n>.PRC" beside the administration file, byte
// k for process slot k (PSLT85), for as long as it lives; the process that prepares the
// retracking of a restarted run holds byte 0 as well while it prepares. The system drops a
// lock when its process ends in whatever way (a kill included), so a process that waits for a
// task handed out to another can tell that the other is gone, where it would otherwise wait
// without end. The locks are open-file-description locks on a descriptor of their own, kept
// open for the process's life (a system without them falls back to process locks).
// The run byte marks the file as one run's: the first process of a run takes it exclusively
// before it writes or reads back the pool, which fails while a process of another run holds it,
// and then holds it shared for its life; the processes it starts inherit that hold, and every
// process that joins the run holds it shared too. Each process records its process id in the
// file (8 bytes for each byte it holds, from kHolderRecords on), so that a run kept out can name
// the process that holds the file.
#pragma once
#include <string>

#include "platform/types.hpp"

namespace pelmox {

// Byte of the process file held by the process that prepares a restarted run's retracking.
inline constexpr Int kPreparationByte = 0;

// Byte of the process file that marks the run that owns the administration file.
inline constexpr Int kRunByte = 33;
// Offset in the process file of the process id recorded for byte 0 (byte k: 8 k further on).
inline constexpr Int kHolderRecords = 1024;

// The locks this process holds in one process file.
class PresenceMark {
 public:
  PresenceMark() = default;
  PresenceMark(const PresenceMark&) = delete;
  PresenceMark& operator=(const PresenceMark&) = delete;
  ~PresenceMark() { release(); }
  // Holds byte BYTE of file PATH (created when missing) without waiting: 0, or the errno of the
  // failing open or lock (EAGAIN: another holds it). A mark holds bytes of one file only.
  int hold(const std::string& path, Int byte);
  // Lets byte BYTE go (the other bytes stay held).
  void drop(Int byte);
  // Lets every byte go and closes the file.
  void release();
  const std::string& path() const { return path_; }
  int descriptor() const { return fd_; }

 private:
  int fd_ = -1;
  std::string path_;
};

// Whether byte BYTE of file PATH is held by a lock: 1 held, 0 not held, or minus the errno of a
// failed look (-ENOENT when the file does not exist: nobody could be told apart). A lock of this
// process's own mark counts where the system has open-file-description locks.
int presenceHeld(const std::string& path, Int byte);

// The process file of the run: the administration file's folder and name, ".PRC".
std::string processFilePath();

// Marks this process present as slot SLOT of the run (once; later calls do nothing while the
// mark holds). 0, or the errno of the failing lock.
int markThisProcessPresent(Int slot);
// Holds or lets go the preparation byte of this process's mark.
int holdPreparation();
void dropPreparation();
// Whether the process of slot SLOT of the run is present: its byte is held (this process's own
// slot counts as present). A process file that cannot be looked at counts as present: only a
// byte seen free tells that its process is gone.
bool slotPresent(Int slot);
// Whether the preparation byte is held by this process or another.
bool preparationHeld();
// Takes the run byte of the process file for this process as the first of its run: exclusively
// (no process of another run holds it), then shared for the life of this process and of the
// processes it starts. 0 (also when this process holds it already), EAGAIN when a process of
// another run holds it, or the errno of the failing open or lock.
int holdRunAsFirstProcess();
// Holds the run byte shared, as a process that joins the run of the pool: 0 (also when held
// already), EAGAIN when the first process of another run holds it exclusively, or an errno.
int joinRunOfPool();
// The process id recorded in the process file for byte BYTE (0 when none is recorded).
long recordedHolder(Int byte);
// Lets the run byte go (tests; the end of the process does it by itself).
void releaseRunHold();

// Lets this process's marks go: a process that failed and will report none of its tasks stops
// counting as present (the end of a process does it by itself; tests too).
void resetProcessPresence();

}  // namespace pelmox
