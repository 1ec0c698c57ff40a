# SPDX-License-Identifier: GPL-3.0-or-later
# The sanitizers' options for running the tests of a QM_SANITIZE build:
#   source scripts/sanitizer-env.sh [REPORT_FOLDER]; ctest ...
# They are exported, so every program a test starts (the game, the launcher,
# the tools) runs with them as well. Every fault stops the program with its
# stack; leaks are reported at exit except those listed in lsan.supp. With a
# folder, every report goes to a file there (report.<pid>), so that a fault
# of a program that a test started and whose end it does not check is
# still seen: the folder must stay empty.
qm_sanitizer_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
qm_sanitizer_log=""
if [ -n "${1:-}" ]; then
  mkdir -p "$1"
  qm_sanitizer_log=":log_path=$(cd "$1" && pwd)/report"
fi
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1$qm_sanitizer_log
export LSAN_OPTIONS=suppressions=$qm_sanitizer_dir/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1$qm_sanitizer_log
unset qm_sanitizer_dir qm_sanitizer_log
