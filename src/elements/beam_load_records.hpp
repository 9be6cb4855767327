// Span loads of the 2-node beams in the element-load copy table, and the release of generated
// loads. LCOP81 files the BELOAD1 images of a superelement (input file and load file) into the
// BELOAD1 block of LCOP (control-data array 68): a header, per element a block of list pointers
// by load case, and per (element, load case) a list of signed image addresses; FILI81 reads a
// beam's span loads back from it. RELD03 releases the stored load data of one element-table
// entry, so that a superelement's loads can be generated anew.
//
// The block, word numbers relative to its first word (all absolute word numbers inside it are
// word numbers of array 68): 1 header length 10, 2 NSE, 3 NLCBEL (highest load case), 4 loads
// (complex ones twice), 5 NELBEL (elements with loads), 6 the images' file, 7-10 zero; 10 + e
// element e's pointer block (0: none); 11 + NSE the real column count NR, then for each
// column NR + k up to NLC the real column whose imaginary part it holds; the pointer blocks
// (NLCBEL words each: the list of each load case or 0); the lists (count, then the image
// addresses, positive for the input file's, negative for the load file's, input file first).
#pragma once
#include <array>

#include "platform/types.hpp"

namespace pelmox {

// Writes the BELOAD1 block of a superelement of NSE elements and NLC load columns from word
// IPLCOP of array 68 on; IADBEL: file, first address and words of the input file's images, then
// the same of the load file's (a count below 1: none); IP61 the load-case column table. NWLCOP
// the block's words (0 without images); claiming them is the caller's. Array 3 from word 1
// serves as NSE x NLC counters. IERR 0; -1 data handling or the two sources on different
// files; -3 load case below 1 or above NLC, element below 1, imaginary flag not 0 or 1; -4
// |LOTYP| > 2; -5 element above NSE; -6 an image count below 1 or an image past its source.
void LCOP81(Int NSE, Int NLC, const std::array<Int, 6>& IADBEL, Int IP61, Int IPLCOP,
            Int& NWLCOP, Int& IERR);

// Releases the stored loads of element-table entry IELT (IOPT 1): its element load matrix; for
// a basic element its initial-strain and second load matrices; for a superelement its load
// supermatrices, the images of its load records and the load-case control words. IERR 0, -1
// data handling, -2 IOPT not 1 or IELT below 1.
void RELD03(Int IELT, Int IOPT, Int& IERR);

// What FILI81 keeps between its set-up, load-case and load calls of one element.
struct Fili81State {
  Int IPLCOG = 0, IPISE = 0, NR = 0, LLC = 0, IPE = 0;
  Int IARR[10] = {};
};
inline Fili81State fili81State;
// Clears the kept state.
void resetFili81State();

// Span loads of element ISE from the BELOAD1 block (its start in LCOP word IPLCOP + 4): ILC < 1
// set-up (NLCBEL out: 0 without span loads, else the highest load case), JINTL < 1 the count
// NINTL of load column ILC, else load JINTL into RINT(9) (RINT(1) 1 when a load is returned,
// -1 when the record has no part for the column; L1, L2; start and end intensities) and IPAR(7)
// (load case, kind 11 for the load file's, imaginary flag, IOPT, element, words 9 and 10).
// IERR -3 a bad record, -4 room, -6, -7, -8 bad directory words.
void FILI81(Int ISE, Int ILC, Int JINTL, Int IPLCOP, Int NRINT, Int NIPAR, Real* RINT, Int* IPAR,
            Int& NLCBEL, Int& NINTL, Int IPSW, Int& IERR);

// FILI81's column call for load column ILC of the element set up last, served from the words
// that FILI81 holds in memory; false, having changed nothing that FILI81 would not set alike,
// where FILI81 itself must be called (a word not held, a column holding an imaginary part,
// a traced read, a print, an error pending or to be reported). Prints and reads nothing.
bool fili81ColumnInMemory(Int ILC, Int NLCBEL, Int IPSW, Int& NINTL);

// FILI81's load calls JINTL, JINTL + 1, ... of load column ILC of element ISE, at most N of them,
// after its column call, served from the list words and image values that FILI81 holds in
// memory into rows of RINT and IPAR as those calls give them; the count served, from the first
// on (0 .. N). The loads not served, from the first not served on, are FILI81's to give (an
// image not held, one that FILI81 would refuse, a traced read, a print, an error pending).
// Prints and reads nothing.
Int fili81LoadsInMemory(Int ISE, Int ILC, Int JINTL, Int N, Int IPSW, Real (*RINT)[9],
                        Int (*IPAR)[7]);

// The words of a span load that the beam's load routine uses: RINT(2) to RINT(9) of FILI81's
// load call as the image's single-precision values (L1, L2, the start and end intensities),
// and IPAR(2) (KIND) and IPAR(4) (OPTION).
struct SpanLoadWords {
  float values[8];
  Int kind, option;
};

// fili81LoadsInMemory's loads given as SpanLoadWords, whose RINT(1) is 1: the same loads served,
// and also those whose image values 9 and 10 (IPAR(6) and IPAR(7), not given here) are not
// whole numbers.
Int fili81SpanLoadsInMemory(Int ISE, Int ILC, Int JINTL, Int N, Int IPSW, SpanLoadWords* LOADS);

// fili81ColumnInMemory for column ILC, then fili81SpanLoadsInMemory for its loads 1 .. at most
// N: -1 where the column call is FILI81's (nothing changed), else the loads served from the
// first on (0 .. N), NINTL set as the column call sets it.
Int fili81SpanColumnInMemory(Int ISE, Int ILC, Int NLCBEL, Int IPSW, Int N, Int& NINTL,
                             SpanLoadWords* LOADS);

}  // namespace pelmox
