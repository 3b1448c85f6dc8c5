// The HTML of e-mails read as plain text, and that text wrapped to a width.

#include "framework/library/HtmlToText.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int width = data[0] % 100;
    const QString html = QString::fromUtf8(fuzzing::bytesOf(data + 1, size - 1));
    const QString text = zol::htmlToPlainText(html);
    FUZZ_CHECK(!text.startsWith(u'\n') && !text.endsWith(u'\n'));
    FUZZ_CHECK(!text.contains(QStringLiteral("\n\n\n")));  // never two empty lines in a row
    const QString wrapped = zol::wrapLines(text, width);
    if (width > 0)
        for (const QString& line : wrapped.split(u'\n'))
            FUZZ_CHECK(line.size() <= width);
    return 0;
}
