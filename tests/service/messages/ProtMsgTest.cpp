/*
 * Checks how messages and client descriptions turn into text joined by pipes and back again. A
 * message has 13 separators before its free text, and that text may itself be a description of 17
 * fields, so the two formats are tested alone and nested. The sample functions supply records with
 * every field filled, and the later tests feed in short, odd, malformed and very large texts.
 * Reading must accept any input and fall back to defaults where a typed field makes no sense.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <functional>

#include "platform/core/DateTimeFormat.h"
#include "service/messages/ProtMsg.h"
#include "tests/support/QtPrinters.h"

using namespace vardeck;
using platform::encodeDate;
using platform::encodeDateTime;

namespace {

// The texts all differ and the two flags are opposite, so a pair of swapped fields cannot go
// unnoticed. No field contains a pipe, since the format has no way to escape one. Day, month and
// hour have one digit to show the leading zeros.
TProClienteDescricao sampleDescription()
{
    TProClienteDescricao d;
    d.Grupo = "Fiscal";
    d.SubGrupo = "Dynamic.Backup";
    d.Nome = "Emissor";
    d.NomeInstancia = "EmissorNFe";
    d.ID = "9K3F2A0000000AB";
    d.Versao = "2.4.1";
    d.Descricao = "Emissor de notas çãé";
    d.Propriedades = "p=1;q=2";
    d.Dominio = "zol.local";
    d.Metodos = "emitir,cancelar";
    d.Eventos = "emitida";
    d.RouterID = "LOCAL";
    d.Disponibilidade = -17;
    d.DtUltimaMsg = encodeDateTime({2026, 3, 7}, {8, 5, 9, 0});
    d.TipoComunicacao = ctMaiorDisponibilidade;
    d.ConhecerRotaAoReceberMensagem = true;
    d.NomeDeInstanciaUnica = false;
    return d;
}

TProtMsg sampleMessage()
{
    TProtMsg m;
    m.Versao = "1";
    m.ID = "9K3F2A0000000ZZ";
    m.IDOrigem = "A";
    m.IDDestino = "ROUTER";
    m.Controle = "ctl";
    m.ConfirmacaoEntrega = true;
    m.Tipo = "sys.router";
    m.Acao = "add";
    m.Parametro1 = "p1";
    m.Parametro2 = "p2";
    m.Parametro3 = "p3";
    m.Parametro4 = "p4";
    m.Parametro5 = "p5";
    m.Mensagem = sampleDescription().ToText();
    return m;
}

}  // namespace

TEST(TProtMsg, CreateGivesAFreshMessage)
{
    TProtMsg m;
    // Create() has to clear earlier contents as well as fill in version and ID.
    m.Tipo = "leftover";
    m.Create();
    EXPECT_EQ(m.Versao, "1");
    EXPECT_EQ(m.ID.size(), 15);
    EXPECT_TRUE(m.Tipo.isEmpty());
    EXPECT_FALSE(m.ConfirmacaoEntrega);
    TProtMsg other;
    other.Create();
    EXPECT_NE(m.ID, other.ID);  // the random tail differs even within one time unit
}

TEST(TProtMsg, TextFormIsTheFieldsJoinedByPipes)
{
    TProtMsg m = sampleMessage();
    m.Mensagem = "texto";
    EXPECT_EQ(m.ToText(), "1|9K3F2A0000000ZZ|A|ROUTER|ctl|1|sys.router|add|p1|p2|p3|p4|p5|texto");
    m.ConfirmacaoEntrega = false;
    // Sections count from 0, so 5 is the sixth field, the delivery flag.
    EXPECT_EQ(m.ToText().section('|', 5, 5), "0");
}

// What goes on the wire is the text form in UTF-8, byte for byte, whatever the fields hold:
// letters beyond ASCII, pairs and halves of surrogate pairs, pipes in the message, nothing.
TEST(TProtMsg, WireFormIsTheTextFormInUtf8)
{
    // Halves of a surrogate pair that are not valid characters by themselves.
    const QString loneHigh(QChar(0xD83D)), loneLow(QChar(0xDE00));
    const struct {
        const char* name;
        std::function<void(TProtMsg&)> fill;
    } cases[] = {
        {"empty", [](TProtMsg&) {}},
        {"sample", [](TProtMsg& m) { m = sampleMessage(); }},
        {"beyond ASCII",
         [](TProtMsg& m) {
             m = sampleMessage();
             m.IDOrigem = QStringLiteral("São Paulo €");
             m.Mensagem = QStringLiteral("olá \U0001F389 | ação");
         }},
        {"halves of pairs",
         [&](TProtMsg& m) {
             // One half ends the version and the other begins the ID. Only the pipe separates
             // them, so an encoder that carried a half over from one field to the next would
             // wrongly join them. In the message the halves stand in the wrong order and form no
             // pair either.
             m.Versao = QStringLiteral("v") + loneHigh;
             m.ID = loneLow + QStringLiteral("i");
             m.Parametro5 = loneHigh;
             m.Mensagem = loneLow + loneHigh;
         }},
    };
    for (const auto& c : cases) {
        TProtMsg m;
        c.fill(m);
        for (bool delivery : {false, true}) {
            m.ConfirmacaoEntrega = delivery;
            // Converting the complete text is the yardstick, so ToUtf8() must treat invalid halves
            // exactly as Qt does.
            EXPECT_EQ(m.ToUtf8(), m.ToText().toUtf8()) << c.name << " " << delivery;
        }
    }
}

TEST(TProtMsg, MessageCarryingADescriptionReadsBackFieldByField)
{
    const TProtMsg original = sampleMessage();
    TProtMsg read;
    read.FromText(original.ToText());
    EXPECT_EQ(read, original);
    // The 17 fields of the description bring 16 pipes, all of which must survive inside the
    // message.
    EXPECT_EQ(read.Mensagem.count('|'), 16);

    TProClienteDescricao description;
    description.FromText(read.Mensagem);
    EXPECT_EQ(description, sampleDescription());
}

TEST(TProtMsg, EverythingAfterTheThirteenthPipeIsTheMessage)
{
    TProtMsg m;
    // Pipes beyond the thirteenth are ordinary characters, including an empty section and the one
    // at the very end.
    m.FromText(u"v|id|o|d|c|1|t|a|1|2|3|4|5|x|y||z|");
    EXPECT_EQ(m.Parametro5, "5");
    EXPECT_EQ(m.Mensagem, "x|y||z|");
}

TEST(TProtMsg, DeliveryFlagIsTrueOnlyForOne)
{
    // Neither spaces nor other true-looking values count: " 1", "2" and "true" all read as false.
    const struct {
        const char* text;
        bool expected;
    } cases[] = {{"1", true},     {"0", false}, {"", false},
                 {"true", false}, {"2", false}, {" 1", false}};
    for (const auto& c : cases) {
        TProtMsg m;
        m.FromText(QString("1|id|o|d|c|%1|t|a||||||m").arg(c.text));
        EXPECT_EQ(m.ConfirmacaoEntrega, c.expected) << c.text;
        EXPECT_EQ(m.Mensagem, "m");
    }
}

TEST(TProtMsg, EmptyTextGivesEmptyFields)
{
    TProtMsg m;
    // Fills version and ID first, so the test shows that reading an empty text clears old values.
    m.Create();
    m.FromText(u"");
    EXPECT_EQ(m, TProtMsg{});
}

TEST(TProtMsg, ShortTextLosesNoCharacterToTheMissingSeparators)
{
    TProtMsg m;
    // With a single separator, the first piece is the version and the rest goes to the message,
    // not to the ID. The fields between stay empty.
    m.FromText(u"versao|sem mais separadores");
    EXPECT_EQ(m.Versao, "versao");
    EXPECT_TRUE(m.ID.isEmpty());
    EXPECT_TRUE(m.Parametro5.isEmpty());
    EXPECT_EQ(m.Mensagem, "sem mais separadores");
}

TEST(TProClienteDescricao, TextFormOfEveryFieldKind)
{
    EXPECT_EQ(sampleDescription().ToText(),
              "Fiscal|Dynamic.Backup|Emissor|EmissorNFe|9K3F2A0000000AB|2.4.1|Emissor de notas "
              "çãé|p=1;q=2|zol.local|emitir,cancelar|emitida|LOCAL|-17|07/03/2026 "
              "08:05:09|ctMaiorDisponibilidade|True|False");

    TProClienteDescricao reset;
    reset.Grupo = "x";
    reset.Create();
    // Twelve empty texts come first. 30/12/1899 is how day 0 is written, so an unset date does not
    // appear as an empty field.
    EXPECT_EQ(reset.ToText(), "||||||||||||0|30/12/1899|ctApenasPontoAPonto|False|False");
}

TEST(TProClienteDescricao, DateAtMidnightIsWrittenWithoutTime)
{
    TProClienteDescricao d;
    d.DtUltimaMsg = encodeDate(2026, 12, 14);
    EXPECT_EQ(d.ToText().section('|', 13, 13), "14/12/2026");
    TProClienteDescricao read;
    read.FromText(d.ToText());
    EXPECT_EQ(read.DtUltimaMsg, d.DtUltimaMsg);
}

TEST(TProClienteDescricao, TypedFieldsReadLeniently)
{
    // The last placeholder appears twice, so both flags receive the same text. Passing all four
    // strings in one arg() call replaces them in a single pass, and a percent sign in a value
    // cannot be taken for a placeholder.
    const auto withFields = [](const char* disponibilidade, const char* data, const char* tipo,
                               const char* flag) {
        TProClienteDescricao d;
        d.FromText(QString("G|S|N|NI|ID|V|D|P|Dm|M|E|R|%1|%2|%3|%4|%4")
                       .arg(disponibilidade, data, tipo, flag));
        return d;
    };
    EXPECT_EQ(withFields("abc", "", "", "").Disponibilidade, 0);
    EXPECT_EQ(withFields("2147483647", "", "", "").Disponibilidade, 2147483647);
    // One more than the largest 32-bit value gives 0; it is neither wrapped round nor held at the
    // limit.
    EXPECT_EQ(withFields("2147483648", "", "", "").Disponibilidade, 0);
    EXPECT_EQ(withFields("0", "14/12/2026 18:53:07", "", "").DtUltimaMsg,
              encodeDateTime({2026, 12, 14}, {18, 53, 7, 0}));
    // A day that does not exist reads as day 0 and is not moved into March.
    EXPECT_EQ(withFields("0", "31/02/2026", "", "").DtUltimaMsg, 0);
    EXPECT_EQ(withFields("0", "", "CTPARATODOS", "").TipoComunicacao, ctParaTodos);
    EXPECT_EQ(withFields("0", "", "ctmaiordisponibilidade", "").TipoComunicacao,
              ctMaiorDisponibilidade);

    // Besides the word True in any case, a number counts as true unless it is zero. The decimal
    // sign is the comma: "0,5" is a number and true, while "1.5" is not one and reads as false.
    const struct {
        const char* text;
        bool expected;
    } booleans[] = {{"True", true}, {"true", true},   {"TRUE", true}, {"1", true},    {"-3", true},
                    {"0,5", true},  {"False", false}, {"0", false},   {"0,0", false}, {"x", false},
                    {"", false},    {"yes", false},   {"1.5", false}, {"nan", false}};
    for (const auto& b : booleans) {
        const TProClienteDescricao d = withFields("0", "", "", b.text);
        EXPECT_EQ(d.ConhecerRotaAoReceberMensagem, b.expected) << b.text;
        EXPECT_EQ(d.NomeDeInstanciaUnica, b.expected) << b.text;
    }
}

TEST(TProClienteDescricao, UnknownCommunicationTypeIsNeverTheMostAvailable)
{
    // A shortened name, a number and a trailing space are near misses that must all fall back to
    // point to point, and the fallback is also what gets written out again.
    for (const char* name : {"", "ctMaior", "2", "ctMaiorDisponibilidade "}) {
        TProClienteDescricao d;
        d.FromText(QString("G|S|N|NI|ID|V|D|P|Dm|M|E|R|0||%1|False|False").arg(name));
        EXPECT_EQ(d.TipoComunicacao, ctApenasPontoAPonto) << name;
        EXPECT_EQ(d.ToText().section('|', 14, 14), "ctApenasPontoAPonto");
    }
}

TEST(MessageTexts, AnyInputGivesARecord)
{
    // The fourth input mixes broken UTF-8 with a zero byte. Its length of 10 is given explicitly
    // because the zero byte would otherwise end the string early.
    QList<QString> inputs = {
        QString(),
        QString(100'000, QChar('|')),
        QString(1 << 20, QChar('x')),
        QString::fromUtf8("\xff\xfe\xc3(|\xed\xa0\x80|\x00|", 10),
        QString(10'000, QChar('|')) + QString::fromUtf8("ção"),
    };
    // A fixed seed repeats the same inputs on every run, so a failure can be reproduced.
    QRandomGenerator random(12345);
    for (int i = 0; i < 200; ++i) {
        QByteArray bytes(static_cast<qsizetype>(random.bounded(400)), Qt::Uninitialized);
        for (char& b : bytes)
            b = static_cast<char>(random.bounded(256));
        // In every second round the letter a becomes a pipe, which gives some of the random texts
        // more fields.
        if (i % 2)
            bytes.replace('a', '|');
        inputs << QString::fromUtf8(bytes);
    }
    for (const QString& input : inputs) {
        TProtMsg m;
        m.FromText(input);
        TProClienteDescricao d;
        d.FromText(m.Mensagem);
        // The same record is read twice, so the second reading also has to cope with values left
        // by the first.
        d.FromText(input);
        // Below 13 separators the rest moves to the message and the positions no longer agree.
        // Only the first five fields are compared, because the sixth is rewritten as 0 or 1.
        if (input.count('|') >= 13) {
            EXPECT_EQ(m.ToText().section('|', 0, 4), input.section('|', 0, 4));
            EXPECT_EQ(m.Mensagem, input.section('|', 13));
        }
        // The result does not matter here; writing out whatever was read just has to work.
        d.ToText();
    }
    TProtMsg many;
    many.FromText(QString(100'000, QChar('|')));
    // The first 13 pipes separate the fields and the other 99987 are the message.
    EXPECT_EQ(many.Mensagem.size(), 100'000 - 13);
}
