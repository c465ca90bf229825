// The files that carry settings from one use of the program to the next: the
// initial-directory file, the defaults file and the working directory's sub-folders.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tarvolin {

// The six sub-folders of a working directory, in the order they are created.
extern const std::array<const char*, 6> WORKING_SUBFOLDERS;

// "<config root>/Tarvolin_LCL/Tarvolin_InitialDir.txt"
std::string initial_dir_file(const std::string& config_root);
// First line of the initial-directory file, nullopt when there is none.
std::optional<std::string> read_initial_dir(const std::string& config_root);
// Rewrites the file with one line; false on failure (which the caller ignores).
bool write_initial_dir(const std::string& config_root, const std::string& dir);

// Creates the six sub-folders of `workdir`; returns how many were created. An existing
// folder is not an error; the paths of those that neither exist nor could be created go to
// `failed`.
int create_working_subfolders(const std::string& workdir, std::vector<std::string>* failed = nullptr);

// "<working dir>/tarvolin_defaults.txt", or "<config root>/tarvolin_defaults.txt" when
// no working directory has been chosen.
std::string defaults_file_path(const std::string& workdir, const std::string& config_root);

// The ten values read back from the defaults file, in file order: palette, NVP, Rep, Grid,
// ShotFreq, TimeFreq, sound speed, StartSweep, EndSweep, DragWidth.
struct DefaultsRead {
  bool exists = false;
  std::array<std::optional<int>, 10> values{};  // nullopt: missing line or not an integer
  std::vector<int> bad_lines;                   // 1-based line numbers that could not be used
};
DefaultsRead read_defaults(const std::string& path);

// The built-in defaults of the ten values.
constexpr std::array<int, 10> BUILTIN_DEFAULTS = {0, 500, 0, 0, 100, 25, 1500, 0, 250, 40};

// Writes the 14 lines (CR LF). Returns an error text, empty on success.
std::string write_defaults(const std::string& path, const std::array<int, 10>& values,
                           const std::array<std::string, 4>& map_frame_top_bottom_right_left);

}  // namespace tarvolin
