#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Usage: scripts/sort-archives.py ARCHIVE...: rewrites each ZIP and .tar.gz with its entries in
# name order, every entry kept as it was (name, time, mode, owner, contents). cpack writes them
# in the order the file system lists a folder, which differs from one file system to the next;
# in name order, an archive is the same from any machine.
import gzip
import io
import sys
import tarfile
import zipfile


def sort_zip(path):
    with zipfile.ZipFile(path) as old:
        entries = [(info, old.read(info)) for info in old.infolist()]
    with zipfile.ZipFile(path, "w") as new:
        for info, data in sorted(entries, key=lambda entry: entry[0].filename):
            new.writestr(info, data, compresslevel=9)


def sort_tarball(path):
    with tarfile.open(path, "r:gz") as old:
        entries = [(member, old.extractfile(member).read() if member.isfile() else None)
                   for member in old.getmembers()]
    tar = io.BytesIO()
    with tarfile.open(fileobj=tar, mode="w", format=tarfile.PAX_FORMAT) as new:
        for member, data in sorted(entries, key=lambda entry: entry[0].name):
            new.addfile(member, None if data is None else io.BytesIO(data))
    # No name and no time in the gzip header: those would be the machine's.
    with open(path, "wb") as out:
        with gzip.GzipFile(filename="", mode="wb", fileobj=out, mtime=0, compresslevel=9) as packed:
            packed.write(tar.getvalue())


for archive in sys.argv[1:]:
    if archive.endswith(".zip"):
        sort_zip(archive)
    elif archive.endswith(".tar.gz"):
        sort_tarball(archive)
    else:
        sys.exit(f"sort-archives: {archive} is neither a ZIP nor a .tar.gz")
