// SPDX-License-Identifier: MIT
// What the end-to-end tests share: starting a program with a parameter file,
// and holding the terminal's screen against an expected one.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "sim/texts.h"
#include "tests/e2e/pty_session.h"
#include "tests/e2e/reference.h"

namespace e2e {

// The programs under test: the build's, unless the environment names others.
inline std::string program_under_test(const char* variable, const char* built) {
    const char* named = std::getenv(variable);
    return named != nullptr && *named != '\0' ? named : built;
}

inline const std::string kPopsim = program_under_test("POPSIM_BINARY", POPSIM_BINARY);
inline const std::string kPopsimFrame =
    program_under_test("POPSIM_FRAME_BINARY", POPSIM_FRAME_BINARY);

inline std::string text(std::string_view cp852) {
    return utf8(cp852);
}

// The screen becomes `expected` within the timeout.
inline testing::AssertionResult shows(PtySession& s, const Screen& expected,
                                      milliseconds timeout = milliseconds(3000)) {
    if (s.wait_for([&] { return s.screen() == expected; }, timeout)) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "the screen never became the expected one:\n"
                                       << difference(expected, s.screen()) << "screen:\n"
                                       << s.dump();
}

// The user stops the run: Esc pauses it and the next Esc ends it (a key
// shows the end screen, as the last frame waits for one), the end screen
// names the user's stop, and one more key ends the program with status 0.
inline testing::AssertionResult stops_at_the_users_request(PtySession& s) {
    s.press_esc();
    s.type("k");
    if (const auto shown = shows(s, end_screen(sim::texts::kReasonUserStop)); !shown) {
        return shown;
    }
    s.type("k");
    const auto status = s.wait_exit();
    if (!status || status->code != 0) {
        return testing::AssertionFailure() << "the program did not end with status 0:\n"
                                           << s.dump();
    }
    return testing::AssertionSuccess();
}

// Some row contains `needle` within the timeout.
inline testing::AssertionResult shows_text(PtySession& s, const std::string& needle,
                                           milliseconds timeout = milliseconds(3000)) {
    auto found = [&] {
        for (const auto& r : s.screen()) {
            if (r.find(needle) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    if (s.wait_for(found, timeout)) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "never showed \"" << needle << "\"; screen:\n"
                                       << s.dump();
}

// The screen comes to rest: it stays unchanged for `still` within the
// timeout.
inline bool comes_to_rest(PtySession& s, milliseconds still = milliseconds(200),
                          milliseconds timeout = milliseconds(3000)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!s.stands_still(still)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
    }
    return true;
}

// The generation T of the frame heading on row 1, if a frame is shown.
inline std::optional<int> shown_generation(const PtySession& s) {
    const std::string r = s.row(1);
    const std::string start = text(sim::texts::kFrameHeadingStart);
    auto at = r.find(start);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    std::size_t i = at + start.size();
    int t = 0;
    bool digits = false;
    while (i < r.size() && r[i] >= '0' && r[i] <= '9') {
        t = t * 10 + (r[i] - '0');
        ++i;
        digits = true;
    }
    if (!digits || i >= r.size() || r[i] != ',') {
        return std::nullopt;
    }
    return t;
}

// Waits until the shown frame is exactly the reference's frame of the
// generation its heading names, and returns that generation.
inline std::optional<int> settled_frame(PtySession& s, ReferenceRun& ref,
                                        milliseconds timeout = milliseconds(3000)) {
    std::optional<int> t;
    bool ok = s.wait_for(
        [&] {
            t = shown_generation(s);
            return t && ref.run_to(*t) && s.screen() == ref.frame(*t);
        },
        timeout);
    if (!ok) {
        ADD_FAILURE() << "no exact frame settled; screen:\n"
                      << s.dump()
                      << (t && ref.has_frame(*t)
                              ? "difference:\n" + difference(ref.frame(*t), s.screen())
                              : std::string("(no such generation)"));
        return std::nullopt;
    }
    return t;
}

// After a key that pauses the run: a frame already in flight may still land,
// so the screen must come to rest first; then it must be exactly the
// reference's frame of the generation its heading names, which is returned.
inline std::optional<int> paused_frame(PtySession& s, ReferenceRun& ref) {
    if (!comes_to_rest(s)) {
        ADD_FAILURE() << "the run did not pause; screen:\n" << s.dump();
        return std::nullopt;
    }
    return settled_frame(s, ref, milliseconds(0));
}

// Starts a program in a directory that holds the named fixture and gives it
// that file name at its first prompt.
inline std::unique_ptr<PtySession> start_with_file(const std::string& program,
                                                   const std::string& fixture_name,
                                                   LaunchOptions options = {}) {
    options.files.emplace_back(fixture_name, fixture(fixture_name));
    auto s = std::make_unique<PtySession>(program, options);
    EXPECT_TRUE(shows_text(*s, text(sim::texts::kFileNamePrompt)));
    s->type(fixture_name + "\r");
    return s;
}

// Starts a program on a parameter file, waits until the echo of the file
// stands on the screen and types `keys` (the first ends the echo's key wait).
// The echo is drawn in one write, made just before that wait, so its last
// prompt on the screen means the program waits for the key: there is no need
// to wait any longer before typing.
inline std::unique_ptr<PtySession> start_run(const std::string& program,
                                             const std::string& fixture_name, std::string_view keys,
                                             LaunchOptions options = {}) {
    auto s = start_with_file(program, fixture_name, std::move(options));
    EXPECT_TRUE(shows_text(*s, text(sim::texts::kBirthRatesPrompt)));
    s->type(keys);
    return s;
}

// Waits until the shown generation has reached `generation`: the run went on.
inline testing::AssertionResult reaches_generation(PtySession& s, int generation) {
    if (s.wait_for([&] { return shown_generation(s).value_or(-1) >= generation; })) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "the run never reached generation " << generation << "; screen:\n"
           << s.dump();
}

// The rows of the parameter screen above the prompts: its heading and the
// file name as the line input echoed it.
// Thirty individuals in three groups, as the keyboard tests type them:
// nobody reproduces and nobody outlives group 3, so the run dies out by
// itself.
inline Parameters thirty_dying_out() {
    Parameters p;
    p.population = 30;
    p.groups = 3;
    p.death = {0, 0.5, 0.5, 1};
    p.birth = {0, 0, 0, 0};
    return p;
}

inline ScreenWriter parameter_screen_start(
    const std::string& typed_name, const sim::texts::ScreenTexts& texts = sim::texts::kHungarian) {
    ScreenWriter w;
    w.heading(text(texts.parameters_heading));
    w.line_break();
    w.write(text(texts.file_name_prompt) + typed_name);
    w.line_break();
    return w;
}

// The parameter screen once a file of up to ten rates a kind has been echoed
// whole: the population and the groups as stored, then each row of rates.
inline ScreenWriter echoed_parameters(
    const std::string& typed_name, const std::string& population, const std::string& groups,
    const std::string& death_rates, const std::string& birth_rates,
    const sim::texts::ScreenTexts& texts = sim::texts::kHungarian) {
    ScreenWriter w = parameter_screen_start(typed_name, texts);
    w.line_break();
    w.write(text(texts.population_prompt) + population);
    w.line_break();
    w.line_break();
    w.write(text(texts.groups_prompt) + groups);
    w.line_break();
    w.line_break();
    w.write(text(texts.death_rates_prompt));
    w.line_break();
    w.write(death_rates);
    w.line_break();
    w.line_break();
    w.write(text(texts.birth_rates_prompt));
    w.line_break();
    w.write(birth_rates);
    return w;
}

}  // namespace e2e
