"""The benchmark's 49 signatures and the three forms the scanners read.

A signature is a list of byte values, None standing for a wildcard. Each starts and
ends with a literal byte (YARA and ClamAV refuse a leading wildcard) and holds at least
one run of four literal bytes. Four styles, in turn: machine-code bytes, uniform bytes,
text with code around it, and islands of bytes in zero runs.
"""

import random

import content

COUNT = 49


def _literals(rng: random.Random, style: int, count: int) -> list:
    if style == 0:
        return list(content.code_bytes(rng, count))
    if style == 1:
        return list(rng.randbytes(count))
    if style == 2:
        letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_.\\"
        return [ord(rng.choice(letters)) for _ in range(count)]
    return [0] * count if rng.random() < 0.5 else list(rng.randbytes(count))


def make_signature(rng: random.Random, index: int) -> list:
    style = index % 4
    length = rng.randint(16, 127)
    pattern = list(rng.randbytes(4)) if style == 3 else _literals(rng, style, 4)
    while len(pattern) < length:
        if rng.random() < 0.4:
            pattern += [None] * rng.randint(1, 3)
        pattern += _literals(rng, style, rng.randint(4, 16))
    pattern = pattern[: length - 1]
    if pattern[-1] is None:
        pattern[-1] = rng.randrange(1, 256)
    return pattern + [rng.randrange(1, 256)]


def make_signatures(rng: random.Random) -> list:
    """[(name, pattern)], 49 of them."""
    return [(f"Bench_Sig_{i + 1:02d}", make_signature(rng, i)) for i in range(COUNT)]


def instance(rng: random.Random, pattern: list) -> bytes:
    """Bytes that match `pattern`, wildcards filled at random."""
    return bytes(rng.randrange(256) if value is None else value for value in pattern)


def _hex(pattern: list, separator: str) -> str:
    return separator.join("??" if value is None else f"{value:02X}" for value in pattern)


def write_sfdat_source(path, signatures: list) -> None:
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write("# Benchmark signatures (bench/make_corpus.py)\n")
        for name, pattern in signatures:
            out.write(f"{name}\t{_hex(pattern, '')}\n")


def write_clamav_ndb(path, signatures: list) -> None:
    with open(path, "w", encoding="ascii", newline="\n") as out:
        for name, pattern in signatures:
            out.write(f"{name}:0:*:{_hex(pattern, '').lower()}\n")


def write_yara_rules(path, signatures: list) -> None:
    with open(path, "w", encoding="ascii", newline="\n") as out:
        for name, pattern in signatures:
            out.write(f"rule {name}\n{{\n    strings:\n        $p = {{ {_hex(pattern, ' ')} }}\n"
                      "    condition:\n        $p\n}\n\n")
