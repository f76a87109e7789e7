// SPDX-License-Identifier: MIT
// Whole histories, without a terminal: each parameter file is played through
// the program from its title to its end screen, and everything it draws and
// every generation's group counts go into one digest. The digests are
// checked in, so a platform whose arithmetic or random stream differs in any
// frame fails here.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "apps/editions.h"
#include "console/console.h"
#include "sim/population.h"
#include "sim/random.h"
#include "sim/run_control.h"
#include "sim/screen_output.h"
#include "tests/support/digest.h"

namespace {

using testing_support::Digest;

// Plays the user who names the file, presses a key at every wait and, once
// `frames` frames have been shown, stops the run with Esc Esc. Every screen
// operation goes into the digest, and so do the group counts at each frame.
class DigestConsole : public console::Console {
  public:
    DigestConsole(std::string file_name, int frames)
        : file_name_(std::move(file_name)), frames_(frames) {}

    void clear_screen() override { digest.add("\x01"); }
    void move_cursor(std::uint8_t column, std::uint8_t row) override {
        digest.add("\x02");
        digest.add_number(column);
        digest.add_number(row);
    }
    void set_bright() override { digest.add("\x03"); }
    void set_normal() override { digest.add("\x04"); }
    void write(std::string_view cp852) override {
        digest.add("\x05");
        digest.add(cp852);
    }
    bool key_waiting() override { return shown_ >= frames_; }
    int read_key() override {
        digest.add("\x06");
        // The two reads of the stop are Esc; every other wait gets a blank.
        return shown_ >= frames_ ? console::kEsc : ' ';
    }
    void sleep_ms(std::uint16_t ms) override {
        if (ms != 50) {
            return;
        }
        // The pause that ends a frame: the state it showed.
        ++shown_;
        digest.add("\x07");
        digest.add_number(sim::pop.generation);
        digest.add_number(sim::pop.population);
        for (int a = 1; a <= sim::pop.groups && a <= sim::MAX_GROUPS; ++a) {
            digest.add_number(sim::pop.per_group[a]);
        }
    }
    void flush() override {}
    std::string read_line() override { return file_name_; }
    bool read_cooked(std::string& out) override {
        // The file always opens; the keyboard is never read.
        ADD_FAILURE() << "the keyboard was read instead of the file";
        out.clear();
        return true;
    }

    Digest digest;
    int frames() const { return shown_; }

  private:
    std::string file_name_;
    int frames_;
    int shown_ = 0;
};

struct History {
    const char* name;
    std::string parameters;
    bool frame_build;
    std::uint64_t digest;
    int frames;  // frames shown before the run ended
};

void PrintTo(const History& h, std::ostream* os) {
    *os << h.name;
}

// 50 groups: rates spread over a wide range and a growth a hair above
// steady, so that the run lasts, every group holds someone for a while and
// the bars past the 24th land wherever the cursor stands.
std::string fifty_groups() {
    std::string text = "3000\n50\n";
    char rate[16];
    for (int a = 1; a < 50; ++a) {
        std::snprintf(rate, sizeof rate, "0.%03d\n", (a * 37) % 300);
        text += rate;
    }
    for (int a = 1; a < 50; ++a) {
        std::snprintf(rate, sizeof rate, "0.%04d\n", (a * 53) % 90 * 25 + 500);
        text += rate;
    }
    return text;
}

// A population that doubles every generation is thinned again and again
// until the sample stands for too large a population.
constexpr const char* kThinnedOften = "1000\n3\n0.05\n0.1\n0.95\n0.9\n";

// Ties in the bars: a largest group of 40 beside odd counts, then the run.
constexpr const char* kTies = "40\n4\n0.25\n0.25\n0.5\n0.75\n0.75\n0.5\n";

// Rates at and past their limits, a negative one, the smallest subnormal, one
// a hair below 1 and one that reads as exactly 1.
constexpr const char* kExtremeRates =
    "5000\n8\n0\n-0.5\n4.9406564584124654e-324\n0.99999999999999999999\n1e-300\n0.3\n1.5\n"
    "1\n2\n0\n1e-5\n-3\n0.999999999999999999999999\n0.6\n0\n";

// One individual whose death rate lies just above half a unit past the first
// draw of the run: read in extended precision and then stored, it equals the
// draw, so the individual survives; read straight to a double it would lie
// above it, and the individual would die in the first generation.
constexpr const char* kOneIndividual = "1\n3\n0.5488135023042560178829775031\n0\n0\n0\n";

// Notional figures with many digits and a first-frame scale of 20/120.
constexpr const char* kAnnotated = "120\n6\n0.1\n0.05\n5E-2\n0.1 0.9\n0.3\n0\n0.4\n0.5\n0.3\n0.1\n";

class WholeHistory : public ::testing::TestWithParam<History> {};

TEST_P(WholeHistory, IsTheCheckedInOne) {
    const History& h = GetParam();
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / (std::string("popsim-history-") + h.name + ".txt");
    std::ofstream(file, std::ios::binary) << h.parameters;

    sim::reset_population();
    sim::reset_random();
    DigestConsole screen(file.string(), 300);
    console::set_active(screen);
    const int status =
        sim::run_program(h.frame_build ? apps::frame_edition() : apps::popsim_edition());
    std::filesystem::remove(file);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(screen.frames(), h.frames);
    char shown[32];
    std::snprintf(shown, sizeof shown, "0x%016llx",
                  static_cast<unsigned long long>(screen.digest.value()));
    EXPECT_EQ(screen.digest.value(), h.digest) << "digest " << shown;
}

INSTANTIATE_TEST_SUITE_P(
    Files, WholeHistory,
    ::testing::Values(History{"thinned_often", kThinnedOften, false, 0x475bca54a541df47u, 64},
                      History{"fifty_groups", fifty_groups(), false, 0xae762be0da892f0cu, 300},
                      History{"ties", kTies, false, 0xfb8c61b9d5f41c0cu, 300},
                      History{"extreme_rates", kExtremeRates, false, 0xc1b34503913e34d7u, 45},
                      History{"one_individual", kOneIndividual, false, 0x34c1797abb2ffc90u, 4},
                      History{"annotated", kAnnotated, false, 0xd71954734de3743eu, 300},
                      History{"annotated_frame_build", kAnnotated, true, 0xcb6c573aa7c1a6cau, 300}),
    [](const ::testing::TestParamInfo<History>& info) { return std::string(info.param.name); });

}  // namespace
