#!/usr/bin/env python3
"""zarvex --xyz and --all on a 2 GB Gaussian optimisation log, warm, against
the floors a C program sets in the same run.

  --xyz: the bytes read (strace), against detection + the last block + 2 MiB,
         and the wall time against a C program that reads the same byte ranges.
  --all: the wall time against one memmem pass over the file, and what of it
         is the index (--energies: the index and a short table).

    bench/run-xyz-bench.py [BUILD_DIR] [LOG] [REFERENCE_BUILD_DIR]

The log is made by bench/gen_gaussian_log.py when it is missing (default
/tmp/zarvex-bench-2g.log). Output goes to /dev/null; each time is the median
of warm runs in interleaved rounds, every program once a round. With a
reference build (another checkout's, say main's) its zarvex is timed in the
same rounds.
"""
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
build = sys.argv[1] if len(sys.argv) > 1 else "build"
log = sys.argv[2] if len(sys.argv) > 2 else "/tmp/zarvex-bench-2g.log"
reference = os.path.join(sys.argv[3], "zarvex") if len(sys.argv) > 3 else None
zarvex = os.path.join(build, "zarvex")
runs = 15
header = b"Input orientation:"
dash = b" " + b"-" * 69 + b"\n"

if not os.access(zarvex, os.X_OK):
    sys.exit("no %s; build the project first" % zarvex)
if not os.path.exists(log):
    subprocess.run([sys.executable, os.path.join(here, "gen_gaussian_log.py"), "--size-mb", "2048", "-o", log],
                   check=True)
work = tempfile.mkdtemp(prefix="zarvex-xyz-bench-")
programs = {}
for name in ("replay_reads", "memmem_pass"):
    programs[name] = os.path.join(work, name)
    subprocess.run(["cc", "-O2", "-o", programs[name], os.path.join(here, name + ".c")], check=True)

# warm: the whole file in the page cache
with open(log, "rb") as f:
    while f.read(64 << 20):
        pass
size = os.path.getsize(log)


def median_seconds(commands, rounds=runs):
    """Each command's median wall time over interleaved rounds."""
    times = [[] for _ in commands]
    with open(os.devnull, "wb") as null:
        for _ in range(rounds):
            for command, kept in zip(commands, times):
                start = time.perf_counter()
                subprocess.run(command, stdout=null, check=True)
                kept.append(time.perf_counter() - start)
    return [statistics.median(kept) for kept in times]


# The reads of one --xyz run: per opening of the log its byte ranges.
trace = os.path.join(work, "trace")
with open(os.devnull, "wb") as null:
    subprocess.run(["strace", "-f", "-qq", "-y", "-e", "trace=openat,close,read,pread64,readv,preadv,preadv2,lseek",
                    "-o", trace, zarvex, "--xyz", log], stdout=null, check=True)
sessions = []
position = {}
path_text = "<%s>" % os.path.realpath(log)
for line in open(trace):
    line = re.sub(r"^\d+\s+", "", line.strip())
    result = re.search(r"= (-?\d+)", line)
    if not result or path_text not in line:
        continue
    value = int(result.group(1))
    fd = re.search(r"\((\d+)<", line)
    if line.startswith("openat("):
        if value >= 0:
            sessions.append([])
            position[value] = 0
        continue
    if not fd or value < 0:
        continue
    fd = int(fd.group(1))
    if line.startswith("lseek("):
        position[fd] = value
    elif line.startswith("read(") or line.startswith("readv("):
        sessions[-1].append((position.get(fd, 0), value))
        position[fd] = position.get(fd, 0) + value
    elif line.startswith("pread64(") or line.startswith("preadv"):
        offset = int(re.search(r",\s*(\d+)\)\s*=", line).group(1))
        sessions[-1].append((offset, value))
detection = sum(n for _, n in sessions[0]) if sessions else 0
total = sum(n for s in sessions for _, n in s)
plan = os.path.join(work, "plan")
with open(plan, "w") as f:
    for s in sessions:
        f.write("OPEN\n")
        for offset, n in s:
            f.write("%d %d\n" % (offset, n))

# The last block, from its header to the dashed line after its rows.
with open(log, "rb") as f:
    tail_start = max(0, size - (16 << 20))
    f.seek(tail_start)
    tail = f.read()
at = tail.rfind(header)
line_start = tail.rfind(b"\n", 0, at) + 1
rules = tail.find(dash, line_start)  # above the column names
rules = tail.find(dash, rules + len(dash))  # below them
end = tail.find(dash, rules + len(dash)) + len(dash)
last_block = end - line_start
limit = detection + last_block + (2 << 20)

programs_timed = [zarvex] + ([reference] if reference else [])
quick = [(program, what) for program in programs_timed for what in ("--version", "--xyz")]
quick_times = median_seconds([[program, what] + ([log] if what == "--xyz" else []) for program, what in quick]
                             + [[programs["replay_reads"], log, plan]])
replay_time = quick_times[-1]
whole = [(program, what) for program in programs_timed for what in ("--energies", "--all")]
whole_times = median_seconds([[program, what, log] for program, what in whole] + [[programs["memmem_pass"], log]],
                             rounds=5)
memmem_time = whole_times[-1]

print("log: %s, %d bytes; load: %s" % (log, size, os.getloadavg()))
print("--xyz bytes read: %d (detection %d, last block %d; limit %d): %s"
      % (total, detection, last_block, limit, "within" if total <= limit else "OVER"))
print("C reading the same ranges: %.4f s; one memmem pass: %.3f s" % (replay_time, memmem_time))
for k, program in enumerate(programs_timed):
    start_time, xyz_time = quick_times[2 * k], quick_times[2 * k + 1]
    index_time, all_time = whole_times[2 * k], whole_times[2 * k + 1]
    print("%s:" % program)
    print("  --xyz wall: %.4f s; ratio %.2f to the C reading (at most 1.5)" % (xyz_time, xyz_time / replay_time))
    print("    of it the program's own start (zarvex --version): %.4f s; --xyz beyond it: %.4f s"
          % (start_time, xyz_time - start_time))
    print("  --all wall: %.3f s; speed ratio %.2f of memmem (at least 0.5)" % (all_time, memmem_time / all_time))
    print("    of it the index (--energies): %.3f s; --all beyond it: %.3f s" % (index_time, all_time - index_time))
