// Benchmarks: each prints figures as `name: value unit` lines, every figure
// the median of several runs. `make bench` runs them all (bench_main.cpp).
#pragma once

#include <functional>
#include <string>

#include "engine/runtime/engine.h"

void printFigure(const std::string& name, double value, const std::string& unit);
// Median of `runs` timings of `body`, in seconds.
double medianSeconds(int runs, const std::function<void()>& body);
// The rotorstorm program next to this benchmark.
std::string programPath();
// An engine's settings with the game's assets, found as the program finds them.
rs::EngineConfig gameConfig();


// The benchmarks, one per area.
void benchEngine();
void benchPhysics();
void benchScroller();
void benchRender();
void benchPeers();
void benchStartup();
void benchPlay();
void benchReplay();
void benchBoard();
