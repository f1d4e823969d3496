// The game's UI art: its panels, buttons and badges, its icons (coin, star, lock, video, restart,
// arrows, ...), the fortune wheel's segment, and the gold they share. Each is a signed-distance
// picture registered with the engine's UI art under its name, so scene files show it as
// "sprite:ui/<name>" (for example "sprite:ui/coin").
//
// Names: panel, button, pill, badge, circle, ring, knob, star, coin, lock, arrowLeft, arrowRight,
// arrowUp, arrowDown, play, pause, home, restart, music, video, check, cross, wheelSegment, clock,
// plus, power, mail, gamepad, car; the fortune wheel's rim (wheelRim), lamps (lampOff, lampOn),
// pointer (wheelPointer) and hub cap (wheelHub); and for
// the mode and level selection: the worlds of the three modes as backgrounds (jungleWorld,
// cityWorld, beachWorld) and on rounded cards in four views each (jungleCard, jungleCard2 to
// jungleCard4, and so for cityCard and beachCard), the locked level's card (lockedCard), the
// marker's outline (frame) and the menus' backdrop (backdrop).
//
// Shapes are white or lightly shaded so an Image's colour tints them; the star, the coin, the lock
// and the wheel's rim, pointer and hub carry their own gold (its lamps their own amber), the worlds
// and the locked card their own colours. Panels, buttons,
// worlds and cards fill their whole rect with corners of a fixed size in units; icons keep their
// proportions, centred in the rect; the wheel segment is a wedge from the middle of the rect's
// bottom edge out to its top (its sprite pivots at (0.5, 0) to turn).
#pragma once

/// Registers every picture above (once; later calls do nothing). RegisterGameTypes calls it.
void RegisterGameArt();
