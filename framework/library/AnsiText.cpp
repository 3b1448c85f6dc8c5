#include "framework/library/AnsiText.h"

namespace zol {
namespace {

const QString kAcentuadas = QStringLiteral("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ");
const QString kSemAcento = QStringLiteral("aaeouaoaeioucuAAEOUAOAEIOUCU");

QChar semAcento(QChar c)
{
    const qsizetype posicao = kAcentuadas.indexOf(c);
    return posicao < 0 ? c : kSemAcento.at(posicao);
}

// Blanks and control characters at both ends, as the platform's trim does.
QString aparado(const QString& texto)
{
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && texto.at(inicio).unicode() <= u' ')
        ++inicio;
    while (fim > inicio && texto.at(fim - 1).unicode() <= u' ')
        --fim;
    return texto.mid(inicio, fim - inicio);
}

}  // namespace

AnsiString TiraAcentoAnsi(const AnsiString& texto)
{
    static const AnsiString acentuadas = toAnsi(kAcentuadas);
    static const AnsiString semAcento = toAnsi(kSemAcento);
    AnsiString resultado = texto;
    for (char& byte : resultado) {
        const qsizetype posicao = acentuadas.indexOf(byte);
        if (posicao >= 0)
            byte = semAcento.at(posicao);
    }
    return resultado;
}

bool TextosIguais(const QString& a, const QString& b)
{
    // Compared as Unicode: characters outside the 8-bit code page keep their identity
    // instead of all turning into "?".
    const auto normal = [](const QString& texto) {
        QString resultado = aparado(texto);
        for (QChar& c : resultado)
            c = semAcento(c);
        return resultado.toUpper();
    };
    return normal(a) == normal(b);
}

bool TextoVazio(const QString& texto)
{
    return TextosIguais(texto, QString());
}

QString TrocaVirgPPto(const QString& texto)
{
    QString resultado = texto;
    return resultado.replace(u',', u'.');
}

int CopyChar(const AnsiString& texto, int posicao)
{
    if (posicao < 1 || posicao > texto.size())
        return 0;
    return static_cast<unsigned char>(texto.at(posicao - 1));
}

bool EstaNaLista(const QString& texto, const QStringList& lista)
{
    return lista.contains(aparado(texto));
}

}  // namespace zol
