// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <streambuf>

namespace lastcoin {

// The program's standard output: what is written gathers here, and each flush (the dialogue
// flushes at every line end and before every read) leaves in one write, without the C++ and C
// file buffers' work for each piece. A failed write fails the flush, with errno the write's.
class OutputBuffer final : public std::streambuf {
public:
    explicit OutputBuffer(std::FILE* file);

protected:
    int_type overflow(int_type ch) override;
    int sync() override;

private:
    std::FILE* file_;
    char held_[4096];
};

// Reads from standard input as a stream of tokens, one byte at a time, so that
// no line or token is ever held in memory. Each read flushes standard output first.

enum class ReadResult { Value, NotANumber, End };

// Why the dialogue stops: it goes on while NotYet; once it is anything else, no
// more is read and the dialogue unwinds to the command loop and ends.
enum class SessionEnd { NotYet, InputEnded, ReadFailed, WriteFailed };

// Starts a dialogue on the current standard streams.
void openSession();

// NotYet until a read has given nothing: the one thing the dialogue asks to know whether to go on.
SessionEnd sessionEnd();

// Flushes standard output and, when a read or a write failed, says why on
// standard error; returns the exit status, 0 unless something failed.
int closeSession();

// The next character that is not blank; false once the session has ended.
bool readKey(char& key);

// An optionally signed decimal integer that fits in 32 bits. A token that is not
// one is consumed whole and reported as NotANumber. When the session ends here
// the prompt's line is finished, as every number is asked for on a prompt's line.
ReadResult readNumber(int& value);

// Said after an answer that is refused, before the question is asked again.
inline constexpr char tryAgain[] = "Try it again, please.";

// Prints the prompt and waits for any character that is not blank.
void awaitKey(const char* prompt);

} // namespace lastcoin
