// How often a sale through the real window opens the installation config, as the kernel sees
// the real file opened: the booking's journal and the status file read it once for the run, so
// within a sale only the service client's exchanges open it, once per request.

#include "steps/tests/BookingFixture.h"
#include "support/linux/FileOpenCounter.h"

namespace bookingtest {
namespace {

class SettingsReads : public BookingTest {
protected:
    void sellFixedVoucher(const char* number) {
        checkCard(number);
        ASSERT_EQ(shown(), qs("SalePanel"));
        click(button(create(), "sellButton"));
        confirmWith("1234");
        ASSERT_EQ(shown(), qs("CommitPanel"));
        click(button(commit(), "commitButton"));
        ASSERT_EQ(shown(), qs("CardNumberPanel"));
    }
};

TEST_F(SettingsReads, ASaleOpensTheInstallationConfigOnlyForTheServiceRequests) {
    setting(Key::printer, qs("Bon"));
    sellFixedVoucher(Demo::fixedInactive);
    testsupport::FileOpenCounter config(locations().systemConfigDirs.front() +
                                        qs("/Vendaria/terminal.conf"));
    ASSERT_TRUE(config.valid());
    const std::size_t requestsBefore = journal().size();

    sellVariableVoucher(Demo::variableInactive, "15");
    ASSERT_EQ(shown(), qs("CardNumberPanel"));

    const std::size_t requests = journal().size() - requestsBefore;
    EXPECT_GE(requests, 3u) << "card check, reservation and commit";
    EXPECT_EQ(std::size_t(config.take()), requests);
    ASSERT_EQ(receipts.prints.size(), 2);
    EXPECT_EQ(receipts.prints[1].printer.text(), qs("Bon"));
}

}  // namespace
}  // namespace bookingtest
