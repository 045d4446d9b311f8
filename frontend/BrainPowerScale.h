// BrainPowerScale: where a brain power stands among all players, and where that standing sits on
// the statistics screen's bell curve. The thresholds come from the downloaded "brainpower.json"
// (100 ascending numbers; entry i is the lowest brain power of percentile i), the curve from the
// shipped "curve_points.json" (the left half of the bell as [x, y] pairs, y measured downwards;
// the right half is its mirror about x = 400).
//
// Promises:
// - A percentile is always 1 to 99; without thresholds (a missing, unreadable or refused file)
//   every brain power is percentile 1.
// - A file of the wrong shape is refused whole and nothing beyond its values is read: thresholds
//   must be an array of at least 100 numbers, the curve an array of at least 50 pairs of numbers;
//   only the first 100 and the first 50 are used.
//
// Thread rules: main thread only (it reads files through the engine's file utilities).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Types.h"

class BrainPowerScale {
public:
    static constexpr std::size_t kThresholdCount = 100;
    static constexpr std::size_t kCurvePointCount = 50;
    static constexpr int kLowestPercentile = 1;
    static constexpr int kHighestPercentile = 99;
    // The bell's axis of symmetry, and the height the curve file's y is measured down from.
    static constexpr float kMirrorX = 400;
    static constexpr float kCurveTop = 470;

    // The thresholds from their text; false (and no thresholds) when it is refused.
    bool setThresholds(const std::string& json);
    // The curve from its text, drawn with its base at baseY; false (and no curve) when refused.
    bool setCurve(const std::string& json, float baseY);

    bool hasThresholds() const { return !thresholds_.empty(); }
    bool hasCurve() const { return !curve_.empty(); }

    // 1 to 99: the highest index whose threshold is not above xp, at least 1.
    int getPercentage(int xp) const;
    // The screen point of a percentile (truncated; below 1 counts as 1, above 99 as 99). Needs a
    // curve.
    engine::Vec2 getCurvePoint(float percentile) const;

private:
    std::vector<double> thresholds_;
    std::vector<engine::Vec2> curve_;
};
