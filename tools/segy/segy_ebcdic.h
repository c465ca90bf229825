// EBCDIC and ASCII code tables of the console SEG-Y tools, and the marker card.
//
// ebcdic2ascii is the classic dd conv=ascii table (EBCDIC 0x40 blank, 0xC1 "A", 0x4A "[",
// 0x5A "]"); ascii2ebcdic is its inverse. Both are permutations of 0 to 255.
#pragma once

#include <array>
#include <string_view>

namespace segytools {

extern const std::array<int, 256> ebcdic2ascii;
extern const std::array<int, 256> ascii2ebcdic;

// Card 40 that Corvex stamps into every header it reads (80 characters, ASCII).
inline constexpr std::string_view marker_card =
    "*** This file was created with corvex, a program by Orvik - ZVK - Quarnia ***   ";
static_assert(marker_card.size() == 80);

// Stores the marker card, converted to EBCDIC, as card 40 (bytes 3120 to 3199) of a text header.
void stamp_marker_card(unsigned char* text_header);

}  // namespace segytools
