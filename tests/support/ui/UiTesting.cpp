/*
 * Drives the GTK main loop from a test and turns a laid-out widget into readable pixels. The
 * waiting functions build on pumpUntil, which runs the default main context until a condition
 * holds or time is up. Rendering waits for a frame, then draws the widget into a texture, which at
 * reads and save writes as a PNG file.
 */
#include "UiTesting.h"

#include <glibmm/main.h>

#include <gtk/gtk.h>

#include <stdexcept>
#include <vector>

namespace Sorvane::Testing {

void pump()
{
    auto context = Glib::MainContext::get_default();
    // The limit ends the loop even when a source keeps making new work; iteration(false) never
    // blocks.
    for (int i = 0; i < 10000 && context->pending(); ++i)
        context->iteration(false);
}

bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    auto context = Glib::MainContext::get_default();
    auto deadline = std::chrono::steady_clock::now() + timeout;
    bool timedOut = false;
    // A low-priority wake-up every few milliseconds, so the loop never blocks past the deadline and the frame
    // clock is not starved.
    auto wake = Glib::signal_timeout().connect([] { return true; }, 5, Glib::PRIORITY_LOW);
    // The condition is tested before the first iteration, so one that already holds returns
    // without running the loop.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            timedOut = true;
            break;
        }
        context->iteration(true);
    }
    wake.disconnect();
    // After a time-out the condition gets one last look, as it may have come true since the loop's
    // check.
    return !timedOut || done();
}

bool presentAndWait(Gtk::Window& window)
{
    window.present();
    return pumpUntil([&] { return window.get_mapped() && window.get_width() > 0 && window.get_height() > 0; });
}

bool waitForFrame(Gtk::Widget& widget)
{
    auto* root = dynamic_cast<Gtk::Widget*>(widget.get_root());
    if (root == nullptr || !root->get_mapped())
        return false;
    GdkFrameClock* clock = gtk_widget_get_frame_clock(root->gobj());
    if (clock == nullptr)
        return false;
    bool painted = false;
    // Connected before the draw is requested, so that its paint cannot be missed. The handler
    // writes to painted in this stack frame, so it must be disconnected before the return, also
    // after a time-out.
    gulong handler = g_signal_connect_swapped(clock, "after-paint", G_CALLBACK(+[](bool* flag) { *flag = true; }), &painted);
    root->queue_draw();
    gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_PAINT);
    bool done = pumpUntil([&] { return painted; });
    g_signal_handler_disconnect(clock, handler);
    return done;
}

Rendering::Rendering(Gtk::Widget& widget)
{
    // A widget whose state changed is laid out and drawn again in the next frame: render what that frame shows.
    waitForFrame(widget);
    width_ = widget.get_width();
    height_ = widget.get_height();
    if (width_ <= 0 || height_ <= 0)
        throw std::logic_error("the widget is not laid out; present its window first");
    GdkPaintable* paintable = gtk_widget_paintable_new(widget.gobj());
    GtkSnapshot* snapshot = gtk_snapshot_new();
    gdk_paintable_snapshot(paintable, GDK_SNAPSHOT(snapshot), width_, height_);
    // Consumes the snapshot, so nothing releases it separately. The node is null when the widget
    // drew nothing, which leaves texture_ null for the check at the end.
    GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
    GskRenderer* renderer = gsk_cairo_renderer_new();
    GError* error = nullptr;
    if (!gsk_renderer_realize(renderer, nullptr, &error)) {
        std::string message = error != nullptr ? error->message : "?";
        g_clear_error(&error);
        g_object_unref(renderer);
        g_object_unref(paintable);
        throw std::runtime_error("cannot realize a renderer: " + message);
    }
    graphene_rect_t bounds = GRAPHENE_RECT_INIT(0.0f, 0.0f, static_cast<float>(width_), static_cast<float>(height_));
    if (node != nullptr) {
        texture_ = gsk_renderer_render_texture(renderer, node, &bounds);
        gsk_render_node_unref(node);
    }
    // A realized renderer must be unrealized before its last reference goes. The texture is an
    // object of its own and stays valid.
    gsk_renderer_unrealize(renderer);
    g_object_unref(renderer);
    g_object_unref(paintable);
    if (texture_ == nullptr)
        throw std::runtime_error("the widget drew nothing");
}

Rendering::~Rendering()
{
    if (texture_ != nullptr)
        g_object_unref(texture_);
}

// Colours stay premultiplied: pure red at half opacity reads about 128, 0, 0, 128. Each call
// downloads the whole texture, so reading many pixels is slow.
Pixel Rendering::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw std::out_of_range("pixel outside the rendering");
    // Four bytes per pixel and rows without padding: in a rendering 100 wide, the pixel at x 3, y
    // 2 starts at byte (2 * 100 + 3) * 4 = 812.
    std::vector<guchar> data(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    gdk_texture_download(texture_, data.data(), static_cast<gsize>(width_) * 4);
    // Cairo's layout: premultiplied B, G, R, A in memory order on little-endian machines.
    const guchar* p = &data[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4];
    return {p[2], p[1], p[0], p[3]};
}

std::filesystem::path Rendering::save(const std::string& name) const
{
    // Saving again under the same name replaces the earlier picture.
    std::filesystem::path folder = std::filesystem::path(SORVANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    auto path = folder / (name + ".png");
    if (!gdk_texture_save_to_png(texture_, path.c_str()))
        throw std::runtime_error("cannot write " + path.string());
    return path;
}

} // namespace Sorvane::Testing
