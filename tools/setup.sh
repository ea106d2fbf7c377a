# Shared set-up for ./play and ./test: Debian packages and CMake builds.
# Sourced, not run.

TF_PACKAGES=(build-essential cmake pkg-config ccache
  libsdl2-dev libglew-dev libgl-dev libimgui-dev libbullet-dev libopenal-dev libsqlite3-dev
  libglm-dev libstb-dev libcli11-dev nlohmann-json3-dev sqlite3
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-dejavu-core xvfb xauth libgl1-mesa-dri)

tf_jobs() { echo "${TF_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }

# Installs only the packages that are missing; no apt-get update when none are.
tf_setup_packages() {
  local missing=()
  local p
  for p in "${TF_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "tankfront: installing missing packages: ${missing[*]}" >&2
    local sudo=""
    [[ $(id -u) -eq 0 ]] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
  fi
}

# tf_build KIND: release | debug | sanitize. Incremental; configures once.
tf_build() {
  local kind="$1" dir="$here/build/$1" type
  case "$kind" in
    release) type=Release ;;
    debug) type=RelWithDebInfo ;;
    sanitize) type=Debug ;;
  esac
  local args=(-S "$here" -B "$dir" -DCMAKE_BUILD_TYPE="$type")
  [[ "$kind" == sanitize ]] && args+=(-DTF_SANITIZE=ON)
  [[ "$kind" == release ]] && args+=(-DTF_TESTS=OFF)
  [[ "${TF_WERROR:-0}" == 1 ]] && args+=(-DTF_WERROR=ON)
  command -v ccache >/dev/null && args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  if [[ ! -f "$dir/CMakeCache.txt" ]] || [[ "${TF_WERROR:-0}" == 1 ]]; then
    cmake "${args[@]}" >/dev/null
  fi
  # Quiet when all is well; on failure, the errors and the log's last lines (a tool that stops
  # for want of disk or memory says so without the word "error").
  local log="$dir/build.log"
  if [[ ! -f "$dir/tankfront" ]]; then
    echo "tankfront: building ($kind); the first build takes a few minutes..." >&2
    tf_warn_low_disk "$dir"
  fi
  if ! cmake --build "$dir" -j "$(tf_jobs)" >"$log" 2>&1; then
    grep -E "error|Error" "$log" | head -n 40 >&2
    echo "tankfront: the last lines of the build log:" >&2
    grep -vE '^\[ *[0-9]+%\]' "$log" | tail -n 15 >&2
    echo "tankfront: $(tf_free_gib "$dir") GiB free where the build is" >&2
    echo "tankfront: the $kind build failed; the full log is $log" >&2
    return 1
  fi
}

# Free space, in whole GiB, on the file system that holds DIR.
tf_free_gib() { df -Pk "$1" 2>/dev/null | awk 'NR == 2 { print int($4 / 1048576) }'; }

# A first build takes about 3 GiB (the sanitizer build about 7); say so up front
# when the disk is short, rather than fail half-way with a full disk.
tf_warn_low_disk() {
  local free
  free="$(tf_free_gib "$1")"
  if [[ -n "$free" ]] && ((free < 8)); then
    echo "tankfront: warning: only $free GiB free where the build is; a first build needs about 3 GiB, the sanitizer build about 7" >&2
  fi
}

