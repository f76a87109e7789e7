// SPDX-License-Identifier: MIT
#include "sim/parameter_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "sim/edition.h"
#include "sim/population.h"
#include "sim/runtime_error.h"
#include "sim/texts.h"
#include "tests/support/global_scopes.h"
#include "tests/support/scripted_console.h"

namespace {

using testing_support::ScriptedConsole;
namespace texts = sim::texts;

// std::string has no operator+ that takes a string_view, so the prompt constants pass through here
// before a number or path is appended to them.
std::string str(std::string_view text) {
    return std::string(text);
}

// Runs sim::read_parameters() against a scripted console. A test queues the file name in
// screen.lines, and then either keys for the wait after a file or cooked lines for keyboard input.
// It calls read() and checks the returned code, the screen rows, the recorded waits and the global
// sim::pop. Because sim::pop outlives a test, SetUp resets it, and a test that reads several times
// must reset it again before each further read.
class ParameterInput : public ::testing::Test {
  protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        // A short name: the echoed path must fit the 80 columns of its row.
        std::random_device random;
        char name[16];
        // The mask keeps 24 bits, so %06x gives exactly six digits: 7 characters of prefix, 6
        // digits and the terminating null make 14, within the 16 of the buffer.
        std::snprintf(name, sizeof name, "popsim-%06x", random() & 0xFFFFFFu);
        const fs::path dir = fs::temp_directory_path() / name;
        // create_directory returns false when the directory already exists, so a name collision
        // stops the test instead of mixing two tests' files. dir_ is assigned only after this
        // check, because TearDown runs even when SetUp fails and must not be handed a directory
        // that this test did not create.
        ASSERT_TRUE(fs::create_directory(dir));
        dir_ = dir.generic_string();
        sim::reset_population();
    }
    void TearDown() override {
        // The error_code overload reports a failed deletion here instead of throwing, so leftover
        // files do not turn a passing test into a failing one.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // A parameter file in the test's directory; returns its path.
    std::string file(const std::string& contents, const std::string& name = "params.txt") {
        std::string path = dir_ + "/" + name;
        // Binary mode writes the bytes exactly as given, which the CR LF and \x1a inputs depend
        // on. The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is handed out. An existing file of the same name is truncated, which
        // lets a loop reuse params.txt.
        std::ofstream(path, std::ios::binary) << contents;
        files_.push_back(path);
        return path;
    }

    // read_parameters(); the error number it raised, or 0.
    int read() {
        // Only sim::RuntimeError is turned into a code; another exception type would pass through
        // and fail the test. message is written only on an error, so a test that reads repeatedly
        // must clear it between reads or it will see the previous text.
        try {
            sim::read_parameters();
        } catch (const sim::RuntimeError& error) {
            message = error.message;
            return error.code;
        }
        return 0;
    }

    // Both ends are included and rows count from 1, so rows(2, 15) returns 14 strings with screen
    // row 2 at index 0.
    std::vector<std::string> rows(int from, int to) const {
        std::vector<std::string> result;
        for (int r = from; r <= to; ++r) {
            result.push_back(screen.trimmed_row(r));
        }
        return result;
    }

    // Looks at the fixture's own screen; tests that activate a second console have to count that
    // console's events themselves.
    int waits(ScriptedConsole::Wait kind) const {
        int n = 0;
        for (const auto& event : screen.events) {
            n += event.wait == kind;
        }
        return n;
    }

    ScriptedConsole screen;
    // Declared after screen so that it is constructed later and destroyed earlier; the active
    // console therefore exists for as long as it is active.
    const console::ActiveConsole active{screen};
    // Sets the default edition for every test in the fixture; a test that needs another one
    // declares its own UsingEdition in its body.
    const testing_support::UsingEdition edition{sim::Edition{}};
    std::string message;
    std::string dir_;
    std::vector<std::string> files_;
};

// What the screen holds from the file-name prompt on, for a file at `path`.
std::vector<std::string> file_screen_start(const std::string& path) {
    // These are screen rows 2 and 3: an empty row, then the prompt with the path echoed right
    // behind it.
    return {"", str(texts::kFileNamePrompt) + path};
}

TEST_F(ParameterInput, EchoesAFileAndWaitsForAKey) {
    // Three groups need two rates of each kind, since the last group's rates are not read. The
    // word after 0.25 checks that text behind a number is skipped, and 0.03125 is a rounding tie
    // that shows as 0.0313 while the stored value stays exact.
    const std::string path = file("100\n3\n0.1\n0.25 comment\n0.5\n0.03125\n");
    screen.lines = {path};
    screen.keys = {'x'};
    ASSERT_EQ(read(), 0);

    // Row 1 is the heading.
    std::vector<std::string> expected = file_screen_start(path);
    const std::vector<std::string> rest = {
        "",
        str(texts::kPopulationPrompt) + "100",
        "",
        str(texts::kGroupsPrompt) + "3",
        "",
        str(texts::kDeathRatesPrompt),
        "  0.1000  0.2500",
        "",
        str(texts::kBirthRatesPrompt),
        "  0.5000  0.0313",
        "",
        "",
    };
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(rows(2, 15), expected);

    // The key wait comes last, with everything above on the screen, and the
    // key is taken.
    ASSERT_FALSE(screen.events.empty());
    EXPECT_EQ(screen.events.back().wait, ScriptedConsole::Wait::kKey);
    // The recorded rows are indexed from 0, so 13 - 1 is screen row 13. Two fields of 8 columns
    // leave 64 blanks in a row of 80.
    EXPECT_EQ(screen.events.back().rows[13 - 1], "  0.5000  0.0313" + std::string(64, ' '));
    EXPECT_TRUE(screen.keys.empty());
    EXPECT_EQ(screen.screen().cursor_row(), 15);

    // The state after the start of the run.
    EXPECT_EQ(sim::pop.population, 100);
    EXPECT_EQ(sim::pop.groups, 3);
    EXPECT_EQ(sim::pop.death_rate[1], 0.1);
    EXPECT_EQ(sim::pop.death_rate[2], 0.25);
    // The last group gets fixed rates instead of values from the file: death 1.0 and, below, birth
    // 0.0.
    EXPECT_EQ(sim::pop.death_rate[3], 1.0);
    EXPECT_EQ(sim::pop.birth_rate[1], 0.5);
    EXPECT_EQ(sim::pop.birth_rate[2], 0.03125);
    EXPECT_EQ(sim::pop.birth_rate[3], 0.0);
    EXPECT_EQ(sim::pop.ages[1], 1);
    EXPECT_EQ(sim::pop.ages[100], 1);
    // 100 individuals fill slots 1 to 100 with age 1; the next slot must keep the 0 from the
    // reset.
    EXPECT_EQ(sim::pop.ages[101], 0);
    EXPECT_EQ(sim::pop.per_group[1], 100);
    EXPECT_EQ(sim::pop.per_group[2], 0);
    EXPECT_EQ(sim::pop.bar_scale, 1.0);
    EXPECT_EQ(sim::pop.sample_factor, 1.0);
    EXPECT_FALSE(sim::pop.too_large);
}

TEST_F(ParameterInput, TenRatesFillARowAndEleventhStartsTheNext) {
    // K = 12: eleven rates of each kind.
    std::string contents = "5\n12\n";
    for (int i = 1; i <= 11; ++i) {
        // The remainder makes the tenth rate 0.00 and the eleventh 0.01 again, so the value that
        // opens the second row differs from the one that ends the first.
        contents += "0.0" + std::to_string(i % 10) + "\n";
    }
    for (int i = 1; i <= 11; ++i) {
        contents += "0.5\n";
    }
    screen.lines = {file(contents)};
    screen.keys = {' '};
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(screen.trimmed_row(9), str(texts::kDeathRatesPrompt));
    // Ten fields of 8 columns fill the 80 exactly, so the eleventh has to start a new row.
    EXPECT_EQ(screen.row(10),
              "  0.0100  0.0200  0.0300  0.0400  0.0500  0.0600  0.0700  0.0800  0.0900  0.0000");
    EXPECT_EQ(screen.trimmed_row(11), "  0.0100");
    EXPECT_EQ(screen.trimmed_row(12), "");
    EXPECT_EQ(screen.trimmed_row(13), str(texts::kBirthRatesPrompt));
    EXPECT_EQ(screen.trimmed_row(14),
              "  0.5000  0.5000  0.5000  0.5000  0.5000  0.5000  0.5000  0.5000  0.5000  0.5000");
    EXPECT_EQ(screen.trimmed_row(15), "  0.5000");
    EXPECT_EQ(screen.trimmed_row(16), "");
    EXPECT_EQ(screen.trimmed_row(17), "");
    EXPECT_EQ(screen.screen().cursor_row(), 17);
}

TEST_F(ParameterInput, ElevenGroupsLeaveOneEmptyRowAfterTheFullRow) {
    std::string contents = "5\n11\n";
    for (int i = 0; i < 20; ++i) {
        contents += "0.25\n";
    }
    screen.lines = {file(contents)};
    screen.keys = {' '};
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(screen.row(10),
              "  0.2500  0.2500  0.2500  0.2500  0.2500  0.2500  0.2500  0.2500  0.2500  0.2500");
    // The break after the 10th value, then the one after the loop: one empty
    // row, then the usual one before the next prompt.
    EXPECT_EQ(screen.trimmed_row(11), "");
    EXPECT_EQ(screen.trimmed_row(12), "");
    EXPECT_EQ(screen.trimmed_row(13), str(texts::kBirthRatesPrompt));
    // A size of 80 after trimming means that the last column is taken, so the row holds ten
    // complete fields.
    EXPECT_EQ(screen.trimmed_row(14).size(), 80u);
    EXPECT_EQ(screen.trimmed_row(15), "");
    EXPECT_EQ(screen.trimmed_row(16), "");
    EXPECT_EQ(screen.screen().cursor_row(), 17);
}

TEST_F(ParameterInput, FrameEditionEchoesDeathRatesWithFiveDecimals) {
    // Takes over from the fixture's edition until the end of this test. Only the death rates
    // change to five decimals; the field stays 8 wide, so 0.05 has one leading blank there and two
    // among the birth rates.
    const testing_support::UsingEdition frame(sim::Edition{.death_rate_decimals = 5});
    screen.lines = {file("10\n2\n0.05\n0.05\n")};
    screen.keys = {' '};
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(screen.trimmed_row(10), " 0.05000");
    EXPECT_EQ(screen.trimmed_row(13), "  0.0500");
}

TEST_F(ParameterInput, OneGroupAsksForNoRates) {
    screen.lines = {file("7\n1\n")};
    screen.keys = {' '};
    ASSERT_EQ(read(), 0);
    // With one group the rate loops write nothing, but the row breaks around them remain, so the
    // birth prompt still lands on row 12, as it does when a single row of rates is shown.
    EXPECT_EQ(rows(9, 14), (std::vector<std::string>{str(texts::kDeathRatesPrompt), "", "",
                                                     str(texts::kBirthRatesPrompt), "", ""}));
    EXPECT_EQ(sim::pop.groups, 1);
    EXPECT_EQ(sim::pop.death_rate[1], 1.0);
    EXPECT_EQ(sim::pop.birth_rate[1], 0.0);
    EXPECT_EQ(sim::pop.per_group[1], 7);
}

TEST_F(ParameterInput, CrLfFileWithHexGroupsAndComments) {
    // A dollar sign marks hexadecimal, so $20 is 32. The empty line before the first rate must be
    // skipped: if it were read as a value, the death rate would not be 0.5.
    screen.lines = {file("$20 individuals\r\n$2 groups\r\n\r\n0.5 dies\r\n5E-1\r\n")};
    screen.keys = {' '};
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(screen.trimmed_row(5), str(texts::kPopulationPrompt) + "32");
    EXPECT_EQ(screen.trimmed_row(7), str(texts::kGroupsPrompt) + "2");
    EXPECT_EQ(sim::pop.death_rate[1], 0.5);
    EXPECT_EQ(sim::pop.birth_rate[1], 0.5);
}

TEST_F(ParameterInput, KeyboardPathsReadCookedLinesWithoutEchoOrKeyWait) {
    const std::string missing = dir_ + "/no such file";
    // Empty name, "CON", a missing file, and a directory all mean the keyboard.
    for (const std::string& name : {std::string(), std::string("CON"), missing, dir_}) {
        SCOPED_TRACE(name);
        ScriptedConsole keyboard;
        // Replaces the fixture's console for this pass of the loop and goes out of scope before
        // keyboard does.
        const console::ActiveConsole active_keyboard(keyboard);
        sim::reset_population();
        keyboard.lines = {name};
        // One line per value: population, groups, then two death and two birth rates for the three
        // groups. The check that cooked ends up empty proves that all six were consumed.
        keyboard.cooked = {"12\n", "3\n", "0.1\n", "0.2\n", "0.3\n", "0.4\n"};
        ASSERT_EQ(read(), 0);
        EXPECT_TRUE(keyboard.cooked.empty());
        EXPECT_EQ(sim::pop.population, 12);
        EXPECT_EQ(sim::pop.birth_rate[2], 0.4);
        // What is on the screen is the terminal's own echo of the typed line.
        EXPECT_EQ(keyboard.trimmed_row(5), str(texts::kPopulationPrompt) + "12");
        EXPECT_EQ(keyboard.trimmed_row(6), "");
        EXPECT_EQ(keyboard.trimmed_row(7), str(texts::kGroupsPrompt) + "3");
        EXPECT_EQ(keyboard.trimmed_row(9), str(texts::kDeathRatesPrompt));
        EXPECT_EQ(keyboard.trimmed_row(10), "0.1");
        EXPECT_EQ(keyboard.trimmed_row(11), "0.2");
        EXPECT_EQ(keyboard.trimmed_row(12), "");  // no echo, so no row break of ours
        EXPECT_EQ(keyboard.trimmed_row(13), str(texts::kBirthRatesPrompt));
        EXPECT_EQ(keyboard.trimmed_row(14), "0.3");
        EXPECT_EQ(keyboard.trimmed_row(15), "0.4");
        EXPECT_EQ(keyboard.screen().cursor_row(), 16);
        // Counted by hand because waits() reads the fixture's screen, not this local console.
        int key_waits = 0;
        for (const auto& event : keyboard.events) {
            key_waits += event.wait == ScriptedConsole::Wait::kKey;
        }
        EXPECT_EQ(key_waits, 0);
        EXPECT_EQ(keyboard.events.back().wait, ScriptedConsole::Wait::kCooked);
    }
}

TEST_F(ParameterInput, NameDecidesTheEchoAndCaseCounts) {
#ifdef _WIN32
    GTEST_SKIP() << "CON and con name the keyboard device here: the end-to-end tests read it";
#endif
    // CON is the keyboard even where a file of that name exists; a file named
    // con is a file like any other, and is echoed.
    const std::string contents = "9\n2\n0.5\n0.5\n";
    const std::filesystem::path previous = std::filesystem::current_path();
    // The bare names CON and con can only match the files below if dir_ is the working directory.
    // That setting belongs to the whole process, so the previous path is put back at the end,
    // before TearDown deletes the directory.
    std::filesystem::current_path(dir_);
    file(contents, "CON");
    file(contents, "con");
    screen.lines = {"CON"};
    // The typed population is 7 and the one in both files is 9, so the stored number shows which
    // source was read. Two groups need one rate of each kind, which makes the four cooked reads
    // counted below.
    screen.cooked = {"7\n", "2\n", "0.1\n", "0.2\n"};
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(sim::pop.population, 7);
    EXPECT_EQ(screen.trimmed_row(5), str(texts::kPopulationPrompt) + "7");
    EXPECT_EQ(waits(ScriptedConsole::Wait::kCooked), 4);
    EXPECT_EQ(waits(ScriptedConsole::Wait::kKey), 0);

    {
        ScriptedConsole lower;
        const console::ActiveConsole active_lower(lower);
        sim::reset_population();
        lower.lines = {"con"};
        lower.keys = {' '};
        ASSERT_EQ(read(), 0);
        EXPECT_EQ(sim::pop.population, 9);
        EXPECT_EQ(lower.trimmed_row(5), str(texts::kPopulationPrompt) + "9");
    }
    std::filesystem::current_path(previous);
}

TEST_F(ParameterInput, FailedFileReadIs100) {
#ifdef _WIN32
    GTEST_SKIP() << "no file here opens for reading and then fails to read";
#endif
    // This file opens for reading, but reading from its start fails.
    screen.lines = {"/proc/self/mem"};
    EXPECT_EQ(read(), 100);
    EXPECT_EQ(sim::pop.population, 0);
}

TEST_F(ParameterInput, FailedKeyboardReadIs100) {
    // An empty name selects the keyboard, so the failure comes from the cooked read; it must give
    // the same code as a failing file.
    screen.lines = {""};
    screen.fail_cooked = true;
    EXPECT_EQ(read(), 100);
}

TEST_F(ParameterInput, KeyboardEndOfInputGivesZerosAndRefusesNoGroups) {
    // End of input at once: the population and groups read as 0, and 0 groups
    // are refused.
    screen.lines = {""};
    screen.cooked = {""};
    EXPECT_EQ(read(), 201);
    EXPECT_EQ(message, str(texts::kGroupsOutOfRange) + "0");
}

TEST_F(ParameterInput, MalformedAndRefusedValues) {
    struct Case {
        const char* contents;
        int error;
        std::string message;
        int population;  // what is stored when it stops
        int groups;
    };
    const std::string pop_msg = str(texts::kPopulationOutOfRange);
    const std::string grp_msg = str(texts::kGroupsOutOfRange);
    // The population is parsed as unsigned 32-bit and the groups as signed. So 4294967295 parses
    // and is then refused by range (201), while 4294967296 and -5 are malformed (106); for groups,
    // $FFFFFFFF becomes -1 and 2147483648 no longer fits. $132 is 306, whose low byte is 50, so a
    // check on a narrowed value would wrongly accept it. A refused number is not stored, but the
    // values read before it stay.
    const Case cases[] = {
        {"-5\n2\n", 106, "", 0, 0},
        {"4294967296\n2\n", 106, "", 0, 0},
        {"50001\n2\n", 201, pop_msg + "50001", 0, 0},
        {"4294967295\n2\n", 201, pop_msg + "4294967295", 0, 0},
        {"$10000\n2\n", 201, pop_msg + "65536", 0, 0},
        {"50000\n300\n", 201, grp_msg + "300", 50000, 0},
        {"1\n0\n", 201, grp_msg + "0", 1, 0},
        {"1\n51\n", 201, grp_msg + "51", 1, 0},
        {"1\n-1\n", 201, grp_msg + "-1", 1, 0},
        {"1\n$FFFFFFFF\n", 201, grp_msg + "-1", 1, 0},
        {"1\n$132\n", 201, grp_msg + "306", 1, 0},
        {"1\n2147483648\n", 106, "", 1, 0},
        {"1\n3\n0,5\n", 106, "", 1, 3},
        {"1\n3\n0.5x\n", 106, "", 1, 3},
        {"1\n3\n1e400\n", 205, "", 1, 3},
        {"1\n3\n0.1\n0.2\n0.3\n", 106, "", 1, 3},  // a birth rate missing
        {"1\n3\n0.1\n0.2\n0.3\n\n", 0, "", 1, 3},  // a line end before the end: 0
        {"1\n3\n0.1\n\x1a"
         "0.2\n",
         106, "", 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contents);
        ScriptedConsole fresh;
        const console::ActiveConsole active_fresh(fresh);
        sim::reset_population();
        // read() leaves message alone on success, so the text of the previous case would otherwise
        // fail the one case that expects 0.
        message.clear();
        // The path is the same for every case, and file() replaces the previous contents.
        fresh.lines = {file(c.contents)};
        fresh.keys = {' '};
        EXPECT_EQ(read(), c.error);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(sim::pop.population, c.population);
        EXPECT_EQ(sim::pop.groups, c.groups);
        // Nothing is written past the tables or beyond the groups read.
        for (int g = 4; g <= sim::MAX_GROUPS; ++g) {
            EXPECT_EQ(sim::pop.death_rate[g], 0.0);
            EXPECT_EQ(sim::pop.birth_rate[g], 0.0);
        }
    }
}

TEST_F(ParameterInput, LargestTablesAreFilledExactly) {
    std::string contents = "50000\n50\n";
    // 50 groups need 49 death rates and 49 birth rates, 98 lines in all. Both counts are the
    // largest accepted: the table above has 50001 and 51 refused.
    for (int i = 0; i < 98; ++i) {
        contents += "0.01\n";
    }
    screen.lines = {file(contents)};
    screen.keys = {' '};
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(sim::pop.population, 50000);
    EXPECT_EQ(sim::pop.groups, 50);
    // The last individual sits in slot 50000, and the fixed rates of the last group in slot 50,
    // because these tables are used from index 1.
    EXPECT_EQ(sim::pop.ages[50000], 1);
    EXPECT_EQ(sim::pop.death_rate[49], 0.01);
    EXPECT_EQ(sim::pop.death_rate[50], 1.0);
    EXPECT_EQ(sim::pop.birth_rate[49], 0.01);
    EXPECT_EQ(sim::pop.birth_rate[50], 0.0);
    EXPECT_EQ(sim::pop.per_group[1], 50000);
    EXPECT_EQ(sim::pop.per_group[50], 0);
}

}  // namespace
