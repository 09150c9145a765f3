// SPDX-License-Identifier: MIT
#pragma once

#include "inprocess.h"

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

// What standard error holds once FailingInput's read has failed.
extern const std::string readFailureMessage;

// What is wrong with a run whose read failed, held to the run that met the end of input at the
// same place: it must print the same, say why and exit with status 1. Empty when nothing is.
std::string faultOfFailedRead(const InProcessRun& failed, const Session& atEnd);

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
