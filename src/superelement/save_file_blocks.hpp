// Block layer of the save files: opening a save file by name, closing it, and moving whole
// blocks of NWSR words between the block buffers and the file (write, read, step back, rewind,
// wait, commit), direct access (block k at word k·NWSR) or sequential (one unformatted record
// per block). On top of it the writer's two block buffers: the control block that opens a
// record, data blocks filled by the stream writer STOR04 and the dummy blocks that close a
// record. A block starts with three header words: kind (0 dummy, 1 control, 2 data,
// 3 administration) and two words that depend on the kind. Transfers are synchronous, so that
// the waiting routine ICHK04 only settles the high-water mark. Every routine reports through
// IERR of /SAFE/ and returns at once while it is negative; messages go to the unit IW.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.hpp"

namespace pelmox {

// Block kinds (header word 1).
inline constexpr Int kDummyBlock = 0;
inline constexpr Int kControlBlock = 1;
inline constexpr Int kDataBlock = 2;
inline constexpr Int kAdministrationBlock = 3;
// Words of a block header.
inline constexpr Int kBlockHeaderWords = 3;

// The buffer state of the save file being written or read (SADM04 binds it to a file). The
// two block buffers and the transfer area of MAXSUB² words are the words of WORDS, word K
// being WORDS[K-1]: buffer 1 from IPBUF1, buffer 2 from IPBUF2, the area from IPAID. They are
// 8-byte integer words of the layer's own, so that header and integer words never pass
// through a real. The reader's fields (slot in use, data pointer, expected block) serve the
// restart reader LCON04/LOAD04.
struct SaveFileBuffers {
  Int ISFILE = 0;   // save file bound by SADM04
  Int NWSR = 0;     // its block size
  Int NWBLKH = kBlockHeaderWords;
  Int IPBUF1 = 1, IPBUF2 = 0, IPAID = 0;
  Int IPOBUF = 1;   // buffer being filled (1 or 2)
  Int IPPBUF = 4;   // next free word of the buffer being filled
  Int NDBR = 0;     // data block being filled within the record
  // Reader.
  Int slot = 1;          // buffer holding the block in hand
  Int IPDATA = 0;        // next unread data word of the block in hand (0: none)
  Int expectedBlock = 1; // number of the next data block of the record
  bool readAhead = false;  // the other buffer holds the next block already
  std::vector<Int> words;

  // Word K of the buffers (1-based); outside them a scratch word that reads 0.
  Int& word(Int K);
  // First word of buffer B (1 or 2).
  Int bufferStart(Int B) const { return B == 1 ? IPBUF1 : IPBUF2; }
  // Data words held by buffer B (its header word 3).
  Int& NDWR(Int B) { return word(bufferStart(B) + 2); }
};
inline SaveFileBuffers saveFileBuffers;
// Forgets the buffer state.
void resetSaveFileBuffers();

// While a SaveFileReadAhead lives, TPRD04 reads a direct save file a piece of many blocks at a
// time and serves the following blocks from memory: the restart's scan of a file that nothing
// writes meanwhile. Any write, open or close of the file drops what was read ahead.
class SaveFileReadAhead {
 public:
  SaveFileReadAhead();
  ~SaveFileReadAhead();
  SaveFileReadAhead(const SaveFileReadAhead&) = delete;
  SaveFileReadAhead& operator=(const SaveFileReadAhead&) = delete;
};
// Opens save file ISF (1..NSF) with block size NWSR on unit IUNIT (0: no effect) under NAME
// with STATUS ("NEW", "OLD", "RESTART", "UNKNOWN", "SCRATCH", "READ") and organisation ORG
// ("DIRECT", "DISK", "SEQUENTIAL", "TAPE", "ANY"). IERR -2 bad number or text, -4 file
// control area, -8 already open, -405 the ".bak" rename failed, -1 the open failed.
void SAOP04(Int ISF, Int NWSR, Int IUNIT, std::string_view NAME, std::string_view STATUS,
            std::string_view ORG);
// Closes save file ISFILE, or every open one for 0: waits for it, closes its unit and clears
// its block size, maximum length and high-water mark. IERR -402 bad number, 409 (warning) a
// single file that is not open, -405 or the unit's status on a failure.
void SACL04(Int ISFILE);
// Writes the NWSR words of BUF as the block at the current position. IERR -1 bad number or
// failed write, -5 no room (always so for a file opened "READ").
void TPWT04(Int ISFILE, const Int* BUF);
// Reads the block at the current position into BUF (NWSR words). IERR -1 bad number or a
// block cut short, -3 the end of the file, another negative status of a failed read.
void TPRD04(Int ISFILE, Int* BUF);
// Reads the next COUNT blocks of the sequential save file ISFILE in a few large transfers when
// every one is a full data block, numbered FIRST, FIRST+1, ...: their data words go end to end
// into DATA (COUNT·(NWSR-3) words), the header of the last into LASTHEAD (3 words). False, with
// nothing consumed and IERR untouched, for a direct file, while blocks are traced, or when any
// block is not such a block (DATA's words are then undefined): the caller reads block by block.
bool readFullDataBlocks(Int ISFILE, Int COUNT, Int FIRST, Int* DATA, Int* LASTHEAD);
// Steps back one block (the next write replaces it). IERR -1 bad number, at the start, or a
// failed backspace.
void TPMB04(Int ISFILE);
// Rewinds to the start. IERR -1 bad number or failed rewind.
void TPRW04(Int ISFILE);
// Rewinds and empties (high-water mark 0). IERR -1 as TPRW04.
void TPES04(Int ISFILE);
// Waits for the last transfer and raises the high-water mark. IERR the negative status.
void ICHK04(Int ISFILE);
// Counts a transfer and commits the file with its high-water mark. IERR -1.
void FLSS04(Int ISFILE);
// Binds the buffer state to save file ISFILE and clears the buffers. IERR -2 bad number or
// block size, -3 WORK below 2·NWSR + 1 + 2·MAXSUB² words, -4 IWORK of 110 words or less.
void SADM04(Int ISFILE);
// Writes the control block of a record (MARK, NMASK mask words) and prepares data block 1.
// IERR -2 when NMASK lies outside 1..100 or above NWSR - 4 (nothing written), -1.
void SCON04(const Int* MARK, Int NMASK, const Int* MASK);
// Writes the buffer being filled unless it is an empty data block, then prepares buffer 1 as
// the next data block. IERR -1 (also after a full file, whose lines it prints).
void CLOS04();
// Closes the block being filled and writes one dummy block. IERR -1.
void SDUM04();
// Buffer-state trace line with CODE (1 before a write, 2 before a read, -1 after a failure,
// 0 on leaving) when IPSWSA is 4 or more, or always with ALWAYS.
void PRSB04(Int CODE, bool ALWAYS = false);
// Appends NW words to the data stream of the record being written: ISTYP 0 (or negative)
// from ARR, 1 from control-data array IF at word IP, 2 NW values of matrix-data file IF from
// value IP, 3 from the transfer area. Full blocks are written as they fill. IERR -2 bad
// ISTYP or too many staged words, -1 a failed transfer or a full file.
void STOR04(Int NW, Int IF, Int IP, const Int* ARR, Int ISTYP);

// 4-byte units of the matrix-data value transfers (MARS02, MAWS02) in one file word (NSPI):
// a value of precision p moves as p times this many units.
Int unitsPerFileWord();
// 4-byte units of one value of matrix-data file IF (its precision times unitsPerFileWord).
Int unitsPerValue(Int IF);

// An 8-character text as a save-file word (left-justified, blank-padded, native order), and
// back.
Int textWord(std::string_view text);
std::string wordText(Int word);

}  // namespace pelmox
