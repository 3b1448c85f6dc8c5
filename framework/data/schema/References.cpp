/*
 * Finds the tables that still point at the current record by running one count per dictionary
 * lookup. SATRIB names the referring tables and fields, SLOOKUP gives the column pairs that join
 * them to this table, and the record's key values narrow the join to that record. Names are
 * checked and written into the SQL, while key values are bound. The database is only read.
 */
#include "framework/data/schema/References.h"

#include "framework/data/Dialect.h"
#include "framework/data/ZOLQuery.h"
#include "framework/data/table/Statements.h"
#include "framework/data/table/TTB.h"
#include "framework/data/table/TTBSupport.h"
#include "framework/library/AnsiText.h"
#include "framework/library/Messages.h"
#include "platform/core/ErrorMessage.h"
#include "platform/dataset/Field.h"

namespace zol {

bool TemRestricaoIntegridade(TTB& tabela, QString& XMensagem, bool xSincronizado)
{
    XMensagem.clear();
    TConnection& conexao = comandos::conexaoDe(tabela);
    const QString T = dialeto::exigeIdentificador(tabela.TabelaSemDB());

    // The record's key: its values are bound, so a quote in a key is only a quote.
    QStringList condicoesChave;
    QList<std::pair<QString, QVariant>> valoresChave;
    for (const QString& campo : tabela::nomesDeCampos(tabela.IndicePrimario())) {
        if (xSincronizado && campo.compare(QLatin1String("COD_EMPRESA"), Qt::CaseInsensitive) == 0)
            continue;
        // Numbering by the values gathered so far leaves no gap when a field is skipped: for
        // COD_EMPRESA and COD_OS with xSincronizado, COD_OS gets pChave0.
        const QString parametro = QStringLiteral("pChave") + QString::number(valoresChave.size());
        condicoesChave << T + QLatin1Char('.') + dialeto::exigeIdentificador(campo) +
                              QStringLiteral("=:") + parametro;
        valoresChave.append({parametro, tabela.fieldByName(campo).value()});
    }

    TZOLQuery referencias(&conexao);
    comandos::abre(
        referencias,
        QStringLiteral("select ARQUIVO,NOME from satrib where lookup_arquivo = :arquivo"),
        {{QStringLiteral("arquivo"), T}});
    TZOLQuery ligacoes(&conexao);
    TZOLQuery contagem(&conexao);
    QStringList referentes;
    for (referencias.first(); !referencias.eof(); referencias.next()) {
        const QString A = referencias.fieldByName(QStringLiteral("ARQUIVO")).asString().trimmed();
        const QString F = referencias.fieldByName(QStringLiteral("NOME")).asString().trimmed();
        // Only a table already found to refer is skipped. One whose first lookup field counted 0
        // is asked again for its next field.
        if (referentes.contains(A, Qt::CaseInsensitive))
            continue;
        comandos::abre(
            ligacoes,
            QStringLiteral("SELECT * FROM SLOOKUP WHERE ARQUIVO = :arquivo AND CAMPO = :campo"),
            {{QStringLiteral("arquivo"), fromAnsi(TiraAcentoAnsi(toAnsi(A)))},
             {QStringLiteral("campo"), F}});
        // In each pair campofilho is a column of this table and campopai one of A.
        QStringList condicoes;
        for (ligacoes.first(); !ligacoes.eof(); ligacoes.next())
            condicoes
                << T + QLatin1Char('.') +
                       dialeto::exigeIdentificador(
                           ligacoes.fieldByName(QStringLiteral("campofilho"))
                               .asString()
                               .trimmed()) +
                       QStringLiteral(" = ") + dialeto::exigeIdentificador(A) + QLatin1Char('.') +
                       dialeto::exigeIdentificador(
                           ligacoes.fieldByName(QStringLiteral("campopai")).asString().trimmed());
        // Without a link every row of A would seem to point at the record.
        if (condicoes.isEmpty())
            continue;
        condicoes << condicoesChave;
        // With CLIENTES and PEDIDOS this may read "from CLIENTES,PEDIDOS where CLIENTES.CODIGO =
        // PEDIDOS.COD_CLIENTE and CLIENTES.CODIGO=:pChave0". A has passed exigeIdentificador by
        // now, since at least one link was built with it.
        const QString sql = QStringLiteral("Select count(*) as total from ") + T +
                            QLatin1Char(',') + A + QStringLiteral(" where ") +
                            condicoes.join(QStringLiteral(" and "));
        try {
            comandos::abre(contagem, sql, valoresChave);
            if (contagem.isEmpty() ||
                contagem.fieldByName(QStringLiteral("total")).asInteger() == 0)
                continue;
        } catch (const std::exception& erro) {
            MsgInfo(QStringLiteral("Erro na função Tb.TemRestricaoIntegridade ") +
                        QLatin1Char('\r') + sql + QLatin1Char('\r') + platform::errorMessage(erro),
                    396, 860);
        }
        // Reached with a count above 0 and also after a caught error, because the catch does not
        // skip to the next lookup.
        referentes << A;
    }
    XMensagem = referentes.join(QStringLiteral("\r\n"));
    return !referentes.isEmpty();
}

}  // namespace zol
