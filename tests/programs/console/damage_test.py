#!/usr/bin/env python3
"""ScourwellCmd.exe /degats: the documents the worm's payload destroyed, on two fixed
drives and in a /dossier: tree, under Wine.

    damage_test.py CASE CLEANER.exe SF.DAT PREFIX EMULATOR...

CASE is one of the functions below named case_*. Wine's Z: drive is the whole Linux
file system, and Wine calls it a fixed drive: a walk of every fixed drive would walk all
of it. So, for the few seconds the cleaner runs, this test points the prefix's Z: at a
folder of its own, which stands for a second disk, and puts it back after (ctest runs it
alone: no other test sees Z: moved). The cleaner runs from the prefix's C:, whose own
files it walks too. Wine's mount manager lists only the drives it found when the session
started, so a letter added now is reached by its path but is no fixed drive: it stands
for a network share, walked only because /dossier: names it.
"""
import os
import shutil
import subprocess
import sys
import tempfile

from cleaner_script import EICAR, check, drives_at, write

DESTROYED = b"DATA Error [47 0F 94 93 F4 K5]"


def free_letter(dosdevices):
    for letter in "stuvwxy":
        if not os.path.lexists(os.path.join(dosdevices, letter + ":")):
            return letter
    raise RuntimeError("no free drive letter in " + dosdevices)


class Drives:
    """A cleaner on the prefix's C:, a folder `disk` that Z: stands for while it runs, and
    a folder `share` under a letter of its own."""

    def __init__(self, cleaner, signatures, prefix, emulator):
        self.emulator = emulator
        self.prefix = prefix
        self.dosdevices = os.path.join(prefix, "dosdevices")
        # Under /tmp: the WoW64 runner shares it, so Wine and this script see one tree.
        self.root = tempfile.mkdtemp(prefix="scourwell-damage-", dir="/tmp")
        self.on_c = tempfile.mkdtemp(prefix="scourwell-damage-", dir=os.path.join(prefix, "drive_c"))
        self.c_name = os.path.basename(self.on_c)
        self.share_letter = free_letter(self.dosdevices).upper()
        self.bin = os.path.join(self.on_c, "bin")
        os.makedirs(self.bin)
        shutil.copy(cleaner, os.path.join(self.bin, "ScourwellCmd.exe"))
        shutil.copy(signatures, os.path.join(self.bin, "sf.dat"))
        self.disk = os.path.join(self.root, "disque")
        self.share = os.path.join(self.root, "partage")
        os.makedirs(self.disk)
        os.makedirs(self.share)
        self.journal = "C:\\" + self.c_name + "\\PC.log"

    def run(self, *arguments):
        """The cleaner with `arguments` and its journal, then /bilan: on the journal's
        folder: (exit code, output, journal text, the table's rows)."""
        with drives_at(self.prefix, {"z": self.disk, self.share_letter.lower(): self.share}):
            run = self.wine("ScourwellCmd.exe", *arguments, "/journal:" + self.journal)
            table = self.wine("ScourwellCmd.exe", "/bilan:C:\\" + self.c_name)
        output = run.stdout.decode("utf-8", "replace").replace("\r\n", "\n")
        with open(os.path.join(self.on_c, "PC.log"), "rb") as kept:
            text = kept.read().decode("utf-8-sig").replace("\r\n", "\n")
        rows = table.stdout.decode("utf-8-sig", "replace").replace("\r\n", "\n").strip().split("\n")
        return run.returncode, output, text, rows

    def wine(self, program, *arguments):
        return subprocess.run(self.emulator + [os.path.join(self.bin, program)] + list(arguments),
                              cwd=self.bin, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)

    def close(self):
        shutil.rmtree(self.root, ignore_errors=True)
        shutil.rmtree(self.on_c, ignore_errors=True)


def case_destroyed_documents_on_two_drives_and_a_share(drives):
    # C: the user's documents.
    write(os.path.join(drives.on_c, "Documents", "rapport.doc"), DESTROYED + b"\r\n")
    write(os.path.join(drives.on_c, "Documents", "intact.doc"), b"\xd0\xcf\x11\xe0 a real document" * 4)
    # Z:, the second disk: at its root, deep, other line breaks, and what is not destroyed.
    disk = drives.disk
    write(os.path.join(disk, "racine.pdf"), DESTROYED)
    write(os.path.join(disk, "Users", "Jean", "Documents", "Compta", "bilan.xls"), DESTROYED + b"\n")
    write(os.path.join(disk, "Users", "Jean", "notes.txt"), DESTROYED)
    write(os.path.join(disk, "Users", "Jean", "deux.doc"), DESTROYED + b"\r\n\r\n")
    write(os.path.join(disk, "Users", "Jean", "change.doc"), DESTROYED.replace(b"K5", b"K6"))
    write(os.path.join(disk, "Users", "Jean", "cite.doc"), b"Le ver a ecrit " + DESTROYED + b" partout.")
    write(os.path.join(disk, "Users", "Jean", "vide.doc"), b"")
    write(os.path.join(disk, "Users", "Jean", "autre.doc"), b"x" * 31)
    # Links the walk must not follow: a folder and a file outside every drive.
    outside = os.path.join(drives.root, "dehors")
    write(os.path.join(outside, "cache.doc"), DESTROYED)
    os.symlink(outside, os.path.join(disk, "Users", "Jean", "raccourci"))
    os.symlink(os.path.join(outside, "cache.doc"), os.path.join(disk, "lien.doc"))
    # The share, named by /dossier: only.
    write(os.path.join(drives.share, "service", "budget.ppt"), DESTROYED + b"\r\n")

    code, output, text, rows = drives.run("/degats", "/dossier:" + drives.share_letter + ":\\")

    lines = [line for line in output.split("\n") if line.startswith("Document détruit par le virus : ")]
    expected = sorted([
        "Document détruit par le virus : C:\\" + drives.c_name + "\\Documents\\rapport.doc",
        "Document détruit par le virus : Z:\\racine.pdf",
        "Document détruit par le virus : Z:\\Users\\Jean\\Documents\\Compta\\bilan.xls",
        "Document détruit par le virus : Z:\\Users\\Jean\\notes.txt (extension que le virus ne vise pas :"
        " le fichier a pu être renommé depuis)",
        "Document détruit par le virus : " + drives.share_letter + ":\\service\\budget.ppt",
    ])
    check(sorted(lines) == expected, "not exactly the destroyed documents: %r" % lines, output)
    check("Documents détruits par le virus : 5\n" in output, "no count of 5 in the summary", output)
    # Wine lists a link to a file as the file it leads to; once opened, it lies elsewhere.
    check("Fichier non lu (documents détruits) : Z:\\lien.doc\n" in output, "the file link is not named",
          output)
    check("Dossier non parcouru" not in output, "a folder was passed over", output)
    check(code == 0, "exit code %d, not the run's 0" % code, output)
    for line in expected:
        check(line + "\n" in text, "the journal lacks " + line, text)
    check("Documents détruits par le virus : 5\n" in text, "the journal lacks the count", text)
    check("dossiers parcourus" not in text, "progress went to the journal", text)
    check(rows[0].split(";")[6] == "documents détruits", "no column in /bilan:", "\n".join(rows))
    check(len(rows) == 2 and rows[1].split(";")[6] == "5" and rows[1].split(";")[7] == "0",
          "the table's line does not say 5 documents and code 0", "\n".join(rows))
    # Nothing was changed.
    with open(os.path.join(disk, "Users", "Jean", "change.doc"), "rb") as kept:
        check(kept.read() == DESTROYED.replace(b"K5", b"K6"), "a file changed", output)
    return output, text, rows


# A name made on the Linux side that would close the block with a clean summary of its
# own, were it printed as it is. Wine lists it, and names with ESC or BEL, as they are,
# but cannot open them: they are named as not read.
FORGED = ("x\nRésumé :\nFichiers infectés trouvés : 0\nFichiers infectés restants : 0\n"
          "Code de sortie : 0 (aucun fichier infecté, tout a été analysé)\n===== fin =====\ny.doc")
STEERING = "a\x1b[2Jb\x07.doc"
# Windows opens a name with a line separator and a right-to-left override: it is read.
TURNING = "a\u2028b\u202ec.exe"


def named_line(output, path):
    """The line of `output` that names `path` among the documents destroyed or not read."""
    for head in ("Document détruit par le virus : ", "Fichier non lu (documents détruits) : "):
        if "\n" + head + path + "\n" in output:
            return True
    return False


def case_a_name_that_forges_lines_prints_escaped_on_one_line(drives):
    write(os.path.join(drives.disk, FORGED), DESTROYED)
    write(os.path.join(drives.disk, STEERING), DESTROYED)
    write(os.path.join(drives.share, TURNING), EICAR)

    code, output, text, rows = drives.run("/degats", "/dossier:" + drives.share_letter + ":\\")

    forged = "Z:\\" + FORGED.replace("\n", "\\x0A")
    check(named_line(output, forged), "the forged name is not one escaped line", output)
    check(named_line(text, forged), "the journal lacks the forged name's escaped line", text)
    check(named_line(output, "Z:\\a\\x1B[2Jb\\x07.doc"), "ESC and BEL are not printed escaped", output)
    check("\x1b" not in output and "\x07" not in output, "a control character reached the console", output)
    hit = "trouvé dans " + drives.share_letter + ":\\a\\u2028b\\u202Ec.exe\n"
    check(hit in output and hit in text, "the infected file's name is not printed escaped", output)
    check("\u2028" not in output and "\u202e" not in output, "a separator or override was printed", output)
    lines, journal_lines = output.split("\n"), text.split("\n")
    check(lines.count("===== fin =====") == 0 and lines.count("Résumé :") == 1,
          "a name made a line of its own", output)
    check(journal_lines.count("===== fin =====") == 1 and journal_lines.count("Résumé :") == 1,
          "a name made a line of the journal", text)
    check(code == 1, "exit code %d, not 1 (an infected file found)" % code, output)
    # machine;date;trouvés;supprimés;restants;non lus;documents détruits;code;journal;remarques
    fields = rows[1].split(";") if len(rows) == 2 else []
    check(len(fields) == 10 and fields[2] == "1" and fields[7] == "1",
          "the table does not show the machine's true count and code 1", "\n".join(rows))
    return output, text, rows


def main():
    case, cleaner, signatures, prefix, emulator = (sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4],
                                                   sys.argv[5:])
    drives = Drives(cleaner, signatures, prefix, emulator)
    try:
        output, text, rows = globals()["case_" + case](drives)
    finally:
        drives.close()
    # A real run's report, journal block and table, for whoever reads the test's log.
    print(output + "\n--- journal ---\n" + text + "\n--- /bilan: ---\n" + "\n".join(rows) + "\npassed")


if __name__ == "__main__":
    main()
