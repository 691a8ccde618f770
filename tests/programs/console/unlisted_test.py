#!/usr/bin/env python3
"""ScourwellCmd.exe and folders it may not list, under Wine: the Windows folder's
`system` folder and a subfolder of a /dossier: tree, each made unreadable on the Linux
side (mode 000). The cleaner names each on a line of its own, counts them in its
summary and gives 2; what it could list, it still walks.

    unlisted_test.py CLEANER.exe SF.DAT PREFIX EMULATOR...

Wine opens files through its server, with the server's rights, and root reads every
file whatever its mode. So the cleaner runs in a copy of the prefix, whose own server
this test starts without the rights that let root pass over a file's mode
(CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH), and waits for that server to end before
removing the copy. Wine keeps no Windows access rights of its own: a folder's mode is
all that stands for them here.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from cleaner_script import EICAR, check, windows_path, write

WITHOUT_ROOTS_RIGHTS = ["setpriv", "--bounding-set=-dac_override,-dac_read_search", "--"]


def with_prefix(emulator, prefix):
    """The emulator's command with its prefix setting pointed at `prefix`."""
    return [("SCOURWELL_WINEPREFIX=" + prefix if part.startswith("SCOURWELL_WINEPREFIX=") else part)
            for part in emulator]


def processes_in(prefix):
    """The processes, Wine's server among them, that run in `prefix`."""
    wanted = ("WINEPREFIX=" + prefix).encode()
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/" + pid + "/environ", "rb") as environ:
                if wanted in environ.read().split(b"\0"):
                    found.append(pid)
        except OSError:
            pass
    return found


def wait_until_no_process_in(prefix):
    deadline = time.monotonic() + 60
    while processes_in(prefix) and time.monotonic() < deadline:
        time.sleep(0.5)


def copied_prefix(prefix, what):
    """A folder of its own under /tmp (the WoW64 runner shares it, so Wine and this script
    see one tree) holding a copy of `prefix`: (the folder, the copy)."""
    root = tempfile.mkdtemp(prefix="scourwell-" + what + "-", dir="/tmp")
    copy = os.path.join(root, "wineprefix")
    try:
        shutil.copytree(prefix, copy, symlinks=True)
    except BaseException:
        shutil.rmtree(root, ignore_errors=True)
        raise
    return root, copy


def clean_up(root, copy, locked):
    """Gives the entries made unreadable their mode back, waits for the processes of the
    prefix's copy to end, and removes `root`, the copy with it."""
    for path in locked:
        os.chmod(path, 0o755)
    wait_until_no_process_in(copy)
    shutil.rmtree(root, ignore_errors=True)


def main():
    cleaner, signatures, prefix, emulator = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    root, copy = copied_prefix(prefix, "unlisted")
    locked = []
    try:
        bin_dir = os.path.join(root, "bin")
        os.makedirs(bin_dir)
        shutil.copy(cleaner, os.path.join(bin_dir, "ScourwellCmd.exe"))
        shutil.copy(signatures, os.path.join(bin_dir, "sf.dat"))
        share = os.path.join(root, "share")
        write(os.path.join(share, "a", "eicar.com"), EICAR)
        write(os.path.join(share, "locked", "eicar.com"), EICAR)
        write(os.path.join(share, "z", "eicar.com"), EICAR)
        system = os.path.join(copy, "drive_c", "windows", "system")
        os.makedirs(system, exist_ok=True)
        locked = [os.path.join(share, "locked"), system]
        for folder in locked:
            os.chmod(folder, 0)

        run = subprocess.run(WITHOUT_ROOTS_RIGHTS + with_prefix(emulator, copy) +
                             [os.path.join(bin_dir, "ScourwellCmd.exe"), "/dossier:" + windows_path(share)],
                             cwd=bin_dir, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=540)
        out = run.stdout.decode("utf-8", "replace").replace("\r\n", "\n")
        lines = out.split("\n")

        check(run.returncode == 2, "exit code %d, not 2" % run.returncode, out)
        for line in ("Dossier illisible : C:\\windows\\system\\",
                     "Dossier illisible : " + windows_path(share) + "\\locked\\",
                     "Dossiers illisibles : 2"):
            check(any(l.lower() == line.lower() for l in lines), "no line " + line, out)
        for readable in ("a", "z"):
            found = "Virus EICAR-Test-File trouvé dans " + windows_path(share) + "\\" + readable + "\\eicar.com"
            check(found in out, "the readable subfolder " + readable + " was not walked", out)
        check("Fichiers infectés trouvés : 2" in lines, "not two infected files found", out)
        print(out)
    finally:
        clean_up(root, copy, locked)


if __name__ == "__main__":
    main()
