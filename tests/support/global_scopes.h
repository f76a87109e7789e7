// SPDX-License-Identifier: MIT
// Scopes for the simulator's globals in tests. Each sets one for as long as it
// lives and puts back what was there before, so that no test leaves state
// behind for the next one. (The active console has its own scope,
// console::ActiveConsole, which the program entry uses too.)
#pragma once

#include "sim/edition.h"
#include "sim/random.h"

namespace testing_support {

class UsingEdition {
  public:
    explicit UsingEdition(const sim::Edition& edition) : previous_(sim::edition()) {
        sim::use_edition(edition);
    }
    ~UsingEdition() { sim::use_edition(previous_); }
    UsingEdition(const UsingEdition&) = delete;
    UsingEdition& operator=(const UsingEdition&) = delete;

  private:
    sim::Edition previous_;
};

// The random stream from its start while the scope lives, and from its start
// again afterwards, however many draws the test took.
class FreshRandomStream {
  public:
    FreshRandomStream() { sim::reset_random(); }
    ~FreshRandomStream() { sim::reset_random(); }
    FreshRandomStream(const FreshRandomStream&) = delete;
    FreshRandomStream& operator=(const FreshRandomStream&) = delete;
};

}  // namespace testing_support
