#!/usr/bin/env bash
# Makes a package of the commit checked out with the settings of build directory BUILD, there:
#   release.sh deb|tarball BUILD
# The version is X.Y.Z at the commit that writes it into CMakeLists.txt, X.Y.Z+N.gHASH N commits
# later. An archive has no history: ours holds N in .tarball-version; a forge's gets 0.TIME from
# cmake/archive-commit.txt, which `git archive` fills in.
set -euo pipefail
die() { printf '%s\n' "$*" >&2 && exit 1; }
[[ ${1-} =~ ^(deb|tarball)$ && -f ${2-}/CMakeCache.txt ]] \
  || die "Usage: release.sh deb|tarball BUILD, a configured build directory"
what=$1 build=$(CDPATH='' cd -- "$2" && pwd)
deb=$build/deb made=$build/deb-made
[ -w "$build" ] || die "This user cannot write in $build. Nothing was made."
# A value as CMake reads it back: the last line of its key, a pair of quotes around it taken off.
setting() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt" | sed "\$!d; s/^'\(.*\)'\$/\1/"; }
source=$(setting CMAKE_HOME_DIRECTORY) released=$(setting CMAKE_PROJECT_VERSION)
cmake=$(setting CMAKE_COMMAND) cpack=$(setting CMAKE_CPACK_COMMAND)
git=$(setting QVS_GIT) gzip=$(setting QVS_GZIP)
g() { "$git" -C "$source" -c core.attributesFile= "$@"; }

if [ "$what" = tarball ] && ! { [ -e "$source/.git" ] && [ -x "$git" ] && [ -x "$gzip" ]; }; then
  die "The tarball is made from a git clone, with git and gzip. Nothing was made."
elif [ "$what" = deb ]; then
  for file in "$deb" "$made"; do
    [ ! -L "$file" ] || die "$file is a link: the package and its list are this target's own. \
Nothing was made."
  done
  { command -v dpkg-shlibdeps >/dev/null && [ -x "$gzip" ]; } || die "The package needs \
dpkg-shlibdeps (Debian's dpkg-dev), and gzip, for its manual page and changelog: install what is \
missing, then configure again. Nothing was made."
  [[ $build != *[][*?\;]* ]] || die "The package is made in a build directory whose path holds \
no [, ], *, ? or ;. Nothing was made." # CPack globs the scratch directory's path
fi

# The commit is the tree's own, whatever repository the environment names.
if [ -e "$source/.git" ] && [ -x "$git" ]; then
  for variable in $("$git" rev-parse --local-env-vars); do unset "$variable"; done
  shallow=$(g rev-parse --is-shallow-repository)
  [ "$shallow" = false ] || die "A shallow clone cannot count commits: run \`git fetch \
--unshallow\`. Nothing was made."
  changed=$(g status --porcelain --untracked-files=no)
  [ -z "$changed" ] || die "A package holds its commit: commit or stash these changes. Nothing \
was made.
$changed"
  release=$(g log --no-show-signature --reverse --format=%H \
    -G "^project\\(queue_via_stacks VERSION ${released//./\\.}([^0-9.]|\$)" -- CMakeLists.txt \
    | sed -n 1p)
  [ -n "$release" ] || die "No commit writes \`project(queue_via_stacks VERSION $released\` into \
CMakeLists.txt: package a clone with the whole history. Nothing was made."
  untracked=$(g ls-files --others --exclude-standard | tr '\n' ' ')
  [ -z "$untracked" ] || echo "-- Left out of the package, as they are not committed: $untracked"
  count=$(g rev-list --count "$release..HEAD")
  commit=$(g log --no-show-signature -1 --format='%H %ct' HEAD)
elif [[ $(<"$source/cmake/archive-commit.txt") =~ ^[0-9a-f]+\ ([0-9]+)$ ]]; then
  commit=${BASH_REMATCH[0]} count=0.${BASH_REMATCH[1]}
  [ ! -f "$source/.tarball-version" ] || count=$(<"$source/.tarball-version")
fi
[[ "${count-} ${commit-}" =~ ^[0-9.]+\ ([0-9a-f]{12})[0-9a-f]*\ ([0-9]+)$ ]] \
  || die "Neither a clone with git, nor a tarball of ours, nor a \`git archive\`. Nothing was made."
version=$released+$count.g${BASH_REMATCH[1]}
[ "$count" != 0 ] || version=$released
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-${BASH_REMATCH[2]}}

# The tarball: `git archive` of HEAD with fixed modes and the count, by `gzip -9 -n`.
if [ "$what" = tarball ]; then
  base=queue_via_stacks-$version part=$build/queue_via_stacks-$version.tar.gz.part
  g -c tar.umask=022 archive "--add-virtual-file=$base/.tarball-version:$count"$'\n' \
    --prefix="$base/" HEAD | env -u GZIP "$gzip" -9 -n >"$part" \
    || { rm -f "$part"; die "The tarball's archive or compression failed; nothing was made."; }
  mv "$part" "$build/$base.tar.gz"
  cd "$build" && "$cmake" -E sha256sum "$base.tar.gz" >"$base.tar.gz.sha256"
  exit
fi

# The package and checksum that deb-made lists are this target's own while they hold the bytes it
# lists; any other file in the new package's place is refused.
own=() taken=()
[ ! -f "$made" ] || while read -r sum file; do
  [[ $file =~ ^queue-via-stacks_[^/]*\.deb(\.sha256)?$ ]] || continue # a package, a checksum
  if [ -f "$deb/$file" ] && [ ! -L "$deb/$file" ] \
    && [[ $("$cmake" -E sha256sum "$deb/$file") == "$sum "* ]]; then
    own+=("$file")
  elif [ -e "$deb/$file" ] || [ -L "$deb/$file" ]; then
    echo "-- Keeping: $deb/$file (changed since this target made it)"
  fi
done <"$made"
for file in "$deb/queue-via-stacks_${version}_"*; do
  if [ -e "$file" ] || [ -L "$file" ]; then
    [[ " ${own[*]} " == *" ${file##*/} "* ]] || taken+=("$file")
  fi
done
[ "${#taken[@]}" -eq 0 ] || die "These stand where the package goes, and not as this target made \
them: move them away. Nothing was made. ${taken[*]}"

# The archive, built with the build directory's settings, whatever generator, toolchain, launchers
# or way of installing the environment names, in a scratch directory that goes as the script ends.
settings=()
for name in CMAKE_BUILD_TYPE CMAKE_CXX_COMPILER CMAKE_CXX_FLAGS CMAKE_EXE_LINKER_FLAGS \
  QVS_HARDENING QVS_GZIP QVS_MAINTAINER; do settings+=("-D$name=$(setting "$name")"); done
stage=$(mktemp -d "$build/deb-scratch.XXXXXX")
trap 'rm -rf "$stage"' EXIT
trap 'exit 1' INT TERM HUP # once the step that runs has ended
step() {
  "${@:2}" >"$stage/log" 2>&1 || { cat "$stage/log" && die "The package's $1 failed; nothing was \
made."; }
}
from=$source
if [ -e "$source/.git" ]; then
  from=$stage/source
  step "git archive" g archive --prefix=source/ -o "$stage/source.tar" HEAD
  step "git archive" tar -xf "$stage/source.tar" -C "$stage"
fi
unset CMAKE_GENERATOR CMAKE_GENERATOR_INSTANCE CMAKE_GENERATOR_PLATFORM CMAKE_GENERATOR_TOOLSET \
  CMAKE_TOOLCHAIN_FILE CMAKE_CXX_COMPILER_LAUNCHER CMAKE_CXX_LINKER_LAUNCHER CMAKE_INSTALL_MODE
step configure "$cmake" -S "$from" -B "$stage/build" -DBUILD_TESTING=OFF \
  "-DQVS_PACKAGE_VERSION=$version" "${settings[@]}"
step build "$cmake" --build "$stage/build"
(umask 022 && step cpack "$cpack" -B "$stage/out" --config "$stage/build/CPackConfig.cmake")

for file in "${own[@]}"; do rm -- "$deb/$file" && echo "-- Removing: $deb/$file"; done
mkdir -p "$deb" && cd "$stage/out"
names=(*.deb*)
for file in "${names[@]}"; do cp -- "$file" "$deb/" && echo "-- Made: $deb/$file"; done
"$cmake" -E sha256sum "${names[@]}" >"$made"
