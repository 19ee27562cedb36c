#!/usr/bin/env bash
# The release promises: the Debian package, the source tarball, their versions, the install and
# the uninstall, each a ctest case of its own (label `package`), tried as a user would from a
# committed copy of the tree, never from the tree itself. A case whose tools are missing is
# skipped, saying which (exit status 77).
#
#   tests/package_tests.sh CASE SOURCE_DIR WORK_DIR TESTS_DIR
#
# SOURCE_DIR is the tree, WORK_DIR a scratch directory that the cases share, TESTS_DIR the build
# directory of the process and terminal tests. The fixtures `repository` and `built` make what the
# others use: a git repository whose one commit is the tree as it is now, committed or not, and a
# clone of it, under a path with a space and glob characters, with its Debian package and source
# tarball made.
set -euo pipefail
case=$1 source=$2 work=$3 tests=$4
repository=$work/repository
clone="$work/clone [x] *?"
built="$work/build [1]"
mkdir -p "$work"
# git as it comes, whatever the user's own configuration: the cases set what they try.
export GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1

# The commands as the README shows them; a case fails if the README no longer does.
test_command='cmake -S . -B build && cmake --build build -j2 && ctest --test-dir build -j2 --output-on-failure'
checksum_command='(cd build && sha256sum -c *.sha256)'
for command in "$test_command" "$checksum_command"; do
  grep -qF "$command" "$source/README.md" || { echo "README.md no longer shows: $command"; exit 1; }
done

fail() {
  echo "FAILED: $*"
  exit 1
}

# Skips the case unless every command named is installed.
need() {
  local missing=() tool
  for tool in "$@"; do command -v "$tool" >/dev/null || missing+=("$tool"); done
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "skipped: needs ${missing[*]}"
    exit 77
  fi
}

# Runs a command that must fail, with its output in $work/$case.log, which must say $1. (No
# pipe here ends early: under pipefail, a writer cut short by SIGPIPE would fail the case.)
refused() {
  local says=$1 log=$work/$case.log
  shift
  if "$@" >"$log" 2>&1; then fail "succeeded: $*"; fi
  tr -s ' \n' '  ' <"$log" | grep -F -- "$says" >/dev/null || { cat "$log"; fail "did not say '$says': $*"; }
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

# The same, with the program and its documentation built.
configure_and_build() {
  configure "$@"
  cmake --build "$2" -j2 --target queue_via_stacks docs >/dev/null
}

# A clone of the repository at $1, configured into build directory $2 with the arguments after
# them, the program and its documentation built.
clone_and_build() {
  git clone -q "$repository" "$1"
  configure_and_build "$@"
}

# The one file in directory $1 that glob $2 names.
only() {
  local found=()
  mapfile -t found < <(cd "$1" && compgen -G "$2")
  [ "${#found[@]}" -eq 1 ] || fail "'$2' names ${#found[@]} files in $1: ${found[*]}"
  echo "$1/${found[0]}"
}

# The version of the newest release that changelog $1 dates.
newest_release() { sed -n '/^## \[[0-9.]*\] - /{s/^## \[\([0-9.]*\)\].*/\1/p;q}' "$1"; }

# Everything under directory $1, as "mode path" lines.
listing() { (cd "$1" && find . -printf '%M %P\n' | LC_ALL=C sort); }

# ---- Fixtures --------------------------------------------------------------------------------------

case_repository() {
  need git
  rm -rf "$repository" && mkdir -p "$repository"
  # The tracked files, as they are now; in an unpacked tarball, every file but the build
  # directories' (those that hold a CMakeCache.txt) and .tarball-version.
  if [ -e "$source/.git" ]; then
    (cd "$source" && git ls-files -z --cached | while IFS= read -r -d '' file; do
      if [ -e "$file" ] || [ -L "$file" ]; then printf '%s\0' "$file"; fi
    done | xargs -0 cp --parents -P -t "$repository")
  else
    (cd "$source" && find . -type d -exec test -e '{}/CMakeCache.txt' ';' -prune -o -type f \
      ! -path ./.tarball-version -print0 | xargs -0 cp --parents -P -t "$repository")
  fi
  git -C "$repository" init -q
  commit "$repository" "the tree under test"
  echo "repository: one commit of the tracked files as they are now"
}

case_built() {
  need git dpkg-deb dpkg-shlibdeps gzip
  rm -rf "$clone" "$built"
  umask 077
  clone_and_build "$clone" "$built"
  cmake --build "$built" --target deb >/dev/null
  cmake --build "$built" --target package_source >/dev/null
  echo "built: $(cd "$built" && ls ./*.deb ./*.tar.gz)"
}

# ---- The artefacts ---------------------------------------------------------------------------------

# The package passes lintian, holds the tree's manual page, and its program passes the process
# and terminal tests.
case_deb_passes_lintian_and_the_suites() {
  need lintian
  local deb root=$work/deb-root suite
  deb=$(only "$built" "queue-via-stacks_*.deb")
  lintian -I --fail-on error,warning "$deb"
  rm -rf "$root" && dpkg-deb -x "$deb" "$root"
  gzip -dc "$root/usr/share/man/man1/queue_via_stacks.1.gz" | cmp - "$source/doc/queue_via_stacks.1"
  [ -x "$tests/program_tests" ] || { echo "skipped: the process tests were not built"; exit 77; }
  for suite in program_tests terminal_tests; do
    QVS_PROGRAM="$root/usr/bin/queue_via_stacks" "$tests/$suite" --gtest_brief=1
  done
  echo "deb: lintian is clean, the page is the tree's, the suites pass against its program"
}

# The tree's manual page reads as it stands and is dated at its version's release.
case_manual_page_reads_as_it_stands() {
  need mandoc
  local page=$source/doc/queue_via_stacks.1 released dated
  mandoc -Tlint -Wwarning "$page"
  released=$(sed -n '/^## \[[0-9.]*\] - /{s/^.* - \([0-9-]*\)$/\1/p;q}' "$source/CHANGELOG.md")
  dated=$(sed -n 's/^\.Dd //p' "$page")
  [ "$(LC_ALL=C date -u -d "$released" '+%B %-d, %Y')" = "$dated" ] \
    || fail "the page is dated '$dated', the newest release $released"
  grep -qxF "project(queue_via_stacks VERSION $(newest_release "$source/CHANGELOG.md")" \
    "$source/CMakeLists.txt" \
    || fail "the newest release in CHANGELOG.md is not the version in project()"
  echo "manual page: mandoc is clean; dated $dated, the newest release's day"
}

# The tarball holds exactly the tracked files and .tarball-version; unpacked, it passes the
# README's test command, makes the same package to the byte, and refuses to make a tarball; put
# under git, its version is no longer known, and it is refused.
case_tarball_holds_the_commit_and_rebuilds_the_package() {
  [ -z "${QVS_NESTED_PACKAGE_TESTS:-}" ] || { echo "skipped: run inside an unpacked tarball's tests"; exit 77; }
  local tarball deb base unpacked=$work/unpacked
  tarball=$(only "$built" "queue_via_stacks-*.tar.gz")
  deb=$(only "$built" "queue-via-stacks_*.deb")
  base=$(basename "$tarball" .tar.gz)
  diff <({ git -C "$clone" -c core.quotePath=false ls-files; echo .tarball-version; } \
    | sed "s|^|$base/|" | LC_ALL=C sort) <(tar -tzf "$tarball" | grep -v '/$' | LC_ALL=C sort) \
    || fail "the tarball is not the commit's files"
  rm -rf "$unpacked" && mkdir -p "$unpacked" && tar -xzf "$tarball" -C "$unpacked"
  (cd "$unpacked/$base" && QVS_NESTED_PACKAGE_TESTS=1 bash -c "$test_command") >"$work/$case.log" 2>&1 \
    || { tail -n 40 "$work/$case.log"; fail "the README's test command in the unpacked tarball"; }
  cmake --build "$unpacked/$base/build" --target deb >/dev/null
  cmp "$deb" "$unpacked/$base/build/$(basename "$deb")"
  refused "is not one" cmake --build "$unpacked/$base/build" --target package_source
  git -C "$unpacked/$base" init -q && commit "$unpacked/$base" "the tarball, put under git"
  refused "both a git clone and an unpacked source tarball" \
    cmake --build "$unpacked/$base/build" --target deb
  echo "tarball: exactly the commit's files; unpacked, it passes the tests and makes the same package; put under git, it is refused"
}

# Another clone of the commit, as a worktree under a build/ path, under a hostile git configuration,
# environment and umask, with untracked files and a build directory inside: the same package and
# the same tarball, to the byte, and so do two RelWithDebInfo builds, whose programs carry debugging
# information. A work tree whose line ends git converted on checkout is refused, naming the file.
case_every_clone_makes_the_same_bytes() {
  local other="$work/other [1]" tree="$work/other [1]/build/work tree ?*" config=$work/gitconfig
  rm -rf "$other" && mkdir -p "$other"
  git clone -q "$repository" "$other/clone"
  printf '[tar]\n\tumask = user\n[log]\n\tshowSignature = true\n[core]\n\tquotePath = true\n' >"$config"
  GIT_CONFIG_GLOBAL=$config git -C "$other/clone" worktree add -q --detach "$tree"
  echo scratch >"$tree/notes.txt"
  (umask 077 && cd "$tree" && export GIT_CONFIG_GLOBAL=$config GZIP=-1 \
    && configure . out \
    && cmake --build out --target deb >/dev/null && cmake --build out --target package_source >/dev/null)
  local file
  for file in "$built"/*.deb "$built"/*.tar.gz; do
    cmp "$file" "$tree/out/$(basename "$file")"
  done
  for file in "$clone" "$tree"; do
    configure "$file" "$file/debug-info" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$file/debug-info" --target deb >/dev/null
  done
  cmp "$(only "$clone/debug-info" "*.deb")" "$(only "$tree/debug-info" "*.deb")"
  echo 'main.cpp eol=crlf' >"$other/clone/.git/info/attributes"
  rm "$other/clone/main.cpp" && git -C "$other/clone" checkout -q -- main.cpp
  configure "$other/clone" "$other/crlf"
  refused "main.cpp" cmake --build "$other/crlf" --target deb
  echo "every clone: the same package and tarball, in Release and RelWithDebInfo; a converted work tree refused"
}

# A release commit's packages carry project()'s version; each later commit's a version that names
# it and sorts after every earlier one, in a build directory configured at the release; a new
# release sorts after them all. The build directory holds the newest package alone. A shallow
# clone is refused, and so is a tree with changes not committed, for both packages.
case_versions_follow_the_history() {
  local at=$work/history build=$work/history-build versions=() released
  rm -rf "$at" "$at-shallow" "$build"
  clone_and_build "$at" "$build"
  released=$(sed -n 's/^project(queue_via_stacks VERSION \([0-9.]*\).*/\1/p' "$at/CMakeLists.txt")
  # Builds the package, adding its version to `versions`.
  deb_version() {
    cmake --build "$build" --target deb >/dev/null
    versions+=("$(dpkg-deb -f "$(only "$build" "queue-via-stacks_*.deb")" Version)")
  }
  deb_version
  echo "// a change" >>"$at/main.cpp" && commit "$at" "a change"
  deb_version
  echo "# project(queue_via_stacks VERSION $released, quoted" >>"$at/CMakeLists.txt"
  commit "$at" "a comment that quotes the version line"
  refused "must write \`project(queue_via_stacks VERSION $released\` once" \
    cmake --build "$build" --target deb
  sed -i '$d' "$at/CMakeLists.txt" && commit "$at" "the comment taken out again"
  echo "made by an older build" >"$build/queue-via-stacks_0.9_amd64.deb"
  (cd "$build" && sha256sum queue-via-stacks_0.9_amd64.deb >queue-via-stacks_0.9_amd64.deb.sha256)
  deb_version
  sed -i "s/^project(queue_via_stacks VERSION $released/project(queue_via_stacks VERSION 99.0.0/" \
    "$at/CMakeLists.txt" && commit "$at" "release 99.0.0"
  deb_version
  cmake --build "$build" --target package_source >/dev/null
  only "$build" "queue_via_stacks-99.0.0.tar.gz" >/dev/null
  [ "${versions[0]}" = "$released" ] || fail "the release is ${versions[0]}, not $released"
  [[ ${versions[1]} == "$released+1.g"* ]] || fail "the commit after the release is ${versions[1]}"
  [[ ${versions[2]} == "$released+3.g"* ]] || fail "the third commit after it is ${versions[2]}"
  [ "${versions[3]}" = "99.0.0" ] || fail "the new release is ${versions[3]}"
  dpkg --compare-versions "${versions[0]}" lt "${versions[1]}"
  dpkg --compare-versions "${versions[1]}" lt "${versions[2]}"
  dpkg --compare-versions "${versions[2]}" lt "${versions[3]}"
  (cd "$build" && cpack -G DEB >/dev/null 2>&1) || true
  only "$build" "queue-via-stacks_*.deb" >/dev/null

  echo "// not committed" >>"$at/main.cpp"
  refused "main.cpp" cmake --build "$build" --target deb
  refused "main.cpp" cmake --build "$build" --target package_source
  git -C "$at" update-index --skip-worktree main.cpp
  refused "main.cpp" cmake --build "$build" --target deb
  git -C "$at" update-index --no-skip-worktree main.cpp && git -C "$at" checkout -q -- main.cpp
  git clone -q --no-local --depth 1 "$at" "$at-shallow"
  configure "$at-shallow" "$at-shallow/build"
  refused "shallow clone" cmake --build "$at-shallow/build" --target package_source
  echo "versions: ${versions[*]}; a quoted version line refused; one package in the build directory; changes, hidden changes and shallow clones refused"
}

# The checks fire: a package that holds more than the install puts (cpack told to pack another
# directory too), one without its dependencies (a dpkg-shlibdeps that finds none), and a tarball
# whose files git changed on the way (a line-end attribute of the repository's own) are refused,
# and leave neither the artefact nor a checksum behind.
case_unchecked_artefacts_are_refused() {
  local at=$work/unchecked
  rm -rf "$at" && git clone -q "$repository" "$at"
  configure "$at" "$at/build"
  echo 'main.cpp eol=crlf' >"$at/.git/info/attributes"
  refused "no tarball that holds exactly the commit's files" \
    cmake --build "$at/build" --target package_source
  echo "set(CPACK_INSTALLED_DIRECTORIES \"$at/doc;/usr/share/more\")" >>"$at/build/CPackConfig.cmake"
  refused "no package that holds every file the install puts" cmake --build "$at/build" --target deb
  sed -i '$d' "$at/build/CPackConfig.cmake"
  if [ "$(id -u)" -eq 0 ] && command -v unshare >/dev/null; then
    printf '#!/bin/sh\nexit 0\n' >"$at/silent" && chmod +x "$at/silent"
    # shellcheck disable=SC2016 # the script is the inner shell's
    refused "dependencies computed" unshare --mount bash -c \
      'mount --bind "$2" "$(command -v dpkg-shlibdeps)" && cmake --build "$1" --target deb' \
      _ "$at/build" "$at/silent"
  else
    echo "the package's check is not tried: standing in for dpkg-shlibdeps needs root"
  fi
  if (cd "$at/build" && compgen -G "*.deb*" || compgen -G "*.tar.gz*"); then
    fail "a refused artefact was left"
  fi
  echo "checks: a package with more files, one without dependencies and a converted tarball refused, nothing left"
}

# SOURCE_DATE_EPOCH dates the package's files; one that is not a number is refused. The README's
# checksum check works where only the package was made.
case_source_date_epoch_dates_the_package() {
  local build=$work/epoch/build
  rm -rf "$work/epoch"
  configure "$clone" "$build"
  refused "not a number" env SOURCE_DATE_EPOCH=yesterday cmake --build "$build" --target deb
  refused "not a number" env SOURCE_DATE_EPOCH=99999999999999999999 cmake --build "$build" --target deb
  refused "not a number" env SOURCE_DATE_EPOCH= cmake --build "$build" --target package_source
  SOURCE_DATE_EPOCH=86400 cmake --build "$build" --target deb >/dev/null
  local listing
  listing=$(dpkg-deb -c "$(only "$build" "queue-via-stacks_*.deb")")
  grep -q ' 1970-01-02 .*/usr/bin/queue_via_stacks$' <<<"$listing" \
    || fail "SOURCE_DATE_EPOCH=86400 did not date the program"
  (cd "$work/epoch" && bash -c "$checksum_command")
  echo "SOURCE_DATE_EPOCH: dates the package; 'yesterday' refused; the checksum check takes the package alone"
}

# Configuring and building the program needs CMake, a build tool and a compiler alone. With date,
# gzip, git, dpkg, strace and the package tools hidden wherever CMake looks for programs (not
# only on PATH), the program builds and runs; the documentation and the tarball then fail, each
# naming the tool it lacks.
case_the_program_needs_no_other_tool() {
  need unshare
  [ "$(id -u)" -eq 0 ] || { echo "skipped: needs root, to hide the tools in a mount namespace"; exit 77; }
  local hidden=() dir tool build=$work/bare
  for tool in date gzip git dpkg dpkg-deb dpkg-shlibdeps strace lintian mandoc file; do
    for dir in ${PATH//:/ } /usr/local/bin /usr/local/sbin /usr/bin /usr/sbin /bin /sbin; do
      if [ -f "$dir/$tool" ]; then hidden+=("$(realpath "$dir/$tool")"); fi
    done
  done
  rm -rf "$build" "$build".*.log
  # shellcheck disable=SC2016 # the script is the inner shell's
  unshare --mount bash -eu -c 'for tool in "${@:3}"; do mount --bind /dev/null "$tool"; done
    cmake -S "$1" -B "$2" >"$2.configure.log" 2>&1
    cmake --build "$2" --target queue_via_stacks >"$2.build.log" 2>&1
    printf "x\n" | "$2/queue_via_stacks" >"$2.run.log"
    if cmake --build "$2" --target docs >"$2.docs.log" 2>&1; then exit 1; fi
    if cmake --build "$2" --target package_source >"$2.tarball.log" 2>&1; then exit 1; fi' \
    _ "$clone" "$build" "${hidden[@]}" || { tail -n 20 "$build".*.log; fail "with the tools hidden"; }
  grep -q "Sorry - queue is empty" "$build.run.log" || fail "the program built without the tools did not run"
  grep -q "gzip is needed" "$build.docs.log" || { cat "$build.docs.log"; fail "the documentation did not name gzip"; }
  grep -q "git is needed" "$build.tarball.log" || { cat "$build.tarball.log"; fail "the tarball did not name git"; }
  echo "the program: configured and built with ${#hidden[@]} tools hidden; the documentation and the tarball named what they lack"
}

# The configure reads CHANGELOG.md's release headings or refuses them, naming the heading: none
# is left out of the Debian changelog without a word.
case_changelog_headings_are_read_or_refused() {
  local at=$work/changelog heading
  rm -rf "$at" && git clone -q "$repository" "$at"
  for heading in '## [1.1.0] - 2026-12-21 ' ' ## [1.1.0] - 2026-12-21' '### [1.1.0] - 2026-12-21' \
    '## [1.1.0] - 2026-02-31' '## [1.1.0]'; do
    sed -i "0,/^## \[[0-9]/s/^## \[[0-9].*/$heading/" "$at/CHANGELOG.md"
    refused "CHANGELOG.md" cmake -S "$at" -B "$at/build" -DBUILD_TESTING=OFF
    git -C "$at" checkout -q -- CHANGELOG.md
  done
  configure "$at" "$at/build"
  grep -q "^queue-via-stacks ($(newest_release "$at/CHANGELOG.md"))" \
    "$at/build/doc/changelog" || fail "the newest release is not the Debian changelog's first entry"
  echo "changelog: five malformed release headings refused; the newest release leads the Debian changelog"
}

# ---- Install and uninstall -------------------------------------------------------------------------

# Installs from build directory $1 into prefix $2, checks that file $3 is there, and uninstalls;
# each directory after them must then hold exactly what it held before.
install_and_uninstall() {
  local build=$1 prefix=$2 installed=$3 dir before=()
  shift 3
  for dir in "$@"; do before+=("$(listing "$dir")"); done
  cmake --install "$build" --prefix "$prefix" >/dev/null
  [ -f "$installed" ] || fail "the install did not put $installed"
  cmake --build "$build" --target uninstall >/dev/null
  for dir in "$@"; do
    diff <(echo "${before[0]}") <(listing "$dir") || fail "the uninstall did not leave $dir as it was"
    before=("${before[@]:1}")
  done
}

# Prefixes with a space and glob characters and a user's files in the places the install uses;
# a prefix in a directory the install makes; an absolute MANDIR; install rules added elsewhere in
# the tree, one of them for an empty directory; a DESTDIR that does not exist yet; an install again
# after its prefix was removed.
case_install_and_uninstall_leave_the_users_files() {
  local prefixes=$work/prefixes name prefix
  rm -rf "$prefixes" && mkdir -p "$prefixes/new"
  umask 077
  # shellcheck disable=SC2016 # the prefix holds a "$", as it stands
  for name in 'x[1]' 'a b*?(c)+[d' 'only[' 'd${X}'; do
    prefix="$prefixes/$name"
    mkdir -p "$prefix/bin" "$prefix/share/doc/other" "$prefix/share/man/man1"
    echo "the user's" >"$prefix/notes.txt" && echo mine >"$prefix/bin/mine"
    echo theirs >"$prefix/share/doc/other/README"
    install_and_uninstall "$built" "$prefix" "$prefix/bin/queue_via_stacks" "$prefix"
  done
  prefix="$prefixes/new/[made] by the install"
  install_and_uninstall "$built" "$prefix" "$prefix/bin/queue_via_stacks" "$prefixes/new"

  local man="$work/abs [man]" build=$work/build-mandir
  rm -rf "$man" "$build" && mkdir -p "$man" && echo kept >"$man/mine"
  configure_and_build "$clone" "$build" "-DCMAKE_INSTALL_MANDIR=$man/share"
  install_and_uninstall "$build" "$prefixes/abs" "$man/share/man1/queue_via_stacks.1.gz" "$prefixes" "$man"

  local extra=$work/extra-rule
  rm -rf "$extra" && git clone -q "$repository" "$extra"
  # shellcheck disable=SC2016 # the line is CMake's, which expands it
  printf '%s\n' 'install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION share/extra/deep)' \
    'install(DIRECTORY DESTINATION share/extra/empty)' >>"$extra/doc/CMakeLists.txt"
  configure_and_build "$extra" "$extra/build"
  install_and_uninstall "$extra/build" "$prefixes/new/extra" "$prefixes/new/extra/share/extra/deep/LICENSE" "$prefixes/new"

  (export DESTDIR="$prefixes/new/staged [d]"
    install_and_uninstall "$built" /usr/local "$DESTDIR/usr/local/bin/queue_via_stacks" "$prefixes/new")

  prefix="$prefixes/new/again/sub"
  cmake --install "$built" --prefix "$prefix" >/dev/null
  rm -r "$prefixes/new/again"
  install_and_uninstall "$built" "$prefix" "$prefix/bin/queue_via_stacks" "$prefixes/new"
  echo "install and uninstall: every prefix, an absolute MANDIR, added rules and a second install left as they were"
}

# A prefix or DESTDIR the record cannot hold exactly is refused before anything is installed; at
# the configure, an install directory or a maintainer that CMake would write into its scripts as
# code, and an install rule of a component that the package leaves out. A record with a line no
# install wrote is refused before anything is removed.
case_install_refuses_what_it_cannot_record() {
  local bad
  rm -rf "$work/quoted-bindir" "$work/quoted-maintainer"
  for bad in "$work/semi;colon" "$work/back\\slash" "$work/dot/../dot"; do
    refused "Nothing was installed." cmake --install "$built" --prefix "$bad"
    [ ! -e "$bad" ] || fail "the refused install into $bad made it"
  done
  refused "Nothing was installed." env DESTDIR=relative cmake --install "$built" --prefix /usr
  refused "CMAKE_INSTALL_BINDIR holds a double quote" \
    cmake -S "$clone" -B "$work/quoted-bindir" -DBUILD_TESTING=OFF '-DCMAKE_INSTALL_BINDIR=bin")message(x'
  refused "QVS_MAINTAINER must be a name and an address" \
    cmake -S "$clone" -B "$work/quoted-maintainer" -DBUILD_TESTING=OFF '-DQVS_MAINTAINER=M <m@e>")message(x'
  local other=$work/component
  rm -rf "$other" && git clone -q "$repository" "$other"
  echo 'install(FILES LICENSE DESTINATION share/extra COMPONENT extra)' >>"$other/CMakeLists.txt"
  refused "Every install rule belongs to the component" \
    cmake -S "$other" -B "$other/build" -DBUILD_TESTING=OFF
  local prefix=$work/tampered before
  rm -rf "$prefix"
  cmake --install "$built" --prefix "$prefix" >/dev/null
  echo "rm -rf $prefix" >>"$built/install_record.txt"
  before=$(listing "$prefix")
  refused "Nothing was removed." cmake --build "$built" --target uninstall
  [ "$(listing "$prefix")" = "$before" ] || fail "the refused uninstall removed something"
  sed -i '$d' "$built/install_record.txt"
  cmake --build "$built" --target uninstall >/dev/null
  [ ! -e "$prefix" ] || fail "the uninstall left $prefix"
  echo "refusals: nothing installed into a bad prefix, nothing removed by a bad record"
}

# What the uninstall cannot remove it names, keeps recorded, and fails on: the files in a directory
# of the install's that a link replaced, whose target it leaves alone, and a directory of the
# install's that holds a file of the user's. An install that stopped half way is uninstalled all
# the same.
case_uninstall_says_what_it_could_not_remove() {
  local prefix=$work/kept theirs=$work/theirs record=$built/install_record.txt
  rm -rf "$prefix" "$theirs" && mkdir -p "$theirs" && echo precious >"$theirs/copyright"
  cmake --install "$built" --prefix "$prefix" >/dev/null
  rm -r "$prefix/share/doc/queue-via-stacks" && ln -s "$theirs" "$prefix/share/doc/queue-via-stacks"
  refused "Keeping $prefix/share/doc/queue-via-stacks/copyright: a link" \
    cmake --build "$built" --target uninstall
  [ "$(cat "$theirs/copyright")" = precious ] || fail "the uninstall reached through the link"
  [ ! -e "$prefix/bin" ] || fail "the uninstall kept more than the link stood in the way of"
  grep -qxF "file $prefix/share/doc/queue-via-stacks/copyright" "$record" \
    || fail "the record forgot what was kept"
  rm "$prefix/share/doc/queue-via-stacks" && mkdir "$prefix/share/doc/queue-via-stacks"
  echo mine >"$prefix/share/doc/queue-via-stacks/notes"
  refused "Keeping $prefix/share/doc/queue-via-stacks/" cmake --build "$built" --target uninstall
  [ "$(cat "$prefix/share/doc/queue-via-stacks/notes")" = mine ] || fail "the uninstall took the user's file"
  rm "$prefix/share/doc/queue-via-stacks/notes"
  cmake --build "$built" --target uninstall >/dev/null
  if [ -e "$prefix" ] || [ -e "$record" ]; then fail "the last uninstall left something"; fi

  mkdir -p "$prefix/share/doc" && echo "the user's" >"$prefix/share/doc/queue-via-stacks"
  local before
  before=$(listing "$prefix")
  refused "CMake Error" cmake --install "$built" --prefix "$prefix"
  [ -f "$prefix/bin/queue_via_stacks" ] || fail "the install did not stop half way"
  cmake --build "$built" --target uninstall >/dev/null
  [ "$(listing "$prefix")" = "$before" ] || fail "the half-way install was not uninstalled"
  echo "uninstall: kept and named what it could not remove; a half-way install uninstalled"
}

# The README's order for a user who runs only the install and the uninstall with sudo: the build as
# the user, sudo install, an uninstall without sudo, which has no right to remove the files and
# says so, keeping them recorded; then sudo uninstall, and the packages and the checksum check as
# the user.
case_sudo_order() {
  need setpriv
  [ "$(id -u)" -eq 0 ] || { echo "skipped: needs root, to be both the user and root"; exit 77; }
  local home user=nobody
  home=$(mktemp -d)
  sudo_home=$home
  trap 'rm -rf "$sudo_home"' EXIT
  chmod 755 "$home" && git clone -q "$repository" "$home/qvs" && chown -R "$user" "$home/qvs"
  local as_user=(setpriv "--reuid=$user" "--regid=$(id -g "$user")" --clear-groups env HOME="$home")
  cd "$home/qvs"
  "${as_user[@]}" cmake -S . -B build -DBUILD_TESTING=OFF >/dev/null
  "${as_user[@]}" cmake --build build --target queue_via_stacks docs >/dev/null
  cmake --install build --prefix "$home/prefix" >/dev/null
  refused "Keeping $home/prefix/bin/queue_via_stacks: it could not be removed" \
    "${as_user[@]}" cmake --build build --target uninstall
  if [ ! -f "$home/prefix/bin/queue_via_stacks" ] \
    || ! grep -qF "/bin/queue_via_stacks" build/install_record.txt; then
    fail "the uninstall without the rights forgot what it kept"
  fi
  cmake --build build --target uninstall >/dev/null
  [ ! -e "$home/prefix" ] || fail "the uninstall as root left files"
  "${as_user[@]}" cmake --build build --target deb >/dev/null
  "${as_user[@]}" cmake --build build --target package_source >/dev/null
  "${as_user[@]}" bash -c "$checksum_command"
  echo "sudo order: install as root; the user's uninstall kept and named what it could not remove; then root's removed it, and both packages were made and checked as $user"
}

"case_$case"
