#!/usr/bin/env bash
# The release promises, each a ctest case (label `package`), tried as a user would on a committed
# copy of the tree; a case whose tools are missing skips, saying which (status 77).
#
#   tests/package_tests.sh CASE SOURCE_DIR WORK_DIR TESTS_DIR PROGRAM
#
# WORK_DIR is the cases' shared scratch directory, TESTS_DIR the build directory of the process
# and terminal tests, PROGRAM the program that build made.
set -euo pipefail
case=$1 source=$2 work=$3 tests=$4 program=$5
repository="$work/repository [r] \$x"
clone="$work/clone [x] *? \$y"
built="$work/build [1]"
mkdir -p "$work"
# Whether command $1 is installed and not hidden (below).
has() { [ -x "$(type -P "$1")" ]; }
# git as it comes: no variable that names a repository, no user's or system's configuration.
if has git; then
  mapfile -t variables < <(git rev-parse --local-env-vars)
  unset "${variables[@]}"
fi
export GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1

# The commands as the README shows them; a case fails if the README no longer does.
test_command='cmake -S . -B build && cmake --build build -j2 && ctest --test-dir build -j2 --output-on-failure'
checksum_command='(cd build/deb && sha256sum -c *.sha256)'
install_command='cmake -S . -B build && cmake --build build --target queue_via_stacks docs && sudo cmake --install build'
for command in "$test_command" "$checksum_command" "$install_command" 'sudo apt install ./build/deb/queue-via-stacks_*.deb'; do
  grep -qF "$command" "$source/README.md" || { echo "README.md no longer shows: $command"; exit 1; }
done

fail() {
  echo "FAILED: $*"
  exit 1
}

# Skips the case, saying why. A reason that starts "only root can" is one that .ci/run expects
# where it runs without root.
skip() {
  echo "skipped: $*"
  exit 77
}

# Skips the case unless every command named is installed.
need() {
  local missing=() tool
  for tool in "$@"; do has "$tool" || missing+=("$tool"); done
  [ "${#missing[@]}" -eq 0 ] || skip "needs ${missing[*]}"
}

# Skips the case unless tools can be hidden from it, in a mount namespace.
can_hide() {
  need unshare
  [ "$(id -u)" -eq 0 ] || skip "only root can hide tools in a mount namespace"
  unshare --mount true 2>/dev/null || skip "this system gives no mount namespace"
}

# The tools the fixture `built` makes its packages with; the cases that take those need them too.
built_tools=(git dpkg-deb dpkg-shlibdeps file gzip)

# Runs a command in a mount namespace in which the tools named in $1 (words) are hidden wherever
# CMake looks for programs, not only on PATH.
without() {
  local tools=$1 hidden=() dir tool
  shift
  can_hide
  for tool in $tools; do
    for dir in ${PATH//:/ } /usr/local/bin /usr/local/sbin /usr/bin /usr/sbin /bin /sbin; do
      if [ -f "$dir/$tool" ]; then hidden+=("$(realpath "$dir/$tool")"); fi
    done
  done
  # shellcheck disable=SC2016 # the script is the inner shell's
  unshare --mount bash -eu -c 'for tool in "${@:2:$1}"; do mount --bind /dev/null "$tool"; done
    shift "$(($1 + 1))" && exec "$@"' _ "${#hidden[@]}" "${hidden[@]}" "$@"
}

# Whether file $1 says $2, however its lines are wrapped. (No grep here or below quits at its
# first match: under pipefail, a writer it cut short fails the case.)
says() { tr -s ' \n' '  ' <"$1" | grep -F -- "$2" >/dev/null; }

# Runs a command that must fail, with its output in $work/$case.log, which must say $1.
refused() {
  local log=$work/$case.log
  if "${@:2}" >"$log" 2>&1; then fail "succeeded: ${*:2}"; fi
  says "$log" "$1" || { cat "$log"; fail "did not say '$1': ${*:2}"; }
}

# Commits everything in the work tree $1 with message $2, as a fixed author at a fixed time.
commit() {
  git -C "$1" add -A
  GIT_AUTHOR_DATE=2026-01-01T00:00:00Z GIT_COMMITTER_DATE=2026-01-01T00:00:00Z \
    git -C "$1" -c user.name=Tests -c user.email=tests@example.org commit -q -m "$2"
}

# Configures build directory $2 from tree $1, without the tests, with the arguments after them.
configure() {
  local from=$1 to=$2
  shift 2
  cmake -S "$from" -B "$to" -DBUILD_TESTING=OFF "$@" >/dev/null
}

# Builds target $2 in build directory $1, quietly.
target() { cmake --build "$1" --target "$2" >/dev/null; }

# The one file in directory $1 that glob $2 names.
only() {
  local found=()
  mapfile -t found < <(cd "$1" && compgen -G "$2")
  [ "${#found[@]}" -eq 1 ] || fail "'$2' names ${#found[@]} files in $1: ${found[*]}"
  echo "$1/${found[0]}"
}

# The Version field of the one package in build directory $1.
deb_version() { dpkg-deb -f "$(only "$1/deb" "queue-via-stacks_*.deb")" Version; }

# The version that the source tarball made in build directory $1 names.
tarball_version() { basename "$(only "$1" "queue_via_stacks-*.tar.gz")" .tar.gz | sed 's/^queue_via_stacks-//'; }

# The version that CMakeLists.txt in tree $1 gives project().
project_version() { sed -n 's/^project(queue_via_stacks VERSION \([0-9.]*\).*/\1/p' "$1/CMakeLists.txt"; }

# The first change that CHANGELOG.md lists under heading $1, as the Debian changelog carries it.
first_change() {
  awk -v heading="$1" 'index($0, heading) == 1 { listed = 1; next } /^## \[/ { listed = 0 }
    listed && /^- / { print "  * " substr($0, 3); exit }' "$source/CHANGELOG.md"
}

# Runs a command with no network, where a namespace can be had for it.
offline() {
  if unshare --net true 2>/dev/null; then unshare --net "$@"; else "$@"; fi
}

# ---- Fixtures --------------------------------------------------------------------------------------

# A git repository of the tree as it is now, committed or not, as a release and a commit after it.
case_repository() {
  need git
  rm -rf "$repository" && mkdir -p "$repository"
  # The tracked files; in an unpacked tarball, all but build directories and .tarball-version,
  # with the line git archive filled in put back.
  if [ -e "$source/.git" ]; then
    # The user's own tree, even where another user owns it: their safe.directory is not read here.
    (cd "$source" && git -c safe.directory="$source" ls-files -z --cached | while IFS= read -r -d '' file; do
      if [ -e "$file" ] || [ -L "$file" ]; then printf '%s\0' "$file"; fi
    done | xargs -0 -r cp --parents -P -t "$repository")
  else
    (cd "$source" && find . -type d -exec test -e '{}/CMakeCache.txt' ';' -prune -o -type f \
      ! -path ./.tarball-version -print0 | xargs -0 cp --parents -P -t "$repository")
    # shellcheck disable=SC2016 # the placeholder that git archive fills in, as it stands
    printf '$Format:%%H %%ct$\n' >"$repository/cmake/archive-commit.txt"
  fi
  git -C "$repository" init -q
  commit "$repository" "the tree under test, as its release"
  echo "a commit after the release" >>"$repository/README.md"
  commit "$repository" "a commit after the release"
  echo "repository: the tree as its release, and a commit after it"
}

# A clone under a path with spaces, glob characters and a dollar sign, its package and tarball made.
case_built() {
  need "${built_tools[@]}"
  rm -rf "$clone" "$built"
  umask 077
  git clone -q "$repository" "$clone"
  configure "$clone" "$built"
  target "$built" deb
  target "$built" package_source
  echo "built: $(cd "$built" && ls deb/*.deb ./*.tar.gz)"
}

# ---- The artefacts ---------------------------------------------------------------------------------

# The package passes lintian, is named and versioned for its commit, holds the tree's manual page
# and a changelog of the changes since the release, and its program passes the process and
# terminal tests.
case_deb_passes_lintian_and_the_suites() {
  need "${built_tools[@]}" lintian
  local deb root=$work/deb-root suite version scratch=$work/lintian
  deb=$(only "$built/deb" "queue-via-stacks_*.deb")
  # lintian leaves a file of its own in TMPDIR: here, in the case's own directory.
  rm -rf "$scratch" && mkdir "$scratch"
  TMPDIR=$scratch lintian -I --fail-on error,warning "$deb"
  version="$(project_version "$clone")+1.g$(git -C "$clone" rev-parse --short=12 HEAD)"
  [ "$(deb_version "$built")" = "$version" ] || fail "the package is $(deb_version "$built"), not $version"
  [[ $deb == */queue-via-stacks_${version}_*.deb ]] || fail "the package is named $deb"
  rm -rf "$root" && dpkg-deb -x "$deb" "$root"
  gzip -dc "$root/usr/share/man/man1/queue_via_stacks.1.gz" | cmp - "$source/doc/queue_via_stacks.1"
  gzip -dc "$root/usr/share/doc/queue-via-stacks/changelog.gz" | grep -Fx -- "$(first_change "## [Unreleased]")" \
    >/dev/null || fail "the package's changelog does not carry the changes since the release"
  [ -x "$tests/program_tests" ] || skip "the process tests were not built"
  for suite in program_tests terminal_tests; do
    QVS_PROGRAM="$root/usr/bin/queue_via_stacks" "$tests/$suite" --gtest_brief=1
  done
  echo "deb: $version; lintian is clean, the page is the tree's, the suites pass against its program"
}

# The tree's manual page reads as it stands and is dated at its version's release.
case_manual_page_reads_as_it_stands() {
  need mandoc
  local page=$source/doc/queue_via_stacks.1 release dated
  mandoc -Tlint -Wwarning "$page"
  release=$(sed -n 's/^## \[\([0-9.]*\)\] - \([0-9-]*\)$/\1 \2/p' "$source/CHANGELOG.md" | head -n 1)
  dated=$(sed -n 's/^\.Dd //p' "$page")
  [ "$(LC_ALL=C date -u -d "${release#* }" '+%B %-d, %Y')" = "$dated" ] \
    || fail "the page is dated '$dated', the newest release is $release"
  [ "$(project_version "$source")" = "${release% *}" ] \
    || fail "the newest release in CHANGELOG.md, ${release% *}, is not the version in project()"
  echo "manual page: mandoc is clean; dated $dated, the day of release ${release% *}"
}

# A worktree of another clone, under odd paths and umask, with a hostile git configuration and
# environment (a bogus QVS_IMPLEMENTED among it), an untracked file and a stale build of an edit:
# the same package and tarball.
case_every_clone_makes_the_same_bytes() {
  need "${built_tools[@]}"
  local other="$work/other \$HOME [1]" tree config=$work/gitconfig file out
  tree="$other/build/work tree ?*"
  out="$tree/out ["
  rm -rf "$other" && mkdir -p "$other"
  git clone -q "$repository" "$other/clone"
  echo "README.md export-ignore" >"$work/attributes"
  printf '[tar]\n\tumask = user\n[core]\n\tautocrlf = true\n\tquotePath = true\n\tattributesFile = %s\n[log]\n\tshowSignature = true\n' \
    "$work/attributes" >"$config"
  export GIT_CONFIG_GLOBAL=$config GZIP=-1
  git -C "$other/clone" worktree add -q --detach "$tree"
  echo scratch >"$tree/notes.txt"
  cp -p "$tree/main.cpp" "$other/main.cpp"
  (umask 022 && configure "$tree" "$out" && echo "int unpackaged;" >>"$tree/main.cpp" \
    && target "$out" queue_via_stacks && cp -p "$other/main.cpp" "$tree/main.cpp" \
    && LDFLAGS=-Wl,--build-id=none CMAKE_GENERATOR="Ninja Multi-Config" CMAKE_INSTALL_MODE=ABS_SYMLINK \
      QVS_IMPLEMENTED=Bogus target "$out" deb && target "$out" package_source)
  for file in "$built"/deb/*.deb "$built"/*.tar.gz; do
    cmp "$file" "$out/${file#"$built"/}"
  done
  echo "every clone: the same package and tarball; the stale program was not packaged"
}

# Our tarball and a forge's plain `git archive` each make the package offline: ours the clone's,
# the forge's one versioned by the commit's time, between the release and the clone's, with the
# same program. Neither makes a tarball.
case_tarballs_build_the_package_offline() {
  need "${built_tools[@]}" dpkg
  local tarball ours=$work/ours forge=$work/forge hash time version
  tarball=$(only "$built" "queue_via_stacks-*.tar.gz")
  rm -rf "$ours" "$forge" && mkdir -p "$ours" "$forge"
  tar -xzf "$tarball" -C "$ours"
  git -C "$repository" archive --prefix=queue_via_stacks-main/ HEAD | tar -x -C "$forge"
  for tree in "$ours"/*/ "$forge/queue_via_stacks-main/"; do
    configure "$tree" "$tree/build"
    offline cmake --build "$tree/build" --target deb >/dev/null
    refused "made from a git clone" cmake --build "$tree/build" --target package_source
  done
  cmp "$(only "$built/deb" "*.deb")" "$(only "$ours"/*/build/deb "*.deb")"
  read -r hash time < <(git -C "$repository" log -1 --format='%H %ct')
  version="$(project_version "$repository")+0.$time.g${hash:0:12}"
  [ "$(deb_version "$forge/queue_via_stacks-main/build")" = "$version" ] \
    || fail "the forge's package is $(deb_version "$forge/queue_via_stacks-main/build"), not $version"
  dpkg --compare-versions "$version" gt "$(project_version "$repository")"
  dpkg --compare-versions "$version" lt "$(deb_version "$built")"
  cmp <(dpkg-deb --fsys-tarfile "$(only "$built/deb" "*.deb")" | tar -xO ./usr/bin/queue_via_stacks) \
    <(dpkg-deb --fsys-tarfile "$(only "$forge/queue_via_stacks-main/build/deb" "*.deb")" \
      | tar -xO ./usr/bin/queue_via_stacks)
  echo "tarballs: ours makes the clone's package, the forge's $version with the same program"
}

# Versions sort in the history's order (a release, commits after it, one quoting the version
# line, a signed release), in one build directory; uncommitted changes, a shallow clone and a
# failed compression are refused.
case_versions_follow_the_history() {
  need "${built_tools[@]}" dpkg
  local at=$work/history versions=() released change signature
  local build=$at/build
  rm -rf "$at" "$at-shallow"
  git clone -q "$repository" "$at"
  configure "$at" "$build"
  released=$(project_version "$at")
  # Adds the version of the tarball made at the commit checked out to `versions`.
  version_here() {
    target "$build" package_source
    versions+=("$(tarball_version "$build")")
    rm "$build"/*.tar.gz*
  }
  git -C "$at" checkout -q HEAD~1 && version_here && git -C "$at" checkout -q -
  for change in "a change" "a comment that quotes the version line"; do
    version_here
    echo "# project(queue_via_stacks VERSION $released: $change" >>"$at/CMakeLists.txt"
    commit "$at" "$change"
  done
  sed -i "s/^project(queue_via_stacks VERSION $released/project(queue_via_stacks VERSION 99.0.0/" \
    "$at/CMakeLists.txt" && commit "$at" "release 99.0.0"
  # The release signed, with a gpg whose report, which git log shows, is a line of its own.
  printf '#!/bin/sh\necho "gpg: a signature" >&2\n' >"$work/gpg" && chmod +x "$work/gpg"
  printf '[log]\n\tshowSignature = true\n[gpg]\n\tprogram = "%s"\n' "$work/gpg" >"$work/signatures"
  signature='gpgsig -----BEGIN PGP SIGNATURE-----\n -----END PGP SIGNATURE-----'
  git -C "$at" update-ref HEAD "$(git -C "$at" cat-file commit HEAD \
    | sed "/^committer /a $signature" | git -C "$at" hash-object -t commit -w --stdin)"
  GIT_CONFIG_GLOBAL=$work/signatures version_here
  local expected=("$released" "$released+1.g" "$released+2.g" "99.0.0") i
  for i in "${!expected[@]}"; do
    [[ ${versions[i]} == "${expected[i]}"* ]] || fail "version $i is ${versions[i]}, not ${expected[i]}..."
    [ "$i" -eq 0 ] || dpkg --compare-versions "${versions[i - 1]}" lt "${versions[i]}"
  done

  echo "// not committed" >>"$at/main.cpp"
  refused "M main.cpp" cmake --build "$build" --target deb
  refused "M main.cpp" cmake --build "$build" --target package_source
  git -C "$at" checkout -q -- main.cpp
  echo "a file whose name CMake reads as false" >"$at/notes-NOTFOUND" && git -C "$at" add notes-NOTFOUND
  refused "A notes-NOTFOUND" cmake --build "$build" --target package_source
  git -C "$at" rm -q --cached notes-NOTFOUND
  git clone -q --no-local --depth 1 "$at" "$at-shallow"
  configure "$at-shallow" "$at-shallow/build"
  refused "git fetch --unshallow" cmake --build "$at-shallow/build" --target package_source
  configure "$at" "$at/broken" "-DQVS_GZIP=$(type -P false)"
  refused "Child return code" cmake --build "$at/broken" --target package_source
  [ -z "$(cd "$at/broken" && { compgen -G '*.tar.gz'; compgen -G '*.sha256'; })" ] \
    || fail "a tarball that failed left $(ls "$at/broken")"
  echo "versions: ${versions[*]}; changes and shallow clones refused; a failed tarball is not named as made"
}

# A package and its changelog are dated at SOURCE_DATE_EPOCH (bad values refused), or else at its
# commit; the deb directory keeps the newest package alone, which the README's check takes, and
# nothing after a failed build.
case_packages_are_dated_and_the_newest_kept() {
  need "${built_tools[@]}"
  local at=$work/dated value deb
  rm -rf "$at" && git clone -q "$repository" "$at"
  configure "$at" "$at/build"
  for value in yesterday "" 8589934592; do
    refused "is no time from 0 to 8589934591" env SOURCE_DATE_EPOCH="$value" \
      cmake --build "$at/build" --target deb
  done
  SOURCE_DATE_EPOCH=86400 target "$at/build" deb
  deb=$(only "$at/build/deb" "queue-via-stacks_*.deb")
  dpkg-deb -c "$deb" | grep ' 1970-01-02 .*/usr/bin/queue_via_stacks$' >/dev/null \
    || fail "SOURCE_DATE_EPOCH=86400 did not date the program"
  dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/queue-via-stacks/changelog.gz \
    | gzip -dc | grep ' Fri, 02 Jan 1970 00:00:00 +0000$' >/dev/null || fail "the changelog is not dated"
  echo "another commit" >>"$at/README.md" && commit "$at" "another commit"
  target "$at/build" deb
  deb=$(only "$at/build/deb" "queue-via-stacks_*.deb")
  [[ $deb == *"+2.g$(git -C "$at" rev-parse --short=12 HEAD)_"* ]] || fail "$deb is not the newest"
  dpkg-deb -c "$deb" | grep ' 2026-01-01 00:00 ./usr/bin/queue_via_stacks$' >/dev/null \
    || fail "the package is not dated at its commit"
  (cd "$at" && bash -c "$checksum_command")
  refused "is no time from 0 to 8589934591" env SOURCE_DATE_EPOCH=yesterday \
    cmake --build "$at/build" --target deb
  [ -z "$(ls "$at/build/deb")" ] || fail "a package that failed left $(ls "$at/build/deb")"
  echo "dates: SOURCE_DATE_EPOCH or the commit's; bad values refused; the newest package alone is kept"
}

# ---- Install and uninstall -------------------------------------------------------------------------

# The README's install line builds no test, and run again nothing; the uninstall takes the install's
# files alone, and nothing unless every line of the manifest is one prefix's file that is there.
case_install_and_uninstall_round_trip() {
  need git gzip
  local at="$work/installed [i] \$w" log=$work/installed.log made='\] (Generating|Building|Linking) '
  local build changelog users=$work/users prefix="/opt/odd [p]*" before after destdir real split
  local manifest text
  destdir="$users/staged [d] \$z" real=$users/real split=$users/split
  build=$at/build changelog=$at/build/doc/changelog manifest=$at/build/install_manifest.txt
  rm -rf "$at" && git clone -q "$repository" "$at"
  (cd "$at" && eval "${install_command%% && sudo *}") >"$log"
  grep -E "$made" "$log" >/dev/null || fail "the build showed no work"
  [ -f "$build/doc/queue_via_stacks.1.gz" ] || fail "the install line built no manual page"
  [ -z "$(cd "$build/tests" && compgen -G '*_tests')" ] || fail "the install line built $(ls "$build/tests")"
  cp -p "$changelog" "$at/written"
  sed -i 's/^\( -- .*  \).*/\1Thu, 01 Jan 1970 00:00:00 +0000/' "$changelog" && touch -r "$at/written" "$changelog"
  (cd "$at" && eval "${install_command%% && sudo *}") >"$log"
  if grep -E "$made" "$log"; then fail "run again, the install line did the lines above"; fi
  grep -F ' 01 Jan 1970 ' "$changelog" >/dev/null || fail "configured again, the changelog was rewritten"

  # The uninstall, which must refuse saying $1, leaves every file of the user's and of the
  # installs; the arguments after it are the environment it runs in.
  uninstall_refused() {
    local before
    before=$(cd "$users" && find . -type f | sort)
    refused "$1" env "${@:2}" cmake --build "$build" --target uninstall
    [ "$(cd "$users" && find . -type f | sort)" = "$before" ] || fail "the uninstall that refused removed a file"
  }

  rm -rf "$users" && mkdir -p "$destdir$prefix/bin" "$real/bin" "$split"
  echo mine >"$destdir$prefix/bin/mine"
  before=$(cd "$destdir" && find . -type f | sort)
  (umask 002 && DESTDIR=$destdir cmake --install "$build" --prefix "$prefix" >/dev/null)
  [ -x "$destdir$prefix/bin/queue_via_stacks" ] || fail "the install did not put the program"
  [ "$(stat -c %a "$destdir$prefix/share/doc")" = 755 ] \
    || fail "under umask 002 the install made a directory $(stat -c %a "$destdir$prefix/share/doc")"
  [ -f "$destdir$prefix/share/man/man1/queue_via_stacks.1.gz" ] || fail "the install did not put the page"
  (cd "$work" && uninstall_refused "DESTDIR, ${destdir#"$work"/}, is not an absolute path" \
    DESTDIR="${destdir#"$work"/}")
  DESTDIR=$destdir cmake --build "$build" --target uninstall >/dev/null
  after=$(cd "$destdir" && find . -type f | sort)
  [ "$after" = "$before" ] || fail "the uninstall left: $(comm -13 <(echo "$before") <(echo "$after"))"
  [ -d "$destdir$prefix/share/doc/queue-via-stacks" ] || fail "the uninstall took the directories"

  # A directory of the user's in place of the program.
  DESTDIR=$destdir cmake --install "$build" --prefix "$prefix" >/dev/null
  rm "$destdir$prefix/bin/queue_via_stacks" && mkdir "$destdir$prefix/bin/queue_via_stacks"
  echo mine >"$destdir$prefix/bin/queue_via_stacks/notes"
  uninstall_refused "a directory, not a file: $destdir$prefix/bin/queue_via_stacks" DESTDIR="$destdir"

  # Without the install's DESTDIR, where the user has a program of the same name.
  echo mine >"$real/bin/queue_via_stacks"
  DESTDIR=$destdir cmake --install "$build" --prefix "$real" >/dev/null
  uninstall_refused "not found: $real/share/man/man1/queue_via_stacks.1.gz"

  # Prefixes with a semicolon, which the manifest splits: into a relative path; and into a file
  # of the user's named as the install's copyright is, and the prefix of another install.
  echo mine >"$split/se"
  cmake --install "$build" --prefix "$split/se;mi" >/dev/null
  uninstall_refused "not an absolute path: mi/bin/queue_via_stacks"
  cmake --install "$build" --prefix "$split/b" >/dev/null
  echo mine >"$split/copyright"
  cmake --install "$build" --prefix "$split/copyright;$split/b" >/dev/null
  uninstall_refused "no file the install puts: $split/copyright"
  # Where the piece before the semicolon is itself a file of the other install, every line is the
  # other install's, but that file's is there several times over; so with a newline.
  cmake --install "$build" --prefix "$split/b/bin/queue_via_stacks;$split/b" >/dev/null
  uninstall_refused "a file named twice: $split/b/bin/queue_via_stacks"
  cmake --install "$build" --prefix "$split/b/bin/queue_via_stacks"$'\n'"$split/b" >/dev/null
  uninstall_refused "a file named twice: $split/b/bin/queue_via_stacks"
  : >"$manifest"
  uninstall_refused "names no file"

  # A line edited to climb out of the prefix, to the same path in a tree of the user's.
  cmake --install "$build" --prefix "$split/b" >/dev/null
  mkdir -p "$split/mine/share/doc/queue-via-stacks" && echo mine >"$split/mine/share/doc/queue-via-stacks/copyright"
  text=$(<"$manifest") && printf '%s\n' "${text/"$split/b/share/doc/"/"$split/b/../mine/share/doc/"}" >"$manifest"
  uninstall_refused "under another prefix than the first line's, $split/b: $split/b/../mine/share/doc/queue-via-stacks/copyright"

  configure "$at" "$build" -DQVS_PACKAGE_VERSION=9.9.9
  cmake --build "$build" >"$log"
  grep -F "Generating changelog.gz" "$log" >/dev/null || fail "a new version's changelog was not built"
  gzip -dc "$build/doc/changelog.gz" | grep -F "queue-via-stacks (9.9.9) " >/dev/null \
    || fail "the changelog does not name the new version"
  echo "install line: nothing rebuilt when run again; install and uninstall: a round trip under DESTDIR;"
  echo "a manifest that is not one prefix's files removes nothing; a new version rewrote the changelog"
}

# With every tool hidden but CMake, a build tool and a compiler, the build and the install pass,
# without the compressed page and changelog; the docs and packages fail, naming what they lack.
case_the_program_needs_no_other_tool() {
  need git
  local build=$work/bare
  rm -rf "$build" "$build".*.log "$build.staged" "$build.clone"
  git clone -q "$repository" "$build.clone"
  # shellcheck disable=SC2016 # the script is the inner shell's
  without "date gzip git dpkg dpkg-deb dpkg-shlibdeps strace lintian mandoc file" bash -eu -c '
    cmake -S "$1" -B "$2" -DBUILD_TESTING=OFF >"$2.configure.log" 2>&1
    cmake --build "$2" >"$2.build.log" 2>&1
    DESTDIR="$2.staged" cmake --install "$2" --prefix /usr >"$2.install.log" 2>&1
    if cmake --build "$2" --target docs >"$2.docs.log" 2>&1; then exit 1; fi
    if cmake --build "$2" --target package_source >"$2.tarball.log" 2>&1; then exit 1; fi
    if cmake --build "$2" --target deb >"$2.deb.log" 2>&1; then exit 1; fi' \
    _ "$build.clone" "$build" || { tail -n 20 "$build".*.log; fail "with the tools hidden"; }
  cmp <(printf 'apple\nx\n' | "$build/queue_via_stacks") <(printf 'apple\nx\n' | "$program") \
    || fail "the program built without the tools does not answer as the suite's does"
  [ -x "$build.staged/usr/bin/queue_via_stacks" ] || fail "the install without the tools put no program"
  grep -q "gzip is needed" "$build.docs.log" || { cat "$build.docs.log"; fail "the documentation did not name gzip"; }
  grep -q "with git and gzip" "$build.tarball.log" || { cat "$build.tarball.log"; fail "the tarball did not name git"; }
  says "$build.deb.log" "gzip, for its manual page and changelog" || { cat "$build.deb.log"; fail "the package did not name gzip"; }
  [ ! -e "$build/deb" ] || fail "the package without gzip left $(ls "$build/deb")"
  echo "the program: configured and built with the tools hidden; the documentation and the packages named what they lack"
}

# Without Debian's tools, gzip and unshare, and without git, every other case passes or skips
# naming only tools that are missing.
case_a_case_without_its_tools_is_skipped() {
  local tools at name status said skipped tool
  # Each tool must be there to be hidden: a tool the machine lacks already would be named too.
  need dpkg-deb dpkg-shlibdeps file lintian mandoc gzip unshare git
  can_hide
  for tools in "dpkg-deb dpkg-shlibdeps file lintian mandoc gzip unshare" git; do
    at="$work/without ${tools%% *}"
    rm -rf "$at" && mkdir -p "$at"
    skipped=0
    for name in repository built $(compgen -A function case_ | sed 's/^case_//' \
      | grep -vxF -e repository -e built -e "$case"); do
      status=0
      without "$tools" bash "${BASH_SOURCE[0]}" "$name" "$source" "$at" "$tests" "$program" \
        >"$at/$name.log" 2>&1 || status=$?
      [ "$status" -ne 0 ] || continue
      said=$(sed -n 's/^skipped: needs //p' "$at/$name.log")
      if [ "$status" -ne 77 ] || [ -z "$said" ]; then cat "$at/$name.log"; fail "$name failed without $tools"; fi
      for tool in $said; do
        [[ " $tools " == *" $tool "* ]] || fail "$name, without $tools, says it needs $tool"
      done
      skipped=$((skipped + 1))
    done
    echo "without $tools: $skipped cases skipped, each naming what it lacks; the others passed"
  done
}

"case_$case"
