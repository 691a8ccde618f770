"""Byte makers for the benchmark corpus: files that look like a Windows system folder's.

Everything comes from one random.Random, so the same seed gives the same bytes. Pools of
machine code, text and UTF-16 text are made once and sliced, which keeps generation fast
and gives files the repetition real ones have.
"""

import random
import struct

# Machine code leans heavily on a few byte values (00, FF, mov/push/call opcodes).
_CODE_WEIGHTS = [1.0] * 256
for _value, _weight in {
    0x00: 60, 0xFF: 20, 0x8B: 18, 0x89: 10, 0x45: 9, 0x4D: 6, 0x55: 6, 0xE8: 8, 0x83: 8,
    0xC4: 5, 0x24: 6, 0x0F: 6, 0x85: 6, 0x84: 4, 0x74: 6, 0x75: 6, 0xEB: 4, 0x50: 5,
    0x51: 4, 0x52: 3, 0x53: 3, 0x56: 4, 0x57: 4, 0x5D: 4, 0x5E: 3, 0x5F: 3, 0xC3: 4,
    0xCC: 6, 0x08: 5, 0x04: 5, 0x0C: 4, 0x10: 4, 0x01: 5, 0x40: 4, 0xEC: 3, 0xE5: 3,
}.items():
    _CODE_WEIGHTS[_value] = _weight

_SYLLABLES = ["ser", "vi", "ce", "win", "dows", "sys", "tem", "reg", "is", "try", "key", "net",
              "work", "dri", "ver", "con", "fig", "pro", "file", "host", "ad", "min", "up",
              "date", "lo", "cal", "mi", "cro", "soft", "de", "vice", "class", "in", "stall"]
_TOKENS = ["HKLM", "HKCU", "System32", "DllRegisterServer", "%SystemRoot%", "[Version]",
           "Signature=\"$Windows NT$\"", "<?xml version=\"1.0\"?>", "<assembly>", "0x00000001",
           "ServiceType", "StartType", "ErrorControl", "LoadOrderGroup", "=", ";", "\r\n"]


def code_bytes(rng: random.Random, count: int) -> bytes:
    """Bytes drawn with the frequencies of 32-bit machine code."""
    return bytes(rng.choices(range(256), weights=_CODE_WEIGHTS, k=count))


def _text(rng: random.Random, count: int) -> bytes:
    words = []
    size = 0
    while size < count:
        if rng.random() < 0.25:
            word = rng.choice(_TOKENS)
        else:
            word = "".join(rng.choice(_SYLLABLES) for _ in range(rng.randint(1, 4)))
            if rng.random() < 0.2:
                word = word.capitalize()
        words.append(word)
        size += len(word) + 1
    return " ".join(words).encode("ascii")[:count]


class Pools:
    """Shared material that files are cut from."""

    def __init__(self, rng: random.Random):
        self.code = code_bytes(rng, 4 << 20)
        self.text = _text(rng, 2 << 20)
        self.utf16 = self.text[: 1 << 20].decode("ascii").encode("utf-16-le")

    @staticmethod
    def _slice(rng: random.Random, pool: bytes, count: int) -> bytes:
        start = rng.randrange(0, len(pool) - count)
        return pool[start : start + count]

    def text_file(self, rng: random.Random, size: int) -> bytes:
        out = bytearray()
        while len(out) < size:
            out += self._slice(rng, self.text, min(size - len(out), 256 << 10, len(self.text) // 2))
        return bytes(out)

    def _chunk(self, rng: random.Random, kind: str, count: int) -> bytes:
        if kind == "code":
            return self._slice(rng, self.code, count)
        if kind == "random":  # compressed resources, images
            return rng.randbytes(count)
        if kind == "zeros":
            return bytes(count)
        if kind == "ascii":
            return self._slice(rng, self.text, count)
        if kind == "utf16":
            return self._slice(rng, self.utf16, count)
        # A table of 32-bit addresses, as in import and relocation tables.
        base = rng.randrange(0x10000000, 0x7F000000, 0x10000)
        return struct.pack(f"<{count // 4}I", *(base + rng.randrange(0, 0x100000) for _ in range(count // 4)))

    def _mixed(self, rng: random.Random, size: int, kinds: list, weights: list) -> bytes:
        out = bytearray()
        while len(out) < size:
            kind = rng.choices(kinds, weights=weights)[0]
            out += self._chunk(rng, kind, min(size - len(out), rng.randint(1, 64) << 10) & ~3 or 4)
        return bytes(out[:size])

    def pe_file(self, rng: random.Random, size: int) -> bytes:
        """An executable-like file: a PE header, then code, data, strings and resources."""
        header = _pe_header(rng)
        body = self._mixed(rng, max(size - len(header), 0),
                           ["code", "random", "zeros", "ascii", "utf16", "table"], [40, 18, 14, 10, 10, 8])
        return (header + body)[:size]

    def data_file(self, rng: random.Random, size: int) -> bytes:
        """A data file: packed tables, zero runs and the odd string."""
        return self._mixed(rng, size, ["random", "zeros", "table", "utf16"], [40, 30, 20, 10])


def _pe_header(rng: random.Random) -> bytes:
    stub = b"MZ" + bytes(58) + struct.pack("<I", 0x80)
    stub += b"\x0e\x1f\xba\x0e\x00\xb4\x09\xcd\x21\xb8\x01\x4c\xcd\x21This program cannot be run in DOS mode.\r\r\n$"
    stub = stub.ljust(0x80, b"\x00")
    sections = [b".text", b".rdata", b".data", b".rsrc", b".reloc"]
    pe = b"PE\x00\x00" + struct.pack("<HHIIIHH", 0x14C, len(sections), rng.getrandbits(32), 0, 0, 0xE0, 0x102)
    pe += struct.pack("<HBB", 0x10B, 14, 0) + rng.randbytes(0xE0 - 4)
    for name in sections:
        pe += name.ljust(8, b"\x00") + struct.pack("<6I2HI", *(rng.getrandbits(20) for _ in range(6)), 0, 0,
                                                   0x60000020)
    return (stub + pe).ljust(0x400, b"\x00")
