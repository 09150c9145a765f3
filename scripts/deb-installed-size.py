#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Usage: scripts/deb-installed-size.py DEB...: sets each Debian package's Installed-Size from its
# files alone, as dpkg-gencontrol counts it (each file rounded up to a KiB, any other entry one
# KiB, the top folder among them). cpack adds the sizes the file system gives its folders (4 KiB each on ext4, next to
# nothing on tmpfs), so that the same files would make another package on another file system.
# Everything else in the package is kept byte for byte, times and owners included.
import gzip
import io
import math
import re
import sys
import tarfile

AR_MAGIC = b"!<arch>\n"
AR_HEADER = 60


def read_ar(raw):
    """The members of an ar archive, as (header, data) in their order."""
    if not raw.startswith(AR_MAGIC):
        sys.exit("deb-installed-size: not a Debian package")
    members, at = [], len(AR_MAGIC)
    while at < len(raw):
        header = raw[at:at + AR_HEADER]
        size = int(header[48:58])
        members.append((header, raw[at + AR_HEADER:at + AR_HEADER + size]))
        at += AR_HEADER + size + size % 2
    return members


def ar_member(header, data):
    sized = header[:48] + str(len(data)).encode().ljust(10) + header[58:]
    return sized + data + (b"\n" if len(data) % 2 else b"")


def installed_kib(data_tar):
    with tarfile.open(fileobj=io.BytesIO(gzip.decompress(data_tar))) as tar:
        # The top folder, which the archive may leave out, counts as one more entry.
        return 1 + sum(math.ceil(entry.size / 1024) if entry.isfile() else 1
                       for entry in tar.getmembers() if entry.name not in (".", "./"))


def with_installed_size(control_tar, kib):
    """The control archive again, its control file saying kib, in the same gzip and tar framing."""
    packed_at = int.from_bytes(control_tar[4:8], "little")
    with tarfile.open(fileobj=io.BytesIO(gzip.decompress(control_tar))) as old:
        entries = [(entry, old.extractfile(entry).read() if entry.isfile() else None)
                   for entry in old.getmembers()]
    tar = io.BytesIO()
    with tarfile.open(fileobj=tar, mode="w", format=tarfile.GNU_FORMAT) as new:
        for entry, data in entries:
            if entry.name.lstrip("./") == "control":
                data = re.sub(rb"(?m)^Installed-Size: .*$", b"Installed-Size: %d" % kib, data)
                entry.size = len(data)
            new.addfile(entry, None if data is None else io.BytesIO(data))
    out = io.BytesIO()
    with gzip.GzipFile(filename="", mode="wb", fileobj=out, mtime=packed_at, compresslevel=9) as packed:
        packed.write(tar.getvalue())
    return out.getvalue()


def set_installed_size(path):
    with open(path, "rb") as deb:
        members = read_ar(deb.read())
    named = {header[:16].rstrip().rstrip(b"/"): data for header, data in members}
    if b"control.tar.gz" not in named or b"data.tar.gz" not in named:
        sys.exit(f"deb-installed-size: {path} has no control.tar.gz and data.tar.gz")
    control = with_installed_size(named[b"control.tar.gz"], installed_kib(named[b"data.tar.gz"]))
    with open(path, "wb") as deb:
        deb.write(AR_MAGIC)
        for header, data in members:
            deb.write(ar_member(header, control if header.startswith(b"control.tar.gz") else data))


for package in sys.argv[1:]:
    set_installed_size(package)
