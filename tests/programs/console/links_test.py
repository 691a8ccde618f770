#!/usr/bin/env python3
"""ScourwellCmd.exe against folders that a user who owns them can re-point while it runs,
and against a signature file put in place of the one it hashed.

The links are made on the Linux side, where Wine shows a symbolic link to a folder as
a link to that folder; a watcher on the Linux side re-points a link the moment the
cleaner opens a file (inotify), as a user racing a cleaner that runs as SYSTEM would.

    links_test.py CASE CLEANER.exe SF.DAT EMULATOR...

CASE is one of the functions below named case_*; EMULATOR is the command that runs a
Windows program here (scripts/wine-run with its prefix settings).
"""
import ctypes
import os
import select
import shutil
import subprocess
import sys
import tempfile
import threading

from cleaner_script import EICAR, check, windows_path

PROFILE_LIST = r"HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\ProfileList"
PROFILE_SID = "S-1-5-21-1004336348-1177238915-682003330-1098"
IN_OPEN = 0x20


class Machine:
    """A cleaner copied into a folder of its own, with the shipped signatures."""

    def __init__(self, cleaner, signatures, emulator):
        self.emulator = emulator
        # Under /tmp: the WoW64 runner shares it, so Wine and this script see one tree.
        self.root = tempfile.mkdtemp(prefix="scourwell-links-", dir="/tmp")
        self.bin = os.path.join(self.root, "bin")
        os.mkdir(self.bin)
        shutil.copy(cleaner, os.path.join(self.bin, "ScourwellCmd.exe"))
        shutil.copy(signatures, os.path.join(self.bin, "sf.dat"))
        self.profile_added = False

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def write(self, relative, content):
        full = self.path(relative)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as out:
            out.write(content)
        return full

    def wine(self, *arguments, cwd=None):
        return subprocess.run(self.emulator + list(arguments), cwd=cwd or self.bin,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)

    def add_profile(self, home):
        self.profile_added = True
        self.wine("reg", "add", PROFILE_LIST + "\\" + PROFILE_SID, "/v", "ProfileImagePath",
                  "/t", "REG_EXPAND_SZ", "/d", home, "/f", "/reg:64")

    def clean(self, *arguments, cwd=None):
        run = self.wine(os.path.join(self.bin, "ScourwellCmd.exe"), *arguments, cwd=cwd)
        return run.returncode, run.stdout.decode("utf-8", "replace").replace("\r\n", "\n")

    def close(self):
        if self.profile_added:
            self.wine("reg", "delete", PROFILE_LIST + "\\" + PROFILE_SID, "/f", "/reg:64")
        shutil.rmtree(self.root, ignore_errors=True)


class OnOpen:
    """Calls `action` once, the first time a process opens `path`."""

    def __init__(self, path, action):
        self.libc = ctypes.CDLL(None, use_errno=True)
        self.fd = self.libc.inotify_init1(os.O_CLOEXEC)
        if self.fd < 0 or self.libc.inotify_add_watch(self.fd, path.encode(), IN_OPEN) < 0:
            raise OSError(ctypes.get_errno(), "inotify")
        self.action = action
        self.fired = False
        self.stop = False
        self.thread = threading.Thread(target=self._watch)
        self.thread.start()

    def _watch(self):
        while not self.stop:
            ready, _, _ = select.select([self.fd], [], [], 0.2)
            if ready:
                os.read(self.fd, 4096)
                self.action()
                self.fired = True
                return

    def close(self):
        self.stop = True
        self.thread.join()
        os.close(self.fd)


def repoint(link, target):
    """Points `link` at `target` in one step, as a rename does."""
    fresh = link + ".new"
    os.symlink(target, fresh)
    os.rename(fresh, link)


def case_a_profile_temp_reached_through_a_link_is_not_walked(machine):
    """A profile's temporary folder, or a step of its path below the profile, that is a
    link from the start (made by the profile's owner, aimed at a folder of an
    administrator's) is not walked: named, exit 2, what lies there kept."""
    for step in ("AppData/Local/Temp", "AppData/Local"):
        home = machine.path("home-" + step.replace("/", "-"))
        sample = machine.write("quarantaine-" + step.replace("/", "-") + "/Temp/echantillon.exe", EICAR)
        target = os.path.dirname(sample) if step.endswith("Temp") else os.path.dirname(os.path.dirname(sample))
        link = os.path.join(home, *step.split("/"))
        os.makedirs(os.path.dirname(link), exist_ok=True)
        os.symlink(target, link)
        machine.add_profile(windows_path(home))
        code, output = machine.clean("/nettoyer")
        temp = windows_path(os.path.join(home, "AppData", "Local", "Temp")) + "\\"
        check(os.path.exists(sample), "the sample behind the link was erased (" + step + ")", output)
        check("Dossier non parcouru (lien) : " + temp + "\n" in output, "the link is not named (" + step + ")",
              output)
        check("echantillon.exe" not in output, "the folder behind the link was walked (" + step + ")", output)
        check("Dossiers non parcourus (liens) : 1\n" in output, "the summary does not count it (" + step + ")",
              output)
        check(code == 2, "exit code %d, not 2 (%s)" % (code, step), output)


def case_profile_temp_repointed_at_system32_when_the_file_opens(machine):
    """A profile's temporary folder holds a large infected file; as the cleaner opens it,
    the owner moves the folder away and puts a link to system32, where a clean file of the
    same name lies, in its place. The clean file stays, and the infected one is erased
    through its opening and said so.

    Windows erases the file a handle was opened on, wherever its folder has gone. Wine
    erases, when the last handle closes, the name the file was opened by, and only while
    that name still leads to it: here it keeps the moved file, and the cleaner, which no
    longer holds anything to look at, says it erased. Under Wine that branch shows only
    that the clean file stayed."""
    name = "scourwell-race.dll"
    home = machine.path("home")
    temp = os.path.join(home, "AppData", "Local", "Temp")
    infected = machine.write(os.path.join(temp, name), b"\0" * (32 << 20) + EICAR)
    clean = machine.write("system32/" + name, b"MZ clean system file")
    machine.add_profile(windows_path(home))

    def swap():
        os.rename(temp, temp + ".old")
        os.symlink(machine.path("system32"), temp)

    watcher = OnOpen(infected, swap)
    try:
        code, output = machine.clean("/nettoyer")
    finally:
        watcher.close()
    check(watcher.fired, "the cleaner never opened the infected file", output)
    check(os.path.exists(clean), "the clean system32 file was erased", output)
    with open(clean, "rb") as kept:
        check(kept.read() == b"MZ clean system file", "the clean file changed", output)
    moved = os.path.join(temp + ".old", name)
    line = "Virus EICAR-Test-File trouvé dans " + windows_path(temp) + "\\" + name + "\n"
    check(line in output, "no hit line for the infected file", output)
    check(line + "( fichier contaminé supprimé" in output, "the erase through the opening is not said", output)
    # Another file of the machine's folders, busy under load, may leave the run at 2;
    # what this case holds is the infected file's count.
    check("Fichiers infectés supprimés : 1\n" in output and "Fichiers infectés restants : 0\n" in output
          and code in (1, 2), "wrong count or code", output)
    if not os.path.exists(moved):
        return
    # Kept only by Wine's way of deleting (above): nothing else of the run changed.
    check(os.path.getsize(moved) == (32 << 20) + len(EICAR), "the moved file changed", output)


def case_a_file_link_in_a_share_is_not_followed(machine):
    """A link in a /dossier: tree to an infected file outside it: not read, said, exit 2;
    its target stays."""
    target = machine.write("outside/WINZIP_TMP.EXE", EICAR)
    os.makedirs(machine.path("share", "compta"))
    link = machine.path("share", "compta", "lien.exe")
    os.symlink(target, link)
    code, output = machine.clean("/nettoyer", "/dossier:" + windows_path(machine.path("share")))
    check(os.path.exists(target), "the link's target outside the share was erased", output)
    check("Fichier non lu" in output and windows_path(link) in output, "the link is not named", output)
    check("trouvé dans " + windows_path(link) not in output, "the link was read", output)
    check(code == 2, "exit code %d, not 2" % code, output)


def case_a_file_with_another_name_remains(machine):
    """An infected file with a second name (a hard link) outside the share: its name in
    the share goes, its data stays under the other; it counts as remaining, exit 3."""
    infected = machine.write("share/WINZIP_TMP.EXE", EICAR)
    other = machine.path("elsewhere.dat")
    os.link(infected, other)
    code, output = machine.clean("/nettoyer", "/dossier:" + windows_path(machine.path("share")))
    check(os.path.exists(other), "the other name is gone", output)
    check("restent sous un autre nom" in output, "the line does not say the data stays", output)
    check("Fichiers infectés supprimés : 0\n" in output, "counted as erased", output)
    check("Fichiers infectés restants : 1\n" in output, "not counted as remaining", output)
    check(code == 3, "exit code %d, not 3" % code, output)


def case_a_folder_named_many_times_is_walked_once(machine):
    """500 identical /dossier: switches and another spelling of the same folder: the
    infected file in it is found and counted once."""
    machine.write("share/WINZIP_TMP.EXE", EICAR)
    share = windows_path(machine.path("share"))
    code, output = machine.clean(*(["/dossier:" + share] * 500 + ["/dossier:" + share.upper() + "\\.\\"]))
    check(output.count("trouvé dans") == 1, "the file was reported more than once", output)
    check("Fichiers infectés trouvés : 1\n" in output, "counted more than once", output)
    check(code == 1, "exit code %d, not 1" % code, output)


def case_a_relative_profile_path_is_not_walked(machine):
    """A profile whose path is not a full path names no folder: it is not taken from the
    folder the cleaner runs in."""
    machine.write("cwd/scourwell-relatif/AppData/Local/Temp/WINZIP_TMP.EXE", EICAR)
    machine.add_profile("scourwell-relatif")
    code, output = machine.clean(cwd=machine.path("cwd"))
    check("scourwell-relatif" not in output, "a folder was taken from the current folder", output)
    check(code in (0, 1), "exit code %d" % code, output)


def signature_file(name, text):
    """sf.dat holding one signature: a header record, then the scrambled name and pattern."""
    def record(name, text):
        scrambled = lambda data: bytes(byte ^ 0x6B for byte in data)
        return (bytes([len(name)]) + scrambled(name).ljust(64, b"\0") + bytes([len(text)])
                + scrambled(text).ljust(255, b"\0"))
    return record(b"", b"") + record(name, text)


def case_a_signature_file_put_in_its_place_after_its_hash_is_never_read(machine):
    """The moment the cleaner opens the shipped sf.dat, another file is put in its place
    (on a share whose server ignores the sharing the cleaner asks for, a writer could do
    the same): its signature names a clean document of the share. The cleaner cleans with
    the bytes it hashed, never opens the other file, and the document stays."""
    document = machine.write("share/rapport.doc", b"Rapport annuel de la societe")
    other = machine.write("other-sf.dat", signature_file(b"Faux.Virus", b"Rapport annuel".hex().encode()))
    signatures = os.path.join(machine.bin, "sf.dat")
    swap = OnOpen(signatures, lambda: os.rename(other, signatures))
    read_again = OnOpen(other, lambda: None)
    try:
        code, output = machine.clean("/nettoyer", "/dossier:" + windows_path(machine.path("share")))
    finally:
        swap.close()
        read_again.close()
    check(swap.fired, "the cleaner never opened sf.dat", output)
    check(not read_again.fired, "sf.dat was opened again after its hash", output)
    check(os.path.exists(document), "the clean document was erased", output)
    check("Faux.Virus" not in output and "Nettoyage refusé" not in output,
          "the run did not clean with the hashed signatures", output)
    check(code in (0, 2), "exit code %d" % code, output)


def case_the_journal_never_follows_a_link(machine):
    """The journal, written as SYSTEM into a folder others can write to, never reaches
    another file: a journal name that is a link (to a file, or to none), a second name
    of another file (a hard link), or a folder link on its path is refused with a line
    and 8 added to the code; the other file stays as it was and nothing is made. A plain
    journal beside them is written."""
    os.makedirs(machine.path("journaux"))
    os.makedirs(machine.path("ailleurs"))
    precious = machine.write("ailleurs/PC.log", b"config: do not touch\n")
    os.symlink(machine.path("ailleurs"), machine.path("journaux-lien"))
    os.symlink(precious, machine.path("journaux", "lien.log"))
    os.symlink(machine.path("ailleurs", "absent.log"), machine.path("journaux", "vers-rien.log"))
    # A file of its own for the hard link: the others lead to a file with one name.
    other = machine.write("ailleurs2/dur.log", b"config: do not touch\n")
    os.link(other, machine.path("journaux", "physique.log"))
    cases = [("journaux/lien.log", "a link to a file"),
             ("journaux/vers-rien.log", "a link to no file"),
             ("journaux/physique.log", "a second name of a file"),
             ("journaux-lien/PC.log", "a folder link to an existing file"),
             ("journaux-lien/nouveau.log", "a folder link to where no file is")]
    for relative, what in cases:
        journal = windows_path(machine.path(*relative.split("/")))
        code, output = machine.clean("/journal:" + journal)
        check("Journal non écrit : " + journal + " (" in output, what + ": no refusal line", output)
        check(code >= 8, what + ": exit code %d, 8 not added" % code, output)
        for kept_file in (precious, other):
            with open(kept_file, "rb") as kept:
                check(kept.read() == b"config: do not touch\n", what + ": the other file changed", output)
        check(sorted(os.listdir(machine.path("ailleurs"))) == ["PC.log"], what + ": a file was made", output)
        check(os.path.islink(machine.path("journaux", "lien.log")), what + ": the link was replaced", output)
    plain = machine.path("journaux", "PC.log")
    code, output = machine.clean("/journal:" + windows_path(plain))
    check(code < 8 and "Journal non écrit" not in output, "the plain journal was not written", output)
    with open(plain, "rb") as written:
        check(b"===== fin =====" in written.read(), "the plain journal holds no block", output)


def main():
    case, cleaner, signatures, emulator = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    machine = Machine(cleaner, signatures, emulator)
    try:
        globals()["case_" + case](machine)
    finally:
        machine.close()
    print("passed: " + case)


if __name__ == "__main__":
    main()
