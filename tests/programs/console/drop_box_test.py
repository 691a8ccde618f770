#!/usr/bin/env python3
"""ScourwellCmd.exe /bilan: under Wine, on a drop box that others can write to: an empty
one is said (2), and what is no journal (a link to an endless device, a named pipe)
is named and never read or waited on, while the journals beside it keep their lines.

    drop_box_test.py CLEANER.exe SF.DAT PREFIX EMULATOR...

The links and the pipe are made on the Linux side, which the Windows tests cannot
reach; Wine shows a link to a device as a plain file, so that only the bound on what a
journal is read for stops its reading there.
"""
import os
import shutil
import subprocess
import sys
import tempfile

from cleaner_script import check, windows_path

BLOCK = ("\ufeff===== Brindlecove Scourwell =====\r\nMachine : PC-COMPTA\r\nCompte : X\\Y\r\n"
         "Date : 2026-12-15 08:00:00\r\nVersion : 1.0.0\r\nSignatures (SHA-256) : 00\r\n"
         "Mode : nettoyage\r\n\r\nRésumé :\r\nFichiers infectés trouvés : 1\r\n"
         "Fichiers infectés supprimés : 0\r\nFichiers infectés restants : 1\r\nFichiers non lus : 0\r\n"
         "Code de sortie : 3\r\n"
         "===== fin =====\r\n").encode("utf-8")


def run(emulator, cleaner, box):
    done = subprocess.run(emulator + [cleaner, "/bilan:" + windows_path(box)], capture_output=True,
                          timeout=120)
    return done.returncode, (done.stdout + done.stderr).decode("utf-8", "replace")


def main():
    cleaner, emulator = sys.argv[1], sys.argv[4:]
    root = tempfile.mkdtemp(prefix="scourwell-dropbox-", dir="/tmp")
    try:
        box = os.path.join(root, "journaux")
        os.mkdir(box)
        code, output = run(emulator, cleaner, box)
        check(code == 2, "an empty drop box gives 2, not %d" % code, output)
        check("Aucun journal dans le dossier" in output, "an empty drop box is said", output)

        with open(os.path.join(box, "PC-COMPTA.log"), "wb") as journal:
            journal.write(BLOCK)
        os.symlink("/dev/zero", os.path.join(box, "zero.log"))
        os.mkfifo(os.path.join(box, "tube.log"))
        try:
            code, output = run(emulator, cleaner, box)
        except subprocess.TimeoutExpired:
            check(False, "/bilan: waited on what is no journal", "")
        check(code == 2, "what is no journal gives 2, not %d" % code, output)
        check("\nPC-COMPTA;" in output, "the journal beside them keeps its line", output)
        for name in ("zero.log", "tube.log"):
            check(name in output, name + " is named", output)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    print("passed")


main()
