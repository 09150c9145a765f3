// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <streambuf>
#include <string>

// Standard input that gives its text one byte at a time and then fails, throwing as a
// file buffer does when the read under it fails. Given a flag that output has failed, it
// ends instead, and counts the bytes read once the flag is set.
class FailingInput : public std::streambuf {
public:
    explicit FailingInput(std::string input, const bool* failed = nullptr);
    size_t bytesReadAfterOutputFailed() const { return lateBytes; }

protected:
    int_type underflow() override;

private:
    std::string text;
    size_t next = 0;
    char current = 0;
    const bool* outputFailed;
    size_t lateBytes = 0;
};

// Standard output that takes the given number of bytes and then fails every write, as a
// full disk does.
class FailingOutput : public std::streambuf {
public:
    explicit FailingOutput(size_t bytes) : room(bytes) {}
    const std::string& written() const { return text; }
    const bool& failed() const { return full; }

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

private:
    size_t room;
    std::string text;
    bool full = false;
};
