// SPDX-License-Identifier: MIT
#include "process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A write may take fewer bytes than asked for, so the rest is offered again from where it stopped.
// Empty text succeeds without a write.
bool writeAll(int fd, const std::string& text)
{
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Appends what the pipe holds now.
void readAvailable(int fd, std::string& text)
{
    char buf[65536];
    // Stops at an empty pipe as well as at a closed one. The descriptor must be non-blocking, or
    // the last read would wait for more output.
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<size_t>(n));
}

// Drops the part below a millisecond: 1 s and 250,999 us give 1250.
long milliseconds(const timeval& t)
{
    return t.tv_sec * 1000L + t.tv_usec / 1000L;
}

// Collects both output streams until the program exits. Processes it started may keep
// the pipes open after it (as Wine's helpers do), so the end of the pipes is not awaited.
int collect(pid_t pid, int out, int err, const Launch& launch, ProcessResult& result)
{
    fcntl(out, F_SETFL, O_NONBLOCK);
    fcntl(err, F_SETFL, O_NONBLOCK);
    pollfd fds[] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    const auto deadline = Clock::now() + launch.patience;
    for (bool killed = false;;) {
        // The 10 ms limit keeps the exit and the deadline checked even while the program prints
        // nothing.
        poll(fds, 2, 10);
        const size_t before = result.output.size();
        readAvailable(out, result.output);
        readAvailable(err, result.errors);
        // The watcher gets the whole standard output so far, not just the new part, and is not
        // called for what is drained after the exit.
        if (launch.watch && result.output.size() != before)
            launch.watch(result.output);
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, WNOHANG, &usage) == pid) {
            // Output written between the reads above and the exit is still in the pipes.
            readAvailable(out, result.output);
            readAvailable(err, result.errors);
            result.peakKilobytes = usage.ru_maxrss;
            result.cpuMilliseconds = milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
            return status;
        }
        // The kill is sent once and the loop goes on, so that wait4 still reaps the process and
        // the result shows SIGKILL as 128 + 9 = 137.
        if (!killed && Clock::now() > deadline) {
            kill(pid, SIGKILL);
            killed = true;
        }
    }
}

} // namespace

int exitStatus(int waitStatus)
{
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

// Returns a descriptor that the caller must close, or -1 if the file can't be made or filled.
int inputFile(const std::vector<Piece>& input)
{
    char path[] = "/tmp/lastcoin-input-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return -1;
    // The file loses its name at once but lives until its last descriptor is closed, so nothing is
    // left behind in /tmp.
    unlink(path);
    for (const Piece& piece : input)
        for (size_t i = 0; i < piece.times; ++i)
            if (!writeAll(fd, piece.text))
                return -1;
    // A duplicate in the child shares this offset; without the rewind the program would start at
    // the end of its input.
    lseek(fd, 0, SEEK_SET);
    return fd;
}

// The pointers lead into argv's own strings, so argv must outlive them unchanged. The extra
// element stays null, as execv needs an end mark.
std::vector<char*> execArguments(const std::vector<std::string>& argv)
{
    std::vector<char*> args(argv.size() + 1, nullptr);
    std::transform(argv.begin(), argv.end(), args.begin(),
                   [](const std::string& arg) { return const_cast<char*>(arg.c_str()); });
    return args;
}

ProcessResult runProgram(const std::vector<std::string>& argv, const Launch& launch)
{
    ProcessResult result{-1, "", "", 0, 0};
    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0)
        return result;
    std::vector<char*> args = execArguments(argv);

    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        // Runs after the default redirections, so that it can replace any of them, including the
        // empty standard input.
        if (launch.inChild)
            launch.inChild();
        execv(args[0], args.data());
        // Reached only if execv fails. _exit leaves alone the stdio buffers copied from the test
        // process, which exit would print a second time.
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    const int status = collect(pid, out[0], err[0], launch, result);
    close(out[0]);
    close(err[0]);
    result.status = exitStatus(status);
    return result;
}

ProcessResult runProgram(const std::vector<std::string>& argv, const std::vector<Piece>& input,
                         std::chrono::milliseconds patience)
{
    const int in = inputFile(input);
    if (in < 0)
        return {-1, "", "", 0, 0};
    // The input goes through a file, so that the program reads it at its own pace while both
    // of its output streams are drained here.
    ProcessResult result = runProgram(argv, Launch{[in] { dup2(in, 0); }, {}, patience});
    close(in);
    return result;
}

// A variable set to nothing counts as unset.
std::string fromEnvironment(const char* name, const char* otherwise)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : otherwise;
}

// With a runner the program's path becomes its argument, so more than one element means that the
// program runs under another.
std::vector<std::string> programCommand()
{
    std::vector<std::string> argv;
    const std::string runner = fromEnvironment("LASTCOIN_RUNNER", LASTCOIN_EMULATOR);
    if (!runner.empty())
        argv.push_back(runner);
    argv.push_back(fromEnvironment("LASTCOIN_PROGRAM", LASTCOIN_BINARY));
    return argv;
}

std::chrono::milliseconds hangPatience()
{
    const bool emulated = programCommand().size() > 1;
    return emulated ? std::chrono::minutes(3) : std::chrono::minutes(1);
}

bool windowsBuild()
{
    return fromEnvironment("LASTCOIN_LINE_END", "lf") == "crlf";
}

std::string withPlainLineEnds(const std::string& text)
{
    if (!windowsBuild())
        return text;
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        // A bare line end is reported but kept: "a\r\nb\n" becomes "a\nb\n" with a failure at byte
        // 4. A CR without LF stays too.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            ADD_FAILURE() << "a line end without CR at byte " << i;
        plain += text[i];
    }
    return plain;
}
