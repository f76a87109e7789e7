// SPDX-License-Identifier: MIT
#include "apps/headless/replicate_pool.h"

#include <thread>

namespace apps {

int available_cores() {
    // 0 when the count is not known.
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(std::min(cores, 1024u));
}

std::int64_t replicate_window(int threads) {
    return 128 * std::int64_t{threads};
}

}  // namespace apps
