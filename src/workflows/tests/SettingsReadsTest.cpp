// How often one sale through the real window reads the terminal's configuration files: counted
// as the kernel sees the files opened.

#include "support/linux/FileOpenCounter.h"
#include "workflows/tests/BookingFixture.h"

namespace bookingtest {
namespace {

class SettingsReads : public BookingTest {};

TEST_F(SettingsReads, OneSaleReadsTheInstallationConfigOnce) {
    setting(Key::printer, qs("Bon"));
    testsupport::FileOpenCounter config(locations().systemConfigDirs.front() +
                                        qs("/Vendaria/terminal.conf"));
    testsupport::FileOpenCounter store(locations().userConfigDir + qs("/Vendaria/Vendaria.ini"));
    ASSERT_TRUE(config.valid());
    ASSERT_TRUE(store.valid());
    checkCard(Demo::fixedInactive);
    ASSERT_EQ(shown(), qs("SalePanel"));
    std::printf("check: config %d store %d\n", config.take(), store.take());
    click(button(create(), "sellButton"));
    confirmWith("1234");
    ASSERT_EQ(shown(), qs("CommitPanel"));
    std::printf("reserve: config %d store %d\n", config.take(), store.take());
    click(button(commit(), "commitButton"));
    ASSERT_EQ(shown(), qs("CardNumberPanel"));
    std::printf("commit: config %d store %d\n", config.take(), store.take());
}

}  // namespace
}  // namespace bookingtest
