// SPDX-License-Identifier: MIT
// A parameter file refused in a run without a screen: read through the real
// reader, each case's one line on standard error names the file, the line,
// the offending text and what it was to be.
#include "apps/headless/parameter_error.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "apps/editions.h"
#include "apps/headless/parameters.h"
#include "apps/messages.h"

namespace {

// One refused file and what reading it must give. In each case the status equals the number in the
// message's closing "(runtime error N)", so the two have to be changed together.
struct Refusal {
    // Becomes part of the temporary file's name, so it has to differ between cases and hold only
    // characters a file name may have.
    const char* name;
    // A std::string because the UTF-16 case holds zero bytes, which would end a C string early.
    std::string content;
    int status;
    // What follows "popsim: FILE:" on standard error.
    std::string message;
};

class RefusedParameters : public testing::TestWithParam<Refusal> {};

TEST_P(RefusedParameters, SayWhereAndWhatInOneLine) {
    const Refusal& c = GetParam();
    const std::string file = testing::TempDir() + "params-" + c.name + ".txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read. Binary mode keeps CR LF and the byte-order marks exactly as given.
    std::ofstream(file, std::ios::binary) << c.content;
    apps::HeadlessParameters parameters;
    // Only the read runs under capture; the capture ends before the checks, so their own output
    // cannot mix into the text compared.
    testing::internal::CaptureStderr();
    const int status = parameters.read("popsim", file, apps::popsim_edition());
    const std::string said = testing::internal::GetCapturedStderr();
    std::remove(file.c_str());
    EXPECT_EQ(status, c.status);
    // Compares the whole output, so a second line or a missing line end fails too.
    EXPECT_EQ(said, "popsim: " + file + ":" + c.message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedParameters,
    testing::Values(
        Refusal{"DecimalComma", "120\n2\n0,1\n0.5\n", 106,
                "3: '0,1' is not a valid number for the death rate of group 1 (runtime error 106)"},
        // Comments and blank lines count as lines; CR LF ends one line.
        Refusal{"AfterBlankLines", "120 people\r\n\r\n3\r\n0.1\r\n0.2\r\nfive\r\n", 106,
                "6: 'five' is not a valid number for the birth rate of group 1 (runtime error "
                "106)"},
        Refusal{"NegativePopulation", "-5\n2\n", 106,
                "1: '-5' is not a valid number for the initial population (runtime error 106)"},
        Refusal{"MissingRate", "10\n3\n0.1\n0.2\n", 106,
                "5: the input ends where the birth rate of group 1 should be (runtime error 106)"},
        Refusal{"HugeRate", "10\n2\n1e400\n", 205,
                "3: '1e400' is too large for the death rate of group 1 (runtime error 205)"},
        Refusal{"PopulationTooLarge", "60000\n2\n", 201,
                "1: the initial population '60000' lies outside 0..50000 (runtime error 201)"},
        Refusal{"NoGroups", "10\n0\n", 201,
                "2: the number of age groups '0' lies outside 1..50 (runtime error 201)"},
        Refusal{"Utf8Mark",
                "\xEF\xBB\xBF"
                "120\n2\n0.1\n0.2\n",
                106,
                "1: the file begins with a UTF-8 byte-order mark: save it as plain text "
                "(runtime error 106)"},
        Refusal{"Utf16Mark",
                std::string("\xFF\xFE"
                            "1\0"
                            "2\0"
                            "0\0\n\0",
                            10),
                106,
                "1: the file begins with a UTF-16 byte-order mark: save it as plain text "
                "(runtime error 106)"},
        // A value that breaks the line is shown escaped.
        Refusal{"ControlByteInValue",
                "12\x7F"
                "0\n2\n",
                106,
                "1: '12\\x7F0' is not a valid number for the initial population (runtime error "
                "106)"}));

struct QuotedCase {
    std::string text;
    std::string expected;
};

class Quoted : public testing::TestWithParam<QuotedCase> {};

TEST_P(Quoted, EscapesWhatWouldBreakOrHideInTheLine) {
    EXPECT_EQ(apps::quoted(GetParam().text), GetParam().expected);
}

// Newline, tab, CR and the quote get short escapes, other control bytes \x and two upper-case hex
// digits. A backslash is not doubled, so Windows paths stay readable, but the quoted form cannot
// always be turned back into the text. The length 12 counts the zero byte: 8 bytes up to \x1b,
// then 4.
INSTANTIATE_TEST_SUITE_P(Cases, Quoted,
                         testing::Values(QuotedCase{"annotated.txt", "'annotated.txt'"},
                                         QuotedCase{"two\nlines", "'two\\nlines'"},
                                         QuotedCase{"tab\there\r", "'tab\\there\\r'"},
                                         QuotedCase{"it's", "'it\\'s'"},
                                         QuotedCase{"C:\\data\\a.txt", "'C:\\data\\a.txt'"},
                                         QuotedCase{std::string("nul\0esc\x1b"
                                                                "del\x7f",
                                                                12),
                                                    "'nul\\x00esc\\x1Bdel\\x7F'"},
                                         // Bytes of the terminal's own encoding stay as typed.
                                         QuotedCase{"n\xC3\xA9v.txt", "'n\xC3\xA9v.txt'"}));

// Formats a hand-made error without reading anything. The file name "-" is what selects "standard
// input"; the leading "popsim: " and the line end are not part of the returned text.
TEST(ParameterErrorMessage, StandardInputIsNamedSo) {
    sim::RuntimeError error;
    error.code = sim::kInvalidNumericFormat;
    error.value = sim::RuntimeError::Value{
        .line = 2, .text = "x", .parameter = sim::RuntimeError::Parameter::kGroups, .group = 0};
    EXPECT_EQ(apps::parameter_error_message("-", error),
              "standard input:2: 'x' is not a valid number for the number of age groups "
              "(runtime error 106)");
}

}  // namespace
