#!/usr/bin/env python3
"""ScourwellCmd.exe /bilan: on a drop box flooded with small forged blocks, each naming a
machine of its own, under Wine: how much memory the table took (the largest peak
resident size, VmHWM, of the processes running the cleaner, sampled every 0.2 s: under
the WoW64 runner, the emulator with the program in it), how long it took, its exit code
and how many machine lines the table holds against the machines written. Not part of
the tests.

    bench/bilan_flood.py MEGABYTES CLEANER.exe [CLEANER.exe...]

Run from the tree's root after a Windows build; Wine is the build's own
(scripts/wine-run, SCOURWELL_WINEARCH as scripts/windows-preset says).
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

BLOCK = ("===== Brindlecove Scourwell =====\r\nMachine : PC-%07d\r\nDate : 2026-12-15 08:00:00\r\n"
         "Mode : détection\r\nRésumé :\r\nFichiers infectés trouvés : 0\r\nFichiers infectés supprimés : 0\r\n"
         "Fichiers infectés restants : 0\r\nFichiers non lus : 0\r\nCode de sortie : 0\r\n===== fin =====\r\n")


def flood(box, megabytes):
    """Files of at most 200 MB, each of blocks naming machines never named before."""
    machines = 0
    size = 0
    number = 0
    while size < megabytes << 20:
        with open(os.path.join(box, "flot%02d.log" % number), "wb") as out:
            written = 0
            while written < 200 << 20 and size + written < megabytes << 20:
                chunk = "".join(BLOCK % (machines + i) for i in range(10000)).encode("utf-8")
                out.write(chunk)
                written += len(chunk)
                machines += 10000
            size += written
        number += 1
    return machines, size


def peak_of_cleaners(peak):
    """The largest VmHWM, in kB, of the processes whose command line names ScourwellCmd."""
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as command:
                if b"ScourwellCmd" not in command.read():
                    continue
            with open("/proc/%s/status" % pid) as status:
                found = re.search(r"VmHWM:\s+([0-9]+) kB", status.read())
        except OSError:
            continue
        if found:
            peak = max(peak, int(found.group(1)))
    return peak


def main():
    megabytes, cleaners = int(sys.argv[1]), sys.argv[2:]
    preset, arch = subprocess.run(["scripts/windows-preset"], capture_output=True, text=True,
                                  check=True).stdout.split()
    wine = ["env", "SCOURWELL_WINEPREFIX=%s/build/%s/wineprefix" % (os.getcwd(), preset),
            "SCOURWELL_WINEARCH=" + arch, "scripts/wine-run"]
    root = tempfile.mkdtemp(prefix="scourwell-flood-", dir="/tmp")
    try:
        box = os.path.join(root, "journaux")
        os.mkdir(box)
        machines, size = flood(box, megabytes)
        print("%d machines, %.0f MB of journals" % (machines, size / 1e6))
        for cleaner in cleaners:
            table = os.path.join(root, "bilan.csv")
            start = time.monotonic()
            with open(table, "wb") as out, open(os.path.join(root, "stderr"), "wb") as err:
                process = subprocess.Popen(wine + [cleaner, "/bilan:Z:" + box.replace("/", "\\")],
                                           stdout=out, stderr=err)
                peak = 0
                while process.poll() is None:
                    peak = peak_of_cleaners(peak)
                    time.sleep(0.2)
            seconds = time.monotonic() - start
            with open(os.path.join(root, "stderr"), "rb") as err:
                stderr = err.read()
            lines, errors = 0, []
            with open(table, "rb") as written:
                for line in written:
                    lines += line.startswith(b"PC-")
                    if b"Erreur" in line:
                        errors.append(line.decode("utf-8", "replace").strip())
            errors += [line for line in stderr.decode("utf-8", "replace").split("\n")
                       if "Erreur" in line or "Journal" in line]
            print("%s: code %d, %d of %d machine lines, %.0f s, peak resident size %d MB %s" % (
                cleaner, process.returncode, lines, machines, seconds, peak // 1024, errors[:3]))
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
