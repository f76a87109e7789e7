// SPDX-License-Identifier: MIT
// Where the parameters come from: a named file, the keyboard, or (for tests
// and fuzzing) bytes held in memory. Each is a stream of bytes with one byte
// of look-ahead; a failed read or close raises the matching runtime error.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace sim {

class ParameterSource {
  public:
    // What peek() returns when no byte is left.
    static constexpr int kEnd = -1;

    virtual ~ParameterSource() = default;

    // The next byte (0..255) without taking it, or kEnd when the input is
    // exhausted. May wait for more input.
    int peek();
    // Like peek(), but gives kEnd instead of waiting when the next byte is
    // not yet at hand. The keyboard only has whole typed lines, so asking
    // whether an LF follows a CR must not make the user type another line.
    int peek_at_hand();
    // Takes the byte peek() returned.
    void take();

    // The line the next byte stands on, from 1: LF, CR and CR LF each end one.
    int line() const { return line_; }

    // Releases the source; a failed close raises runtime error 103.
    virtual void close() {}

  protected:
    // Reads the next piece of input into `chunk`; an empty chunk means the
    // end of the input. A failed read raises a runtime error.
    virtual void fill(std::string& chunk) = 0;
    // Whether fill() may block for the user.
    virtual bool interactive() const { return false; }

  private:
    bool refill();

    std::string buffer_;
    std::size_t position_ = 0;
    bool ended_ = false;
    int line_ = 1;
    bool after_cr_ = false;
};

// A file opened by name, in binary mode. open() returns null when it cannot
// be opened for reading for whatever reason (missing, no permission, a
// directory). A file that is no regular file (a pipe, a device) may keep the
// program waiting, in the open and in every read: the screen is shown before
// each such wait and repainted when a stop and a resume cut it short. Where
// the system opens the keyboard itself by a name (Windows, whose device CON
// opens by any spelling of its name), it is read as the keyboard source
// reads it, a typed line at a time.
class FileSource : public ParameterSource {
  public:
    // `error`, when given, is told the system's reason (an errno value) when
    // the name cannot be opened.
    static std::unique_ptr<FileSource> open(const std::string& name, int* error = nullptr);
    // Why `name` cannot be opened for reading (an errno value), as far as
    // that can be told without waiting or taking anything from it: nothing
    // for a name that opens, and nothing for a pipe or a device, whose open
    // may wait for the other side.
    static std::optional<int> why_not_openable(const std::string& name);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    void close() override;

  protected:
    void fill(std::string& chunk) override;
    bool interactive() const override { return reading_ == Reading::kKeyboard; }

  private:
    enum class Reading {
        kAtHand,    // a regular file: its bytes are there
        kMayWait,   // a pipe or a device, which may keep the program waiting
        kKeyboard,  // the console's keyboard: typed lines
    };
    FileSource(int fd, Reading reading) : fd_(fd), reading_(reading) {}
    int fd_;
    Reading reading_;
};

// The keyboard: lines typed through the terminal's own line editing and echo,
// one read_cooked() of the active console at a time.
class KeyboardSource : public ParameterSource {
  protected:
    void fill(std::string& chunk) override;
    bool interactive() const override { return true; }
};

// Bytes held in memory, handed out in one piece.
class TextSource : public ParameterSource {
  public:
    explicit TextSource(std::string text) : text_(std::move(text)) {}

  protected:
    void fill(std::string& chunk) override;

  private:
    std::string text_;
    bool given_ = false;
};

}  // namespace sim
