#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Plays keystrokes to the native lastcoin on a Linux pseudo-terminal and prints, as JSON,
the screen before each step and at the end, and how the program ended.

Reads {"program": path, "steps": [{"keys": str, "ahead": bool}]} on standard input. A step
is typed once the program waits in a read, as a user types at a prompt; steps marked
"ahead" are typed before the program starts. The screen is the terminal's text, one string
a row as xterm.js gives it, blanks written by the program kept and empty rows at the end dropped,
and the cursor's place at the end."""
import fcntl, json, os, pty, select, signal, struct, sys, termios, time

def render(data, columns=80):
    rows, row, col = [[]], 0, 0
    for ch in data.decode("utf-8", "replace"):
        if ch == "\r":
            col = 0
        elif ch == "\n":
            row += 1
            rows.extend([] for _ in range(row + 1 - len(rows)))
        elif ch == "\b":
            col = max(0, col - 1)
        elif ch >= " ":
            if col == columns:
                row, col = row + 1, 0
                rows.extend([] for _ in range(row + 1 - len(rows)))
            line = rows[row]
            line.extend(" " * (col + 1 - len(line)))
            line[col] = ch
            col += 1
    return ["".join(line) for line in rows], [row, col]

def trimmed(rows):
    while rows and not rows[-1]:
        rows = rows[:-1]
    return rows

def waiting_in_read(pid):
    try:
        with open(f"/proc/{pid}/syscall") as f:
            fields = f.read().split()
    except OSError:
        return False
    return len(fields) > 1 and fields[0] in ("0", "63") and fields[1] == "0x0"

def reads_done(pid):
    with open(f"/proc/{pid}/io") as f:
        return int(next(line for line in f if line.startswith("syscr:")).split()[1])

# What the program wrote reaches the master side a moment after the write: the terminal
# passes it on in the background, so the output counts as complete once it has been quiet.
def drain(fd, screen):
    while select.select([fd], [], [], 0.05)[0]:
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            return
        if not chunk:
            return
        screen.extend(chunk)

def main():
    request = json.load(sys.stdin)
    steps = request["steps"]
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 32, 80, 0, 0))
    for step in (s for s in steps if s.get("ahead")):
        os.write(master, step["keys"].encode())
    pid = os.fork()
    if pid == 0:
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        for fd in (0, 1, 2):
            os.dup2(slave, fd)
        os.execv(request["program"], [request["program"]])
    os.close(slave)
    fcntl.fcntl(master, fcntl.F_SETFL, os.O_NONBLOCK)
    screen, snapshots, status = bytearray(), [], None
    deadline = time.monotonic() + 10
    reads = 0
    for step in (s for s in steps if not s.get("ahead")):
        # Waits until the read that took the last step's keys has returned and the next one waits.
        while not (waiting_in_read(pid) and reads_done(pid) > reads):
            if time.monotonic() > deadline or os.waitpid(pid, os.WNOHANG)[0] == pid:
                sys.exit("lastcoin did not wait for input before: " + json.dumps(step["keys"]))
            time.sleep(0.005)
        drain(master, screen)
        snapshots.append(trimmed(render(bytes(screen))[0]))
        reads = reads_done(pid)
        os.write(master, step["keys"].encode())
    while True:
        drain(master, screen)
        done, code = os.waitpid(pid, os.WNOHANG)
        if done == pid:
            status = os.waitstatus_to_exitcode(code)
            status = 128 - status if status < 0 else status
            break
        if time.monotonic() > deadline:
            os.kill(pid, signal.SIGKILL)
            sys.exit("lastcoin did not end")
        time.sleep(0.005)
    time.sleep(0.05)
    drain(master, screen)
    rows, cursor = render(bytes(screen))
    json.dump({"snapshots": snapshots, "final": rows, "cursor": cursor, "status": status}, sys.stdout)

main()
