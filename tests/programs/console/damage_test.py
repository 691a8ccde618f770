#!/usr/bin/env python3
"""ScourwellCmd.exe /degats: the documents the worm's payload destroyed, on two fixed
drives and in a /dossier: tree, under Wine.

    damage_test.py CLEANER.exe SF.DAT PREFIX EMULATOR...

Wine's Z: drive is the whole Linux file system, and Wine calls it a fixed drive: a walk
of every fixed drive would walk all of it. So, for the few seconds the cleaner runs,
this test points the prefix's Z: at a folder of its own, which stands for a second
disk, and puts it back after (ctest runs it alone: no other test sees Z: moved). The
cleaner runs from the prefix's C:, whose own files it walks too. Wine's mount manager
lists only the drives it found when the session started, so a letter added now is
reached by its path but is no fixed drive: it stands for a network share, walked only
because /dossier: names it.
"""
import os
import shutil
import subprocess
import sys
import tempfile

from cleaner_script import check, drives_at, write

DESTROYED = b"DATA Error [47 0F 94 93 F4 K5]"


def free_letter(dosdevices):
    for letter in "stuvwxy":
        if not os.path.lexists(os.path.join(dosdevices, letter + ":")):
            return letter
    raise RuntimeError("no free drive letter in " + dosdevices)


def main():
    cleaner, signatures, prefix, emulator = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    dosdevices = os.path.join(prefix, "dosdevices")
    # Under /tmp: the WoW64 runner shares it, so Wine and this script see one tree.
    root = tempfile.mkdtemp(prefix="scourwell-damage-", dir="/tmp")
    on_c = tempfile.mkdtemp(prefix="scourwell-damage-", dir=os.path.join(prefix, "drive_c"))
    c_name = os.path.basename(on_c)
    share_letter = free_letter(dosdevices)
    try:
        bin_dir = os.path.join(on_c, "bin")
        os.makedirs(bin_dir)
        shutil.copy(cleaner, os.path.join(bin_dir, "ScourwellCmd.exe"))
        shutil.copy(signatures, os.path.join(bin_dir, "sf.dat"))
        # C: the user's documents.
        write(os.path.join(on_c, "Documents", "rapport.doc"), DESTROYED + b"\r\n")
        write(os.path.join(on_c, "Documents", "intact.doc"), b"\xd0\xcf\x11\xe0 a real document" * 4)
        # Z:, the second disk: at its root, deep, other line breaks, and what is not destroyed.
        disk = os.path.join(root, "disque")
        write(os.path.join(disk, "racine.pdf"), DESTROYED)
        write(os.path.join(disk, "Users", "Jean", "Documents", "Compta", "bilan.xls"), DESTROYED + b"\n")
        write(os.path.join(disk, "Users", "Jean", "notes.txt"), DESTROYED)
        write(os.path.join(disk, "Users", "Jean", "deux.doc"), DESTROYED + b"\r\n\r\n")
        write(os.path.join(disk, "Users", "Jean", "change.doc"), DESTROYED.replace(b"K5", b"K6"))
        write(os.path.join(disk, "Users", "Jean", "cite.doc"), b"Le ver a ecrit " + DESTROYED + b" partout.")
        write(os.path.join(disk, "Users", "Jean", "vide.doc"), b"")
        write(os.path.join(disk, "Users", "Jean", "autre.doc"), b"x" * 31)
        # Links the walk must not follow: a folder and a file outside every drive.
        outside = os.path.join(root, "dehors")
        write(os.path.join(outside, "cache.doc"), DESTROYED)
        os.symlink(outside, os.path.join(disk, "Users", "Jean", "raccourci"))
        os.symlink(os.path.join(outside, "cache.doc"), os.path.join(disk, "lien.doc"))
        # The share, named by /dossier: only.
        share = os.path.join(root, "partage")
        write(os.path.join(share, "service", "budget.ppt"), DESTROYED + b"\r\n")

        journal = "C:\\" + c_name + "\\PC.log"
        with drives_at(prefix, {"z": disk, share_letter: share}):
            run = subprocess.run(
                emulator + [os.path.join(bin_dir, "ScourwellCmd.exe"), "/degats",
                            "/dossier:" + share_letter.upper() + ":\\", "/journal:" + journal],
                cwd=bin_dir, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            table = subprocess.run(
                emulator + [os.path.join(bin_dir, "ScourwellCmd.exe"), "/bilan:C:\\" + c_name],
                cwd=bin_dir, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    except BaseException:
        shutil.rmtree(root, ignore_errors=True)
        shutil.rmtree(on_c, ignore_errors=True)
        raise
    output = run.stdout.decode("utf-8", "replace").replace("\r\n", "\n")
    try:
        lines = [line for line in output.split("\n") if line.startswith("Document détruit par le virus : ")]
        expected = sorted([
            "Document détruit par le virus : C:\\" + c_name + "\\Documents\\rapport.doc",
            "Document détruit par le virus : Z:\\racine.pdf",
            "Document détruit par le virus : Z:\\Users\\Jean\\Documents\\Compta\\bilan.xls",
            "Document détruit par le virus : Z:\\Users\\Jean\\notes.txt (extension que le virus ne vise pas :"
            " le fichier a pu être renommé depuis)",
            "Document détruit par le virus : " + share_letter.upper() + ":\\service\\budget.ppt",
        ])
        check(sorted(lines) == expected, "not exactly the destroyed documents: %r" % lines, output)
        check("Documents détruits par le virus : 5\n" in output, "no count of 5 in the summary", output)
        # Wine lists a link to a file as the file it leads to; once opened, it lies elsewhere.
        check("Fichier non lu (documents détruits) : Z:\\lien.doc\n" in output, "the file link is not named",
              output)
        check("Dossier non parcouru" not in output, "a folder was passed over", output)
        check(run.returncode == 0, "exit code %d, not the run's 0" % run.returncode, output)
        with open(os.path.join(on_c, "PC.log"), "rb") as kept:
            text = kept.read().decode("utf-8-sig").replace("\r\n", "\n")
        for line in expected:
            check(line + "\n" in text, "the journal lacks " + line, text)
        check("Documents détruits par le virus : 5\n" in text, "the journal lacks the count", text)
        check("dossiers parcourus" not in text, "progress went to the journal", text)
        rows = table.stdout.decode("utf-8-sig", "replace").replace("\r\n", "\n").strip().split("\n")
        check(rows[0].split(";")[6] == "documents détruits", "no column in /bilan:", "\n".join(rows))
        check(len(rows) == 2 and rows[1].split(";")[6] == "5" and rows[1].split(";")[7] == "0",
              "the table's line does not say 5 documents and code 0", "\n".join(rows))
        # Nothing was changed.
        with open(os.path.join(disk, "Users", "Jean", "change.doc"), "rb") as kept:
            check(kept.read() == DESTROYED.replace(b"K5", b"K6"), "a file changed", output)
    finally:
        shutil.rmtree(root, ignore_errors=True)
        shutil.rmtree(on_c, ignore_errors=True)
    # A real run's report, journal block and table, for whoever reads the test's log.
    print(output + "\n--- journal ---\n" + text + "\n--- /bilan: ---\n" + "\n".join(rows) + "\npassed")


if __name__ == "__main__":
    main()
