// Runs sessions through a built lastcoin: LASTCOIN_PROGRAM names it (by default the one
// built here), LASTCOIN_RUNNER optionally a program that starts it (such as wine), and
// LASTCOIN_LINE_END=crlf says that each line end arrives as CR LF.
#include "dialogue.h"
#include "process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

std::string fromEnvironment(const char* name, const char* otherwise)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : otherwise;
}

// Turns CR LF back into LF, failing the test on a line end without its CR.
std::string withPlainLineEnds(const std::string& text)
{
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            ADD_FAILURE() << "a line end without CR at byte " << i;
        plain += text[i];
    }
    return plain;
}

} // namespace

Session runSession(const std::string& input)
{
    std::vector<std::string> argv;
    const std::string runner = fromEnvironment("LASTCOIN_RUNNER", "");
    if (!runner.empty())
        argv.push_back(runner);
    argv.push_back(fromEnvironment("LASTCOIN_PROGRAM", LASTCOIN_BINARY));
    const ProcessResult r = runProgram(argv, {{input}});
    EXPECT_EQ(r.errors, "");
    const bool crlf = fromEnvironment("LASTCOIN_LINE_END", "lf") == "crlf";
    return {crlf ? withPlainLineEnds(r.output) : r.output, r.status};
}
