// SPDX-License-Identifier: MIT
#include "terminal.h"

#include "process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

// Tries the steps that opening a terminal needs and keeps none of them: the master side is closed
// again whatever the outcome.
std::string whyNoTerminal()
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0)
        return std::string("no pseudo-terminal: posix_openpt failed: ") + std::strerror(errno);
    // The reason is put into words before close, which may change errno.
    std::string why;
    if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname(master) == nullptr)
        why = std::string("no usable pseudo-terminal: /dev/ptmx gives none: ") + std::strerror(errno);
    close(master);
    return why;
}

Terminal startInTerminal(const std::vector<std::string>& argv, const std::function<void()>& inChild)
{
    // The argument array is built before the fork and points into argv's strings, so the child
    // only has to pass it to execv.
    std::vector<char*> args = execArguments(argv);
    winsize window{};
    window.ws_row = 32;
    window.ws_col = 80;
    Terminal t;
    // In the parent, pid is the child's, or -1 when no terminal or process could be had; callers
    // check it.
    t.pid = forkpty(&t.master, nullptr, nullptr, &window);
    if (t.pid == 0) {
        if (inChild)
            inChild();
        execv(args[0], args.data());
        // Reached only when execv fails. _exit leaves the stdio buffers copied from the parent
        // unflushed, and 127 is the shell's status for a command that cannot be run.
        _exit(127);
    }
    return t;
}

bool readScreen(Terminal& t, std::chrono::milliseconds wait)
{
    pollfd p{t.master, POLLIN, 0};
    // Silence within the wait is not an end, so a timeout returns true and the caller decides how
    // long to go on.
    if (poll(&p, 1, static_cast<int>(wait.count())) <= 0)
        return true;
    char buf[4096];
    const ssize_t n = read(t.master, buf, sizeof buf);
    // On Linux, reading the master fails with EIO once no process holds the other side open, so an
    // error here counts as closed.
    if (n <= 0)
        return false;
    t.screen.append(buf, static_cast<size_t>(n));
    return true;
}

bool waitFor(Terminal& t, const std::string& text)
{
    const auto deadline = Clock::now() + hangPatience();
    for (;;) {
        // The search starts again from readUpTo after each read, so a text split between two reads
        // is still found.
        const size_t at = t.screen.find(text, t.readUpTo);
        if (at != std::string::npos) {
            // Moves past the match, so each appearance answers one wait: a two-character prompt
            // found at 10 sets readUpTo to 12.
            t.readUpTo = at + text.size();
            return true;
        }
        if (Clock::now() > deadline || !readScreen(t, std::chrono::milliseconds(50)))
            return false;
    }
}

void drainScreen(Terminal& t)
{
    // Starting one above the size makes the first pass run; the loop ends after a 50 ms read that
    // adds nothing.
    for (size_t before = t.screen.size() + 1; t.master >= 0 && before != t.screen.size();) {
        before = t.screen.size();
        if (!readScreen(t, std::chrono::milliseconds(50)))
            return;
    }
}

void type(Terminal& t, const std::string& keys)
{
    for (size_t done = 0; done < keys.size();) {
        const ssize_t n = write(t.master, keys.data() + done, keys.size() - done);
        if (n <= 0) {
            ADD_FAILURE() << "the terminal took no more keys";
            return;
        }
        // A write may take only part of the keys; the next pass sends the rest.
        done += static_cast<size_t>(n);
    }
}

void hangUp(Terminal& t)
{
    close(t.master);
    // The -1 tells drainScreen and waitForExit that there is nothing left to read.
    t.master = -1;
}

int waitForExit(Terminal& t)
{
    const auto deadline = Clock::now() + hangPatience();
    int status = 0;
    bool killed = false;
    while (!killed && waitpid(t.pid, &status, WNOHANG) != t.pid) {
        if (Clock::now() > deadline) {
            kill(t.pid, SIGKILL);
            waitpid(t.pid, &status, 0);
            killed = true;
        }
        // Reading while waiting keeps the program from blocking on a full terminal; with the
        // terminal closed, a short sleep keeps the loop from spinning.
        if (t.master < 0 || !readScreen(t, std::chrono::milliseconds(20)))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (t.master >= 0) {
        // Output written just before the exit may still be unread, so it is collected before the
        // close.
        drainScreen(t);
        hangUp(t);
    }
    // A kill by this function gives -1, not the 137 (128 + 9) that its SIGKILL would give.
    return killed ? -1 : exitStatus(status);
}

bool waitUntilReading(pid_t pid, std::chrono::milliseconds patience)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/syscall";
    const auto deadline = Clock::now() + patience;
    while (Clock::now() < deadline) {
        std::ifstream file(path);
        std::string number;
        std::string fd;
        // The file holds the number of the system call the process is blocked in, then its
        // arguments in hexadecimal, so 0x0 is descriptor 0. A running process shows the word
        // "running", which never matches.
        if (file >> number >> fd && number == std::to_string(SYS_read) && fd == "0x0")
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

namespace {

// A count from the process's /proc/PID/io: "syscr:" for its reads, "syscw:" for its writes.
long ioCount(pid_t pid, const std::string& name)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/io");
    for (std::string field; file >> field;) {
        long count = 0;
        if (field == name && file >> count)
            return count;
    }
    // Reached when the file cannot be opened, as after the process is gone, or lacks the field.
    return -1;
}

} // namespace

long readsDone(pid_t pid)
{
    return ioCount(pid, "syscr:");
}

long writesDone(pid_t pid)
{
    return ioCount(pid, "syscw:");
}
