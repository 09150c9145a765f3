// SPDX-License-Identifier: MIT
#include "failing.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ios>
#include <string>
#include <system_error>
#include <utility>

// The system's own words for the error, which differ from one C library to another.
const std::string readFailureMessage = readFailure(std::strerror(EIO));

// Adds up every difference, so one failure message shows them all: status 0 with nothing on
// standard error gives both "the status is 0; " and the empty quotes.
std::string faultOfFailedRead(const InProcessRun& failed, const Session& atEnd)
{
    std::string fault;
    if (failed.session.output != atEnd.output)
        fault += "the output differs from the output at the end of input; ";
    if (failed.session.status != 1)
        fault += "the status is " + std::to_string(failed.session.status) + "; ";
    if (failed.errors != readFailureMessage)
        fault += "standard error holds \"" + failed.errors + "\"";
    return fault;
}

FailingInput::FailingInput(std::string input, const bool* failed) : text(std::move(input)), outputFailed(failed) {}

FailingInput::int_type FailingInput::underflow()
{
    // The flag's address alone selects a plain end of input, whether or not output has failed yet.
    if (next == text.size() && outputFailed != nullptr)
        return traits_type::eof();
    if (next == text.size())
        throw std::ios_base::failure("read failed", std::error_code(EIO, std::generic_category()));
    // Read through the pointer at each byte, so a failure during the run counts from the next byte
    // on.
    if (outputFailed != nullptr && *outputFailed)
        ++lateBytes;
    current = text[next++];
    // The buffer is one byte long, so each further byte comes back through underflow and can be
    // counted.
    setg(&current, &current, &current + 1);
    return traits_type::to_int_type(current);
}

FailingOutput::int_type FailingOutput::overflow(int_type ch)
{
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return traits_type::not_eof(ch);
    const char c = traits_type::to_char_type(ch);
    // No put area is ever set, so single characters arrive here and share xsputn's limit.
    return xsputn(&c, 1) == 1 ? ch : traits_type::eof();
}

std::streamsize FailingOutput::xsputn(const char* s, std::streamsize n)
{
    // The text never outgrows room, so the subtraction cannot wrap. With room 5 and 3 bytes held,
    // a write of 4 takes 2 and sets full; one that fits exactly leaves full unset.
    const size_t taken = std::min(room - text.size(), static_cast<size_t>(n));
    text.append(s, taken);
    if (taken < static_cast<size_t>(n)) {
        full = true;
        errno = ENOSPC;
    }
    return static_cast<std::streamsize>(taken);
}
