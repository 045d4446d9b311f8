#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "tests/assets/RuleData.h"

namespace {

using ruledata::Errors;
using testing::Contains;
using testing::HasSubstr;

// The statistics screen reads the first 50 points as the percentiles 1 to 50 of the left half
// of the bell and mirrors them about x 400 for the right half; y is measured downwards and the
// screen places it as 470 - y above the curve's base.
constexpr rapidjson::SizeType kPointsRead = 50;
constexpr double kHalfWidth = 400;
constexpr double kHeight = 470;
// Larger steps show as a kink where neighbouring percentiles meet.
constexpr double kLargestRise = 40;

void checkCurvePoints(const rapidjson::Value& points, Errors& errors) {
    if (!points.IsArray() || points.Size() < kPointsRead) {
        errors.push_back("curve: must be an array of at least " + std::to_string(kPointsRead) +
                         " points");
        return;
    }
    double lastX = -1;
    double lastY = kHeight;
    for (rapidjson::SizeType i = 0; i < kPointsRead; ++i) {
        const std::string where = "point " + std::to_string(i);
        const auto& point = points[i];
        if (!point.IsArray() || point.Size() != 2 || !point[0].IsNumber() || !point[1].IsNumber()) {
            errors.push_back(where + ": must be an array of two numbers");
            continue;
        }
        const double x = point[0].GetDouble();
        const double y = point[1].GetDouble();
        if (x < 0 || x > kHalfWidth || y < 0 || y > kHeight) {
            errors.push_back(where + ": lies outside the left half of the curve");
        }
        if (x <= lastX) errors.push_back(where + ": does not lie right of the point before");
        if (y > lastY) errors.push_back(where + ": falls where the curve must rise");
        if (i > 0 && lastY - y > kLargestRise) errors.push_back(where + ": rises too steeply");
        lastX = x;
        lastY = y;
    }
    const auto x = [&](rapidjson::SizeType i) {
        return points[i].IsArray() && points[i].Size() == 2 && points[i][0].IsNumber()
                   ? points[i][0].GetDouble()
                   : -1;
    };
    // The mirrored right half must join the left one at the peak.
    if (x(0) != 0 || x(kPointsRead - 1) != kHalfWidth) {
        errors.push_back("curve: must run from x 0 to x 400");
    }
}

Errors checkCurveFile(const std::string& path) {
    return ruledata::checkFile(path, checkCurvePoints);
}

TEST(CurvePoints, ShippedCurveIsValid) {
    const Errors errors = checkCurveFile(ruledata::assetPath("curve_points.json"));
    EXPECT_TRUE(errors.empty()) << ruledata::joined(errors);
}

class BrokenCurvePoints : public testing::TestWithParam<ruledata::BrokenFixture> {};

TEST_P(BrokenCurvePoints, IsReported) {
    const std::string path = ruledata::fixturePath(std::string("curve/") + GetParam().fixture);
    EXPECT_THAT(checkCurveFile(path), Contains(HasSubstr(GetParam().message)));
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, BrokenCurvePoints,
    testing::Values(
        ruledata::BrokenFixture{"short.json", "at least 50 points"},
        ruledata::BrokenFixture{"three_numbers.json", "point 7: must be an array of two numbers"},
        ruledata::BrokenFixture{"swapped.json", "lies outside the left half"},
        ruledata::BrokenFixture{"out_of_order.json", "point 20: does not lie right"},
        ruledata::BrokenFixture{"dip.json", "point 30: falls where the curve must rise"},
        ruledata::BrokenFixture{"jump.json", "point 25: rises too steeply"},
        ruledata::BrokenFixture{"short_of_peak.json", "must run from x 0 to x 400"}),
    ruledata::fixtureName<ruledata::BrokenFixture>);

}  // namespace
