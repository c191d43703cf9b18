#include "meters/DatagramSocketAudioMetersClient.h"

#include "MeterUnit.h"
#include "base/NotificationPosting.h"

#include <Poco/NObserver.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

using namespace Sorvane::Communication::AudioMeters;
using Sorvane::Notification::AudioMetersNotification;
using Sorvane::Testing::MeterUnit;
using Sorvane::Testing::meterDatagram;

namespace {

// The first channel id of every meter notification, in arrival order.
class MeterRecorder {
public:
    MeterRecorder() { Sorvane::Notification::addNotificationObserver(_observer); }
    ~MeterRecorder() { Sorvane::Notification::removeNotificationObserver(_observer); }

    // The next notification's first channel id, or -1 after a while.
    int next(std::chrono::milliseconds wait)
    {
        std::unique_lock lock(_mutex);
        if (!_arrived.wait_for(lock, wait, [&] { return _taken < _ids.size(); }))
            return -1;
        return _ids[_taken++];
    }

private:
    void onMeters(const Poco::AutoPtr<AudioMetersNotification>& n)
    {
        std::lock_guard lock(_mutex);
        _ids.push_back(n->channels().empty() ? -1 : n->channels().front().channelId);
        _arrived.notify_all();
    }

    Poco::NObserver<MeterRecorder, AudioMetersNotification> _observer{*this, &MeterRecorder::onMeters};
    std::mutex _mutex;
    std::condition_variable _arrived;
    std::vector<int> _ids;
    std::size_t _taken = 0;
};

// A unit given by name is looked up once; datagrams are then taken from its address and from no other.
// Runs in a private network namespace, where 127.0.0.1 and its port 80 belong to this test alone.
TEST(DatagramSocketAudioMetersClientHostName, UnitGivenByNameSendsFromItsResolvedAddress)
{
    if (!std::getenv("SORVANE_PRIVATE_NETWORK"))
        GTEST_SKIP() << "runs only inside tests/peers/private-network";
    MeterUnit unit("127.0.0.1");
    MeterRecorder recorder;
    DatagramSocketAudioMetersClient client;
    ASSERT_TRUE(client.connect("localhost", 48000));
    EXPECT_EQ(unit.requests(),
              (std::vector<std::string>{"POST /rest/monitoring/meters/ application/json 19 {\"b_enabled\": true}"}));

    MeterUnit::send(meterDatagram({7}), "127.0.0.190");
    MeterUnit::send(meterDatagram({5}), "127.0.0.1");
    EXPECT_EQ(recorder.next(std::chrono::seconds(5)), 5);
    EXPECT_EQ(recorder.next(std::chrono::milliseconds(200)), -1);
}

} // namespace
