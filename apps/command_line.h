// SPDX-License-Identifier: MIT
// The programs' command line: what was asked for, read before any terminal is
// opened. Options follow the usual conventions: short ones may be bundled
// (-hV) and take their value glued or as the next argument (-g10, -g 10); long
// ones may be abbreviated while unambiguous and take it after = or as the next
// argument; "--" ends the options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace apps {

enum class Mode {
    kRun,        // the live screen, as without arguments
    kHelp,       // usage on standard output
    kVersion,    // name and version on standard output
    kBatch,      // runs without a terminal, CSV on standard output
    kAnalyse,    // the matrix analysis beside simulated replicates
    kRisk,       // the risk curve of simulated replicates, TSV on standard output
    kSummarise,  // the summary or the risk curve of batch CSVs made elsewhere
};

enum class AnalysisFormat { kTable, kTsv };

// The language of the screens: Hungarian unless asked for otherwise.
enum class ScreenLanguage { kHungarian, kEnglish };

// The language a --lang value or POPSIM_LANG names ("hu" or "en"), or none.
std::optional<ScreenLanguage> screen_language_named(std::string_view name);

// The limits of the number options. Replicates are kept in memory for the
// summary, which bounds their number.
inline constexpr std::int64_t kMaxGenerations = 2147483647;
inline constexpr std::int64_t kMaxSeed = 4294967295;
inline constexpr std::int64_t kMaxReplicates = 1000000;
// A notional population can stand for far more than the table holds.
inline constexpr std::int64_t kMaxThreshold = 1000000000000000;

// The exit status of a refused command line.
inline constexpr int kUsageError = 2;
inline constexpr std::int64_t kMaxReplicateNumber = 2147483647;
inline constexpr std::int64_t kMaxJobs = 1024;

// Defaults that differ between batch runs and the analysis.
inline constexpr std::int32_t kBatchGenerations = 1000;
inline constexpr std::int32_t kBatchReplicates = 1;
inline constexpr std::int32_t kAnalysisGenerations = 100;
inline constexpr std::int32_t kAnalysisReplicates = 200;
inline constexpr std::int32_t kRiskGenerations = 100;
inline constexpr std::int32_t kRiskReplicates = 1000;

struct CommandLine {
    Mode mode = Mode::kRun;
    // The parameter file as given; for kRun it stands for the typed name.
    std::optional<std::string> file;
    std::int32_t generations = 0;
    // Replicate r runs with seed + r.
    std::uint32_t seed = 0;
    std::int32_t replicates = 0;
    AnalysisFormat format = AnalysisFormat::kTable;
    // The risk curve counts a run as fallen once the notional count of
    // groups first_group..last_group is at or below threshold; last_group 0
    // stands for the last group of the parameters, which the command line
    // does not know.
    double threshold = 0;
    int first_group = 1;
    int last_group = 0;
    // Standard error gets a line for every replicate, not just the summary.
    bool verbose = false;
    // Threads running replicates at once; 0: one per core available.
    std::int32_t jobs = 0;
    // A batch runs replicates first_replicate.. onwards, numbered so in the CSV.
    std::int32_t first_replicate = 0;
    // Whether a batch's CSV starts with its header line.
    bool csv_header = true;
    // --summarise: the batch CSVs to read, in any order; none for standard
    // input.
    std::vector<std::string> inputs;
    // --threshold or --groups was given: --summarise writes the risk curve,
    // not the summary, and the picture of --analyse draws that curve.
    bool risk = false;
    // --plot: the SVG picture of the replicates is written here as well.
    std::optional<std::string> plot;
    // --scenario: the scenario file, in place of `file`.
    std::optional<std::string> scenario;
    // --lang; without it POPSIM_LANG decides, and then Hungarian.
    std::optional<ScreenLanguage> language;
};

// The command line, or why it was refused: a one-line message naming the
// option or value at fault (without the program's name or the hint at --help).
struct ParsedCommandLine {
    std::optional<CommandLine> command_line;
    std::string error;
};

// `arguments` are those after the program's name. Without `batch_runs` (a
// program that has no model to run), --batch, --analyse, --risk and their
// options are unknown.
ParsedCommandLine parse_command_line(const std::vector<std::string>& arguments, bool batch_runs);

// The screens' language: --lang, else the POPSIM_LANG value `environment`
// (null when unset) where it names one, else Hungarian, whatever the locale.
ScreenLanguage screen_language(const CommandLine& command_line, const char* environment);

// The text of --help for `program`.
std::string usage_text(std::string_view program, bool batch_runs);

}  // namespace apps
