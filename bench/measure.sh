# Sourced by the benchmark scripts, from their own folder.

# BUILD_DIR (PRYN_BUILD_DIR, else the repository's build/) and the pryn in it.
BUILD_DIR=${PRYN_BUILD_DIR:-../../build}
pryn="$BUILD_DIR/cli/pryn"

# need_built program...: stops with the command that builds what is missing.
need_built() {
  local program
  for program; do
    [ -x "$program" ] || { echo "build first (ninja -C $BUILD_DIR $(basename "$program"))" >&2; exit 1; }
  done
}

# Makes $work, a scratch folder removed when the script exits.
make_scratch_folder() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
}

# measure name command...: runs the command once as a user would and prints
# "name seconds peak-kB". Needs $work.
measure() {
  local name=$1; shift
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>&1
  echo "$name $(cat "$work/time")"
}

# timed runs command...: runs the command `runs` times as a user would and
# prints "wall cpu peak-kB", each the median over the runs (cpu = user +
# system time of the process and its children, to the millisecond).
timed() {
  local runs=$1; shift
  python3 - "$runs" "$@" <<'PY'
import os, statistics, subprocess, sys, time
runs, command = int(sys.argv[1]), sys.argv[2:]
walls, cpus, peaks = [], [], []
for _ in range(runs):
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, _, usage = os.wait4(child.pid, 0)
    walls.append(time.perf_counter() - start)
    cpus.append(usage.ru_utime + usage.ru_stime)
    peaks.append(usage.ru_maxrss)
print(f"{statistics.median(walls):.3f} {statistics.median(cpus):.3f} {statistics.median(peaks):.0f}")
PY
}

# The load average, to print beside figures taken on a shared machine.
load_average() { cut -d' ' -f1-3 /proc/loadavg; }
