#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include "platform/rtf/Rtf.h"

using namespace platform;

namespace {

struct Trecho {
    QString texto;
    QTextCharFormat formato;
};

QList<Trecho> trechos(const QTextDocument& documento)
{
    QList<Trecho> lista;
    for (QTextBlock bloco = documento.begin(); bloco.isValid(); bloco = bloco.next())
        for (auto it = bloco.begin(); !it.atEnd(); ++it)
            lista << Trecho{it.fragment().text(), it.fragment().charFormat()};
    return lista;
}

const Trecho* trecho(const QList<Trecho>& lista, const QString& texto)
{
    for (const Trecho& t : lista)
        if (t.texto == texto)
            return &t;
    return nullptr;
}

}  // namespace

TEST(Rtf, ReadsWhatWordProcessorsWrite)
{
    const QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fmodern "
        "Courier New;}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;\\red255\\green255\\blue0;}\r\n"
        "{\\*\\generator Riched20 10.0;}\\viewkind4\\uc1\\pard\\qc\\f0\\fs20 Ol\\'e1 {\\b "
        "negrito}\\par\r\n"
        "\\pard\\cf1\\f1 vermelho \\u8364?{\\highlight2 marcado}\\line x{\\super 2}\\tab "
        "\\{fim\\}\\par\r\n}";
    QTextDocument documento;
    ASSERT_TRUE(readRtf(documento, rtf));
    EXPECT_EQ(documento.toPlainText(), QString("Olá negrito\nvermelho €marcado\nx2\t{fim}"));

    EXPECT_EQ(documento.begin().blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(documento.begin().next().blockFormat().alignment(), Qt::AlignLeft);
    const auto lista = trechos(documento);
    ASSERT_NE(trecho(lista, "negrito"), nullptr);
    EXPECT_EQ(trecho(lista, "negrito")->formato.fontWeight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(trecho(lista, "Olá ")->formato.fontPointSize(), 10);
    EXPECT_EQ(trecho(lista, "Olá ")->formato.fontFamilies().toStringList(), QStringList{"Arial"});
    ASSERT_NE(trecho(lista, "vermelho €"), nullptr);
    EXPECT_EQ(trecho(lista, "vermelho €")->formato.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(trecho(lista, "vermelho €")->formato.fontFamilies().toStringList(),
              QStringList{"Courier New"});
    EXPECT_EQ(trecho(lista, "marcado")->formato.background().color(), QColor(255, 255, 0));
    EXPECT_EQ(trecho(lista, "2")->formato.verticalAlignment(), QTextCharFormat::AlignSuperScript);
}

TEST(Rtf, WritesWhatItReadsBack)
{
    QTextDocument original;
    QTextCursor cursor(&original);
    auto escreve = [&](const QString& texto, auto ajusta) {
        QTextCharFormat f;
        f.setFontPointSize(11);
        ajusta(f);
        cursor.insertText(texto, f);
    };
    escreve("Ação ", [](QTextCharFormat&) {});
    escreve("forte", [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); });
    escreve(" inclinado", [](QTextCharFormat& f) { f.setFontItalic(true); });
    escreve(" sob", [](QTextCharFormat& f) { f.setFontUnderline(true); });
    escreve(" riscado", [](QTextCharFormat& f) { f.setFontStrikeOut(true); });
    escreve(" H", [](QTextCharFormat&) {});
    escreve("2",
            [](QTextCharFormat& f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); });
    QTextBlockFormat direita;
    direita.setAlignment(Qt::AlignRight);
    cursor.insertBlock(direita);
    escreve("azul {chaves} \\ 😀 Ω", [](QTextCharFormat& f) {
        f.setForeground(QColor(0, 0, 255));
        f.setFontPointSize(18);
        f.setFontFamilies({"DejaVu Serif"});
    });

    const QByteArray rtf = writeRtf(original);
    for (const char c : rtf)
        ASSERT_LT(uchar(c), 0x80) << "RTF is 7-bit text";
    QTextDocument lido;
    ASSERT_TRUE(readRtf(lido, rtf));
    EXPECT_EQ(lido.toPlainText(), original.toPlainText());
    // The plain text agrees.
    EXPECT_EQ(rtfPlainText(rtf), QString(original.toPlainText()).replace("\n", "\r\n"));

    const auto lista = trechos(lido);
    EXPECT_EQ(trecho(lista, "forte")->formato.fontWeight(), QFont::Bold);
    EXPECT_TRUE(trecho(lista, " inclinado")->formato.fontItalic());
    EXPECT_TRUE(trecho(lista, " sob")->formato.fontUnderline());
    EXPECT_TRUE(trecho(lista, " riscado")->formato.fontStrikeOut());
    EXPECT_EQ(trecho(lista, "2")->formato.verticalAlignment(), QTextCharFormat::AlignSubScript);
    const Trecho* azul = trecho(lista, "azul {chaves} \\ 😀 Ω");
    ASSERT_NE(azul, nullptr);
    EXPECT_EQ(azul->formato.foreground().color(), QColor(0, 0, 255));
    EXPECT_DOUBLE_EQ(azul->formato.fontPointSize(), 18);
    EXPECT_EQ(azul->formato.fontFamilies().toStringList(), QStringList{"DejaVu Serif"});
    EXPECT_EQ(lido.lastBlock().blockFormat().alignment(), Qt::AlignRight);
}

TEST(Rtf, TextThatIsNotRtfOrIsBrokenNeverFails)
{
    QTextDocument documento;
    documento.setPlainText("anterior");
    EXPECT_FALSE(readRtf(documento, "texto simples"));
    EXPECT_FALSE(readRtf(documento, ""));
    EXPECT_EQ(documento.toPlainText(), "anterior");

    EXPECT_TRUE(readRtf(documento, "{\\rtf1 abc {\\b def"));
    EXPECT_EQ(documento.toPlainText(), "abc def");

    // Every cut of a real document reads without harm.
    const QByteArray rtf =
        "{\\rtf1{\\fonttbl{\\f0 "
        "Arial;}}{\\colortbl;\\red1\\green2\\blue3;}\\pard\\qr\\cf1\\f0\\fs-4"
        " a\\'e\\u-10000?\\bin5 xyz{\\*\\x y}\\par\\ul b\\ulnone\\'zz}";
    for (qsizetype n = 0; n <= rtf.size(); ++n) {
        QTextDocument parcial;
        readRtf(parcial, rtf.left(n));
    }

    // Tables, hidden text and metafiles out of their order, and every cut of them.
    const QByteArray torto =
        "{\\rtf1 \\nestcell\\nestrow\\itap99 fundo\\cell\\row\\pard\\intbl\\itap3 a\\nestcell"
        "{\\*\\nesttableprops\\trowd\\cellx10\\nestrow}\\cell\\cell\\row\\nestrow{\\v oculto\\par"
        " segue}{\\v\\b}{\\pict\\emfblip\\picw-5\\pich99999999 zz}{\\pict\\wmetafile\\bin3 ab}"
        "\\intbl x\\row y}";
    for (qsizetype n = 0; n <= torto.size(); ++n) {
        QTextDocument parcial;
        readRtf(parcial, torto.left(n));
        QTextDocument again;
        readRtf(again, writeRtf(parcial));
    }
    QTextDocument inteiro;
    ASSERT_TRUE(readRtf(inteiro, torto));
    EXPECT_TRUE(rtfPlainText(inteiro).contains("fundo"));
    EXPECT_FALSE(rtfPlainText(inteiro).contains("oculto"));
}
