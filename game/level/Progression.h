// What a won level is worth: the stars of its launch count, and the advance of the mode's progress.
#pragma once

namespace Progression {

/// Stars of the success panel for the launches of the visit: 3 for 0 or 1, 2 for 2, 1 for more.
int StarsFor(int shotcounts);

/// The progress advance of a visit of `mode` at global level `currentLevel`: when the mode's progress
/// ("SavedQuest" + mode) is at most 18 and the level just played (`currentLevel` in mode 0, "Quest" +
/// mode in modes 1 and 2) is at or past it, the progress and "CurrentLevel" rise by one. Returns
/// whether they did. A mode outside 0..2 changes nothing. With `logMode0`, a visit of mode 0 writes
/// the progress and "CurrentLevel" before and after to the log (the next-level path does).
bool Advance(int mode, int currentLevel, bool logMode0 = false);

}  // namespace Progression
