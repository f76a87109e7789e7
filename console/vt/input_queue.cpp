// SPDX-License-Identifier: MIT
#include "console/vt/input_queue.h"

#include <algorithm>

#include "console/console.h"

namespace console {

KeyStep first_key(const InputView& input, InputClock::time_point now,
                  const TerminalEncoding& encoding) {
    const std::string_view bytes = input.bytes;
    if (bytes.empty()) {
        return KeyStep{DecodedKey{}, InputClock::time_point::max()};
    }
    // The bytes that came close enough after each other to be one key.
    std::size_t burst = 1;
    // Each gap is measured from the byte before, not from the first, so a slow sequence may last
    // longer than the timeout in all.
    while (burst < bytes.size() &&
           input.arrivals[burst].at - input.arrivals[burst - 1].at <= kEscapeTimeout) {
        ++burst;
    }
    const InputClock::time_point last = input.arrivals[burst - 1].at;
    // A byte behind the burst proves that its gap was too long, so the burst is then final
    // whatever the time.
    const bool more_may_come = burst == bytes.size() && now < last + kEscapeTimeout;

    // ESC and x from one read are Alt+x; with x in a read of its own, ESC is decided alone. '['
    // and 'O' are left out because a split sequence must still be joined.
    if (burst >= 2 && bytes[0] == '\x1b' && bytes[1] != '[' && bytes[1] != 'O') {
        const bool sent_together = input.arrivals[0].starts_read && !input.arrivals[1].starts_read;
        if (!sent_together) {
            return KeyStep{DecodedKey{1, kEsc, 0}, {}};
        }
    }
    const DecodedKey key = decode_key(bytes.substr(0, burst), !more_may_come, encoding);
    if (key.consumed == 0) {
        // Nothing is consumed only while more may come, so this moment is still ahead, and asking
        // again then gives a decision.
        return KeyStep{key, last + kEscapeTimeout};
    }
    return KeyStep{key, {}};
}

void bound_type_ahead(InputQueue& queue, std::size_t limit, InputClock::time_point now,
                      const TerminalEncoding& encoding) {
    const InputView all = queue.view();
    std::size_t keys = 0;
    std::size_t at = 0;
    while (at < all.bytes.size() && keys < limit) {
        const InputView rest{all.bytes.substr(at), all.arrivals.subspan(at)};
        const KeyStep step = first_key(rest, now, encoding);
        if (step.key.consumed == 0) {
            // An undecided key reaches to the end of the input, so there is nothing behind it to
            // drop.
            return;
        }
        at += step.key.consumed;
        // Code 0, a key without a character, counts; -1 does not.
        keys += step.key.code >= 0 ? 1 : 0;
    }
    queue.truncate(at);
}

// Both containers grow and shrink together, so that arrivals_ keeps one entry per byte.
void InputQueue::add(std::string_view bytes, InputClock::time_point at) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        arrivals_.push_back(Arrival{at, i == 0});
    }
    bytes_.append(bytes);
}

void InputQueue::take(std::size_t count) {
    bytes_.erase(0, count);
    // The string limits count by itself, but an iterator past the end of the vector would be
    // undefined, hence the min.
    arrivals_.erase(arrivals_.begin(), arrivals_.begin() + static_cast<std::ptrdiff_t>(
                                                               std::min(count, arrivals_.size())));
}

void InputQueue::truncate(std::size_t size) {
    // Without this test a larger size would pad the queue with zero bytes.
    if (size < bytes_.size()) {
        bytes_.resize(size);
        arrivals_.resize(size);
    }
}

}  // namespace console
