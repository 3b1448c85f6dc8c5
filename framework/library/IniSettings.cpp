#include "framework/library/IniSettings.h"

#include <QDir>

#include "platform/ini/IniFile.h"

namespace zol {
namespace {

QString caminho(const QString& pasta, const QString& arquivo)
{
    return pasta.isEmpty() ? arquivo : QDir(pasta).filePath(arquivo);
}

}  // namespace

void INIGravaString(const QString& sessao, const QString& chave, const QString& valor,
                    const QString& pasta, const QString& arquivo)
{
    platform::IniFile(caminho(pasta, arquivo)).WriteString(sessao, chave, valor);
}

QVariant INILeString(const QString& sessao, const QString& chave, const QString& padrao,
                     const QString& pasta, const QString& arquivo)
{
    return platform::IniFile(caminho(pasta, arquivo)).ReadString(sessao, chave, padrao);
}

QStringList RetornaStringFormatBoolean(const QString& sessao, const QString& caminhoIni)
{
    return platform::IniFile(caminhoIni).ReadSection(sessao);
}

}  // namespace zol
