#include "update/CacheSizeChangeNotification.h"
#include "update/UpdateCommandChangeNotification.h"

#include <Poco/AutoPtr.h>

#include <gtest/gtest.h>

using Sorvane::Communication::Update::SimpleUpdateCommand;
using Sorvane::Notification::CacheSizeChangeNotification;
using Sorvane::Notification::UpdateCommandChangeNotification;

namespace {

TEST(CacheSizeChangeNotificationTest, DisplayTextInBinaryUnits)
{
    const struct {
        std::uint64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 bytes"},
        {1023, "1023 bytes"},
        {1024, "1 KB"},
        {1536, "1.5 KB"},
        {1048575, "1 MB"},
        {1048576, "1 MB"},
        {5ull * 1024 * 1024 * 1024 / 2, "2.5 GB"},
        {UINT64_MAX, "16 EB"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(CacheSizeChangeNotification::formatSize(row.bytes), row.text) << row.bytes;
}

TEST(UpdateCommandChangeNotificationTest, KeepsItsCommandAliveWhileDelivered)
{
    Poco::AutoPtr<UpdateCommandChangeNotification> notification;
    {
        Poco::AutoPtr<SimpleUpdateCommand> command(new SimpleUpdateCommand(SimpleUpdateCommand::SoftwareDownload, 9, "u"));
        command->setProgress(0.25);
        notification = new UpdateCommandChangeNotification(3, command.get());
    }
    ASSERT_NE(notification->command(), nullptr);
    EXPECT_EQ(notification->command()->url(), "u");
    EXPECT_EQ(notification->command()->progress(), 0.25);
    EXPECT_EQ(notification->name(), "UpdateCommandChange code 3 (type 16 #9)");
}

} // namespace
