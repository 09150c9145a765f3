// SPDX-License-Identifier: MIT
// Runs sessions by calling the command loop on streams of the test's own.
#include "inprocess.h"

#include "shell/commands.h"
#include "shell/settings.h"

#include <cerrno>
#include <ios>
#include <sstream>
#include <system_error>

using namespace lastcoin;

namespace {

// Standard input from a stream buffer, a byte a read, whose throw is a failed read (as a file
// buffer's is); standard output to one, or gathered; standard error gathered.
class BufferStreams final : public Streams {
public:
    BufferStreams(std::streambuf& source, std::streambuf* sink) : input(source), output(sink) {}
    long read(char* buffer, size_t) override
    {
        try {
            const auto ch = input.sbumpc();
            if (std::streambuf::traits_type::eq_int_type(ch, std::streambuf::traits_type::eof()))
                return 0;
            buffer[0] = std::streambuf::traits_type::to_char_type(ch);
            return 1;
        } catch (const std::system_error& e) {
            errno = e.code().value();
            return -1;
        }
    }
    bool write(const char* text, size_t size) override
    {
        if (output == nullptr) {
            written.append(text, size);
            return true;
        }
        return output->sputn(text, static_cast<std::streamsize>(size)) == static_cast<std::streamsize>(size);
    }
    void complain(const std::string& line) override { errors += line; }

    std::string written;
    std::string errors;

private:
    std::streambuf& input;
    std::streambuf* output;
};

} // namespace

Session runSession(const std::string& input)
{
    std::istringstream in(input);
    // The stream owns the buffer and outlives the run that reads from it.
    return runSessionOn(*in.rdbuf()).session;
}

InProcessRun runSessionOn(std::streambuf& in, std::streambuf* output)
{
    restoreDefaultSettings();
    BufferStreams streams(in, output);
    const int status = runCommandLoop(streams);
    return {{streams.written, status}, streams.errors};
}
