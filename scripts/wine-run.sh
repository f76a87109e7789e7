#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a Windows program under wine, headless, in the wine prefix PREFIX,
# which it makes on first use: the windows build's emulator. Without a
# program it only makes the prefix.
#
#   scripts/wine-run.sh PREFIX [PROGRAM [ARGUMENT...]]
#
# The prefix is the build's own and is thrown away with it. Wine's settings
# are set here, so that a caller passing only a few variables to the program
# (the end-to-end harness) starts it as a shell would.
set -eu
prefix=$1
shift

export WINEPREFIX="$prefix"
export WINEDEBUG="${WINEDEBUG:--all}"
# No installer of Mono or Gecko is offered, and no window is opened.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
unset DISPLAY WAYLAND_DISPLAY
export PATH="${PATH:-/usr/local/bin:/usr/bin:/bin}"
export HOME="${HOME:-$prefix}"

if [ ! -e "$prefix/.made" ]; then
    mkdir -p "$(dirname "$prefix")"
    # Tests start in parallel: one of them makes the prefix, the others wait.
    # Wine's own processes must not inherit the lock, or it would be held as
    # long as its server lives.
    (
        flock 9
        if [ ! -e "$prefix/.made" ]; then
            wineboot --init >/dev/null 2>&1 9>&- || true
            wineserver --wait 9>&-
            if [ ! -e "$prefix/system.reg" ]; then
                echo "wine-run.sh: wineboot made no prefix in $prefix" >&2
                exit 1
            fi
            touch "$prefix/.made"
        fi
    ) 9>"$prefix.lock"
fi
# A server for the prefix that outlives each program by two minutes: a fresh
# one takes seconds to start its services, and a build starts its test
# programs one after another. The first program of a fresh server starts
# those services, which inherit its standard streams and keep them open as
# long as they live; so a fresh server's services are started here, by a
# program with nothing to inherit, before any other program runs. (Under the
# lock: a program started meanwhile could be the first.)
(
    flock 9
    if wineserver --persistent=120 2>/dev/null 9>&-; then
        wine cmd.exe /c exit </dev/null >/dev/null 2>&1 9>&- || true
    fi
) 9>"$prefix.lock"
[ $# -eq 0 ] || exec wine "$@"
