// The plain text of an e-mail's HTML: what a reader sees, and openings that are never closed
// (read as text, in one pass however many there are).

#include <gtest/gtest.h>

#include <QStringList>

#include "framework/library/HtmlToText.h"

using zol::htmlToPlainText;
using zol::wrapLines;

TEST(HtmlToText, ReadsAsABrowserShowsIt)
{
    const struct {
        const char* html;
        const char* text;
    } cases[] = {
        {"<p>Olá,</p><p>segue   o\n relatório.</p>", "Olá,\n\nsegue o relatório."},
        {"<html><head><title>T</title><style>p{}</style></head><body>a<br>b<BR/>c</body>",
         "a\nb\nc"},
        {"x<script type='t'>if (a < b) {}</script >y<SCRIPT>z</script>w", "xyw"},
        {"a<!-- <p>nada</p> -->b", "ab"},
        {"<table><tr><td>1</td><th>2</th></tr><tr><td>3</td></tr></table>", "1  2\n\n3"},
        {"&lt;b&gt; &amp; &#65;&#x42; &eacute; &nbsp;x &bogus; &#0;",
         "<b> & AB é \u00A0x &bogus; &#0;"},
        {"<p>um</p><p></p><p></p><p></p><p>dois</p>", "um\n\ndois"},
        {"<headline>h</headline><a_b>c", "h<a_b>c"},
        {"<!DOCTYPE html><?xml x?></_x>fim", "fim"},
        {"a < b > c", "a < b > c"},
        {"<b", "<b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(htmlToPlainText(QString::fromUtf8(c.html)), QString::fromUtf8(c.text));
    }
}

TEST(HtmlToText, OpeningsNeverClosedAreText)
{
    // Each of these openings looked for its close to the end of the text: 96 kB of them took
    // half a second, 192 kB three and a half.
    const int n = 24'000;
    EXPECT_EQ(htmlToPlainText(QStringLiteral("<script>").repeated(n)), QString());
    EXPECT_EQ(htmlToPlainText(QStringLiteral("<script>").repeated(n) + "a</script>b"), "b");
    EXPECT_EQ(htmlToPlainText(QStringLiteral("<style x").repeated(n)),
              QStringLiteral("<style x").repeated(n));
    EXPECT_EQ(htmlToPlainText(QStringLiteral("<!--").repeated(n)),
              QStringLiteral("<!--").repeated(n));
    EXPECT_EQ(htmlToPlainText(QStringLiteral("<a").repeated(n)), QStringLiteral("<a").repeated(n));
    EXPECT_EQ(htmlToPlainText(QStringLiteral("<!--<title>").repeated(n)), QString());
}

TEST(HtmlToText, WrapsAtTheLastBlankWithinTheWidth)
{
    EXPECT_EQ(wrapLines("um dois três quatro", 8), "um dois\ntrês\nquatro");
    EXPECT_EQ(wrapLines("abcdefghij", 4), "abcd\nefgh\nij");
    EXPECT_EQ(wrapLines("abc def\nghi", 0), "abc def\nghi");
    // A long line without blanks, cut into lines of one: each cut is its own work.
    const QString longLine(200'000, u'x');
    const QStringList lines = wrapLines(longLine, 1).split(u'\n');
    EXPECT_EQ(lines.size(), 200'000);
    EXPECT_EQ(lines.last(), "x");
}
