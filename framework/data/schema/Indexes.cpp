/*
 * Makes, drops and looks up primary keys and indexes as the dictionary tables SATRIB, SINDSEC and
 * SINDSECA describe them. Names cannot be bound as parameters, so the creating routines check the
 * table name and the column list before joining them into a statement, while dictionary searches
 * bind their values. Unique keys are tested for repeated values before the database is asked to
 * build them. The functions that return a drop statement do not run it; that is left to their
 * caller.
 */
#include "framework/data/schema/Indexes.h"

#include "framework/data/Connection.h"
#include "framework/data/Dialect.h"
#include "framework/data/ZOLQuery.h"
#include "framework/data/table/Statements.h"
#include "framework/data/table/TTB.h"
#include "framework/data/table/TTBSupport.h"
#include "framework/library/Messages.h"
#include "platform/core/ErrorMessage.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

const QString kQuebra = QStringLiteral("\r\n");

// The names of a comma-separated column list, each one a name a statement may carry.
QString listaDeColunas(const QStringList& nomes)
{
    for (const QString& nome : nomes)
        dialeto::exigeIdentificador(nome);
    return nomes.join(QLatin1Char(','));
}

// The repeated key groups of the table, one line each: "FIELD:value" per key field.
QString chavesRepetidas(TConnection& conexao, const QString& tabela, const QStringList& campos)
{
    // The names go into the text unchecked here, so the caller must have passed them through
    // listaDeColunas first. A group gives one line however many rows share it: COD_EMPRESA 1 with
    // COD_OS 25 stored three times gives "COD_EMPRESA:1 COD_OS:25" once.
    const QString lista = campos.join(QLatin1Char(','));
    TZOLQuery consulta(&conexao);
    comandos::abre(consulta, QStringLiteral(" select ") + lista + QStringLiteral(" from ") +
                                 tabela + QStringLiteral(" group by ") + lista +
                                 QStringLiteral(" having count(*) > 1"));
    QStringList linhas;
    for (consulta.first(); !consulta.eof(); consulta.next()) {
        QStringList partes;
        for (const QString& campo : campos)
            partes << campo + QLatin1Char(':') + consulta.fieldByName(campo).asString();
        linhas << partes.join(QLatin1Char(' '));
    }
    return linhas.join(kQuebra);
}

bool haRepetidos(TConnection& conexao, const QString& tabela, const QString& lista)
{
    // The query yields one row per repeated group, holding that group's size, so a first row is at
    // least 2. Without repeated groups there is no row at all, and the test relies on contagem
    // giving 0 then.
    return comandos::contagem(conexao, {QStringLiteral(" select count(*) as total from ") + tabela +
                                            QStringLiteral(" group by ") + lista +
                                            QStringLiteral(" having count(*) > 1"),
                                        {}}) != 0;
}

}  // namespace

bool ExisteIndicePrimario(TTB& tabela, TConnection& XConnection, const QString& Tabela)
{
    // Other kinds of database answer false without a query, so CriaIndicePrimario goes on and
    // tries to create the key there.
    switch (XConnection.TipoBanco()) {
        case tbInterbase:
        case tbMySQL:
        case tbOracle:
        case tbSQLServer:
        case tbODBC:
            break;
        default:
            return false;
    }
    return comandos::contagem(comandos::conexaoDe(tabela),
                              dialeto::existeChavePrimaria(XConnection.TipoBanco(), Tabela)) > 0;
}

bool verificaIndice(TTB& tabela, const QString& Tabela, const QString& nomeIndice)
{
    TConnection& conexao = comandos::conexaoDe(tabela);
    return comandos::contagem(conexao,
                              dialeto::existeIndice(conexao.TipoBanco(), Tabela, nomeIndice)) > 0;
}

QString DropIndexInstrucao(TTB& tabela, const QString& Tabela, const QString& Indice)
{
    return dialeto::apagaIndice(comandos::conexaoDe(tabela).TipoBanco(), Tabela, Indice);
}

bool CriaIndicePrimario(TTB& tabela, TConnection& Conexcao, const QString& Tabela,
                        QString& pMsgErro)
{
    pMsgErro.clear();
    if (ExisteIndicePrimario(tabela, Conexcao, Tabela))
        return true;
    // Upper case is needed for the dictionary search below, which compares the name with
    // Upper(arquivo).
    const QString T = dialeto::exigeIdentificador(Tabela).toUpper();

    TZOLQuery chaves(&comandos::conexaoDe(tabela));
    comandos::abre(
        chaves,
        QStringLiteral(
            " select DISTINCT nome,sequencia from satrib where chave_de_pesquisa = :chave and "
            "Upper(arquivo) = :arquivo order by sequencia"),
        {{QStringLiteral("chave"), 1}, {QStringLiteral("arquivo"), T}});
    QStringList campos;
    for (chaves.first(); !chaves.eof(); chaves.next())
        campos << chaves.fieldByName(QStringLiteral("nome")).asString().trimmed();
    if (campos.isEmpty())
        return true;
    const QString K = listaDeColunas(campos);

    // Asked before the key is created so that the message can list the offending values, which the
    // second query collects only when there are some.
    if (haRepetidos(Conexcao, T, K)) {
        pMsgErro =
            QStringLiteral(
                "Registros encontrados abaixo estão duplicados, impossibilitando a criação da "
                "chave primária: ") +
            chavesRepetidas(Conexcao, T, campos);
        return false;
    }
    // The caller is told the key is there only when it is: a refusal is its answer.
    try {
        // ExecuteDirect may swallow a refusal, and the function would then return true without a
        // key. executaComErro is used so that the error arrives in the catch below.
        comandos::executaComErro(Conexcao, dialeto::criaChavePrimaria(Conexcao.TipoBanco(), T, K));
    } catch (const std::exception& erro) {
        pMsgErro = platform::errorMessage(erro);
        return false;
    }
    return true;
}

QString CriaIndiceSecundarios(TTB& tabela, TConnection& Conexcao, const QString& Tabela)
{
    const QString T = dialeto::exigeIdentificador(Tabela).toUpper();
    QString R;
    TZOLQuery indices(&Conexcao);
    comandos::abre(indices,
                   QStringLiteral("SELECT DISTINCT * FROM SINDSEC WHERE ARQUIVO = :arquivo"),
                   {{QStringLiteral("arquivo"), T}});
    // A second query is needed because the walk over the indexes is still open while the columns
    // of each one are read.
    TZOLQuery colunas(&Conexcao);
    for (indices.first(); !indices.eof(); indices.next()) {
        const QString nome = indices.fieldByName(QStringLiteral("NOME")).asString().trimmed();
        const bool unico = indices.fieldByName(QStringLiteral("TIPO")).asInteger() == 1;
        comandos::abre(
            colunas,
            QStringLiteral(
                "SELECT DISTINCT * FROM SINDSECA WHERE ARQUIVO = :arquivo AND NOME  = :nome "
                "ORDER BY SEQUENCIA"),
            {{QStringLiteral("arquivo"), T}, {QStringLiteral("nome"), nome}});
        QStringList campos;
        for (colunas.first(); !colunas.eof(); colunas.next())
            campos << colunas.fieldByName(QStringLiteral("CAMPO")).asString().trimmed();

        // The old index goes before the columns and the values are examined. An index without
        // SINDSECA rows, or a unique one over repeated values, is thus dropped and stays unmade.
        if (verificaIndice(tabela, T, nome))
            Conexcao.ExecuteDirect(DropIndexInstrucao(tabela, T, nome));
        if (campos.isEmpty())
            continue;
        const QString C = listaDeColunas(campos);
        const QString S = dialeto::criaIndice(T, nome, C, unico);
        if (unico) {
            if (haRepetidos(Conexcao, T, C)) {
                // The line break is put in front of each message but the first, so the result has
                // none at its end and is empty when no unique index was held back.
                R += (R.isEmpty() ? QString() : kQuebra) +
                     QStringLiteral("Erro criando indice secundario UNIQUE ") + nome +
                     QStringLiteral(" do arquivo:") + T;
                continue;
            }
            // This call stands outside the try: an error it raises ends the whole routine and
            // reaches the caller, whereas a failing plain index below lets the loop go on.
            Conexcao.ExecuteDirect(S);
            continue;
        }
        try {
            Conexcao.ExecuteDirect(S);
        } catch (const std::exception& erro) {
            if (Conexcao.TipoBanco() != tbOracle)
                MsgInfo(platform::errorMessage(erro) + QLatin1Char('\r') + S, 396, 860);
        }
    }
    return R;
}

void ApagaInidices(TTB& tabela, TConnection& Conexcao, const QString& Tabela,
                   bool ApagarIndicePrimario)
{
    const QString T = dialeto::exigeIdentificador(Tabela).toUpper();
    const TTipoBanco tipo = Conexcao.TipoBanco();
    if (ApagarIndicePrimario) {
        // Firebird names a key declared with its table itself; ask for the name it gave.
        QString nome;
        // The name stays empty when the dialect has no such question or the question finds no row.
        // The drop statement is built and run in both cases.
        if (const SqlComParametros pergunta = dialeto::nomeChavePrimaria(tipo, T);
            !pergunta.sql.isEmpty()) {
            TZOLQuery consulta(&Conexcao);
            comandos::abre(consulta, pergunta);
            if (!consulta.isEmpty())
                nome = consulta.fieldByName(QStringLiteral("nome")).asString().trimmed();
        }
        Conexcao.ExecuteDirect(dialeto::apagaChavePrimaria(tipo, T, nome));
    }
    TZOLQuery indices(&Conexcao);
    comandos::abre(indices, QStringLiteral("SELECT * FROM SINDSEC WHERE ARQUIVO = :arquivo"),
                   {{QStringLiteral("arquivo"), T}});
    for (indices.first(); !indices.eof(); indices.next()) {
        const QString nome = indices.fieldByName(QStringLiteral("NOME")).asString().trimmed();
        // The check runs on the table's own connection and the drop on Conexcao, so both must lead
        // to the same database for the answer to hold.
        if (verificaIndice(tabela, T, nome))
            Conexcao.ExecuteDirect(DropIndexInstrucao(tabela, T, nome));
    }
}

QString SQLApagaConstraint(TTB& tabela, const QString& pTabela, const QString& pCampo)
{
    TConnection& conexao = comandos::conexaoDe(tabela);
    const SqlComParametros pergunta =
        dialeto::constraintPadraoDaColuna(conexao.TipoBanco(), pTabela, pCampo);
    // An empty question means the dialect has nothing to ask for this kind of database. Callers
    // must test the result before running it, since empty is an ordinary answer.
    if (pergunta.sql.isEmpty())
        return {};
    TZOLQuery consulta(&conexao);
    comandos::abre(consulta, pergunta);
    const QString nome =
        consulta.isEmpty()
            ? QString()
            : consulta.fieldByName(QStringLiteral("DEFAULT_CONSTRAINT_NAME")).asString();
    if (nome.isEmpty() || !dialeto::identificadorValido(nome))
        return {};
    return dialeto::apagaConstraintPadrao(conexao.TipoBanco(), pTabela, nome);
}

QString SQLApagaIndice(TTB& tabela, const QString& pTabela, const QString& pCampo)
{
    TConnection& conexao = comandos::conexaoDe(tabela);
    TZOLQuery consulta(&conexao);
    comandos::abre(consulta, dialeto::indiceDaColuna(conexao.TipoBanco(), pTabela, pCampo));
    // Only the first row is read, so a column with two indexes takes two rounds: run the statement
    // returned, then ask again.
    const QString nome = consulta.isEmpty()
                             ? QString()
                             : consulta.fieldByName(QStringLiteral("INDICE")).asString().trimmed();
    if (nome.isEmpty() || !dialeto::identificadorValido(nome))
        return {};
    return dialeto::apagaIndiceDaColuna(conexao.TipoBanco(), pTabela, nome);
}

}  // namespace zol
