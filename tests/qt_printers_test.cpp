// What a failing comparison of Qt strings shows: the text itself, quoted, with whatever could
// hide in it (line breaks, blanks at the end, bytes that are no text) made visible.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

TEST(QtPrinters, StringsShowTheirText)
{
    struct Case {
        QString text;
        const char* shown;
    };
    const Case cases[] = {
        {QStringLiteral("Сохранить отчет ?"), "\"Сохранить отчет ?\""},
        {QStringLiteral("45,2 \n"), "\"45,2 \\n\""},
        {QStringLiteral("a\t\"b\"\\"), "\"a\\t\\\"b\\\"\\\\\""},
        {QString(QChar(0x01)), "\"\\x01\""},
        {QStringLiteral(""), "\"\""},
        {QString(), "null QString"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(::testing::PrintToString(c.text), c.shown);
}

TEST(QtPrinters, BytesAndListsShowTheirText)
{
    EXPECT_EQ(::testing::PrintToString(QByteArray("AB\x00\xFF", 4)), "\"AB\\x00\\xFF\"");
    EXPECT_EQ(::testing::PrintToString(QStringList{QStringLiteral("COM1"), QStringLiteral("/dev/ttyS0")}),
              "{ \"COM1\", \"/dev/ttyS0\" }");
    EXPECT_EQ(::testing::PrintToString(QStringList()), "{}");
}
