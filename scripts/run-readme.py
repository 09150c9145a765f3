#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs the command blocks of README.md and of docs/*.md as a user would type them: each section
in a fresh clone of the last commit, its blocks in order, each block in a new shell. Only what a machine
forces is adapted: HOME is a temporary folder, and npm's and Zig's caches are those the
environment names (npm_config_cache, ZIG_GLOBAL_CACHE_DIR) or else the work folder's; sudo is
dropped when running as root; apt waits for the lock of another install; every block reads a
short scripted game on standard input. A section that installs into the system (sudo) runs in a
throwaway root, an overlay of / in a mount namespace of its own, so that nothing it installs
stays. A block after the marker "<!-- output -->" only shows output and is not run; the block
that runs the whole test suite (scripts/test-all.sh) is CI itself and is not run.
Sections run side by side within the jobs CMAKE_BUILD_PARALLEL_LEVEL allows (by default one a
core), which their blocks share. Fails naming the block and showing its output.
Usage: scripts/run-readme.py WORK_DIR [--here] [--only SECTION... | --except SECTION...]
--here runs the sections in this tree rather than in clones (their results stay here); --only
and --except choose sections by their titles. Each section's clone is WORK_DIR/SLUG/lastcoin,
SLUG its title in lower case with dashes."""
import argparse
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


def sections(readme, top):
    """The file's command blocks as (section, [block, ...]), in its order; top is the title of
    what comes before its first section."""
    found = []
    title = top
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


def adapted(block, as_root):
    if as_root:
        block = re.sub(r"(^|&& |\| |; )sudo ", r"\1", block, flags=re.M)
    # Another install on this machine holds the package manager's lock for a while: wait for it.
    return re.sub(r"\bapt(-get)? install ", r"apt\1 -o DPkg::Lock::Timeout=600 install ", block)


def slug(title):
    return re.sub(r"[^a-z0-9]+", "-", title.lower()).strip("-")


# Mounts an overlay of / on $1 (its changes in $1.upper), with the system's own file systems and
# the folders named after it shared as they are, and runs the block ($2) there from the same folder.
THROWAWAY_ROOT = r"""set -e
root=$1 block=$2 here=$PWD
shift 2
mkdir -p "$root" "$root.upper" "$root.work"
mount -t overlay overlay -o "lowerdir=/,upperdir=$root.upper,workdir=$root.work" "$root"
for dir in /proc /sys /dev; do mount --rbind "$dir" "$root$dir"; done
for dir in "$@"; do mkdir -p "$root$dir" && mount --bind "$dir" "$root$dir"; done
exec chroot "$root" bash -e -c 'cd "$1" && bash -e -c "$2"' sh "$here" "$block"
"""


def command(block, root, shared):
    """The shell that runs the block, in a throwaway root when one is given."""
    if root is None:
        return ["bash", "-e", "-c", block]
    fake_root = [] if os.geteuid() == 0 else ["--map-root-user"]
    return ["unshare", "--mount", *fake_root, "sh", "-c", THROWAWAY_ROOT, "sh", root, block, *shared]


def run_section(source, work, title, blocks, here, jobs):
    folder = os.path.join(work, slug(title))
    home = os.path.join(folder, "home")
    os.makedirs(home)
    if here:
        clone = source
    else:
        clone = os.path.join(folder, "lastcoin")
        subprocess.run(["git", "clone", "-q", source, clone], check=True)
    caches = {name: os.environ.get(name) or os.path.join(work, "cache", name)
              for name in ("npm_config_cache", "ZIG_GLOBAL_CACHE_DIR")}
    jobs = str(jobs)
    environment = dict(os.environ, HOME=home, CMAKE_BUILD_PARALLEL_LEVEL=jobs, CTEST_PARALLEL_LEVEL=jobs,
                       **caches)
    installs = any(re.search(r"(^|&& |\| |; )sudo ", block, flags=re.M) for block in blocks)
    root = os.path.join(folder, "root") if installs else None
    shared = [folder, *caches.values()]
    for cache in caches.values():
        os.makedirs(cache, exist_ok=True)
    results = []
    for block in blocks:
        if "scripts/test-all.sh" in block:
            results.append((block, "skipped: this is CI itself", 0))
            continue
        start = time.monotonic()
        try:
            done = subprocess.run(command(adapted(block, os.geteuid() == 0 or root is not None), root, shared), cwd=clone, env=environment,
                                  input=SCRIPTED_GAME, text=True, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, timeout=BLOCK_PATIENCE)
            output, status = done.stdout, done.returncode
        except subprocess.TimeoutExpired as e:
            output = e.stdout if isinstance(e.stdout, str) else (e.stdout or b"").decode(errors="replace")
            status = -1
        seconds = time.monotonic() - start
        where = ", in a throwaway root" if root else ""
        results.append((block, f"{seconds:.0f} s{where}", status))
        if status != 0:
            return title, results, output
    return title, results, None


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("work")
    parser.add_argument("--here", action="store_true")
    chosen = parser.add_mutually_exclusive_group()
    chosen.add_argument("--only", nargs="+", metavar="SECTION")
    chosen.add_argument("--except", dest="but", nargs="+", metavar="SECTION")
    args = parser.parse_args()
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    found = []
    docs = sorted(f"docs/{name}" for name in os.listdir(os.path.join(here, "docs")) if name.endswith(".md"))
    for name in ["README.md", *docs]:
        with open(os.path.join(here, name), encoding="utf-8") as f:
            found += sections(f.read(), "(top)" if name == "README.md" else f"({name})")
    titles = [title for title, _ in found]
    for title in (args.only or args.but or []):
        if title not in titles:
            sys.exit(f"The README has no section '{title}': it has {', '.join(titles)}")
    found = [(t, b) for t, b in found if (args.only is None or t in args.only) and t not in (args.but or [])]
    budget = int(os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or os.cpu_count() or 1)
    side_by_side = max(1, min(budget, len(found)))
    failed = False
    with concurrent.futures.ThreadPoolExecutor(max_workers=side_by_side) as pool:
        runs = [pool.submit(run_section, here, work, title, blocks, args.here, max(1, budget // side_by_side))
                for title, blocks in found]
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
