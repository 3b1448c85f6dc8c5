#include "service/runtime/LogWriteFailures.h"

#include <cstdio>

#include "service/runtime/LogSpaceGuard.h"

namespace vardeck {

LogWriteFailures::LogWriteFailures(QString subject) : subject_(std::move(subject)) {}

LogWriteFailures::~LogWriteFailures()
{
    if (unreported_ > 0)
        report(QStringLiteral("%1 (linhas não gravadas: %2)")
                   .arg(lastError_, QString::number(unreported_)));
}

void LogWriteFailures::failed(const QString& error, qint64 lines, qint64 nowMs,
                              std::chrono::milliseconds reportInterval)
{
    lastFailureMs_ = nowMs;
    lost(error, lines, nowMs, reportInterval);
}

void LogWriteFailures::lost(const QString& error, qint64 lines, qint64 nowMs,
                            std::chrono::milliseconds reportInterval)
{
    lost_ += lines;
    unreported_ += lines;
    lastError_ = error;
    if (lastReportMs_ != kNever && !intervalPassed(lastReportMs_, nowMs, reportInterval))
        return;
    report(QStringLiteral("%1 (linhas não gravadas: %2)").arg(error, QString::number(unreported_)));
    unreported_ = 0;
    lastReportMs_ = nowMs;
    toldOfThese_ = true;
}

bool LogWriteFailures::pausing(qint64 nowMs, std::chrono::milliseconds retryInterval) const
{
    return lost_ > 0 && lastFailureMs_ != kNever &&
           !intervalPassed(lastFailureMs_, nowMs, retryInterval);
}

std::optional<qint64> LogWriteFailures::succeeded()
{
    if (lost_ == 0)
        return std::nullopt;
    const qint64 lost = std::exchange(lost_, 0);
    lastFailureMs_ = kNever;
    if (toldOfThese_) {
        // The total covers what the last report had not told yet.
        report(QStringLiteral("%1 voltou a ser gravado (linhas não gravadas desde o erro: %2)")
                   .arg(subject_, QString::number(lost)));
        unreported_ = 0;
        toldOfThese_ = false;
    }
    return lost;
}

void LogWriteFailures::report(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

}  // namespace vardeck
