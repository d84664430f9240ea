#pragma once

/// Where the round of the loaded scene stands; it only moves forward within a scene.
enum class GameState : int {
  menu = 0,           ///< main menu shown, vehicle waiting on the slingshot
  started = 1,        ///< round running (countdown, ramp, flight, landing)
  roundComplete = 2,  ///< vehicle has stopped; reward screen shown
};
