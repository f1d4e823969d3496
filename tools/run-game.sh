#!/usr/bin/env bash
# Sets up, builds and starts the game: `tools/run-game.sh [slingstunt options...]`.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/setup-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSLING_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build" --target slingstunt
exec "$root/build/app/slingstunt" "$@"
