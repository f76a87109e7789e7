// SPDX-License-Identifier: MIT
#include "sim/extended/elementary.h"

#include <cmath>

namespace sim {

// A first version through double, until the functions are built in the
// type's own arithmetic.
Extended sqrt(Extended x) {
    return Extended(std::sqrt(to_double(x)));
}
Extended exp(Extended x) {
    return Extended(std::exp(to_double(x)));
}
Extended log(Extended x) {
    return Extended(std::log(to_double(x)));
}

}  // namespace sim
