#include <gtest/gtest.h>

#include "transport/tests/QtPrinters.h"

#include <functional>

#include "transport/StringBuilder.h"

namespace {

QString repeated(QChar c, int count) {
    return QString(count, c);
}

void expectError(int number, const std::function<void()>& operation) {
    try {
        operation();
        ADD_FAILURE() << "no error raised, expected error " << number;
    } catch (const StringBuilderError& e) {
        EXPECT_EQ(e.number(), number);
    }
}

TEST(StringBuilder, NewInstanceIsEmptyWithDefaultChunk) {
    StringBuilder b;
    EXPECT_EQ(b.length(), 0);
    EXPECT_EQ(b.capacity(), 0);
    EXPECT_EQ(b.chunkSize(), 8192);
    EXPECT_EQ(b.toString(), QString());
    EXPECT_TRUE(b.toString().isEmpty());
}

struct GrowthCase {
    const char* name;
    std::vector<int> appendLengths;
    int length;
    int capacity;
};

class StringBuilderGrowth : public testing::TestWithParam<GrowthCase> {};

TEST_P(StringBuilderGrowth, RaisesCapacityByWholeChunks) {
    StringBuilder b;
    QString expected;
    char16_t next = u'a';
    for (int n : GetParam().appendLengths) {
        const QString piece = repeated(QChar(next++), n);
        b.append(piece);
        expected += piece;
    }
    EXPECT_EQ(b.length(), GetParam().length);
    EXPECT_EQ(b.capacity(), GetParam().capacity);
    EXPECT_EQ(b.toString(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Appends, StringBuilderGrowth,
    testing::Values(GrowthCase{"TenCharacters", {10}, 10, 8192},
                    GrowthCase{"ExactlyOneChunk", {8192}, 8192, 8192},
                    GrowthCase{"OneBeyondAChunk", {8192, 1}, 8193, 16384},
                    GrowthCase{"SeveralChunksInOneStep", {20000}, 20000, 24576},
                    GrowthCase{"TenThenTenThousand", {10, 10000}, 10010, 16384},
                    GrowthCase{"EmptyAppendChangesNothing", {0}, 0, 0},
                    GrowthCase{"ManySmallAppends", std::vector<int>(100, 100), 10000, 16384}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StringBuilder, AppendNLAddsCarriageReturnAndLineFeed) {
    StringBuilder b;
    b.appendLine(u"ab");
    EXPECT_EQ(b.length(), 4);
    EXPECT_EQ(b.toString(), QString("ab\r\n"));
}

TEST(StringBuilder, AppendByValAndSingleCharactersAppendLikeAppend) {
    StringBuilder b;
    b.appendString(QStringLiteral("x"));
    b.append(QChar(u'y'));
    b.append(u"z");
    EXPECT_EQ(b.toString(), QString("xyz"));
}

TEST(StringBuilder, CharacterAppendsGrowAcrossChunkBoundaries) {
    StringBuilder b;
    b.chunkSize(3);
    for (char c : std::string("abcdefgh")) {
        b.append(QChar(c));
    }
    EXPECT_EQ(b.toString(), QString("abcdefgh"));
    EXPECT_EQ(b.capacity(), 9);
}

struct InsertCase {
    const char* name;
    int index;
    const char16_t* text;
    const char16_t* expected;  // nullptr: error 9
};

class StringBuilderInsert : public testing::TestWithParam<InsertCase> {};

TEST_P(StringBuilderInsert, InsertsBeforeZeroBasedPositionOrFailsWithNine) {
    const InsertCase& c = GetParam();
    for (bool byVal : {false, true}) {
        StringBuilder b;
        b.append(u"bc");
        auto insert = [&] {
            if (byVal) {
                b.insertString(c.index, QString::fromUtf16(c.text));
            } else {
                b.insert(c.index, QStringView(c.text));
            }
        };
        if (c.expected == nullptr) {
            expectError(9, insert);
            EXPECT_EQ(b.toString(), QString("bc"));
            EXPECT_EQ(b.length(), 2);
            EXPECT_EQ(b.capacity(), 8192);
        } else {
            insert();
            EXPECT_EQ(b.toString(), QString::fromUtf16(c.expected));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, StringBuilderInsert,
                         testing::Values(InsertCase{"AtStart", 0, u"x", u"xbc"},
                                         InsertCase{"InMiddle", 1, u"x", u"bxc"},
                                         InsertCase{"AtEnd", 2, u"x", u"bcx"},
                                         InsertCase{"SeveralCharacters", 1, u"xyz", u"bxyzc"},
                                         InsertCase{"EmptyText", 1, u"", u"bc"},
                                         InsertCase{"BeyondEnd", 3, u"x", nullptr},
                                         InsertCase{"Negative", -1, u"x", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StringBuilder, InsertLongerThanSpareRoomGrowsByAsManyChunksAsNeeded) {
    StringBuilder b;
    const QString head = repeated(u'a', 4000);
    const QString tail = repeated(u'b', 4000);
    b.append(head + tail);
    ASSERT_EQ(b.capacity(), 8192);
    const QString middle = repeated(u'm', 20000);
    b.insert(4000, middle);
    EXPECT_EQ(b.length(), 28000);
    EXPECT_EQ(b.capacity(), 32768);
    EXPECT_EQ(b.toString(), head + middle + tail);
}

TEST(StringBuilder, InsertMovesOverlappingContentIntact) {
    StringBuilder b;
    QString content;
    for (int i = 0; i < 1000; ++i) {
        content += QChar(u'A' + i % 26);
    }
    b.append(content);
    b.insert(1, u"12345");
    content.insert(1, u"12345");
    EXPECT_EQ(b.toString(), content);
}

struct RemoveCase {
    const char* name;
    int index;
    int length;
    const char16_t* expected;  // nullptr: error 9
};

class StringBuilderRemove : public testing::TestWithParam<RemoveCase> {};

TEST_P(StringBuilderRemove, RemovesRangeOrFailsWithNine) {
    const RemoveCase& c = GetParam();
    StringBuilder b;
    b.append(u"abc");
    if (c.expected == nullptr) {
        expectError(9, [&] { b.remove(c.index, c.length); });
        EXPECT_EQ(b.toString(), QString("abc"));
    } else {
        b.remove(c.index, c.length);
        EXPECT_EQ(b.toString(), QString::fromUtf16(c.expected));
        EXPECT_EQ(b.length(), QString::fromUtf16(c.expected).size());
    }
    EXPECT_EQ(b.capacity(), 8192);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, StringBuilderRemove,
    testing::Values(RemoveCase{"OneInMiddle", 1, 1, u"ac"}, RemoveCase{"All", 0, 3, u""},
                    RemoveCase{"LastOne", 2, 1, u"ab"}, RemoveCase{"NothingAtEnd", 3, 0, u"abc"},
                    RemoveCase{"PastEnd", 2, 2, nullptr}, RemoveCase{"StartBeyond", 4, 0, nullptr},
                    RemoveCase{"NegativeStart", -1, 1, nullptr},
                    RemoveCase{"NegativeLength", 1, -1, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

struct FindCase {
    const char* name;
    const char16_t* content;
    const char16_t* toFind;
    int start;
    StringBuilder::CompareMode mode;
    int expected;
};

class StringBuilderFind : public testing::TestWithParam<FindCase> {};

TEST_P(StringBuilderFind, GivesOneBasedPositionInContentOnly) {
    const FindCase& c = GetParam();
    StringBuilder b;
    b.append(QStringView(c.content));
    EXPECT_EQ(b.find(QStringView(c.toFind), c.start, c.mode), c.expected);
}

using Mode = StringBuilder::CompareMode;
INSTANTIATE_TEST_SUITE_P(
    Searches, StringBuilderFind,
    testing::Values(FindCase{"LastCharacter", u"abc", u"c", 1, Mode::Binary, 3},
                    FindCase{"SpaceOnlyInSpareRoom", u"abc", u" ", 1, Mode::Binary, 0},
                    FindCase{"StartZeroFromFirst", u"abc", u"a", 0, Mode::Binary, 1},
                    FindCase{"NegativeStartFromFirst", u"abc", u"a", -5, Mode::Binary, 1},
                    FindCase{"StartAfterOccurrence", u"abcabc", u"a", 2, Mode::Binary, 4},
                    FindCase{"StartOnOccurrence", u"abc", u"b", 2, Mode::Binary, 2},
                    FindCase{"StartBeyondContent", u"abc", u"a", 9, Mode::Binary, 0},
                    FindCase{"SeveralCharacters", u"abcd", u"cd", 1, Mode::Binary, 3},
                    FindCase{"BinaryIsCaseSensitive", u"ABC", u"b", 1, Mode::Binary, 0},
                    FindCase{"TextIgnoresCase", u"ABC", u"b", 1, Mode::Text, 2},
                    FindCase{"TextUmlaut", u"GRÜN", u"ün", 1, Mode::Text, 3},
                    FindCase{"EmptyContent", u"", u"a", 1, Mode::Binary, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StringBuilder, RemovingNothingFromNewInstanceIsFine) {
    StringBuilder b;
    b.remove(0, 0);
    b.insert(0, u"");
    EXPECT_EQ(b.length(), 0);
    EXPECT_EQ(b.capacity(), 0);
    expectError(9, [&] { b.remove(0, 1); });
}

TEST(StringBuilder, FindIgnoresCharactersLeftBehindByRemove) {
    StringBuilder b;
    b.append(u"abc");
    b.remove(1, 2);
    EXPECT_EQ(b.find(u"b"), 0);
    EXPECT_EQ(b.find(u"a"), 1);
}

TEST(StringBuilder, HeapMinimizeLeavesAtMostOneSpareChunk) {
    StringBuilder b;
    b.append(repeated(u'x', 40960));
    ASSERT_EQ(b.capacity(), 40960);
    b.remove(100, 40860);
    b.squeeze();
    EXPECT_EQ(b.capacity(), 8192);
    EXPECT_EQ(b.toString(), repeated(u'x', 100));
}

TEST(StringBuilder, HeapMinimizeKeepsExactlyOneSpareChunk) {
    StringBuilder b;
    b.append(repeated(u'x', 8192));
    b.append(u"y");
    b.remove(8192, 1);
    b.squeeze();
    EXPECT_EQ(b.capacity(), 16384);
    b.remove(0, 1);
    b.squeeze();
    EXPECT_EQ(b.capacity(), 8192);
    EXPECT_EQ(b.length(), 8191);
}

TEST(StringBuilder, HeapMinimizeOfEmptyContentKeepsOneChunk) {
    StringBuilder b;
    b.append(QString(20000, u'x'));
    b.remove(0, 20000);
    b.squeeze();
    EXPECT_EQ(b.capacity(), 8192);
    b.append(u"d");
    EXPECT_EQ(b.toString(), QString("d"));
}

TEST(StringBuilder, TheStringReplacesContentWithoutLoweringCapacity) {
    StringBuilder b;
    b.append(repeated(u'x', 10000));
    b.setText(u"xyz");
    EXPECT_EQ(b.toString(), QString("xyz"));
    EXPECT_EQ(b.length(), 3);
    EXPECT_EQ(b.capacity(), 16384);
}

TEST(StringBuilder, TheStringOfNewInstanceGrowsToOneChunk) {
    StringBuilder b;
    b.setText(u"abc");
    EXPECT_EQ(b.capacity(), 8192);
    EXPECT_EQ(b.toString(), QString("abc"));
}

TEST(StringBuilder, EmptyTheStringReleasesBuffer) {
    StringBuilder b;
    b.append(u"abc");
    b.setText(u"");
    EXPECT_EQ(b.capacity(), 0);
    EXPECT_EQ(b.length(), 0);
    EXPECT_TRUE(b.toString().isEmpty());
}

TEST(StringBuilder, ClearReleasesBufferAndKeepsChunkSize) {
    StringBuilder b;
    b.chunkSize(100);
    b.append(u"abc");
    b.clear();
    EXPECT_EQ(b.length(), 0);
    EXPECT_EQ(b.capacity(), 0);
    EXPECT_EQ(b.chunkSize(), 100);
    b.append(u"d");
    EXPECT_EQ(b.capacity(), 100);
}

TEST(StringBuilder, ChunkSizeChangesLaterGrowthOnly) {
    StringBuilder b;
    b.append(u"abc");
    b.chunkSize(4);
    EXPECT_EQ(b.capacity(), 8192);
    EXPECT_EQ(b.toString(), QString("abc"));

    StringBuilder small;
    small.chunkSize(4);
    small.append(u"abcde");
    EXPECT_EQ(small.capacity(), 8);
}

struct ChunkSizeCase {
    const char* name;
    int value;
    int error;  // 0: accepted
};

class StringBuilderChunkSize : public testing::TestWithParam<ChunkSizeCase> {};

TEST_P(StringBuilderChunkSize, AcceptsOneToMaximumOnly) {
    StringBuilder b;
    b.append(u"abc");
    if (GetParam().error == 0) {
        b.chunkSize(GetParam().value);
        EXPECT_EQ(b.chunkSize(), GetParam().value);
    } else {
        expectError(GetParam().error, [&] { b.chunkSize(GetParam().value); });
        EXPECT_EQ(b.chunkSize(), 8192);
    }
    EXPECT_EQ(b.toString(), QString("abc"));
    EXPECT_EQ(b.capacity(), 8192);
}

INSTANTIATE_TEST_SUITE_P(Values, StringBuilderChunkSize,
                         testing::Values(ChunkSizeCase{"One", 1, 0},
                                         ChunkSizeCase{"Maximum", 1073741823, 0},
                                         ChunkSizeCase{"Zero", 0, 5},
                                         ChunkSizeCase{"Negative", -8192, 5},
                                         ChunkSizeCase{"AboveMaximum", 1073741824, 6},
                                         ChunkSizeCase{"LargestInt", 2147483647, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CapacityCase {
    const char* name;
    qint64 needed;
    int capacity;
    int chunk;
    int expected;  // -1: error 6
};

class StringBuilderCapacity : public testing::TestWithParam<CapacityCase> {};

TEST_P(StringBuilderCapacity, GrowsByWholeChunksUpToTheByteLimit) {
    const CapacityCase& c = GetParam();
    if (c.expected < 0) {
        expectError(6, [&] { StringBuilder::grownCapacity(c.needed, c.capacity, c.chunk); });
    } else {
        EXPECT_EQ(StringBuilder::grownCapacity(c.needed, c.capacity, c.chunk), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, StringBuilderCapacity,
    testing::Values(CapacityCase{"Fits", 100, 8192, 8192, 8192},
                    CapacityCase{"OneChunk", 8193, 8192, 8192, 16384},
                    CapacityCase{"NotAlignedCapacity", 10, 3, 4, 11},
                    CapacityCase{"UpToMaximum", 1073741823, 0, 1073741823, 1073741823},
                    CapacityCase{"ChunkPassesMaximum", 1073741823, 0, 8192, -1},
                    CapacityCase{"NeededPassesMaximum", 1073741824, 0, 1, -1},
                    CapacityCase{"FarBeyond", qint64(1) << 40, 0, 8192, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StringBuilder, ErrorCarriesNumberAndDescription) {
    EXPECT_EQ(StringBuilderError(9).number(), 9);
    EXPECT_STREQ(StringBuilderError(9).what(), "Subscript out of range");
    EXPECT_STREQ(StringBuilderError(6).what(), "Overflow");
}

TEST(StringBuilder, CopiesAreIndependent) {
    StringBuilder a;
    a.chunkSize(16);
    a.append(u"abc");
    StringBuilder b = a;
    b.append(u"d");
    EXPECT_EQ(a.toString(), QString("abc"));
    EXPECT_EQ(b.toString(), QString("abcd"));
    EXPECT_EQ(b.chunkSize(), 16);
    StringBuilder c = std::move(b);
    EXPECT_EQ(c.toString(), QString("abcd"));
    a = c;
    EXPECT_EQ(a.toString(), QString("abcd"));
}

}  // namespace
