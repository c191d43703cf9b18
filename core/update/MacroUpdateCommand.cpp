#include "update/MacroUpdateCommand.h"

#include "base/NotificationPosting.h"
#include "update/UpdateCommandChangeNotification.h"

#include <Poco/Delegate.h>

namespace Sorvane::Communication::Update {

MacroUpdateCommand::MacroUpdateCommand(int srpid) : SimpleUpdateCommand(srpid, "blank") {}

MacroUpdateCommand::~MacroUpdateCommand()
{
    unsubscribe(_pending, this);
    unsubscribe(_running, this);
}

void MacroUpdateCommand::unsubscribe(Children& children, MacroUpdateCommand* macro)
{
    for (auto& child : children)
        child->stateEvent -= Poco::delegate(macro, &MacroUpdateCommand::onChildState);
}

void MacroUpdateCommand::add(Poco::AutoPtr<SimpleUpdateCommand> command)
{
    if (command.isNull())
        return;
    // Every child is followed from the start, so that a child cancelled while it waits is reported and ends
    // the chain like a running one.
    command->stateEvent += Poco::delegate(this, &MacroUpdateCommand::onChildState);
    bool first = false;
    {
        std::lock_guard lock(_mutex);
        first = _pending.empty() && _running.empty();
        _pending.push_back(command);
    }
    if (first)
        command->markQueued();
}

void MacroUpdateCommand::execute()
{
    setRunning(true);
    report(kStarted);
    // One child after the other on this thread; a child's final event takes it out, and a failure empties the
    // pending list, which ends the loop.
    for (;;) {
        Poco::AutoPtr<SimpleUpdateCommand> next;
        {
            std::lock_guard lock(_mutex);
            if (_pending.empty())
                break;
            next = _pending.front();
            _pending.pop_front();
            _running.push_back(next);
        }
        next->execute();
    }
    setRunning(false);
    report(kFinished);
}

Poco::AutoPtr<SimpleUpdateCommand> MacroUpdateCommand::findChild(int mask) const
{
    std::lock_guard lock(_mutex);
    for (const Children* list : {&_running, &_pending})
        for (const auto& child : *list)
            if ((child->kind() & mask) != 0 && !child->isCancelled())
                return child;
    return {};
}

std::size_t MacroUpdateCommand::pendingCount() const
{
    std::lock_guard lock(_mutex);
    return _pending.size();
}

void MacroUpdateCommand::onChildState(const void*, const SimpleUpdateCommandArgs& args)
{
    SimpleUpdateCommand& child = args.command;
    const std::uint8_t status = args.status;
    if (status == kProgress && child.isCancelled())
        return;
    Sorvane::Notification::postNotification(new Sorvane::Notification::UpdateCommandChangeNotification(status, &child),
                                            status != kStarted);

    if (isFailure(status)) {
        Children dropped;
        {
            std::lock_guard lock(_mutex);
            dropped.swap(_pending);
        }
        // Released outside the lock; a canceller still holding one of them keeps it alive.
        unsubscribe(dropped, this);
    }

    if (status != kFinished)
        return;
    Poco::AutoPtr<SimpleUpdateCommand> finished;
    {
        std::lock_guard lock(_mutex);
        for (auto it = _running.begin(); it != _running.end(); ++it) {
            if (it->get() == &child) {
                finished = *it;
                _running.erase(it);
                break;
            }
        }
    }
    if (!finished.isNull())
        finished->stateEvent -= Poco::delegate(this, &MacroUpdateCommand::onChildState);
}

} // namespace Sorvane::Communication::Update
