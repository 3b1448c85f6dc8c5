#include "framework/library/TextRoutines.h"

#include <cmath>

#include "framework/library/Messages.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/Windows1252.h"

namespace zol {
namespace {

const QChar kBlank(' ');

QString removeAll(QString texto, const QString& caracteres)
{
    texto.removeIf([&](QChar c) { return caracteres.contains(c); });
    return texto;
}

}  // namespace

int ASC(const QString& texto)
{
    if (texto.isEmpty())
        return 0;
    const int code = platform::windows1252Code(texto.toUcs4().constFirst());
    return code < 0 ? '?' : code;
}

QString Left(const QString& texto, int quantidade)
{
    return quantidade <= 0 ? QString() : texto.left(quantidade);
}

QString Right(const QString& texto, int quantidade)
{
    return quantidade <= 0 ? QString() : texto.right(quantidade);
}

QString SubStr(const QString& texto, int inicio, int quantidade)
{
    if (quantidade <= 0)
        return {};
    return texto.mid(std::max(inicio, 1) - 1, quantidade);
}

int Len(const QString& texto)
{
    return static_cast<int>(texto.size());
}

bool Empty(const QString& texto)
{
    return std::all_of(texto.begin(), texto.end(), [](QChar c) { return c == kBlank; });
}

QString Lower(const QString& texto)
{
    QString out = texto;
    for (QChar& c : out) {
        if (c >= QChar('A') && c <= QChar('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return out;
}

QString Upper(const QString& texto)
{
    QString out = texto;
    for (QChar& c : out) {
        if (c >= QChar('a') && c <= QChar('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    }
    return out;
}

QString Maiusculo(const QString& texto)
{
    return texto.toUpper();
}

QString Minusculo(const QString& texto)
{
    return texto.toLower();
}

QString Alltrim(const QString& texto)
{
    return TiraCaracter(texto, kBlank);
}

QString Rtrim(const QString& texto)
{
    qsizetype end = texto.size();
    while (end > 0 && texto.at(end - 1) == kBlank)
        --end;
    return texto.left(end);
}

QString Ltrim(const QString& texto)
{
    qsizetype start = 0;
    while (start < texto.size() && texto.at(start) == kBlank)
        ++start;
    return texto.mid(start);
}

int BuscaDireita(QChar caracter, const QString& texto)
{
    return static_cast<int>(texto.lastIndexOf(caracter)) + 1;
}

QString SubstituiTexto(const QString& texto, const QString& busca, const QString& troca)
{
    if (busca.isEmpty())
        return texto;
    QString out;
    qsizetype from = 0;
    for (qsizetype at = texto.indexOf(busca); at >= 0; at = texto.indexOf(busca, from)) {
        out += QStringView(texto).mid(from, at - from);
        out += troca;
        from = at + busca.size();
    }
    out += QStringView(texto).mid(from);
    return out;
}

QString BuscaTroca(const QString& texto, const QString& busca, const QString& troca)
{
    return SubstituiTexto(texto, busca, troca);
}

QString Replicate(QChar caracter, int quantidade)
{
    return quantidade <= 0 ? QString() : QString(quantidade, caracter);
}

QString Repete(QChar caracter, int quantidade)
{
    return Replicate(caracter, quantidade);
}

QString StrZero(double valor, int largura, int decimais)
{
    QString texto = Alltrim(platform::formatFixed(valor, decimais));
    if (texto.startsWith(QChar('-')))
        return QChar('-') + texto.mid(1).rightJustified(largura - 1, QChar('0'));
    return texto.rightJustified(largura, QChar('0'));
}

QString Espacos(const QVariant&)
{
    MsgInfo(QStringLiteral("implementar funcoes.espacos"), 396, 860, false);
    return {};
}

QString d(double valor, int largura)
{
    return platform::formatFixed(valor, 2, true).rightJustified(largura, kBlank);
}

QString center(const QString& texto, int largura)
{
    const int n = (largura - Len(texto)) / 2;  // truncates toward zero
    return n < 0 ? texto : QString(n + 1, kBlank) + texto;
}

int Centra(const QString& texto, int largura)
{
    return static_cast<int>(std::nearbyint((largura - Len(texto)) / 2.0));
}

QString Formata(const QString& texto, int linhas, int largura, QChar preenche)
{
    if (linhas <= 0 || largura <= 0)
        return {};
    QString bloco;
    for (int i = 0; i < linhas; ++i) {
        QString linha = Rtrim(texto.mid(static_cast<qsizetype>(i) * largura, largura));
        const int falta = largura - Len(linha);
        if (falta > 0 && falta < 21 && !linha.endsWith(QChar('.'))) {
            // Widen blanks from the right, one extra blank per mark, round after round. A
            // line without any blank cannot be widened and stays as it is.
            while (Len(linha) < largura) {
                QList<qsizetype> marcas;
                for (qsizetype p = 0; p < linha.size(); ++p) {
                    if (linha.at(p) == kBlank)
                        marcas.append(p);
                }
                if (marcas.isEmpty())
                    break;
                for (auto it = marcas.crbegin(); it != marcas.crend() && Len(linha) < largura; ++it)
                    linha.insert(*it, kBlank);
            }
        }
        bloco += linha;
    }
    const int total = linhas * largura;
    return (Rtrim(bloco) + Replicate(preenche, total)).left(total);
}

QString QuebraTexto(QString& texto, int posicao, QChar separador)
{
    constexpr int kMaxTail = 1000;
    int i = std::min(posicao + 1, Len(texto));
    while (i >= 1 && texto.at(i - 1) != separador)
        --i;
    const int inicio = i >= 1 ? i : std::max(posicao, 1);
    const QString cauda = texto.mid(inicio - 1, kMaxTail);
    texto.remove(inicio - 1, kMaxTail);
    return Ltrim(Rtrim(cauda));
}

int ContaCaracter(const QString& texto, QChar caracter)
{
    return static_cast<int>(texto.count(caracter));
}

QString IncrementaString(const QString& texto)
{
    if (Empty(texto))
        return QStringLiteral("A");
    QString out = texto;
    bool carry = true;
    for (qsizetype i = out.size() - 1; i >= 0 && carry; --i) {
        const int next = out.at(i).unicode() + 1;
        if (next > 'Z') {
            out[i] = QChar('A');
        } else {
            out[i] = QChar(static_cast<char16_t>(next));
            carry = false;
        }
    }
    if (carry)
        out.prepend(QChar('A'));
    return out;
}

QString TiraEnter(const QString& texto)
{
    QString out = Maiusculo(texto);
    out.replace(QChar('\r'), kBlank).replace(QChar('\n'), kBlank);
    return out;
}

QString TiraAcento(const QString& texto)
{
    static const QString acentuadas = QStringLiteral("ÇÁÀÃÂÉÈÊÍÌÓÕÒÔÚÙÛçáàãâéèêíìóõòôúùû");
    static const QString simples = QStringLiteral("CAAAAEEEIIOOOOUUUcaaaaeeeiioooouuu");
    QString out = texto;
    for (QChar& c : out) {
        const qsizetype at = acentuadas.indexOf(c);
        if (at >= 0)
            c = simples.at(at);
    }
    return out;
}

QString tira_espaco(const QString& texto)
{
    QString out;
    out.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto.at(i) == kBlank && i + 1 < texto.size() && texto.at(i + 1) == kBlank)
            continue;
        out += texto.at(i);
    }
    return out;
}

QString TiraCaracter(const QString& texto, QChar caracter)
{
    QString out = texto;
    out.remove(caracter);
    return out;
}

QString TiraTudo(const QString& texto)
{
    return removeAll(TiraAcento(texto), QStringLiteral(".,/\\$*-\u2013(){}_%:"));
}

QString TiraAspasEPontoeVirgula(const QString& texto)
{
    return removeAll(texto, QStringLiteral("\";"));
}

QString TiraLetra(const QString& texto)
{
    if (texto.compare(QLatin1String("ISENTO"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("ISENTO");
    QString out = texto;
    out.removeIf([](QChar c) { return c >= QChar('A') && c <= QChar('z'); });
    return out;
}

QString TiraCaracterFloat(const QString& texto)
{
    QString out = texto;
    out.removeIf([](QChar c) {
        return c == kBlank || (c >= QChar('A') && c <= QChar('Z')) ||
               (c >= QChar('a') && c <= QChar('z'));
    });
    return out;
}

QString PreencheTexto(const QString& texto, const QString& lado, const QString& preenche,
                      bool corta, int largura)
{
    QString fill = preenche.trimmed();
    if (fill.isEmpty())
        fill = kBlank;
    const bool esquerda = lado.compare(QLatin1String("E"), Qt::CaseInsensitive) == 0;
    QString out = texto;
    while (Len(out) < largura)
        out = esquerda ? fill + out : out + fill;
    if (corta)
        out = Left(out, largura);
    return out;
}

int SeparaTexto(const QString& texto, QStringList& vetor, const QString& separador)
{
    if (texto.isEmpty())
        return 0;
    const QStringList partes = separador.isEmpty() ? QStringList{texto} : texto.split(separador);
    for (qsizetype i = 0; i < partes.size() && i + 1 < vetor.size(); ++i)
        vetor[i + 1] = partes.at(i);
    return static_cast<int>(partes.size());
}

int SeparaValorVetor(const QString& texto, QStringList& vetor, const QString& separador)
{
    return SeparaTexto(texto, vetor, separador);
}

QStringList SeparaValorPorDelimitador(QChar delimitador, const QString& texto)
{
    // One pass over the text: the old scan restarted from the start after each part and
    // never ended on a text whose last part had no delimiter after it.
    QStringList partes;
    qsizetype from = 0;
    while (from < texto.size()) {
        const qsizetype at = texto.indexOf(delimitador, from);
        if (at < 0) {
            partes.append(texto.mid(from));
            break;
        }
        partes.append(texto.mid(from, at - from));
        from = at + 1;
    }
    return partes;
}

int SeparaValorStringTStrings(const QString& texto, QStringList& lista, bool permiteDuplicados)
{
    int lidos = 0;
    QString resto = texto;
    while (!Alltrim(resto).isEmpty()) {
        ++lidos;
        const qsizetype at = resto.indexOf(QChar(';'));
        const QString item = at < 0 ? resto : resto.left(at);
        const QString limpo = Maiusculo(Ltrim(Rtrim(item)));
        if (!limpo.isEmpty() && (permiteDuplicados || !lista.contains(limpo, Qt::CaseInsensitive)))
            lista.append(limpo);
        resto = at < 0 ? QString() : resto.mid(at + 1);
    }
    return lidos;
}

}  // namespace zol
