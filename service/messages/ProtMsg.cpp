#include "service/messages/ProtMsg.h"

#include <exception>

#include "platform/core/DateTimeFormat.h"
#include "service/messages/Identifiers.h"

namespace vardeck {
namespace {

const QChar kSeparator('|');

// Hands out the fields of a pipe text in order. A field that finds no "|" reads empty and
// leaves the remaining text to the fields after it, so the last field always receives
// whatever was not consumed and no character of the input is dropped.
class FieldReader {
public:
    explicit FieldReader(QStringView text) : rest_(text) {}

    QStringView next()
    {
        const qsizetype bar = rest_.indexOf(kSeparator);
        if (bar < 0)
            return {};
        const QStringView field = rest_.first(bar);
        rest_ = rest_.sliced(bar + 1);
        return field;
    }

    QStringView last() const { return rest_; }

private:
    QStringView rest_;
};

void appendField(QString& out, const QString& field)
{
    out += field;
    out += kSeparator;
}

// "True"/"False" in any case, or a number that is (not) zero; anything else is false.
bool readBoolean(QStringView text)
{
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.isEmpty() || text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Numbers as the regional settings write them: optional sign, digits, one decimal comma.
    qsizetype i = (text[0] == '+' || text[0] == '-') ? 1 : 0;
    bool digits = false, comma = false, nonZero = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128) {
            digits = true;
            nonZero = nonZero || c != '0';
        } else if (c == ',' && !comma) {
            comma = true;
        } else {
            return false;
        }
    }
    return digits && nonZero;
}

qint32 readInteger(QStringView text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

const QString& booleanText(bool value)
{
    static const QString yes = QStringLiteral("True"), no = QStringLiteral("False");
    return value ? yes : no;
}

}  // namespace

void TProtMsg::Create()
{
    *this = TProtMsg{};
    Versao = QStringLiteral("1");
    ID = GerarIDAgora();
}

QString TProtMsg::ToText() const
{
    try {
        QString out;
        out.reserve(Versao.size() + ID.size() + IDOrigem.size() + IDDestino.size() +
                    Controle.size() + Tipo.size() + Acao.size() + Parametro1.size() +
                    Parametro2.size() + Parametro3.size() + Parametro4.size() + Parametro5.size() +
                    Mensagem.size() + 14);
        appendField(out, Versao);
        appendField(out, ID);
        appendField(out, IDOrigem);
        appendField(out, IDDestino);
        appendField(out, Controle);
        out += ConfirmacaoEntrega ? QChar('1') : QChar('0');
        out += kSeparator;
        appendField(out, Tipo);
        appendField(out, Acao);
        appendField(out, Parametro1);
        appendField(out, Parametro2);
        appendField(out, Parametro3);
        appendField(out, Parametro4);
        appendField(out, Parametro5);
        out += Mensagem;
        return out;
    } catch (const std::exception&) {
        return {};
    }
}

void TProtMsg::FromText(QStringView text)
{
    // Every field is overwritten below, so the reset does not need a fresh identifier.
    FieldReader reader(text);
    Versao = reader.next().toString();
    ID = reader.next().toString();
    IDOrigem = reader.next().toString();
    IDDestino = reader.next().toString();
    Controle = reader.next().toString();
    ConfirmacaoEntrega = reader.next() == QLatin1String("1");
    Tipo = reader.next().toString();
    Acao = reader.next().toString();
    Parametro1 = reader.next().toString();
    Parametro2 = reader.next().toString();
    Parametro3 = reader.next().toString();
    Parametro4 = reader.next().toString();
    Parametro5 = reader.next().toString();
    Mensagem = reader.last().toString();
}

void TProClienteDescricao::Create()
{
    *this = TProClienteDescricao{};
}

QString TProClienteDescricao::ToText() const
{
    try {
        QString out;
        out.reserve(Grupo.size() + SubGrupo.size() + Nome.size() + NomeInstancia.size() +
                    ID.size() + Versao.size() + Descricao.size() + Propriedades.size() +
                    Dominio.size() + Metodos.size() + Eventos.size() + RouterID.size() + 80);
        appendField(out, Grupo);
        appendField(out, SubGrupo);
        appendField(out, Nome);
        appendField(out, NomeInstancia);
        appendField(out, ID);
        appendField(out, Versao);
        appendField(out, Descricao);
        appendField(out, Propriedades);
        appendField(out, Dominio);
        appendField(out, Metodos);
        appendField(out, Eventos);
        appendField(out, RouterID);
        out += QString::number(Disponibilidade);
        out += kSeparator;
        // Short date and long time, the time left out at exactly midnight.
        appendField(out, platform::formatDateTime(QStringLiteral("c"), DtUltimaMsg));
        appendField(out, enumName(TipoComunicacao));
        appendField(out, booleanText(ConhecerRotaAoReceberMensagem));
        out += booleanText(NomeDeInstanciaUnica);
        return out;
    } catch (const std::exception&) {
        return {};
    }
}

void TProClienteDescricao::FromText(QStringView text)
{
    FieldReader reader(text);
    Grupo = reader.next().toString();
    SubGrupo = reader.next().toString();
    Nome = reader.next().toString();
    NomeInstancia = reader.next().toString();
    ID = reader.next().toString();
    Versao = reader.next().toString();
    Descricao = reader.next().toString();
    Propriedades = reader.next().toString();
    Dominio = reader.next().toString();
    Metodos = reader.next().toString();
    Eventos = reader.next().toString();
    RouterID = reader.next().toString();
    Disponibilidade = readInteger(reader.next());
    const QStringView date = reader.next();
    DtUltimaMsg = date.isEmpty() ? 0 : platform::parseDateTime(date.toString()).value_or(0);
    // A name outside the three values reads as the reset value, so it can never be taken
    // for "most available" and is written back as a valid name.
    TipoComunicacao = comunicationTypeFromName(reader.next()).value_or(ctApenasPontoAPonto);
    ConhecerRotaAoReceberMensagem = readBoolean(reader.next());
    NomeDeInstanciaUnica = readBoolean(reader.last());
}

}  // namespace vardeck
