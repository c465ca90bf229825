// The tolvane program.
#include "tools/geo/programs.h"

int main(int argc, char** argv) { return geo::program_main(geo::run_tolvane, argc, argv); }
