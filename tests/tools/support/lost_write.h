// Runs a console program whose standard output cannot take everything it writes: /dev/full, a
// pipe whose reader has gone, or a file under a size limit (SIGXFSZ ignored, so the write
// fails instead of the signal ending the program).
#pragma once

#include <string>
#include <vector>

namespace tools_test {

enum class LostWrite { DevFull, ClosedPipe, FileSizeLimit, None };

struct LostWriteRun {
  int status = -1000;     // exit status, or -1000 when ended by a signal
  std::string err;        // standard error
  std::string out;        // what reached the file (FileSizeLimit and None only)
};

// Runs `program` with `args` and its standard input from `input_path` (empty: /dev/null), in
// `work_dir`. `limit` is the file size limit in bytes for FileSizeLimit.
LostWriteRun run_lost_write(const std::string& program, const std::vector<std::string>& args,
                            const std::string& input_path, LostWrite how, const std::string& work_dir,
                            long limit = 0);

// The name of each way, for test messages.
const char* lost_write_name(LostWrite how);

}  // namespace tools_test
