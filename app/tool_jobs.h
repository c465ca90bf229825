// The batches that the tool front ends run: which output each selected file gets, which files
// must be skipped before anything starts, the argument lists of pellory and corvex, and what a
// run's output says (its last lines, the traces it wrote).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tarvolin {

// Whether the extension of `path`, upper-cased, is one of `upper_exts` (".XTF").
bool has_extension_of(const std::string& path, const std::vector<std::string>& upper_exts);

// The input path with its last suffix replaced by ".seg" (a name without suffix gets ".seg").
std::string pellory_output_for(const std::string& input);
// working_dir + "/conv_" + the input's file name.
std::string corvex_output_for(const std::string& working_dir, const std::string& input);
// Where corvex's standard output of one file is kept: the output name with ".txt" added in
// place of its suffix ("conv_L1.txt").
std::string corvex_console_for(const std::string& output);

// pellory INPUT OUTPUT. Both paths absolute: a relative name with a leading dash would be read
// by the tool as an option or as standard output.
std::vector<std::string> pellory_args(const std::string& input, const std::string& output);
// corvex -f INPUT -o OUTPUT OPTIONS...
std::vector<std::string> corvex_args(const std::string& input, const std::string& output,
                                     const std::vector<std::string>& options);
// Why the typed options cannot be used, or nothing: "-f" and "-o" belong to the window.
std::optional<std::string> corvex_options_refusal(const std::vector<std::string>& options);

// One file of a batch: its input, output, and why it is skipped (empty when it runs).
struct ToolJob {
  std::string input;
  std::string output;
  std::string skip;
};

// Outputs checked before a batch starts: an output that is its own input, the main window's
// current input, or the output of an earlier file of the batch is skipped with the reason.
std::vector<ToolJob> plan_tool_jobs(const std::vector<std::string>& inputs,
                                    const std::vector<std::string>& outputs,
                                    const std::string& main_input);

}  // namespace tarvolin
