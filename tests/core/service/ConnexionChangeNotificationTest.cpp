#include "service/ConnexionChangeNotification.h"

#include "network/SocketClient.h"

#include <Poco/AutoPtr.h>

#include <gtest/gtest.h>

using Sorvane::Notification::ConnexionChangeNotification;

namespace {

class AddressedClient : public Sorvane::Communication::Network::SocketClient {
public:
    AddressedClient(const std::string& host, int port) { setEndpoint(host, port); }
};

} // namespace

TEST(ConnexionChangeNotificationTest, NameCarriesCodeAndTheClientsEndpoint)
{
    AddressedClient client("127.0.0.3", 44100);
    client.setIdentifier("5c1a0b4e-telnet");
    Poco::AutoPtr<ConnexionChangeNotification> released(new ConnexionChangeNotification(200, &client));
    EXPECT_EQ(released->name(), "ConnexionChange code 200 (127.0.0.3:44100/5c1a0b4e-telnet)");
    EXPECT_EQ(released->status(), 200);
    EXPECT_EQ(released->client(), &client);

    AddressedClient fresh("", 80);
    EXPECT_EQ(Poco::AutoPtr<ConnexionChangeNotification>(new ConnexionChangeNotification(0, &fresh))->name(),
              "ConnexionChange code 0 (:80/)");
}
