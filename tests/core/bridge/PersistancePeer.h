#pragma once

/* A fake unit's WebSocket side for the C tests of the core's header. */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PersistancePeer PersistancePeer;

/* Listens on address, port 80, with the unit tree given as JSON. */
PersistancePeer* persistance_peer_start(const char* address, const char* tree);
void persistance_peer_stop(PersistancePeer* peer);
/* Merges json at path into the tree and publishes it to a subscribed client. */
void persistance_peer_publish(PersistancePeer* peer, const char* path, const char* json);
/* The next record the client sent, with its type, path and payload; 0 after timeout_ms without one. */
int persistance_peer_next_record(PersistancePeer* peer, int timeout_ms, int* type, char* path, size_t path_size,
                                 char* payload, size_t payload_size);
/* The subscriptions the client holds now, joined by blanks. */
void persistance_peer_subscriptions(PersistancePeer* peer, char* out, size_t size);
void persistance_peer_send_raw(PersistancePeer* peer, const char* bytes, size_t length);
void persistance_peer_close(PersistancePeer* peer);
int persistance_peer_wait_disconnection(PersistancePeer* peer);

#ifdef __cplusplus
}
#endif
