#include "update/CacheSizeChangeNotification.h"
#include "update/UpdateCommandChangeNotification.h"

#include "CommaLocale.h"
#include "ScriptedUpdateCommand.h"

#include <Poco/AutoPtr.h>

#include <gtest/gtest.h>

#include <cstdint>

using Sorvane::Communication::Update::SimpleUpdateCommand;
using Sorvane::Notification::CacheSizeChangeNotification;
using Sorvane::Notification::UpdateCommandChangeNotification;
using SorvaneTest::ScriptedUpdateCommand;

namespace {

TEST(CacheSizeChangeNotificationTest, DisplayTextInPowersOf1024)
{
    const struct {
        std::uint64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 octet(s)"},
        {1023, "1023 octet(s)"},
        {1024, "1.00 Ko"},
        {1536, "1.50 Ko"},
        {1048575, "1024.00 Ko"},
        {1048576, "1.00 Mo"},
        {5ull * 1024 * 1024 * 1024 / 2, "2.50 Go"},
        {1ull << 40, "1.00 To"},
        {1ull << 50, "1.00 Po"},
        {UINT64_MAX, "16.00 Eo"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(CacheSizeChangeNotification::formatSize(row.bytes), row.text) << row.bytes;
}

TEST(CacheSizeChangeNotificationTest, DecimalPointInADecimalCommaLocale)
{
    SorvaneTest::CommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no locale with a decimal comma, and none could be built";
    EXPECT_EQ(CacheSizeChangeNotification::formatSize(1536), "1.50 Ko");
}

TEST(UpdateCommandChangeNotificationTest, NamesTheStepAndKeepsItsCommandAlive)
{
    Poco::AutoPtr<UpdateCommandChangeNotification> notification;
    {
        Poco::AutoPtr<ScriptedUpdateCommand> command(
            new ScriptedUpdateCommand(SimpleUpdateCommand::SoftwareDownload, 1234, "u"));
        command->setProgressForTest(0.25);
        notification = new UpdateCommandChangeNotification(3, command.get());
    }
    ASSERT_NE(notification->command(), nullptr);
    EXPECT_EQ(notification->command()->url(), "u");
    EXPECT_EQ(notification->command()->progress(), 0.25);
    EXPECT_EQ(notification->name(), "UpdateOperationChange (Scripted) code 3 (#1234)");
    Poco::AutoPtr<CacheSizeChangeNotification> size(new CacheSizeChangeNotification(1536, "1.50 Ko"));
    EXPECT_EQ(size->name(), "CacheSizeChange (1.50 Ko)");
}

} // namespace
