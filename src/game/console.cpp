// SPDX-License-Identifier: MIT
#include "game/console.h"

#include <cerrno>
#include <climits>
#include <iostream>
#include <string>
#include <system_error>

namespace {

using Traits = std::char_traits<char>;

// Why input ran dry or output failed, once it has; the first failure is the one reported.
SessionEnd cause = SessionEnd::Open;
std::error_code reason;
// Set once a read finds the input dry or a write has failed: the dialogue then unwinds.
bool ended = false;

void inputRanDry()
{
    if (cause == SessionEnd::Open)
        cause = SessionEnd::InputEnded;
}

void failed(SessionEnd why, std::error_code code)
{
    if (cause == SessionEnd::Open || cause == SessionEnd::InputEnded) {
        cause = why;
        reason = code;
    }
}

std::error_code lastError()
{
    return {errno, std::generic_category()};
}

// The write that failed set errno, and a failed stream writes nothing more that could change it.
void checkOutput()
{
    if (!std::cout.flush()) {
        failed(SessionEnd::WriteFailed, lastError());
        ended = true;
    }
}

// The file buffer throws when a read fails (a closed or hung-up input, a directory, a reset
// socket); that read then finds the input dry, as at its end, and the reason is kept.
template <typename Step>
int guarded(Step step)
{
    try {
        return step();
    } catch (const std::system_error& e) {
        failed(SessionEnd::ReadFailed, e.code());
    } catch (...) {
        failed(SessionEnd::ReadFailed, lastError());
    }
    return Traits::eof();
}

bool isEnd(int ch)
{
    return Traits::eq_int_type(ch, Traits::eof());
}

int peekByte(std::streambuf& in)
{
    const int ch = guarded([&in] { return in.sgetc(); });
    if (isEnd(ch))
        inputRanDry();
    return ch;
}

int nextByte(std::streambuf& in)
{
    guarded([&in] { return in.sbumpc(); });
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
    if (cause == SessionEnd::Open)
        return true;
    ended = true;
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
    ended = true;
    std::cout << std::endl;
    return ReadResult::End;
}

void report(const char* what)
{
    const std::string line = std::string("lastcoin: cannot ") + what + ": " + reason.message() + "\n";
    std::cerr.write(line.data(), static_cast<std::streamsize>(line.size()));
    std::cerr.flush();
}

} // namespace

void openSession()
{
    cause = SessionEnd::Open;
    reason.clear();
    ended = false;
}

SessionEnd sessionEnd()
{
    return ended ? cause : SessionEnd::Open;
}

int closeSession()
{
    checkOutput();
    if (cause == SessionEnd::ReadFailed)
        report("read standard input");
    else if (cause == SessionEnd::WriteFailed)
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
        ended = true;
        return false;
    }
    key = Traits::to_char_type(ch);
    guarded([&in] { return in.sbumpc(); });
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
    // A number cut short by the end of input still counts; the next read then ends the session.
    if (anyDigit && magnitude <= limit) {
        value = static_cast<int>(negative ? -magnitude : magnitude);
        return ReadResult::Value;
    }

    while (!isEnd(ch) && !isBlank(ch))
        ch = nextByte(in);
    if (isEnd(ch))
        return endOfNumberInput();
    return ReadResult::NotANumber;
}

bool pause(const char* prompt)
{
    std::cout << prompt;
    char ignored = 0;
    if (readKey(ignored))
        return true;
    std::cout << std::endl;
    return false;
}
