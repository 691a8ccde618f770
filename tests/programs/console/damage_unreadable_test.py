#!/usr/bin/env python3
"""ScourwellCmd.exe /degats on a disk holding many entries nobody can read, under Wine:
120 files of a destroyed document's size and 30 folders, made unreadable on the Linux
side (mode 000), as users may make theirs. The run names the first 100 only, on the
console and in the journal, says how many more there are, counts them all in its
summary and gives 2; a destroyed document is still named.

    damage_unreadable_test.py CLEANER.exe SF.DAT PREFIX EMULATOR...

As in unlisted_test.py, the cleaner runs in a copy of the prefix whose own server runs
without root's right to pass over a file's mode. The copy's Z: (the whole Linux file
system, a fixed drive for Wine) is pointed at a folder standing for a second disk.
"""
import os
import re
import shutil
import subprocess
import sys

from cleaner_script import check, write
from unlisted_test import WITHOUT_ROOTS_RIGHTS, clean_up, copied_prefix, with_prefix

DESTROYED = b"DATA Error [47 0F 94 93 F4 K5]"
UNREAD_FILES, UNLISTED_FOLDERS, NAMED = 120, 30, 100


def unreadable_lines(text):
    return [line for line in text.split("\n")
            if line.startswith("Fichier non lu (documents détruits) : ") or line.startswith("Dossier non parcouru")]


def summary_count(text, label):
    found = re.search("^" + re.escape(label) + " : ([0-9]+)$", text, re.MULTILINE)
    return int(found.group(1)) if found else 0


def main():
    cleaner, signatures, prefix, emulator = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    root, copy = copied_prefix(prefix, "unreadable")
    locked = []
    try:
        disk = os.path.join(root, "disque")
        z = os.path.join(copy, "dosdevices", "z:")
        if os.path.lexists(z):
            os.remove(z)
        os.symlink(disk, z)
        bin_dir = os.path.join(copy, "drive_c", "scourwell-bin")
        os.makedirs(bin_dir)
        shutil.copy(cleaner, os.path.join(bin_dir, "ScourwellCmd.exe"))
        shutil.copy(signatures, os.path.join(bin_dir, "sf.dat"))
        write(os.path.join(disk, "Users", "Jean", "rapport.doc"), DESTROYED + b"\r\n")
        for number in range(UNREAD_FILES):
            path = os.path.join(disk, "Users", "Jean", "Prive", "doc%03d.doc" % number)
            write(path, DESTROYED)
            locked.append(path)
        for number in range(UNLISTED_FOLDERS):
            path = os.path.join(disk, "Users", "Paul", "prive%02d" % number)
            os.makedirs(path)
            locked.append(path)
        for path in locked:
            os.chmod(path, 0)

        run = subprocess.run(WITHOUT_ROOTS_RIGHTS + with_prefix(emulator, copy) +
                             [os.path.join(bin_dir, "ScourwellCmd.exe"), "/degats",
                              "/journal:C:\\scourwell-bin\\PC.log"],
                             cwd=bin_dir, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=540)
        out = run.stdout.decode("utf-8", "replace").replace("\r\n", "\n")
        with open(os.path.join(bin_dir, "PC.log"), "rb") as kept:
            journal = kept.read().decode("utf-8-sig").replace("\r\n", "\n")

        unread = summary_count(out, "Fichiers non lus (documents détruits)")
        unlisted = summary_count(out, "Dossiers non parcourus (documents détruits)")
        check(unread >= UNREAD_FILES and unlisted >= UNLISTED_FOLDERS,
              "not every unreadable entry counted: %d files, %d folders" % (unread, unlisted), out)
        more = "... et %d autres dossiers non parcourus ou fichiers non lus, non nommés (100 au plus le sont)\n" % (
            unread + unlisted - NAMED)
        for text, where in ((out, "output"), (journal, "journal")):
            check(len(unreadable_lines(text)) == NAMED,
                  "%d unreadable entries named in the %s" % (len(unreadable_lines(text)), where), text)
            check(more in text, "the %s does not say how many more there are" % where, text)
            check("Document détruit par le virus : Z:\\Users\\Jean\\rapport.doc\n" in text,
                  "the destroyed document is not named in the " + where, text)
        check(run.returncode == 2, "exit code %d, not 2" % run.returncode, out)
        print(out)
    finally:
        clean_up(root, copy, locked)


if __name__ == "__main__":
    main()
