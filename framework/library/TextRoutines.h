#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include "framework/library/Types.h"

namespace zol {

// Text routines named after the xBase functions the business screens and scripts grew up
// with. Positions are 1-based; a "blank" is the space character. Counts and positions work
// on texts of any length (the old one-byte limit of 255 is gone).

int ASC(const QString& texto);  // Windows-1252 code of the first character, 0 for ""
QString Left(const QString& texto, int quantidade);
QString Right(const QString& texto,
              int quantidade);  // whole text when the count reaches its length
QString SubStr(const QString& texto, int inicio, int quantidade);  // a start below 1 counts as 1
int Len(const QString& texto);
bool Empty(const QString& texto);     // only blanks, or nothing
QString Lower(const QString& texto);  // ASCII letters only
QString Upper(const QString& texto);
QString Maiusculo(const QString& texto);  // every letter, accented ones too
QString Minusculo(const QString& texto);
QString Alltrim(const QString& texto);  // every blank, inner ones too
QString Rtrim(const QString& texto);
QString Ltrim(const QString& texto);
int BuscaDireita(QChar caracter, const QString& texto);  // last position, 0 when absent

// Replaces every occurrence, left to right, continuing after each inserted replacement; a
// replacement that contains the search text therefore ends. An empty search changes nothing.
QString BuscaTroca(const QString& texto, const QString& busca, const QString& troca);
QString SubstituiTexto(const QString& texto, const QString& busca, const QString& troca);

QString Replicate(QChar caracter, int quantidade);
QString Repete(QChar caracter, int quantidade);
// The value with that many decimals, filled with zeros on the left to the width
// (5.5, 6, 1 gives "0005,5"); a negative value keeps its sign in front ("-005,5").
QString StrZero(double valor, int largura, int decimais);
QString Espacos(const QVariant& qualquer = {});  // not implemented: tells the user so
QString d(double valor, int largura);            // "1.234,50" right-aligned to the width
QString center(const QString& texto, int largura);
int Centra(const QString& texto, int largura);
// Justifies a text into `linhas` lines of `largura` characters for printing; the block is
// filled with `preenche` up to linhas * largura characters.
QString Formata(const QString& texto, int linhas, int largura, QChar preenche);
// Cuts the tail (at most 1000 characters) off `texto` from the last separator at or before
// position + 1 (or from the position when there is none) and returns it trimmed.
QString QuebraTexto(QString& texto, int posicao, QChar separador);
int ContaCaracter(const QString& texto, QChar caracter);
QString IncrementaString(const QString& texto);  // "AAZ" -> "ABA", "ZZ" -> "AAA", "" -> "A"

// Clean-up of codes typed by users.
QString TiraEnter(const QString& texto);
QString TiraAcento(const QString& texto);
QString tira_espaco(const QString& texto);
QString TiraCaracter(const QString& texto, QChar caracter);
QString TiraTudo(const QString& texto);
QString TiraAspasEPontoeVirgula(const QString& texto);
QString TiraLetra(const QString& texto);
QString TiraCaracterFloat(const QString& texto);

// Splitting and filling to a width.
QString PreencheTexto(const QString& texto, const QString& lado, const QString& preenche,
                      bool corta, int largura);
// Parts go into elements 1..n of the caller's list (element 0 unused; parts beyond its
// size are dropped). Returns the number of parts.
int SeparaTexto(const QString& texto, QStringList& vetor, const QString& separador);
int SeparaValorVetor(const QString& texto, QStringList& vetor, const QString& separador);
// Every part before a delimiter, empty ones included; text after the last delimiter is a
// part as well.
QStringList SeparaValorPorDelimitador(QChar delimitador, const QString& texto);
// Adds the ";"-separated items, trimmed and upper-cased, to the list; without duplicates
// an item the list already holds (letter case ignored) is skipped. Returns the number of
// items read, empty ones included.
int SeparaValorStringTStrings(const QString& texto, QStringList& lista, bool permiteDuplicados);

}  // namespace zol
