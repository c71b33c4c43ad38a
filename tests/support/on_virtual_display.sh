#!/bin/sh
# Runs a command on a virtual X display of its own, 1280 x 1024 unless VIRTUAL_SCREEN names
# another size. The search for a free display starts at a number taken from the process id,
# so that runs started at the same moment (a test suite beside a load loop) do not race for
# the same display: -n comes before -a, since xvfb-run's -a searches from the number given
# so far (given after it, -n replaced the free number found with one never checked).
# -noreset: the server does not reset when its last client leaves, so a program started just
# after another one ended never meets a server in the middle of a reset.
exec xvfb-run -n $(($$ % 20000 + 100)) -a -s "-screen 0 ${VIRTUAL_SCREEN:-1280x1024}x24 -noreset" "$@"
