#include "game/console.h"

#include <climits>
#include <iostream>
#include <string>

namespace {

using Traits = std::char_traits<char>;

bool isBlank(int ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

bool isDigit(int ch)
{
    return ch >= '0' && ch <= '9';
}

// Flushes the pending prompt and tells whether input can still be read; once it
// has ended, later reads find it ended too, even on a terminal.
bool startRead()
{
    std::cout.flush();
    if (std::cin.good())
        return true;
    std::cin.setstate(std::ios::failbit);
    return false;
}

bool endInput()
{
    std::cin.setstate(std::ios::eofbit | std::ios::failbit);
    return false;
}

bool isEnd(int ch)
{
    return Traits::eq_int_type(ch, Traits::eof());
}

int skipBlanks(std::streambuf& in)
{
    int ch = in.sgetc();
    while (!isEnd(ch) && isBlank(ch))
        ch = in.snextc();
    return ch;
}

ReadResult endOfNumberInput()
{
    endInput();
    std::cout << std::endl;
    return ReadResult::End;
}

} // namespace

bool inputEnded()
{
    return std::cin.fail();
}

bool readKey(char& key)
{
    if (!startRead())
        return false;
    std::streambuf& in = *std::cin.rdbuf();
    const int ch = skipBlanks(in);
    if (isEnd(ch))
        return endInput();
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

    const bool negative = ch == '-';
    if (ch == '+' || ch == '-')
        ch = in.snextc();
    // The magnitude stops growing once it is out of range, so any number of digits is safe.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long magnitude = 0;
    bool anyDigit = false;
    for (; !isEnd(ch) && isDigit(ch); ch = in.snextc()) {
        anyDigit = true;
        if (magnitude <= limit)
            magnitude = magnitude * 10 + (ch - '0');
    }
    if (anyDigit && magnitude <= limit) {
        value = static_cast<int>(negative ? -magnitude : magnitude);
        if (isEnd(ch))
            std::cin.setstate(std::ios::eofbit);
        return ReadResult::Value;
    }

    while (!isEnd(ch) && !isBlank(ch))
        ch = in.snextc();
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
