#!/usr/bin/env python3
"""ScourwellCmd.exe /bilan: under Wine, on a drop box that others can write to.

    drop_box_test.py CASE CLEANER.exe SF.DAT PREFIX EMULATOR...

CASE is one of the functions below named case_*. The links and the pipe are made on the
Linux side, which the Windows tests cannot reach; Wine shows a link to a device as a
plain file, so that only the bound on what a journal is read for stops its reading
there.
"""
import datetime
import os
import shutil
import subprocess
import sys
import tempfile

from cleaner_script import check, windows_path


def block(machine, date, found, removed, remaining, code):
    return ("===== Brindlecove Scourwell =====\r\nMachine : %s\r\nCompte : X\\Y\r\n"
            "Date : %s\r\nVersion : 1.0.0\r\nSignatures (SHA-256) : 00\r\n"
            "Mode : nettoyage\r\n\r\nRésumé :\r\nFichiers infectés trouvés : %d\r\n"
            "Fichiers infectés supprimés : %d\r\nFichiers infectés restants : %d\r\nFichiers non lus : 0\r\n"
            "Code de sortie : %d\r\n"
            "===== fin =====\r\n") % (machine, date, found, removed, remaining, code)


BLOCK = ("\ufeff" + block("PC-COMPTA", "2026-12-15 08:00:00", 1, 0, 1, 3)).encode("utf-8")


def run(emulator, cleaner, box):
    done = subprocess.run(emulator + [cleaner, "/bilan:" + windows_path(box)], capture_output=True,
                          timeout=120)
    return done.returncode, (done.stdout + done.stderr).decode("utf-8", "replace")


def write(path, text):
    with open(path, "wb") as journal:
        journal.write(("\ufeff" + text).encode("utf-8"))


def case_what_is_no_journal_is_named_and_never_waited_on(emulator, cleaner, box):
    """An empty drop box is said (2), and what is no journal (a link to an endless
    device, a named pipe) is named and never read or waited on, while the journals
    beside it keep their lines."""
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


def case_a_machine_is_its_blocks_machine_line(emulator, cleaner, box):
    """A copy of PC-COMPTA's journal under another name, holding a block dated six hours
    after the table is made that says all is well, does not take the place of the code 3
    its own journal gives: the line says both that date and the other file. PC-ÉTÉ's
    blocks, written as pc-été too, in two journals, make one line."""
    now = datetime.datetime.now()
    stamp = lambda hours: (now + datetime.timedelta(hours=hours)).strftime("%Y-%m-%d %H:%M:%S")
    write(os.path.join(box, "PC-COMPTA.log"),
          block("PC-COMPTA", stamp(-30), 0, 0, 0, 0) + block("PC-COMPTA", stamp(-1), 2, 1, 1, 3))
    write(os.path.join(box, "PC-COMPTA.bak"), block("PC-COMPTA", stamp(6), 0, 0, 0, 0))
    write(os.path.join(box, "PC-ÉTÉ.log"), block("PC-ÉTÉ", stamp(-3), 1, 1, 0, 1))
    write(os.path.join(box, "pc-été.txt"), block("pc-été", stamp(-2), 0, 0, 0, 0))
    code, output = run(emulator, cleaner, box)
    rows = output.replace("\r\n", "\n").split("\n")
    compta = [row for row in rows if row.upper().startswith("PC-COMPTA;")]
    check(compta == ["PC-COMPTA;%s;2;1;1;0;;3;PC-COMPTA.log;date postérieure à ce bilan, machine aussi dans "
                     "PC-COMPTA.bak" % stamp(-1)], "PC-COMPTA's line: %r" % compta, output)
    summer = [row for row in rows if row.upper().startswith("PC-ÉTÉ;") or row.startswith("pc-été;")]
    check(len(summer) == 1, "PC-ÉTÉ is not one line: %r" % summer, output)
    check(summer[0].startswith("PC-ÉTÉ;%s;1;1;0;0;;1;PC-ÉTÉ.log;" % stamp(-3)),
          "PC-ÉTÉ's line is not its worst newest run: %r" % summer, output)
    check(summer[0].endswith("machine aussi dans pc-été.txt"), "the other file is not said", output)
    check(code == 0, "exit code %d, not 0" % code, output)


def main():
    case, cleaner, emulator = sys.argv[1], sys.argv[2], sys.argv[5:]
    root = tempfile.mkdtemp(prefix="scourwell-dropbox-", dir="/tmp")
    try:
        box = os.path.join(root, "journaux")
        os.mkdir(box)
        globals()["case_" + case](emulator, cleaner, box)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    print("passed: " + case)


main()
