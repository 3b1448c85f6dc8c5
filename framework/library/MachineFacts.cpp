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

QString& macGuardado()
{
    static QString mac;
    return mac;
}

std::function<QString()>& fonteMac()
{
    static std::function<QString()> fonte;
    return fonte;
}

std::function<bool()>& verificacaoConexao()
{
    static std::function<bool()> verificacao;
    return verificacao;
}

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

QString MacAddress()
{
    QString& mac = macGuardado();
    if (mac.isEmpty())
        mac = fonteMac() ? fonteMac()() : adapterAddress();
    return mac;
}

bool IsConnectedInternet()
{
    return verificacaoConexao() ? verificacaoConexao()() : hasNetworkConnection();
}

void setMacAddressSourceForTesting(std::function<QString()> source)
{
    fonteMac() = std::move(source);
    macGuardado().clear();
}

void setInternetConnectionCheckForTesting(std::function<bool()> check)
{
    verificacaoConexao() = std::move(check);
}

}  // namespace zol
