"""The signature-count series: one 20 MB file of random bytes scanned with 49, 1,000
and 10,000 random signatures by sfdat and by YARA (one thread), compile time included
for both (sfdat compiles its signature file at every start, as YARA its rules).

Signatures are 8 to 40 bytes, first and last bytes literal, any other pair a wildcard
one time in ten. For each count, copies of its last, middle and tenth signature are
planted in the file in that order: the answer, the earliest signature in file order
that occurs, is the tenth, which is not the first one in the file.

The smoke (run_series with smoke=True) does the same with a 1 MB file, 49 and 1,000
signatures, sfdat alone, once, and checks only the answer.
"""

import os
import random
import subprocess
import tempfile

import signatures

SEED = 20261215
COUNTS = (49, 1000, 10000)
FILE_SIZE = 20_000_000
SMOKE_COUNTS = (49, 1000)
SMOKE_FILE_SIZE = 1_000_000
ANSWER = "Count_Sig_00010"


def random_signature(rng: random.Random) -> list:
    length = rng.randint(8, 40)
    pattern = [rng.randrange(256) for _ in range(length)]
    for j in range(1, length - 1):
        if rng.random() < 0.1:
            pattern[j] = None
    return pattern


def prepare(out_dir: str, sfdat: str, counts: tuple, file_size: int) -> tuple:
    """Writes the file and each count's signatures; (file, [(count, sf.dat, rules)])."""
    os.makedirs(out_dir, exist_ok=True)
    rng = random.Random(SEED)
    every = [(f"Count_Sig_{i + 1:05d}", random_signature(rng)) for i in range(max(counts))]
    data = bytearray(rng.randbytes(file_size))
    cases = []
    for n, count in enumerate(counts):
        sigs = every[:count]
        for slot, index in enumerate((count - 1, count // 2, 9)):
            copy = signatures.instance(rng, sigs[index][1])
            place = (3 * n + slot + 1) * file_size // 10
            data[place : place + len(copy)] = copy
        base = os.path.join(out_dir, f"count{count}")
        signatures.write_sfdat_source(base + ".txt", sigs)
        signatures.write_yara_rules(base + ".yar", sigs)
        subprocess.run([sfdat, "build", base + ".txt", "-o", base + ".dat"], check=True,
                       stdout=subprocess.DEVNULL)
        cases.append((count, base + ".dat", base + ".yar"))
    sample = os.path.join(out_dir, "random20MB.bin")
    with open(sample, "wb") as f:
        f.write(data)
    return sample, cases


def measured(command: list) -> tuple:
    """(wall seconds, peak resident MiB, standard output, exit status) of one run; the
    peak as GNU time reports it (a child of Python would inherit Python's own peak)."""
    with tempfile.NamedTemporaryFile("r") as report:
        done = subprocess.run(["/usr/bin/time", "-f", "%e %M", "-o", report.name, *command],
                              capture_output=True, text=True)
        wall, kib = report.read().split()[-2:]
    return float(wall), int(kib) / 1024, done.stdout, done.returncode


def check(count: int, sample: str, sfdat_out: str, yara_out: str | None) -> None:
    if sfdat_out != f"{sample}: {ANSWER} FOUND\n":
        raise SystemExit(f"{count} signatures: sfdat said {sfdat_out!r}, expected {ANSWER}")
    if yara_out is None:
        return
    yara_names = sorted(line.split(" ", 1)[0] for line in yara_out.splitlines())
    if not yara_names or yara_names[0] != ANSWER:
        raise SystemExit(f"{count} signatures: YARA's earliest was {yara_names[:1]}, expected {ANSWER}")


def smoke_series(out_dir: str, sfdat: str) -> list:
    """The smoke: sfdat's answer at each of the smoke's counts, nothing timed."""
    sample, cases = prepare(out_dir, sfdat, SMOKE_COUNTS, SMOKE_FILE_SIZE)
    for count, dat, _ in cases:
        _, _, out, code = measured([sfdat, "scan", dat, sample])
        if code != 1:
            raise SystemExit(f"{count} signatures: sfdat exited {code}")
        check(count, sample, out, None)
    return [f"series, smoke: sfdat named {ANSWER} in a {SMOKE_FILE_SIZE:,} byte file with "
            f"{' and '.join(f'{c:,}' for c in SMOKE_COUNTS)} signatures"]


def run_series(out_dir: str, sfdat: str, runs: int, smoke: bool = False) -> list:
    """Table lines: per count, the median wall time and the peak memory of both tools."""
    if smoke:
        return smoke_series(out_dir, sfdat)
    sample, cases = prepare(out_dir, sfdat, COUNTS, FILE_SIZE)
    lines = [f"20 MB random file, random signatures of 8-40 bytes (one pair in ten a wildcard), "
             f"compile included, median of {runs} runs",
             f"{'signatures':>10} {'sfdat s':>9} {'sfdat MiB':>10} {'yara -p 1 s':>12} {'yara MiB':>9} "
             f"{'faster':>7}"]
    for count, dat, yar in cases:
        sfdat_runs = [measured([sfdat, "scan", dat, sample]) for _ in range(runs)]
        yara_runs = [measured(["yara", "-p", "1", "-w", yar, sample]) for _ in range(runs)]
        check(count, sample, sfdat_runs[0][2], yara_runs[0][2])
        sfdat_s = sorted(r[0] for r in sfdat_runs)[runs // 2]
        yara_s = sorted(r[0] for r in yara_runs)[runs // 2]
        sfdat_mib = max(r[1] for r in sfdat_runs)
        yara_mib = max(r[1] for r in yara_runs)
        lines.append(f"{count:>10} {sfdat_s:9.3f} {sfdat_mib:10.1f} {yara_s:12.3f} {yara_mib:9.1f} "
                     f"{'sfdat' if sfdat_s < yara_s else 'YARA':>7}")
    return lines
