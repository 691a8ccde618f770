#!/usr/bin/env python3
"""ScourwellCmd.exe /degats over folders that Windows programs find hard to name, made on
the Linux side under Wine: a folder more than 260 characters deep, and one whose name
holds a line break. Each holds a destroyed document, which the walk must find, or else
name the folder it could not walk and end with 2; never pass over it in silence.

    damage_unresolved_test.py CLEANER.exe SF.DAT PREFIX EMULATOR...

Like damage_test.py, it points the prefix's Z: at a folder of its own for the few
seconds the cleaner runs (ctest runs it alone).
"""
import os
import shutil
import subprocess
import sys
import tempfile

from cleaner_script import check, drives_at, write

DESTROYED = b"DATA Error [47 0F 94 93 F4 K5]"
LONG_NAME = "un-dossier-au-nom-assez-long-"


def main():
    cleaner, signatures, prefix, emulator = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    root = tempfile.mkdtemp(prefix="scourwell-damage-", dir="/tmp")
    on_c = tempfile.mkdtemp(prefix="scourwell-damage-", dir=os.path.join(prefix, "drive_c"))
    try:
        bin_dir = os.path.join(on_c, "bin")
        os.makedirs(bin_dir)
        shutil.copy(cleaner, os.path.join(bin_dir, "ScourwellCmd.exe"))
        shutil.copy(signatures, os.path.join(bin_dir, "sf.dat"))
        disk = os.path.join(root, "disque")
        deep = [LONG_NAME + "%02d" % level for level in range(12)]  # 12 x 32: past 260 characters
        write(os.path.join(disk, *deep, "profond.doc"), DESTROYED)
        write(os.path.join(disk, "ligne\ncoupée", "coupe.doc"), DESTROYED)
        write(os.path.join(disk, "racine.pdf"), DESTROYED)
        with drives_at(prefix, {"z": disk}):
            run = subprocess.run(emulator + [os.path.join(bin_dir, "ScourwellCmd.exe"), "/degats"],
                                 cwd=bin_dir, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        output = run.stdout.decode("utf-8", "replace").replace("\r\n", "\n")
        lines = output.split("\n")
        passed_over = [line for line in lines if line.startswith("Dossier non parcouru")]
        found = [line for line in lines if line.startswith("Document détruit par le virus : ")]
        check("Document détruit par le virus : Z:\\racine.pdf" in found, "the root's document is not found",
              output)
        for name, folder in (("deep", "Z:\\" + deep[0] + "\\"), ("line break", "Z:\\ligne")):
            named = [line for line in passed_over if (" : " + folder) in line]
            walked = [line for line in found if (" : " + folder) in line]
            check(named or walked, "the %s folder was passed over in silence" % name, output)
        check(run.returncode == (2 if passed_over else 0),
              "exit code %d with %d folders passed over" % (run.returncode, len(passed_over)), output)
    finally:
        shutil.rmtree(root, ignore_errors=True)
        shutil.rmtree(on_c, ignore_errors=True)
    print(output + "\npassed")


if __name__ == "__main__":
    main()
