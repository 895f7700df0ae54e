# Shared by the project's scripts: where things are and how a build is configured.
QV_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QV_JOBS=${QV_JOBS:-$(nproc 2>/dev/null || echo 2)}
export CCACHE_BASEDIR="$QV_ROOT"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}

# qv_build DIR [cmake options...]: configures (once) and builds everything in DIR.
# QV_TARGETS, when set, names the targets to build instead of all.
qv_build() {
  local dir=$1; shift
  cmake -S "$QV_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  if [ -n "${QV_TARGETS:-}" ]; then
    # shellcheck disable=SC2086
    cmake --build "$dir" -j "$QV_JOBS" --target $QV_TARGETS
  else
    cmake --build "$dir" -j "$QV_JOBS"
  fi
}
