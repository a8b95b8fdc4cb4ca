// The key under which the store keeps the best score of all runs.
#pragma once

inline constexpr const char* kBestScoreKey = "highscore";
