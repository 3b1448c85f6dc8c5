#include "framework/library/MachineFacts.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

namespace zol {
namespace {

QString adapterAddress()
{
    const QDir interfaces(QStringLiteral("/sys/class/net"));
    QStringList fisicas, virtuais;
    for (const QString& nome :
         interfaces.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        if (nome == u"lo")
            continue;
        (QFileInfo::exists(interfaces.filePath(nome + QStringLiteral("/device"))) ? fisicas
                                                                                  : virtuais)
            << nome;
    }
    for (const QString& nome : fisicas + virtuais) {
        QFile arquivo(interfaces.filePath(nome + QStringLiteral("/address")));
        if (!arquivo.open(QIODevice::ReadOnly))
            continue;
        const QString endereco = QString::fromLatin1(arquivo.readAll()).trimmed().toUpper();
        const QStringList bytes = endereco.split(u':');
        if (bytes.size() != 6 || endereco == u"00:00:00:00:00:00")
            continue;
        return bytes.join(u'-');
    }
    return {};
}

bool hasNetworkConnection()
{
    ifaddrs* lista = nullptr;
    if (getifaddrs(&lista) != 0)
        return false;
    bool conectado = false;
    for (const ifaddrs* item = lista; item && !conectado; item = item->ifa_next) {
        if (!item->ifa_addr || (item->ifa_flags & IFF_LOOPBACK))
            continue;
        const int familia = item->ifa_addr->sa_family;
        conectado = (item->ifa_flags & IFF_UP) && (item->ifa_flags & IFF_RUNNING) &&
                    (familia == AF_INET || familia == AF_INET6);
    }
    freeifaddrs(lista);
    return conectado;
}

}  // namespace

QString GetComputerName()
{
    return QSysInfo::machineHostName();
}

QString MacAddressSource::address() const
{
    if (kept_.isEmpty())
        kept_ = ask_ ? ask_() : adapterAddress();
    return kept_;
}

QString MacAddress()
{
    return macAddressSourceHook()->address();
}

bool IsConnectedInternet()
{
    const auto& verificacao = internetConnectionCheckHook().get();
    return verificacao ? verificacao() : hasNetworkConnection();
}

platform::Hook<MacAddressSource>& macAddressSourceHook()
{
    static platform::Hook<MacAddressSource> hook;
    return hook;
}

platform::Hook<std::function<bool()>>& internetConnectionCheckHook()
{
    static platform::Hook<std::function<bool()>> hook;
    return hook;
}

}  // namespace zol
