// SPDX-License-Identifier: MIT
// Makes chosen system calls fail on chosen descriptors, for the tests of how
// the terminal console copes with failures. The test program defines these
// calls itself, so its own definitions come before the C library's; each
// passes the call on unless a failure is set for it.
#pragma once

namespace failing_calls {

// kWait: poll() and select(), whichever the console waits with.
enum class Call { kTcsetattr, kWait, kWrite };

inline constexpr int kEveryTime = -1;

// The next `times` calls of `call` on `fd` (for a wait: with `fd` among its
// descriptors) fail with `error`; kEveryTime: every one until cleared.
void fail(Call call, int fd, int error, int times = 1);
void clear();

// Clears every failure when it goes out of scope.
class Scope {
  public:
    Scope() = default;
    ~Scope() { clear(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

}  // namespace failing_calls
