#include "service/runtime/LogSpaceGuard.h"

#include <sys/statvfs.h>

#include <QFile>
#include <algorithm>

namespace vardeck {
namespace {

std::optional<FreeSpace> systemFreeSpace(const QString& folder)
{
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return std::nullopt;
    const auto unit = qint64(fs.f_frsize ? fs.f_frsize : fs.f_bsize);
    return FreeSpace{qint64(fs.f_bavail) * unit, qint64(fs.f_blocks) * unit};
}

qint64 limitFor(const FreeSpace& space, const LogSpaceLimits& limits)
{
    const qint64 share = space.Total / 100 * std::clamp(limits.MinimumFreePercent, 0, 100);
    return std::max({limits.MinimumFreeBytes, share, qint64(0)});
}

qint64 megabytes(qint64 bytes)
{
    return bytes >> 20;
}

}  // namespace

platform::Hook<FreeSpaceQuery>& freeSpaceQueryHook()
{
    static platform::Hook<FreeSpaceQuery> hook;
    return hook;
}

std::optional<FreeSpace> freeSpaceOf(const QString& folder)
{
    const FreeSpaceQuery& query = freeSpaceQueryHook().get();
    return query ? query(folder) : systemFreeSpace(folder);
}

bool intervalPassed(qint64 sinceMs, qint64 nowMs, std::chrono::milliseconds interval)
{
    return nowMs < sinceMs || nowMs - sinceMs >= interval.count();
}

bool LogSpaceGuard::admits(bool receivedMessage, const QString& folder,
                           const LogSpaceLimits& limits, qint64 nowMs,
                           std::optional<Notice>& notice)
{
    // The clock is read for the line's stamp anyway; the file system only now and then.
    if (lastLookMs_ == kNever || intervalPassed(lastLookMs_, nowMs, limits.CheckInterval))
        notice = look(folder, limits, nowMs);
    if (!leavingOut_)
        return true;
    if (receivedMessage)
        ++leftOut_;
    if (!notice && intervalPassed(lastNoticeMs_, nowMs, limits.ReportInterval)) {
        lastNoticeMs_ = nowMs;
        notice =
            Notice{shortOfSpace(folder) +
                   QStringLiteral("%1 mensagens recebidas não gravadas até agora.").arg(leftOut_)};
    }
    return !receivedMessage;
}

std::optional<LogSpaceGuard::Notice> LogSpaceGuard::look(const QString& folder,
                                                         const LogSpaceLimits& limits, qint64 nowMs)
{
    lastLookMs_ = nowMs;
    const std::optional<FreeSpace> space = freeSpaceOf(folder);
    if (!space)
        return std::nullopt;  // a folder not made yet: the writer makes it, or says why not
    lastSeen_ = *space;
    lastLimit_ = limitFor(*space, limits);
    if (!leavingOut_ && space->Available < lastLimit_) {
        leavingOut_ = true;
        leftOut_ = 0;
        lastNoticeMs_ = nowMs;
        return Notice{shortOfSpace(folder) +
                      QStringLiteral("As mensagens recebidas deixam de ser gravadas no log até "
                                     "que haja espaço.")};
    }
    if (leavingOut_ && space->Available >= lastLimit_ + lastLimit_ / 10) {
        leavingOut_ = false;
        return Notice{QStringLiteral("[info] Espaço livre para o log recuperado em \"%1\": %2 MB "
                                     "livres. As mensagens recebidas voltam a ser gravadas no "
                                     "log; %3 não foram gravadas.")
                          .arg(folder, QString::number(megabytes(space->Available)),
                               QString::number(leftOut_)),
                      false};
    }
    return std::nullopt;
}

QString LogSpaceGuard::shortOfSpace(const QString& folder) const
{
    return QStringLiteral(
               "[warning] Pouco espaço livre para o log em \"%1\": %2 MB livres, "
               "mínimo de %3 MB. ")
        .arg(folder, QString::number(megabytes(lastSeen_.Available)),
             QString::number(megabytes(lastLimit_)));
}

}  // namespace vardeck
