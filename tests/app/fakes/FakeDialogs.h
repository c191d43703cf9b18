#pragma once

#include "windowing/IDialogs.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace Sorvane::App::Testing {

// Dialogs answered by the test: every request is recorded; choosers answer with the queued paths (none when
// the queue is empty, as a cancelled chooser does). Main thread only.
class FakeDialogs final : public Platform::IDialogs {
public:
    void chooseFileToSave(Gtk::Window*, const std::string& title, const std::string& suggestedName,
                          const std::vector<FileFilter>&, PathAnswer answer) override
    {
        requests.push_back("save " + title + " " + suggestedName);
        answer(next());
    }
    void chooseFileToOpen(Gtk::Window*, const std::string& title, const std::vector<FileFilter>&,
                          PathAnswer answer) override
    {
        requests.push_back("open " + title);
        answer(next());
    }
    void openUri(Gtk::Window*, const std::string& uri) override { opened.push_back(uri); }

    std::deque<std::optional<std::string>> answers;
    std::vector<std::string> requests;
    std::vector<std::string> opened;

private:
    std::optional<std::string> next()
    {
        if (answers.empty())
            return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

} // namespace Sorvane::App::Testing
