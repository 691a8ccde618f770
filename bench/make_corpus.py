#!/usr/bin/env python3
"""Writes the benchmark corpus under bench/corpus and its signatures under bench/out.

About 1 GB in a few thousand files laid out like a Windows folder: mostly 10-200 KB,
some of several MB, a few over 16 MiB; executables, text and data. A few signatures are
planted: at a file's start and end, across a 32000-byte read block, across the 16 MiB
buffer and past it. The same seed always gives the same bytes. Nothing is rewritten
when the corpus of this version is already there.

    make_corpus.py            the corpus
    make_corpus.py --smoke    about 25 MB in a hundred files, under bench/out/smoke (its
                              corpus/ beside its signatures), the same six plantings with
                              the command-line tools' 1 MiB block in place of the 16 MiB
                              buffer
"""

import json
import os
import random
import sys

import content
import signatures

SEED = 20240611
VERSION = f"corpus-2-{SEED}"
HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")
OUT = os.path.join(HERE, "out")
MIB = 1 << 20

# (folder, number of files, smallest, largest size, share of executables, of text)
FOLDERS = [
    ("Windows/system32", 1700, 10 << 10, 200 << 10, 0.75, 0.10),
    ("Windows/system32", 170, 1 * MIB, 8 * MIB, 0.85, 0.0),
    ("Windows/system32/drivers", 260, 10 << 10, 200 << 10, 0.95, 0.0),
    ("Windows/system32/fr-FR", 300, 10 << 10, 120 << 10, 0.90, 0.0),
    ("Windows/system", 120, 10 << 10, 200 << 10, 0.60, 0.20),
    ("Windows", 90, 10 << 10, 200 << 10, 0.40, 0.40),
    ("Windows", 12, 1 * MIB, 6 * MIB, 0.50, 0.20),
    ("Windows/inf", 400, 2 << 10, 150 << 10, 0.0, 1.0),
    ("Users/user/AppData/Local/Temp", 160, 1 << 10, 400 << 10, 0.30, 0.40),
    ("Windows/system32", 4, 17 * MIB, 40 * MIB, 1.0, 0.0),
    ("Windows/Logs", 2, 17 * MIB, 24 * MIB, 0.0, 1.0),
]
# The smoke's "buffer" planting: across the tools' 1 MiB block, not the 16 MiB buffer;
# its medium files are of 1 to 2 MiB, its large ones over 2 MiB.
SMOKE_BIG = MIB
SMOKE_MEDIUM_TOP = 2 * MIB
PE_EXTENSIONS = [".dll", ".dll", ".dll", ".exe", ".sys", ".mui", ".cpl", ".ocx"]
TEXT_EXTENSIONS = [".inf", ".ini", ".xml", ".txt", ".log", ".manifest"]
DATA_EXTENSIONS = [".dat", ".nls", ".bin", ".tlb", ".ttf"]


def smoke_folders() -> list:
    """The smoke's folders: those of FOLDERS with a fortieth of their files (two at
    least), the files of several MiB made 1 to 2 MiB, those past 16 MiB 2 to 3 MiB."""
    def sizes(low: int, high: int) -> tuple:
        if low > 16 * MIB:
            return SMOKE_MEDIUM_TOP + 1, 3 * MIB
        return (MIB, SMOKE_MEDIUM_TOP) if low >= MIB else (low, high)
    return [(folder, max(2, count // 40), *sizes(low, high), pe_share, text_share)
            for folder, count, low, high, pe_share, text_share in FOLDERS]


def plan_files(rng: random.Random, folders: list) -> list:
    """[(relative path, kind, size)] in a fixed order."""
    files = []
    for number, (folder, count, low, high, pe_share, text_share) in enumerate(folders):
        for i in range(count):
            size = int(low * (high / low) ** rng.random())  # many small, few large
            roll = rng.random()
            kind = "pe" if roll < pe_share else "text" if roll < pe_share + text_share else "data"
            extensions = {"pe": PE_EXTENSIONS, "text": TEXT_EXTENSIONS, "data": DATA_EXTENSIONS}[kind]
            name = f"{folder.split('/')[-1][:3].lower()}{number:02d}{i:04d}{rng.choice(extensions)}"
            files.append((f"{folder}/{name}", kind, size))
    return files


def plant_places(files: list, medium_top: int, picks: tuple) -> list:
    """[(file index, offset or a rule, signature index)]: where planted copies go. `picks`
    says which small, medium and large files (the n-th of each) get them."""
    large = [i for i, (_, _, size) in enumerate(files) if size > medium_top]
    medium = [i for i, (_, kind, size) in enumerate(files) if MIB < size < medium_top and kind == "pe"]
    small = [i for i, (_, kind, size) in enumerate(files) if size < 200 << 10 and kind == "text"]
    first_small, last_small, first_medium, last_medium, first_large, last_large = picks
    return [
        (small[first_small], "start", 0),
        (small[last_small], "end", 11),
        (medium[first_medium], "middle", 24),
        (medium[last_medium], "block", 35),
        (large[first_large], "buffer", 47),
        (large[last_large], "past", 48),
    ]


def offset_for(rule: str, size: int, length: int, big: int) -> int:
    return {"start": 0, "end": size - length, "middle": size // 2,
            "block": 32000 * 7 - length // 2, "buffer": big - length // 2,
            "past": big + (size - big) // 2}[rule]


def write_corpus(corpus: str, files: list, planted: dict, sigs: list, big: int) -> int:
    rng = random.Random(SEED + 1)
    pools = content.Pools(rng)
    total = 0
    for index, (relative, kind, size) in enumerate(files):
        data = bytearray({"pe": pools.pe_file, "text": pools.text_file, "data": pools.data_file}[kind](rng, size))
        if index in planted:
            rule, signature = planted[index]
            copy = signatures.instance(rng, sigs[signature][1])
            offset = offset_for(rule, size, len(copy), big)
            data[offset : offset + len(copy)] = copy
        path = os.path.join(corpus, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(data)
        total += len(data)
    return total


def main() -> int:
    smoke = sys.argv[1:] == ["--smoke"]
    out = os.path.join(OUT, "smoke") if smoke else OUT
    corpus = os.path.join(out, "corpus") if smoke else CORPUS
    version = VERSION + ("-smoke" if smoke else "")
    stamp = os.path.join(out, "manifest.json")
    if os.path.exists(stamp):
        with open(stamp, encoding="utf-8") as f:
            if json.load(f).get("version") == version:
                return 0
    rng = random.Random(SEED)
    sigs = signatures.make_signatures(rng)
    files = plan_files(rng, smoke_folders() if smoke else FOLDERS)
    big = SMOKE_BIG if smoke else 16 * MIB
    medium_top = SMOKE_MEDIUM_TOP if smoke else 16 * MIB
    picks = (1, -1, 0, -1, 0, -1) if smoke else (3, 40, 5, 9, 0, 2)
    planted = {index: (rule, signature) for index, rule, signature in plant_places(files, medium_top, picks)}
    os.makedirs(out, exist_ok=True)
    signatures.write_sfdat_source(os.path.join(out, "signatures.txt"), sigs)
    signatures.write_clamav_ndb(os.path.join(out, "bench.ndb"), sigs)
    signatures.write_yara_rules(os.path.join(out, "bench.yar"), sigs)
    print(f"make_corpus: writing {len(files)} files under {corpus}", file=sys.stderr)
    total = write_corpus(corpus, files, planted, sigs, big)
    manifest = {
        "version": version,
        "files": len(files),
        "bytes": total,
        "planted": {files[i][0]: sigs[s][0] for i, (_, s) in planted.items()},
    }
    with open(stamp, "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=1, sort_keys=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
