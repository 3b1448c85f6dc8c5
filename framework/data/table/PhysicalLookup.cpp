/*
 * Refreshes stored copies of looked-up values with UPDATE statements, in two directions. The pull
 * takes one record's key, lists that table's copying fields from the dictionary and sets each from
 * a subquery on the looked-up table. The push starts from the current row of an open table and
 * writes its values into the tables that copy them. Both turn link rows into bound parameters
 * named pLigacao0, pLigacao1 and so on, and both catch errors field by field, so one bad
 * dictionary entry does not stop the rest. Errors raised before those loops, such as a missing
 * connection, still reach the caller.
 */
#include "framework/data/table/PhysicalLookup.h"

#include "framework/data/Dialect.h"
#include "framework/data/DictionaryNames.h"
#include "framework/data/TransactionScope.h"
#include "framework/data/ZOLQuery.h"
#include "framework/data/table/Statements.h"
#include "framework/data/table/TTB.h"
#include "framework/library/Messages.h"
#include "framework/library/Processes.h"
#include "platform/core/ErrorMessage.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"

namespace zol {

QString XProcessoAmbienteDesenvolvimento = QStringLiteral("qtcreator");

namespace {

// One row of the dictionary's field list. The pull reads the whole list into these before its loop
// starts to run other queries on the same connection.
struct CampoLookup {
    QString nome;     // the copying field
    QString retorno;  // the looked-up table's field it copies
    QString tabela;   // the looked-up table
};

// Trimmed so that padding blanks do not end up in names put into SQL or spoil an exact comparison
// such as the one with "ftInteger".
QString texto(const TZOLQuery& consulta, const char* coluna)
{
    return consulta.fieldByName(QLatin1String(coluna)).asString().trimmed();
}

// The links of a lookup field: (field of the owning table, field of the looked-up table).
QList<std::pair<QString, QString>> ligacoes(TConnection& conexao, const QString& arquivo,
                                            const QString& campo)
{
    TZOLQuery consulta(&conexao);
    // The rows come in no stated order. The callers number their parameters by position in this
    // list and join the conditions with AND, so any order gives the same result.
    comandos::abre(
        consulta,
        QStringLiteral(
            "SELECT CAMPO, CAMPOPAI, CAMPOFILHO FROM SLOOKUP WHERE ARQUIVO = :arquivo AND "
            "CAMPO = :campo"),
        {{QStringLiteral("arquivo"), arquivo}, {QStringLiteral("campo"), campo}});
    QList<std::pair<QString, QString>> pares;
    for (consulta.first(); !consulta.eof(); consulta.next())
        pares.append({texto(consulta, "CAMPOPAI"), texto(consulta, "CAMPOFILHO")});
    return pares;
}

// The copied value bound as the copied field's dictionary type asks (type names compared
// exactly). The dictionary types no list of columns: a copy of several is bound in the type
// of the field that holds its first.
void defineValor(platform::Param& parametro, const platform::Field& campo, const QString& tipo)
{
    // Null is tested before the type, because the typed getters below would bind a value in its
    // place. An empty type leaves the choice to the source field through assignField, and a type
    // name not listed here is bound as text.
    if (campo.isNull())
        parametro.clear();
    else if (tipo.isEmpty())
        parametro.assignField(campo);
    else if (tipo == QLatin1String("ftInteger"))
        parametro.setAsInteger(campo.asInteger());
    else if (tipo == QLatin1String("ftDate") || tipo == QLatin1String("ftDateTime"))
        parametro.setAsDateTime(campo.asDateTime());
    else if (tipo == QLatin1String("ftFloat"))
        parametro.setAsFloat(campo.asFloat());
    else
        parametro.setAsString(campo.asString());
}

}  // namespace

// Each copying field gets its own UPDATE, limited to the record by the key condition. The key
// values are bound twice per field: once to read the record, whose columns feed the links, and
// once to write it.
void AtualizaLookupFisico(TTB& tabela, const QString& xTableNamePai, const QString& xIndice,
                          const QString& xIndiceValores)
{
    TConnection& conexao = comandos::conexaoDe(tabela);
    // A table name cannot be a bound parameter and goes into the SQL text, so it passes through
    // exigeIdentificador first. This stands outside the loop's try, so an exception here leaves
    // the method.
    const QString P = dialeto::exigeIdentificador(xTableNamePai);
    const QStringList chaves = xIndice.split(QLatin1Char(';'));
    const QStringList valores = xIndiceValores.split(QLatin1Char(';'));

    TZOLQuery campos(&conexao);
    comandos::abre(campos, dialeto::camposLookupDaTabela(conexao.TipoBanco()),
                   {{QStringLiteral("pArquivo"), P}});
    QList<CampoLookup> lookups;
    for (campos.first(); !campos.eof(); campos.next())
        lookups.append({texto(campos, "NOME"), texto(campos, "LOOKUP_CP_RETORNO"),
                        texto(campos, "LOOKUP_ARQUIVO")});
    if (lookups.isEmpty())
        return;

    QStringList condicoes;
    QList<std::pair<QString, QVariant>> valoresChave;
    // The parameter number is the position in the list, so names and values stay paired when a
    // blank name is skipped: "A;;B" with "1;2;3" gives A = :pChave0 bound to 1 and B = :pChave2
    // bound to 3. A key without a value is bound to a null string.
    for (qsizetype i = 0; i < chaves.size() && i < 100; ++i) {
        if (chaves.at(i).trimmed().isEmpty())
            continue;
        const QString parametro = QStringLiteral("pChave") + QString::number(i);
        condicoes << dialeto::exigeIdentificador(chaves.at(i).trimmed()) + QStringLiteral(" = :") +
                         parametro;
        valoresChave.append({parametro, i < valores.size() ? valores.at(i) : QString()});
    }
    const QString condicao = condicoes.join(QStringLiteral(" and "));
    const QString onde = condicao.isEmpty() ? QString() : QStringLiteral(" where ") + condicao;

    TZOLQuery registro(&conexao);
    TZOLQuery atualizacao(&conexao);
    for (const CampoLookup& lookup : lookups) {
        try {
            // Read again for each field, so that a link column which an earlier round has just
            // updated is seen with its new value.
            comandos::abre(registro, QStringLiteral("select * from ") + P + onde, valoresChave);
            const TTipoBanco tipoBanco = conexao.TipoBanco();
            // A field that returns several columns holds the first, as its fill gives it.
            QString subSelect =
                QStringLiteral("SELECT ") +
                nomesDicionario(tipoBanco, lookup.retorno, QLatin1Char(';'),
                                {"SATRIB.LOOKUP_CP_RETORNO", P, lookup.nome})
                    .value(0) +
                QStringLiteral(" FROM ") +
                nomeDicionario(tipoBanco, lookup.tabela, {"SATRIB.LOOKUP_ARQUIVO", P, lookup.nome});
            // Starts from the key values because the final statement holds both sets: the links
            // inside the subquery and the key in the outer where. The prefixes pChave and pLigacao
            // keep the names apart.
            QList<std::pair<QString, QVariant>> parametros = valoresChave;
            const auto pares = ligacoes(conexao, P, lookup.nome);
            // Two links (A, X) and (B, Y) give " WHERE (X = :pLigacao0) AND (Y = :pLigacao1)",
            // with the record's A and B as the values.
            for (qsizetype i = 0; i < pares.size(); ++i) {
                const QString parametro = QStringLiteral("pLigacao") + QString::number(i);
                subSelect += (i == 0 ? QStringLiteral(" WHERE (") : QStringLiteral(" AND (")) +
                             nomeDicionario(tipoBanco, pares.at(i).second,
                                            {"SLOOKUP.CAMPOFILHO", P, lookup.nome}) +
                             QStringLiteral(" = :") + parametro + QLatin1Char(')');
                // A missing record or an unknown link field leaves the parameter without a value.
                // In SQL a comparison with null matches no row, so the subquery then yields null.
                const platform::Field* pai =
                    registro.isEmpty() ? nullptr : registro.findField(pares.at(i).first);
                parametros.append({parametro, pai ? pai->value() : QVariant()});
            }
            comandos::preparaSql(
                atualizacao,
                QStringLiteral("update ") + P + QStringLiteral(" set ") +
                    nomeDicionario(tipoBanco, lookup.nome, {"SATRIB.NOME", P, lookup.nome}) +
                    QStringLiteral(" = (") + subSelect + QLatin1Char(')') + onde);
            // Binding follows preparaSql, since the parameters come from the statement's text.
            for (const auto& [nome, valor] : parametros)
                atualizacao.paramByName(nome).setValue(valor);
            // One scope per field, so an update that throws skips only its own finish().
            TransactionScope transacao(conexao);
            atualizacao.execSql();
            transacao.finish();
        } catch (const std::exception&) {
            // a copy that cannot be refreshed stays as it was; the next field follows
        }
    }
}

// Needs the table positioned on the record to push, since link values and the copied value are
// read from its current fields. Each row of the dictionary query is one copying field A.N, updated
// by one statement that can touch many rows of A.
void AtualizaLookupFisicoRegistroPosicionado(TTB& tabela)
{
    TConnection& conexao = comandos::conexaoDe(tabela);
    TZOLQuery copias(&conexao);
    comandos::abre(copias, dialeto::camposQueCopiam(conexao.TipoBanco()),
                   {{QStringLiteral("pArquivo"), tabela.TabelaSemDB()}});
    TZOLQuery atualizacao(&conexao);
    for (copias.first(); !copias.eof(); copias.next()) {
        const QString A = texto(copias, "arquivo");
        const QString N = texto(copias, "nome");
        const QString T = texto(copias, "tipo_pai");
        try {
            // A copy of several columns holds the first, as its fill gives it.
            const QString R =
                nomesDicionario(conexao.TipoBanco(), texto(copias, "lookup_cp_retorno"),
                                QLatin1Char(';'), {"SATRIB.LOOKUP_CP_RETORNO", A, N})
                    .value(0);
            // value(0) gives an empty string when the dictionary names no return column; there is
            // then nothing to copy.
            if (R.isEmpty())
                continue;
            QStringList condicoes;
            QList<std::pair<QString, QVariant>> parametros;
            // The links are used the other way round from the pull: the first field is a column of
            // the copying table and the second is read from this record. A link (CLI, COD) gives
            // "(CLI = :pLigacao0)" bound to this record's COD.
            for (const auto& [campoPai, campoFilho] : ligacoes(conexao, A, N)) {
                const QString parametro =
                    QStringLiteral("pLigacao") + QString::number(parametros.size());
                condicoes << QLatin1Char('(') +
                                 nomeDicionario(conexao.TipoBanco(), campoPai,
                                                {"SLOOKUP.CAMPOPAI", A, N}) +
                                 QStringLiteral(" = :") + parametro + QLatin1Char(')');
                parametros.append({parametro, tabela.fieldByName(campoFilho).value()});
            }
            if (condicoes.isEmpty())
                continue;
            comandos::preparaSql(
                atualizacao, QStringLiteral("update ") +
                                 nomeDicionario(conexao.TipoBanco(), A, {"SATRIB.ARQUIVO", A, N}) +
                                 QStringLiteral(" set ") +
                                 nomeDicionario(conexao.TipoBanco(), N, {"SATRIB.NOME", A, N}) +
                                 QStringLiteral(" = :pValor") + QStringLiteral(" where ") +
                                 condicoes.join(QStringLiteral(" and ")));
            // The new value is kept out of the link parameters because it needs binding by
            // dictionary type, while the links take their fields' values as they are.
            defineValor(atualizacao.paramByName(QStringLiteral("pValor")), tabela.fieldByName(R),
                        T);
            for (const auto& [nome, valor] : parametros)
                atualizacao.paramByName(nome).setValue(valor);
            atualizacao.execSql();
        } catch (const std::exception& erro) {
            // Asked only after a failure. Whether or not the message is shown, the loop goes on
            // with the next copy.
            if (ProcessoEmExecucao(XProcessoAmbienteDesenvolvimento))
                MsgInfo(QStringLiteral("Erro ao atualizar o lookup \"") + N +
                            QStringLiteral("\" da tabela \"") + A + QStringLiteral("\"\r\n\r\n") +
                            platform::errorMessage(erro),
                        396, 860);
        }
    }
}

}  // namespace zol
