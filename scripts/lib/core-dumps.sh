# Sourced by scripts/soak and scripts/crash-hunt: keeps the core of any
# crashing process and turns it into a backtrace.
#
# keep_cores DIR: no size limit on cores, and, where the kernel's core
#   pattern can be written (root, no container lock), cores go to
#   DIR/core.<program>.<pid>; the previous pattern comes back on exit. Else
#   cores stay where the pattern sends them (with "core", the crashing
#   process's working directory: the run directory for the demo and tools)
#   and collect_cores looks there. Sets CORE_PLACE to say which.
# collect_cores DIR SEARCH...: moves cores found in SEARCH into DIR.
# backtrace_of PROGRAM CORE: every thread's backtrace, as gdb prints it.

CORE_PATTERN_FILE=/proc/sys/kernel/core_pattern
CORE_PATTERN_BEFORE=""

restore_core_pattern() {
  if [ -n "$CORE_PATTERN_BEFORE" ]; then
    printf '%s\n' "$CORE_PATTERN_BEFORE" >"$CORE_PATTERN_FILE" 2>/dev/null || true
    CORE_PATTERN_BEFORE=""
  fi
}

keep_cores() {
  local dir=$1
  mkdir -p "$dir"
  ulimit -c unlimited
  local before
  before=$(cat "$CORE_PATTERN_FILE" 2>/dev/null || echo core)
  # A pattern piped to a handler (|...) is that handler's business; leave it.
  if [ "${before:0:1}" != "|" ] && printf '%s\n' "$(cd "$dir" && pwd)/core.%e.%p" >"$CORE_PATTERN_FILE" 2>/dev/null; then
    CORE_PATTERN_BEFORE=$before
    CORE_PLACE="$(cd "$dir" && pwd) (core pattern set for the run, restored after)"
  else
    CORE_PLACE="where the kernel's pattern '$before' puts them (not writable here); collected into $dir"
  fi
}

collect_cores() {
  local dir=$1
  shift
  local place file
  for place in "$@"; do
    for file in "$place"/core "$place"/core.[0-9]*; do
      [ -f "$file" ] && mv "$file" "$dir/$(basename "$file").$(date +%s%N)" || true
    done
  done
}

backtrace_of() {
  gdb -batch -nx -ex 'set pagination off' -ex 'thread apply all bt' "$1" "$2" 2>&1 | grep -v '^\[New LWP'
}
