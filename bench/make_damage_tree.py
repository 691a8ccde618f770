#!/usr/bin/env python3
"""Writes, once, a tree of FILES files laid out like a Windows volume's profiles, for
timing scourwell-rescue --degats (bench/degats). Deterministic: 1,000 files a folder,
20 folders a profile; nine files in ten empty, nine in a hundred of 100 bytes, one in a
hundred of 30 to 32 bytes, of which one in ten is a destroyed document (the payload's
text, alone or with a line break). Empty files take no disk block, so a million files
take about 400 MB.

    make_damage_tree.py ROOT FILES
    make_damage_tree.py --destroyed ROOT FILES    prints the destroyed documents' paths
"""
import os
import sys

DESTROYED = b"DATA Error [47 0F 94 93 F4 K5]"
ENDINGS = [b"", b"\n", b"\r\n"]


def content(index):
    kind = index % 100
    if kind < 90:
        return b""
    if kind < 99:
        return b"%099d" % index
    if (index // 100) % 10 == 0:
        return DESTROYED + ENDINGS[(index // 1000) % 3]
    return (b"%032d" % index)[: 30 + (index // 100) % 3]


def folder_of(root, index):
    per_folder, per_profile = 1000, 20
    folder_index = index // per_folder
    return os.path.join(root, "Users", "user%03d" % (folder_index // per_profile), "Documents",
                        "dossier%02d" % (folder_index % per_profile))


def path_of(root, index):
    return os.path.join(folder_of(root, index), "doc%07d.doc" % index)


def main():
    if sys.argv[1] == "--destroyed":
        root, count = sys.argv[2], int(sys.argv[3])
        for index in range(count):
            if content(index).startswith(DESTROYED):
                print(path_of(root, index))
        return
    root, count = sys.argv[1], int(sys.argv[2])
    done = os.path.join(root, ".made-%d" % count)
    if os.path.exists(done):
        return
    per_folder = 1000
    for start in range(0, count, per_folder):
        os.makedirs(folder_of(root, start), exist_ok=True)
        for index in range(start, min(start + per_folder, count)):
            fd = os.open(path_of(root, index), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
            data = content(index)
            if data:
                os.write(fd, data)
            os.close(fd)
    open(done, "w").close()


if __name__ == "__main__":
    main()
