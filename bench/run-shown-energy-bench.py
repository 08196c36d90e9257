#!/usr/bin/env python3
"""The start-up reading with the shown geometry's energy against a reference
build, in the same run: bytes read (strace) and wall time of `zarvex --xyz`,
which reads as start-up does, on the generated 64 MB and 2 GB Gaussian logs,
a gzip copy of the 64 MB one and the files given.

    bench/run-shown-energy-bench.py BUILD_DIR REFERENCE_BUILD_DIR [FILE...]

The logs are made by bench/gen_gaussian_log.py in a temporary folder (2.1 GB
of disk for a while) and removed at the end. Times are medians of 21 rounds,
the two programs interleaved, their order swapped every round.
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
if len(sys.argv) < 3:
    sys.exit(__doc__)
programs = {"this": os.path.join(sys.argv[1], "zarvex"), "reference": os.path.join(sys.argv[2], "zarvex")}
for path in programs.values():
    if not os.access(path, os.X_OK):
        sys.exit("no %s; build it first" % path)
rounds = 21

work = tempfile.mkdtemp(prefix="zarvex-shown-energy-")
try:
    logs = []
    for size in (64, 2048):
        log = os.path.join(work, "opt%d.log" % size)
        subprocess.run([sys.executable, os.path.join(here, "gen_gaussian_log.py"), "--size-mb", str(size), "-o", log],
                       check=True, stdout=subprocess.DEVNULL)
        logs.append(log)
    packed = logs[0] + ".gz"
    with open(packed, "wb") as out:
        subprocess.run(["gzip", "-1c", logs[0]], stdout=out, check=True)
    files = logs + [packed] + sys.argv[3:]

    def bytes_read(program, path):
        trace = os.path.join(work, "trace")
        subprocess.run(["strace", "-f", "-e", "trace=read,pread64", "-o", trace, program, "--xyz", path],
                       stdout=subprocess.DEVNULL, check=True)
        total = 0
        with open(trace) as lines:
            for line in lines:
                found = re.search(r"= (\d+)\s*$", line)
                if found and ("read(" in line or "pread64(" in line):
                    total += int(found.group(1))
        return total

    for path in logs:
        counts = {name: bytes_read(program, path) for name, program in programs.items()}
        print("%s: bytes read %d, reference %d, ratio %.5f" % (os.path.basename(path), counts["this"],
              counts["reference"], counts["this"] / counts["reference"]))
    for path in files:
        times = {name: [] for name in programs}
        for round_number in range(rounds):
            order = list(programs.items())
            if round_number % 2:
                order.reverse()
            for name, program in order:
                start = time.perf_counter()
                subprocess.run([program, "--xyz", path], stdout=subprocess.DEVNULL, check=True)
                times[name].append(time.perf_counter() - start)
        this, reference = statistics.median(times["this"]), statistics.median(times["reference"])
        print("%s: --xyz %.2f ms, reference %.2f ms, ratio %.3f" % (os.path.basename(path), this * 1e3,
              reference * 1e3, this / reference))
    print("load:", os.getloadavg())
finally:
    shutil.rmtree(work)
