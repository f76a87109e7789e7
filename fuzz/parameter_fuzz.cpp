// SPDX-License-Identifier: MIT
// The parameter reader fed arbitrary bytes, once as the named parameter file
// and once as lines typed at the keyboard. Every input must end in a valid
// starting population or in a runtime error with a known number; anything
// else (a broken invariant, a stray exception, a crash) aborts.
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/null_console.h"
#include "sim/edition.h"
#include "sim/parameter_input.h"
#include "sim/population.h"
#include "sim/runtime_error.h"
#include "sim/texts.h"

// The checks over the whole tables would otherwise dominate the fuzzer's
// time with comparisons that tell it nothing about the reader.
#if defined(__clang__)
#define NOT_TRACED __attribute__((no_sanitize("coverage")))
#else
#define NOT_TRACED
#endif

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "parameter reader: %s\n", what);
    std::abort();
}

void check(bool holds, const char* what) {
    if (!holds) {
        fail(what);
    }
}

// A console that never blocks: the file name is given, every key is a blank,
// typed input comes from a list of chunks and then ends, output is dropped.
class FuzzConsole : public console::NullConsole {
  public:
    std::string name;
    std::deque<std::string> typed;

    std::string read_line() override { return name; }
    bool read_cooked(std::string& out) override {
        out.clear();
        if (!typed.empty()) {
            out = std::move(typed.front());
            typed.pop_front();
        }
        return true;
    }
};

bool starts_with(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Whatever ended the read, nothing lies outside the tables or past the
// groups that were read.
NOT_TRACED void check_tables_untouched_beyond(int groups, int individuals) {
    for (int g = groups + 1; g <= sim::MAX_GROUPS; ++g) {
        check(sim::pop.death_rate[g] == 0 && sim::pop.birth_rate[g] == 0, "rate beyond the groups");
        check(sim::pop.per_group[g] == 0, "count beyond the groups");
    }
    unsigned stray = 0;
    for (int i = individuals + 1; i <= sim::MAX_INDIVIDUALS; ++i) {
        stray |= sim::pop.ages[i];
    }
    check(stray == 0, "individual beyond the population");
    check(sim::pop.death_rate[0] == 0 && sim::pop.birth_rate[0] == 0 && sim::pop.ages[0] == 0 &&
              sim::pop.per_group[0] == 0,
          "entry 0 of a table written");
}

NOT_TRACED void check_started() {
    const sim::Population& p = sim::pop;
    const int groups = p.groups;
    check(p.population <= sim::MAX_INDIVIDUALS, "population above the table");
    check(groups >= 1 && groups <= sim::MAX_GROUPS, "groups outside 1..50");
    for (int g = 1; g < groups; ++g) {
        check(std::isfinite(p.death_rate[g]) && std::isfinite(p.birth_rate[g]), "rate not finite");
    }
    check(p.death_rate[groups] == 1, "last death rate not 1");
    check(p.birth_rate[groups] == 0, "last birth rate not 0");
    unsigned not_one = 0;
    for (int i = 1; i <= p.population; ++i) {
        not_one |= p.ages[i] ^ 1u;
    }
    check(not_one == 0, "individual not in group 1");
    check(p.per_group[1] == p.population, "group 1 count");
    for (int g = 2; g <= groups; ++g) {
        check(p.per_group[g] == 0, "later group not empty");
    }
    check(p.bar_scale == 1 && p.sample_factor == 1 && !p.too_large, "scales not reset");
    check(p.generation == 0, "generation changed");
    check_tables_untouched_beyond(groups, p.population);
}

void check_stopped(const sim::RuntimeError& error) {
    const sim::Population& p = sim::pop;
    switch (error.code) {
        case sim::kInvalidNumericFormat:
        case sim::kFloatingPointOverflow:
            check(error.message.empty(), "plain error with a message");
            break;
        case sim::kValueOutOfRange:
            if (starts_with(error.message, std::string(sim::texts::kPopulationOutOfRange))) {
                check(p.population == 0 && p.groups == 0, "refused population stored");
            } else if (starts_with(error.message, std::string(sim::texts::kGroupsOutOfRange))) {
                check(p.groups == 0, "refused number of groups stored");
            } else {
                fail("value refused without its message");
            }
            break;
        default:
            fail("unexpected error number");
    }
    check(!error.addresses.empty(), "error without an address");
    check(starts_with(sim::format_report(error),
                      "Runtime error " + std::to_string(error.code) + " at $"),
          "report");
    check(p.groups <= sim::MAX_GROUPS, "groups above the tables");
    // Rates are read only once the groups are known, and ages only written
    // at the start of the run, which an error never reaches.
    check_tables_untouched_beyond(p.groups, 0);
}

// How one read ended: 0 for a started run, else the error's number and message.
struct Outcome {
    int code = 0;
    std::string message;
};

Outcome read_once(FuzzConsole& screen) {
    sim::reset_population();
    console::set_active(screen);
    try {
        sim::read_parameters();
    } catch (const sim::RuntimeError& error) {
        check_stopped(error);
        return {error.code, error.message};
    }
    check_started();
    return {};
}

// The record after the file was read, to hold the keyboard's result against.
sim::Population from_file;

// Bit for bit: the rates the two reads give must be the same doubles, a
// negative zero or a NaN included, which comparing their values would miss.
// NOLINTBEGIN(bugprone-suspicious-memory-comparison)
NOT_TRACED bool same_state(const sim::Population& a, const sim::Population& b) {
    return a.population == b.population && a.groups == b.groups &&
           std::memcmp(a.ages, b.ages, sizeof a.ages) == 0 &&
           std::memcmp(a.birth_rate, b.birth_rate, sizeof a.birth_rate) == 0 &&
           std::memcmp(a.death_rate, b.death_rate, sizeof a.death_rate) == 0 &&
           std::memcmp(a.per_group, b.per_group, sizeof a.per_group) == 0 &&
           a.generation == b.generation && a.bar_scale == b.bar_scale &&
           a.sample_factor == b.sample_factor && a.too_large == b.too_large;
}
// NOLINTEND(bugprone-suspicious-memory-comparison)

// The bytes as a file the reader opens by name: one in memory where the
// system has such files, since the fuzzer makes thousands a second; one in
// the temporary directory elsewhere (the corpus replay on Windows).
class ParameterFile {
  public:
    explicit ParameterFile(const std::string& bytes) {
#if defined(__linux__)
        fd_ = memfd_create("parameters", MFD_CLOEXEC);
        check(fd_ >= 0, "memfd_create");
        std::size_t written = 0;
        while (written < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
            check(n > 0, "write to memfd");
            written += static_cast<std::size_t>(n);
        }
        name_ = "/proc/self/fd/" + std::to_string(fd_);
#else
        name_ = (std::filesystem::temp_directory_path() / "popsim-fuzz-parameters.txt").string();
        std::ofstream out(name_, std::ios::binary);
        out << bytes;
        check(static_cast<bool>(out), "write the parameter file");
#endif
    }
    ~ParameterFile() {
#if defined(__linux__)
        ::close(fd_);
#else
        std::error_code ignored;
        std::filesystem::remove(name_, ignored);
#endif
    }
    ParameterFile(const ParameterFile&) = delete;
    ParameterFile& operator=(const ParameterFile&) = delete;

    const std::string& name() const {
        return name_;
    }

  private:
    std::string name_;
#if defined(__linux__)
    int fd_ = -1;
#endif
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // As a file, named by its path.
    Outcome file_outcome;
    {
        const ParameterFile file(bytes);
        sim::Edition edition;
        edition.death_rate_decimals = size % 2 == 0 ? 4 : 5;
        sim::use_edition(edition);
        FuzzConsole screen;
        screen.name = file.name();
        file_outcome = read_once(screen);
    }
    from_file = sim::pop;

    // As typed lines: the terminal hands over one line per read. The same
    // bytes must give the same result whichever way they come.
    {
        FuzzConsole screen;
        std::size_t start = 0;
        while (start < bytes.size()) {
            std::size_t end = bytes.find('\n', start);
            end = end == std::string::npos ? bytes.size() : end + 1;
            screen.typed.push_back(bytes.substr(start, end - start));
            start = end;
        }
        const Outcome typed_outcome = read_once(screen);
        check(typed_outcome.code == file_outcome.code &&
                  typed_outcome.message == file_outcome.message,
              "typed input ends differently from the same file");
        check(same_state(sim::pop, from_file),
              "typed input leaves another state than the same file");
    }
    return 0;
}
