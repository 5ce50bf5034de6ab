#include <gtest/gtest.h>

#include "transport/tests/QtPrinters.h"

#include <functional>

#include "transport/cStringBuilder.h"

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
    cStringBuilder b;
    EXPECT_EQ(b.Length(), 0);
    EXPECT_EQ(b.Capacity(), 0);
    EXPECT_EQ(b.ChunkSize(), 8192);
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
    cStringBuilder b;
    QString expected;
    char16_t next = u'a';
    for (int n : GetParam().appendLengths) {
        const QString piece = repeated(QChar(next++), n);
        b.Append(piece);
        expected += piece;
    }
    EXPECT_EQ(b.Length(), GetParam().length);
    EXPECT_EQ(b.Capacity(), GetParam().capacity);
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
    cStringBuilder b;
    b.AppendNL(u"ab");
    EXPECT_EQ(b.Length(), 4);
    EXPECT_EQ(b.toString(), QString("ab\r\n"));
}

TEST(StringBuilder, AppendByValAndSingleCharactersAppendLikeAppend) {
    cStringBuilder b;
    b.AppendByVal(QStringLiteral("x"));
    b.Append(QChar(u'y'));
    b.Append(u"z");
    EXPECT_EQ(b.toString(), QString("xyz"));
}

TEST(StringBuilder, CharacterAppendsGrowAcrossChunkBoundaries) {
    cStringBuilder b;
    b.ChunkSize(3);
    for (char c : std::string("abcdefgh")) {
        b.Append(QChar(c));
    }
    EXPECT_EQ(b.toString(), QString("abcdefgh"));
    EXPECT_EQ(b.Capacity(), 9);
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
        cStringBuilder b;
        b.Append(u"bc");
        auto insert = [&] {
            if (byVal) {
                b.InsertByVal(c.index, QString::fromUtf16(c.text));
            } else {
                b.Insert(c.index, QStringView(c.text));
            }
        };
        if (c.expected == nullptr) {
            expectError(9, insert);
            EXPECT_EQ(b.toString(), QString("bc"));
            EXPECT_EQ(b.Length(), 2);
            EXPECT_EQ(b.Capacity(), 8192);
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
    cStringBuilder b;
    const QString head = repeated(u'a', 4000);
    const QString tail = repeated(u'b', 4000);
    b.Append(head + tail);
    ASSERT_EQ(b.Capacity(), 8192);
    const QString middle = repeated(u'm', 20000);
    b.Insert(4000, middle);
    EXPECT_EQ(b.Length(), 28000);
    EXPECT_EQ(b.Capacity(), 32768);
    EXPECT_EQ(b.toString(), head + middle + tail);
}

TEST(StringBuilder, InsertMovesOverlappingContentIntact) {
    cStringBuilder b;
    QString content;
    for (int i = 0; i < 1000; ++i) {
        content += QChar(u'A' + i % 26);
    }
    b.Append(content);
    b.Insert(1, u"12345");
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
    cStringBuilder b;
    b.Append(u"abc");
    if (c.expected == nullptr) {
        expectError(9, [&] { b.Remove(c.index, c.length); });
        EXPECT_EQ(b.toString(), QString("abc"));
    } else {
        b.Remove(c.index, c.length);
        EXPECT_EQ(b.toString(), QString::fromUtf16(c.expected));
        EXPECT_EQ(b.Length(), QString::fromUtf16(c.expected).size());
    }
    EXPECT_EQ(b.Capacity(), 8192);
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
    cStringBuilder::CompareMode mode;
    int expected;
};

class StringBuilderFind : public testing::TestWithParam<FindCase> {};

TEST_P(StringBuilderFind, GivesOneBasedPositionInContentOnly) {
    const FindCase& c = GetParam();
    cStringBuilder b;
    b.Append(QStringView(c.content));
    EXPECT_EQ(b.Find(QStringView(c.toFind), c.start, c.mode), c.expected);
}

using Mode = cStringBuilder::CompareMode;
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
    cStringBuilder b;
    b.Remove(0, 0);
    b.Insert(0, u"");
    EXPECT_EQ(b.Length(), 0);
    EXPECT_EQ(b.Capacity(), 0);
    expectError(9, [&] { b.Remove(0, 1); });
}

TEST(StringBuilder, FindIgnoresCharactersLeftBehindByRemove) {
    cStringBuilder b;
    b.Append(u"abc");
    b.Remove(1, 2);
    EXPECT_EQ(b.Find(u"b"), 0);
    EXPECT_EQ(b.Find(u"a"), 1);
}

TEST(StringBuilder, HeapMinimizeLeavesAtMostOneSpareChunk) {
    cStringBuilder b;
    b.Append(repeated(u'x', 40960));
    ASSERT_EQ(b.Capacity(), 40960);
    b.Remove(100, 40860);
    b.HeapMinimize();
    EXPECT_EQ(b.Capacity(), 8192);
    EXPECT_EQ(b.toString(), repeated(u'x', 100));
}

TEST(StringBuilder, HeapMinimizeKeepsExactlyOneSpareChunk) {
    cStringBuilder b;
    b.Append(repeated(u'x', 8192));
    b.Append(u"y");
    b.Remove(8192, 1);
    b.HeapMinimize();
    EXPECT_EQ(b.Capacity(), 16384);
    b.Remove(0, 1);
    b.HeapMinimize();
    EXPECT_EQ(b.Capacity(), 8192);
    EXPECT_EQ(b.Length(), 8191);
}

TEST(StringBuilder, HeapMinimizeOfEmptyContentKeepsOneChunk) {
    cStringBuilder b;
    b.Append(QString(20000, u'x'));
    b.Remove(0, 20000);
    b.HeapMinimize();
    EXPECT_EQ(b.Capacity(), 8192);
    b.Append(u"d");
    EXPECT_EQ(b.toString(), QString("d"));
}

TEST(StringBuilder, TheStringReplacesContentWithoutLoweringCapacity) {
    cStringBuilder b;
    b.Append(repeated(u'x', 10000));
    b.TheString(u"xyz");
    EXPECT_EQ(b.toString(), QString("xyz"));
    EXPECT_EQ(b.Length(), 3);
    EXPECT_EQ(b.Capacity(), 16384);
}

TEST(StringBuilder, TheStringOfNewInstanceGrowsToOneChunk) {
    cStringBuilder b;
    b.TheString(u"abc");
    EXPECT_EQ(b.Capacity(), 8192);
    EXPECT_EQ(b.toString(), QString("abc"));
}

TEST(StringBuilder, EmptyTheStringReleasesBuffer) {
    cStringBuilder b;
    b.Append(u"abc");
    b.TheString(u"");
    EXPECT_EQ(b.Capacity(), 0);
    EXPECT_EQ(b.Length(), 0);
    EXPECT_TRUE(b.toString().isEmpty());
}

TEST(StringBuilder, ClearReleasesBufferAndKeepsChunkSize) {
    cStringBuilder b;
    b.ChunkSize(100);
    b.Append(u"abc");
    b.Clear();
    EXPECT_EQ(b.Length(), 0);
    EXPECT_EQ(b.Capacity(), 0);
    EXPECT_EQ(b.ChunkSize(), 100);
    b.Append(u"d");
    EXPECT_EQ(b.Capacity(), 100);
}

TEST(StringBuilder, ChunkSizeChangesLaterGrowthOnly) {
    cStringBuilder b;
    b.Append(u"abc");
    b.ChunkSize(4);
    EXPECT_EQ(b.Capacity(), 8192);
    EXPECT_EQ(b.toString(), QString("abc"));

    cStringBuilder small;
    small.ChunkSize(4);
    small.Append(u"abcde");
    EXPECT_EQ(small.Capacity(), 8);
}

struct ChunkSizeCase {
    const char* name;
    int value;
    int error;  // 0: accepted
};

class StringBuilderChunkSize : public testing::TestWithParam<ChunkSizeCase> {};

TEST_P(StringBuilderChunkSize, AcceptsOneToMaximumOnly) {
    cStringBuilder b;
    b.Append(u"abc");
    if (GetParam().error == 0) {
        b.ChunkSize(GetParam().value);
        EXPECT_EQ(b.ChunkSize(), GetParam().value);
    } else {
        expectError(GetParam().error, [&] { b.ChunkSize(GetParam().value); });
        EXPECT_EQ(b.ChunkSize(), 8192);
    }
    EXPECT_EQ(b.toString(), QString("abc"));
    EXPECT_EQ(b.Capacity(), 8192);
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
        expectError(6, [&] { cStringBuilder::grownCapacity(c.needed, c.capacity, c.chunk); });
    } else {
        EXPECT_EQ(cStringBuilder::grownCapacity(c.needed, c.capacity, c.chunk), c.expected);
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
    cStringBuilder a;
    a.ChunkSize(16);
    a.Append(u"abc");
    cStringBuilder b = a;
    b.Append(u"d");
    EXPECT_EQ(a.toString(), QString("abc"));
    EXPECT_EQ(b.toString(), QString("abcd"));
    EXPECT_EQ(b.ChunkSize(), 16);
    cStringBuilder c = std::move(b);
    EXPECT_EQ(c.toString(), QString("abcd"));
    a = c;
    EXPECT_EQ(a.toString(), QString("abcd"));
}

}  // namespace
