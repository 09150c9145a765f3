// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

namespace lastcoin {

// Where a session reads and writes: standardStreams() for the program, others for the tests.
class Streams {
public:
    virtual ~Streams() = default;
    // At most size bytes into buffer: how many, 0 at the end of input, or -1 when the read failed
    // (errno says why).
    virtual long read(char* buffer, size_t size) = 0;
    // All of text, or false when the write failed (errno says why).
    virtual bool write(const char* text, size_t size) = 0;
    // A line of complaint, for standard error.
    virtual void complain(const std::string& line) = 0;

protected:
    Streams() = default;
    Streams(const Streams&) = default;
    Streams& operator=(const Streams&) = default;
};

// Standard input, output and error: read(2) and write(2) where the system has them, the C streams
// where it has not (MSVC's runtime).
Streams& standardStreams();

// The dialogue's output: what is written gathers here, and each flush (at every line end, endl,
// and before every read) leaves in one write. Once a write has failed, nothing more is written.
class Output {
public:
    Output& operator<<(const char* text);
    Output& operator<<(char c);
    Output& operator<<(int number);
    Output& operator<<(Output& (*manipulator)(Output&)) { return manipulator(*this); }
};
extern Output out;

// A line end, and a flush.
Output& endl(Output& output);

// Reads from standard input as a stream of tokens, one byte at a time, so that no line or token
// is ever held in memory beyond the console's own buffer. Each read flushes the output first.

enum class ReadResult { Value, NotANumber, End };

// Why the dialogue stops: it goes on while NotYet; once it is anything else, no
// more is read and the dialogue unwinds to the command loop and ends.
enum class SessionEnd { NotYet, InputEnded, ReadFailed, WriteFailed };

// Starts a dialogue on the streams given.
void openSession(Streams& streams = standardStreams());

// NotYet until a read has given nothing: the one thing the dialogue asks to know whether to go on.
SessionEnd sessionEnd();

// Flushes the output and, when a read or a write failed, says why on standard error; returns
// the exit status, 0 unless something failed.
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
