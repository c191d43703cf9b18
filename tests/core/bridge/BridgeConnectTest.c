/* Drives the shared core through its C header against fake units on loopback, as a user interface does: the
 * connection and state messages, the commands on the wire, and the meters. Runs in a private network namespace
 * (the unit's HTTP side needs port 80). */
#define _GNU_SOURCE
#include "service/sorvane_core.h"

#include "MessageLog.h"
#include "UnitPeers.h"

#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER; /* guards the meters records */
static pthread_cond_t changed = PTHREAD_COND_INITIALIZER;
/* Holds the records of the latest callback only; a longer list is cut to 64. */
static ChannelMeter meter_records[64];
static uint64_t meter_record_count;
static int meter_calls;

static void on_meters(void* context, const ChannelMeter* meters, uint64_t count)
{
    (void)context;
    /* The records are copied under the lock and the waiting main thread is woken, so that it can
       examine them after the callback has returned. */
    pthread_mutex_lock(&lock);
    meter_record_count = count < 64 ? count : 64;
    if (meter_record_count)
        memcpy(meter_records, meters, meter_record_count * sizeof *meters);
    ++meter_calls;
    pthread_cond_broadcast(&changed);
    pthread_mutex_unlock(&lock);
}

/* These wrappers fix the argument, so that calls with parameters fit the table of functions
   without parameters further down. */
static bool talkback_on(void) { return core_set_talkback(1); }
static bool talkback2_on(void) { return core_set_talkback2(1); }
static bool main_destination_2(void) { return core_set_main_destination(2); }

static void expect_command(TelnetPeer* peer, const char* expected)
{
    /* Starts empty, so that a timeout is reported as got "" and not as leftover memory. */
    char line[256] = "";
    /* Takes the next command, not a matching one later on: an extra or missing command makes this
       check, or the one after it, fail. */
    if (!telnet_peer_next_command(peer, 3000, line, sizeof line) || strcmp(line, expected) != 0) {
        char detail[320];
        snprintf(detail, sizeof detail, "expected \"%s\", got \"%s\"", expected, line);
        fail("command on the wire", detail);
    }
}

static void socket_message_in_mode(char* out, size_t size, const char* ip, const char* uuid, int status, int mode)
{
    /* The keys stand in alphabetical order because the text is compared as a whole with what the
       core sends. */
    snprintf(out, size, "{\"connectMode\":%d,\"error\":\"\",\"ip\":\"%s\",\"key\":\"socket\",\"socketUUID\":\"%s\",\"status\":%d}",
             mode, ip, uuid, status);
}

static void socket_message(char* out, size_t size, const char* ip, const char* uuid, int status)
{
    snprintf(out, size, "{\"connectMode\":1,\"error\":\"\",\"ip\":\"%s\",\"key\":\"socket\",\"socketUUID\":\"%s\",\"status\":%d}",
             ip, uuid, status);
}

static void expect_socket(const char* ip, const char* uuid, int status)
{
    char text[256];
    socket_message(text, sizeof text, ip, uuid, status);
    /* The 1 goes with a complete message text; calls that pass only a fragment of a message use 0. */
    wait_message(text, 1, NULL, 0);
}

/* One meter datagram of one channel: id, peak, hold and RMS bytes, 4 label bytes. */
static size_t meter_datagram(unsigned char* out, unsigned char id, unsigned char peak, unsigned char hold,
                             unsigned char rms, const unsigned char label[4])
{
    /* Writes 48 bytes, so the caller's buffer must hold at least that many: 40 bytes of header,
       mostly zero, then one channel record of four value bytes and four label bytes. */
    memset(out, 0, 48);
    out[0] = 0x72, out[1] = 0xF8, out[2] = 0x1F, out[3] = 0x00;
    /* The datagram's total length, the same number as returned. */
    out[4] = 48;
    out[10] = 0x00, out[11] = 0x11; /* flags: a kind bit and bit 4 (meters mode 0) */
    out[40] = id, out[41] = peak, out[42] = hold, out[43] = rms;
    memcpy(out + 44, label, 4);
    return 48;
}

static int wait_meter_calls(int calls, int ms)
{
    /* The deadline is a point in time, not a span, so wake-ups that do not reach the wanted count
       cannot lengthen the wait. */
    struct timespec deadline;
    deadline_in(&deadline, ms);
    pthread_mutex_lock(&lock);
    /* meter_calls counts from the start of the program and is never reset, so callers pass running
       totals: 1, then 2, then 3. */
    while (meter_calls < calls)
        if (pthread_cond_timedwait(&changed, &lock, &deadline) == ETIMEDOUT)
            break;
    int reached = meter_calls >= calls;
    pthread_mutex_unlock(&lock);
    return reached;
}

/* Runs one long sequence against a single core, so each step starts from the connection, the
   meters state and the message position the previous one left. Failed checks are counted and the
   run goes on; the exit code is 1 if there were any, and 2 if the cache folder could not be set
   up. */
int main(void)
{
    /* A writable array, not a pointer to a literal, since the folder's name is filled in here and
       used again for the clean-up at the end. */
    char folder[] = "/tmp/sorvane-bridge-XXXXXX";
    if (!use_cache_folder(folder))
        return 2;

    /* The callbacks are set before the first connect, so that not even its earliest messages are
       missed. */
    core_set_log_sink(log_errors_and_warnings);
    core_set_service_callback(NULL, on_message);
    core_set_audio_meters_callback(NULL, on_meters);

    TelnetPeer* first = telnet_peer_start("127.0.0.50", "IDENTS kx4\nVOLUME -30.0\n");
    TelnetPeer* second = telnet_peer_start("127.0.0.51", "IDENTS kx4,kx4_hifi\n");

    /* Connect: "socket" 0, then "initialization" with the unit's identity from its banner and IDENTS line: status
     * 0 at that line, 1 once the whole state is in. */
    core_connect("127.0.0.50", 1, "U1");
    expect_socket("127.0.0.50", "U1", 0);
    char text[1024];
    const int srpid = 5243171;
    for (int status = 0; status <= 1; ++status) {
        snprintf(text, sizeof text,
                 "{\"advancedMonitoringEnabled\":false,\"classId\":4,\"ip\":\"127.0.0.50\",\"key\":\"initialization\","
                 "\"socketUUID\":\"U1\",\"srpid\":%d,\"status\":%d,\"systemRelease\":\"\",\"systemType\":\"\","
                 "\"version\":\"3.2.1rc4+\"}",
                 srpid, status);
        wait_message(text, 1, NULL, 0);
    }
    expect(telnet_peer_wait_command(first, "get_current_state", text, sizeof text), "full state requested");
    /* Gives the remaining messages of the connect time to arrive, so that the skip below passes
       over them. */
    pause_ms(200);

    /* A state line becomes its exact message. */
    skip_to_end();
    telnet_peer_send_line(first, "VOLUME -20.0");
    char expected[256];
    snprintf(expected, sizeof expected, "{\"displayValue\":\"-20.0 dB\",\"key\":\"volume\",\"srpid\":%d,\"value\":-20}",
             srpid);
    wait_message(expected, 1, NULL, 0);
    telnet_peer_send_line(first, "MUTE 1");
    snprintf(expected, sizeof expected, "{\"key\":\"isMuted\",\"srpid\":%d,\"value\":true}", srpid);
    wait_message(expected, 1, NULL, 0);

    /* The initialization is reported once: a later IDENTS line from the unit gives no new one. */
    int initializations = count_messages("\"key\":\"initialization\"");
    telnet_peer_send_line(first, "IDENTS kx4");
    /* Serves as a fence: the lines are handled in order, so once this mute message is in, the
       IDENTS line before it has been dealt with and the count can be compared. */
    telnet_peer_send_line(first, "MUTE 0");
    snprintf(expected, sizeof expected, "{\"key\":\"isMuted\",\"srpid\":%d,\"value\":false}", srpid);
    wait_message(expected, 1, NULL, 0);
    expect(count_messages("\"key\":\"initialization\"") == initializations, "no second initialization");

    /* Each monitoring function puts its command on the wire; the advanced ones send nothing over telnet. */
    expect(core_set_volume(-20.0f), "volume sent");
    expect_command(first, "volume -20.0");
    snprintf(expected, sizeof expected, "{\"displayValue\":\"-20.0 dB\",\"key\":\"volume\",\"srpid\":%d,\"value\":-20}",
             srpid);
    pause_ms(200);
    expect(core_add_volume(1.5f), "volume added");
    /* The step is added to the current volume: -20.0 + 1.5 = -18.5. */
    expect_command(first, "volume -18.5");
    expect(core_set_mute(0), "mute sent");
    expect_command(first, "mute 0");
    expect(core_set_dim(1), "dim sent");
    expect_command(first, "dim 1");
    expect(core_set_bypass(1), "bypass sent");
    expect_command(first, "bypass 1");
    expect(core_load_preset(3), "preset sent");
    expect_command(first, "loadp 3");
    expect(core_load_profile(2), "profile sent");
    expect_command(first, "profile 2");
    /* Each control that telnet lacks returns false, which tells the caller that nothing was sent. */
    expect(!core_set_talkback(1), "talkback is not offered over telnet");
    expect(!core_set_talkback2(1), "second talkback is not offered over telnet");
    expect(!core_recall_volume(), "volume recall is not offered over telnet");
    expect(!core_set_main_destination(1), "main destination is not offered over telnet");
    expect(!core_set_listening_format(5), "listening formats are not offered over telnet");
    expect(core_ms_since_last_message() == 0, "telnet keeps no message time");
    expect(!core_has_hifi_ident(), "a unit without the hifi ident");
    expect(core_set_mute(1), "mute sent after the advanced calls");
    /* This is the next command on the wire after "profile 2", which proves that none of the
       refused calls above sent anything. */
    expect_command(first, "mute 1");

    /* Connect while connected: the old connection ends (100, then 200), the new one becomes current. */
    skip_to_end();
    core_connect("127.0.0.51", 1, "U2");
    expect_socket("127.0.0.50", "U1", 100);
    expect_socket("127.0.0.50", "U1", 200);
    expect_socket("127.0.0.51", "U2", 0);
    expect(telnet_peer_wait_disconnection(first), "first unit left");
    /* Waits for a particular command, as the second unit's earlier commands of the connect are of
       no interest here. */
    expect(telnet_peer_wait_command(second, "get_current_state", text, sizeof text), "second unit asked");
    pause_ms(100);
    expect(core_set_dim(0), "dim sent to the new unit");
    expect(telnet_peer_wait_command(second, "dim 0", text, sizeof text), "command reaches the new unit");
    /* Its IDENTS line lists kx4_hifi besides kx4, where the first unit had kx4 alone. */
    expect(core_has_hifi_ident(), "the new unit has the hifi ident");

    /* The unit goes away: 2, then 200; no client is left for commands. */
    skip_to_end();
    telnet_peer_close(second);
    /* A connection ended by the unit gives 2 where one ended from this side gives 100; both close
       with 200. */
    expect_socket("127.0.0.51", "U2", 2);
    expect_socket("127.0.0.51", "U2", 200);
    expect(!core_set_mute(1), "no client after the unit left");

    /* Disconnect, then disconnect again without a client: nothing more. */
    core_connect("127.0.0.50", 1, "U3");
    expect_socket("127.0.0.50", "U3", 0);
    core_disconnect();
    expect_socket("127.0.0.50", "U3", 100);
    expect_socket("127.0.0.50", "U3", 200);
    /* Late messages of the first disconnect must be in before the count is taken, or they would be
       blamed on the second. */
    pause_ms(200);
    int before = messages_so_far();
    core_disconnect();
    pause_ms(300);
    expect(messages_so_far() == before, "disconnect without a client sends no message");

    /* Nobody listens: 102 with the reason, then 200. */
    core_connect("127.0.0.59", 1, "U9");
    /* No peer was started on this address, so the system refuses the connection at once. */
    wait_message("{\"connectMode\":1,\"error\":\"Connection refused\",\"ip\":\"127.0.0.59\",\"key\":\"socket\","
                 "\"socketUUID\":\"U9\",\"status\":102}",
                 1, NULL, 0);
    wait_message("\"socketUUID\":\"U9\",\"status\":200}", 0, NULL, 0);
    expect(!core_set_mute(1), "no client after a failed connect");

    /* Meters: switched on over HTTP, records from the unit only, switched off over HTTP. */
    TelnetPeer* metered = telnet_peer_start("127.0.0.52", "IDENTS kx4\n");
    MetersPeer* http = meters_peer_start("127.0.0.52", 200);
    core_connect("127.0.0.52", 1, "U4");
    expect_socket("127.0.0.52", "U4", 0);
    core_set_audio_meters(1, 0);
    /* The space after the final slash is part of the 30 characters compared, so the path must end
       there. */
    if (meters_peer_wait_request(http, text, sizeof text))
        expect(strncmp(text, "POST /rest/monitoring/meters/ ", 30) == 0 && strstr(text, "true"), "meters on");
    else
        fail("meters switch-on request", NULL);

    static const unsigned char label[4] = {0x08, 0x00, 0x00, 0x00};
    unsigned char datagram[64];
    /* Levels are half decibels below 254: peak 254 gives 0.0, hold 200 gives -(254 - 200) / 2 =
       -27.0 and RMS 100 gives -77.0. */
    size_t length = meter_datagram(datagram, 3, 254, 200, 100, label);
    expect(send_datagram("127.0.0.52", 48000, datagram, length), "datagram sent");
    if (wait_meter_calls(1, 3000)) {
        /* The callback may write the records at any time, so they are read under the same lock. */
        pthread_mutex_lock(&lock);
        expect(meter_record_count == 1, "one record");
        expect(meter_records[0].channel_id == 3, "channel id");
        expect(meter_records[0].peak_db == 0.0f && meter_records[0].peak_max_db == -27.0f &&
                   meter_records[0].rms_db == -77.0f,
               "levels");
        /* Four bytes are compared, so the zero that ends the label is checked as well. */
        expect(memcmp(meter_records[0].ch_label, "Lfe", 4) == 0, "label of the channel of mask 0x08");
        pthread_mutex_unlock(&lock);
    } else {
        fail("meters record", NULL);
    }
    /* The first argument is the address the datagram comes from; only the connected unit's address
       is accepted. */
    send_datagram("127.0.0.53", 48000, datagram, length);
    send_datagram("127.0.0.52", 48000, datagram, 0);
    pause_ms(300);
    /* The pause has already given both datagrams their time, so a short wait is enough to see that
       the count is still 1. */
    expect(!wait_meter_calls(2, 10), "datagram from another host dropped");
    send_datagram("127.0.0.52", 48000, datagram, length);
    expect(wait_meter_calls(2, 3000), "meters go on after an empty datagram");

    /* Switched on again while on: no second request, so the next one the unit sees is the switch-off. */
    core_set_audio_meters(1, 0);
    /* Had the repeated switch-on sent a request, the next one read below would contain "true" and
       the check would fail. */
    core_set_audio_meters(0, 0);
    if (meters_peer_wait_request(http, text, sizeof text))
        expect(strstr(text, "false") != NULL, "meters off");
    else
        fail("meters switch-off request", NULL);

    /* Connect while the meters are on: the old unit is asked to stop them, and switching them on again asks the
     * new unit, whose datagrams are then the ones taken. */
    TelnetPeer* next = telnet_peer_start("127.0.0.54", "IDENTS kx4\n");
    MetersPeer* next_http = meters_peer_start("127.0.0.54", 200);
    core_set_audio_meters(1, 0);
    expect(meters_peer_wait_request(http, text, sizeof text) && strstr(text, "true"), "meters on again");
    /* Moves past the earlier messages, so that the ones checked next come from this connect. */
    skip_to_end();
    core_connect("127.0.0.54", 1, "U7");
    expect_socket("127.0.0.52", "U4", 100);
    expect_socket("127.0.0.54", "U7", 0);
    expect(meters_peer_wait_request(http, text, sizeof text) && strstr(text, "false"),
           "connecting elsewhere switches the old unit's meters off");
    core_set_audio_meters(1, 0);
    expect(meters_peer_wait_request(next_http, text, sizeof text) && strstr(text, "true"),
           "switching meters on asks the new unit");
    send_datagram("127.0.0.52", 48000, datagram, length);
    pause_ms(300);
    /* Two calls were counted before, so a third would mean that the old unit is still listened to. */
    expect(!wait_meter_calls(3, 10), "datagram from the old unit dropped");
    send_datagram("127.0.0.54", 48000, datagram, length);
    expect(wait_meter_calls(3, 3000), "datagram from the new unit taken");
    core_set_audio_meters(0, 0);
    expect(meters_peer_wait_request(next_http, text, sizeof text) && strstr(text, "false"), "new unit's meters off");

    /* The persistance mode: the unit's tree over WebSocket, its publications as messages, commands as SET
     * records, the advanced controls offered. */
    static const char tree[] =
        "{\"config\":{\"setup\":{\"is_monitoring_based_machine\":true,\"home_cinema\":0},\"product_id\":5242881,"
        "\"release\":\"4.1.0\",\"idents\":[\"kx4\"]},"
        "\"io\":{\"audio_status\":{\"master\":true},\"decoders\":{\"listening_format\":\"stereo\"},"
        "\"midi_remote\":{\"avid_select_main_monitor\":0}},"
        "\"vantorix\":{\"volume\":{\"volume\":-30,\"mute\":false,\"dim\":false},"
        "\"preset\":{\"available\":[{\"id\":1,\"fullname\":\"One\"}],\"current\":{\"id\":1}}},"
        "\"metapresets\":{\"available\":[],\"current\":{\"id\":-1}},"
        "\"monitoring\":{\"remote\":{\"b_eucon_status\":false},\"control\":{\"main_destination\":0},"
        "\"entities\":{\"source\":[],\"destination\":[],\"routes\":[]},\"speaker_functions\":{\"format\":3},"
        "\"drc\":{\"enabled\":false},\"downmix\":{\"available\":[]},\"preset\":{\"available\":[],\"current\":{\"id\":0}}}}";
    /* The product_id in this tree, 5242881, is what the messages below carry as srpid. */
    WebSocketPeer* tree_unit = ws_peer_start("127.0.0.56", tree);
    skip_to_end();
    core_connect("127.0.0.56", 2, "U5");
    /* The old connection's end still reports its own mode, 1, although the new one is opened with
       mode 2. */
    socket_message_in_mode(text, sizeof text, "127.0.0.54", "U7", 100, 1);
    wait_message(text, 1, NULL, 0);
    /* The connect sequence runs inside status 0: the identification and the subscriptions come first. */
    wait_message("\"key\":\"initialization\",\"socketUUID\":\"U5\",\"srpid\":5242881,\"status\":0,", 0, NULL, 0);
    wait_message("\"key\":\"initialization\",\"socketUUID\":\"U5\",\"srpid\":5242881,\"status\":1,", 0, NULL, 0);
    socket_message_in_mode(text, sizeof text, "127.0.0.56", "U5", 0, 2);
    wait_message(text, 1, NULL, 0);
    ws_peer_publish(tree_unit, "/vantorix/volume", "{\"volume\":-20}");
    wait_message("\"key\":\"volume\",\"srpid\":5242881,\"value\":-20}", 0, NULL, 0);
    /* Right after a publication the value must be small but not negative; over telnet the same
       call gave 0. */
    const int silence = core_ms_since_last_message();
    expect(silence >= 0 && silence < 5000, "persistance keeps the time of its last message");
    expect(core_set_mute(1), "mute written");
    /* Record kind 3 is the SET; its payload holds only the changed field, not the whole node. */
    expect(ws_peer_wait_record(tree_unit, 3, "/vantorix/volume", text, sizeof text) &&
               strcmp(text, "{\"mute\":true}") == 0,
           "SET of the mute node");
    const struct {
        bool (*call)(void);
        const char* path;
        const char* payload;
    } writes[] = {
        {talkback_on, "/monitoring/control", "{\"b_talkback_active\":true}"},
        {talkback2_on, "/monitoring/control", "{\"b_talkback2_active\":true}"},
        {core_recall_volume, "/vantorix/volume", "{\"volume_recall\":true}"},
        {main_destination_2, "/monitoring/control", "{\"main_destination\":2}"},
    };
    /* Each payload doubles as the label of its check, so a failure names the control concerned. */
    for (size_t i = 0; i < sizeof writes / sizeof writes[0]; ++i) {
        expect(writes[i].call(), writes[i].payload);
        if (!ws_peer_wait_record(tree_unit, 3, writes[i].path, text, sizeof text) || strcmp(text, writes[i].payload) != 0)
            fail("advanced SET on the wire", writes[i].payload);
    }
    core_disconnect();
    socket_message_in_mode(text, sizeof text, "127.0.0.56", "U5", 200, 2);
    wait_message(text, 1, NULL, 0);
    expect(ws_peer_wait_disconnection(tree_unit), "persistance unit left");

    /* Shut-down ends the connection; nothing reaches the callbacks afterwards. */
    core_connect("127.0.0.52", 1, "U6");
    expect_socket("127.0.0.52", "U6", 0);
    core_shutdown();
    expect(telnet_peer_wait_disconnection(metered), "shut-down ended the connection");
    /* Counted only after the unit has seen the connection end, so that the messages of the
       shut-down itself are not taken for late ones. */
    before = messages_so_far();
    core_update_cache_size();
    pause_ms(100);
    expect(messages_so_far() == before, "no message after shut-down");

    /* The peers are stopped after the core has shut down, so none of them disappears under a live
       connection. */
    ws_peer_stop(tree_unit);
    meters_peer_stop(next_http);
    meters_peer_stop(http);
    telnet_peer_stop(next);
    telnet_peer_stop(metered);
    telnet_peer_stop(second);
    telnet_peer_stop(first);
    char path[300];
    snprintf(path, sizeof path, "%s/Sorvane", folder);
    /* The inner folder goes first, since remove does not delete a directory that still has
       something in it. */
    remove(path);
    remove(folder);
    /* The number is kept for the closing line, because the messages are freed before it is
       printed. */
    const int seen = messages_so_far();
    free_messages();
    const int failures = failure_count();
    if (failures)
        fprintf(stderr, "%d failure(s)\n", failures);
    else
        printf("bridge connect test passed (%d messages)\n", seen);
    return failures ? 1 : 0;
}
