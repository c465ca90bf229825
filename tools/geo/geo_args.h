// GeoArgs: the command-line options shared by the four coordinate programs and Tolvane's
// coordinate-line reader. Options are single arguments "-<letter><value>", values separated
// by '/'; any argument not starting with '-' names the input file (the last one named is read).
#pragma once

#include <fstream>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/geo/geo_state.h"
#include "tools/geo/line_io.h"

namespace geo {

// Ends a program with its exit status (−1 for an input file that does not open, 1 after a
// projection usage text). The run functions catch it and return the status.
struct GeoExit {
  int status;
};

// The input a program reads: the last file named, or the standard input given.
class GeoInput {
 public:
  explicit GeoInput(std::istream& std_in) : in_(&std_in) {}
  std::istream& stream() { return *in_; }
  // Opens `path`; false when it cannot be opened.
  bool open(const std::string& path);

 private:
  std::unique_ptr<std::ifstream> file_;
  std::istream* in_;
};

// Sets every default of the state, reads the options in order (args excludes the program
// name), opens the input and derives the projection constants. Usage texts go to `out`, the
// message of an unopenable file to `err`; both end the program by throwing GeoExit.
void get_args(GeoState& g, const std::vector<std::string>& args, GeoInput& input, std::ostream& out,
              std::ostream& err);
// get_args for a program's start: the exit status when the options end the program, else nothing.
std::optional<int> start_program(GeoState& g, const std::vector<std::string>& args, GeoInput& input,
                                 std::ostream& out, std::ostream& err);
// One option of the one-letter kind (-C, -E, -I, -:, ...).
void get_cargs(GeoState& g, std::string_view arg);
// One -J or -K option; a projection missing its value prints its usage and throws GeoExit{1}.
void get_pargs(GeoState& g, std::string_view arg, std::ostream& out);

// Reads and checks one coordinate line for Tolvane: returns 0 at the end of input, else 1.
// Forward: `a` is the latitude and `b` the longitude, in radians; inverse: northing and easting.
// Sets ERROR for a line that does not read or is out of bounds, and for transverse Mercator
// ZONE, Cl0, SOUTH and Cn0.
int get_data(GeoState& g, LineReader& reader, std::string& line, double& a, double& b);

// The usage text that a projection option prints when its value is missing.
const char* projection_usage(char letter);

}  // namespace geo
