/*
 * Stores and fetches one setting at a time by section and key. The SQL text comes from the dialect
 * layer for the connection's kind of database, and one shared helper binds pSESSAO and pCHAVE, so
 * the read, update and insert statements all have to carry those names. A write hands the text
 * over as bytes and a read turns the bytes back into text.
 */
#include "framework/data/routines/SettingsTable.h"

#include <QStringDecoder>

#include "framework/data/Connection.h"
#include "framework/data/Dialect.h"
#include "framework/data/ZOLQuery.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

void defineChave(TZOLQuery& query, const QString& sessao, const QString& chave)
{
    query.paramByName(QStringLiteral("pSESSAO")).setAsString(sessao);
    query.paramByName(QStringLiteral("pCHAVE")).setAsString(chave);
}

// An empty value stays an empty value: a null byte array would be bound as NULL.
QByteArray bytesDoTexto(const QString& valor)
{
    const QByteArray bytes = valor.toUtf8();
    return bytes.isNull() ? QByteArray("", 0) : bytes;
}

QString textoDosBytes(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion runs when the result is assigned to a QString, so the type must stay spelled
    // out: hasError() tells nothing before that.
    QString texto = utf8(bytes);
    return utf8.hasError() ? fromAnsi(bytes) : texto;
}

}  // namespace

void INIGravaStringBanco(const QString& sessao, const QString& chave, const QString& valor,
                         TConnection* connection)
{
    if (!connection)
        return;
    const TTipoBanco tipo = connection->TipoBanco();
    TZOLQuery query(connection);
    query.setSql(dialeto::atualizaIni(tipo));
    defineChave(query, sessao, chave);
    query.paramByName(QStringLiteral("pVALOR")).setAsBlob(bytesDoTexto(valor));
    // No row touched is taken as no such key. The insert is another statement, so all three
    // parameters are bound again.
    if (query.execSql() == 0) {
        query.setSql(dialeto::insereIni(tipo));
        defineChave(query, sessao, chave);
        query.paramByName(QStringLiteral("pVALOR")).setAsBlob(bytesDoTexto(valor));
        query.execSql();
    }
}

QString INILeStringBanco(const QString& sessao, const QString& chave, const QString& padrao,
                         TConnection* connection)
{
    if (!connection)
        return {};
    TZOLQuery query(connection);
    query.setSql(dialeto::leIni(connection->TipoBanco()));
    defineChave(query, sessao, chave);
    query.open();
    QString valor;
    if (!query.isEmpty()) {
        const platform::Field& campo = query.fieldByName(QStringLiteral("VALOR"));
        if (!campo.isNull())
            valor = platform::isBinaryType(campo.dataType())
                        ? textoDosBytes(campo.value().toByteArray())
                        : campo.asString();
    }
    query.close();
    // NULL, a stored empty text and a missing row all end here as the default.
    return valor.isEmpty() ? padrao : valor;
}

QString keyPrefixPattern(QString prefix)
{
    // The escape character goes first, or the "!" added for "%" and "_" would be doubled too.
    // "A_1!" becomes "A_1!!", then "A!_1!!", and the result is "A!_1!!%".
    prefix.replace(QLatin1Char('!'), QLatin1String("!!"));
    prefix.replace(QLatin1Char('%'), QLatin1String("!%"));
    prefix.replace(QLatin1Char('_'), QLatin1String("!_"));
    return prefix + QLatin1Char('%');
}

}  // namespace zol
