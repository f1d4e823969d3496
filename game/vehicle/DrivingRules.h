// The figures the driving model writes each physics step: wheel torques, wheel slip, and the sounds
// and effects that follow the car's speed figure (0..150 for sound, 0..200 for effects).
#pragma once

/// Motor torque of one wheel: driven wheels get motorTorque x throttle x the engine upgrade factor.
float WheelMotorTorque(bool canTorque, float motorTorque, float motorInput, int engineLevel);
/// Brake torque of one wheel: full at zero throttle, none at full throttle, on braking wheels only.
float WheelBrakeTorque(bool canBrake, float brakeTorque, float motorInput);
/// A wheel's slip: |forward| + |sideways|, clamped to 0..1.
float WheelSlip(float forwardSlip, float sidewaysSlip);
/// The mean of the wheels' slips, clamped to 0..1 (0 for a car without wheels).
float TotalSlip(float slipSum, int wheelCount);

float EnginePitch(float minPitch, float maxPitch, float speed);  ///< min at 0, max from 150 on
float WindVolume(float speed);                                   ///< 0 at rest, 1 from 150 on
float SpeedingRate(float speed);                                 ///< particles per second, 50 from 200 on
/// The engine's volume moves by the step's fraction of the way to 1 (controllable) or 0.
float EngineVolume(float current, bool controllable, float step);
