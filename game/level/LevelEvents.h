// The analytics events of a level visit, by mode: the start, restart, home, fail and success events of the
// custom-event service and the event logger, and the built-in fail event of the fail popup. Each
// sender also writes what it sends to the log where the game does.
#pragma once

namespace LevelEvents {

/// What happened in the level, for the custom-event service's parameter and the logger's name.
enum class Step { Start, Restart, Home, Fail, Success };

/// The custom event of the mode ("Jungle_Mode", "City_Mode", "Beach_Mode") with the parameter of the
/// step holding n, then the logger event of the mode and step followed by n. Nothing for a mode
/// outside 0..2.
void Send(Step step, int mode, int n);

/// The built-in fail event of the mode, "City Level Fail ", "Beach Level Fail " or "Jungle Level
/// Fail " for mode 0, 1, 2, followed by the global level index; the same text goes to the log.
/// Nothing for a mode outside 0..2.
void SendLegacyFail(int mode, int currentLevel);

}  // namespace LevelEvents
