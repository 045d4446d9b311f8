/*
 * Turns experience points into a percentile and a percentile into a point on a curve, using two
 * tables read from JSON. Each setter clears its table first and stores the new one only when it is
 * complete, so after a failure the getters fall back to the lowest percentile or to the point (0,
 * 0).
 */
#include "frontend/BrainPowerScale.h"

#include <algorithm>

#include "engine/base/JsonReader.h"

namespace {

// A hundred numbers, or fifty pairs, fit easily.
constexpr std::size_t kMaxBytes = 64 * engine::JsonReader::kKiB;

}  // namespace

bool BrainPowerScale::setThresholds(const std::string& json) {
    thresholds_.clear();
    rapidjson::Document document;
    // Entries beyond the needed count are ignored; fewer make the table unusable.
    if (!engine::JsonReader::parse(json, kMaxBytes, document) || !document.IsArray() ||
        document.Size() < kThresholdCount) {
        return false;
    }
    std::vector<double> values;
    values.reserve(kThresholdCount);
    for (rapidjson::SizeType i = 0; i < kThresholdCount; ++i) {
        if (!document[i].IsNumber()) return false;
        values.push_back(document[i].GetDouble());
    }
    thresholds_ = std::move(values);
    return true;
}

bool BrainPowerScale::setCurve(const std::string& json, float baseY) {
    curve_.clear();
    rapidjson::Document document;
    if (!engine::JsonReader::parse(json, kMaxBytes, document) || !document.IsArray() ||
        document.Size() < kCurvePointCount) {
        return false;
    }
    std::vector<engine::Vec2> points;
    points.reserve(kCurvePointCount);
    for (rapidjson::SizeType i = 0; i < kCurvePointCount; ++i) {
        const rapidjson::Value& pair = document[i];
        if (!pair.IsArray() || pair.Size() < 2 || !pair[0].IsNumber() || !pair[1].IsNumber()) {
            return false;
        }
        // The vertical axis is flipped: a larger y in the file gives a smaller one here, shifted
        // by baseY.
        points.emplace_back(static_cast<float>(pair[0].GetDouble()),
                            kCurveTop - static_cast<float>(pair[1].GetDouble()) + baseY);
    }
    curve_ = std::move(points);
    return true;
}

int BrainPowerScale::getPercentage(int xp) const {
    if (xp < 1 || thresholds_.empty()) return kLowestPercentile;
    // Searches downwards for the highest index whose threshold xp reaches: with 500 at 40 and 520
    // at 41 in an ascending table, 510 gives 40.
    for (int i = kHighestPercentile; i >= 0; --i) {
        if (thresholds_[static_cast<std::size_t>(i)] <= xp) return std::max(i, kLowestPercentile);
    }
    return kLowestPercentile;
}

engine::Vec2 BrainPowerScale::getCurvePoint(float percentile) const {
    if (curve_.empty()) return engine::Vec2(0, 0);
    // Written so that a NaN falls to the first point too.
    const float clamped =
        percentile >= 0 ? std::min(percentile, static_cast<float>(kHighestPercentile)) : 0.0f;
    // Fractions are dropped, so 42.9 uses the point of 42.
    const int p = static_cast<int>(clamped);
    const int k = p < kLowestPercentile ? 0 : p - 1;
    const int half = static_cast<int>(kCurvePointCount);
    if (k < half) return curve_[static_cast<std::size_t>(k)];
    // Only the left half is stored, and the middle point is not repeated: with 50 points, k = 50
    // reads index 48 and k = 98 reads index 0.
    const engine::Vec2 mirrored = curve_[static_cast<std::size_t>(2 * (half - 1) - k)];
    return engine::Vec2(2 * kMirrorX - mirrored.x, mirrored.y);
}
