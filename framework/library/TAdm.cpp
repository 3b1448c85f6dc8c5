#include "framework/library/TAdm.h"

namespace zol {
namespace {

// The character at the 1-based position, or none past the end.
QChar caractere(const QString& nome, int posicao)
{
    return posicao <= nome.size() ? nome.at(posicao - 1) : QChar();
}

bool ehDigito(QChar c)
{
    return c >= u'0' && c <= u'9';
}

}  // namespace

TAdm::TAdm(QObject* owner) : QObject(owner) {}

bool TAdm::Verificar(const QString& nome)
{
    return caractere(nome, 3) <= u'9' && caractere(nome, 4) <= u'9';
}

bool TAdm::Nivel_Acesso(int nivel, const QString& nome, platform::DataSetState estado)
{
    const QChar nivelExigido = caractere(nome, 3);
    const QChar emEdicao = caractere(nome, 4);
    // A missing character, a blank or a sign passes Verificar but is no level: refuse it
    // rather than read a number out of it.
    if (!Verificar(nome) || !ehDigito(nivelExigido) || !ehDigito(emEdicao))
        return false;
    if (nivel < nivelExigido.digitValue())
        return false;
    const int estadoExigido = estado == platform::DataSetState::Browse ? 0 : 1;
    return emEdicao.digitValue() == estadoExigido;
}

bool TAdm::Nivel_Acesso(const QString& nome, platform::DataSetState estado) const
{
    return Nivel_Acesso(FNivel, nome, estado);
}

void TAdm::LogSistema(int, const QString&, const QString&, int, platform::TDateTime, int) {}

}  // namespace zol
