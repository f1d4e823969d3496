#!/usr/bin/env bash
# Sets up, builds and starts the game: `tools/run-game.sh [slingstunt options...]`.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/setup-deps.sh"
cmake -S "$root" --preset release -DSLING_BUILD_TESTS=OFF -DSLING_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build" --target slingstunt
exec "$root/build/app/slingstunt" "$@"
