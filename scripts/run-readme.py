#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs every command block of README.md as a user would type it: each section in a fresh
clone of the last commit, its blocks in order, each block in a new shell. Only what a machine
forces is adapted: HOME is a temporary folder (but for the caches of what npm downloads and Zig
builds, which only save time and stay the machine's), sudo is dropped when running as root, apt
waits for the lock of another install, and every block reads a short scripted game on standard
input. A block after the marker "<!-- output -->" only shows output and is not run; the block
that runs the whole test suite (scripts/test-all.sh) is CI itself and is not run.
Sections run side by side. Fails naming the block and showing its output.
Usage: scripts/run-readme.py WORK_DIR"""
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import time

# Three coins, at most one a turn: the user takes the first and the last, then quits.
SCRIPTED_GAME = "n\n3\nm\n1\np\n1\n1\nc\nq\n"
OUTPUT_MARKER = "<!-- output -->"
BLOCK_PATIENCE = 1200  # seconds


def sections(readme):
    """The README's command blocks as (section, [block, ...]), in the README's order."""
    found = []
    title = "(top)"
    blocks = []
    lines = readme.splitlines()
    i = 0
    shows_output = False
    while i < len(lines):
        line = lines[i]
        if line.startswith("## "):
            found.append((title, blocks))
            title, blocks = line[3:], []
        elif line.strip() == OUTPUT_MARKER:
            shows_output = True
        elif line.startswith("    ") and (i == 0 or lines[i - 1].strip() in ("", OUTPUT_MARKER)):
            block = []
            while i < len(lines) and (lines[i].startswith("    ") or lines[i].strip() == ""):
                block.append(lines[i][4:])
                i += 1
            while block and block[-1] == "":
                block.pop()
            if not shows_output:
                blocks.append("\n".join(block))
            shows_output = False
            continue
        elif line.strip():
            shows_output = False
        i += 1
    found.append((title, blocks))
    return [(t, b) for t, b in found if b]


def adapted(block):
    if os.geteuid() == 0:
        block = re.sub(r"(^|&& |\| |; )sudo ", r"\1", block, flags=re.M)
    # Another install on this machine holds the package manager's lock for a while: wait for it.
    return re.sub(r"\bapt(-get)? install ", r"apt\1 -o DPkg::Lock::Timeout=600 install ", block)


def run_section(source, work, index, title, blocks):
    folder = os.path.join(work, f"section{index}")
    home = os.path.join(folder, "home")
    clone = os.path.join(folder, "lastcoin")
    os.makedirs(home)
    subprocess.run(["git", "clone", "-q", source, clone], check=True)
    real_home = os.path.expanduser("~")
    environment = dict(os.environ, HOME=home, npm_config_cache=os.path.join(real_home, ".npm"),
                       ZIG_GLOBAL_CACHE_DIR=os.path.join(real_home, ".cache", "zig"))
    results = []
    for block in blocks:
        if "scripts/test-all.sh" in block:
            results.append((block, "skipped: this is CI itself", 0))
            continue
        start = time.monotonic()
        try:
            done = subprocess.run(["bash", "-e", "-c", adapted(block)], cwd=clone, env=environment,
                                  input=SCRIPTED_GAME, text=True, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, timeout=BLOCK_PATIENCE)
            output, status = done.stdout, done.returncode
        except subprocess.TimeoutExpired as e:
            output = e.stdout if isinstance(e.stdout, str) else (e.stdout or b"").decode(errors="replace")
            status = -1
        seconds = time.monotonic() - start
        results.append((block, f"{seconds:.0f} s", status))
        if status != 0:
            return title, results, output
    return title, results, None


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    work = os.path.abspath(sys.argv[1])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    with open(os.path.join(here, "README.md"), encoding="utf-8") as f:
        found = sections(f.read())
    failed = False
    with concurrent.futures.ThreadPoolExecutor(max_workers=len(found)) as pool:
        runs = [pool.submit(run_section, here, work, i, title, blocks) for i, (title, blocks) in enumerate(found)]
        for run in runs:
            title, results, failure = run.result()
            for block, note, status in results:
                first = block.splitlines()[0]
                print(f"{'ok  ' if status == 0 else 'FAIL'} [{title}] {first} ({note})")
            if failure is not None:
                failed = True
                print(f"The block above, in section '{title}', exited with status {results[-1][2]}. Its output:")
                print(failure[-20000:])
    blocks = sum(len(b) for _, b in found)
    print(f"README: {blocks} blocks in {len(found)} sections; {'a block failed' if failed else 'every block ran'}")
    sys.exit(1 if failed else 0)


main()
