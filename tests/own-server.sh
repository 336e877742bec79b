# What the scripts that run a test program on a display server of its own share
# (sourced): the server ended and its folder removed however the script ends, and what
# the test program alone is to preload.

# stop_server_on_exit PID FOLDER: on exit, ends the server PID and removes FOLDER.
stop_server_on_exit() {
  server_pid=$1
  server_folder=$2
  trap 'kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; rm -rf "$server_folder"' EXIT
}

# A sanitizer's runtime, handed over as MOJI_TEST_PRELOAD, is preloaded into the test
# program only: not into the script, nor the server. Used as
# env -u MOJI_TEST_PRELOAD "${test_preload[@]}" PROGRAM.
test_preload=()
if [ -n "${MOJI_TEST_PRELOAD:-}" ]; then test_preload=("LD_PRELOAD=$MOJI_TEST_PRELOAD"); fi
