# Sourced before running anything from build-asan/: every sanitizer report ends the process with a
# non-zero status, so a test that provokes one fails. Leaks are checked at exit; those inside the
# system libraries listed in lsan.supp are not ours to mend and are suppressed there.
sanitizers=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:print_summary=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:print_summary=1"
export LSAN_OPTIONS="suppressions=$sanitizers/lsan.supp:print_suppressions=0"
unset sanitizers
