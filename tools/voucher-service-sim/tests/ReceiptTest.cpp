// Receipts of stored transactions: PDF and marked-up text, as the print resource answers them.

#include <gtest/gtest.h>

#include <regex>

#include "sim/VoucherServiceSim.h"
#include "src/Receipts.h"
#include "tests/SimTestSupport.h"

namespace {

using simtest::Answer;
using simtest::Client;
using Demo = sim::DemoData;

// Builds on the logged-in fixture, so server, client and an open session's token are ready before
// each test. A receipt needs a finished booking, which book() makes in two requests; print() then
// fetches the receipt.
class ReceiptTest : public simtest::LoggedInTest {
protected:
    // Books and stores a transaction; returns its id as text.
    std::string book(const std::string& operation, const std::string& card,
                     simtest::Params extra = {}) {
        // The order matters, because the service refuses parameters that are out of place: state
        // and user first, then the operation's own, the token last. A redemption sends state,
        // user, amount, token.
        simtest::Params params{{"state", "reserve"}, {"user", simtest::employeeHash()}};
        params.insert(params.end(), extra.begin(), extra.end());
        params.emplace_back("token", token);
        const Answer reserved = client.send("POST", "cards/" + card + "/" + operation, params);
        // at() throws if the key is absent, which fails the test here instead of carrying on with
        // a wrong id.
        const std::string id = std::to_string(reserved.data().at("id").get<long long>());
        // Reserving alone is not enough: until the transaction is stored, the print resource
        // answers 409.
        const Answer stored =
            client.send("PUT", "transactions/" + id, {{"state", "store"}, {"token", token}});
        EXPECT_EQ(stored.status(), "ok") << stored.body;
        return id;
    }
    // The query is passed on unencoded and unchecked, so tests can leave out the token or ask for
    // an odd type.
    Answer print(const std::string& id, const std::string& query) const {
        return client.raw("GET", "transactions/" + id + "/print?" + query, "", "");
    }
};

TEST_F(ReceiptTest, TheTextReceiptCarriesMarkupInWindows1252) {
    // Redeeming 5 must leave 7,50, so the test relies on this demo card holding 12,50 beforehand.
    const std::string id = book("redeem", Demo::fixedActive, {{"amount", "5"}});
    const Answer answer = print(id, "token=" + token + "&type=text");
    ASSERT_EQ(answer.httpStatus, 200);
    EXPECT_EQ(answer.contentType, "text/plain; charset=windows-1252");
    const std::string& text = answer.body;
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(text.rfind("..==Vendaria Gutschein==\n", 0), 0u) << text;
    // The body is compared as bytes: in Windows-1252 F6 is "ö" and 80 is the euro sign.
    EXPECT_NE(text.find("**Einl\xF6sung**\n"), std::string::npos);
    EXPECT_NE(text.find("Karte: 1000 0000 0000 0002\n"), std::string::npos);
    EXPECT_NE(text.find("Betrag: 5,00 \x80\n"), std::string::npos);
    EXPECT_NE(text.find("Restguthaben: 7,50 \x80\n"), std::string::npos);
    EXPECT_NE(text.find("__Buchungsreferenz__\n...VG" + id + "\n"), std::string::npos);
    EXPECT_EQ(text.find("##"), std::string::npos);    // not a test card
    EXPECT_EQ(text.substr(text.size() - 2), "\n\n");  // the last character is never printed
    // The simulator's direct access and the HTTP answer must give the same bytes.
    EXPECT_EQ(answer.body, server.receiptText(std::stoll(id)));
}

TEST_F(ReceiptTest, ATestCardReceiptIsMarkedInReverse) {
    const std::string id = book("activate", Demo::testInactive);
    const std::string text = print(id, "token=" + token + "&type=text").body;
    EXPECT_NE(text.find("**Verkauf**\n"), std::string::npos);
    EXPECT_NE(text.find("##TESTKARTE##\n"), std::string::npos);
}

TEST_F(ReceiptTest, ThePdfIsAWellFormedDocument) {
    const std::string id = book("activate", Demo::fixedInactive);
    const Answer answer = print(id, "token=" + token);
    ASSERT_EQ(answer.httpStatus, 200);
    EXPECT_EQ(answer.contentType, "application/pdf");
    const std::string& pdf = answer.body;
    EXPECT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
    EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
    // Bytes from 0x80 up must survive the transfer. The cast is needed because a signed char would
    // be negative there and fail the comparison.
    EXPECT_TRUE(std::any_of(pdf.begin(), pdf.end(),
                            [](char c) { return static_cast<unsigned char>(c) >= 0x80; }));
    EXPECT_NE(pdf.find("(Betrag: 25,00 \x80) Tj"), std::string::npos);
    EXPECT_NE(pdf.find("(VG" + id + ") Tj"), std::string::npos);

    // startxref points at the table, and every entry at its object.
    const std::size_t startxref = pdf.rfind("startxref\n");
    // "startxref\n" is 10 characters long, so the number begins right after it; stoul stops at the
    // line's end.
    const std::size_t xref = std::stoul(pdf.substr(startxref + 10));
    ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
    // Matches entries in use, marked "n", with a ten-digit offset. The free entry that heads a PDF
    // table is marked "f" and is skipped, so the first match belongs to object 1.
    const std::regex entry(R"((\d{10}) 00000 n )");
    int object = 1;
    const std::string table = pdf.substr(xref, startxref - xref);
    for (auto it = std::sregex_iterator(table.begin(), table.end(), entry);
         it != std::sregex_iterator(); ++it, ++object) {
        const std::size_t offset = std::stoul((*it)[1].str());
        const std::string header = std::to_string(object) + " 0 obj\n";
        EXPECT_EQ(pdf.compare(offset, header.size(), header), 0) << object;
    }
    // The counter ends one past the last object, so 6 means five entries. It also fails if the
    // loop found none.
    EXPECT_EQ(object, 6);
    // The content stream's length is what /length says.
    const std::smatch length = [&] {
        // The match holds iterators into pdf, not copies, so it may be returned only because the
        // answer outlives it.
        std::smatch m;
        std::regex_search(pdf, m, std::regex(R"(/Length (\d+) >>\nstream\n)"));
        return m;
    }();
    ASSERT_FALSE(length.empty());
    // The end of the match is the first byte of the stream. Adding the stated length must land
    // exactly on "endstream\n", which is 10 characters.
    const std::size_t streamStart = static_cast<std::size_t>(length.position(0) + length.length(0));
    EXPECT_EQ(pdf.compare(streamStart + std::stoul(length[1].str()), 10, "endstream\n"), 0);
}

TEST_F(ReceiptTest, AReservedTransactionHasNoReceiptYet) {
    // Reserved but not stored, which is why this test does not go through book().
    const Answer reserved =
        client.send("POST", std::string("cards/") + Demo::fixedInactive + "/activate",
                    {{"state", "reserve"}, {"user", simtest::employeeHash()}, {"token", token}});
    const std::string id = std::to_string(reserved.data().at("id").get<long long>());
    const Answer answer = print(id, "token=" + token);
    EXPECT_EQ(answer.httpStatus, 409);
    EXPECT_EQ(answer.message(), "Der Beleg ist erst nach Abschluss der Buchung verfügbar.");
}

TEST_F(ReceiptTest, RefusesUnknownTypesAndSessions) {
    const std::string id = book("activate", Demo::fixedInactive);
    // PDF is what comes when no type is given, but naming it as a type is refused.
    EXPECT_EQ(print(id, "token=" + token + "&type=pdf").message(), "Unbekannte Belegart \"pdf\".");
    EXPECT_EQ(print(id, "token=abc").status(), "session_expired");
    // A missing token is answered like an unknown one, not as a missing parameter.
    EXPECT_EQ(print(id, "").status(), "session_expired");
    EXPECT_EQ(print("999", "token=" + token).message(), "Die Transaktion 999 ist nicht bekannt.");
}

TEST(ReceiptFormat, AmountsAndCodePage) {
    // Amounts are whole cents: 2500 gives "25.00", and 7 is padded to "0.07". The German form
    // differs in its decimal comma.
    EXPECT_EQ(sim::serviceAmount(2500), "25.00");
    EXPECT_EQ(sim::serviceAmount(-500), "-5.00");
    EXPECT_EQ(sim::serviceAmount(7), "0.07");
    EXPECT_EQ(sim::germanAmount(1250), "12,50");
    // The expected text is split because a hex escape takes in every hex digit that follows:
    // "\xDF" directly before "e" would be read as one longer escape, and so would "\x80" before
    // "5".
    EXPECT_EQ(sim::toWindows1252("Grüße €5 Ä ß"),
              "Gr\xFC\xDF"
              "e \x80"
              "5 \xC4 \xDF");
    // The arrow has no place in the code page and becomes "?", while the curly quotes have codes
    // 93 and 94.
    EXPECT_EQ(sim::toWindows1252("→ “x”"), "? \x93x\x94");
}

}  // namespace
