/*
 * Draws a ring of two arcs and turns it on the widget's frame clock. Mapping the widget queues one
 * idle call that decides whether it turns; setAnimating() then adds or removes the tick callback,
 * each tick updates the angle, and the snapshot draws with that angle. Unmapping and destruction
 * both withdraw the idle call and the tick.
 */
#include "screens/BusyRing.h"

#include <glibmm/main.h>
#include <gtkmm/snapshot.h>

#include <gtk/gtk.h>

namespace Sorvane::App {

namespace {

// GTK sets this role on the widget class, so it has to happen during class initialisation.
void initBusyRingClass(void* klass, void*)
{
    gtk_widget_class_set_accessible_role(GTK_WIDGET_CLASS(klass), GTK_ACCESSIBLE_ROLE_PROGRESS_BAR);
}

} // namespace

// BusyRing lists this base before Gtk::Widget so that the initialiser is registered before the
// widget's type is created.
BusyRingClass::BusyRingClass() : Glib::ExtraClassInit(&initBusyRingClass) {}

BusyRing::BusyRing(BusyRingGeometry::Kind kind, bool isAnimating, Rgba color)
    : BusyRing(kind, isAnimating, color, kind == BusyRingGeometry::Kind::large)
{
}

// Glib::ObjectBase is a virtual base, so the most derived class picks the type name; this one
// applies only to a plain BusyRing. isAnimating is just the starting state, and no tick runs until
// the ring is mapped.
BusyRing::BusyRing(BusyRingGeometry::Kind kind, bool isAnimating, Rgba color, bool toggles)
    : Glib::ObjectBase("SorvaneBusyRing"), kind_(kind), color_(color), toggles_(toggles), isAnimating_(isAnimating)
{
    set_halign(Gtk::Align::CENTER);
    set_valign(Gtk::Align::CENTER);
    add_css_class("busy-ring");
}

BusyRing::~BusyRing()
{
    // The idle callback captures this and must not fire after destruction.
    appear_.disconnect();
    if (tick_ != 0)
        remove_tick_callback(tick_);
}

void BusyRing::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& minimumBaseline,
                             int& naturalBaseline) const
{
    minimum = natural = static_cast<int>(BusyRingGeometry::frameSize(kind_));
    minimumBaseline = naturalBaseline = -1;
}

void BusyRing::on_map()
{
    Gtk::Widget::on_map();
    // One hop through the main loop, so the turn starts once the ring has been placed.
    appear_ = Glib::signal_idle().connect([this] {
        // A toggling ring made with false turns when first shown, stands still the second time and
        // turns again the third, as unmapping leaves isAnimating_ alone. Returning false makes the
        // idle call run once.
        setAnimating(toggles_ ? !isAnimating_ : true);
        return false;
    });
}

void BusyRing::on_unmap()
{
    // If the ring is hidden before the idle call ran, that showing does not toggle the state.
    appear_.disconnect();
    if (tick_ != 0) {
        remove_tick_callback(tick_);
        tick_ = 0;
    }
    Gtk::Widget::on_unmap();
}

void BusyRing::setAnimating(bool animating)
{
    isAnimating_ = animating;
    // The old tick goes first, so at most one is installed; 0 means none.
    if (tick_ != 0) {
        remove_tick_callback(tick_);
        tick_ = 0;
    }
    angle_ = 0.0;
    if (animating) {
        // The same monotonic clock in microseconds as the frame time. The first frame time may lie
        // slightly before it, and rotation() answers 0 for a negative span.
        startedAt_ = g_get_monotonic_time();
        tick_ = add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>& clock) {
            double seconds = static_cast<double>(clock->get_frame_time() - startedAt_) / 1e6;
            angle_ = BusyRingGeometry::rotation(kind_, seconds);
            queue_draw();
            return true;
        });
    }
    queue_draw();
}

void BusyRing::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    double size = BusyRingGeometry::frameSize(kind_);
    // Centres the ring in a larger allocation: at 80 wide, the 50-point ring starts at x = 15.
    double x = (get_width() - size) / 2.0;
    double y = (get_height() - size) / 2.0;
    graphene_rect_t bounds;
    graphene_rect_init(&bounds, static_cast<float>(x), static_cast<float>(y), static_cast<float>(size),
                       static_cast<float>(size));
    auto cr = snapshot->append_cairo(&bounds);
    // Turns about the middle of the ring, then moves the origin back to its corner, where the arc
    // coordinates start.
    cr->translate(x + size / 2.0, y + size / 2.0);
    cr->rotate(angle_);
    cr->translate(-size / 2.0, -size / 2.0);
    cr->set_source_rgba(color_.red, color_.green, color_.blue, color_.alpha);
    cr->set_line_width(BusyRingGeometry::kLineWidth);
    cr->set_line_cap(Cairo::Context::LineCap::BUTT);
    cr->set_line_join(Cairo::Context::LineJoin::MITER);
    cr->set_miter_limit(10.0);
    auto arcs = BusyRingGeometry::arcs(kind_);
    cr->arc(arcs[0].centerX, arcs[0].centerY, arcs[0].radius, arcs[0].start, arcs[0].start + arcs[0].sweep);
    auto second = BusyRingGeometry::secondArcStart(kind_);
    // Starts a new subpath; otherwise cairo would draw a line from the end of the first arc to the
    // second.
    cr->move_to(second[0], second[1]);
    cr->arc(arcs[1].centerX, arcs[1].centerY, arcs[1].radius, arcs[1].start, arcs[1].start + arcs[1].sweep);
    cr->stroke();
}

} // namespace Sorvane::App
