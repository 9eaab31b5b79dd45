#!/usr/bin/env python3
"""Runs a command while another process holds most of the machine's memory.

    hold_memory_run.py --leave GB [--out FILE] -- COMMAND ARGS...
    hold_memory_run.py --hold GB  [--out FILE] -- COMMAND ARGS...

A holder process first takes all but GB of MemAvailable (--leave) or GB
(--hold), touching every page so that the memory is really gone, as a
browser's is. Then COMMAND runs with the default memory budget
(QV_MEMORY_LIMIT_MB is removed from its environment), its standard output to
FILE (default: a temporary file, removed). While it runs, MemAvailable is read
every 20 ms. At the end the script prints the command's exit status (or the
signal that killed it), its peak resident memory, MemAvailable at the start,
its lowest and its last reading before the command ended, the margin the
programs keep, and how many out-of-memory messages the output holds.

The holder makes itself exempt from the kernel's out-of-memory killer where
it may (as root), so that a command that runs the machine out is the one the
kernel kills, as on a desktop whose browser holds the memory.

Example (the four lines of data with the default budget, 3 GB left):

    printf '((Uc&Pb)|(Qd&Sa))\\nSa\\n((Ud|Te)&(Ub|Sa))\\n(Pb|~Rd)\\n' >/tmp/four.txt
    tests/tools/hold_memory_run.py --leave 3 -- build/tests/qvcalc --ascii \\
        --build hil --options 0111111110111 /tmp/four.txt
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

GB = 1 << 30
MB = 1 << 20
OUT_OF_MEMORY = b"message Not enough memory, press ok to stop."

HOLDER = r"""
import mmap, os, sys
size = int(sys.argv[1])
try:
    with open("/proc/self/oom_score_adj", "w") as f:
        f.write("-1000")
except OSError:
    pass
m = mmap.mmap(-1, size)
chunk = 64 << 20
block = b"\1" * chunk
for at in range(0, size, chunk):
    n = min(chunk, size - at)
    m[at:at + n] = block[:n]
sys.stdout.write("held\n")
sys.stdout.flush()
sys.stdin.read()  # until the script closes it
"""


def mem_available():
    with open("/proc/meminfo") as f:
        for line in f:
            if line.startswith("MemAvailable:"):
                return int(line.split()[1]) * 1024
    raise SystemExit("no MemAvailable in /proc/meminfo")


def physical_memory():
    return os.sysconf("SC_PHYS_PAGES") * os.sysconf("SC_PAGE_SIZE")


def margin():
    # As SystemMemoryMargin (calculation/memory_budget.h).
    return min(max(physical_memory() // 100 * 3, 256 * MB), GB)


def gb(n):
    return f"{n / GB:.2f} GB"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    size = parser.add_mutually_exclusive_group(required=True)
    size.add_argument("--leave", type=float, help="GB of MemAvailable to leave")
    size.add_argument("--hold", type=float, help="GB for the holder to take")
    parser.add_argument("--out", help="file for the command's standard output")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no command given")

    before = mem_available()
    hold = int(args.hold * GB) if args.hold is not None else before - int(args.leave * GB)
    if hold <= 0:
        raise SystemExit(f"MemAvailable is {gb(before)}: nothing to hold")
    print(f"MemAvailable before the holder: {gb(before)}; holding {gb(hold)}", flush=True)
    holder = subprocess.Popen([sys.executable, "-c", HOLDER, str(hold)],
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    try:
        if holder.stdout.readline().strip() != b"held":
            raise SystemExit(f"the holder ended with status {holder.wait()} before it held")
        run(command, args.out)
    finally:
        holder.stdin.close()
        holder.wait()


def run(command, out_name):
    env = dict(os.environ)
    env.pop("QV_MEMORY_LIMIT_MB", None)
    out = open(out_name, "wb") if out_name else tempfile.TemporaryFile()
    start = mem_available()
    lowest = last = start
    began = time.monotonic()
    child = subprocess.Popen(command, stdout=out, env=env)
    while True:
        pid, status, usage = os.wait4(child.pid, os.WNOHANG)
        if pid == child.pid:
            break
        last = mem_available()
        lowest = min(lowest, last)
        time.sleep(0.02)
    seconds = time.monotonic() - began
    after = mem_available()
    out.flush()
    out.seek(0)
    output = out.read()
    out.close()
    if os.WIFEXITED(status):
        ended = f"exit status {os.WEXITSTATUS(status)}"
    else:
        ended = f"killed by signal {os.WTERMSIG(status)} (shell status {128 + os.WTERMSIG(status)})"
    print(f"command: {' '.join(command)}")
    print(f"ended: {ended} after {seconds:.1f} s")
    print(f"peak resident: {usage.ru_maxrss * 1024 / MB:.0f} MB")
    print(f"MemAvailable at the start: {gb(start)}")
    print(f"MemAvailable lowest while it ran: {gb(lowest)}; at the stop: {gb(last)}; "
          f"after: {gb(after)}")
    print(f"margin the programs keep: {margin() / MB:.0f} MB")
    print(f"output: {len(output)} bytes, {output.count(OUT_OF_MEMORY)} out-of-memory message(s)")


if __name__ == "__main__":
    main()
