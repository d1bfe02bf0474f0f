# The end-to-end runners' command line, sourced by tests/e2e/run.sh and
# tests/e2e/session/run.sh:  [BUILD_DIR] [TEST...]
#   runner_arguments FOLDER DEFAULT_BUILD [BUILD_DIR] [TEST...]
# sets and exports BUILD (BUILD_DIR, else DEFAULT_BUILD, made absolute) and
# sets `tests`: the TESTs named (NAME or NAME.sh, in FOLDER), else every
# FOLDER/test_*.sh. A build folder that is not there ends the runner (exit 2).
runner_arguments() {
  local folder=$1 default_build=$2
  shift 2
  BUILD=$(cd "${1:-$default_build}" && pwd) || { echo "run.sh: no build directory ${1:-build}" >&2; exit 2; }
  export BUILD
  shift || true
  tests=()
  if [ $# -gt 0 ]; then
    local name
    for name in "$@"; do tests+=("$folder/${name%.sh}.sh"); done
  else
    tests=("$folder"/test_*.sh)
  fi
}
