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
  { [ -x "$(type -P dpkg-shlibdeps)" ] && [ -x "$gzip" ]; } || die "The package needs \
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

# Puts the FILES of the current directory into directory $1, and replaces there only what its list
# $2 says it put last, while that holds the bytes listed (sha256sum's lines); any other file in
# their places, and a link for the directory or the list, is refused before anything is removed.
place() {
  local dir=$1 list=$2 own=() taken=() sum file
  shift 2
  for file in "$dir" "$list"; do
    [ ! -L "$file" ] || die "$file is a link: the packages and their list are this target's own. \
Nothing was made."
  done
  [ ! -f "$list" ] || while read -r sum file; do
    [[ $file != */* ]] || continue # a name in the directory, or nothing of ours
    if [ -f "$dir/$file" ] && [ ! -L "$dir/$file" ] \
      && [[ $("$cmake" -E sha256sum "$dir/$file") == "$sum "* ]]; then
      own+=("$file")
    elif [ -e "$dir/$file" ] || [ -L "$dir/$file" ]; then
      echo "-- Keeping: $dir/$file (changed since this target made it)"
    fi
  done <"$list"
  for file in "$@"; do
    if [ -e "$dir/$file" ] || [ -L "$dir/$file" ]; then
      [[ " ${own[*]} " == *" $file "* ]] || taken+=("$dir/$file")
    fi
  done
  [ "${#taken[@]}" -eq 0 ] || die "These stand where the package goes, and not as this target \
made them: move them away. Nothing was made. ${taken[*]}"
  for file in "${own[@]}"; do rm -- "$dir/$file" && echo "-- Removing: $dir/$file"; done
  mkdir -p "$dir"
  for file in "$@"; do cp -- "$file" "$dir/" && echo "-- Made: $dir/$file"; done
  "$cmake" -E sha256sum "$@" >"$list"
}

# Each package is made in a scratch directory of its own, which goes as the script ends.
stage=$(mktemp -d "$build/$what-scratch.XXXXXX")
trap 'rm -rf "$stage"' EXIT
trap 'exit 1' INT TERM HUP # once the step that runs has ended
cd "$stage"

# The tarball: `git archive` of HEAD with fixed modes and the count, by `gzip -9 -n`.
if [ "$what" = tarball ]; then
  base=queue_via_stacks-$version
  g -c tar.umask=022 archive "--add-virtual-file=$base/.tarball-version:$count"$'\n' \
    --prefix="$base/" HEAD | env -u GZIP "$gzip" -9 -n >"$base.tar.gz" \
    || die "The tarball's archive or compression failed; nothing was made."
  "$cmake" -E sha256sum "$base.tar.gz" >"$base.tar.gz.sha256"
  place "$build" "$build/tarball-made" "$base.tar.gz" "$base.tar.gz.sha256"
  exit
fi

# The package: the archive built with the build directory's settings, whatever generator,
# toolchain, launchers or way of installing the environment names.
settings=()
for name in CMAKE_BUILD_TYPE CMAKE_CXX_COMPILER CMAKE_CXX_FLAGS CMAKE_EXE_LINKER_FLAGS \
  QVS_HARDENING QVS_GZIP QVS_MAINTAINER; do settings+=("-D$name=$(setting "$name")"); done
step() {
  "${@:2}" >log 2>&1 || { cat log && die "The package's $1 failed; nothing was made."; }
}
from=$source
if [ -e "$source/.git" ]; then
  from=$stage/source
  step "git archive" g archive --prefix=source/ -o "$stage/source.tar" HEAD
  step "git archive" tar -xf source.tar
fi
unset CMAKE_GENERATOR CMAKE_GENERATOR_INSTANCE CMAKE_GENERATOR_PLATFORM CMAKE_GENERATOR_TOOLSET \
  CMAKE_TOOLCHAIN_FILE CMAKE_CXX_COMPILER_LAUNCHER CMAKE_CXX_LINKER_LAUNCHER CMAKE_INSTALL_MODE
step configure "$cmake" -S "$from" -B build -DBUILD_TESTING=OFF "-DQVS_PACKAGE_VERSION=$version" \
  "${settings[@]}"
step build "$cmake" --build build
(umask 022 && step cpack "$cpack" -B out --config build/CPackConfig.cmake)
cd out
names=(*.deb*)
place "$build/deb" "$build/deb-made" "${names[@]}"
