#pragma once

#include <gtkmm/builder.h>

#include <stdexcept>
#include <string>

namespace Sorvane::Platform {

// A GtkBuilder file of the resources and lookups that fail loudly: a renamed id throws at construction, in the
// first test, instead of leaving a null widget for a user to find.
class Builder {
public:
    explicit Builder(const std::string& resourcePath) : builder_(Gtk::Builder::create_from_resource(resourcePath)),
                                                        path_(resourcePath)
    {
    }

    template <class T>
    T& widget(const char* id) const
    {
        T* found = builder_->get_widget<T>(id);
        if (found == nullptr)
            throw std::logic_error(path_ + " has no widget \"" + id + "\" of the expected type");
        return *found;
    }

    template <class T>
    Glib::RefPtr<T> object(const char* id) const
    {
        auto found = builder_->get_object<T>(id);
        if (!found)
            throw std::logic_error(path_ + " has no object \"" + id + "\" of the expected type");
        return found;
    }

private:
    Glib::RefPtr<Gtk::Builder> builder_;
    std::string path_;
};

} // namespace Sorvane::Platform
