// corvex and pellory on a standard output that cannot take what they write: a non-zero status
// with one message, and what reached the output (and pellory's SEG-Y file) stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tools/segy/xtf_test_writer.h"
#include "tools/support/lost_write.h"

namespace {

using tools_test::LostWrite;

const LostWrite kWays[] = {LostWrite::DevFull, LostWrite::ClosedPipe, LostWrite::FileSizeLimit};

// Counts matches that do not overlap: "aa" occurs once in "aaa". The searched text must not be
// empty, because the search advances by its length.
int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

TEST(ConsoleOutput, CorvexTextsOnALostWriteAreFatal) {
    const std::string dir = xtftest::temp_path("corvex_lost");
    std::filesystem::create_directories(dir);
    const std::string segy = std::string(TARVOLIN_FIXTURES) + "/segy/Format1msb.sgy";
    const std::string corvex = std::string(TARVOLIN_BIN_DIR) + "/corvex";
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"-segy_info"},
        {"-segy_info", "-use_names"},
        {"-info", "-f", segy},
        {"-all", "-dump", "-f", std::string(TARVOLIN_FIXTURES) + "/segy/delay-scalar.sgy"}};
    for (const auto& args : cases) {
        const std::string label = args.empty() ? "usage" : args[0];
        // An undisturbed run gives the reference text. It must exceed 200 bytes, or the limit used
        // below would cut nothing and the run would rightly succeed.
        const auto full = tools_test::run_lost_write(corvex, args, "", LostWrite::None, dir);
        ASSERT_EQ(full.status, 0) << label << full.err;
        ASSERT_GT(full.out.size(), 200u) << label;
        for (LostWrite how : kWays) {
            const auto r = tools_test::run_lost_write(corvex, args, "", how, dir, 200);
            EXPECT_EQ(r.status, 255) << label << " on " << tools_test::lost_write_name(how);
            // Exactly one message is wanted, so a failed write must not be reported again by later
            // writes or at exit.
            EXPECT_EQ(count_of(r.err, "Cannot write "), 1)
                << label << " on " << tools_test::lost_write_name(how) << ": " << r.err;
            EXPECT_EQ(r.err.find("Normal completion"), std::string::npos) << label;
            // Under the size limit the first 200 bytes reach the file, so they can be compared
            // with the start of the reference.
            if (how == LostWrite::FileSizeLimit) EXPECT_EQ(r.out, full.out.substr(0, 200)) << label;
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(ConsoleOutput, PelloryTextOnALostWriteFailsAndTheConversionStays) {
    const std::string dir = xtftest::temp_path("pellory_lost");
    std::filesystem::create_directories(dir);
    const std::string xtf = dir + "/in.xtf";
    xtftest::write_file(xtf, xtftest::make_standard_file({.pings = 5, .samples = 100}));
    const std::string pellory = std::string(TARVOLIN_BIN_DIR) + "/pellory";
    const std::vector<std::string> args = {xtf, dir + "/out.sgy"};
    const auto full = tools_test::run_lost_write(pellory, args, "", LostWrite::None, dir);
    ASSERT_EQ(full.status, 0) << full.err;
    // The reference conversion is read now because the loop deletes the file. More than 3600 bytes
    // means that traces follow the 3200-byte text header and the 400-byte binary header.
    const xtftest::Bytes converted = xtftest::read_file(dir + "/out.sgy");
    ASSERT_GT(converted.size(), 3600u);
    // The size limit is left out here, since it would also cut the SEG-Y file and the comparison
    // with the full conversion could not hold.
    for (LostWrite how : {LostWrite::DevFull, LostWrite::ClosedPipe}) {
        // Removing the earlier result ensures that the file compared below was written by this
        // run.
        std::filesystem::remove(dir + "/out.sgy");
        const auto r = tools_test::run_lost_write(pellory, args, "", how, dir);
        EXPECT_EQ(r.status, 1) << tools_test::lost_write_name(how);
        EXPECT_EQ(count_of(r.err, "Cannot write standard output.\n"), 1) << tools_test::lost_write_name(how);
        EXPECT_EQ(xtftest::read_file(dir + "/out.sgy"), converted) << tools_test::lost_write_name(how);
    }
    // Under a size limit both the text and the SEG-Y file are cut: the run still fails.
    const auto limited = tools_test::run_lost_write(pellory, args, "", LostWrite::FileSizeLimit, dir, 300);
    EXPECT_NE(limited.status, 0);
    EXPECT_FALSE(limited.out.empty());
    // How much text gets through is not fixed here, so whatever arrived must simply be a beginning
    // of the full text.
    EXPECT_EQ(limited.out, full.out.substr(0, limited.out.size()));
    std::filesystem::remove_all(dir);
}

}  // namespace
