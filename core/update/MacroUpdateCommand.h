#pragma once

#include "update/SimpleUpdateCommand.h"

#include <Poco/AutoPtr.h>

#include <list>
#include <mutex>

namespace Sorvane::Communication::Update {

// Runs its commands one after the other and stops the chain at the first failure or cancellation: a failed
// child reports 100 and 200, the children after it are dropped and the macro ends with 200. Every child's status
// is posted as an UpdateCommandChangeNotification (logged for 2 only); progress of a cancelled child is not.
// Threads: add before execute, on one thread; execute runs each child on the calling thread, the next one once
// the previous one's final event has been delivered. findChild and a child's cancel may come from any thread: the
// lists are guarded, and a child in use by a canceller stays alive through the canceller's reference.
class MacroUpdateCommand : public SimpleUpdateCommand {
public:
    explicit MacroUpdateCommand(int srpid);

    // Takes the command. The first one is reported queued (1).
    void add(Poco::AutoPtr<SimpleUpdateCommand> command);

    void execute() override;
    int kind() const override { return Macro; }

    // The first running, then pending, child whose kind has a bit in the mask and that is not cancelled.
    Poco::AutoPtr<SimpleUpdateCommand> findChild(int mask) const;

    std::size_t pendingCount() const;

protected:
    ~MacroUpdateCommand() override;

private:
    void onChildState(const void* sender, const SimpleUpdateCommandArgs& args);

    using Children = std::list<Poco::AutoPtr<SimpleUpdateCommand>>;
    static void unsubscribe(Children& children, MacroUpdateCommand* macro);

    mutable std::mutex _mutex; // guards both lists
    Children _pending;
    Children _running;
};

} // namespace Sorvane::Communication::Update
