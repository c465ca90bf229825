// Numbers in text files: "." as decimal separator whatever the locale.
// Formatting with std::to_chars, parsing with std::from_chars.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarvolin {

// Fixed notation with `decimals` digits after the point ("%.*f" in the C locale).
std::string fmt_fixed(double v, int decimals);
// The same text appended to `out`: no allocation once `out` has the room.
void fmt_fixed_append(std::string& out, double v, int decimals);
// The same text right-aligned in a field of at least `width` characters, appended to `out`.
void fmt_fixed_append_padded(std::string& out, double v, int decimals, std::size_t width);
// Plain decimal integer.
std::string fmt_int(long long v);

// Strict integer: optional blanks around, optional sign, digits only. nullopt otherwise
// (also when out of the 32-bit range).
std::optional<int> parse_int(std::string_view s);
// Real number ("12.5", "-3e4", blanks around allowed); nullopt when the text is not one.
std::optional<double> parse_double(std::string_view s);
// Lenient real: bad text reads as 0.
double parse_double_or_zero(std::string_view s);

std::string_view trim(std::string_view s);

}  // namespace tarvolin
