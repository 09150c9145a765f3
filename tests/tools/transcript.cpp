// SPDX-License-Identifier: MIT
// Records what a Linux terminal shows while keys are typed to a program, for the browser tests
// to hold the page to. Usage: lastcoin_transcript PROGRAM [--ahead KEYS] KEYS...
// Keys given with --ahead are typed before the program starts; each other step is typed once
// the program waits in a read, as a user types at a prompt. Prints, as JSON, the screen before
// each step and at the end (one string a line, as xterm.js gives it, empty lines at the end left
// out), the cursor's place at the end, and the exit status.
#include "terminal.h"

#include <cstdio>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Rows = std::vector<std::string>;

struct Screen {
    Rows rows{""};
    size_t row = 0;
    size_t col = 0;
};

void newLine(Screen& s)
{
    ++s.row;
    if (s.rows.size() <= s.row)
        s.rows.resize(s.row + 1);
}

// The text as a terminal lays it out, a line to a row however long it is: the page's tests join
// the rows that a narrow terminal wraps.
Screen render(const std::string& text)
{
    Screen s;
    for (const char ch : text) {
        if (ch == '\r') {
            s.col = 0;
        } else if (ch == '\n') {
            newLine(s);
        } else if (ch == '\b') {
            s.col = s.col > 0 ? s.col - 1 : 0;
        } else if (static_cast<unsigned char>(ch) >= ' ') {
            std::string& line = s.rows[s.row];
            if (line.size() <= s.col)
                line.resize(s.col + 1, ' ');
            line[s.col++] = ch;
        }
    }
    return s;
}

Rows trimmed(Rows rows)
{
    while (!rows.empty() && rows.back().empty())
        rows.pop_back();
    return rows;
}

std::string json(const std::string& text)
{
    std::string out = "\"";
    for (const char ch : text) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (static_cast<unsigned char>(ch) < ' ') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", ch);
            out += escaped;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

std::string json(const Rows& rows)
{
    std::string out = "[";
    for (size_t i = 0; i < rows.size(); ++i)
        out += (i > 0 ? "," : "") + json(rows[i]);
    return out + "]";
}

// How the terminal echoes keys typed ahead: printable keys, and Enter as a line end.
std::string echoOf(const std::string& keys)
{
    std::string shown;
    for (const char key : keys)
        shown += key == '\r' ? std::string("\r\n") : std::string(1, key);
    return shown;
}

int fail(const std::string& why)
{
    std::fprintf(stderr, "lastcoin_transcript: %s\n", why.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    const bool echo = !(argc > 1 && std::string(argv[1]) == "--no-echo");
    const int first = echo ? 1 : 2;
    if (argc <= first)
        return fail("usage: lastcoin_transcript [--no-echo] PROGRAM [--ahead KEYS] KEYS...");
    std::string ahead;
    std::vector<std::string> steps;
    for (int i = first + 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--ahead" && i + 1 < argc)
            ahead += argv[++i];
        else
            steps.emplace_back(argv[i]);
    }
    // The program starts only once the keys typed ahead are in the terminal.
    int go[2];
    if (pipe(go) != 0)
        return fail("no pipe");
    Terminal t = startInTerminal({argv[first]}, [go, echo] {
        termios settings{};
        if (!echo && tcgetattr(STDIN_FILENO, &settings) == 0) {
            settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            tcsetattr(STDIN_FILENO, TCSANOW, &settings);
        }
        char ready = 0;
        close(go[1]);
        if (read(go[0], &ready, 1) != 1)
            _exit(127);
        close(go[0]);
    });
    close(go[0]);
    if (t.pid < 0)
        return fail("no terminal");
    type(t, ahead);
    // Keys typed while no program runs show at once; the kernel may echo them later, after the
    // program's first output, unless the program starts only once they show.
    if (echo && !ahead.empty() && !waitFor(t, echoOf(ahead)))
        return fail("the keys typed ahead were not echoed");
    if (write(go[1], "", 1) != 1)
        return fail("the program did not start");
    close(go[1]);

    std::vector<Rows> snapshots;
    std::vector<std::string> written;
    size_t shown = 0;
    long reads = 0;
    for (const std::string& keys : steps) {
        // Waits until the read that took the last step's keys has returned and the next one waits.
        const auto deadline = std::chrono::steady_clock::now() + hangPatience();
        while (!(waitUntilReading(t.pid, std::chrono::milliseconds(20)) && readsDone(t.pid) > reads)) {
            if (std::chrono::steady_clock::now() > deadline || readsDone(t.pid) < 0)
                return fail("the program did not wait for input before " + json(keys));
        }
        drainScreen(t);
        snapshots.push_back(trimmed(render(t.screen).rows));
        written.push_back(t.screen.substr(shown));
        shown = t.screen.size();
        reads = readsDone(t.pid);
        type(t, keys);
    }
    const int status = waitForExit(t);
    if (status < 0)
        return fail("the program did not end");
    const Screen last = render(t.screen);
    written.push_back(t.screen.substr(shown));

    std::string out = "{\"snapshots\":[";
    for (size_t i = 0; i < snapshots.size(); ++i)
        out += (i > 0 ? "," : "") + json(snapshots[i]);
    out += "],\"final\":" + json(last.rows) + ",\"cursor\":[" + std::to_string(last.row) + "," +
           std::to_string(last.col) + "],\"status\":" + std::to_string(status) + ",\"written\":" + json(written) +
           "}\n";
    std::fputs(out.c_str(), stdout);
    return 0;
}
