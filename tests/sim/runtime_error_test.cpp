// SPDX-License-Identifier: MIT
#include "sim/runtime_error.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

sim::RuntimeError caught(int code, const char* message = "") {
    try {
        sim::raise_runtime_error(code, message);
    } catch (const sim::RuntimeError& error) {
        return error;
    }
    ADD_FAILURE() << "raise_runtime_error returned";
    return {};
}

// Two distinct routines that raise, so their addresses can be told apart.
[[gnu::noinline]] std::vector<std::uintptr_t> raised_here() {
    try {
        sim::raise_runtime_error(106);
    } catch (const sim::RuntimeError& error) {
        return error.addresses;
    }
    return {};
}
[[gnu::noinline]] std::vector<std::uintptr_t> raised_there() {
    try {
        sim::raise_runtime_error(205);
    } catch (const sim::RuntimeError& error) {
        return error.addresses;
    }
    return {};
}

TEST(RuntimeError, CarriesCodeMessageAndAddresses) {
    const sim::RuntimeError error = caught(201, "text");
    EXPECT_EQ(error.code, 201);
    EXPECT_EQ(error.message, "text");
    // Where it arose, and at least the test routine that called it.
    ASSERT_GE(error.addresses.size(), 2u);
    for (const std::uintptr_t address : error.addresses) {
        EXPECT_LE(address, 0xFFFFFFFFu);
        EXPECT_NE(address, 0u);
    }
}

TEST(RuntimeError, AddressesAreStableAndTellCallSitesApart) {
    std::vector<std::vector<std::uintptr_t>> runs;
    for (int i = 0; i < 2; ++i) {
        runs.push_back(raised_here());  // the same failure from the same caller
    }
    const std::vector<std::uintptr_t> other = raised_there();
    ASSERT_GE(runs[0].size(), 2u);
    ASSERT_GE(runs[1].size(), 2u);
    ASSERT_GE(other.size(), 2u);
    // Where it arose; the callers above may differ when an optimising
    // compiler unrolls the loop into two call sites.
    EXPECT_EQ(runs[0][0], runs[1][0]);
    EXPECT_NE(runs[0][0], other[0]);  // where it arose
    EXPECT_NE(runs[0][1], other[1]);  // and who called that
}

TEST(RuntimeError, ReportFormat) {
    const sim::RuntimeError error{106, "ignored in the report", {0x1A2Bu, 0xFFFFFFFFu, 0x10u}, {}};
    EXPECT_EQ(sim::format_report(error),
              "Runtime error 106 at $00001A2B\r\n"
              "  $00001A2B\r\n"
              "  $FFFFFFFF\r\n"
              "  $00000010\r\n"
              "\r\n");
}

TEST(RuntimeError, ReportOfARealErrorHasTheShapeOfOne) {
    const std::string report = sim::format_report(caught(106));
    const std::regex shape(
        "Runtime error 106 at \\$([0-9A-F]{8})\r\n"
        "  \\$([0-9A-F]{8})\r\n"
        "(  \\$[0-9A-F]{8}\r\n)+"
        "\r\n");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(report, match, shape)) << report;
    EXPECT_EQ(match[1], match[2]);  // the error address is listed again first
}

}  // namespace
