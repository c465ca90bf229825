// Date and time texts of Quenby's speed mode, and its calendar helpers.
#pragma once

#include <optional>
#include <ostream>
#include <string_view>

namespace geo {

// Seconds of a date text and a time text in the formats FLAGD (0 D-MMM-YY, 1 day/month/year,
// 2 month/day/year; years counted from 1900) and FLAGT (0 digits HHMMSS aligned right,
// 1 h:m:s, 2 h.m.s). Calendar arithmetic without time zone or daylight saving: only
// differences matter. Nothing for a text that does not read.
std::optional<long long> utime(std::string_view date, std::string_view time, int date_format, int time_format);

// Julian day number of a calendar date; year 0 writes "There is no year 0!" to `out` and ends
// the program (GeoExit{0}).
long julday(int month, int day, int year, std::ostream& out);
// Day and month (1-based) of a day of the year (1 to 366).
void jul2date(int year, int day_of_year, int& day, int& month);
// Decimal year of a D-MMM-YY or DD-MMM-YY text; 0 for an unrecognised month.
double dec_year(std::string_view date);

}  // namespace geo
