// The math functions of the simulation: the same bits on every platform.
//
// A run is proven by replaying it, on this machine or in a browser, so every
// number that reaches the game's state must come out the same everywhere.
// The C libraries' sin, atan2 or pow differ in their last bits from one
// platform to the next; these do not: each is argument reduction and a
// polynomial in double precision (tools/minimax.py made the coefficients),
// rounded once to float, so the result is within 1 ulp of the exact value
// (almost always the nearest float). Special values follow the C standard:
// signed zeros, infinities and NaN (which comes out as one quiet NaN).
//
// Game and engine code that feeds the simulation calls these (rs::math::sin),
// never std::sin and the like (scripts/check-portable-math enforces it). Square
// roots, floor, ceil, trunc, round and abs are exact in IEEE arithmetic and
// may come from the standard library. Only floats: a double argument does
// not compile, so precision is never lost by accident.
#pragma once

namespace rs::math {

float sin(float x);
float cos(float x);
float tan(float x);
float asin(float x);  // NaN outside [-1, 1]
float acos(float x);  // NaN outside [-1, 1]
float atan(float x);
float atan2(float y, float x);  // the angle of (x, y), in [-pi, pi]
float exp(float x);
float log(float x);  // natural; -inf at 0, NaN below
float pow(float x, float y);
float fmod(float x, float y);  // exact: x - n y with n = trunc(x / y)

// Replays recorded before these functions existed were computed with the C
// library's; they play again with it, on the platform that recorded them
// (EngineConfig::cLibraryMath, switched as a frame driver binds its engine).
void useCLibrary(bool on);
bool usesCLibrary();

double sin(double) = delete;
double cos(double) = delete;
double tan(double) = delete;
double asin(double) = delete;
double acos(double) = delete;
double atan(double) = delete;
double atan2(double, double) = delete;
double exp(double) = delete;
double log(double) = delete;
double pow(double, double) = delete;
double fmod(double, double) = delete;

}  // namespace rs::math
