/*
 * Shows GTK's native file choosers and hands web addresses to the desktop's default handler. Both
 * choose methods fill a Chooser and pass it to run, which keeps it in running_ until the user
 * responds, then removes it and gives the answer. A response other than accept answers with no
 * path.
 */
#include "windowing/GtkDialogs.h"

#include <giomm/file.h>
#include <glibmm/uriutils.h>
#include <gtkmm/filechoosernative.h>
#include <gtkmm/filefilter.h>
#include <gtkmm/window.h>

#include <gtk/gtk.h>

namespace Sorvane::Platform {

struct GtkDialogs::Chooser {
    Glib::RefPtr<Gtk::FileChooserNative> native;
    PathAnswer answer;
};

GtkDialogs::GtkDialogs() = default;

GtkDialogs::~GtkDialogs()
{
    // Choosers still open are hidden here; running_ then releases them, and their answers are
    // never called.
    for (const auto& chooser : running_)
        chooser->native->hide();
}

namespace {

Glib::RefPtr<Gtk::FileChooserNative> makeChooser(Gtk::Window* parent, const std::string& title,
                                                 Gtk::FileChooser::Action action, const char* accept,
                                                 const std::vector<IDialogs::FileFilter>& filters)
{
    auto native = parent != nullptr ? Gtk::FileChooserNative::create(title, *parent, action, accept, "_Cancel")
                                    : Gtk::FileChooserNative::create(title, action, accept, "_Cancel");
    native->set_modal(true);
    for (const auto& filter : filters) {
        auto made = Gtk::FileFilter::create();
        made->set_name(filter.name);
        for (const auto& pattern : filter.patterns)
            made->add_pattern(pattern);
        native->add_filter(made);
    }
    return native;
}

} // namespace

void GtkDialogs::run(std::shared_ptr<Chooser> chooser)
{
    // GTK does not keep a native chooser alive while it is shown; this entry does.
    running_.insert(chooser);
    // A strong pointer in the handler would form a cycle, since the chooser owns the native object
    // and that owns the handler.
    std::weak_ptr<Chooser> weak = chooser;
    chooser->native->signal_response().connect([this, weak](int response) {
        auto self = weak.lock();
        if (!self)
            return;
        std::optional<std::string> path;
        if (response == GTK_RESPONSE_ACCEPT) {
            if (auto file = self->native->get_file())
                path = file->get_path();
        }
        // The local self keeps the chooser alive past this removal, so its answer can still be
        // called.
        running_.erase(self);
        if (self->answer)
            self->answer(path);
    });
    chooser->native->show();
}

void GtkDialogs::chooseFileToSave(Gtk::Window* parent, const std::string& title, const std::string& suggestedName,
                                  const std::vector<FileFilter>& filters, PathAnswer answer)
{
    auto chooser = std::make_shared<Chooser>();
    chooser->native = makeChooser(parent, title, Gtk::FileChooser::Action::SAVE, "_Save", filters);
    chooser->native->set_current_name(suggestedName);
    chooser->answer = std::move(answer);
    run(chooser);
}

void GtkDialogs::chooseFileToOpen(Gtk::Window* parent, const std::string& title,
                                  const std::vector<FileFilter>& filters, PathAnswer answer)
{
    auto chooser = std::make_shared<Chooser>();
    chooser->native = makeChooser(parent, title, Gtk::FileChooser::Action::OPEN, "_Open", filters);
    chooser->answer = std::move(answer);
    run(chooser);
}

bool GtkDialogs::isWebAddress(const std::string& uri)
{
    std::string scheme = Glib::uri_parse_scheme(uri);
    return scheme == "https" || scheme == "http";
}

void GtkDialogs::openUri(Gtk::Window* parent, const std::string& uri)
{
    if (!isWebAddress(uri)) {
        g_warning("[ui/dialogs] not opening %s: only web addresses are opened", uri.c_str());
        return;
    }
    gtk_show_uri(parent != nullptr ? parent->gobj() : nullptr, uri.c_str(), GDK_CURRENT_TIME);
}

} // namespace Sorvane::Platform
