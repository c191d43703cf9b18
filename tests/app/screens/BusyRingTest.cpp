/*
 * Tests the busy ring in two stages: first its geometry as plain calculations, then the widgets in
 * a real window. The geometry gives the frame, the two arcs and the angle for a given time. The
 * widget test pumps the main loop until the animation state settles, then reads pixels to see
 * where the ring is drawn.
 */
#include "screens/BusyRing.h"

#include "ScreenFixture.h"

#include <gtkmm/box.h>

#include <cmath>
#include <numbers>

using namespace Sorvane::App;
using Sorvane::Testing::Rendering;
using Kind = BusyRingGeometry::Kind;

TEST(BusyRingGeometryTest, TwoArcsOf160DegreesWithGapsAt160And340)
{
    struct Case {
        Kind kind;
        double frame;
        double center;
        double radius;
    };
    for (const auto& c : {Case{Kind::large, 50, 25, 16}, Case{Kind::mini, 25, 12.5, 8}}) {
        EXPECT_EQ(BusyRingGeometry::frameSize(c.kind), c.frame);
        auto arcs = BusyRingGeometry::arcs(c.kind);
        for (const auto& arc : arcs) {
            EXPECT_EQ(arc.centerX, c.center);
            EXPECT_EQ(arc.centerY, c.center);
            EXPECT_EQ(arc.radius, c.radius);
            // 160 degrees in radians, 160 × π / 180. With starts at 0 and π the arcs cover 0 to
            // 160 and 180 to 340 degrees, which leaves two gaps of 20 degrees.
            EXPECT_DOUBLE_EQ(arc.sweep, 2.792526803190927);
        }
        EXPECT_EQ(arcs[0].start, 0.0);
        EXPECT_DOUBLE_EQ(arcs[1].start, std::numbers::pi);
        auto start = BusyRingGeometry::secondArcStart(c.kind);
        EXPECT_DOUBLE_EQ(start[0], c.center - c.radius);
        EXPECT_NE(start[1], c.center) << "one unit in the last place below the centre, as the cosine of pi gives";
        EXPECT_NEAR(start[1], c.center, 1e-12);
    }
}

TEST(BusyRingGeometryTest, TheLargeRingTurnsEvenlyAndTheSmallOneEases)
{
    const double pi = std::numbers::pi;
    EXPECT_NEAR(BusyRingGeometry::rotation(Kind::large, 0.25), pi / 2, 1e-9);
    // Whole turns drop out: 1.75 seconds leaves 0.75 of a turn, which is 1.5π.
    EXPECT_NEAR(BusyRingGeometry::rotation(Kind::large, 1.75), 1.5 * pi, 1e-9) << "one turn a second, then again";
    EXPECT_LT(BusyRingGeometry::rotation(Kind::mini, 0.25), pi / 2) << "slow at first";
    EXPECT_NEAR(BusyRingGeometry::rotation(Kind::mini, 0.5), pi, 1e-6);
    EXPECT_GT(BusyRingGeometry::rotation(Kind::mini, 0.75), 1.5 * pi) << "slow at the end";
    double last = -1;
    for (double t = 0.0; t < 1.0; t += 0.01) {
        double angle = BusyRingGeometry::rotation(Kind::mini, t);
        EXPECT_GE(angle, last) << "never turns back, at " << t;
        last = angle;
    }
    EXPECT_EQ(BusyRingGeometry::rotation(Kind::large, 0.0), 0.0);
    // A time before the start gives the resting angle, not a turn backwards.
    EXPECT_EQ(BusyRingGeometry::rotation(Kind::large, -1.0), 0.0);
}

namespace {

using BusyRingTest = Testing::ScreenFixture;

} // namespace

TEST_F(BusyRingTest, RingsKeepTheirFrameAndShowTheirGaps)
{
    Gtk::Box box(Gtk::Orientation::HORIZONTAL, 20);
    box.set_size_request(300, 120);
    box.set_margin(10);
    const Rgba blue = NamedColors::get("brandBlue");
    // Shown once, the large ring flips its state: made turning, it comes to rest for the picture.
    SorvaneCircleView large(true, blue);
    SorvaneMiniCircleView mini(false, blue);
    large.set_hexpand(true);
    box.append(large);
    box.append(mini);
    show(box);
    // The flip works in both directions: the large ring goes from turning to rest, the small one
    // from rest to turning.
    ASSERT_TRUE(Sorvane::Testing::pumpUntil([&] { return !large.isAnimating() && mini.isAnimating(); }));
    EXPECT_EQ(large.get_width(), 50) << "the offered space does not scale the ring";
    EXPECT_EQ(large.get_height(), 50);
    EXPECT_EQ(mini.get_width(), 25);
    // The samples below are taken at fixed angles, so they would miss the arcs if the ring were
    // still rotated.
    EXPECT_EQ(large.angle(), 0.0);

    Rendering picture(large);
    // Finds the pixel on the ring's radius at an angle. Since y grows downwards, angles run
    // clockwise: 80 degrees gives the pixel 28, 41.
    auto onRing = [&](double degrees) {
        double a = degrees * std::numbers::pi / 180.0;
        return picture.at(static_cast<int>(std::lround(25 + 16 * std::cos(a))),
                          static_cast<int>(std::lround(25 + 16 * std::sin(a))));
    };
    for (double degrees : {10.0, 80.0, 150.0, 190.0, 260.0, 330.0})
        EXPECT_GT(onRing(degrees).alpha, 100) << "the arc at " << degrees << " degrees";
    // These are the middles of the two gaps, as far as possible from the arc ends and their
    // softened edges.
    for (double degrees : {170.0, 350.0})
        EXPECT_LT(onRing(degrees).alpha, 40) << "the gap at " << degrees << " degrees";
    picture.save("busy-ring-large");
    Rendering(*window_).save("busy-rings");

    // Shown again with the same state, the large ring turns; the small one keeps turning.
    large.hide();
    mini.hide();
    // Lets the hiding take effect before the rings are shown again.
    Sorvane::Testing::pump();
    large.show();
    mini.show();
    ASSERT_TRUE(Sorvane::Testing::pumpUntil([&] { return large.isAnimating(); }));
    EXPECT_TRUE(mini.isAnimating());
}
