// Settings files: defaults file, initial-directory file, working sub-folders, session file.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/session_file.h"
#include "app/settings.h"
#include "formats/text_numbers.h"
#include "support/temp_cleanup.h"

namespace fs = std::filesystem;
using namespace tarvolin;

namespace {

// Runs the settings code against real files under the system temp path and compares them either
// byte for byte or through the matching reader. Tests that write files call fresh_dir for an empty
// folder, named after the test and the process id so that parallel runs stay apart, and
// remove_at_exit takes over its removal. The last test touches no files but switches the C locale
// of the whole process, so it has to put the old one back before other tests run.
fs::path fresh_dir(const std::string& name) {
  fs::path p = fs::temp_directory_path() / ("tarvolin-settings-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(p);
  fs::create_directories(p);
  test_support::remove_at_exit(p);
  return p;
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

TEST(DefaultsFile, WritesFourteenCrLfLinesAndReadsTenBack) {
  const fs::path dir = fresh_dir("defaults");
  const std::string path = defaults_file_path(dir.string(), "/nonexistent");
  EXPECT_EQ(path, dir.string() + "/tarvolin_defaults.txt");
  const std::array<int, 10> v = {3, 701, 2, 4, 50, 10, 1480, 20, 180, 40};
  ASSERT_EQ(write_defaults(path, v, {"58", "27", "40", "-13"}), "");
  // The raw bytes are compared because reading back would not show the line ends or the four
  // texts: ten numbers first, then the four strings, with CR LF after the last line too.
  EXPECT_EQ(slurp(path), "3\r\n701\r\n2\r\n4\r\n50\r\n10\r\n1480\r\n20\r\n180\r\n40\r\n58\r\n27\r\n40\r\n-13\r\n");
  const DefaultsRead r = read_defaults(path);
  ASSERT_TRUE(r.exists);
  EXPECT_TRUE(r.bad_lines.empty());
  for (int i = 0; i < 10; ++i) EXPECT_EQ(r.values[i], v[i]) << "line " << i + 1;
}

TEST(DefaultsFile, BrokenLinesAreReportedAndMissingFileIsNotAnError) {
  const fs::path dir = fresh_dir("broken");
  const std::string path = (dir / "tarvolin_defaults.txt").string();
  // Four lines stand where ten values are expected. Blanks round a number are allowed, so " 3 "
  // reads as 3, while "abc" and "4.5" are no integers.
  std::ofstream(path, std::ios::binary) << "1\r\nabc\r\n 3 \r\n4.5\r\n";
  const DefaultsRead r = read_defaults(path);
  ASSERT_TRUE(r.exists);
  EXPECT_EQ(r.values[0], 1);
  EXPECT_FALSE(r.values[1]);
  EXPECT_EQ(r.values[2], 3);
  EXPECT_FALSE(r.values[3]);
  EXPECT_EQ(r.bad_lines, (std::vector<int>{2, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_FALSE(read_defaults((dir / "none.txt").string()).exists);
  // An empty folder as first argument makes the second one count.
  EXPECT_EQ(defaults_file_path("", "/cfg"), "/cfg/tarvolin_defaults.txt");
}

TEST(DefaultsFile, UnwritablePathGivesAnErrorText) {
  EXPECT_NE(write_defaults("/nonexistent-dir/x/tarvolin_defaults.txt", BUILTIN_DEFAULTS, {}), "");
}

TEST(WorkingDirectory, CreatesSixSubfoldersOnceAndRemembersTheChoice) {
  const fs::path dir = fresh_dir("workdir");
  // The result counts the folders made by this call, not those present: 6, then 0, then 1 once MAP
  // is gone.
  EXPECT_EQ(create_working_subfolders(dir.string()), 6);
  for (const char* sub : WORKING_SUBFOLDERS) EXPECT_TRUE(fs::is_directory(dir / sub)) << sub;
  EXPECT_EQ(create_working_subfolders(dir.string()), 0);
  fs::remove(dir / "MAP");
  EXPECT_EQ(create_working_subfolders(dir.string()), 1);
  // A file in a folder's place, or a working directory that is gone, is a failure, not "exists".
  fs::remove(dir / "BND");
  std::ofstream(dir / "BND") << "x";
  std::vector<std::string> failed;
  // The other five folders exist, so nothing is created, and only the blocked path is reported.
  EXPECT_EQ(create_working_subfolders(dir.string(), &failed), 0);
  EXPECT_EQ(failed, std::vector<std::string>{(dir / "BND").string()});
  failed.clear();
  EXPECT_EQ(create_working_subfolders((dir / "gone").string(), &failed), 0);
  EXPECT_EQ(failed.size(), 6u);

  const fs::path cfg = fresh_dir("cfg");
  EXPECT_FALSE(read_initial_dir(cfg.string()));
  ASSERT_TRUE(write_initial_dir(cfg.string(), "/data/survey 1"));
  // The blank in the path shows that the line is read whole, not up to the first space.
  EXPECT_EQ(read_initial_dir(cfg.string()), "/data/survey 1");
  EXPECT_EQ(initial_dir_file(cfg.string()), cfg.string() + "/Tarvolin_LCL/Tarvolin_InitialDir.txt");
}

TEST(SessionFile, RoundTripsComponentProperties) {
  const fs::path dir = fresh_dir("session");
  const QString path = QString::fromStdString((dir / "tarvolin_session.xml").string());
  SessionFile a;
  // & and < have a meaning in XML, so this value survives only if saving escapes them and loading
  // undoes it.
  a.set("OpenDialog1", "InitialDir", "/data/a & <b>");
  a.set("OpenDialog1", "FilterIndex", "3");
  a.set("ColorDialog1", "Color", "255");
  ASSERT_TRUE(a.save(path));
  SessionFile b;
  ASSERT_TRUE(b.load(path));
  EXPECT_EQ(b.get("OpenDialog1", "InitialDir"), "/data/a & <b>");
  EXPECT_EQ(b.get("OpenDialog1", "FilterIndex"), "3");
  EXPECT_EQ(b.get("ColorDialog1", "Color"), "255");
  EXPECT_EQ(b.get("Missing", "X", "fallback"), "fallback");
  SessionFile c;
  EXPECT_FALSE(c.load(QString::fromStdString((dir / "none.xml").string())));
}

TEST(TextNumbers, DecimalPointWhateverTheLocale) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  // Copied at once, because the next setlocale call may overwrite the string that old points to.
  const std::string saved = old ? old : "C";
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 not installed";
  EXPECT_EQ(fmt_fixed(44.5, 8), "44.50000000");
  EXPECT_EQ(fmt_fixed(-0.125, 3), "-0.125");
  EXPECT_EQ(parse_double("12.25"), 12.25);
  EXPECT_FALSE(parse_double("12,25"));
  EXPECT_EQ(parse_int(" -42 "), -42);
  EXPECT_FALSE(parse_int("4x"));
  EXPECT_FALSE(parse_int("99999999999"));
  // The checks above are EXPECT and not ASSERT, so a failing one still reaches this line.
  std::setlocale(LC_ALL, saved.c_str());
}
