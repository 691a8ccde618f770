#!/usr/bin/env python3
"""Copies that scourwell-rescue kept, listed and put back by ScourwellCmd.exe under Wine.

What an administrator meets: the rescue tool cleans the machine's volume from Linux, the
machine starts again, and the console lists the copies and puts the files back. The
volume is a folder standing for the machine's C: (the sample SOFTWARE hive and two
infected files in Windows\\Temp, one launched by a start-up value of the hive's 32-bit
view); once cleaned, the copies' files go where Windows finds that volume's quarantine,
the prefix's C:\\ProgramData\\Brindlecove\\Scourwell\\Quarantaine, each step mode 0700
as the rescue tool makes it. Each file goes back into the prefix's C:\\windows\\temp with
its bytes and modification time, its value into the Run key of the machine's 32-bit
view, and its copy leaves the quarantine.

    rescue_copy_test.py RESCUE SAMPLE_HIVE CLEANER.exe SF.DAT EMULATOR...

RESCUE and SAMPLE_HIVE are the native build's scourwell-rescue and rescue_sample_hive;
without them the test says so and is skipped (77). EMULATOR is the command that runs a
Windows program here (scripts/wine-run with its prefix settings).
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

from cleaner_script import EICAR, check, write

SKIPPED = 77
RUN_KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"
# The files on the volume, below Windows\Temp, each with the start-up value of the sample
# hive that launches it (name, data), which the rescue tool removes and keeps, or None.
# Helper lies in the hive's 32-bit view: it goes back to that view of the machine.
CASES = (
    ("scourwell-croise.exe", None),
    ("helper.exe", ("Helper", "%windir%\\Temp\\helper.exe")),
)
# A modification time the files keep to the 100 ns Windows counts in.
MTIME_NS = 1_600_000_000_123_456_700
QUARANTINE_STEPS = ("ProgramData", "Brindlecove", "Scourwell", "Quarantaine")


def windows_path(name):
    """The file as the rescue tool names it: the drive of SystemRoot, the names as the
    volume has them."""
    return "C:\\Windows\\Temp\\" + name


def run(command):
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
    return done.returncode, done.stdout.decode("utf-8", "replace").replace("\r\n", "\n")


def drive_c(emulator):
    """The Linux folder that the prefix's C: is."""
    code, output = run(emulator + ["winepath.exe", "-u", "C:\\"])
    path = output.strip().splitlines()[-1] if output.strip() else ""
    check(code == 0 and os.path.isdir(path), "Wine does not say where C: is", output)
    return os.path.realpath(path)


def quarantine(root):
    """The quarantine folder below a volume's ProgramData, each step made mode 0700 as the
    rescue tool makes it."""
    folder = os.path.join(root, QUARANTINE_STEPS[0])
    for step in QUARANTINE_STEPS[1:]:
        folder = os.path.join(folder, step)
        os.makedirs(folder, exist_ok=True)
        os.chmod(folder, 0o700)
    return folder


def start_up_value(emulator, name):
    """The data of the value `name` in the Run key of the 32-bit view, as `reg` shows it,
    or None."""
    code, output = run(emulator + ["reg", "query", RUN_KEY, "/v", name, "/reg:32"])
    found = re.search(r"^\s*" + re.escape(name) + r"\s+REG_\w+\s+(.*?)\s*$", output, re.MULTILINE)
    return found.group(1) if code == 0 and found else None


def copy_ids(output):
    """Each file's name and the identifier of its copy, from the rescue tool's report:
    the copy's line follows its file's."""
    lines = output.split("\n")
    return {re.search(r"\\([^\\ ]+) \(", lines[at - 1]).group(1): line.split(" : ")[1]
            for at, line in enumerate(lines) if line.startswith("Copie gardée dans la quarantaine : ")}


def main():
    rescue, sample_hive, cleaner, signatures, emulator = (sys.argv[1], sys.argv[2], sys.argv[3],
                                                          sys.argv[4], sys.argv[5:])
    for program in (rescue, sample_hive):
        if not os.access(program, os.X_OK):
            print("SKIPPED: %s is not built (cmake --build --preset native --target scourwell-rescue "
                  "rescue_sample_hive)" % program)
            sys.exit(SKIPPED)
    c = drive_c(emulator)
    kept_in_prefix = os.path.join(c, QUARANTINE_STEPS[0], QUARANTINE_STEPS[1])
    temp = os.path.join(c, "windows", "temp")
    # What the test puts back and then removes must not be there before it.
    for name, value in CASES:
        check(not os.path.lexists(os.path.join(temp, name)), "the prefix already holds " + name, "")
        check(value is None or start_up_value(emulator, value[0]) is None,
              "the prefix already has the value " + str(value), "")
    # Under /tmp: the WoW64 runner shares it, so Wine and this script see one tree.
    scratch = tempfile.mkdtemp(prefix="scourwell-rescue-copy-", dir="/tmp")
    try:
        shutil.rmtree(kept_in_prefix, ignore_errors=True)
        os.makedirs(temp, exist_ok=True)
        volume = os.path.join(scratch, "volume")
        bin_folder = os.path.join(scratch, "bin")
        os.makedirs(bin_folder)
        shutil.copy(cleaner, os.path.join(bin_folder, "ScourwellCmd.exe"))
        shutil.copy(signatures, os.path.join(bin_folder, "sf.dat"))
        hive = os.path.join(volume, "Windows", "System32", "config", "SOFTWARE")
        os.makedirs(os.path.dirname(hive))
        code, output = run([sample_hive, hive])
        check(code == 0, "the sample hive was not written", output)
        for name, _ in CASES:
            infected = os.path.join(volume, "Windows", "Temp", name)
            write(infected, EICAR)
            os.utime(infected, ns=(MTIME_NS, MTIME_NS))

        code, output = run([rescue, "--signatures", signatures, "--clean", volume])
        check(code == 1, "the rescue's cleaning gives %d, not 1" % code, output)
        ids = copy_ids(output)
        check(sorted(ids) == sorted(name for name, _ in CASES), "the rescue names no copy for each file",
              output)
        for name, _ in CASES:
            check(not os.path.exists(os.path.join(volume, "Windows", "Temp", name)),
                  "the rescue left " + name, output)
        entries = sorted(copy_id + end for copy_id in ids.values() for end in (".donnees", ".fiche"))
        kept = os.path.join(volume, *QUARANTINE_STEPS)
        check(sorted(os.listdir(kept)) == entries, "the volume's quarantine holds " + str(os.listdir(kept)),
              output)

        # The machine starts again: its C: is the prefix's.
        folder = quarantine(c)
        for entry in entries:
            shutil.move(os.path.join(kept, entry), os.path.join(folder, entry))
        cleaner_in_bin = os.path.join(bin_folder, "ScourwellCmd.exe")

        code, listing = run(emulator + [cleaner_in_bin, "/quarantaine"])
        check(code == 0, "/quarantaine gives %d, not 0" % code, listing)
        for name, value in CASES:
            check("\n" + ids[name] + "  " in listing, "the copy of " + name + " is not listed", listing)
            check("\n  " + windows_path(name) + "\n" in listing, "the path of " + name + " is not listed",
                  listing)
            if value:
                check("  valeur %s (vue 32 bits) = %s\n" % value in listing, "the value is not listed", listing)

        for name, value in CASES:
            code, output = run(emulator + [cleaner_in_bin, "/restaurer:" + ids[name]])
            check(code == 0, "/restaurer gives %d, not 0, for %s" % (code, name), output)
            check("Fichier remis en place : " + windows_path(name) + "\n" in output,
                  name + " is not said put back", output)
            restored = os.path.join(temp, name)
            check(os.path.isfile(restored), "no file at " + restored, output)
            with open(restored, "rb") as back:
                check(back.read() == EICAR, name + " is put back with other bytes", output)
            mtime = os.stat(restored).st_mtime_ns
            check(mtime == MTIME_NS, "%s is put back with the time %d, not %d" % (name, mtime, MTIME_NS),
                  output)
            if value:
                check("Valeur de démarrage remise : " + value[0] + "\n" in output, "the value is not said put back",
                      output)
                data = start_up_value(emulator, value[0])
                check(data == value[1], "the value is put back as %r, not %r" % (data, value[1]), output)
            left = [entry for entry in os.listdir(folder) if entry.startswith(ids[name])]
            check(left == [], "the quarantine still holds " + str(left), output)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
        shutil.rmtree(kept_in_prefix, ignore_errors=True)
        for name, value in CASES:
            if os.path.lexists(os.path.join(temp, name)):
                os.remove(os.path.join(temp, name))
            if value:
                run(emulator + ["reg", "delete", RUN_KEY, "/v", value[0], "/f", "/reg:32"])
    print("passed")


if __name__ == "__main__":
    main()
