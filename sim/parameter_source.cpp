// SPDX-License-Identifier: MIT
#include "sim/parameter_source.h"

#include <utility>

#include "console/console.h"
#include "sim/runtime_error.h"

namespace sim {

bool ParameterSource::refill() {
    while (position_ >= buffer_.size()) {
        if (ended_) {
            return false;
        }
        buffer_.clear();
        position_ = 0;
        fill(buffer_);
        if (buffer_.empty()) {
            // The end stays the end: the keyboard is not asked again after
            // the user ended the input.
            ended_ = true;
            return false;
        }
    }
    return true;
}

int ParameterSource::peek() {
    if (!refill()) {
        return kEnd;
    }
    return static_cast<unsigned char>(buffer_[position_]);
}

int ParameterSource::peek_at_hand() {
    if (position_ < buffer_.size()) {
        return static_cast<unsigned char>(buffer_[position_]);
    }
    return interactive() ? kEnd : peek();
}

void ParameterSource::take() {
    if (position_ < buffer_.size()) {
        const char c = buffer_[position_++];
        // The LF of a CR LF ends no further line.
        if (c == '\r' || (c == '\n' && !after_cr_)) {
            ++line_;
        }
        after_cr_ = c == '\r';
    }
}

void KeyboardSource::fill(std::string& chunk) {
    if (!console::active().read_cooked(chunk)) {
        raise_runtime_error(kDiskReadError);
    }
}

void TextSource::fill(std::string& chunk) {
    if (given_) {
        chunk.clear();
        return;
    }
    given_ = true;
    chunk = text_;
}

}  // namespace sim
