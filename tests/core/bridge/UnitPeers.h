/* C access to the C++ test peers, for the bridge tests that are plain C programs. */
#ifndef SORVANE_TEST_UNIT_PEERS_H
#define SORVANE_TEST_UNIT_PEERS_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TelnetPeer TelnetPeer;
typedef struct MetersPeer MetersPeer;
typedef struct WebSocketPeer WebSocketPeer;

/* A unit's telnet side on address:44100 (the test runs in its own network namespace); dump lines are separated by newlines. */
TelnetPeer* telnet_peer_start(const char* address, const char* dump);
void telnet_peer_stop(TelnetPeer* peer);
/* Waits up to 3 s for a line beginning with prefix, dropping the lines before it; copies it into line. */
int telnet_peer_wait_command(TelnetPeer* peer, const char* prefix, char* line, size_t size);
/* The next line the client sent, waiting up to timeout_ms; 0 when none came. */
int telnet_peer_next_command(TelnetPeer* peer, int timeout_ms, char* line, size_t size);
void telnet_peer_send_line(TelnetPeer* peer, const char* line);
int telnet_peer_wait_disconnection(TelnetPeer* peer);
void telnet_peer_close(TelnetPeer* peer);

/* A unit's WebSocket side on address:80, serving the object tree given as JSON. */
WebSocketPeer* ws_peer_start(const char* address, const char* tree);
void ws_peer_stop(WebSocketPeer* peer);
void ws_peer_publish(WebSocketPeer* peer, const char* path, const char* json);
/* Waits up to 3 s for a record of that type and path from the client, dropping others; copies its payload. */
int ws_peer_wait_record(WebSocketPeer* peer, int type, const char* path, char* payload, size_t size);
int ws_peer_wait_disconnection(WebSocketPeer* peer);

/* The unit's HTTP side on address:80, answering the meters switch with status; records the request bodies. */
MetersPeer* meters_peer_start(const char* address, int status);
void meters_peer_stop(MetersPeer* peer);
/* Waits up to 3 s for the next request; copies "METHOD path body" into text. */
int meters_peer_wait_request(MetersPeer* peer, char* text, size_t size);
/* Sends one datagram from address (any port) to 127.0.0.1:port. */
int send_datagram(const char* from, int port, const unsigned char* bytes, size_t length);

#ifdef __cplusplus
}
#endif

#endif
