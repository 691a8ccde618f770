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
