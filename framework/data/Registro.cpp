#include "framework/data/Registro.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/ini/IniFile.h"

namespace zol {
namespace {

QString secao(const QString& chavePrimaria, const QString& sessao)
{
    QString caminho = chavePrimaria;
    caminho.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (caminho.endsWith(QLatin1Char('\\')))
        caminho.chop(1);
    while (caminho.startsWith(QLatin1Char('\\')))
        caminho.remove(0, 1);
    return sessao.isEmpty() ? caminho : caminho + QLatin1Char('\\') + sessao;
}

}  // namespace

QString TRegistro::arquivo()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("zol/registro.ini"));
}

void TRegistro::Write()
{
    QDir().mkpath(QFileInfo(arquivo()).path());
    platform::IniFile(arquivo()).WriteString(secao(ChavePrimaria, Sessao), Chave, Valor);
}

QString TRegistro::Ler()
{
    Valor = platform::IniFile(arquivo()).ReadString(secao(ChavePrimaria, Sessao), Chave, QString());
    return Valor;
}

void TRegistro::Grava(const QString& zChavePrimaria, const QString& zChave, const QString& zValor,
                      const QString& zSessao)
{
    ChavePrimaria = zChavePrimaria;
    Chave = zChave;
    Valor = zValor;
    Sessao = zSessao;
    Write();
}

QString TRegistro::Ler(const QString& zChavePrimaria, const QString& zChave, const QString& zSessao)
{
    ChavePrimaria = zChavePrimaria;
    Chave = zChave;
    Sessao = zSessao;
    return Ler();
}

}  // namespace zol
