#include "service/messages/ProtMsg.h"

#include <algorithm>
#include <exception>

#include "platform/core/DateTimeFormat.h"
#include "platform/core/Utf8.h"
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
        // A plain scan: the fields before the last are a few characters each, too short for
        // a general search to pay its way.
        const QChar* const begin = rest_.data();
        const QChar* const end = begin + rest_.size();
        const QChar* const bar = std::find(begin, end, kSeparator);
        if (bar == end)
            return {};
        const QStringView field(begin, bar);
        rest_ = QStringView(bar + 1, end);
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

// The fields of the text form in order, ConfirmacaoEntrega among them as "1" or "0".
template <typename Put>
void forEachField(const TProtMsg& m, Put put)
{
    static const QString kYes = QStringLiteral("1"), kNo = QStringLiteral("0");
    for (const QString* field :
         {&m.Versao, &m.ID, &m.IDOrigem, &m.IDDestino, &m.Controle,
          m.ConfirmacaoEntrega ? &kYes : &kNo, &m.Tipo, &m.Acao, &m.Parametro1, &m.Parametro2,
          &m.Parametro3, &m.Parametro4, &m.Parametro5, &m.Mensagem})
        put(*field, field == &m.Mensagem);
}

qsizetype textSize(const TProtMsg& m)
{
    qsizetype size = 0;
    forEachField(m,
                 [&](const QString& field, bool last) { size += field.size() + (last ? 0 : 1); });
    return size;
}

QString TProtMsg::ToText() const
{
    // Every forwarded message is written out, and logged: one allocation, no appends.
    try {
        QString out(textSize(*this), Qt::Uninitialized);
        QChar* at = out.data();
        forEachField(*this, [&](const QString& field, bool last) {
            at = std::copy_n(field.constData(), field.size(), at);
            if (!last)
                *at++ = kSeparator;
        });
        return out;
    } catch (const std::exception&) {
        return {};
    }
}

QByteArray TProtMsg::ToUtf8() const
{
    try {
        QByteArray out(platform::maxUtf8Size(textSize(*this)), Qt::Uninitialized);
        char* at = out.data();
        forEachField(*this, [&](const QString& field, bool last) {
            at = platform::writeUtf8(at, field);
            if (!last)
                *at++ = '|';
        });
        out.truncate(at - out.constData());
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
