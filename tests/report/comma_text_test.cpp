// The comma text of a comment: which lines are quoted, inner quotes doubled, the one-empty-line
// and no-lines cases; and the title's comment made from a comment file as the window and the
// command line both show it.
#include "report/comma_text.h"

#include "logging/cp1251.h"
#include "logging/report_comment.h"

#include <gtest/gtest.h>

namespace {

struct CommaCase {
    const char* name;
    QStringList lines;
    QString expected;
};

void PrintTo(const CommaCase& c, std::ostream* os)
{
    *os << c.name;
}

class CommaTextTest : public ::testing::TestWithParam<CommaCase> {};

TEST_P(CommaTextTest, JoinsLinesQuotingWhereNeeded)
{
    EXPECT_EQ(CommaText(GetParam().lines), GetParam().expected);
}

const QString Q = QStringLiteral("\"");

INSTANTIATE_TEST_SUITE_P(
    Lines, CommaTextTest,
    ::testing::Values(
        CommaCase{"NoLines", {}, QString()},
        CommaCase{"OneEmptyLine", {QString()}, QStringLiteral("\"\"")},
        CommaCase{"PlainWord", {QStringLiteral("Склад")}, QStringLiteral("Склад")},
        CommaCase{"LineWithBlank", {QStringLiteral("Склад 1")}, QStringLiteral("\"Склад 1\"")},
        CommaCase{"Placeholder", {QStringLiteral("Введите комментарий")}, QStringLiteral("\"Введите комментарий\"")},
        CommaCase{"TwoLinesOneQuoted", {QStringLiteral("Склад"), QStringLiteral("полка 3")},
                  QStringLiteral("Склад,\"полка 3\"")},
        CommaCase{"ThreePlainLines", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                  QStringLiteral("a,b,c")},
        CommaCase{"InnerQuoteDoubled", {QStringLiteral("a\"b")}, QStringLiteral("\"a\"\"b\"")},
        CommaCase{"OnlyQuotes", {QStringLiteral("\"\"")}, QStringLiteral("\"\"\"\"\"\"")},
        CommaCase{"Comma", {QStringLiteral("a,b")}, QStringLiteral("\"a,b\"")},
        CommaCase{"Tab", {QStringLiteral("a\tb")}, QStringLiteral("\"a\tb\"")},
        CommaCase{"ControlOne", {QString(QChar(1))}, Q + QChar(1) + Q},
        CommaCase{"ControlThirtyOne", {QStringLiteral("x") + QChar(31)}, Q + QStringLiteral("x") + QChar(31) + Q},
        CommaCase{"TrailingBlank", {QStringLiteral("word ")}, QStringLiteral("\"word \"")},
        CommaCase{"PunctuationAboveBlankStaysBare", {QStringLiteral("!#$%;'")}, QStringLiteral("!#$%;'")},
        CommaCase{"NoBreakSpaceIsNoBlank", {QStringLiteral("a") + QChar(0xA0) + QStringLiteral("b")},
                  QStringLiteral("a") + QChar(0xA0) + QStringLiteral("b")},
        // Only a comment of one empty line is marked; an empty line among others stays empty.
        CommaCase{"EmptyFirstOfTwo", {QString(), QStringLiteral("a")}, QStringLiteral(",a")},
        CommaCase{"EmptyLastOfTwo", {QStringLiteral("a"), QString()}, QStringLiteral("a,")},
        CommaCase{"TwoEmptyLines", {QString(), QString()}, QStringLiteral(",")},
        CommaCase{"QuotedAmongBare", {QStringLiteral("x"), QStringLiteral("say \"hi\""), QStringLiteral("y")},
                  QStringLiteral("x,\"say \"\"hi\"\"\",y")}),
    [](const ::testing::TestParamInfo<CommaCase>& info) { return std::string(info.param.name); });

// A comment file's text (Windows-1251, line breaks as written) and the comment the title shows.
struct TitleCase {
    const char* name;
    QString file;
    QString title;
};

void PrintTo(const TitleCase& c, std::ostream* os)
{
    *os << c.name;
}

class CommentTitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(CommentTitleTest, FromTheCommentFile)
{
    const std::optional<QByteArray> bytes = EncodeWindows1251(GetParam().file);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(CommentTitle(CommentLines(DecodeComment(*bytes))), GetParam().title);
}

const QString kPlaceholder = QStringLiteral("Введите комментарий");

INSTANTIATE_TEST_SUITE_P(
    Files, CommentTitleTest,
    ::testing::Values(
        TitleCase{"Empty", QString(), QString()},
        // The editor's placeholder, saved when the user only passed through it, is no comment.
        TitleCase{"Placeholder", kPlaceholder, QString()},
        TitleCase{"PlaceholderCrLf", kPlaceholder + QStringLiteral("\r\n"), QString()},
        TitleCase{"PlaceholderLf", kPlaceholder + QStringLiteral("\n"), QString()},
        // Beside other lines it is what the user wrote.
        TitleCase{"PlaceholderAmongLines", kPlaceholder + QStringLiteral("\r\nполка 3"),
                  QStringLiteral("\"Введите комментарий\",\"полка 3\"")},
        TitleCase{"PlaceholderWithBlankAfter", kPlaceholder + QStringLiteral(" "), QStringLiteral("\"Введите комментарий \"")},
        // A line break at the end starts no line: no trailing comma.
        TitleCase{"OneLine", QStringLiteral("склад"), QStringLiteral("склад")},
        TitleCase{"OneLineCrLf", QStringLiteral("склад\r\n"), QStringLiteral("склад")},
        TitleCase{"OneLineLf", QStringLiteral("склад\n"), QStringLiteral("склад")},
        TitleCase{"TwoLinesCrLf", QStringLiteral("склад\r\nполка 3\r\n"), QStringLiteral("склад,\"полка 3\"")},
        TitleCase{"TwoLinesLf", QStringLiteral("склад\nполка 3"), QStringLiteral("склад,\"полка 3\"")},
        // Only the last line break goes: an empty line before it stays a line.
        TitleCase{"EmptyLineBeforeTheEnd", QStringLiteral("склад\r\n\r\n"), QStringLiteral("склад,")},
        TitleCase{"OnlyALineBreak", QStringLiteral("\r\n"), QStringLiteral("\"\"")},
        TitleCase{"Blanks", QStringLiteral("   "), QStringLiteral("\"   \"")},
        TitleCase{"BlanksCrLf", QStringLiteral("   \r\n"), QStringLiteral("\"   \"")}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

}  // namespace
