// SPDX-License-Identifier: MIT
// The rule that cuts the keyboard's bytes into keys, with simulated reads and
// times: no terminal and no waiting, so every timeout is exact.
#include "console/vt/input_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"

namespace console {
namespace {

using std::chrono::milliseconds;

InputClock::time_point at(int ms) {
    return InputClock::time_point{} + milliseconds(ms);
}

// One read of the terminal: its bytes and when it returned.
struct Read {
    std::string bytes;
    int at_ms;
};

InputQueue queue_of(const std::vector<Read>& reads) {
    InputQueue queue;
    for (const Read& read : reads) {
        queue.add(read.bytes, at(read.at_ms));
    }
    return queue;
}

// Every key that can be decided at `now`, as read_key() returns them (a key
// without a character as 0 and its code); `wait_ms` is when the rest is
// decided, -1 when nothing is left.
struct Decided {
    std::vector<int> codes;
    int wait_ms = -1;
};

Decided keys_at(InputQueue& queue, InputClock::time_point now) {
    const TerminalEncoding utf8 = TerminalEncoding::utf8();
    Decided decided;
    while (!queue.empty()) {
        const KeyStep step = first_key(queue.view(), now, utf8);
        if (step.key.consumed == 0) {
            decided.wait_ms = static_cast<int>(
                std::chrono::duration_cast<milliseconds>(step.decide_at - at(0)).count());
            break;
        }
        queue.take(step.key.consumed);
        if (step.key.code >= 0) {
            decided.codes.push_back(step.key.code);
        }
        if (step.key.code == 0) {
            decided.codes.push_back(step.key.extended);
        }
    }
    return decided;
}

constexpr int kNever = -1;  // as `now`: no byte will ever come again

struct Case {
    const char* name;
    std::vector<Read> reads;
    int now_ms;
    std::vector<int> codes;
    int wait_ms = -1;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class FirstKey : public ::testing::TestWithParam<Case> {};

TEST_P(FirstKey, CutsTheBytesByTheirReadsAndTimes) {
    const Case& c = GetParam();
    InputQueue queue = queue_of(c.reads);
    const Decided got =
        keys_at(queue, c.now_ms == kNever ? InputClock::time_point::max() : at(c.now_ms));
    EXPECT_EQ(got.codes, c.codes);
    EXPECT_EQ(got.wait_ms, c.wait_ms);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FirstKey,
    ::testing::Values(
        Case{"Characters", {{"ab", 0}}, 0, {'a', 'b'}},
        Case{"LoneEscWaitsForTheTimeoutFromItsArrival", {{"\x1b", 100}}, 120, {}, 150},
        Case{"LoneEscAtTheTimeout", {{"\x1b", 100}}, 150, {kEsc}},
        // Asked long after it came, it is decided at once, not a timeout later.
        Case{"LoneEscAskedForLate", {{"\x1b", 100}}, 400, {kEsc}},
        Case{"AltKeyInOneRead", {{"\x1bq", 0}}, 0, {0, 16}},
        Case{"EscThenKeyInTwoReads", {{"\x1b", 0}, {"q", 10}}, 10, {kEsc, 'q'}},
        Case{"EscBehindOtherKeysInOneRead", {{"a\x1bx", 0}}, 0, {'a', kEsc, 'x'}},
        Case{"ArrowInOneRead", {{"\x1b[A", 0}}, 0, {0, 72}},
        Case{"ArrowSplitWithinTheTimeout", {{"\x1b", 0}, {"[A", 30}}, 30, {0, 72}},
        Case{"ArrowSplitLongerThanTheTimeout", {{"\x1b", 0}, {"[A", 80}}, 80, {kEsc, '[', 'A'}},
        Case{"SequenceWaitsForItsRest", {{"\x1b[1;5", 0}, {"A", 40}}, 40, {0, 141}},
        Case{"TheTimeoutCountsFromTheLastByte", {{"\x1b[1", 0}, {";5", 40}}, 60, {}, 90},
        Case{"UnfinishedSequenceIsDropped", {{"\x1b[1;5", 0}}, 50, {}},
        Case{"Utf8CharacterSplitWithinTheTimeout", {{"\xc5", 0}, {"\x91", 20}}, 20, {0x8B}},
        Case{"Utf8CharacterSplitLonger", {{"\xc5", 0}, {"\x91", 90}}, 90, {'?', '?'}},
        Case{"MetaArrowInOneRead", {{"\x1b\x1b[A", 0}}, 0, {0, 152}},
        // Esc Esc sent together may be the start of Meta+arrow split by a
        // slow line; Esc Esc apart are two Esc keys.
        Case{"EscEscSentTogetherWaits", {{"\x1b\x1b", 0}}, 20, {}, 50},
        Case{"EscEscSentTogetherAtTheTimeout", {{"\x1b\x1b", 0}}, 50, {kEsc, kEsc}},
        Case{"MetaArrowSplitAfterTheEscapes", {{"\x1b\x1b", 0}, {"[A", 20}}, 20, {0, 152}},
        Case{"EscEscApart", {{"\x1b", 0}, {"\x1b", 10}}, 60, {kEsc, kEsc}},
        Case{"NoKeyWillComeAgain", {{"\x1b[", 0}}, kNever, {0, 26}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The type-ahead: the first keys stay, the rest of a paste is dropped.
struct BoundCase {
    const char* name;
    std::vector<Read> reads;
    std::string kept;
};

void PrintTo(const BoundCase& c, std::ostream* os) {
    *os << c.name;
}

class TypeAhead : public ::testing::TestWithParam<BoundCase> {};

TEST_P(TypeAhead, KeepsTheFirstKeysOnly) {
    InputQueue queue = queue_of(GetParam().reads);
    bound_type_ahead(queue, kTypeAheadKeys, at(1000), TerminalEncoding::utf8());
    EXPECT_EQ(queue.bytes(), GetParam().kept);
}

std::string times(int n, const std::string& bytes) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += bytes;
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TypeAhead,
    ::testing::Values(
        BoundCase{"APaste", {{std::string(2000, 'a'), 0}}, std::string(15, 'a')},
        BoundCase{"FewerKeysStayAll", {{"abc", 0}, {"\x1b", 999}}, "abc\x1b"},
        BoundCase{"KeysFromManyReads", {{"abcdefgh", 0}, {"ijklmnopq", 10}}, "abcdefghijklmno"},
        BoundCase{"ASequenceIsOneKey", {{times(20, "\x1b[A"), 0}}, times(15, "\x1b[A")},
        BoundCase{
            "ACharacterOfManyBytesIsOneKey", {{times(20, "\xc3\xa1"), 0}}, times(15, "\xc3\xa1")},
        BoundCase{"BytesOfNoKeyDoNotCount",
                  {{times(20, "\x1b[I") + times(20, "z"), 0}},
                  times(20, "\x1b[I") + times(15, "z")}),
    [](const ::testing::TestParamInfo<BoundCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace console
