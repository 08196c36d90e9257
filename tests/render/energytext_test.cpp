// The one text of an energy: six decimals, an exponent from a billion on.
#include "render/energytext.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(EnergyText, SixDecimalsBelowABillionAndAnExponentFromItOn) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {-76.4, "-76.400000"},
        {0.0, "0.000000"},
        {999999999.5, "999999999.500000"},
        {-999999999.999999, "-999999999.999999"},
        {1e9, "1.000000e+09"},
        {-1e9, "-1.000000e+09"},
        {1e308, "1.000000e+308"},
        {-1.7976931348623157e308, "-1.797693e+308"},
        {4.9e-324, "0.000000"},
    };
    for (const auto& c : cases) {
        char text[energyTextSize];
        std::memset(text, 'x', sizeof text);
        formatEnergy(c.value, text);
        EXPECT_STREQ(c.text, text) << c.value;
    }
}

}  // namespace
