#include <gtest/gtest.h>

#include "framework/library/RichText.h"

using namespace zol;

TEST(RichText, PlainTextOfRtf)
{
    const struct {
        const char* rtf;
        const char* texto;
    } casos[] = {
        {"texto simples {sem} \\rtf", "texto simples {sem} \\rtf"},
        {"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
         "\\pard\\f0\\fs20 Ol\\'e1 mundo\\par Segunda linha\\par}",
         "Olá mundo\r\nSegunda linha"},
        {"{\\rtf1 A\\par\\par}", "A\r\n"},
        {"{\\rtf1 a\\tab b\\line c}", "a\tb\r\nc"},
        {"{\\rtf1 a\\{b\\}c\\\\d}", "a{b}c\\d"},
        {"{\\rtf1{\\*\\generator Riched20 10.0;}{\\info{\\author X}}Texto}", "Texto"},
        {"{\\rtf1 x{\\pict\\pngblip 89504e470d0a}y}", "xy"},
        {"{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}}}", "link"},
        {"{\\rtf1 Euro \\u8364? e \\uc0\\u8364  fim}", "Euro € e € fim"},
        {"{\\rtf1\\uc2 \\u8364\\'80\\'80!}", "€!"},
        {"{\\rtf1 \\u-3913?}", "\uF0B7"},
        {"{\\rtf1 a\\bin3 xyzb}", "ab"},
        {"{\\rtf1 quebra\\\nlinha}", "quebra\r\nlinha"},
        {"{\\rtf1 \\ldblquote aspas\\rdblquote \\endash\\~x}", "“aspas”–\u00A0x"},
        {"{\\rtf1 texto sem fim", "texto sem fim"},
        {"{\\rtf1 \\'zz ok}", " ok"},
        {"{\\rtf1 fim} depois", "fim"},
        {"{\\rtf1 \\", ""},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(rtfToPlainText(QString::fromUtf8(caso.rtf)), QString::fromUtf8(caso.texto))
            << caso.rtf;
}

TEST(RichText, DeepOrBrokenNestingEnds)
{
    const QString fundo = "{\\rtf1 " + QString(200000, '{') + "x" + QString(200000, '}') + "}";
    EXPECT_EQ(rtfToPlainText(fundo), "x");
    EXPECT_EQ(rtfToPlainText("{\\rtf1 a}}}}b"), "a");
}

TEST(RichText, EightBitTextForTheCallers)
{
    EXPECT_EQ(LimpaFormatacaoTexto("{\\rtf1 Ol\\'e1 \\u8364? \\u1046?}"),
              QByteArray("Ol\xE1 \x80 ?"));
}
