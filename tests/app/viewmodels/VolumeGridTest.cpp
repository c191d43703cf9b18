/*
 * Checks the volume steps, which move along a grid of 0.5 from -96 up to the unit's maximum. From
 * -20.3 a step up gives -20.0 and a step down -20.5. A volume already on the grid moves a full
 * step.
 */
#include "viewmodels/VolumeGrid.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Sorvane::App;

TEST(VolumeGridTest, StepsGoToTheNextGridPointWithinTheUnitsRange)
{
    struct Case {
        float volume;
        float maximum;
        float up;
        float down;
    };
    const Case cases[] = {
        {-20.3f, 0.0f, -20.0f, -20.5f},
        {-20.0f, 0.0f, -19.5f, -20.5f},
        {-20.0001f, 0.0f, -19.5f, -20.5f}, // float noise from the unit counts as on the grid point
        {-19.9999f, 0.0f, -19.5f, -20.5f},
        {-95.8f, 0.0f, -95.5f, -96.0f},
        {-96.0f, 0.0f, -95.5f, -96.0f},
        {-120.0f, 0.0f, -96.0f, -96.0f}, // below the range: back into it
        {-0.2f, 0.0f, 0.0f, -0.5f},
        {0.0f, 0.0f, 0.0f, -0.5f},
        {-10.2f, -10.0f, -10.0f, -10.5f},
        {3.0f, 0.0f, 0.0f, 0.0f}, // above the maximum: pulled back
        {-50.0f, -200.0f, -96.0f, -96.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(VolumeGrid::stepUp(c.volume, c.maximum), c.up) << c.volume << " up, max " << c.maximum;
        EXPECT_FLOAT_EQ(VolumeGrid::stepDown(c.volume, c.maximum), c.down) << c.volume << " down, max " << c.maximum;
    }
    // A volume that is not a number restarts at the lower bound.
    EXPECT_FLOAT_EQ(VolumeGrid::stepUp(std::nanf(""), 0.0f), -96.0f);
}
