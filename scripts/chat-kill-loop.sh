#!/bin/bash
# The chat store's kill test with as many loops as asked (100 by default): a core in a process of its own is
# killed with SIGKILL again and again while a peer sends it messages through a local kamailio; the test prints
# how many messages were answered 200 and how many of those its store lacks afterwards.
# Usage: scripts/chat-kill-loop.sh [loops] [build folder]
set -euo pipefail
loops=${1:-100}
build=${2:-build}
TOLVAR_CHAT_KILLS=$loops QT_QPA_PLATFORM=offscreen "$build/tests/tests_platform_vorlane" tst_VorlaneChatKills
