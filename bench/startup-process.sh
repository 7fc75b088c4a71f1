#!/bin/sh
# Start-up of the whole program on a fresh profile, the splash's minimum time set aside: to the main
# window painted (no argument or "main"), or on to the midweek editor on a new schedule ("midweek");
# "midweek-page" and "rota-page" wait a few seconds after the main window, open the midweek editor
# (the duty rota editor and its preview tab) and end once its report page is shown;
# "midweek-page-pointer" rests the pointer on the editor's button half a second before the command.
# "memory" opens the midweek editor and the duty rota editor one after the other, closes each, waits
# for the browser engine to close its profile, opens the midweek editor once more, then rests the
# pointer on the editor's button without a click, and prints the resident memory of
# the program and of its child processes at each step (needs an X server).
# The program prints each step's time on standard error and ends there. Time it from outside, e.g.
#   /usr/bin/time -v bench/startup-process.sh build/release/bin/Halvorn midweek
# On a real X server (DISPLAY set) it shows the windows there; otherwise offscreen (main only).
set -eu
PROGRAM="${1:?usage: startup-process.sh PROGRAM [main|midweek|midweek-page|midweek-page-pointer|rota-page|memory]}"
case "${2:-main}" in
    main) OPTION=--startup-test ;;
    midweek) OPTION=--startup-test=midweek ;;
    midweek-page) OPTION=--startup-test=midweek-page ;;
    midweek-page-pointer) OPTION=--startup-test=midweek-page-pointer ;;
    rota-page) OPTION=--startup-test=rota-page ;;
    memory) OPTION=--startup-test=memory ;;
    *) echo "startup-process.sh: main, midweek, midweek-page, midweek-page-pointer, rota-page or memory" >&2; exit 2 ;;
esac
PROFILE="$(mktemp -d)"
trap 'rm -rf "$PROFILE"' EXIT
export XDG_DATA_HOME="$PROFILE/data" XDG_CONFIG_HOME="$PROFILE/config" XDG_CACHE_HOME="$PROFILE/cache"
export XDG_RUNTIME_DIR="$PROFILE/runtime" LANG="${LANG:-C.UTF-8}"
mkdir -m 700 "$XDG_RUNTIME_DIR"
if [ -z "${DISPLAY:-}" ]; then
    # The offscreen screen is 800 x 800, where the midweek editor first asks whether to go on (and the
    # start-up test then ends, saying so).
    if [ "$OPTION" != --startup-test ]; then
        echo "startup-process.sh: the editors need an X server (DISPLAY) with a screen of 1024 x 768 or more" >&2
        exit 2
    fi
    export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
fi
if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
"$PROGRAM" "$OPTION"
