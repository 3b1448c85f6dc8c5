// Cost of one day-log line against the simple form that opens, appends and closes the day
// file for every line, and what the free-space guard adds to a received-message line (it
// looks at the disk once a second). The log writes in a thread of its own: the times are the
// process's CPU time, its writer's included, and the log is waited for every 1,000 lines, so
// that none is dropped for a disk that does not keep up. Run by hand: ./bench_register_log
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <string>

#include "service/runtime/RegisterLog.h"

namespace {

const QString kLine =
    QStringLiteral("Mensagem recebida: 1.0|ABCDEFGHIJKLMNO|ORIGEM|DESTINO|||chat|msg|||||olá");

using LogCall = void (vardeck::TRegisterLog::*)(const QString&, vardeck::TColor);

void logLines(benchmark::State& state, LogCall log)
{
    QTemporaryDir dir;
    vardeck::TRegisterLog::i()->SetProperties(nullptr, dir.path(), "ZOLRouter", 30);
    int sinceFlush = 0;
    for (auto _ : state) {
        (vardeck::TRegisterLog::i().get()->*log)(kLine, vardeck::clBlack);
        if (++sinceFlush == 1000) {
            vardeck::TRegisterLog::i()->Flush();
            sinceFlush = 0;
        }
    }
    vardeck::TRegisterLog::i()->Flush();
    vardeck::TRegisterLog::myFree();
}

void DayLog(benchmark::State& state)
{
    logLines(state, &vardeck::TRegisterLog::Log);
}
BENCHMARK(DayLog)->MeasureProcessCPUTime();

// The same line as a received message, under the production free-space limits.
void DayLogReceivedMessage(benchmark::State& state)
{
    logLines(state, &vardeck::TRegisterLog::LogReceivedMessage);
}
BENCHMARK(DayLogReceivedMessage)->MeasureProcessCPUTime();

void OpenAppendClosePerLine(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ZOLRouter_peer.log");
    for (auto _ : state) {
        if (!QDir(dir.path()).exists())
            QDir().mkpath(dir.path());
        QFile file(path);
        const bool existed = file.exists();
        if (!existed)
            vardeck::TRegisterLog::LoadDirectorySorted(dir.path(), "ZOLRouter*.log");
        file.open(QIODevice::WriteOnly | QIODevice::Append);
        file.write(("07/03 18:53:07  " + kLine).toUtf8() + "\r\n");
        file.close();
    }
}
BENCHMARK(OpenAppendClosePerLine)->MeasureProcessCPUTime();

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            perLine[run.run_name.function_name] = run.GetAdjustedCPUTime();
    }
    std::map<std::string, double> perLine;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.perLine.count("DayLog") && reporter.perLine.count("OpenAppendClosePerLine"))
        std::printf("open-append-close per line / day log: %.2fx\n",
                    reporter.perLine["OpenAppendClosePerLine"] / reporter.perLine["DayLog"]);
    if (reporter.perLine.count("DayLog") && reporter.perLine.count("DayLogReceivedMessage"))
        std::printf("received-message line / day log line: %.2fx\n",
                    reporter.perLine["DayLogReceivedMessage"] / reporter.perLine["DayLog"]);
    benchmark::Shutdown();
    return 0;
}
