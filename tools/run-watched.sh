#!/usr/bin/env bash
# Runs a test binary with a time limit, its whole output in a log file and
# on the console all of it but the lines of tests that start and pass and
# the suites' frames. A binary still running at the limit hangs: the test
# it was in and the stacks of every thread of it and of the programs it
# started are shown (with gdb, where the machine has it), then it is
# stopped.
#
#   tools/run-watched.sh LIMIT_SECONDS LOG BINARY [ARGS...]
#
# The exit status is the binary's, or 124 when it was stopped at the limit.
set -uo pipefail
limit=$1 log=$2
shift 2

"$@" >"$log" 2>&1 &
pid=$!
tail --pid="$pid" -n +1 -f "$log" | grep --line-buffered -Ev '^(\[ +(RUN|OK) +\]|\[-{10}\]|$)' &
shown=$!

waited=0
while kill -0 "$pid" 2>/dev/null && ((waited < limit)); do
  sleep 1
  waited=$((waited + 1))
done

if kill -0 "$pid" 2>/dev/null; then
  echo "watch: still running after $limit s, in: $(grep '^\[ RUN' "$log" | tail -n 1)"
  if command -v gdb >/dev/null; then
    for p in "$pid" $(pgrep -P "$pid"); do
      echo "watch: the threads of $(tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null | cut -c 1-200)"
      timeout 120 gdb -p "$p" -batch -nx -ex 'set pagination off' -ex 'thread apply all bt 30' 2>/dev/null |
        grep -E '^(Thread|#)'
    done
  fi
  kill -KILL "$pid" $(pgrep -P "$pid") 2>/dev/null
  wait "$pid" 2>/dev/null
  wait "$shown" 2>/dev/null
  exit 124
fi
wait "$pid"
status=$?
wait "$shown" 2>/dev/null
exit "$status"
