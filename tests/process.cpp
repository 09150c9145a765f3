#include "process.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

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

// The input goes through a file, so that the program reads it at its own pace while both
// of its output streams are drained here.
int inputFile(const std::vector<Piece>& input)
{
    char path[] = "/tmp/lastcoin-input-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return -1;
    unlink(path);
    for (const Piece& piece : input)
        for (size_t i = 0; i < piece.times; ++i)
            if (!writeAll(fd, piece.text))
                return -1;
    lseek(fd, 0, SEEK_SET);
    return fd;
}

// Appends what the pipe holds now; false once it is closed.
bool readAvailable(int fd, std::string& text)
{
    char buf[65536];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0)
            text.append(buf, static_cast<size_t>(n));
        else
            return n < 0 && errno == EAGAIN;
    }
}

// Collects both output streams until the program exits. Processes it started may keep
// the pipes open after it (as Wine's helpers do), so the end of the pipes is not awaited.
int collect(pid_t pid, int out, int err, ProcessResult& result)
{
    fcntl(out, F_SETFL, O_NONBLOCK);
    fcntl(err, F_SETFL, O_NONBLOCK);
    pollfd fds[] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    for (;;) {
        poll(fds, 2, 10);
        readAvailable(out, result.output);
        readAvailable(err, result.errors);
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, WNOHANG, &usage) == pid) {
            readAvailable(out, result.output);
            readAvailable(err, result.errors);
            result.peakKilobytes = usage.ru_maxrss;
            return status;
        }
    }
}

} // namespace

ProcessResult runProgram(const std::vector<std::string>& argv, const std::vector<Piece>& input)
{
    ProcessResult result{-1, "", "", 0};
    const int in = inputFile(input);
    int out[2];
    int err[2];
    if (in < 0 || pipe(out) != 0 || pipe(err) != 0)
        return result;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        execv(args[0], args.data());
        _exit(127);
    }
    close(in);
    close(out[1]);
    close(err[1]);
    const int status = collect(pid, out[0], err[0], result);
    close(out[0]);
    close(err[0]);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}
