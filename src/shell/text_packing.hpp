// Packed texts of the interface files: a header word (characters x 256 + words including the
// header) followed by words of four characters in storage order, at most 80 characters. The
// packer turns texts into such words and back; the byte-order repair restores the character
// order of packed words read from a file written with the other byte order.
#pragma once
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// Longest text a packed text holds, and the words it then takes (header included).
inline constexpr Int kPackedTextChars = 80;
inline constexpr Int kPackedTextWords = 21;

// MODE 1 packs TEXT (its whole length, at most 80 characters, blank-padded to whole words)
// into IWORDS(1..NWORD); MODE 2 unpacks IWORDS into TEXT, whose present length is its
// declared length (kept: blank-padded or cut). NCHAR gives the characters packed or
// unpacked; an invalid header (or more than 21 words) unpacks to a blank text with NCHAR 0.
// IWORDS must hold 21 words. Other modes do nothing.
void TXPK73(std::string& TEXT, Int& NCHAR, Int4* IWORDS, Int& NWORD, Int MODE);

// Packs TEXT (at most 80 characters kept) into WORDS (21 words of room); returns the words
// written, header included.
Int packText(std::string_view text, Int4* words);
// Unpacks the packed text at WORDS (at most 21 words are read) into a text of LENGTH
// characters (blank when the header is invalid).
std::string unpackText(const Int4* words, std::size_t length);

// Reverses the four bytes of every text word 2..n of the packed text in IBUF, n being IBUF(1)
// modulo 256, and returns n; words beyond NBUF (the words IBUF holds) are never touched.
Int swapPackedTextWords(Int4* IBUF, Int NBUF);

}  // namespace pelmox
