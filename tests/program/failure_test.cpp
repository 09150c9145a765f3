// SPDX-License-Identifier: MIT
// The built program when its standard input or output fails: each case asserts the exit
// status or signal, the one line on standard error, and what reached standard output.
#include "dialogue.h"
#include "process.h"
#include "terminal.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The system's reason for the error, as the C library here words it or as Windows' does.
struct Reason {
    int error;
    const char* onWindows;
};

std::string said(const Reason& reason)
{
    return windowsBuild() ? reason.onWindows : std::strerror(reason.error);
}

std::string readFailure(const Reason& reason)
{
    return ::readFailure(said(reason));
}

std::string writeFailure(const Reason& reason)
{
    return ::writeFailure(said(reason));
}

// What the program prints when input ends after the given text: a failed read must print the same.
std::string outputAtEnd(const std::string& typed)
{
    return withPlainLineEnds(runProgram(programCommand(), {{typed}}).output);
}

// The text typed before each kind of read, and whether that read is on a prompt's line.
struct Read {
    const char* name;
    const char* typed;
    bool onPromptLine;
};
const Read everyRead[] = {
    {"menu key", "", false},      {"n prompt", "n\n", true},         {"n re-prompt", "n 0\n", true},
    {"move prompt", "p\n", true}, {"move re-prompt", "p 0\n", true}, {"final pause", "n 1 p 1\n", true},
};

TEST(ReadFails, StandardInputClosedOrADirectoryEndsAsEndOfInputWithStatusOne)
{
    struct Case {
        const char* name;
        std::function<void()> inChild;
        Reason reason;
    };
    const Case cases[] = {
        {"closed", [] { close(0); }, {EBADF, "Invalid argument"}},
        {"a directory", [] { dup2(open("/", O_RDONLY | O_DIRECTORY), 0); }, {EISDIR, "Invalid argument"}},
    };
    for (const Case& c : cases) {
        const ProcessResult r = runProgram(programCommand(), Launch{c.inChild, {}});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(withPlainLineEnds(r.errors), readFailure(c.reason)) << c.name;
        EXPECT_EQ(withPlainLineEnds(r.output), menu()) << c.name;
    }
}

// A connected pair of TCP sockets on 127.0.0.1: the program reads the accepted end.
struct Connection {
    int program = -1;
    int peer = -1;
    std::string failure; // the call that failed, and why
};

Connection connectOnLoopback()
{
    Connection c;
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    if (bind(listener, generic, length) != 0 || listen(listener, 1) != 0 ||
        getsockname(listener, generic, &length) != 0) {
        c.failure = std::string("listening on 127.0.0.1: ") + std::strerror(errno);
    } else {
        c.peer = socket(AF_INET, SOCK_STREAM, 0);
        if (connect(c.peer, generic, length) == 0)
            c.program = accept(listener, nullptr, nullptr);
        else
            c.failure = std::string("connecting on 127.0.0.1: ") + std::strerror(errno);
    }
    close(listener);
    return c;
}

void resetByPeer(int peer)
{
    const linger abort{1, 0};
    setsockopt(peer, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    close(peer);
}

TEST(ReadFails, ASocketResetByItsPeerEndsEveryKindOfReadAsEndOfInput)
{
    Connection probe = connectOnLoopback();
    close(probe.program);
    close(probe.peer);
    if (probe.program < 0)
        GTEST_SKIP() << "no loopback network here (" << probe.failure << "): the test needs a TCP connection";
    for (const Read& read : everyRead) {
        std::string atRead = outputAtEnd(read.typed);
        const std::string expected = atRead;
        if (read.onPromptLine)
            atRead.pop_back(); // the line end that finishes the prompt's line comes after the read
        Connection c = connectOnLoopback();
        ASSERT_GE(c.program, 0);
        ASSERT_EQ(write(c.peer, read.typed, std::strlen(read.typed)),
                  static_cast<ssize_t>(std::strlen(read.typed)));
        const int program = c.program;
        const int peer = c.peer;
        Launch launch{[program, peer] {
                          dup2(program, 0);
                          close(peer);
                      },
                      [&c, &atRead](const std::string& output) {
                          if (output == atRead && c.peer >= 0) {
                              resetByPeer(c.peer);
                              c.peer = -1;
                          }
                      }};
        const ProcessResult r = runProgram(programCommand(), launch);
        close(c.program);
        if (c.peer >= 0)
            close(c.peer);
        EXPECT_EQ(r.status, 1) << read.name;
        EXPECT_EQ(r.errors, readFailure({ECONNRESET, ""})) << read.name;
        EXPECT_EQ(r.output, expected) << read.name;
    }
}

TEST(ReadFails, NonBlockingInputWithNothingToReadEndsAtOnceAsEndOfInput)
{
    for (const Read& read : {everyRead[0], everyRead[1]}) {
        int p[2];
        ASSERT_EQ(pipe(p), 0);
        ASSERT_EQ(write(p[1], read.typed, std::strlen(read.typed)), static_cast<ssize_t>(std::strlen(read.typed)));
        fcntl(p[0], F_SETFL, O_NONBLOCK);
        // The writing end stays open here, so the input never ends: it is only empty.
        const ProcessResult r = runProgram(programCommand(), Launch{[p] {
                                                                        dup2(p[0], 0);
                                                                        close(p[1]);
                                                                    },
                                                                    {}});
        close(p[0]);
        close(p[1]);
        EXPECT_EQ(r.status, 1) << read.name;
        EXPECT_EQ(r.errors, readFailure({EAGAIN, ""})) << read.name;
        EXPECT_EQ(r.output, outputAtEnd(read.typed)) << read.name;
        EXPECT_LT(r.cpuMilliseconds, 500) << read.name;
    }
}

TEST(ReadFails, ATerminalThatHangsUpWhileHangupIsIgnoredEndsWithStatusOne)
{
    SKIP_WITHOUT_A_TERMINAL();
    if (const std::vector<std::string> command = programCommand(); command.size() > 1)
        GTEST_SKIP() << "the program runs under " << command[0] << ", so /proc shows that program's system "
                     << "calls, not the game's: the test cannot tell when the game waits for a key";
    int errors[2];
    ASSERT_EQ(pipe(errors), 0);
    const int errorsIn = errors[1];
    Terminal t = startInTerminal(programCommand(), [errorsIn] {
        signal(SIGHUP, SIG_IGN);
        dup2(errorsIn, 2);
    });
    close(errors[1]);
    ASSERT_GT(t.pid, 0);
    // The window closes once the menu is on it and the program waits for a key: a read that
    // starts after the hang-up finds the end of input instead.
    ASSERT_TRUE(waitFor(t, std::string(60, '*') + "\r\n\r\n"));
    EXPECT_TRUE(waitUntilReading(t.pid));
    hangUp(t);
    EXPECT_EQ(waitForExit(t), 1);
    std::string message;
    char buf[4096];
    for (ssize_t n; (n = read(errors[0], buf, sizeof buf)) > 0;)
        message.append(buf, static_cast<size_t>(n));
    close(errors[0]);
    EXPECT_EQ(message, readFailure({EIO, ""}));
    EXPECT_NE(t.screen.find("USER to make the first move \r\n"), std::string::npos) << t.screen;
}

// Standard input that never ends and never has anything to read: a program that read
// after its output failed would wait here until it was killed.
int silentInput()
{
    int p[2];
    if (pipe(p) != 0)
        return -1;
    return p[0]; // the writing end is kept open, and leaks, for the test's lifetime
}

TEST(WriteFails, StandardOutputFullOrClosedEndsAtOnceWithoutReading)
{
    struct Case {
        const char* name;
        std::function<void()> inChild;
        std::string errors;
    };
    const int in = silentInput();
    const Case cases[] = {
        {"/dev/full", [] { dup2(open("/dev/full", O_WRONLY), 1); },
         writeFailure({ENOSPC, "No space left on device"})},
        {"closed", [] { close(1); }, writeFailure({EBADF, "Bad file descriptor"})},
        {"standard error failing too",
         [] {
             dup2(open("/dev/full", O_WRONLY), 1);
             dup2(1, 2);
         },
         ""},
    };
    for (const Case& c : cases) {
        const ProcessResult r = runProgram(programCommand(), Launch{[&c, in] {
                                                                        dup2(in, 0);
                                                                        c.inChild();
                                                                    },
                                                                    {}});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(withPlainLineEnds(r.errors), c.errors) << c.name;
    }
}

TEST(WriteFails, AFileOverTheSizeLimitHoldsAPrefixOfTheDialogue)
{
    const std::string typed = "n 3 m 1 w l c u p 1 1 c q\n";
    const std::string whole = runProgram(programCommand(), {{typed}}).output;
    ASSERT_GT(whole.size(), 3000u);
    for (const rlim_t limit : {rlim_t{0}, rlim_t{1}, rlim_t{1000}, rlim_t{3000}}) {
        const int in = inputFile({{typed}});
        const int out = inputFile({});
        ASSERT_GE(out, 0);
        const ProcessResult r = runProgram(programCommand(), Launch{[in, out, limit] {
                                                                        signal(SIGXFSZ, SIG_IGN);
                                                                        const rlimit size{limit, limit};
                                                                        setrlimit(RLIMIT_FSIZE, &size);
                                                                        dup2(in, 0);
                                                                        dup2(out, 1);
                                                                    },
                                                                    {}});
        std::string reached(static_cast<size_t>(lseek(out, 0, SEEK_END)), '\0');
        ASSERT_EQ(pread(out, reached.data(), reached.size(), 0), static_cast<ssize_t>(reached.size()));
        close(in);
        close(out);
        EXPECT_EQ(r.status, 1) << limit;
        EXPECT_EQ(withPlainLineEnds(r.errors), writeFailure({EFBIG, "Invalid argument"})) << limit;
        EXPECT_EQ(reached, whole.substr(0, limit)) << limit;
    }
}

TEST(WriteFails, APipeWhoseReaderLeftEndsAtOnceWithoutSpinning)
{
    for (const bool ignored : {true, false}) {
        int p[2];
        ASSERT_EQ(pipe(p), 0);
        close(p[0]);
        // 64 MiB of NUL bytes, each a key that redraws the menu: the program shares the file's
        // offset, which tells how far it read before it ended. One that went on after its first
        // failed write would read them all.
        const int in = inputFile({});
        const off_t keys = off_t{64} << 20;
        ASSERT_EQ(ftruncate(in, keys), 0);
        const ProcessResult r =
            runProgram(programCommand(), Launch{[in, p, ignored] {
                                                    dup2(in, 0);
                                                    dup2(p[1], 1);
                                                    signal(SIGPIPE, ignored ? SIG_IGN : SIG_DFL);
                                                },
                                                {}});
        const off_t consumed = lseek(in, 0, SEEK_CUR);
        close(in);
        close(p[1]);
        // Windows has no SIGPIPE: there the write fails whatever the signal's disposition here.
        const bool failsAsAWrite = ignored || windowsBuild();
        EXPECT_EQ(r.status, failsAsAWrite ? 1 : 128 + SIGPIPE) << ignored;
        EXPECT_EQ(withPlainLineEnds(r.errors), failsAsAWrite ? writeFailure({EPIPE, "Invalid argument"}) : "")
            << ignored;
        EXPECT_LT(consumed, keys / 64) << ignored;
    }
}

} // namespace
