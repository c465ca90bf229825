// The tool front ends' batches without a window: outputs, argument lists, refusals, the files a
// batch must skip, and the lines a tool writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "app/tool_jobs.h"
#include "formats/tool_output_lines.h"

using namespace tarvolin;
namespace fs = std::filesystem;

namespace {

// Checks how a batch of tool runs is planned and how a tool's output is split into lines, without
// starting any tool. The name and argument helpers get paths that need not exist, while
// plan_tool_jobs gets real files and a symbolic link, since two names may lead to one file.
// TempDir makes the folder for these and removes it at the end of the test. ToolOutputLines is fed
// in pieces and must be finished before its results are read.
struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() / ("tarvolin_tooljobs_" + std::to_string(::getpid()));
    fs::create_directories(path);
  }
  ~TempDir() {
    // With an error_code a failed removal is ignored. The other overload would throw out of the
    // destructor and end the program.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string touch(const std::string& name) const {
    std::ofstream(path / name) << "x";
    return (path / name).string();
  }
};

}  // namespace

TEST(ToolJobs, OutputNamesAndArgumentLists) {
  EXPECT_EQ(pellory_output_for("/data/a.xtf"), "/data/a.seg");
  // Only the last extension is replaced, in either letter case, so the ".2" stays in the name.
  EXPECT_EQ(pellory_output_for("/data/line.2.XTF"), "/data/line.2.seg");
  EXPECT_EQ(pellory_output_for("/my data/-x.y.xtf"), "/my data/-x.y.seg");
  EXPECT_EQ(pellory_args("/data/a.xtf", "/data/a.seg"), (std::vector<std::string>{"/data/a.xtf", "/data/a.seg"}));

  EXPECT_EQ(corvex_output_for("/work", "/survey/L1.sgy"), "/work/conv_L1.sgy");
  EXPECT_EQ(corvex_console_for("/work/conv_L1.sgy"), "/work/conv_L1.txt");
  // Typed options come after the two file pairs, and each word is its own list element, so paths
  // with blanks need no quotes.
  EXPECT_EQ(corvex_args("/survey/L1.sgy", "/work/conv_L1.sgy", {"-info"}),
            (std::vector<std::string>{"-f", "/survey/L1.sgy", "-o", "/work/conv_L1.sgy", "-info"}));
}

TEST(ToolJobs, ExtensionsInAnyCase) {
  EXPECT_TRUE(has_extension_of("/a/b.xtf", {".XTF"}));
  EXPECT_TRUE(has_extension_of("/a/b.XtF", {".XTF"}));
  EXPECT_TRUE(has_extension_of("/a/b.sgy", {".SEG", ".SGY"}));
  EXPECT_FALSE(has_extension_of("/a/b.txt", {".SEG", ".SGY"}));
  EXPECT_FALSE(has_extension_of("/a/xtf", {".XTF"}));
  EXPECT_FALSE(has_extension_of("/a.xtf/b", {".XTF"}));
}

TEST(ToolJobs, TypedOptionsMayNotNameTheFiles) {
  EXPECT_FALSE(corvex_options_refusal({"-all", "-samples_per_trace", "50"}));
  EXPECT_TRUE(corvex_options_refusal({"-info", "-f"}));
  EXPECT_TRUE(corvex_options_refusal({"-o"}));
  EXPECT_FALSE(corvex_options_refusal({"-of"}));  // another option, not -o
}

TEST(ToolJobs, BatchSkipsOutputsThatWouldReplaceAnInput) {
  TempDir t;
  const std::string a = t.touch("a.xtf");
  const std::string b = t.touch("b.xtf");
  const std::string seg = t.touch("c.seg");  // another file's output is an input of the batch
  fs::create_symlink(a, t.path / "link.xtf");
  const std::string link = (t.path / "link.xtf").string();

  struct Case {
    const char* what;
    std::vector<std::string> inputs, outputs;
    std::string main_input;
    std::vector<bool> runs;
  };
  // In "two files, one output" the first job claims the name and the second is skipped. In "output
  // replaces a later input" the first job is skipped although c.seg comes after it, so a plan has
  // to know the whole input list before it judges any output.
  const Case cases[] = {
      {"plain", {a, b}, {a + ".seg", b + ".seg"}, "", {true, true}},
      {"output is the input", {a}, {a}, "", {false}},
      {"output is the input through a link", {a}, {link}, "", {false}},
      {"output is the main window's input", {a}, {b}, b, {false}},
      {"two files, one output", {a, link}, {b + ".seg", b + ".seg"}, "", {true, false}},
      {"output replaces a later input", {a, seg}, {seg, b + ".seg"}, "", {false, true}},
  };
  for (const Case& c : cases) {
    const auto jobs = plan_tool_jobs(c.inputs, c.outputs, c.main_input);
    ASSERT_EQ(jobs.size(), c.runs.size()) << c.what;
    // Skipped jobs stay in the list with their paths, one entry per input and in the same order,
    // so index i fits all the lists.
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      EXPECT_EQ(jobs[i].skip.empty(), c.runs[i]) << c.what << " #" << i << ": " << jobs[i].skip;
      EXPECT_EQ(jobs[i].input, c.inputs[i]);
      EXPECT_EQ(jobs[i].output, c.outputs[i]);
    }
  }
}

TEST(ToolOutput, LinesInPiecesBareCountsAndTheLastOnesKept) {
  ToolOutputLines lines(3);
  // The piece ends inside a number: "30" and the "00" of the next piece form one line, so the
  // count below is 2 and not 3.
  const std::string text = "head\r\n3000\n30";
  lines.feed(text.data(), text.size());
  const std::string more = "00\nBad header\nx 1\n\n12a\nlast";
  lines.feed(more.data(), more.size());
  // "last" has no line end, so only finish can turn it into a line.
  lines.finish();
  EXPECT_EQ(lines.bare_count_lines(), 2);
  ASSERT_EQ(lines.last_lines().size(), 3u);  // head, "Bad header", "x 1", "", "12a", "last": the last 3
  EXPECT_EQ(lines.last_lines()[0], "");
  EXPECT_EQ(lines.last_lines()[1], "12a");
  EXPECT_EQ(lines.last_lines()[2], "last");
}
