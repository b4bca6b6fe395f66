/*
 * Compares rendered HTML with expected text for the GitHub dialect, mostly through the public
 * converter, and pins down when a result is null rather than merely empty.
 */
#include "Markdown2Html.h"
#include "Markdown2HtmlParser.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

TEST(Markdown2HtmlTest, RendersGitHubDialect)
{
    // Whole outputs are compared, including the closing line feed. A bare www address gains an
    // http prefix and a mail address a mailto one, while raw HTML stays unescaped. The last case
    // spells its UTF-8 bytes as escapes, so the source file's encoding cannot alter it.
    const QList<QPair<QString, QString>> cases = {
        {"**bold**", "<p><strong>bold</strong></p>\n"},
        {"~~gone~~", "<p><del>gone</del></p>\n"},
        {"see www.example.com now", "<p>see <a href=\"http://www.example.com\">www.example.com</a> now</p>\n"},
        {"mail a@example.com", "<p>mail <a href=\"mailto:a@example.com\">a@example.com</a></p>\n"},
        {"go https://example.com/x", "<p>go <a href=\"https://example.com/x\">https://example.com/x</a></p>\n"},
        {"<b>raw</b>", "<p><b>raw</b></p>\n"},
        {QString::fromUtf8("gr\xc3\xbc\xc3\x9f \xe6\x97\xa5"), QString::fromUtf8("<p>gr\xc3\xbc\xc3\x9f \xe6\x97\xa5</p>\n")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Markdown2Html::convert(c.first), c.second) << c.first.toStdString();
}

TEST(Markdown2HtmlTest, TablesAndTaskLists)
{
    const QString table = Markdown2Html::convert("| a | b |\n|---|---|\n| 1 | 2 |\n");
    EXPECT_TRUE(table.startsWith("<table>")) << table.toStdString();
    EXPECT_TRUE(table.contains("<td>1</td>"));

    const QString tasks = Markdown2Html::convert("- [x] done\n- [ ] open\n");
    EXPECT_TRUE(tasks.contains("<li class=\"task-list-item\"><input type=\"checkbox\" "
                               "class=\"task-list-item-checkbox\" disabled checked>done</li>"))
        << tasks.toStdString();
    // The open item's tag ends right after "disabled", which shows that "checked" is absent.
    EXPECT_TRUE(tasks.contains("disabled>open</li>")) << tasks.toStdString();
}

TEST(Markdown2HtmlTest, EmptyTextGivesNullString)
{
    EXPECT_TRUE(Markdown2Html::convert(QString()).isNull());
    EXPECT_TRUE(Markdown2Html::convert("").isNull());
    // The parser is also called directly, to test its own guard.
    EXPECT_TRUE(markdown_kit_impl::Markdown2HtmlParser::parse(QByteArray()).isNull());
    // Blank input still goes through md4c and renders nothing, which is not null.
    EXPECT_FALSE(Markdown2Html::convert(" ").isNull());
}
