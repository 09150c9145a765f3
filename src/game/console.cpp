// SPDX-License-Identifier: MIT
#include "game/console.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <iostream>
#include <string>
#include <system_error>
// write(2) where the system has it; the C stream where it has not (MSVC's runtime).
#if __has_include(<unistd.h>)
#include <unistd.h>
#define LASTCOIN_HAS_WRITE 1
#endif

namespace lastcoin {

namespace {

using Traits = std::char_traits<char>;

// How the session stands. The input may run dry, or a read fail, in the middle of a number that
// still counts, so the session ends only at the next read: that read gives nothing and stops it.
struct Standing {
    SessionEnd end = SessionEnd::NotYet; // why it must end, once it must; a failure outranks the end of input
    std::error_code reason;              // the system's reason for a failed read or write
    bool stopped = false;                // a read gave nothing: the dialogue unwinds to the command loop
};
Standing standing;

void inputRanDry()
{
    if (standing.end == SessionEnd::NotYet)
        standing.end = SessionEnd::InputEnded;
}

// The first failure is the one reported.
void failed(SessionEnd why, std::error_code code)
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

std::error_code lastError()
{
    return {errno, std::generic_category()};
}

// The write that failed set errno, and a failed stream writes nothing more that could change it.
void checkOutput()
{
    if (!std::cout.flush())
        failed(SessionEnd::WriteFailed, lastError());
}

// libstdc++'s file buffer throws when a read fails (a closed or hung-up input, a directory, a
// reset socket), and its thrown reason is kept. libc++'s (macOS, the BSDs, the web build) and
// the Windows runtime's read through the C stream instead, which gives the end of input and
// leaves the failure in its error flag and errno: inputFailed finds it there.
template <typename Step>
int guarded(Step step)
{
    try {
        return step();
    } catch (const std::system_error& e) {
        failed(SessionEnd::ReadFailed, e.code());
    } catch (...) {
        // Any other stream buffer may throw anything; errno then holds the best reason there is.
        failed(SessionEnd::ReadFailed, lastError());
    }
    return Traits::eof();
}

// Called when a read found no byte, so errno is still the failed read's.
void inputFailed()
{
    if (std::ferror(stdin) != 0)
        failed(SessionEnd::ReadFailed, lastError());
    else
        inputRanDry();
}

bool isEnd(int ch)
{
    return Traits::eq_int_type(ch, Traits::eof());
}

int peekByte(std::streambuf& in)
{
    const int ch = guarded([&in] { return in.sgetc(); });
    if (isEnd(ch))
        inputFailed();
    return ch;
}

// Only called once peekByte has found a byte, which sbumpc then takes without reading.
int nextByte(std::streambuf& in)
{
    in.sbumpc();
    return peekByte(in);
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
    checkOutput();
    if (standing.end == SessionEnd::NotYet)
        return true;
    stop();
    return false;
}

int skipBlanks(std::streambuf& in)
{
    int ch = peekByte(in);
    while (!isEnd(ch) && isBlank(ch))
        ch = nextByte(in);
    return ch;
}

ReadResult endOfNumberInput()
{
    stop();
    std::cout << std::endl;
    return ReadResult::End;
}

void report(const char* what)
{
    const std::string line = std::string("lastcoin: cannot ") + what + ": " + standing.reason.message() + "\n";
    std::cerr.write(line.data(), static_cast<std::streamsize>(line.size()));
    std::cerr.flush();
}

// Reads an optionally signed decimal number from ch on; false when it is none or is out of
// 32-bit range. ch is left at the first byte after the digits.
bool parseNumber(std::streambuf& in, int& ch, int& value)
{
    const bool negative = ch == '-';
    if (ch == '+' || ch == '-')
        ch = nextByte(in);
    // The magnitude stops growing once it is out of range, so any number of digits is safe.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long magnitude = 0;
    bool anyDigit = false;
    for (; !isEnd(ch) && isDigit(ch); ch = nextByte(in)) {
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
int skipToken(std::streambuf& in, int ch)
{
    while (!isEnd(ch) && !isBlank(ch))
        ch = nextByte(in);
    return ch;
}

#ifdef LASTCOIN_HAS_WRITE
// All of it in one write, unless the system takes less or a signal interrupts it.
bool writeAll(std::FILE* file, const char* text, size_t count)
{
    const int fd = fileno(file);
    while (count > 0) {
        // count is at most the buffer's size, which Windows' write takes as an unsigned int.
        const auto written = write(fd, text, static_cast<unsigned>(count));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        text += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}
#else
bool writeAll(std::FILE* file, const char* text, size_t count)
{
    return std::fwrite(text, 1, count, file) == count;
}
#endif

} // namespace

OutputBuffer::OutputBuffer(std::FILE* file) : file_(file), held_()
{
    std::setvbuf(file_, nullptr, _IONBF, 0);
    setp(held_, held_ + sizeof held_);
}

OutputBuffer::int_type OutputBuffer::overflow(int_type ch)
{
    if (sync() != 0)
        return Traits::eof();
    if (!isEnd(ch))
        sputc(Traits::to_char_type(ch));
    return Traits::not_eof(ch);
}

int OutputBuffer::sync()
{
    const auto count = static_cast<size_t>(pptr() - pbase());
    setp(held_, held_ + sizeof held_);
    return writeAll(file_, held_, count) ? 0 : -1;
}

void openSession()
{
    standing = Standing{};
}

SessionEnd sessionEnd()
{
    return standing.stopped ? standing.end : SessionEnd::NotYet;
}

int closeSession()
{
    checkOutput();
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
    std::streambuf& in = *std::cin.rdbuf();
    const int ch = skipBlanks(in);
    if (isEnd(ch)) {
        stop();
        return false;
    }
    key = Traits::to_char_type(ch);
    in.sbumpc();
    return true;
}

ReadResult readNumber(int& value)
{
    if (!startRead())
        return endOfNumberInput();
    std::streambuf& in = *std::cin.rdbuf();
    int ch = skipBlanks(in);
    if (isEnd(ch))
        return endOfNumberInput();
    // A number cut short by the end of input still counts; the next read then ends the session.
    if (parseNumber(in, ch, value))
        return ReadResult::Value;
    if (isEnd(skipToken(in, ch)))
        return endOfNumberInput();
    return ReadResult::NotANumber;
}

void awaitKey(const char* prompt)
{
    std::cout << prompt;
    char ignored = 0;
    if (!readKey(ignored))
        std::cout << std::endl;
}

} // namespace lastcoin
