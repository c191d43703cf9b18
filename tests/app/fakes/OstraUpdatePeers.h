#pragma once

// What a real software update of an Ostra unit meets, on loopback: the unit's WebSocket side with its update
// paths on port 80 of its address (as a real unit serves both), the fake update service over HTTPS, and an image
// server on the unit's address. The core's settings file names the service and its authority.

#include "DownloadServer.h"
#include "FakeUpdateService.h"
#include "UnitStatusFetch.h"
#include "WebSocketUnitPeer.h"

#include <Poco/DigestEngine.h>
#include <Poco/MD5Engine.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace Sorvane::App::Testing {

class OstraUpdatePeers {
public:
    // An Ostra unit (class 22 in the srpid's high bits) at software 2.0.0, offered 2.1.0.
    static constexpr int srpidFor(int serial) { return (22 << 20) | serial; }

    OstraUpdatePeers(const std::string& address, int serial, std::size_t imageBytes,
                     const std::filesystem::path& coreSettings)
        : unitStatus("{}"), ws(address, 80), images(address, 0),
          service("127.0.0.1", 0, [this](std::string_view) { return document; }), image(imageBytes, 'o'),
          settings(coreSettings)
    {
        ws.setTree(tree(srpidFor(serial)));
        ws.setHttpHandler([this](auto& request, auto& response) { unit.serve(request, response); });
        unit.setStatusFetchReply(SorvaneTest::statusFetch(unitStatus));
        unit.setInstallReplies({SorvaneTest::UnitHttpPeer::installState(true, false),
                                SorvaneTest::UnitHttpPeer::installState(true, true),
                                SorvaneTest::UnitHttpPeer::installState(true, true),
                                SorvaneTest::UnitHttpPeer::installState(false, false, "SYM('success')")});
        images.setImage(image);
        Poco::MD5Engine md5;
        md5.update(image);
        document = R"({"targetSystemVersion":"2.1.0","targetSystemVersionChangeLog":"https://notes.example/2.1.0",)"
                   R"("targetSystemImageURL":")" +
                   images.url("/slow?key=ostra-2.1.0.img") + R"(","targetSystemImageMD5":")" +
                   Poco::DigestEngine::digestToHex(md5.digest()) + "\"}";
        std::filesystem::create_directories(settings.parent_path());
        std::ofstream(settings) << R"({"updateServiceHost":")" << service.host() << R"(","updateServiceCAFile":")"
                                << service.caFile() << "\"}";
    }
    ~OstraUpdatePeers() { std::filesystem::remove(settings); }

    static std::string tree(int srpid)
    {
        const std::string id = std::to_string(srpid);
        return R"({"config":{"setup":{"is_monitoring_based_machine":true},"product_id":)" + id +
               R"(,"release":"2.0.0","idents":[]},)"
               R"("system":{"pmu":{"eeprom":{"srpid":)" + id +
               R"(}},"info":{"system":{"system_release":"2.0.0","system_type":"PROD"}}},)"
               R"("io":{"audio_status":{"master":true},"midi_remote":{"avid_select_main_monitor":0}},)"
               R"("vantorix":{"volume":{"volume":-30,"mute":false,"dim":false,"bypass":false},)"
               R"("preset":{"available":[],"current":{"id":0}}},)"
               R"("monitoring":{"remote":{"b_eucon_status":false},"control":{"main_destination":0,)"
               R"("b_talkback_active":false},"entities":{"source":[],"destination":[],"routes":[]},)"
               R"("speaker_functions":{"format":3},"drc":{"enable":false},"downmix":{"available":[]},)"
               R"("preset":{"available":[],"current":{"id":0}}}})";
    }

    // Declared before the WebSocket side, which hands it requests: it goes last and waits for them.
    SorvaneTest::UnitHttpPeer unit;
    StatusPeers::UnitStatusPeer unitStatus;
    SorvaneTest::WebSocketUnitPeer ws;
    SorvaneTest::DownloadServer images;
    std::string document;
    SorvaneTest::FakeUpdateService service;
    std::string image;
    std::filesystem::path settings;
};

} // namespace Sorvane::App::Testing
