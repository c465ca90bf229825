// Batches of the tool front ends: outputs, skips, argument lists, output lines.
#include "app/tool_jobs.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "formats/same_file.h"

namespace tarvolin {

namespace {

// Plans a batch for the external tools: recognises input files by extension, derives output and
// console names, builds argument lists and decides which jobs must not run. The names derived here
// are meant to go through plan_tool_jobs, which marks a clashing job with a reason but keeps it in
// the list, so results stay in the order of the inputs.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

bool has_extension_of(const std::string& path, const std::vector<std::string>& upper_exts) {
  const std::string ext = upper(std::filesystem::path(path).extension().string());
  return !ext.empty() && std::find(upper_exts.begin(), upper_exts.end(), ext) != upper_exts.end();
}

std::string pellory_output_for(const std::string& input) {
  std::filesystem::path p(input);
  p.replace_extension(".seg");
  return p.string();
}

std::string corvex_output_for(const std::string& working_dir, const std::string& input) {
  // The input's folder is dropped, so a/L1.sgy and b/L1.sgy both give conv_L1.sgy; plan_tool_jobs
  // then skips the second.
  return (std::filesystem::path(working_dir) / ("conv_" + std::filesystem::path(input).filename().string())).string();
}

std::string corvex_console_for(const std::string& output) {
  std::filesystem::path p(output);
  p.replace_extension(".txt");
  return p.string();
}

std::vector<std::string> pellory_args(const std::string& input, const std::string& output) { return {input, output}; }

std::vector<std::string> corvex_args(const std::string& input, const std::string& output,
                                     const std::vector<std::string>& options) {
  std::vector<std::string> a{"-f", input, "-o", output};
  a.insert(a.end(), options.begin(), options.end());
  return a;
}

// Compares whole options only and names the first match in the text.
std::optional<std::string> corvex_options_refusal(const std::vector<std::string>& options) {
  for (const std::string& o : options)
    if (o == "-f" || o == "-o")
      return "The options may not contain " + o + ": the input and output files are set by the window.";
  return std::nullopt;
}

std::vector<ToolJob> plan_tool_jobs(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs,
                                    const std::string& main_input) {
  std::vector<ToolJob> jobs;
  // Surplus entries of the longer list are dropped: three inputs with two outputs give two jobs.
  const std::size_t n = std::min(inputs.size(), outputs.size());
  for (std::size_t i = 0; i < n; ++i) {
    ToolJob j{inputs[i], outputs[i], {}};
    if (same_file(j.output, j.input)) {
      j.skip = "skipped: the output would be the input file itself (" + j.output + ")";
    } else if (same_file(j.output, main_input)) {
      j.skip = "skipped: the output " + j.output + " is the main window's input file";
    } else {
      // Only earlier jobs that will run claim their output. If job 0 is skipped, job 1 may still
      // write to the same name.
      for (std::size_t k = 0; k < i; ++k)
        if (jobs[k].skip.empty() && same_file(j.output, jobs[k].output)) {
          j.skip = "skipped: the output " + j.output + " is also the output of " + jobs[k].input;
          break;
        }
      // An input of the batch that an earlier file's output would replace before it is read.
      if (j.skip.empty())
        for (std::size_t k = 0; k < n; ++k)
          if (k != i && same_file(j.output, inputs[k])) {
            // The search covers inputs before and after this job, so an input already converted is
            // not overwritten either. The job's own input was tested above.
            j.skip = "skipped: the output " + j.output + " is the input file " + inputs[k] + " of this batch";
            break;
          }
    }
    jobs.push_back(std::move(j));
  }
  return jobs;
}

}  // namespace tarvolin
