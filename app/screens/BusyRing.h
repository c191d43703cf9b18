#pragma once

#include "screens/BusyRingGeometry.h"

#include "resources/NamedColors.h"

#include <glibmm/extraclassinit.h>
#include <gtkmm/widget.h>

#include <cstdint>

namespace Sorvane::App {

class BusyRingClass : public Glib::ExtraClassInit {
protected:
    BusyRingClass();
};

// A busy indicator: the ring shape of BusyRingGeometry, stroked in one colour, turning once it is shown.
// A screen reader reads it as a progress indicator with its label. Main thread only.
class BusyRing : public BusyRingClass, public Gtk::Widget {
public:
    BusyRing(BusyRingGeometry::Kind kind, bool isAnimating, Rgba color);
    ~BusyRing() override;

    bool isAnimating() const noexcept { return isAnimating_; }
    double angle() const noexcept { return angle_; }

protected:
    BusyRing(BusyRingGeometry::Kind kind, bool isAnimating, Rgba color, bool toggles);
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                       int& naturalBaseline) const override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
    void on_map() override;
    void on_unmap() override;

private:
    void setAnimating(bool animating);

    BusyRingGeometry::Kind kind_;
    Rgba color_;
    // The large ring toggles its state each time it is shown; the small one only ever starts turning.
    bool toggles_;
    bool isAnimating_;
    double angle_ = 0.0;
    std::int64_t startedAt_ = 0;
    guint tick_ = 0;
    sigc::connection appear_;
};

// The 50-point ring shown while the local network is scanned; linear, toggled when shown.
class SorvaneCircleView : public BusyRing {
public:
    SorvaneCircleView(bool isAnimating, Rgba color)
        : Glib::ObjectBase("SorvaneCircleView"), BusyRing(BusyRingGeometry::Kind::large, isAnimating, color, true)
    {
    }
};

// The 25-point ring shown while a unit's software update runs; eased, set turning when shown.
class SorvaneMiniCircleView : public BusyRing {
public:
    SorvaneMiniCircleView(bool isAnimating, Rgba color)
        : Glib::ObjectBase("SorvaneMiniCircleView"), BusyRing(BusyRingGeometry::Kind::mini, isAnimating, color, false)
    {
    }
};

} // namespace Sorvane::App
