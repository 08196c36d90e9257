#!/bin/sh
# Every kind's start-up reading (zarvex --xyz) and its index (zarvex
# --energies, which lists every geometry and writes a short table) on a 10 MB
# and a 50 MB copy of a real output of the kind, beside one memmem pass over
# the same copy (bench/memmem_pass.c) and the peers where they are installed:
# Open Babel's `obabel -iFORMAT FILE -oxyz` and cclib's ccread. A peer that
# fails, or writes no geometry, is reported failing and not timed.
#   bench/run-kinds-bench.sh [BUILD_DIR]
# SIZES (default "10 50") the copies' sizes in MB ("" for the check alone);
# ROUNDS (default 3) interleaved rounds; in each, zarvex and memmem run 5
# times and each peer once; every time is the median over the rounds. The
# copies are made under $TMPDIR/zarvex-kinds-bench (else /tmp) by repeating
# the real file whole, and removed at the end. Then, on the real files
# themselves, the last geometry obabel writes is checked against zarvex --xyz.
set -eu

build=${1:-build}
zarvex="$build/zarvex"
[ -x "$zarvex" ] || { echo "no $zarvex; build the project first" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
work=${TMPDIR:-/tmp}/zarvex-kinds-bench
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/memmem_pass" "$here/memmem_pass.c"

# Debian's cclib is for Debian's python3; another python3 first in PATH may not have it.
cclibPython=""
for python in /usr/bin/python3 python3; do
    if "$python" -c 'import cclib' 2>/dev/null; then cclibPython=$python; break; fi
done
obabel=$(command -v obabel || true)
[ -n "$obabel" ] || echo "Open Babel is not installed (Debian package openbabel): not timed"
[ -n "$cclibPython" ] || echo "cclib is not installed (Debian package python3-cclib): not timed"
echo "load: $(uptime)"

exec python3 - "$zarvex" "$work" "$here/../tests/data/real" "${obabel:-}" "${cclibPython:-}" "${ROUNDS:-3}" "${SIZES-10 50}" <<'EOF'
import gzip, os, shutil, statistics, subprocess, sys, time

zarvex, work, real, obabel, cclib_python, rounds, sizes = sys.argv[1:8]
rounds = int(rounds)
memmem = os.path.join(work, "memmem_pass")
peer_timeout = 900  # seconds a peer may take on one copy

# kind: real file, obabel's input format (None: it reads no such file), a text of the kind's coordinate blocks
kinds = [
    ("gaussian", "gaussian/g16_dvb_gopt.out.gz", "g09", "orientation:"),
    ("gamess", "gamess/gamess2018_dvb_gopt.out.gz", "gamout", "COORDINATES"),
    ("orca", "orca/orca60_dvb_gopt.out.gz", "orca", "CARTESIAN COORDINATES (ANGSTROEM)"),
    ("nwchem", "nwchem/nwchem60_dvb_gopt_ks.out.gz", "nwo", "Output coordinates"),
    ("qchem", "qchem/qchem51_dvb_gopt.out.gz", "qcout", "Standard Nuclear Orientation"),
    ("psi4", "psi4/psi417_dvb_gopt_rhf.out.gz", None, "Geometry (in"),
    ("molpro", "molpro/molpro2006_dvb_gopt.out.gz", "mpo", "ATOMIC COORDINATES"),
    ("xyz", "xyz/xtb661_dvb_xtbopt_trajectory.log", "xyz", "energy:"),
    ("priroda", "priroda/priroda11_benzene.out", None, "Atomic Coordinates:"),
]
sizes_mb = [int(size) for size in sizes.split()]


def real_bytes(name):
    path = os.path.join(real, name)
    with (gzip.open(path, "rb") if path.endswith(".gz") else open(path, "rb")) as f:
        return f.read()


def make_copy(kind, name, size_mb):
    text = real_bytes(name)
    if not text.endswith(b"\n"):
        text += b"\n"
    base = os.path.basename(name[:-3] if name.endswith(".gz") else name)
    path = os.path.join(work, "%s-%dmb-%s" % (kind, size_mb, base))
    target = size_mb * 1000 * 1000
    with open(path, "wb") as f:
        written = 0
        while written < target:
            f.write(text)
            written += len(text)
    return path


def run_seconds(command, timeout=None):
    """The wall time of one run, or None when it fails or runs too long."""
    start = time.perf_counter()
    try:
        done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None
    seconds = time.perf_counter() - start
    return seconds if done.returncode == 0 else None


def obabel_command(form, path):
    return [obabel, "-i" + form, path, "-oxyz"]


def cclib_command(path):
    return [cclib_python, "-c", "import cclib,sys; cclib.io.ccread(sys.argv[1])", path]


def obabel_reads(form, path):
    """None when obabel writes a geometry, else why not."""
    try:
        done = subprocess.run(obabel_command(form, path), capture_output=True, timeout=peer_timeout)
    except subprocess.TimeoutExpired:
        return "more than %d s" % peer_timeout
    if done.returncode != 0:
        return "status %d" % done.returncode
    first = done.stdout.split(b"\n", 1)[0].strip()
    if not first.isdigit() or int(first) == 0:
        return "no geometry (%s)" % done.stderr.decode(errors="replace").strip().splitlines()[-1:]
    return None


def cclib_reads(path):
    program = ("import cclib,sys\n"
               "d = cclib.io.ccread(sys.argv[1])\n"
               "sys.exit(0 if d is not None and len(getattr(d, 'atomcoords', [])) > 0 else 3)\n")
    try:
        done = subprocess.run([cclib_python, "-c", program, path], capture_output=True, timeout=peer_timeout)
    except subprocess.TimeoutExpired:
        return "more than %d s" % peer_timeout
    if done.returncode == 3:
        return "no geometry"
    if done.returncode != 0:
        lines = done.stderr.decode(errors="replace").strip().splitlines()
        return "status %d (%s)" % (done.returncode, lines[-1] if lines else "")
    return None


def ratio(a, b):
    return "%.3g" % (a / b) if a and b else "-"


print("%-9s %5s %9s %9s %6s %9s %6s %10s %8s %10s %8s" % (
    "kind", "MB", "memmem", "--xyz", "/mm", "--energies", "/mm", "obabel", "/--xyz", "cclib", "/--xyz"))
for size_mb in sizes_mb:
    for kind, name, form, needle in kinds:
        path = make_copy(kind, name, size_mb)
        zarvex_reads = subprocess.run([zarvex, "--xyz", path], capture_output=True).returncode == 0
        peers = {}
        if obabel:
            peers["obabel"] = ("not a kind it reads" if form is None else obabel_reads(form, path))
        if cclib_python:
            peers["cclib"] = cclib_reads(path)
        times = {"memmem": [], "xyz": [], "index": [], "obabel": [], "cclib": []}
        for _ in range(rounds):
            for _ in range(5):
                times["memmem"].append(run_seconds([memmem, path, needle]))
                times["xyz"].append(run_seconds([zarvex, "--xyz", path]))
                times["index"].append(run_seconds([zarvex, "--energies", path]))
            if obabel and peers["obabel"] is None:
                times["obabel"].append(run_seconds(obabel_command(form, path), peer_timeout))
            if cclib_python and peers["cclib"] is None:
                times["cclib"].append(run_seconds(cclib_command(path), peer_timeout))
        median = {k: (statistics.median(v) if v and None not in v else None) for k, v in times.items()}
        mm, xyz, index = median["memmem"], median["xyz"], median["index"]

        def shown(seconds, what):
            if what in peers and peers[what] is not None:
                return "failing"
            if what not in peers:
                return "-"
            return "%.3f s" % seconds if seconds else "failing"

        print("%-9s %5d %7.2f ms %6.2f ms %6.2f %7.1f ms %6.2f %10s %8s %10s %8s" % (
            kind, size_mb, mm * 1e3, xyz * 1e3, xyz / mm, index * 1e3, index / mm,
            shown(median["obabel"], "obabel"), ratio(median["obabel"], xyz),
            shown(median["cclib"], "cclib"), ratio(median["cclib"], xyz)))
        if not zarvex_reads:
            print("  zarvex --xyz refused the copy")
        for peer, why in peers.items():
            if why is not None:
                print("  %s: %s" % (peer, why))
        os.remove(path)


# The last geometry obabel writes against zarvex --xyz, on the real files.
def frames(text):
    lines = text.splitlines()
    result, at = [], 0
    while at < len(lines):
        if not lines[at].strip():
            at += 1
            continue
        count = int(lines[at].split()[0])
        rows = [line.split() for line in lines[at + 2:at + 2 + count]]
        result.append([(r[0], float(r[1]), float(r[2]), float(r[3])) for r in rows])
        at += 2 + count
    return result


if obabel:
    print("\nlast geometry: obabel -iFORMAT FILE -oxyz against zarvex --xyz (same elements, coordinates within 1e-4 A)")
    for kind, name, form, _ in kinds:
        if form is None:
            continue
        directory = os.path.join(real, os.path.dirname(name))
        for base in sorted(os.listdir(directory)):
            if os.path.isdir(os.path.join(directory, base)):
                continue
            plain = os.path.join(work, base[:-3] if base.endswith(".gz") else base)
            with open(plain, "wb") as f:
                f.write(real_bytes(os.path.join(os.path.dirname(name), base)))
            ours = subprocess.run([zarvex, "--xyz", plain], capture_output=True, text=True)
            try:
                theirs = subprocess.run(obabel_command(form, plain), capture_output=True, text=True,
                                        timeout=peer_timeout)
                their_frames = frames(theirs.stdout)
                their_status = "status %d" % theirs.returncode
            except subprocess.TimeoutExpired:
                their_frames, their_status = [], "more than %d s" % peer_timeout
            except (ValueError, IndexError):
                their_frames, their_status = [], "status %d, output not XYZ" % theirs.returncode
            every = subprocess.run([zarvex, "--all", plain], capture_output=True, text=True)
            os.remove(plain)
            if ours.returncode != 0:
                continue
            mine = frames(ours.stdout)[0]
            if not their_frames or not their_frames[-1]:
                verdict = "obabel: no geometry (%s)" % their_status
            else:
                last = their_frames[-1]
                same = len(last) == len(mine) and all(
                    a[0] == b[0] and all(abs(a[i] - b[i]) <= 1e-4 for i in (1, 2, 3)) for a, b in zip(last, mine))
                if same:
                    verdict = "same"
                else:
                    worst = max((max(abs(a[i] - b[i]) for i in (1, 2, 3)) for a, b in zip(last, mine)), default=0)
                    verdict = "DIFFERENT: %d atoms against our %d, up to %.4f A apart" % (len(last), len(mine), worst)
                    if all(a[1] == a[2] == a[3] == 0 for a in last):
                        verdict += ", every atom at the origin"
                    # which of the geometries the step keys show obabel wrote last, if any
                    listed = frames(every.stdout) if every.returncode == 0 else []
                    for number, frame in enumerate(listed, 1):
                        if len(frame) == len(last) and all(
                                a[0] == b[0] and all(abs(a[i] - b[i]) <= 1e-4 for i in (1, 2, 3))
                                for a, b in zip(last, frame)):
                            verdict += "; it is our geometry %d of %d" % (number, len(listed))
                            break
                    else:
                        verdict += "; none of our %d geometries" % len(listed)
            print("  %-8s %-45s %s" % (kind, base, verdict))
EOF
