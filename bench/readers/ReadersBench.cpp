// The readers of outside input on inputs of normal size and on the hostile inputs that once
// cost them far more than their size, side by side: the time of one reading and the memory
// it took at its peak. Each case runs in a child process of its own, so that its peak is its
// own: the child's peak resident memory (with that of the .xls reader's own child) less what
// the child held before reading. A case that passes 60 s or 8 GiB is stopped and shown so.
// Run by hand: build/bench/readers/bench_readers [case-name-filter]

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextDocument>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "framework/library/Exception.h"
#include "framework/library/HtmlToText.h"
#include "framework/ui/importexport/SpreadsheetImport.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Expression.h"
#include "platform/rtf/Rtf.h"
#include "tests/support/XlsxPackage.h"

namespace {

constexpr int kSecondsLimit = 60;
constexpr qint64 kMemoryLimit = qint64(8) << 30;

struct Case {
    const char* reader;
    const char* input;
    qint64 bytes;
    std::function<void()> read;  // one reading; what it throws is its answer
};

// An input the fuzz harnesses keep: "corpus/xls/clientes.xls", "hostile/rtf/ragged-table.rtf".
QString corpus(const char* path)
{
    return QStringLiteral(VARDECK_SOURCE_DIR "/fuzz/") + QLatin1String(path);
}

QByteArray corpusBytes(const char* path)
{
    QFile file(corpus(path));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return file.readAll();
}

void readRtf(const QByteArray& rtf)
{
    QTextDocument document;
    platform::readRtf(document, rtf);
    platform::rtfPlainText(document);
}

// A letter of about ten kilobytes: paragraphs, a table of 40 rows of 5 cells, a list.
QByteArray normalRtf()
{
    QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}";
    for (int p = 0; p < 20; ++p)
        rtf += "\\pard\\qj Par\\'e1grafo " + QByteArray::number(p) +
               " com {\\b negrito}, {\\i it\\'e1lico} e {\\cf1 cor}.\\par ";
    for (int r = 0; r < 40; ++r) {
        rtf += "\\trowd\\cellx1500\\cellx3000\\cellx4500\\cellx6000\\cellx7500 ";
        for (int c = 0; c < 5; ++c)
            rtf += "\\intbl " + QByteArray::number(r * 5 + c) + "\\cell ";
        rtf += "\\row ";
    }
    return rtf + "\\pard fim\\par}";
}

// A table of the ragged one's size read as it is meant: 25 rows of 63 cells.
QByteArray denseTable()
{
    QByteArray rtf = "{\\rtf1 ";
    for (int r = 0; r < 25; ++r)
        rtf += QByteArray("\\cell").repeated(63) + "\\row";
    return rtf + "}";
}

// Ten metafiles of 100 x 100 pixels.
QByteArray normalPictures()
{
    return "{\\rtf1 " +
           QByteArray("{\\pict\\emfblip\\picwgoal1500\\pichgoal1500 01}").repeated(10) + "}";
}

// An e-mail of about 190 kB: a table of 1,500 rows, styles, a script that is closed.
QByteArray normalHtml()
{
    QByteArray html =
        "<html><head><title>Relat\xc3\xb3rio</title><style>td{padding:2px}</style>"
        "<script>var a = 1 < 2;</script></head><body><p>Ol&aacute;,</p><table>";
    for (int r = 0; r < 1500; ++r)
        html += "<tr><td>" + QByteArray::number(r) + "</td><td>Produto " + QByteArray::number(r) +
                "</td><td>R$ 10,00</td><td>&nbsp;</td></tr>\n";
    return html + "</table><!-- fim --></body></html>";
}

void readHtml(const QByteArray& html)
{
    zol::htmlToPlainText(QString::fromUtf8(html));
}

void readSheet(const QString& path)
{
    try {
        zol::LePlanilha(path);
    } catch (const zol::Exception&) {
    }
}

// A dataset of records for the expressions.
std::unique_ptr<platform::DataSet> records(int count = 1000)
{
    auto ds = std::make_unique<platform::DataSet>(QStringLiteral("records"));
    ds->fieldDefs().add(QStringLiteral("CODIGO"), platform::FieldType::Integer);
    ds->fieldDefs().add(QStringLiteral("NOME"), platform::FieldType::String, 30);
    ds->open();
    for (int i = 0; i < count; ++i)
        ds->appendRecord({i, QStringLiteral("Nome %1").arg(i)});
    return ds;
}

// "A" for column 1, "AB" for 28.
QByteArray columnName(int column)
{
    QByteArray name;
    for (; column > 0; column = (column - 1) / 26)
        name.prepend(char('A' + (column - 1) % 26));
    return name;
}

// A sheet of `rows` rows, each `row`, written as it is compressed: files of millions of
// cells that take a few hundred kilobytes.
QString repeatedSheet(const QTemporaryDir& folder, const char* name, const QByteArray& row,
                      qint64 rows, const QByteArray& sharedStringsXml = {})
{
    const QString path = folder.filePath(QLatin1String(name));
    if (!testsupport::writeXlsx(path, testsupport::repeatedRows(row, rows), sharedStringsXml, true))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Compiled, and tested on every record.
void filter(platform::DataSet& ds, const QString& text)
{
    try {
        const auto expression =
            platform::Expression::compile(text, ds, platform::Expression::Mode::Condition);
        for (ds.first(); !ds.eof(); ds.next())
            expression->test();
    } catch (const platform::DataSetError&) {
    }
}

struct Measure {
    QString outcome;  // "" when it ran to the end
    double seconds = 0;
    double megabytes = 0;
};

Measure run(const Case& c)
{
    int fds[2];
    if (pipe(fds) != 0)
        qFatal("pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const rlimit space{rlim_t(kMemoryLimit), rlim_t(kMemoryLimit)};
        alarm(kSecondsLimit);
        setrlimit(RLIMIT_AS, &space);
        // A child starts with the resident memory of its parent: the peak less that is what
        // the reading took.
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        // The best of three readings (one when a reading takes more than a second).
        double best = 1e9;
        for (int i = 0; i < 3 && best > 0 && (i == 0 || best < 1); ++i) {
            const auto start = std::chrono::steady_clock::now();
            try {
                c.read();
            } catch (const std::bad_alloc&) {
                _exit(3);
            }
            best = std::min(
                best,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        rusage self{}, children{};
        getrusage(RUSAGE_SELF, &self);
        getrusage(RUSAGE_CHILDREN, &children);
        const double figures[2] = {
            best, double(std::max(self.ru_maxrss, children.ru_maxrss) - before.ru_maxrss) / 1024};
        if (write(fds[1], figures, sizeof figures) != sizeof figures)
            _exit(4);
        _exit(0);
    }
    close(fds[1]);
    double figures[2] = {0, 0};
    const bool answered = read(fds[0], figures, sizeof figures) == sizeof figures;
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Measure m;
    if (answered && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        m.seconds = figures[0];
        m.megabytes = figures[1];
    } else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
        m.outcome = QStringLiteral("> %1 s").arg(kSecondsLimit);
    } else {
        m.outcome = QStringLiteral("> %1 GiB").arg(kMemoryLimit >> 30);
    }
    return m;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QTemporaryDir folder;

    const QByteArray letter = normalRtf(), dense = denseTable(), pictures = normalPictures();
    const QByteArray ragged = corpusBytes("hostile/rtf/ragged-table.rtf");
    const QByteArray placeholders = corpusBytes("hostile/rtf/metafile-placeholders.rtf");
    const QByteArray mail = normalHtml();
    const QByteArray scripts = corpusBytes("hostile/html_to_text/scripts.html").mid(1);

    // A sheet of 2,000 rows of 10 columns, as a spreadsheet program writes it.
    QByteArray rows;
    for (int r = 1; r <= 2000; ++r) {
        rows += "<row r=\"" + QByteArray::number(r) + "\">";
        for (int c = 0; c < 10; ++c)
            rows += "<c r=\"" + QByteArray(1, char('A' + c)) + QByteArray::number(r) + "\"><v>" +
                    QByteArray::number(r * 10 + c) + "</v></c>";
        rows += "</row>";
    }
    const QString sheet = folder.filePath("normal.xlsx");
    testsupport::writeXlsx(sheet, testsupport::kWorksheetHead + rows + testsupport::kWorksheetTail);
    // The same sheet, 200,000 rows: a large file as a user imports it, for its memory a cell.
    QByteArray row = "<row>";
    for (int c = 0; c < 10; ++c)
        row += "<c><v>" + QByteArray::number(1000 + c) + "</v></c>";
    const QString large = repeatedSheet(folder, "large.xlsx", row + "</row>", 200'000);
    // Parts of about 256 MB: 16.4 million filled cells; 10.6 million filled cells, each after
    // 7 empty ones (85 million cells).
    const QString filled =
        repeatedSheet(folder, "filled.xlsx",
                      "<row>" + QByteArray("<c><v>1</v></c>").repeated(1000) + "</row>", 16'400);
    // One text of a megabyte shown by a million cells (a file of a few kilobytes): the text is
    // held once, however many cells show it.
    const QString shared =
        repeatedSheet(folder, "shared.xlsx",
                      "<row>" + QByteArray("<c t=\"s\"><v>0</v></c>").repeated(1000) + "</row>",
                      1000, "<sst><si><t>" + QByteArray(1 << 20, 'x') + "</t></si></sst>");
    QByteArray sparse = "<row>";
    for (int c = 8; c <= 8000; c += 8)
        sparse += "<c r=\"" + columnName(c) + "1\"><v>1</v></c>";
    const QString padded = repeatedSheet(folder, "padded.xlsx", sparse + "</row>", 10'600);

    std::shared_ptr<platform::DataSet> ds = records();
    QString either = QStringLiteral("CODIGO = -1");
    for (int i = 2; i <= 2500; ++i)
        either += QStringLiteral(" OR CODIGO = %1").arg(i * 7);
    const QString nesting = QString::fromLatin1(corpusBytes("hostile/expression/nesting"));
    const QString chain = QString::fromLatin1(corpusBytes("hostile/expression/chain"));
    // Text chains of 16,600 and 166,000 terms (the latter just under the 1,000,000 characters
    // a filter may have), on 100 records: their time a term should stay the same.
    std::shared_ptr<platform::DataSet> ds100 = records(100);
    const QString texts = QStringLiteral("NOME") + QStringLiteral(" + 'a'").repeated(16'600);
    const QString longTexts = QStringLiteral("NOME") + QStringLiteral(" + 'a'").repeated(166'000);

    const std::vector<Case> cases = {
        {"RTF, read and plain text", "letter of 40 x 5 table", letter.size(),
         [&] { readRtf(letter); }},
        {"RTF, read and plain text", "table of 25 x 63 cells", dense.size(),
         [&] { readRtf(dense); }},
        {"RTF, read and plain text", "ragged table (hostile)", ragged.size(),
         [&] { readRtf(ragged); }},
        {"RTF, read and plain text", "10 metafiles of 100 x 100", pictures.size(),
         [&] { readRtf(pictures); }},
        {"RTF, read and plain text", "10 metafiles of 4000 x 4000 (hostile)", placeholders.size(),
         [&] { readRtf(placeholders); }},
        {"HtmlToText", "e-mail with a table of 1,500 rows", mail.size(), [&] { readHtml(mail); }},
        {"HtmlToText", "24,000 unclosed <script> (hostile)", scripts.size(),
         [&] { readHtml(scripts); }},
        {".xlsx import", "2,000 rows x 10 columns", QFileInfo(sheet).size(),
         [&] { readSheet(sheet); }},
        {".xlsx import", "100 far empty rows (hostile)",
         corpusBytes("hostile/xlsx/far-rows.xlsx").size(),
         [&] { readSheet(corpus("hostile/xlsx/far-rows.xlsx")); }},
        {".xlsx import", "10,000 far empty cells (hostile)",
         corpusBytes("hostile/xlsx/far-columns.xlsx").size(),
         [&] { readSheet(corpus("hostile/xlsx/far-columns.xlsx")); }},
        {".xlsx import", "200,000 rows x 10 columns", QFileInfo(large).size(),
         [&] { readSheet(large); }},
        {".xlsx import", "16.4 million filled cells (hostile)", QFileInfo(filled).size(),
         [&] { readSheet(filled); }},
        {".xlsx import", "10.6 million cells after 7 empty (hostile)", QFileInfo(padded).size(),
         [&] { readSheet(padded); }},
        {".xlsx import", "1 MB text in 1 million cells (hostile)", QFileInfo(shared).size(),
         [&] { readSheet(shared); }},
        {".xls import", "two sheets of a few rows", corpusBytes("corpus/xls/clientes.xls").size(),
         [&] { readSheet(corpus("corpus/xls/clientes.xls")); }},
        {".xls import", "536 million strings claimed (hostile)",
         corpusBytes("hostile/xls/string-count.xls").size(),
         [&] { readSheet(corpus("hostile/xls/string-count.xls")); }},
        {"filter on 1,000 records", "2,500 OR terms", either.size(), [&] { filter(*ds, either); }},
        {"filter on 1,000 records", "12,000 nested ( (hostile)", nesting.size(),
         [&] { filter(*ds, nesting); }},
        {"filter on 1,000 records", "20,000-term sum (hostile)", chain.size(),
         [&] { filter(*ds, chain); }},
        {"filter on 100 records", "16,600-term text chain", texts.size(),
         [&] { filter(*ds100, texts); }},
        {"filter on 100 records", "166,000-term text chain (hostile)", longTexts.size(),
         [&] { filter(*ds100, longTexts); }},
    };

    std::printf("%-26s %-40s %10s %12s %12s\n", "reader", "input", "bytes", "time", "peak MB");
    std::fflush(stdout);
    for (const Case& c : cases) {
        if (!only.isEmpty() && !QString::fromLatin1(c.input).contains(only) &&
            !QString::fromLatin1(c.reader).contains(only))
            continue;
        const Measure m = run(c);
        const QString time =
            m.outcome.isEmpty()
                ? (m.seconds < 1 ? QStringLiteral("%1 ms").arg(m.seconds * 1000, 0, 'f', 1)
                                 : QStringLiteral("%1 s").arg(m.seconds, 0, 'f', 2))
                : m.outcome;
        const QString memory = m.outcome.isEmpty() ? QString::number(m.megabytes, 'f', 1) : "-";
        std::printf("%-26s %-40s %10lld %12s %12s\n", c.reader, c.input,
                    static_cast<long long>(c.bytes), qPrintable(time), qPrintable(memory));
        std::fflush(stdout);
    }
    return 0;
}
