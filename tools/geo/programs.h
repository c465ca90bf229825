// The four coordinate programs as functions of (arguments after the program name, standard
// input, standard output, standard error); each returns the program's exit status.
//   quenby   distance, running total, azimuth and speed along a track, or end points (-I)
//   tolvane  geographic <-> map projection coordinates, or a region's corners (-R)
//   anglet   angle format conversion (and the Monte Mario meridian)
//   harlix   geographic <-> geocentric cartesian coordinates
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace geo {

int run_quenby(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);
int run_tolvane(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);
int run_anglet(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);
int run_harlix(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

// The main() of each program: runs it over std::cin, std::cout and std::cerr.
int program_main(int (*run)(const std::vector<std::string>&, std::istream&, std::ostream&, std::ostream&),
                 int argc, char** argv);

}  // namespace geo
