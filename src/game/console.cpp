// SPDX-License-Identifier: MIT
#include "game/console.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
// read(2) and write(2) where the system has them; the C streams where it has not (MSVC's runtime).
#if __has_include(<unistd.h>)
#include <unistd.h>
#define LASTCOIN_HAS_UNISTD 1
#endif

namespace lastcoin {

Output out;

namespace {

#ifdef LASTCOIN_HAS_UNISTD
// All of it in one write, unless the system takes less or a signal interrupts it.
bool writeAll(int fd, const char* text, size_t count)
{
    while (count > 0) {
        // count is at most a buffer's size, which Windows' write takes as an unsigned int.
        const auto written = ::write(fd, text, static_cast<unsigned>(count));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        text += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

class SystemStreams final : public Streams {
public:
    long read(char* buffer, size_t size) override
    {
        for (;;) {
            const auto got = ::read(0, buffer, static_cast<unsigned>(size));
            if (got >= 0 || errno != EINTR)
                return static_cast<long>(got);
        }
    }
    bool write(const char* text, size_t size) override { return writeAll(1, text, size); }
    void complain(const std::string& line) override { writeAll(2, line.data(), line.size()); }
};
#else
// A byte at a time, as the C stream has it: a read never waits for more than the terminal has given.
class SystemStreams final : public Streams {
public:
    long read(char* buffer, size_t) override
    {
        const int ch = std::getc(stdin);
        if (ch == EOF)
            return std::ferror(stdin) != 0 ? -1 : 0;
        buffer[0] = static_cast<char>(ch);
        return 1;
    }
    bool write(const char* text, size_t size) override
    {
        return std::fwrite(text, 1, size, stdout) == size && std::fflush(stdout) == 0;
    }
    void complain(const std::string& line) override
    {
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
    }
};
#endif

constexpr int endOfInput = -1;

// How the session stands. The input may run dry, or a read fail, in the middle of a number that
// still counts, so the session ends only at the next read: that read gives nothing and stops it.
struct Standing {
    Streams* streams = nullptr;
    SessionEnd end = SessionEnd::NotYet; // why it must end, once it must; a failure outranks the end of input
    int reason = 0;                      // errno of a failed read or write
    bool stopped = false;                // a read gave nothing: the dialogue unwinds to the command loop
    bool outputBroken = false;           // a write failed: nothing more is written
    bool inputDone = false;              // a read gave nothing: none is made again
    char held[4096];                     // output not yet written
    size_t heldCount = 0;
    char input[4096]; // input read and not yet taken
    size_t inputAt = 0;
    size_t inputCount = 0;
};
Standing standing;

void inputRanDry()
{
    if (standing.end == SessionEnd::NotYet)
        standing.end = SessionEnd::InputEnded;
}

// The first failure is the one reported.
void failed(SessionEnd why, int code)
{
    if (standing.end == SessionEnd::NotYet || standing.end == SessionEnd::InputEnded) {
        standing.end = why;
        standing.reason = code;
    }
}

// Every read that gives nothing ends here.
void stop()
{
    standing.stopped = true;
}

void flushOutput()
{
    const size_t count = standing.heldCount;
    standing.heldCount = 0;
    if (count == 0 || standing.outputBroken)
        return;
    if (!standing.streams->write(standing.held, count)) {
        standing.outputBroken = true;
        failed(SessionEnd::WriteFailed, errno);
    }
}

void put(const char* text, size_t size)
{
    while (size > 0) {
        if (standing.heldCount == sizeof standing.held)
            flushOutput();
        const size_t taken = std::min(size, sizeof standing.held - standing.heldCount);
        std::memcpy(standing.held + standing.heldCount, text, taken);
        standing.heldCount += taken;
        text += taken;
        size -= taken;
    }
}

// The byte the input is at, reading more when all read is taken; endOfInput once a read has
// given nothing, by the end of input or a failure.
int peekByte()
{
    if (standing.inputAt < standing.inputCount)
        return static_cast<unsigned char>(standing.input[standing.inputAt]);
    if (standing.inputDone)
        return endOfInput;
    const long got = standing.streams->read(standing.input, sizeof standing.input);
    if (got > 0) {
        standing.inputAt = 0;
        standing.inputCount = static_cast<size_t>(got);
        return static_cast<unsigned char>(standing.input[0]);
    }
    standing.inputDone = true;
    if (got < 0)
        failed(SessionEnd::ReadFailed, errno);
    else
        inputRanDry();
    return endOfInput;
}

// Only called once peekByte has found a byte, which it takes.
int nextByte()
{
    ++standing.inputAt;
    return peekByte();
}

bool isBlank(int ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

bool isDigit(int ch)
{
    return ch >= '0' && ch <= '9';
}

// Flushes the pending prompt and tells whether there is still input to read; once it
// has run dry, later reads find it so too, even on a terminal.
bool startRead()
{
    flushOutput();
    if (standing.end == SessionEnd::NotYet)
        return true;
    stop();
    return false;
}

int skipBlanks()
{
    int ch = peekByte();
    while (ch != endOfInput && isBlank(ch))
        ch = nextByte();
    return ch;
}

ReadResult endOfNumberInput()
{
    stop();
    out << endl;
    return ReadResult::End;
}

void report(const char* what)
{
    standing.streams->complain(std::string("lastcoin: cannot ") + what + ": " + std::strerror(standing.reason) +
                               "\n");
}

// Reads an optionally signed decimal number from ch on; false when it is none or is out of
// 32-bit range. ch is left at the first byte after the digits.
bool parseNumber(int& ch, int& value)
{
    const bool negative = ch == '-';
    if (ch == '+' || ch == '-')
        ch = nextByte();
    // The magnitude stops growing once it is out of range, so any number of digits is safe.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long magnitude = 0;
    bool anyDigit = false;
    for (; ch != endOfInput && isDigit(ch); ch = nextByte()) {
        anyDigit = true;
        if (magnitude <= limit)
            magnitude = magnitude * 10 + (ch - '0');
    }
    if (!anyDigit || magnitude > limit)
        return false;
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

// Consumes the rest of a token that is not a number, up to a blank or the end of input.
int skipToken(int ch)
{
    while (ch != endOfInput && !isBlank(ch))
        ch = nextByte();
    return ch;
}

} // namespace

Streams& standardStreams()
{
    static SystemStreams streams;
    return streams;
}

Output& Output::operator<<(const char* text)
{
    put(text, std::strlen(text));
    return *this;
}

Output& Output::operator<<(char c)
{
    put(&c, 1);
    return *this;
}

Output& Output::operator<<(int number)
{
    char digits[12]; // "-2147483648"
    const auto written = std::to_chars(digits, digits + sizeof digits, number);
    put(digits, static_cast<size_t>(written.ptr - digits));
    return *this;
}

Output& endl(Output& output)
{
    output << '\n';
    flushOutput();
    return output;
}

void openSession(Streams& streams)
{
    standing.streams = &streams;
    standing.end = SessionEnd::NotYet;
    standing.reason = 0;
    standing.stopped = standing.outputBroken = standing.inputDone = false;
    standing.heldCount = standing.inputAt = standing.inputCount = 0;
}

SessionEnd sessionEnd()
{
    return standing.stopped ? standing.end : SessionEnd::NotYet;
}

int closeSession()
{
    flushOutput();
    if (standing.end == SessionEnd::ReadFailed)
        report("read standard input");
    else if (standing.end == SessionEnd::WriteFailed)
        report("write standard output");
    else
        return 0;
    return 1;
}

bool readKey(char& key)
{
    if (!startRead())
        return false;
    const int ch = skipBlanks();
    if (ch == endOfInput) {
        stop();
        return false;
    }
    key = static_cast<char>(ch);
    ++standing.inputAt;
    return true;
}

ReadResult readNumber(int& value)
{
    if (!startRead())
        return endOfNumberInput();
    int ch = skipBlanks();
    if (ch == endOfInput)
        return endOfNumberInput();
    // A number cut short by the end of input still counts; the next read then ends the session.
    if (parseNumber(ch, value))
        return ReadResult::Value;
    if (skipToken(ch) == endOfInput)
        return endOfNumberInput();
    return ReadResult::NotANumber;
}

void awaitKey(const char* prompt)
{
    out << prompt;
    char ignored = 0;
    if (!readKey(ignored))
        out << endl;
}

} // namespace lastcoin
