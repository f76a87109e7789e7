// SPDX-License-Identifier: MIT
#include "apps/command_line.h"

#include <array>
#include <cstddef>

#include "apps/messages.h"
#include "sim/population.h"

namespace apps {

namespace {

// Held as std::int64_t so that it goes straight into decimal_in_range and std::to_string beside
// the other limits.
constexpr std::int64_t kMaxGroups = sim::MAX_GROUPS;

// Identifies what an option does, apart from how it is spelled: two rows of kOptions may share an
// Id, and long_option then treats them as one option. The switch in Parser::apply has no default,
// so a new Id without a case there would do nothing but be recorded in run_option_.
enum class Id {
    kHelp,
    kVersion,
    kBatch,
    kAnalyse,
    kRisk,
    kSummarise,
    kGenerations,
    kSeed,
    kReplicates,
    kFormat,
    kThreshold,
    kGroups,
    kVerbose,
    kJobs,
    kFirstReplicate,
    kNoHeader,
    kPlot,
    kLang,
    kScenario,
};

// One row of the option table. long_name is stored without its dashes, because long_option strips
// them before it compares.
struct Option {
    char short_name;  // 0: long only
    std::string_view long_name;
    Id id;
    bool takes_value;
    bool batch_only;  // offered only by a program that runs the model
};

// Both spellings of the analysis are accepted: users write either.
constexpr std::array kOptions = {
    Option{'h', "help", Id::kHelp, false, false},
    Option{'V', "version", Id::kVersion, false, false},
    Option{0, "batch", Id::kBatch, false, true},
    Option{0, "analyse", Id::kAnalyse, false, true},
    Option{0, "analyze", Id::kAnalyse, false, true},
    Option{'g', "generations", Id::kGenerations, true, true},
    Option{'s', "seed", Id::kSeed, true, true},
    Option{'r', "replicates", Id::kReplicates, true, true},
    Option{0, "format", Id::kFormat, true, true},
    Option{0, "risk", Id::kRisk, false, true},
    Option{0, "summarise", Id::kSummarise, false, true},
    Option{0, "summarize", Id::kSummarise, false, true},
    Option{0, "threshold", Id::kThreshold, true, true},
    Option{0, "groups", Id::kGroups, true, true},
    Option{'v', "verbose", Id::kVerbose, false, true},
    Option{'j', "jobs", Id::kJobs, true, true},
    Option{0, "first-replicate", Id::kFirstReplicate, true, true},
    Option{0, "no-header", Id::kNoHeader, false, true},
    Option{0, "plot", Id::kPlot, true, true},
    Option{0, "lang", Id::kLang, true, false},
    Option{0, "scenario", Id::kScenario, true, true},
};

// The quoted spelling of a mode for messages. The callers pass only the four modes that have an
// option of their own: --help and --version end the parse before a conflict can be reported, and
// the live screen is ruled out beforehand.
std::string_view mode_option(Mode mode) {
    switch (mode) {
        case Mode::kBatch:
            return "'--batch'";
        case Mode::kAnalyse:
            return "'--analyse'";
        case Mode::kRisk:
            return "'--risk'";
        case Mode::kSummarise:
            return "'--summarise'";
        default:
            break;
    }
    return "";
}

// A decimal whole number within [low, high]: digits only, so no sign, no
// other base and no wrap-around past the limit.
std::optional<std::int64_t> decimal_in_range(std::string_view text, std::int64_t low,
                                             std::int64_t high) {
    // Without this check an empty text, as in "--seed=", would skip the loop and pass as 0
    // wherever low is 0.
    if (text.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        // Cannot overflow: value is at most high before each step, and the largest fixed limit
        // passed in is 10^15, so the product stays near 10^16. A much larger high, close to a
        // tenth of the 64-bit range, would break this.
        value = value * 10 + (c - '0');
        // Tested at every digit, not after the loop, so a very long number stops early. With high
        // 1024, "1025" goes 1, 10, 102, 1025 and is refused at the last digit. Leading zeros do no
        // harm: "007" is 7.
        if (value > high) {
            return std::nullopt;
        }
    }
    // Only the finished number can be held against low, since the first digits of a valid number
    // may well lie below it: "12" passes through 1.
    if (value < low) {
        return std::nullopt;
    }
    return value;
}

// Reads one command line from left to right. parse sorts the arguments into operands, long options
// and short clusters; both kinds of option end in apply, which stores values in result_ and notes
// which groups of options were used. Rules that depend on the mode wait for check_combination, so
// "-r 5 --batch" and "--batch -r 5" mean the same. The first error stops everything. The state is
// not reset, so an object serves for one parse.
class Parser {
  public:
    explicit Parser(bool batch_runs) : batch_runs_(batch_runs) {}

    ParsedCommandLine parse(const std::vector<std::string>& arguments) {
        bool only_operands = false;
        // The loop ends at the first error, so error_ holds the earliest fault, and at --help or
        // --version, so a mistake after either goes unreported while one before it still counts.
        for (std::size_t i = 0; i < arguments.size() && error_.empty() && !finished_; ++i) {
            const std::string& argument = arguments[i];
            // Takes the argument after the current one and moves i past it, so that the loop does
            // not read the value again as an option or operand. The value is taken whatever it
            // looks like: "--plot --batch" names a picture "--batch".
            const auto next_value = [&]() -> std::optional<std::string> {
                if (i + 1 < arguments.size()) {
                    return arguments[++i];
                }
                return std::nullopt;
            };
            // An empty argument is an operand too. The length test comes before argument[0] and
            // keeps argument[1] below within the text.
            if (only_operands || argument.size() < 2 || argument[0] != '-') {
                operands_.push_back(argument);  // "-" too: standard input
            } else if (argument == "--") {
                only_operands = true;
            } else if (argument[1] == '-') {
                long_option(std::string_view(argument).substr(2), next_value);
            } else {
                short_options(std::string_view(argument).substr(1), next_value);
            }
        }
        // Skipped after --help or --version, which are therefore accepted beside options that
        // would otherwise clash.
        if (error_.empty() && !finished_) {
            check_combination();
        }
        // Exactly one half of the answer is filled: a command line with an empty error, or no
        // command line and a message.
        if (!error_.empty()) {
            return {std::nullopt, error_};
        }
        return {result_, {}};
    }

  private:
    template <typename NextValue>
    void long_option(std::string_view text, NextValue& next_value) {
        // Without "=" the position is npos, and substr then yields the whole text as the name.
        const std::size_t equals = text.find('=');
        const std::string_view name = text.substr(0, equals);
        // An exact name wins; otherwise an abbreviation must point at one
        // option (the two spellings of the analysis are one option).
        const Option* found = nullptr;
        std::string candidates;
        bool ambiguous = false;
        // Goes through the whole table unless a name matches exactly. "--ver" meets version and
        // then verbose, which differ in Id, so it is ambiguous; "--analy" meets two rows with the
        // same Id and resolves to the first. Options not offered are passed over, so in a program
        // without batch runs "--ver" can only be --version.
        for (const Option& option : kOptions) {
            if (name.empty() || !offered(option) ||
                option.long_name.substr(0, name.size()) != name) {
                continue;
            }
            if (option.long_name == name) {
                found = &option;
                // Clears what earlier partial matches may have set. No name in the table begins
                // another one at present, but this keeps a full name usable if such a pair is
                // added.
                ambiguous = false;
                break;
            }
            if (found != nullptr && found->id != option.id) {
                ambiguous = true;
            }
            // A second spelling of the option already found is not listed as a further candidate.
            if (found == nullptr || found->id != option.id) {
                candidates += (candidates.empty() ? "--" : ", --") + std::string(option.long_name);
            }
            if (found == nullptr) {
                found = &option;
            }
        }
        // Also reached for an empty name, as in "--=x", which would otherwise be a prefix of every
        // option.
        if (found == nullptr) {
            error_ = "unknown option " + quoted("--" + std::string(name));
            return;
        }
        if (ambiguous) {
            error_ =
                "ambiguous option " + quoted("--" + std::string(name)) + " (" + candidates + ")";
            return;
        }
        // Messages use the full name from the table, even where an abbreviation was typed.
        const std::string spelled = "--" + std::string(found->long_name);
        std::optional<std::string> value;
        if (equals != std::string_view::npos) {
            if (!found->takes_value) {
                error_ = "option " + quoted(spelled) + " takes no value";
                return;
            }
            // May be empty, which is not the same as missing: "--plot=" gets past the check for a
            // missing value in apply and is refused there by the option's own case.
            value = std::string(text.substr(equals + 1));
        } else if (found->takes_value) {
            value = next_value();
        }
        apply(*found, spelled, value);
    }

    template <typename NextValue>
    void short_options(std::string_view cluster, NextValue& next_value) {
        // Flags are applied one by one until an option with a value uses up the rest: "-vg10" sets
        // verbose and then 10 generations. "-hV" stops after the h, because finished_ is set.
        for (std::size_t j = 0; j < cluster.size() && error_.empty() && !finished_; ++j) {
            const Option* found = nullptr;
            for (const Option& option : kOptions) {
                if (offered(option) && option.short_name == cluster[j]) {
                    found = &option;
                }
            }
            const std::string spelled = std::string("-") + cluster[j];
            if (found == nullptr) {
                error_ = "unknown option " + quoted(spelled);
                return;
            }
            if (!found->takes_value) {
                apply(*found, spelled, std::nullopt);
                continue;
            }
            // The rest of the cluster is the value, or else the next argument.
            std::optional<std::string> value;
            // Everything after the letter belongs to the value, an equals sign included, so
            // "-g=10" gives "=10", which is refused as a number.
            if (j + 1 < cluster.size()) {
                value = std::string(cluster.substr(j + 1));
            } else {
                value = next_value();
            }
            apply(*found, spelled, value);
            return;
        }
    }

    // An option that is not offered is treated as unknown, not as misplaced. Without batch runs
    // that leaves help, version and lang.
    bool offered(const Option& option) const { return batch_runs_ || !option.batch_only; }

    void apply(const Option& option, const std::string& spelled,
               const std::optional<std::string>& value) {
        // The value is absent only when the option was the last argument. The cases below rely on
        // this check when they dereference value.
        if (option.takes_value && !value) {
            error_ = "option " + quoted(spelled) + " needs a value";
            return;
        }
        // Cases that break go on to be recorded in run_option_, which the live screen refuses;
        // cases that return are not recorded. After a failed value some cases still note their
        // option, which has no effect because error_ ends the parse.
        switch (option.id) {
            case Id::kHelp:
                result_.mode = Mode::kHelp;
                finished_ = true;
                return;
            case Id::kVersion:
                result_.mode = Mode::kVersion;
                finished_ = true;
                return;
            case Id::kBatch:
            case Id::kAnalyse:
            case Id::kRisk:
            case Id::kSummarise: {
                const Mode mode = option.id == Id::kBatch     ? Mode::kBatch
                                  : option.id == Id::kAnalyse ? Mode::kAnalyse
                                  : option.id == Id::kRisk    ? Mode::kRisk
                                                              : Mode::kSummarise;
                // Repeating a mode is allowed, also in its other spelling, as in "--analyse
                // --analyze"; only two different modes clash.
                if (result_.mode != Mode::kRun && result_.mode != mode) {
                    error_ = "options " + std::string(mode_option(result_.mode)) + " and " +
                             std::string(mode_option(mode)) + " exclude each other";
                    return;
                }
                result_.mode = mode;
                return;
            }
            case Id::kThreshold:
                if (const auto n = number(spelled, *value, 0, kMaxThreshold)) {
                    // The conversion is exact: the limit of 10^15 is below 2^53, up to which a
                    // double holds every whole number.
                    result_.threshold = static_cast<double>(*n);
                }
                note(risk_option_, spelled);
                break;
            case Id::kGroups:
                groups(spelled, *value);
                note(risk_option_, spelled);
                break;
            case Id::kVerbose:
                result_.verbose = true;
                note(verbose_option_, spelled);
                break;
            case Id::kGenerations:
                if (const auto n = number(spelled, *value, 1, kMaxGenerations)) {
                    // Kept apart from result_ because the default depends on the mode, which may
                    // come later on the line. The limit is the largest std::int32_t, so the cast
                    // loses nothing.
                    generations_ = static_cast<std::int32_t>(*n);
                }
                break;
            case Id::kSeed:
                if (const auto n = number(spelled, *value, 0, kMaxSeed)) {
                    // kMaxSeed is the largest std::uint32_t, so the cast keeps every accepted
                    // seed.
                    result_.seed = static_cast<std::uint32_t>(*n);
                }
                break;
            case Id::kReplicates:
                if (const auto n = number(spelled, *value, 1, kMaxReplicates)) {
                    replicates_ = static_cast<std::int32_t>(*n);
                }
                note(running_option_, spelled);
                break;
            case Id::kLang:
                result_.language = screen_language_named(*value);
                if (!result_.language) {
                    error_ = "invalid value " + quoted(*value) + " for " + quoted(spelled) +
                             ": hu or en";
                }
                // Not a batch option: every mode may name the language.
                return;
            case Id::kFormat:
                if (*value == "table") {
                    result_.format = AnalysisFormat::kTable;
                } else if (*value == "tsv") {
                    result_.format = AnalysisFormat::kTsv;
                } else {
                    error_ = "invalid value " + quoted(*value) + " for " + quoted(spelled) +
                             ": table or tsv";
                    return;
                }
                note(format_option_, spelled);
                break;
            case Id::kJobs:
                if (const auto n = number(spelled, *value, 1, kMaxJobs)) {
                    result_.jobs = static_cast<std::int32_t>(*n);
                }
                note(running_option_, spelled);
                break;
            case Id::kFirstReplicate:
                if (const auto n = number(spelled, *value, 0, kMaxReplicateNumber)) {
                    result_.first_replicate = static_cast<std::int32_t>(*n);
                }
                // Records that the option was given, whatever its value: "--risk
                // --first-replicate=0" is refused although 0 is the default.
                if (batch_option_.empty()) {
                    batch_option_ = spelled;
                }
                break;
            case Id::kNoHeader:
                result_.csv_header = false;
                if (batch_option_.empty()) {
                    batch_option_ = spelled;
                }
                break;
            case Id::kPlot:
                if (value->empty()) {
                    error_ = "option " + quoted(spelled) + " needs a file name";
                    return;
                }
                result_.plot = *value;
                note(plot_option_, spelled);
                break;
            case Id::kScenario:
                if (value->empty()) {
                    error_ = "option " + quoted(spelled) + " needs a file name";
                    return;
                }
                result_.scenario = *value;
                // In place of the parameter file, so the live screen takes it too.
                return;
        }
        // Later options do not replace the first, so the message names the one that stands
        // furthest left.
        if (run_option_.empty()) {
            run_option_ = spelled;
        }
    }

    // Remembers the first option of a group for a later message. An empty string means that none
    // was given, which check_combination relies on.
    static void note(std::string& first, const std::string& spelled) {
        if (first.empty()) {
            first = spelled;
        }
    }

    // "A-B", or "A" for A-A: age groups A to B, 1 <= A <= B <= the most a
    // parameter file can have.
    void groups(const std::string& spelled, const std::string& value) {
        // Splits at the first dash, so "3-7" gives 3 and 7. "-5" and "3-" leave an empty half, and
        // "1-2-3" leaves "2-3", which is not all digits; each is refused.
        const std::size_t dash = value.find('-');
        const std::string_view text(value);
        const auto first = decimal_in_range(text.substr(0, dash), 1, kMaxGroups);
        const auto last = dash == std::string::npos
                              ? first
                              : decimal_in_range(text.substr(dash + 1), 1, kMaxGroups);
        if (!first || !last || *first > *last) {
            error_ = "invalid value " + quoted(value) + " for " + quoted(spelled) +
                     ": age groups A-B with 1 <= A <= B <= " + std::to_string(kMaxGroups);
            return;
        }
        // Both ends are at least 1 here, so a given range cannot be mistaken for the default
        // last_group of 0, which stands for the last group.
        result_.first_group = static_cast<int>(*first);
        result_.last_group = static_cast<int>(*last);
    }

    // On failure this sets error_ and returns nothing; callers need only skip the assignment. The
    // bounds in the message are the ones that were checked.
    std::optional<std::int64_t> number(const std::string& spelled, const std::string& value,
                                       std::int64_t low, std::int64_t high) {
        const auto n = decimal_in_range(value, low, high);
        if (!n) {
            error_ = "invalid value " + quoted(value) + " for " + quoted(spelled) +
                     ": a decimal whole number " + std::to_string(low) + ".." +
                     std::to_string(high);
        }
        return n;
    }

    // Runs once, after all arguments are read. The order of the checks decides which message
    // appears when several apply, and the defaults are filled in only once the options are known
    // to fit the mode.
    void check_combination() {
        const Mode mode = result_.mode;
        // An option of the analysis alone points at the analysis, never at
        // a batch run that would refuse it too.
        if (mode != Mode::kAnalyse && !format_option_.empty()) {
            // Has to come before the check on run_option_, which --format sets as well: "--format
            // tsv" without a mode would otherwise be told that --batch will do.
            error_ = "option " + quoted(format_option_) + " needs '--analyse'";
            return;
        }
        if (mode != Mode::kBatch && mode != Mode::kAnalyse && mode != Mode::kRisk &&
            !plot_option_.empty()) {
            error_ = "option " + quoted(plot_option_) + " needs '--batch', '--analyse' or '--risk'";
            return;
        }
        // The live screen takes only options that apply leaves out of run_option_, such as
        // --scenario and --lang.
        if (mode == Mode::kRun && !run_option_.empty()) {
            error_ = "option " + quoted(run_option_) + " needs '--batch', '--analyse' or '--risk'";
            return;
        }
        // The live screen needs no mention here, because the threshold and group options are in
        // run_option_ too and were refused just above.
        if (mode == Mode::kBatch && !risk_option_.empty()) {
            error_ = "option " + quoted(risk_option_) + " needs '--risk' or '--analyse'";
            return;
        }
        if (mode == Mode::kAnalyse && !verbose_option_.empty()) {
            error_ = "option " + quoted(verbose_option_) + " needs '--batch' or '--risk'";
            return;
        }
        if ((mode == Mode::kAnalyse || mode == Mode::kRisk || mode == Mode::kSummarise) &&
            !batch_option_.empty()) {
            error_ = "option " + quoted(batch_option_) + " needs '--batch'";
            return;
        }
        // Tells whether --threshold or --groups was given, not whether the mode is the risk curve:
        // plain --risk leaves it false.
        result_.risk = !risk_option_.empty();
        // Handled before the limit of one operand, since any number of CSVs may be named. The
        // early return also passes over the seed check and leaves replicates at 0.
        if (mode == Mode::kSummarise) {
            // The replicates are those the CSVs hold; nothing is run.
            if (result_.scenario) {
                error_ =
                    "option '--scenario' does not go with '--summarise', which runs no "
                    "replicate";
                return;
            }
            if (!running_option_.empty()) {
                error_ = "option " + quoted(running_option_) +
                         " does not go with '--summarise', which runs no replicate";
                return;
            }
            result_.inputs = operands_;
            result_.generations = generations_.value_or(kBatchGenerations);
            return;
        }
        const std::size_t most = 1;
        // The message names the second operand, the first one too many.
        if (operands_.size() > most) {
            error_ = "unexpected argument " + quoted(operands_[most]);
            return;
        }
        if (result_.scenario && !operands_.empty()) {
            error_ = "a scenario names its own parameters: give '--scenario' or the file " +
                     quoted(operands_.front()) + ", not both";
            return;
        }
        if (operands_.empty()) {
            // The live screen may go without a file, as the program then asks for the name. The
            // other modes reaching this point need a file or a scenario.
            if (mode != Mode::kRun && !result_.scenario) {
                error_ = std::string(mode_option(mode)) +
                         " needs a parameter file ('-' for standard input)";
            }
        } else {
            result_.file = operands_.front();
        }
        const bool analysis = mode == Mode::kAnalyse;
        const bool risk = mode == Mode::kRisk;
        // The live screen falls through to the batch defaults, 1000 generations and 1 replicate.
        result_.generations = generations_.value_or(analysis ? kAnalysisGenerations
                                                    : risk   ? kRiskGenerations
                                                             : kBatchGenerations);
        result_.replicates = replicates_.value_or(analysis ? kAnalysisReplicates
                                                  : risk   ? kRiskReplicates
                                                           : kBatchReplicates);
        // Seeds are not wrapped around either: the last replicate's must exist.
        if (mode != Mode::kRun) {
            // Added up in 64 bits, because the first replicate alone may be the largest
            // std::int32_t. Starting at 2147483647, one replicate fits and two are refused.
            const std::int64_t last_replicate =
                std::int64_t{result_.first_replicate} + std::int64_t{result_.replicates} - 1;
            const std::string first =
                result_.first_replicate == 0
                    ? std::string()
                    : " from replicate " + std::to_string(result_.first_replicate);
            // The seed is tested against the last replicate: 4294967295 works with -r 1 but not
            // with -r 2, and with the 200 replicates that --analyse defaults to, the highest seed
            // is 4294967096.
            if (last_replicate > kMaxReplicateNumber) {
                error_ = std::to_string(result_.replicates) + " replicates" + first +
                         " pass the last replicate " + std::to_string(kMaxReplicateNumber);
            } else if (std::int64_t{result_.seed} + last_replicate > kMaxSeed) {
                error_ = "seed " + std::to_string(result_.seed) + " with " +
                         std::to_string(result_.replicates) + " replicates" + first +
                         " passes the last seed " + std::to_string(kMaxSeed);
            }
        }
    }

    // Decides through offered which rows of kOptions exist for this parse.
    bool batch_runs_;
    CommandLine result_;
    // Kept in the order given; parse only collects them, and check_combination decides whether
    // they are one parameter file or a list of CSVs.
    std::vector<std::string> operands_;
    std::optional<std::int32_t> generations_;
    std::optional<std::int32_t> replicates_;
    std::string run_option_;      // the first option that only a batch run or analysis takes
    std::string format_option_;   // the first option that only the analysis takes
    std::string risk_option_;     // the first option of the risk curve
    std::string running_option_;  // the first option about running replicates
    // The first -v or --verbose as spelled in messages; plot_option_ does the same for --plot.
    std::string verbose_option_;
    std::string plot_option_;
    std::string batch_option_;  // the first option that only a batch run takes
    // The first fault found; empty means none so far, and the loops test it to know when to stop.
    std::string error_;
    bool finished_ = false;  // --help or --version: the rest is not looked at
};

}  // namespace

// Matches exactly, so "HU" or "en_US" names no language. What follows is up to the caller: an
// unknown --lang value is an error, an unknown value from the environment is ignored.
std::optional<ScreenLanguage> screen_language_named(std::string_view name) {
    if (name == "hu") {
        return ScreenLanguage::kHungarian;
    }
    if (name == "en") {
        return ScreenLanguage::kEnglish;
    }
    return std::nullopt;
}

// The option comes first, then the environment, then the default. Null must be ruled out before
// the call, because a std::string_view cannot be built from a null pointer.
ScreenLanguage screen_language(const CommandLine& command_line, const char* environment) {
    if (command_line.language) {
        return *command_line.language;
    }
    if (environment != nullptr) {
        if (const auto named = screen_language_named(environment)) {
            return *named;
        }
    }
    return ScreenLanguage::kHungarian;
}

ParsedCommandLine parse_command_line(const std::vector<std::string>& arguments, bool batch_runs) {
    return Parser(batch_runs).parse(arguments);
}

// Builds the help in pieces, leaving out what Parser would not offer when batch_runs is false. The
// limits and defaults are written out as text, so a change to kOptions or to the constants in the
// header has to be repeated here.
std::string usage_text(std::string_view program, bool batch_runs) {
    const std::string name(program);
    std::string text = "Usage: " + name + " [FILE]\n";
    if (batch_runs) {
        text += "       " + name +
                " --batch FILE [-g N] [-s SEED] [-r R] [-j N] [--first-replicate=R0]\n";
        // Spaces as long as the program's name keep the continuation line under the options above
        // it, whatever the name.
        text +=
            "       " + std::string(name.size(), ' ') + "         [--no-header] [--plot PICTURE]\n";
        text +=
            "       " + name + " --analyse FILE [-g N] [-s SEED] [-r R] [-j N] [--format=FORMAT]\n";
        text += "       " + std::string(name.size(), ' ') + "           [--plot PICTURE]\n";
        text += "       " + name + " --risk FILE [--threshold N] [--groups A-B] [-g N] [-s SEED]\n";
        text +=
            "       " + std::string(name.size(), ' ') + "        [-r R] [-j N] [--plot PICTURE]\n";
        text += "       " + name +
                " --summarise [-g N] [-s SEED] [-v] [--threshold N] [--groups A-B]\n";
        text += "       " + std::string(name.size(), ' ') + "             [CSV|-]...\n";
        text +=
            "\n"
            "Simulates an age-structured population individual by individual and draws it\n"
            "live as a bar chart, one frame per generation.\n";
    } else {
        text +=
            "\n"
            "Shows the starting age distribution of a population and counts generations\n"
            "while it stays as it was read; the model's step does nothing.\n";
    }
    text +=
        "\n"
        "FILE holds the parameters and is taken as if its name were typed at the\n"
        "prompt; without it the program asks for the name.\n"
        "\n";
    if (batch_runs) {
        text +=
            "      --batch           run without a terminal: the counts of every generation\n"
            "                        as CSV on standard output, a summary on standard error\n"
            "      --analyse         the Leslie matrix of the parameters beside the outcome\n"
            "                        of simulated replicates\n"
            "      --risk            the risk curve: for every generation the share of\n"
            "                        replicates fallen to the threshold by then, as TSV on\n"
            "                        standard output, the time to fall on standard error\n"
            "      --summarise       the summary of the batch CSVs named (shards run apart,\n"
            "                        in any order), as --batch gives it; with --threshold or\n"
            "                        --groups the risk curve, as --risk gives it\n"
            "  -g, --generations=N   generations per run, 1..2147483647 (default 1000 with\n"
            "                        --batch and --summarise, 100 otherwise)\n"
            "  -s, --seed=SEED       seed of the first replicate, 0..4294967295 (default 0);\n"
            "                        replicate r runs with SEED + r\n"
            "  -r, --replicates=R    number of replicates, 1..1000000\n"
            "                        (default 1 with --batch, 200 with --analyse,\n"
            "                        1000 with --risk)\n"
            "  -j, --jobs=N          replicates run at once, 1..1024 (default: one per\n"
            "                        core); the output is the same for any N\n"
            "      --first-replicate=R0\n"
            "                        with --batch, run replicates R0..R0+R-1 (default 0);\n"
            "                        replicate r runs with SEED + r and is r in the CSV\n"
            "      --no-header       with --batch, no CSV header line, so that the CSVs\n"
            "                        of consecutive ranges of replicates join into one\n"
            "      --format=FORMAT   the analysis as an aligned 'table' (default) or as\n"
            "                        'tsv' lines of name and value\n"
            "      --threshold=N     with --risk and --analyse: a run has fallen once its\n"
            "                        notional population is N or below, 0..10^15\n"
            "                        (default 0: extinction)\n"
            "      --groups=A-B      count age groups A to B only (default: all)\n"
            "  -v, --verbose         with --batch and --risk: a line for every replicate on\n"
            "                        standard error, not just the summary\n"
            "      --plot=PICTURE    with --batch, --analyse or --risk, also draw the\n"
            "                        replicates as an SVG picture into PICTURE: the\n"
            "                        population over the generations, the share that died\n"
            "                        out (or with --risk fell to the threshold), the age\n"
            "                        structure\n"
            "      --scenario=FILE   in place of the parameter file, a scenario (TOML) that\n"
            "                        names the parameters; see docs/scenarios.md\n";
    }
    // These options are not batch_only in kOptions, so both programs list them.
    text +=
        "      --lang=LANG       the screens in 'hu' Hungarian (default) or 'en' English;\n"
        "                        without it, POPSIM_LANG in the environment decides\n"
        "  -h, --help            show this help and exit\n"
        "  -V, --version         show the version and exit\n";
    if (batch_runs) {
        text +=
            "\n"
            "With --batch, --analyse and --risk, FILE may be '-' (or CON) for standard\n"
            "input. A replicate that grows too large for the sample is censored there:\n"
            "the shares count it only up to that generation (Kaplan-Meier).\n";
    }
    // The 2 is the value of kUsageError, written out by hand.
    text +=
        "\n"
        "Exit status: 0 on an ordinary end, 2 for a bad command line, and the error's\n"
        "number when the parameters cannot be read (see " +
        name + "(1)).\n";
    return text;
}

}  // namespace apps
