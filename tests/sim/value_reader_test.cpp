// SPDX-License-Identifier: MIT
#include "sim/value_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "sim/parameter_source.h"
#include "sim/runtime_error.h"

namespace {

using sim::ParameterSource;
using sim::TextSource;
using sim::WholeKind;

// The error number a call raises, or 0 when it returns.
template <typename F>
int error_of(F&& f) {
    try {
        f();
    } catch (const sim::RuntimeError& error) {
        return error.code;
    }
    return 0;
}

// A keyboard-like source: typed chunks one at a time, and a failure (the
// test's) when asked for a chunk the script does not hold.
class ChunkSource : public ParameterSource {
  public:
    explicit ChunkSource(std::deque<std::string> chunks) : chunks_(std::move(chunks)) {}
    int fills = 0;

  protected:
    void fill(std::string& chunk) override {
        ++fills;
        if (chunks_.empty()) {
            ADD_FAILURE() << "the reader waited for input that was never typed";
            chunk.clear();
            return;
        }
        chunk = chunks_.front();
        chunks_.pop_front();
    }
    bool interactive() const override { return true; }

  private:
    std::deque<std::string> chunks_;
};

struct WholeCase {
    const char* text;
    WholeKind kind;
    std::int64_t value;  // when error == 0
    int error;
};

void PrintTo(const WholeCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

constexpr auto P = WholeKind::kPopulation;
constexpr auto G = WholeKind::kGroups;

class WholeSyntax : public ::testing::TestWithParam<WholeCase> {};

TEST_P(WholeSyntax, ValueOrError) {
    const WholeCase& c = GetParam();
    std::int64_t value = -999;
    const int error = error_of([&] { value = sim::whole_from_text(c.text, c.kind); });
    EXPECT_EQ(error, c.error) << c.text;
    if (c.error == 0) {
        EXPECT_EQ(value, c.value) << c.text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, WholeSyntax,
    ::testing::Values(
        // decimal
        WholeCase{"0", P, 0, 0}, WholeCase{"100", P, 100, 0}, WholeCase{"+7", P, 7, 0},
        WholeCase{"007", P, 7, 0}, WholeCase{"00000000000000000000000012", G, 12, 0},
        // prefixes
        WholeCase{"$1F", P, 31, 0}, WholeCase{"$1f", G, 31, 0}, WholeCase{"x1F", P, 31, 0},
        WholeCase{"X1F", P, 31, 0}, WholeCase{"0x1F", P, 31, 0}, WholeCase{"0X1f", G, 31, 0},
        WholeCase{"%101", P, 5, 0}, WholeCase{"&17", P, 15, 0}, WholeCase{"$10", G, 16, 0},
        WholeCase{"+$10", G, 16, 0}, WholeCase{"-$10", G, -16, 0},
        WholeCase{"$000000000010", G, 16, 0},
        // population limits: unsigned 32 bits, no minus sign
        WholeCase{"4294967295", P, 4294967295, 0}, WholeCase{"4294967296", P, 0, 106},
        WholeCase{"$FFFFFFFF", P, 4294967295, 0}, WholeCase{"$100000000", P, 0, 106},
        WholeCase{"99999999999999999999999", P, 0, 106}, WholeCase{"-5", P, 0, 106},
        WholeCase{"-0", P, 0, 106}, WholeCase{"-$10", P, 0, 106},
        // groups: decimal within int32, other bases as a 32-bit pattern
        WholeCase{"2147483647", G, 2147483647, 0}, WholeCase{"2147483648", G, 0, 106},
        WholeCase{"-2147483648", G, -2147483648LL, 0}, WholeCase{"-2147483649", G, 0, 106},
        WholeCase{"300", G, 300, 0}, WholeCase{"-5", G, -5, 0}, WholeCase{"$FFFFFFFF", G, -1, 0},
        WholeCase{"$80000000", G, -2147483648LL, 0},
        WholeCase{"%11111111111111111111111111111111", G, -1, 0},
        WholeCase{"&37777777777", G, -1, 0}, WholeCase{"&40000000000", G, 0, 106},
        WholeCase{"$100000000", G, 0, 106},
        // malformed
        WholeCase{"", P, 0, 106}, WholeCase{"+", P, 0, 106}, WholeCase{"-", G, 0, 106},
        WholeCase{"$", P, 0, 106}, WholeCase{"0x", P, 0, 106}, WholeCase{"%", G, 0, 106},
        WholeCase{"5x", P, 0, 106}, WholeCase{"1.0", P, 0, 106}, WholeCase{"1e3", P, 0, 106},
        WholeCase{"%102", P, 0, 106}, WholeCase{"&8", P, 0, 106}, WholeCase{"$1G", P, 0, 106},
        WholeCase{"12a", G, 0, 106}, WholeCase{"00x1", P, 0, 106}, WholeCase{"+-1", G, 0, 106},
        WholeCase{"$-1", G, 0, 106}, WholeCase{"--1", G, 0, 106}));

struct RealCase {
    const char* text;
    double value;  // when error == 0
    int error;
};

void PrintTo(const RealCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class RealSyntax : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealSyntax, ValueOrError) {
    const RealCase& c = GetParam();
    double value = -999;
    const int error = error_of([&] { value = sim::real_from_text(c.text); });
    EXPECT_EQ(error, c.error) << c.text;
    if (c.error == 0) {
        EXPECT_EQ(value, c.value) << c.text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RealSyntax,
    ::testing::Values(
        RealCase{"0.25", 0.25, 0}, RealCase{"1", 1.0, 0}, RealCase{".5", 0.5, 0},
        RealCase{"5.", 5.0, 0}, RealCase{"+0.5", 0.5, 0}, RealCase{"-0.5", -0.5, 0},
        RealCase{"5E-2", 0.05, 0}, RealCase{"5e-2", 0.05, 0}, RealCase{"2.5e+1", 25.0, 0},
        RealCase{"1E2", 100.0, 0}, RealCase{"0.1", 0.1, 0},
        // the largest double and just below the point where rounding reaches infinity
        RealCase{"1.7976931348623157e308", std::numeric_limits<double>::max(), 0},
        RealCase{"1.797693134862315807e308", std::numeric_limits<double>::max(), 0},
        // too small for a double: quietly 0 or a subnormal
        RealCase{"1e-400", 0.0, 0}, RealCase{"1e-99999", 0.0, 0},
        RealCase{"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min(), 0},
        // too large for a double, and beyond the extended range as well
        RealCase{"1e400", 0, 205}, RealCase{"-1e400", 0, 205}, RealCase{"1e5000", 0, 205},
        RealCase{"1e99999999999", 0, 205}, RealCase{"1.8e308", 0, 205},
        // malformed
        RealCase{"0,5", 0, 106}, RealCase{"5x", 0, 106}, RealCase{".", 0, 106},
        RealCase{"+", 0, 106}, RealCase{"", 0, 106}, RealCase{"e5", 0, 106}, RealCase{"1e", 0, 106},
        RealCase{"1e+", 0, 106}, RealCase{"1.2.3", 0, 106}, RealCase{"0x1p3", 0, 106},
        RealCase{"inf", 0, 106}, RealCase{"nan", 0, 106}, RealCase{"1d5", 0, 106},
        RealCase{"--1", 0, 106}, RealCase{"1e5.0", 0, 106}, RealCase{"$10", 0, 106}));

// ---- reading from a source -------------------------------------------------

// Reads whole numbers until the source ends, as a list.
std::vector<std::int64_t> wholes(const std::string& text, int count) {
    TextSource source(text);
    std::vector<std::int64_t> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(sim::read_whole(source, G));
    }
    return values;
}

TEST(ValueReader, LineEndsOfEveryKind) {
    using V = std::vector<std::int64_t>;
    EXPECT_EQ(wholes("1\n2\n3\n", 3), (V{1, 2, 3}));
    EXPECT_EQ(wholes("1\r2\r3\r", 3), (V{1, 2, 3}));
    EXPECT_EQ(wholes("1\r\n2\r\n3\r\n", 3), (V{1, 2, 3}));
    EXPECT_EQ(wholes("1\n2\r\n3", 3), (V{1, 2, 3}));  // none at the end of the file
}

TEST(ValueReader, CrLfIsOneLineEndSoTheNextLineIsNotSkipped) {
    // If CR and LF were two line ends, the LF would end the comment line
    // after 1, and "junk" would be read as the second value.
    TextSource source("1 comment\r\n2 more\r\n");
    EXPECT_EQ(sim::read_whole(source, G), 1);
    EXPECT_EQ(sim::read_whole(source, G), 2);
}

TEST(ValueReader, RestOfLineIsIgnored) {
    TextSource source("0.25 the death rate\n0.5\t# tab then comment\n7 8\n9\n");
    EXPECT_EQ(sim::read_real(source), 0.25);
    EXPECT_EQ(sim::read_real(source), 0.5);
    EXPECT_EQ(sim::read_whole(source, G), 7);  // two values on a line: the first
    EXPECT_EQ(sim::read_whole(source, G), 9);  // and the second is skipped
}

TEST(ValueReader, BlankLinesAndLeadingBlanksArePassedOver) {
    TextSource source("\n\n   \t\n  \x01\x1f 42\n");
    EXPECT_EQ(sim::read_whole(source, G), 42);
}

TEST(ValueReader, ValueIsAtMost255CharactersAndTheRestOfItsLineIsSkipped) {
    const std::string long_zeros(255, '0');
    TextSource source(long_zeros + "7\n5\n");
    EXPECT_EQ(sim::read_whole(source, G), 0);  // the 256th character is not part of it
    EXPECT_EQ(sim::read_whole(source, G), 5);

    TextSource exact(std::string(254, '0') + "7\n");
    EXPECT_EQ(sim::read_whole(exact, G), 7);

    TextSource text(std::string(300, 'a') + "\n3\n");
    const sim::ValueText value = sim::read_value_text(text);
    EXPECT_EQ(value.text.size(), sim::kMaxValueLength);
    EXPECT_EQ(sim::read_whole(text, G), 3);
}

TEST(ValueReader, ByteAbove127BelongsToTheValue) {
    TextSource source("5\xA0\n");
    EXPECT_EQ(error_of([&] { sim::read_whole(source, G); }), 106);
}

TEST(ValueReader, Byte26EndsTheInput) {
    // Before a value, inside a value, inside a comment: nothing after it counts.
    {
        TextSource source(
            "\x1a"
            "5\n");
        EXPECT_EQ(sim::read_whole(source, G), 0);
        EXPECT_EQ(sim::read_whole(source, G), 0);
    }
    {
        TextSource source(
            "12\x1a"
            "34\n");
        EXPECT_EQ(sim::read_whole(source, G), 12);
        EXPECT_EQ(sim::read_whole(source, G), 0);
    }
    {
        TextSource source("1 note\x1a\n2\n");
        EXPECT_EQ(sim::read_whole(source, G), 1);
        EXPECT_EQ(sim::read_whole(source, G), 0);
    }
    {
        // Byte 26 is the end, not a blank passed on the way there.
        TextSource source("0.5\n\x1a");
        EXPECT_EQ(sim::read_real(source), 0.5);
        EXPECT_EQ(error_of([&] { sim::read_real(source); }), 106);
    }
}

TEST(ValueReader, EndOfInput) {
    struct Case {
        const char* text;  // what is left when the value is read
        bool real;
        int error;
    };
    const Case cases[] = {
        {"", false, 0},                          // a whole number reads as 0
        {"\n", false, 0},                        //
        {"\n", true, 0},                         // a real reads as 0 after a line end
        {" ", true, 0},                          // or a blank
        {"\n\n\x1a", true, 0}, {"", true, 106},  // and is malformed when nothing at all is left
        {"\x1a", true, 106},
    };
    for (const Case& c : cases) {
        TextSource source(c.text);
        double value = -1;
        const int error = error_of([&] {
            value =
                c.real ? sim::read_real(source) : static_cast<double>(sim::read_whole(source, P));
        });
        EXPECT_EQ(error, c.error) << '"' << c.text << '"' << (c.real ? " real" : " whole");
        if (c.error == 0) {
            EXPECT_EQ(value, 0.0);
        }
    }
}

TEST(ValueReader, RateMissingAfterTheLastLineEndIsMalformed) {
    TextSource source("0.1\n");
    EXPECT_EQ(sim::read_real(source), 0.1);
    EXPECT_EQ(error_of([&] { sim::read_real(source); }), 106);
}

TEST(ValueReader, KeyboardCrAtTheEndOfAChunkDoesNotWaitForAnotherLine) {
    // The user typed one line ending in CR; asking whether LF follows must
    // not make the reader wait for the next line.
    ChunkSource source({"5\r"});
    EXPECT_EQ(sim::read_whole(source, G), 5);
    EXPECT_EQ(source.fills, 1);
}

TEST(ValueReader, KeyboardChunksAreJoined) {
    // Lines typed one by one, a value split over two reads, and a pasted
    // block with several lines in one read.
    ChunkSource source({"  \n", "12", "3 x\n", "4\n5\n6\n", ""});
    EXPECT_EQ(sim::read_whole(source, G), 123);
    EXPECT_EQ(sim::read_whole(source, G), 4);
    EXPECT_EQ(sim::read_whole(source, G), 5);
    EXPECT_EQ(sim::read_whole(source, G), 6);
    // The LF after 6 went with its value, so nothing at all is left.
    EXPECT_EQ(error_of([&] { sim::read_real(source); }), 106);
}

TEST(ValueReader, KeyboardEndOfInputIsNotAskedAgain) {
    ChunkSource source({"1\n", ""});
    EXPECT_EQ(sim::read_whole(source, G), 1);
    EXPECT_EQ(sim::read_whole(source, G), 0);
    EXPECT_EQ(sim::read_whole(source, G), 0);
    EXPECT_EQ(source.fills, 2);
}

}  // namespace
