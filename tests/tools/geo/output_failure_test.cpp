// The coordinate programs on a standard output that cannot take what they write: each stops with
// one message and status 2, and what reached the output before the failure stays there.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/geo/geo_test_support.h"
#include "tools/support/lost_write.h"

namespace geo_test {
namespace {

using tools_test::LostWrite;

TEST(GeoPrograms, LostWritesExitNonZeroWithOneMessage) {
  // Enough lines that the output leaves in more than one block.
  std::string track, xyz;
  for (int i = 0; i < 4000; ++i) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.4f %.4f p%d\n", 10.0 + i * 0.001, 40.0 + i * 0.0007, i);
    track += buf;
    std::snprintf(buf, sizeof buf, "%.4f %.4f %d\n", 10.0 + i * 0.001, 40.0 + i * 0.0007, i);
    xyz += buf;
  }
  struct Case {
    const char* program;
    std::vector<std::string> args;
    const std::string& input;
    int status;  // with an output that takes everything
    long limit;
  };
  const std::string none;
  const Case cases[] = {
      {"quenby", {}, track, 0, 70000},
      {"quenby", {"-I"}, xyz, 0, 70000},
      {"tolvane", {"-Ju33"}, track, 0, 70000},
      {"tolvane", {"-Ju33", "-R10/12/40/42"}, none, 0, 20},
      {"tolvane", {}, none, 1, 50},       // the usage text
      {"tolvane", {"-Jt"}, none, 1, 10},  // a projection's usage line
      {"anglet", {}, track, 0, 70000},
      {"harlix", {}, xyz, 0, 70000},
  };
  const std::string dir = temp_path("lost_write");
  std::filesystem::create_directories(dir);
  const std::string input = dir + "/input";
  for (const auto& c : cases) {
    write_file(input, c.input);
    const std::string exe = std::string(TARVOLIN_BIN_DIR) + "/" + c.program;
    const std::string label = std::string(c.program) + " " + (c.args.empty() ? "" : c.args[0]);
    const auto full = tools_test::run_lost_write(exe, c.args, input, LostWrite::None, dir);
    ASSERT_EQ(full.status, c.status) << label << full.err;
    ASSERT_GT(full.out.size(), static_cast<std::size_t>(c.limit)) << label;
    for (LostWrite how : {LostWrite::DevFull, LostWrite::ClosedPipe, LostWrite::FileSizeLimit}) {
      const auto r = tools_test::run_lost_write(exe, c.args, input, how, dir, c.limit);
      EXPECT_EQ(r.status, 2) << label << " on " << tools_test::lost_write_name(how);
      EXPECT_EQ(r.err, " Cannot write the output\n") << label << " on " << tools_test::lost_write_name(how);
      if (how == LostWrite::FileSizeLimit)
        EXPECT_EQ(r.out, full.out.substr(0, static_cast<std::size_t>(c.limit))) << label;
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace geo_test
