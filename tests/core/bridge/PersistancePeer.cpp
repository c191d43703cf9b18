/*
 * Puts a C face on WebSocketUnitPeer: the opaque struct owns the C++ peer from start to stop, and
 * the calls in between forward to it and copy results into the caller's buffers. A failed start
 * gives null, which only persistance_peer_stop accepts.
 */
#include "PersistancePeer.h"

#include "CopyOut.h"
#include "WebSocketUnitPeer.h"

#include <memory>
#include <string>

struct PersistancePeer {
    std::unique_ptr<SorvaneTest::WebSocketUnitPeer> peer;
};

PersistancePeer* persistance_peer_start(const char* address, const char* tree)
{
    try {
        auto* peer = new PersistancePeer{std::make_unique<SorvaneTest::WebSocketUnitPeer>(address, 80)};
        peer->peer->setTree(tree);
        return peer;
    } catch (...) {
        // A C caller cannot handle a C++ exception, so a failed start has to become a null handle.
        return nullptr;
    }
}

void persistance_peer_stop(PersistancePeer* peer)
{
    delete peer;
}

void persistance_peer_publish(PersistancePeer* peer, const char* path, const char* json)
{
    peer->peer->publish(path, json);
}

int persistance_peer_next_record(PersistancePeer* peer, int timeout_ms, int* type, char* path, size_t path_size,
                                 char* payload, size_t payload_size)
{
    const auto record = peer->peer->popRecordWait(std::chrono::milliseconds(timeout_ms));
    // On a time-out the type and both buffers keep their old contents.
    if (!record)
        return 0;
    if (type)
        *type = record->type;
    SorvaneTest::copyOut(record->path, path, path_size);
    SorvaneTest::copyOut(record->payload, payload, payload_size);
    return 1;
}

void persistance_peer_subscriptions(PersistancePeer* peer, char* out, size_t size)
{
    std::string joined;
    for (const auto& path : peer->peer->subscriptions())
        joined += (joined.empty() ? "" : " ") + path;
    SorvaneTest::copyOut(joined, out, size);
}

void persistance_peer_send_raw(PersistancePeer* peer, const char* bytes, size_t length)
{
    // The explicit length lets the bytes contain zeros.
    peer->peer->sendRaw(std::string(bytes, length));
}

void persistance_peer_close(PersistancePeer* peer)
{
    peer->peer->closeSocket();
}

int persistance_peer_wait_disconnection(PersistancePeer* peer)
{
    return peer->peer->waitForDisconnection() ? 1 : 0;
}
