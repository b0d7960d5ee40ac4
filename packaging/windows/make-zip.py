#!/usr/bin/env python3
"""The Windows download: the programs of a Release build folder, with
LICENSE.txt, THIRD-PARTY-NOTICES.txt and README.txt (CRLF line ends), as
OUTPUT_DIR/varnhold-extract-<version>-win64.zip and its .sha256 beside it.

The same build gives the same bytes: fixed entry order, every entry dated
SOURCE_DATE_EPOCH (the last commit, from the Makefile), no owner or
permission bits, and programs without a link time in their header.

    make-zip.py RELEASE_BUILD_DIR OUTPUT_DIR
"""
import ast
import hashlib
import os
import re
import struct
import sys
import time
import zipfile

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

DESKTOP = "varnhold-extract.exe"
CLI = "varnhold-extract-cli.exe"
PROGRAMS = {
    DESKTOP: "the desktop program: pick the protected\n"
             "executable and an output folder, type the\n"
             "password and watch the progress window; pause,\n"
             "continue, cancel, or send it to the notification\n"
             "area. When files already exist in the output\n"
             "folder you decide, file by file, what happens to\n"
             "them. Failures are reported in a message box; a\n"
             "successful run ends quietly.",
    CLI: "the same engine in a console window and in\n"
         "scripts, with an exit code for each outcome.",
}


def fail(message):
    sys.exit("make-zip.py: " + message)


def project_version(build_dir):
    with open(os.path.join(build_dir, "CMakeCache.txt"), encoding="utf-8") as cache:
        for line in cache:
            if line.startswith("CMAKE_PROJECT_VERSION:"):
                return line.split("=", 1)[1].strip()
    fail(build_dir + " is not a configured build folder")


def cli_usage():
    """The command-line program's --help text, from its source, so that the
    README cannot drift from the program."""
    with open(os.path.join(SOURCE, "cli", "Options.cpp"), encoding="utf-8") as source:
        text = source.read()
    match = re.search(r"CLI_USAGE\s*=\s*((?:\s*\"(?:[^\"\\]|\\.)*\")+)\s*;", text)
    if not match:
        fail("no CLI_USAGE in cli/Options.cpp")
    return "".join(ast.literal_eval(literal) for literal in re.findall(r"\"(?:[^\"\\]|\\.)*\"", match.group(1)))


def check_no_link_time(path):
    """A PE file's header holds its link time unless the linker was told not
    to write one; with it, no two builds are alike."""
    with open(path, "rb") as program:
        header = program.read(4096)
    (pe_offset,) = struct.unpack_from("<I", header, 0x3C)
    if header[pe_offset:pe_offset + 4] != b"PE\0\0":
        fail(path + " is not a Windows program")
    (stamp,) = struct.unpack_from("<I", header, pe_offset + 8)
    if stamp != 0:
        fail(path + " carries its link time: link with -Wl,--no-insert-timestamp")


def crlf(text):
    return text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")


def read(path):
    with open(path, encoding="utf-8") as file:
        return file.read()


def main():
    if len(sys.argv) != 3:
        fail("usage: make-zip.py RELEASE_BUILD_DIR OUTPUT_DIR")
    build_dir, output_dir = sys.argv[1], sys.argv[2]
    version = project_version(build_dir)

    programs = [name for name in (DESKTOP, CLI) if os.path.isfile(os.path.join(build_dir, name))]
    if CLI not in programs:
        fail("no " + CLI + " in " + build_dir)
    if DESKTOP not in programs:
        print("make-zip.py: no " + DESKTOP + " in " + build_dir + ": the zip holds the command-line program only")
    for name in programs:
        check_no_link_time(os.path.join(build_dir, name))

    listing = "\n".join("{:<27}{}\n".format(name, PROGRAMS[name].replace("\n", "\n" + " " * 27))
                        for name in programs)
    readme = read(os.path.join(SOURCE, "packaging", "windows", "README.txt.in"))
    readme = readme.replace("@VERSION@", version).replace("@PROGRAMS@", listing).replace("@CLI_USAGE@", cli_usage())

    entries = [(name, None) for name in programs] + [
        ("README.txt", crlf(readme)),
        ("LICENSE.txt", crlf(read(os.path.join(SOURCE, "LICENSE")))),
        ("THIRD-PARTY-NOTICES.txt", crlf(read(os.path.join(build_dir, "THIRD-PARTY-NOTICES.txt")))),
    ]

    # Zip dates are local times without a zone, from 1980 on: the commit's
    # time in UTC stands for all.
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH") or time.time())
    date = max(time.gmtime(epoch)[:6], (1980, 1, 1, 0, 0, 0))

    name = "varnhold-extract-{}-win64.zip".format(version)
    os.makedirs(output_dir, exist_ok=True)
    zip_path = os.path.join(output_dir, name)
    with zipfile.ZipFile(zip_path + ".part", "w") as archive:
        for entry, data in entries:
            if data is None:
                with open(os.path.join(build_dir, entry), "rb") as program:
                    data = program.read()
            info = zipfile.ZipInfo(entry, date_time=date)
            info.create_system = 0  # MS-DOS: no Unix owner or mode bits
            info.external_attr = 0
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, data, compresslevel=9)
    os.replace(zip_path + ".part", zip_path)

    with open(zip_path, "rb") as archive:
        digest = hashlib.sha256(archive.read()).hexdigest()
    with open(zip_path + ".sha256", "w", encoding="ascii", newline="\n") as sums:
        sums.write("{}  {}\n".format(digest, name))
    print("Wrote " + zip_path + " and " + name + ".sha256")
    with zipfile.ZipFile(zip_path) as archive:
        for info in archive.infolist():
            print("  {:>10}  {}".format(info.file_size, info.filename))


if __name__ == "__main__":
    main()
