// Draws the latency-against-rate chart of bench_network's rate sweep: p50 and p99 of each
// topology, both axes logarithmic; runs that lost messages are marked with a cross.
//
//   bench_network_chart network.csv network.png

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// One accepted CSV row. The latencies are in microseconds, and both they and the rate are above
// zero in the points readCsv keeps, because the chart takes their logarithms.
struct Point {
    double rate = 0;
    double p50 = 0;
    double p99 = 0;
    bool lossy = false;
};

// Groups the sweep's rows by topology, each group in the order of the file. A file that does not
// open, a header without a needed column and a table with no usable row all give an empty map, so
// main has one case to handle.
std::map<QString, std::vector<Point>> readCsv(const QString& path)
{
    std::map<QString, std::vector<Point>> series;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return series;
    QTextStream in(&file);
    const QStringList header = in.readLine().split(',');
    // Columns are found by name, so their order in the file does not matter. An absent one gives
    // -1.
    const auto column = [&](const char* name) { return header.indexOf(QString::fromLatin1(name)); };
    const int run = column("run"), topology = column("topology"), rate = column("rate"),
              lost = column("lost"), p50 = column("p50_us"), p99 = column("p99_us");
    // The run column is left out of this test on purpose: without it, every row is taken as part
    // of the sweep.
    if (topology < 0 || rate < 0 || lost < 0 || p50 < 0 || p99 < 0)
        return series;
    while (!in.atEnd()) {
        // A plain split with no support for quotes: a field with a comma in it changes the count,
        // and the row is then skipped.
        const QStringList f = in.readLine().split(',');
        // The flat-out runs are no point of the rate sweep.
        if (f.size() != header.size() || (run >= 0 && f[run] != QLatin1String("sweep")))
            continue;
        Point p{f[rate].toDouble(), f[p50].toDouble(), f[p99].toDouble(),
                f[lost].toLongLong() != 0};
        if (p.rate > 0 && p.p50 > 0 && p.p99 > 0)
            series[f[topology]].push_back(p);
    }
    return series;
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt reads this variable when the application object is built, so it has to be set before
    // that. The offscreen platform needs no display; a platform the user has chosen is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Drawing text needs the application object for its fonts. It also removes Qt's own options
    // from argc, which is why the arguments are counted after it.
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_network_chart RESULTS.csv CHART.png\n");
        return 2;
    }
    const auto series = readCsv(QString::fromLocal8Bit(argv[1]));
    if (series.empty()) {
        std::fprintf(stderr, "bench_network_chart: no results in %s\n", argv[1]);
        return 1;
    }

    // The extremes start beyond any real value so that the first point replaces them. Only p50 can
    // set the lower latency bound and only p99 the upper one, which relies on p50 not exceeding
    // p99 in a row.
    double minRate = 1e18, maxRate = 0, minLatency = 1e18, maxLatency = 0;
    for (const auto& [name, points] : series)
        for (const Point& p : points) {
            minRate = std::min(minRate, p.rate);
            maxRate = std::max(maxRate, p.rate);
            minLatency = std::min(minLatency, p.p50);
            maxLatency = std::max(maxLatency, p.p99);
        }
    // The axes are widened to whole decades, held as exponents: rates from 1000 to 80000 give x0 =
    // 3 and x1 = 5, an axis from 1k to 100k.
    const double x0 = std::floor(std::log10(minRate)), x1 = std::ceil(std::log10(maxRate));
    const double y0 = std::floor(std::log10(minLatency)), y1 = std::ceil(std::log10(maxLatency));

    const QSize size(1200, 760);
    // The plot ends at x = 1010, leaving 190 pixels at the right for the legend, whose text box
    // (62 + 128) uses them to the edge.
    const QRectF plot(110, 70, 900, 600);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(15);
    painter.setFont(font);

    // Rate to pixel column. With x0 = 3 and x1 = 5, a rate of 10000 lies halfway: 110 + 1/2 * 900
    // = 560.
    const auto px = [&](double rate) {
        return plot.left() + (std::log10(rate) - x0) / (x1 - x0) * plot.width();
    };
    // Latency to pixel row, subtracted from the bottom because image rows grow downwards. With y0
    // = 2 and y1 = 6, 10000 us lies at 670 - 2/4 * 600 = 370.
    const auto py = [&](double us) {
        return plot.bottom() - (std::log10(us) - y0) / (y1 - y0) * plot.height();
    };

    // Grid: decades and their 2 and 5 steps.
    painter.setPen(QPen(QColor(225, 225, 225), 1));
    // The exponents are whole numbers, so stepping a double by one reaches x1 exactly. The last
    // decade contributes just its first line; its 2 and 5 steps would fall outside the plot and
    // are skipped.
    for (double e = x0; e <= x1; ++e)
        for (double m : {1.0, 2.0, 5.0}) {
            const double v = m * std::pow(10, e);
            if (std::log10(v) <= x1)
                painter.drawLine(QPointF(px(v), plot.top()), QPointF(px(v), plot.bottom()));
        }
    for (double e = y0; e <= y1; ++e)
        for (double m : {1.0, 2.0, 5.0}) {
            const double v = m * std::pow(10, e);
            if (std::log10(v) <= y1)
                painter.drawLine(QPointF(plot.left(), py(v)), QPointF(plot.right(), py(v)));
        }
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawRect(plot);
    for (double e = x0; e <= x1; ++e)
        for (double m : {1.0, 2.0, 5.0}) {
            const double v = m * std::pow(10, e);
            if (std::log10(v) > x1)
                continue;
            // 20000 becomes "20k", while 500 stays as it is.
            const QString label =
                v >= 1000 ? QStringLiteral("%1k").arg(v / 1000) : QString::number(v);
            painter.drawText(QRectF(px(v) - 40, plot.bottom() + 6, 80, 20), Qt::AlignHCenter,
                             label);
        }
    for (double e = y0; e <= y1; ++e)
        for (double m : {1.0, 2.0, 5.0}) {
            const double v = m * std::pow(10, e);
            if (std::log10(v) > y1)
                continue;
            const QString label =
                v >= 1000 ? QStringLiteral("%1 ms").arg(v / 1000) : QStringLiteral("%1 us").arg(v);
            painter.drawText(QRectF(0, py(v) - 10, plot.left() - 8, 20),
                             Qt::AlignRight | Qt::AlignVCenter, label);
        }
    painter.drawText(QRectF(plot.left(), plot.bottom() + 30, plot.width(), 20), Qt::AlignHCenter,
                     QStringLiteral("offered rate, messages per second (all pairs)"));
    font.setPixelSize(18);
    painter.setFont(font);
    painter.drawText(
        QRectF(0, 15, size.width(), 30), Qt::AlignHCenter,
        QStringLiteral(
            "Publish-to-receive latency against rate (p50 dashed, p99 solid; x: messages lost)"));
    font.setPixelSize(15);
    painter.setFont(font);

    // Where the benchmark calls a rate overloaded.
    if (std::log10(100'000.0) <= y1) {
        painter.setPen(QPen(QColor(150, 150, 150), 1.2, Qt::DotLine));
        painter.drawLine(QPointF(plot.left(), py(100'000)), QPointF(plot.right(), py(100'000)));
        painter.drawText(QRectF(plot.left() + 8, py(100'000) - 22, 400, 20),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("p99 100 ms: above it a rate counts as not carried"));
    }

    // The keys have to match the topology names in the CSV. A name not listed here is still drawn,
    // in magenta.
    const std::map<QString, QColor> colours = {
        {QStringLiteral("direct"), QColor(120, 120, 120)},
        {QStringLiteral("bridge"), QColor(214, 96, 30)},
        {QStringLiteral("bridge-nodelay"), QColor(40, 150, 60)},
        {QStringLiteral("router"), QColor(30, 100, 200)}};
    double legendY = plot.top() + 10;
    for (const auto& [name, points] : series) {
        const auto it = colours.find(name);
        const QColor colour = it != colours.end() ? it->second : QColor(Qt::darkMagenta);
        for (bool p99 : {false, true}) {
            QPainterPath path;
            // The line joins the points as the rows came; nothing here sorts them by rate.
            for (size_t i = 0; i < points.size(); ++i) {
                const QPointF at(px(points[i].rate), py(p99 ? points[i].p99 : points[i].p50));
                if (i == 0)
                    path.moveTo(at);
                else
                    path.lineTo(at);
            }
            painter.setPen(QPen(colour, 2.2, p99 ? Qt::SolidLine : Qt::DashLine));
            // drawPath also fills with the current brush, which would close the curve into a
            // coloured area.
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
            for (const Point& p : points) {
                const QPointF at(px(p.rate), py(p99 ? p.p99 : p.p50));
                // The markers get a solid pen of their own, or those on the p50 curve would be
                // dashed like its line.
                painter.setPen(QPen(colour, 2));
                if (p.lossy) {
                    painter.drawLine(at + QPointF(-6, -6), at + QPointF(6, 6));
                    painter.drawLine(at + QPointF(-6, 6), at + QPointF(6, -6));
                } else {
                    painter.setBrush(colour);
                    painter.drawEllipse(at, 3.5, 3.5);
                    painter.setBrush(Qt::NoBrush);
                }
            }
        }
        // One legend entry serves both curves of a topology, since the title explains the dashes.
        painter.setPen(QPen(colour, 3));
        painter.drawLine(QPointF(plot.right() + 20, legendY + 10),
                         QPointF(plot.right() + 55, legendY + 10));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(plot.right() + 62, legendY, 128, 20),
                         Qt::AlignLeft | Qt::AlignVCenter, name);
        legendY += 28;
    }
    // The painter has to let go of the image before it is saved.
    painter.end();
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "bench_network_chart: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
