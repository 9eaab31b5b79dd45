#!/usr/bin/env python3
"""Runs two qvcalc programs on the same data and compares their whole output.

    tests/tools/qvcalc_compare.py OLD_QVCALC NEW_QVCALC [--random N] [--seed S]
                                  [--predicates P] [--constants C]
                                  [--six FILE] [--examples FILE] [--jobs J]

Every run is `qvcalc --codes` with the same arguments on both programs:
standard output (results, messages and the step codes), standard error and
the exit status must be byte for byte the same. The runs are

- the six-predicate data (--six FILE, one formula a line, readable form) in
  the three builds with the default options;
- every task of the examples file (--examples FILE, raw bytes, titles
  starting with "*") in the three builds, with the default options and
  two others;
- N random data sets (--random N, from --seed S) in the three builds, each
  with several option digit strings (fixed ones and random ones, which
  qvcalc reads through the method dialog's interlocks). A set has 1 to P
  predicates (--predicates, at most 6, default 4) and 2 to C constants
  (--constants, at most 5, default 3); the defaults draw the same sets for a
  seed as before the two options existed.

A difference is written to qvcalc-compare-diff/ beside the working folder
and the script exits with status 1; otherwise it prints the number of
identical runs.
"""

import argparse
import concurrent.futures
import filecmp
import os
import random
import shutil
import subprocess
import sys
import tempfile

BUILDS = ["cil", "hilm", "hil"]
FIXED_OPTIONS = ["1111111110010", "1001100000000", "0111011110010", "1110101111111",
                 "1101110101100", "1011111111011"]
PREDICATES = "PQRSTU"
CONSTANTS = "abcde"


def random_atom(rng, preds, consts):
    return rng.choice(preds) + rng.choice(consts)


def random_literal(rng, preds, consts):
    atom = random_atom(rng, preds, consts)
    return "~" + atom if rng.random() < 0.4 else atom


def random_line(rng, preds, consts):
    kind = rng.random()
    if kind < 0.45:
        return random_literal(rng, preds, consts)
    a = random_literal(rng, preds, consts)
    b = random_literal(rng, preds, consts)
    if kind < 0.65:
        return "(%s|%s)" % (a, b)
    if kind < 0.80:
        return "(%s>%s)" % (a, b)
    if kind < 0.90:
        return "(%s&%s)" % (a, b)
    p, q = rng.sample(preds, 2) if len(preds) > 1 else (preds[0], preds[0])
    neg = "~" if rng.random() < 0.3 else ""
    return "(@x)(%sx>%s%sx)" % (p, neg, q)


def holds(line, world):
    """Truth of a generated line in a world (atom -> bool); None for quantified lines."""
    if line.startswith("(@x)"):
        return None

    def lit(t):
        return not world[t[1:]] if t.startswith("~") else world[t]
    if not line.startswith("("):
        return lit(line)
    for sign in "|>&":
        if sign in line:
            a, b = line[1:-1].split(sign)
            op = sign
            break
    x, y = lit(a), lit(b)
    return {"|": x or y, ">": (not x) or y, "&": x and y}[op]


def random_data(rng, max_preds, max_consts):
    """Mostly data true in a random world, now and then any lines."""
    npred = rng.randint(1, max_preds)
    nconst = rng.randint(2, max_consts)
    preds = list(PREDICATES[:npred])
    consts = list(CONSTANTS[:nconst])
    nlines = rng.randint(2, 6)
    world = {p + c: rng.random() < 0.5 for p in preds for c in consts}
    consistent = rng.random() < 0.9
    lines = []
    while len(lines) < nlines:
        line = random_line(rng, preds, consts)
        if consistent and holds(line, world) is False:
            continue
        lines.append(line)
    return lines


def read_examples(path):
    tasks, current = [], None
    with open(path, "rb") as f:
        for raw in f.read().split(b"\n"):
            line = raw.rstrip(b"\r")
            if line.startswith(b"*"):
                current = []
                tasks.append(current)
            elif line and current is not None:
                current.append(line)
    return tasks


def run(program, args, data_path, stem):
    """Runs into files: a run may print gigabytes."""
    with open(stem + ".out", "wb") as out, open(stem + ".err", "wb") as err:
        status = subprocess.run([program, "--codes"] + args + [data_path], stdout=out,
                                stderr=err, timeout=3600).returncode
    with open(stem + ".err", "ab") as err:
        err.write(b"\nstatus %d\n" % status)
    return stem


def same_files(a, b):
    return filecmp.cmp(a, b, shallow=False)


def compare(job):
    """The stems of the two runs' files when they differ, else None (the files
    are removed)."""
    index, name, old, new, args, data_path, work = job
    a = run(old, args, data_path, os.path.join(work, "%06d.old" % index))
    b = run(new, args, data_path, os.path.join(work, "%06d.new" % index))
    if same_files(a + ".out", b + ".out") and same_files(a + ".err", b + ".err"):
        for stem in (a, b):
            os.remove(stem + ".out")
            os.remove(stem + ".err")
        return name, args, data_path, None
    return name, args, data_path, (a, b)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("--random", type=int, default=100)
    ap.add_argument("--seed", type=int, default=22)
    ap.add_argument("--predicates", type=int, default=4, choices=range(1, len(PREDICATES) + 1))
    ap.add_argument("--constants", type=int, default=3, choices=range(2, len(CONSTANTS) + 1))
    ap.add_argument("--six")
    ap.add_argument("--examples")
    ap.add_argument("--jobs", type=int, default=3)
    opts = ap.parse_args()

    work = tempfile.mkdtemp(prefix="qvcalc-compare-")
    jobs = []
    if opts.six:
        for build in BUILDS:
            jobs.append(("six " + build, opts.old, opts.new, ["--ascii", "--build", build],
                         opts.six))
    if opts.examples:
        for i, task in enumerate(read_examples(opts.examples)):
            path = os.path.join(work, "task%02d.txt" % (i + 1))
            with open(path, "wb") as f:
                f.write(b"\n".join(task) + b"\n")
            for build in BUILDS:
                for digits in FIXED_OPTIONS[:3]:
                    jobs.append(("task %d %s" % (i + 1, build), opts.old, opts.new,
                                 ["--build", build, "--options", digits], path))
    rng = random.Random(opts.seed)
    for i in range(opts.random):
        path = os.path.join(work, "random%03d.txt" % i)
        with open(path, "w") as f:
            f.write("\n".join(random_data(rng, opts.predicates, opts.constants)) + "\n")
        digit_sets = FIXED_OPTIONS[:2] + [
            "".join(rng.choice("01") for _ in range(13)) for _ in range(2)]
        for build in BUILDS:
            for digits in digit_sets:
                jobs.append(("random %d %s" % (i, build), opts.old, opts.new,
                             ["--ascii", "--build", build, "--options", digits], path))

    same = differ = 0
    diff_dir = os.path.abspath("qvcalc-compare-diff")
    with concurrent.futures.ThreadPoolExecutor(max_workers=opts.jobs) as pool:
        jobs = [(i,) + job + (work,) for i, job in enumerate(jobs)]
        for name, args, data_path, stems in pool.map(compare, jobs):
            if stems is None:
                same += 1
                continue
            differ += 1
            os.makedirs(diff_dir, exist_ok=True)
            stem = os.path.join(diff_dir, "%03d" % differ)
            for tag, r in zip(("old", "new"), stems):
                shutil.move(r + ".out", stem + "." + tag + ".out")
                shutil.move(r + ".err", stem + "." + tag + ".err")
            with open(stem + ".run", "w") as f:
                f.write("%s: qvcalc --codes %s %s\n" % (name, " ".join(args), data_path))
            print("DIFFERENT: %s (%s)" % (name, " ".join(args)), file=sys.stderr)
    print("%d identical runs, %d different" % (same, differ))
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
