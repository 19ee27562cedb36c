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
built="$work/build 1 \$b"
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
run_command='cmake -S . -B build && cmake --build build --target queue_via_stacks && build/queue_via_stacks'
for command in "$test_command" "$checksum_command" "$install_command" "$run_command" \
  'sudo apt install ./build/deb/queue-via-stacks_*.deb'; do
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

# Commits everything in the work tree $1 (or the paths after $2 alone) with message $2, as a fixed
# author at a fixed time.
commit() {
  git -C "$1" add -A -- "${@:3}"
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

# A clone under a path with spaces, glob characters and a dollar sign, its package and tarball made
# in a build directory whose path holds spaces and a dollar sign (CPack takes no glob characters).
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

# The README's session and the manual page's are what the program writes for the words typed
# there, each typed word and a newline shown after its prompt, as a terminal echoes them. Once no
# word brings a placeholder's notice, neither those texts nor the package's description still
# call the queue's operations placeholders.
case_docs_show_what_the_program_writes() {
  local prompt="Enter any string to enqueue it, or enter the character 'x' to dequeue (then hit return):"
  local at=$work/sessions placeholders='OOPS\.\.\.|[Pp]laceholder' doc output shown i typed
  local description stale wrong=""
  rm -rf "$at" && mkdir -p "$at"
  awk '/^## / { section = ($0 == "## A session") } section && /^```$/ { if (block) exit; block = 1; next }
    block' "$source/README.md" >"$at/README.md"
  # The page's literal block that opens with the command, roff's escapes \& and \e read.
  awk '/^\.Sh / { examples = ($2 == "EXAMPLES"); next } block && /^\.Ed$/ { exit } block { print; next }
    opened { opened = 0; block = ($0 == "$ queue_via_stacks"); next } examples && /^\.Bd -literal/ { opened = 1 }' \
    "$source/doc/queue_via_stacks.1" | sed 's/\\&//g; s/\\e/\\/g' >"$at/queue_via_stacks.1"
  for doc in README.md doc/queue_via_stacks.1; do
    [ -s "$at/${doc#doc/}" ] || fail "$doc shows no session at a terminal"
    mapfile -t typed < <(awk -v prompt="$prompt" 'i = index($0, prompt) { print substr($0, i + length(prompt)) }' \
      "$at/${doc#doc/}")
    output=$(printf '%s\n' "${typed[@]}" | "$program"; echo .)
    output=${output%.} shown="" i=0
    while [[ $output == *"$prompt"* ]]; do
      shown+="${output%%"$prompt"*}$prompt"
      output=${output#*"$prompt"}
      [ "$i" -ge "${#typed[@]}" ] || shown+="${typed[i]}"$'\n'
      i=$((i + 1))
    done
    diff -u --label "$doc" --label "the program, for the lines typed there: ${typed[*]@Q}" "$at/${doc#doc/}" \
      <(printf '%s' "$shown$output") || wrong+=" $doc"
  done
  [ -z "$wrong" ] || fail "the session shown is not what the program writes, in:$wrong"
  # Through the console, apple and x reach every notice: enqueue's, and once enqueue is finished,
  # those of the others with a word held.
  if [[ $(printf 'apple\nx\n' | "$program") == *"OOPS... need to implement"* ]]; then
    echo "docs: the README's and the manual page's sessions are what the program writes; it still has placeholders"
    return
  fi
  # shellcheck disable=SC2016 # the variables are CMake's
  printf '%s\n' 'include(${config})' 'message(NOTICE "${CPACK_PACKAGE_DESCRIPTION}")' >"$at/description.cmake"
  description=$(cmake -D "config=$tests/../CPackConfig.cmake" -P "$at/description.cmake" 2>&1) \
    || fail "the build's CPack configuration gives no description: $description"
  stale=$( (cd "$source" && grep -nE "$placeholders" README.md doc/queue_via_stacks.1) || true)
  if [[ $description =~ $placeholders ]]; then
    stale+="${stale:+$'\n'}the package's description (CPACK_PACKAGE_DESCRIPTION): $description"
  fi
  [ -z "$stale" ] || fail "no word brings a placeholder's notice, but these still speak of placeholders:"$'\n'"$stale"
  echo "docs: the sessions are what the program writes, and with no placeholder left none is described"
}

# A worktree of another clone, under odd paths and umask, with a hostile git configuration and
# environment (GIT_DIR at another repository among it), an untracked file and a stale build of an
# edit: the same package and tarball.
case_every_clone_makes_the_same_bytes() {
  need "${built_tools[@]}"
  local other="$work/other \$HOME" tree config=$work/gitconfig file out
  tree="$other/work tree [1] ?*"
  out="$other/out \$o"
  rm -rf "$other" && mkdir -p "$other"
  git clone -q "$repository" "$other/clone"
  git init -q "$other/stray"
  echo "README.md export-ignore" >"$work/attributes"
  printf '[tar]\n\tumask = user\n[core]\n\tautocrlf = true\n\tquotePath = true\n\tattributesFile = %s\n[log]\n\tshowSignature = true\n' \
    "$work/attributes" >"$config"
  export GIT_CONFIG_GLOBAL=$config GZIP=-1
  printf 'set -f\nshopt -s failglob\n' >"$work/bash_env"
  git -C "$other/clone" worktree add -q --detach "$tree"
  echo scratch >"$tree/notes.txt"
  cp -p "$tree/main.cpp" "$other/main.cpp"
  (umask 022 && configure "$tree" "$out" && echo "int unpackaged;" >>"$tree/main.cpp" \
    && target "$out" queue_via_stacks && cp -p "$other/main.cpp" "$tree/main.cpp" \
    && LDFLAGS=-Wl,--build-id=none CMAKE_GENERATOR="Ninja Multi-Config" CMAKE_INSTALL_MODE=ABS_SYMLINK \
      GIT_DIR="$other/stray/.git" GIT_WORK_TREE="$other/stray" BASH_ENV="$work/bash_env" target "$out" deb \
    && GIT_DIR="$other/stray/.git" target "$out" package_source)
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
  refused "archive or compression failed" cmake --build "$at/broken" --target package_source
  [ -z "$(cd "$at/broken" && { compgen -G '*.tar.gz'; compgen -G '*.sha256'; })" ] \
    || fail "a tarball that failed left $(ls "$at/broken")"
  # The tarball's names taken by a file of the user's, or by a link, are refused, touching neither.
  local tarball
  target "$build" package_source
  tarball=$(only "$build" "queue_via_stacks-*.tar.gz")
  rm "$tarball" && echo mine >"$tarball" && echo mine >"$at/theirs"
  refused "not as this target made them: move them away. Nothing was made. $tarball" \
    cmake --build "$build" --target package_source
  [ "$(cat "$tarball")" = mine ] || fail "the tarball target replaced a file of the user's"
  rm "$tarball" "$tarball.sha256" && ln -s "$at/theirs" "$tarball.sha256"
  refused "Nothing was made. $tarball.sha256" cmake --build "$build" --target package_source
  [ "$(cat "$at/theirs")" = mine ] || fail "the tarball target wrote through a link"
  rm "$tarball.sha256" && target "$build" package_source
  (cd "$build" && sha256sum -c --quiet "${tarball##*/}.sha256")
  echo "versions: ${versions[*]}; changes and shallow clones refused; a failed tarball is not named as made;"
  echo "the tarball's names taken are refused"
}

# A package and its changelog are dated at SOURCE_DATE_EPOCH (CMake refuses one that is no
# number), or else, where it is unset or empty, at its commit; the deb directory keeps the newest
# package alone, which the README's check takes, and a failed build leaves it. A maintainer
# written as a build tool or a shell would expand it is named as written.
case_packages_are_dated_and_the_newest_kept() {
  need "${built_tools[@]}"
  # shellcheck disable=SC2016 # the maintainer as written, nothing in it expanded
  local at=$work/dated deb maintainer='Jo $(x) `id` $HOME "Q" <jo@example.org>'
  rm -rf "$at" && git clone -q "$repository" "$at"
  configure "$at" "$at/build" "-DQVS_MAINTAINER=$maintainer"
  refused "Cannot parse SOURCE_DATE_EPOCH as integer" env SOURCE_DATE_EPOCH=yesterday \
    cmake --build "$at/build" --target deb
  SOURCE_DATE_EPOCH=86400 target "$at/build" deb
  deb=$(only "$at/build/deb" "queue-via-stacks_*.deb")
  dpkg-deb -c "$deb" | grep ' 1970-01-02 .*/usr/bin/queue_via_stacks$' >/dev/null \
    || fail "SOURCE_DATE_EPOCH=86400 did not date the program"
  [ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] || fail "the maintainer is $(dpkg-deb -f "$deb" Maintainer)"
  dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/queue-via-stacks/changelog.gz \
    | gzip -dc | grep ' Fri, 02 Jan 1970 00:00:00 +0000$' >/dev/null || fail "the changelog is not dated"
  echo "another commit" >>"$at/README.md" && commit "$at" "another commit"
  SOURCE_DATE_EPOCH="" target "$at/build" deb
  deb=$(only "$at/build/deb" "queue-via-stacks_*.deb")
  [[ $deb == *"+2.g$(git -C "$at" rev-parse --short=12 HEAD)_"* ]] || fail "$deb is not the newest"
  dpkg-deb -c "$deb" | grep ' 2026-01-01 00:00 ./usr/bin/queue_via_stacks$' >/dev/null \
    || fail "the package is not dated at its commit"
  (cd "$at" && bash -c "$checksum_command")
  refused "Cannot parse SOURCE_DATE_EPOCH as integer" env SOURCE_DATE_EPOCH=yesterday \
    cmake --build "$at/build" --target deb
  [ "$(only "$at/build/deb" "queue-via-stacks_*.deb")" = "$deb" ] || fail "a package that failed took the earlier one"
  echo "dates: SOURCE_DATE_EPOCH or the commit's; one that is no number refused; the newest package alone is kept"
}

# The deb target replaces the package and checksum it made last in build/deb, known by their bytes,
# and lists what it removed, kept and made: a file of the user's there stays, even one with the
# package's bytes or a pair of its own with a matching checksum, and so does its own file once
# changed. The package's name taken by a link, or build/deb itself a link, is refused, touching
# nothing, and so are a change not committed and a build directory whose path CPack would glob,
# before anything is removed. A commit that lacks a file its build needs is refused, naming it. No
# failure leaves a scratch directory, in the build directory or in TMPDIR.
case_deb_replaces_its_own_files_alone() {
  need "${built_tools[@]}"
  local at=$work/own theirs=$work/own-theirs tmp="$work/own tmp" build deb package log=$work/own.log before
  build=$at/build deb=$at/build/deb
  rm -rf "$at" "$theirs" "$tmp" "$work/own [g]" && git clone -q "$repository" "$at" && mkdir -p "$tmp" "$theirs"
  configure "$at" "$build"
  mkdir -p "$deb" && echo mine >"$deb/notes"
  TMPDIR=$tmp target "$build" deb
  package=$(only "$deb" "queue-via-stacks_*.deb")
  cp "$package" "$deb/mine.deb" && cp "$package" "$theirs/" && cp "$package.sha256" "$theirs/"
  cp "$package" "$deb/queue-via-stacks_1.0.0_amd64.deb"
  (cd "$deb" && sha256sum queue-via-stacks_1.0.0_amd64.deb >queue-via-stacks_1.0.0_amd64.deb.sha256)
  echo "another commit" >>"$at/README.md" && commit "$at" "another commit"
  TMPDIR=$tmp cmake --build "$build" --target deb >"$log"
  [ "$(said_lines "$log" '-- Removing: ')" = "$(printf '%s\n' "$package" "$package.sha256")" ] \
    || { cat "$log"; fail "the deb target did not list the two files it removed"; }
  package=$(only "$deb" "queue-via-stacks_*+2.g*.deb")
  [ "$(said_lines "$log" '-- Made: ')" = "$(printf '%s\n' "$package" "$package.sha256")" ] \
    || { cat "$log"; fail "the deb target did not name the package it made"; }
  [ "$(cd "$deb" && echo *)" = "mine.deb notes queue-via-stacks_1.0.0_amd64.deb queue-via-stacks_1.0.0_amd64.deb.sha256 ${package##*/} ${package##*/}.sha256" ] \
    || fail "the deb target left $(ls "$deb")"

  echo "// not committed" >>"$at/main.cpp"
  refused "M main.cpp" env TMPDIR="$tmp" cmake --build "$build" --target deb
  [ -f "$package" ] || fail "a deb refused for a change took the package"
  git -C "$at" checkout -q -- main.cpp
  configure "$at" "$work/own [g]"
  refused "whose path holds no [, ], *, ? or ;" cmake --build "$work/own [g]" --target deb
  ln -sf "$theirs/${package##*/}" "$package"
  before=$(contents "$theirs")
  refused "not as this target made them: move them away. Nothing was made. $package" env TMPDIR="$tmp" cmake --build "$build" --target deb
  [ -L "$package" ] || fail "the deb target replaced a link"
  [ "$(contents "$theirs")" = "$before" ] || fail "the deb target wrote through a link"
  rm "$package" && echo mine >>"$package.sha256"
  refused "Keeping: $package.sha256 (changed since this target made it)" env TMPDIR="$tmp" cmake --build "$build" --target deb
  says "$work/$case.log" "not as this target made them: move them away. Nothing was made. $package.sha256" \
    || fail "the deb target did not refuse its changed checksum in the package's place"
  rm "$package.sha256" && TMPDIR=$tmp target "$build" deb
  mv "$deb" "$at/deb" && ln -s "$theirs" "$deb"
  refused "$deb is a link" env TMPDIR="$tmp" cmake --build "$build" --target deb
  [ "$(contents "$theirs")" = "$before" ] || fail "the deb target took files through a link"
  rm "$deb" && mv "$at/deb" "$deb"
  # Its list as a link, and a line of it that names a file outside build/deb with that file's bytes.
  mv "$build/deb-made" "$at/made" && ln -s "$theirs/notes" "$build/deb-made"
  refused "$build/deb-made is a link" env TMPDIR="$tmp" cmake --build "$build" --target deb
  [ "$(contents "$theirs")" = "$before" ] || fail "the deb target wrote its list through a link"
  rm "$build/deb-made" && mv "$at/made" "$build/deb-made"
  echo mine >"$at/victim" && (cd "$at" && sha256sum victim | sed 's|  |  ../../|') >>"$build/deb-made"
  TMPDIR=$tmp target "$build" deb
  [ -f "$at/victim" ] || fail "the deb target removed a file outside build/deb that its list named"

  echo '#include "uncommitted.h"' >>"$at/main.cpp" && echo '// not committed' >"$at/uncommitted.h"
  commit "$at" "a change that needs a file left uncommitted" main.cpp
  refused "Left out of the package, as they are not committed: uncommitted.h" \
    env TMPDIR="$tmp" cmake --build "$build" --target deb
  [ -f "$package" ] || fail "a deb that failed took the earlier package"
  [ -z "$(ls -A "$tmp")" ] || fail "a deb wrote in TMPDIR: $(ls -A "$tmp")"
  [ -z "$(cd "$build" && compgen -G 'deb-scratch*')" ] || fail "a deb that failed left its scratch directory"
  echo "deb: its own files alone replaced, each listed; links, changes and a globbed path refused first;"
  echo "an uncommitted file named; no scratch directory left"
}

# ---- Install and uninstall -------------------------------------------------------------------------

# The four files that an install under DESTDIR $1 and prefix $2 puts, sorted.
installed_files() {
  printf '%s\n' "$1$2/bin/queue_via_stacks" "$1$2/share/doc/queue-via-stacks/copyright" \
    "$1$2/share/man/man1/queue_via_stacks.1.gz" "$1$2/share/doc/queue-via-stacks/changelog.gz" | sort
}

# The lines of log $1 that begin with $2, that prefix left out, sorted.
said_lines() { sed -n "s/^$2//p" "$1" | sort; }

# Every file under directory $1, with its SHA-256, one a line.
contents() { (cd "$1" && find . -type f -exec sha256sum {} + | sort); }

# After the README's run line, which builds the program alone, an install copies nothing and says
# what to build, naming the configuration where there are several. Its install line builds no
# test, and run again nothing; its changelog carries the release's changes. The uninstall removes
# the files each install from the build directory wrote and lists them, whatever DESTDIR and the
# prefix hold, and no file that another build directory's install wrote; it keeps, naming why, what
# is no longer the install's, and forgets it.
case_install_and_uninstall_round_trip() {
  need git gzip
  local at="$work/installed [i] \$w" log=$work/installed.log made='\] (Generating|Building|Linking) '
  local build changelog users=$work/users prefix="/opt/odd [p]*" before destdir record odd
  destdir="$users/staged [d] \$z" odd="/odd;[x"$'\n'"]]=] \$y"
  build=$at/build changelog=$at/build/doc/changelog record=$at/build/install_record
  rm -rf "$at" "$users" && git clone -q "$repository" "$at" && mkdir -p "$users"
  (cd "$at" && eval "${run_command%% && build/*}") >"$log"
  refused "Nothing was installed: $build/doc/queue_via_stacks.1.gz is not built" \
    cmake --install "$build" --prefix "$users/half"
  says "$work/$case.log" "--target queue_via_stacks docs" || fail "the install did not say what to build"
  [ ! -e "$users/half" ] || fail "the install that refused left $(find "$users/half")"
  # A build of several configurations builds Debug by default; the install takes Release.
  if has ninja; then
    configure "$at" "$at/configs" -G "Ninja Multi-Config" && target "$at/configs" queue_via_stacks
    refused "cmake --build $at/configs --config Release --target queue_via_stacks docs" \
      cmake --install "$at/configs" --prefix "$users/half"
    [ ! -e "$users/half" ] || fail "the install that refused left $(find "$users/half")"
  else
    echo "without ninja, the install's advice in a build of several configurations is not tried"
  fi

  (cd "$at" && eval "${install_command%% && sudo *}") >"$log"
  grep -E "$made" "$log" >/dev/null || fail "the build showed no work"
  [ -f "$build/doc/queue_via_stacks.1.gz" ] || fail "the install line built no manual page"
  [ -z "$(cd "$build/tests" && compgen -G '*_tests')" ] || fail "the install line built $(ls "$build/tests")"
  cp -p "$changelog" "$at/written"
  sed -i 's/^\( -- .*  \).*/\1Thu, 01 Jan 1970 00:00:00 +0000/' "$changelog" && touch -r "$at/written" "$changelog"
  (cd "$at" && eval "${install_command%% && sudo *}") >"$log"
  if grep -E "$made" "$log"; then fail "run again, the install line did the lines above"; fi
  grep -F ' 01 Jan 1970 ' "$changelog" >/dev/null || fail "configured again, the changelog was rewritten"
  grep -Fx -- "$(first_change "## [$(project_version "$at")]")" "$changelog" >/dev/null \
    || fail "the changelog does not carry the release's changes"

  # A round trip under DESTDIR, beside a file of the user's; the directories stay.
  mkdir -p "$destdir$prefix/bin" && echo mine >"$destdir$prefix/bin/mine"
  before=$(contents "$users")
  (umask 002 && DESTDIR=$destdir cmake --install "$build" --prefix "$prefix" >/dev/null)
  [ -x "$destdir$prefix/bin/queue_via_stacks" ] || fail "the install did not put the program"
  [ "$(stat -c %a "$destdir$prefix/share/doc")" = 755 ] \
    || fail "under umask 002 the install made a directory $(stat -c %a "$destdir$prefix/share/doc")"
  # An entry of the record replaced by a link to a file of the user's: the next install writes the
  # entry anew, not through the link.
  local entry
  entry=$record/$(cd "$record" && compgen -G '*' | sed -n 1p)
  echo mine >"$at/mine" && ln -sf "$at/mine" "$entry"
  DESTDIR=$destdir cmake --install "$build" --prefix "$prefix" >/dev/null
  { [ "$(cat "$at/mine")" = mine ] && [ ! -L "$entry" ]; } || fail "the install wrote its record through a link"
  cmake --build "$build" --target uninstall >"$log"
  [ "$(said_lines "$log" '-- Removing: ')" = "$(installed_files "$destdir" "$prefix")" ] \
    || { cat "$log"; fail "the uninstall did not list the four files it removed"; }
  [ "$(contents "$users")" = "$before" ] || fail "the uninstall left or took: $(diff <(echo "$before") <(contents "$users"))"
  [ -d "$destdir$prefix/share/doc/queue-via-stacks" ] || fail "the uninstall took the directories"
  [ -z "$(ls -A "$record")" ] || fail "the uninstall that removed every file kept its record"
  cmake --build "$build" --target uninstall >"$log"
  says "$log" "Nothing to uninstall" || fail "with no record the uninstall said: $(cat "$log")"
  echo mine >"$record/notes"
  cmake --build "$build" --target uninstall >"$log"
  says "$log" "Keeping: $record/notes (not an entry that an install wrote)" \
    || { cat "$log"; fail "the uninstall did not name a file of the user's in its record"; }
  [ -f "$record/notes" ] || fail "the uninstall took a file of the user's from its record"
  rm "$record/notes"

  # A prefix that CMake's own manifest splits (a semicolon, a newline) beside a file of the user's
  # named as its first piece, brackets that would close the record's, and a relative DESTDIR.
  echo mine >"$users/odd" && before=$(contents "$users")
  (cd "$users" && DESTDIR=staged/ cmake --install "$build" --prefix "$odd" >/dev/null)
  cmake --install "$build" --prefix "$users$odd" >/dev/null
  [ -f "$users/staged$odd/bin/queue_via_stacks" ] || fail "the install did not take the relative DESTDIR"
  (cd / && cmake --build "$build" --target uninstall >"$log")
  [ "$(grep -c '^-- Removing: ' "$log")" -eq 8 ] || { cat "$log"; fail "the uninstall did not remove the eight files"; }
  [ "$(contents "$users")" = "$before" ] || fail "the uninstall left or took: $(diff <(echo "$before") <(contents "$users"))"

  # A prefix with a backslash, whose directories are there, beside the same tree with a slash in the
  # backslash's place that holds files of the user's: the record names the copies as CMake wrote them.
  mkdir -p "$users/bs\\prefix/bin" "$users/bs\\prefix/share/man/man1" "$users/bs\\prefix/share/doc/queue-via-stacks"
  installed_files "" "$users/bs/prefix" | while read -r file; do
    mkdir -p "${file%/*}" && echo mine >"$file"
  done
  before=$(contents "$users")
  cmake --install "$build" --prefix "$users/bs\\prefix" >/dev/null
  cmake --build "$build" --target uninstall >"$log"
  [ "$(said_lines "$log" '-- Removing: ')" = "$(installed_files "" "$users/bs\\prefix")" ] \
    || { cat "$log"; fail "the uninstall did not remove the four files under the backslash's prefix"; }
  [ "$(contents "$users")" = "$before" ] || fail "the uninstall left or took: $(diff <(echo "$before") <(contents "$users"))"

  # Another build directory's install over this one's copies every file, even those that look up to
  # date, so that each uninstall, in either order, removes only what its own install wrote, though
  # the copies have the same bytes and came within the same second.
  configure "$at" "$at/second" && target "$at/second" queue_via_stacks && target "$at/second" docs
  cmake --install "$build" --prefix "$users/twice" >/dev/null
  cmake --install "$at/second" --prefix "$users/twice" >"$log"
  [ "$(said_lines "$log" '-- Installing: ')" = "$(installed_files "" "$users/twice")" ] \
    || { cat "$log"; fail "the second build directory's install did not copy every file"; }
  cmake --build "$at/second" --target uninstall >"$log"
  [ "$(said_lines "$log" '-- Removing: ')" = "$(installed_files "" "$users/twice")" ] \
    || { cat "$log"; fail "the second build directory's uninstall did not remove the four files"; }
  cmake --build "$build" --target uninstall >"$log"
  [ -z "$(said_lines "$log" '-- ')" ] || { cat "$log"; fail "the first uninstall did more than forget its files"; }
  cmake --install "$build" --prefix "$users/twice" >/dev/null
  cmake --install "$at/second" --prefix "$users/twice" >/dev/null
  cmake --build "$build" --target uninstall >"$log"
  [ -z "$(said_lines "$log" '-- Removing: ')" ] || { cat "$log"; fail "the first uninstall removed the second's copies"; }
  cmake --build "$at/second" --target uninstall >"$log"
  [ "$(said_lines "$log" '-- Removing: ')" = "$(installed_files "" "$users/twice")" ] \
    || { cat "$log"; fail "the second build directory's uninstall did not remove its four files"; }

  # Files that are no longer the install's: a directory of the user's in the program's place and an
  # edited copyright stay, each named with why, and leave the record: a later run says nothing.
  DESTDIR=$destdir cmake --install "$build" --prefix "$prefix" >/dev/null
  rm "$destdir$prefix/bin/queue_via_stacks" && mkdir "$destdir$prefix/bin/queue_via_stacks"
  echo mine >"$destdir$prefix/bin/queue_via_stacks/notes"
  echo mine >>"$destdir$prefix/share/doc/queue-via-stacks/copyright"
  cmake --build "$build" --target uninstall >"$log"
  says "$log" "Keeping: $destdir$prefix/bin/queue_via_stacks (replaced by a directory)" \
    || { cat "$log"; fail "the uninstall did not name the directory in the program's place"; }
  says "$log" "Keeping: $destdir$prefix/share/doc/queue-via-stacks/copyright (changed or rewritten since the install)" \
    || fail "the uninstall did not name the changed copyright"
  [ "$(grep -c '^-- Removing: ' "$log")" -eq 2 ] || fail "the uninstall removed other than the page and changelog"
  [ -f "$destdir$prefix/bin/queue_via_stacks/notes" ] || fail "the uninstall took the user's notes"
  [ -f "$destdir$prefix/share/doc/queue-via-stacks/copyright" ] || fail "the uninstall took the edited copyright"
  cmake --build "$build" --target uninstall >"$log"
  says "$log" "Nothing to uninstall" || { cat "$log"; fail "the later uninstall did not forget the files kept"; }

  # A DESTDIR that CMake rewrites, with a backslash and a leading ~, is followed to where CMake put
  # the files; links for copies, and a DESTDIR of ~USER, are refused before any file is copied.
  DESTDIR="$users/back\\slash" cmake --install "$build" --prefix /usr >/dev/null
  # shellcheck disable=SC2088 # the ~ is CMake's to read
  HOME=$users/home DESTDIR='~/staged' cmake --install "$build" --prefix /usr >/dev/null
  cmake --build "$build" --target uninstall >"$log"
  [ "$(said_lines "$log" '-- Removing: ')" = "$( (installed_files "$users/back/slash" /usr
    installed_files "$users/home/staged" /usr) | sort)" ] \
    || { cat "$log"; fail "the uninstall did not follow DESTDIR as CMake read it"; }
  refused "CMAKE_INSTALL_MODE=ABS_SYMLINK" env CMAKE_INSTALL_MODE=ABS_SYMLINK cmake --install "$build" --prefix "$users/links"
  # shellcheck disable=SC2088 # the ~ is CMake's to read
  refused "give the directory in full" env DESTDIR='~nobody/staged' cmake --install "$build" --prefix "$users/links"
  [ ! -e "$users/links" ] || fail "an install that refused left $(find "$users/links")"

  configure "$at" "$build" -DQVS_PACKAGE_VERSION=9.9.9
  cmake --build "$build" >"$log"
  grep -F "Generating changelog.gz" "$log" >/dev/null || fail "a new version's changelog was not built"
  gzip -dc "$build/doc/changelog.gz" | grep -F "queue-via-stacks (9.9.9) " >/dev/null \
    || fail "the changelog does not name the new version"
  echo "install: nothing half done, nothing rebuilt when run again; uninstall: each file listed, under"
  echo "any prefix and DESTDIR; what is no longer the install's kept and forgotten; a new version rewrote the changelog"
}

# A staged install (DESTDIR) over a prefix that holds the Debian package's files, and one under a
# DESTDIR of ~ with no HOME, which CMake takes as a directory's name: the uninstall removes the
# staged files alone, and none of the package's, even those whose bytes an install there put first.
case_uninstall_leaves_a_package_under_the_staged_prefix() {
  need "${built_tools[@]}"
  local at="$work/staged over [s]" before log=$work/staged.log
  rm -rf "$at" && mkdir -p "$at"
  dpkg-deb -x "$(only "$built/deb" "queue-via-stacks_*.deb")" "$at/root"
  before=$(contents "$at/root")
  target "$built" queue_via_stacks && target "$built" docs
  DESTDIR="$at/stage" cmake --install "$built" --prefix "$at/root/usr" >/dev/null
  # The same files, stripped as the package's are, installed at its prefix before it: the package's
  # bytes replace the install's copies, and are the package's now.
  cmake --install "$built" --prefix "$at/root/usr" --strip >/dev/null
  dpkg-deb -x "$(only "$built/deb" "queue-via-stacks_*.deb")" "$at/root"
  # shellcheck disable=SC2088 # the ~ is CMake's to read
  (cd "$at" && env -u HOME DESTDIR='~' cmake --install "$built" --prefix "$at/root/usr" >/dev/null)
  cmake --build "$built" --target uninstall >"$log"
  [ "$(said_lines "$log" '-- Removing: ')" = "$( (installed_files "$at/stage" "$at/root/usr"
    installed_files "$at/~" "$at/root/usr") | sort)" ] \
    || { cat "$log"; fail "the uninstall did not list the eight staged files"; }
  [ "$(contents "$at/root")" = "$before" ] || fail "the uninstall touched the package's files"
  [ -z "$(find "$at/stage" "$at/~" -type f)" ] || fail "the uninstall left $(find "$at/stage" "$at/~" -type f)"
  echo "staged over a package: the uninstall removed the eight staged files (one DESTDIR a bare ~), and none of the package's"
}

# Runs a command as a user without root: as nobody, where the cases run as root.
as_user() {
  if [ "$(id -u)" -ne 0 ]; then "$@"; return; fi
  setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups "$@"
}

# As a user without root, with an absolute CMAKE_INSTALL_MANDIR: an install that cannot write the
# record (root's, from an install with sudo) copies nothing; one that fails part way leaves what it
# copied recorded. An uninstall without the rights to remove one file keeps it, and a later run
# with them finishes; a doc directory replaced by a link to a directory of the user's that holds
# the same two files leaves them, and the record forgets them.
case_uninstall_as_a_user_finishes_later() {
  need git gzip
  [ "$(id -u)" -ne 0 ] || need setpriv
  local at=$work/user prefix mandir build log=$work/user.log mine
  # nobody cannot reach $work where it lies under a directory of root's alone, so there it is elsewhere.
  if [ "$(id -u)" -eq 0 ]; then scratch=$(mktemp -d) && at=$scratch && trap 'rm -rf "$scratch"' EXIT; fi
  rm -rf "$at" && mkdir -p "$at"
  prefix="$at/prefix [p] \$q" mandir="$at/man pages; [m]" build=$at/build mine=$at/mine
  git clone -q "$repository" "$at/clone"
  configure "$at/clone" "$build" "-DCMAKE_INSTALL_MANDIR=$mandir"
  target "$build" queue_via_stacks && target "$build" docs
  if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody "$at" && DESTDIR="$at/root" cmake --install "$build" --prefix "$prefix" >/dev/null
    refused "Nothing was installed: this user cannot write the record and CMake's manifest" \
      as_user cmake --install "$build" --prefix "$at/users"
    [ ! -e "$at/users" ] || fail "the install that could not write its record copied $(find "$at/users")"
    cmake --build "$build" --target uninstall >/dev/null
    chown -R nobody "$build/install_record" "$build/install_manifest.txt"
  fi

  as_user mkdir -p "$at/half$mandir/man1" && chmod 555 "$at/half$mandir/man1"
  if as_user env DESTDIR="$at/half" cmake --install "$build" --prefix "$prefix" >"$log" 2>&1; then
    fail "the install into a directory without rights passed"
  fi
  as_user cmake --build "$build" --target uninstall >"$log"
  [ "$(said_lines "$log" '-- Removing: ')" = "$(installed_files "$at/half" "$prefix" | grep -v 'gz$')" ] \
    || { cat "$log"; fail "the uninstall did not remove the program and copyright, which the failed install copied"; }

  as_user env DESTDIR="$at/stage" cmake --install "$build" --prefix "$prefix" >/dev/null
  [ -f "$at/stage$mandir/man1/queue_via_stacks.1.gz" ] || fail "the page is not under the absolute CMAKE_INSTALL_MANDIR"
  chmod a-w "$at/stage$mandir/man1"
  if as_user cmake --build "$build" --target uninstall >"$log" 2>&1; then fail "the uninstall without rights passed"; fi
  says "$log" "Keeping: $at/stage$mandir/man1/queue_via_stacks.1.gz (no rights to remove it)" \
    || { cat "$log"; fail "the uninstall did not name the file it had no rights to remove"; }
  [ "$(grep -c '^-- Removing: ' "$log")" -eq 3 ] || { cat "$log"; fail "the uninstall did not remove the other three"; }
  chmod u+w "$at/stage$mandir/man1"
  as_user cmake --build "$build" --target uninstall >"$log"
  [ "$(said_lines "$log" '-- ')" = "Removing: $at/stage$mandir/man1/queue_via_stacks.1.gz" ] \
    || { cat "$log"; fail "the later uninstall did not finish with the page alone"; }

  as_user cmake --install "$build" --prefix "$prefix" >/dev/null
  as_user mv "$prefix/share/doc/queue-via-stacks" "$mine"
  as_user ln -s "$mine" "$prefix/share/doc/queue-via-stacks"
  as_user chmod 311 "$prefix/bin" # searched, not listed
  as_user cmake --build "$build" --target uninstall >"$log"
  as_user chmod 755 "$prefix/bin"
  says "$log" "Keeping: $prefix/share/doc/queue-via-stacks/copyright (behind a link, at $mine/copyright)" \
    || { cat "$log"; fail "the uninstall did not name the copyright behind the link"; }
  [ "$(said_lines "$log" '-- Removing: ')" = "$(printf '%s\n' "$prefix/bin/queue_via_stacks" "$mandir/man1/queue_via_stacks.1.gz" | sort)" ] \
    || { cat "$log"; fail "the uninstall did not remove the program and the page alone"; }
  [ "$(cd "$mine" && echo *)" = "changelog.gz copyright" ] || fail "the uninstall took the user's files behind the link"
  as_user cmake --build "$build" --target uninstall >"$log"
  says "$log" "Nothing to uninstall" || { cat "$log"; fail "the later uninstall did not forget the files behind the link"; }
  echo "as $(as_user id -un): an install that could not record copied nothing, one that failed part way"
  echo "recorded its copies; kept a file it had no rights to remove, and finished later; kept the user's files behind a link"
}

# With every tool hidden but CMake, a build tool and a compiler, the build and the install pass,
# without the compressed page and changelog; the docs and packages fail, naming what they lack.
case_the_program_needs_no_other_tool() {
  need git
  local build=$work/bare
  rm -rf "$build" "$build".*.log "$build.staged" "$build.clone" "$build.shlibdeps"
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
  # Without dpkg-shlibdeps alone, CPack would make a package with no dependencies: it is refused.
  configure "$build.clone" "$build.shlibdeps"
  refused "The package needs dpkg-shlibdeps" without dpkg-shlibdeps cmake --build "$build.shlibdeps" --target deb
  [ ! -e "$build.shlibdeps/deb" ] || fail "the package without dpkg-shlibdeps left $(ls "$build.shlibdeps/deb")"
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
