"""What the Python tests of ScourwellCmd.exe under Wine share: the EICAR test file's
bytes, Wine's name for a Linux path, a check that stops the test with the cleaner's
output, and a file written with its folders."""
import os
import sys

EICAR = (b"X5O!P%@AP[4\\PZX54(P^)7CC)7}$EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*")


def windows_path(path):
    """The path as Wine's Z: drive shows a Linux path."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def check(condition, message, output):
    if not condition:
        print("FAILED: " + message + "\n--- output ---\n" + output)
        sys.exit(1)


def write(path, content):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(content)


class drives_at:
    """For a with-block, the prefix's drive letters pointed at Linux folders ({"z": path});
    each letter's link as it was is put back on leaving. Wine's Z: is the whole Linux file
    system and a fixed drive: a test that walks every fixed drive points it at a folder of
    its own, and ctest must run such a test alone."""

    def __init__(self, prefix, targets):
        self.dosdevices = os.path.join(prefix, "dosdevices")
        self.targets = targets
        self.before = {}

    def __enter__(self):
        for letter, target in self.targets.items():
            device = os.path.join(self.dosdevices, letter + ":")
            self.before[device] = os.readlink(device) if os.path.lexists(device) else None
            if os.path.lexists(device):
                os.remove(device)
            os.symlink(target, device)
        return self

    def __exit__(self, *error):
        for device, target in self.before.items():
            if os.path.lexists(device):
                os.remove(device)
            if target is not None:
                os.symlink(target, device)
        return False
