#include "service/messages/Identifiers.h"

#include <cmath>
#include <limits>
#include <mutex>

#include "platform/core/Clock.h"
#include "platform/core/Random.h"
#include "service/messages/ProtMsg.h"

namespace vardeck {
namespace {

constexpr int kBase = 34;
constexpr double kInicio = 41000;  // 1 April 2012
constexpr double kUnidadesPorDia = 1'000'000'000;

qint64 valorDoTempo(platform::TDateTime data)
{
    const double valor = std::trunc((data - kInicio) * kUnidadesPorDia);
    // Earlier times (and values that are not numbers) have no digits of their own: they
    // count as the start; the far future saturates instead of overflowing.
    if (!(valor > 0))
        return 0;
    if (valor >= static_cast<double>(std::numeric_limits<qint64>::max()))
        return std::numeric_limits<qint64>::max();
    return static_cast<qint64>(valor);
}

int indiceNoAlfabeto(QChar c)
{
    for (int i = 0; i < kBase; ++i) {
        if (kAlfabetoID[i] == c)
            return i;
    }
    return -1;
}

// The identifier that follows `id` by one in its last digit, carrying to the left. Used only
// when the clock has gone back and no fresh identifier can be greater than the last one.
QString sucessor(const QString& id)
{
    QString result = id;
    for (qsizetype i = result.size() - 1; i >= 0; --i) {
        const int digit = indiceNoAlfabeto(result[i]);
        if (digit >= 0 && digit + 1 < kBase) {
            result[i] = QChar(kAlfabetoID[digit + 1]);
            return result;
        }
        result[i] = QChar(kAlfabetoID[0]);
    }
    // Every digit was the highest: a longer text compares greater than its prefix.
    return id + QChar(kAlfabetoID[0]);
}

std::mutex& ultimoMutex()
{
    static std::mutex mutex;
    return mutex;
}

QString& ultimoIDUnico()
{
    static QString ultimo;
    return ultimo;
}

}  // namespace

QString GerarIDData(platform::TDateTime data)
{
    qint64 valor = valorDoTempo(data);
    char digits[kTamanhoID + 16];
    int n = 0;
    char reversed[24];
    int r = 0;
    while (valor >= kBase) {
        reversed[r++] = kAlfabetoID[valor % kBase];
        valor /= kBase;
    }
    reversed[r++] = kAlfabetoID[valor];
    while (r > 0)
        digits[n++] = reversed[--r];
    while (n < kTamanhoID)
        digits[n++] = kAlfabetoID[platform::randomBelow(kBase)];
    return QString::fromLatin1(digits, n);
}

QString GerarIDAgora()
{
    return GerarIDData(platform::now());
}

QString GerarIDUnico()
{
    std::lock_guard lock(ultimoMutex());
    QString& ultimo = ultimoIDUnico();
    // Within one time unit the random tail usually makes a greater text in a few draws;
    // when the clock has been set back, no draw can, and the last identifier is stepped on.
    constexpr int kTentativas = 256;
    for (int i = 0; i < kTentativas; ++i) {
        QString candidato = GerarIDAgora();
        if (candidato > ultimo) {
            ultimo = candidato;
            return candidato;
        }
    }
    ultimo = sucessor(ultimo);
    return ultimo;
}

QString MontarMensagemRemoverRota(const QString& id, const QString& descricao)
{
    TProtMsg mensagem;
    mensagem.Create();
    mensagem.IDOrigem = id;
    mensagem.IDDestino = QStringLiteral("ROUTER");
    mensagem.ConfirmacaoEntrega = false;
    mensagem.Tipo = QStringLiteral("sys.router");
    mensagem.Acao = QStringLiteral("del");
    mensagem.Mensagem = descricao;
    return mensagem.ToText();
}

}  // namespace vardeck
