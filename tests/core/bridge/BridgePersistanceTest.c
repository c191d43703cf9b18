/* Drives the shared core through its C header against a fake unit's WebSocket side (connection mode 2): the
 * connect sequence on the wire, publications to their messages, each command's record, disconnect, and a unit
 * that misbehaves. Runs in a private network namespace (the unit listens on port 80). */
#define _GNU_SOURCE
#include "service/sorvane_core.h"

#include "MessageLog.h"
#include "PersistancePeer.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define SRPID "5242881"

static const char* const tree =
    "{\"config\":{\"setup\":{\"is_monitoring_based_machine\":true},\"product_id\":" SRPID ",\"release\":\"4.1.0\","
    "\"idents\":[\"kx4\"]},"
    "\"io\":{\"audio_status\":{\"master\":true},\"midi_remote\":{\"avid_select_main_monitor\":0}},"
    "\"vantorix\":{\"volume\":{\"volume\":-30,\"mute\":false,\"dim\":false,\"bypass\":false},"
    "\"preset\":{\"available\":[{\"id\":1,\"fullname\":\"One\"}],\"current\":{\"id\":1}}},"
    "\"monitoring\":{\"remote\":{\"b_eucon_status\":false},\"control\":{\"main_destination\":0,"
    "\"b_talkback_active\":false},\"entities\":{\"source\":[],\"destination\":[],\"routes\":[]},"
    "\"speaker_functions\":{\"format\":3},\"drc\":{\"enable\":false},\"downmix\":{\"available\":[]},"
    "\"preset\":{\"available\":[],\"current\":{\"id\":0}}}}";

/* A unit that is not monitoring-based: no monitoring section is followed. */
static const char* const plain_tree =
    "{\"config\":{\"setup\":{\"pryx\":0,\"home_cinema\":0},\"product_id\":5242882,\"release\":\"4.1.0\","
    "\"idents\":[\"kx4\"]},"
    "\"io\":{\"audio_status\":{\"master\":true}},"
    "\"vantorix\":{\"volume\":{\"volume\":-30,\"mute\":false},"
    "\"preset\":{\"available\":[{\"id\":1,\"fullname\":\"One\"}],\"current\":{\"id\":1}}},"
    "\"metapresets\":{\"available\":[{\"id\":2,\"fullname\":\"Film\"}],\"current\":{\"id\":2}},"
    "\"monitoring\":{\"remote\":{\"b_eucon_status\":false}}}";

static const char* const plain_subscriptions =
    "/io/audio_status /vantorix/volume /vantorix/preset/available /vantorix/preset/current /metapresets/available "
    "/metapresets/current";

/* A home-cinema unit: it has decoders and listening formats, and no monitoring section. */
static const char* const cinema_tree =
    "{\"config\":{\"setup\":{\"is_monitoring_based_machine\":false,\"home_cinema\":1},\"product_id\":" SRPID ","
    "\"release\":\"4.1.0\",\"idents\":[\"kx4\"]},"
    "\"io\":{\"audio_status\":{\"master\":true},\"decoders\":{\"listening_format\":\"SYM('dolby')\","
    "\"codec_longlabel\":\"PCM\",\"upmixer_label\":\"\"}},"
    "\"vantorix\":{\"volume\":{\"volume\":-30,\"mute\":false,\"dim\":false,\"bypass\":false},"
    "\"preset\":{\"available\":[],\"current\":{\"id\":1}}},"
    "\"metapresets\":{\"available\":[],\"current\":{\"id\":-1}}}";

static const char* const subscriptions =
    "/io/audio_status /vantorix/volume /vantorix/preset/available /vantorix/preset/current /monitoring/remote "
    "/monitoring/control /monitoring/entities/source /monitoring/entities/destination /monitoring/entities/routes "
    "/monitoring/speaker_functions /monitoring/drc /monitoring/downmix /monitoring/preset/available "
    "/monitoring/preset/current /io/midi_remote";

static void expect_socket(const char* ip, const char* uuid, int status)
{
    char text[256];
    snprintf(text, sizeof text,
             "{\"connectMode\":2,\"error\":\"\",\"ip\":\"%s\",\"key\":\"socket\",\"socketUUID\":\"%s\",\"status\":%d}", ip,
             uuid, status);
    wait_message(text, 1, NULL, 0);
}

/* The connect sequence runs inside status 0, before the Application hears of it: "initialization" 0 and 1 reach
 * the user interface before "socket" 0. The last initialization is copied out. */
static void expect_connected(const char* ip, const char* uuid, char* out, size_t size)
{
    char needle[64];
    snprintf(needle, sizeof needle, "\"key\":\"initialization\",\"socketUUID\":\"%s\"", uuid);
    char text[1024];
    for (int status = 0; status <= 1; ++status) {
        char expected[32];
        snprintf(expected, sizeof expected, "\"status\":%d,", status);
        if (wait_message(needle, 0, text, sizeof text) && strstr(text, expected) == NULL)
            fail("initialization status in order", text);
    }
    if (out)
        snprintf(out, size, "%s", text);
    expect_socket(ip, uuid, 0);
}

/* A failure status carries the error text, whatever it is. */
static void expect_socket_failure(const char* uuid, int status)
{
    char text[128];
    snprintf(text, sizeof text, "\"socketUUID\":\"%s\",\"status\":%d}", uuid, status);
    wait_message(text, 0, NULL, 0);
}

/* The next record the unit received must be exactly this one. */
static void expect_record(PersistancePeer* peer, int type, const char* path, const char* payload)
{
    int got_type = -1;
    char got_path[256] = "", got_payload[512] = "";
    if (!persistance_peer_next_record(peer, 3000, &got_type, got_path, sizeof got_path, got_payload,
                                      sizeof got_payload) ||
        got_type != type || strcmp(got_path, path) != 0 || strcmp(got_payload, payload) != 0) {
        char detail[1024];
        snprintf(detail, sizeof detail, "expected %d %s %s, got %d %s %s", type, path, payload, got_type, got_path,
                 got_payload);
        fail("record on the wire", detail);
    }
}

/* Skips records up to and including the first of this type and path. */
static int skip_records_to(PersistancePeer* peer, int type, const char* path, char* payload, size_t size)
{
    int got_type;
    char got_path[256];
    while (persistance_peer_next_record(peer, 3000, &got_type, got_path, sizeof got_path, payload, size))
        if (got_type == type && strcmp(got_path, path) == 0)
            return 1;
    return 0;
}

/* The symbol id a "listeningFormats" message gives the format of that name; -1 when it lists none. */
static int format_id(const char* message, const char* name)
{
    char needle[64];
    snprintf(needle, sizeof needle, "\"name\":\"%s\"", name);
    const char* at = strstr(message, needle);
    if (!at)
        return -1;
    /* Members are sorted: an entry's id comes just before its name. */
    while (at > message && strncmp(at, "\"id\":", 5) != 0)
        --at;
    return at > message ? atoi(at + 5) : -1;
}

struct publication {
    const char* path;
    const char* json;
    const char* message;
};

struct command {
    int (*call)(void);
    const char* path;
    const char* payload;
};

static int mute_off(void) { return core_set_mute(0); }
static int dim_on(void) { return core_set_dim(1); }
static int bypass_on(void) { return core_set_bypass(1); }
static int volume_down(void) { return core_set_volume(-20.0f); }
static int preset_four(void) { return core_load_preset(4); }
static int talkback_off(void) { return core_set_talkback(0); }
static int talkback2_on(void) { return core_set_talkback2(1); }
static int destination_three(void) { return core_set_main_destination(3); }
static int recall(void) { return core_recall_volume(); }

int main(void)
{
    char folder[] = "/tmp/sorvane-persistance-XXXXXX";
    if (!use_cache_folder(folder))
        return 2;
    core_set_log_sink(log_errors_and_warnings);
    core_set_service_callback(NULL, on_message);

    PersistancePeer* unit = persistance_peer_start("127.0.0.92", tree);
    if (!unit) {
        fprintf(stderr, "FAILED: no fake unit on 127.0.0.92:80\n");
        return 1;
    }
    expect(core_ms_since_last_message() == 0, "no message time without a connection");

    /* Connect: the configuration is read, every path of a monitoring unit is followed, EUCON is flagged. */
    core_connect("127.0.0.92", 2, "P1");
    char text[2048];
    expect_connected("127.0.0.92", "P1", text, sizeof text);
    expect(strstr(text, "\"srpid\":" SRPID) != NULL, "initialization carries the unit's srpid");
    expect_record(unit, 0, "/config", "");
    char payload[512];
    expect(skip_records_to(unit, 3, "/monitoring/remote", payload, sizeof payload) &&
               strcmp(payload, "{\"b_eucon_status\":true}") == 0,
           "EUCON flag set after the subscriptions");
    persistance_peer_subscriptions(unit, text, sizeof text);
    if (strcmp(text, subscriptions) != 0)
        fail("subscriptions in id order", text);

    /* Publications become their messages. */
    static const struct publication publications[] = {
        {"/vantorix/volume", "{\"mute\":true}", "{\"key\":\"isMuted\",\"srpid\":" SRPID ",\"value\":true}"},
        {"/vantorix/volume", "{\"dim\":true}", "{\"key\":\"isDimed\",\"srpid\":" SRPID ",\"value\":true}"},
        {"/vantorix/volume", "{\"bypass\":true}", "{\"key\":\"isBypassed\",\"srpid\":" SRPID ",\"value\":true}"},
        {"/vantorix/volume", "{\"volume\":-12.5,\"display_volume\":-12.5}",
         "{\"displayValue\":\"-12.5 dB\",\"key\":\"volume\",\"srpid\":" SRPID ",\"value\":-12.5}"},
        {"/monitoring/control", "{\"b_talkback_active\":true}",
         "{\"key\":\"isTalkback\",\"srpid\":" SRPID ",\"value\":true}"},
    };
    skip_to_end();
    for (size_t i = 0; i < sizeof publications / sizeof *publications; ++i) {
        persistance_peer_publish(unit, publications[i].path, publications[i].json);
        wait_message(publications[i].message, 1, NULL, 0);
    }
    expect(core_ms_since_last_message() < 2000, "message time follows the publications");

    /* Each command is one SET at its parent path. */
    static const struct command commands[] = {
        {mute_off, "/vantorix/volume", "{\"mute\":false}"},
        {dim_on, NULL, NULL}, /* already dimmed: nothing is sent */
        {bypass_on, NULL, NULL},
        {volume_down, "/vantorix/volume", "{\"volume\":-20.0}"},
        {preset_four, "/vantorix/preset/current", "{\"id\":4}"},
        {talkback_off, "/monitoring/control", "{\"b_talkback_active\":false}"},
        {talkback2_on, "/monitoring/control", "{\"b_talkback2_active\":true}"},
        {destination_three, "/monitoring/control", "{\"main_destination\":3}"},
        {recall, "/vantorix/volume", "{\"volume_recall\":true}"},
    };
    for (size_t i = 0; i < sizeof commands / sizeof *commands; ++i) {
        const int sent = commands[i].call();
        if (commands[i].path) {
            expect(sent, commands[i].payload);
            expect_record(unit, 3, commands[i].path, commands[i].payload);
        } else {
            expect(!sent, "a value the unit holds already is not sent");
        }
    }

    /* A record that is not JSON is dropped; the next one still arrives. */
    skip_to_end();
    static const char bad[] = "\x00\x00\x00\x1a\x04\x00\x00\x00\x10/vantorix/volume{bad}";
    persistance_peer_send_raw(unit, bad, sizeof bad - 1);
    persistance_peer_publish(unit, "/vantorix/volume", "{\"mute\":true}");
    wait_message("{\"key\":\"isMuted\",\"srpid\":" SRPID ",\"value\":true}", 1, NULL, 0);

    /* Disconnect: every subscription is ended and the EUCON flag cleared before the socket goes. */
    skip_to_end();
    core_disconnect();
    expect_socket("127.0.0.92", "P1", 100);
    expect_socket("127.0.0.92", "P1", 200);
    expect(skip_records_to(unit, 3, "/monitoring/remote", payload, sizeof payload) &&
               strcmp(payload, "{\"b_eucon_status\":false}") == 0,
           "EUCON flag cleared on disconnect");
    expect(persistance_peer_wait_disconnection(unit), "unit left");
    persistance_peer_subscriptions(unit, text, sizeof text);
    expect(text[0] == '\0', "no subscription left");
    expect(!core_set_mute(1), "no client after disconnect");

    /* A broken length ends the connection with a failure, and nothing hangs. */
    core_connect("127.0.0.92", 2, "P2");
    expect_connected("127.0.0.92", "P2", NULL, 0);
    pause_ms(100);
    skip_to_end();
    persistance_peer_send_raw(unit, "\x80\x00\x00\x01\x04", 5);
    expect_socket_failure("P2", 102);
    expect_socket_failure("P2", 200);

    /* The unit drops the connection: 2, then 200. */
    core_connect("127.0.0.92", 2, "P3");
    expect_connected("127.0.0.92", "P3", NULL, 0);
    pause_ms(100);
    skip_to_end();
    persistance_peer_close(unit);
    expect_socket("127.0.0.92", "P3", 2);
    expect_socket("127.0.0.92", "P3", 200);

    /* A plain unit, in mode 2 and in mode 3 ("both"), which connects as mode 2 does: the same reads and the
     * same subscriptions in the same order, and the socket reports mode 2. */
    PersistancePeer* plain = persistance_peer_start("127.0.0.93", plain_tree);
    expect(plain != NULL, "fake plain unit on 127.0.0.93:80");
    static const int modes[] = {2, 3};
    static const char* const uuids[] = {"Q2", "Q3"};
    for (size_t i = 0; plain && i < sizeof modes / sizeof *modes; ++i) {
        skip_to_end();
        core_connect("127.0.0.93", modes[i], uuids[i]);
        expect_connected("127.0.0.93", uuids[i], NULL, 0);
        expect_record(plain, 0, "/config", "");
        const char* const order[] = {"/io/audio_status", "/vantorix/volume", "/vantorix/preset/available",
                                     "/vantorix/preset/current", "/metapresets/available", "/metapresets/current"};
        for (size_t j = 0; j < sizeof order / sizeof *order; ++j)
            expect_record(plain, 1, order[j], "");
        expect_record(plain, 3, "/monitoring/remote", "{\"b_eucon_status\":true}");
        /* The fake unit keeps its tree between connections: each pass changes mute, as a set to the value the
         * mirror already holds sends nothing. */
        expect(core_set_mute(i % 2 == 0), uuids[i]);
        expect_record(plain, 3, "/vantorix/volume", i % 2 == 0 ? "{\"mute\":true}" : "{\"mute\":false}");
        persistance_peer_subscriptions(plain, text, sizeof text);
        if (strcmp(text, plain_subscriptions) != 0)
            fail("plain unit's subscriptions", text);
        core_disconnect();
        expect_socket("127.0.0.93", uuids[i], 100);
        expect_socket("127.0.0.93", uuids[i], 200);
        expect(skip_records_to(plain, 3, "/monitoring/remote", payload, sizeof payload), "plain unit left");
        expect(persistance_peer_wait_disconnection(plain), "plain unit disconnected");
    }

    /* A listening format chosen by the id the unit's list gave goes back to the unit as its symbol. */
    PersistancePeer* cinema = persistance_peer_start("127.0.0.94", cinema_tree);
    if (cinema) {
        core_connect("127.0.0.94", 2, "P4");
        /* The list comes with the subscriptions, before "socket" 0. */
        const int found = wait_message("\"key\":\"listeningFormats\"", 0, text, sizeof text);
        expect_socket("127.0.0.94", "P4", 0);
        if (found) {
            const int auro = format_id(text, "Auro-3D");
            expect(auro > 0, "Auro-3D among the listening formats");
            expect(core_set_listening_format(auro), "listening format written");
            expect(skip_records_to(cinema, 3, "/io/decoders", payload, sizeof payload) &&
                       strcmp(payload, "{\"listening_format\":\"SYM('auro3d')\"}") == 0,
                   "SET of the listening format");
        }
        core_disconnect();
        expect_socket("127.0.0.94", "P4", 200);
        persistance_peer_stop(cinema);
    } else {
        fail("no fake unit on 127.0.0.94:80", NULL);
    }

    core_shutdown();
    if (plain)
        persistance_peer_stop(plain);
    persistance_peer_stop(unit);
    free_messages();
    const int failures = failure_count();
    if (failures) {
        fprintf(stderr, "%d failure(s)\n", failures);
        return 1;
    }
    printf("all persistance bridge checks passed\n");
    return 0;
}
