# Sourced by the benchmark scripts. measure name command...: runs the command
# once as a user would and prints "name seconds peak-kB". Needs $work (a
# scratch folder) set by the caller.
measure() {
  local name=$1; shift
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>&1
  echo "$name $(cat "$work/time")"
}
