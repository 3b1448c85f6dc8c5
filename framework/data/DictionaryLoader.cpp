/*
 * Builds the dictionary in memory from the database's own description tables. One pass over
 * sarquivo gives the tables; for each, further queries on the same connection fetch the links to
 * its parent and its fields, and for each field that needs them, its lookup pairs and list values.
 * Those inner queries are set up once and reopened with new parameters. The list of lookups that
 * receive updates is filled on the way, or can be read alone by leCamposLookupGeral, without
 * loading the tables.
 */
#include "framework/data/DictionaryLoader.h"

#include "framework/data/Dialect.h"
#include "framework/data/ZOLQuery.h"
#include "framework/library/DictionaryVocabulary.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

QString texto(const platform::DataSet& d, const char* coluna)
{
    return d.fieldByName(QString::fromLatin1(coluna)).asString();
}

int inteiro(const platform::DataSet& d, const char* coluna)
{
    const platform::Field& f = d.fieldByName(QString::fromLatin1(coluna));
    return f.isNull() ? 0 : f.asInteger();
}

// Flags are on only for exactly 1.
bool sim(const platform::DataSet& d, const char* coluna)
{
    const platform::Field& f = d.fieldByName(QString::fromLatin1(coluna));
    return !f.isNull() && f.asLargeInt() == 1;
}

// Closing first drops the rows of the previous table or field, so the parameters must be set
// before this call.
void reabre(TZOLQuery& query)
{
    query.close();
    query.open();
}

}  // namespace

// The tables are returned, while camposLookupGeral is emptied at the start and filled along the
// way; an exception midway leaves it empty or partly filled.
TArrayOfTabela carregaDicionarioDoBanco(TQEPConnection& connection,
                                        TCamposLookupGeral& camposLookupGeral)
{
    camposLookupGeral.clear();
    TZOLQuery q1(&connection), q2(&connection), q3(&connection), q4(&connection), q5(&connection);
    // There is no "order by" here, so the tables come in whatever order the database gives; the
    // fields, in q3, follow sequencia.
    q1.setSql(QStringLiteral("select * from sarquivo"));
    q2.setSql(
        QStringLiteral("select * from SARQ_RELACIONA_PAI where arquivo_pai = :arquivo_pai and "
                       "ARQUIVO_FILHO = :ARQUIVO_FILHO "));
    q3.setSql(QStringLiteral("select * from satrib where arquivo = :arquivo order by sequencia"));
    q4.setSql(QStringLiteral("select * from SLOOKUP where arquivo = :arquivo and campo = :campo"));
    q5.setSql(
        QStringLiteral("select * from SLISTA_CONTROLE where arquivo = :arquivo and campo = :campo "
                       "order by TEXTO, VALOR"));
    // Must come after setSql, since the parameters come from the SQL text. q1 has none and is left
    // out.
    for (TZOLQuery* q : {&q2, &q3, &q4, &q5})
        for (platform::Param& p : q->params())
            p.setDataType(platform::FieldType::String);

    q1.open();
    TArrayOfTabela tabelas;
    // The record count only reserves room; eof is what ends the loop. The same holds for the inner
    // lists.
    tabelas.reserve(size_t(q1.recordCount()));
    for (q1.first(); !q1.eof(); q1.next()) {
        // t stays valid through the body because nothing else is appended to tabelas before the
        // next turn; c, below, relies on the same rule for t.Campos.
        TSTabela& t = tabelas.emplace_back();
        t.NomeTabela = texto(q1, "nome_arquivo");
        t.Versao = inteiro(q1, "versao");
        t.PesquisaAvancada = sim(q1, "pesquisa_avancada");
        t.TabelaPai = texto(q1, "arquivo_pai");
        t.Sincronizar = sim(q1, "sincronizar");
        t.CampoConfigSincronismo = texto(q1, "campo_config_sincronismo");
        t.PermiteAgendamento = sim(q1, "Permite_Agendamento");
        t.COD_MODULO = texto(q1, "COD_MODULO");
        t.Descricao_Tabela = texto(q1, "Descricao_Tabela");

        if (!t.TabelaPai.isEmpty()) {
            q2.paramByName(QStringLiteral("arquivo_pai")).setAsString(t.TabelaPai);
            q2.paramByName(QStringLiteral("ARQUIVO_FILHO")).setAsString(t.NomeTabela);
            reabre(q2);
            t.RelacionamentoTabelaPai.reserve(size_t(q2.recordCount()));
            for (q2.first(); !q2.eof(); q2.next())
                t.RelacionamentoTabelaPai.push_back(
                    {texto(q2, "CAMPO_PAI"), texto(q2, "CAMPO_FILHO")});
        }

        q3.paramByName(QStringLiteral("arquivo")).setAsString(t.NomeTabela);
        reabre(q3);
        // The presence of referencia1 stands for all four optional columns, including hint and
        // PREC_DECIMAL_ARREDONDAMENTO. Without it, the four members keep the values a new TSatrib
        // starts with.
        const bool temReferencias = q3.findField(QStringLiteral("referencia1")) != nullptr;
        t.Campos.reserve(size_t(q3.recordCount()));
        for (q3.first(); !q3.eof(); q3.next()) {
            TSatrib& c = t.Campos.emplace_back();
            c.Campo = texto(q3, "nome");
            c.Descricao = texto(q3, "discriminacao");
            c.Tipo = texto(q3, "Tipo");
            c.Tamanho = inteiro(q3, "tamanho");
            c.Chave = sim(q3, "chave_de_pesquisa");
            c.Mascara = texto(q3, "Mascara");
            c.VisivelNaPesquisa = sim(q3, "pesquisa_visivel");
            c.TipoControle = texto(q3, "tipo_controle");
            c.PropriedadeControle = texto(q3, "propriedade_controle");
            c.Incremento = inteiro(q3, "incremento");
            c.ValorPadrao = texto(q3, "valor_padrao");
            c.SomenteLeitura = sim(q3, "somente_leitura");
            c.Obrigatorio = sim(q3, "preenchimento_obrigatorio");
            c.Visivel = sim(q3, "visivel");
            c.TabelaLookup = texto(q3, "lookup_arquivo");
            c.RetornoCampoLookup = texto(q3, "LOOKUP_CP_RETORNO");
            c.SequenciaPesquisa = inteiro(q3, "sequencia_pesquisa");
            c.LookupRecebeAtualizacao = sim(q3, "atualiza_lookup");
            if (temReferencias) {
                c.referencia1 = texto(q3, "referencia1");
                c.referencia2 = texto(q3, "referencia2");
                c.hint = texto(q3, "hint");
                c.Precisao_decimal = inteiro(q3, "PREC_DECIMAL_ARREDONDAMENTO");
            }
            c.NaoSincronizar = sim(q3, "nao_sincronizar");
            c.CampoDescritivo = sim(q3, "campo_descritivo");
            c.BloquearDuplicacao = sim(q3, "bloquear_duplicacao");
            c.DisplayAbreviado = texto(q3, "display_abreviado");

            // Key fields are joined in sequencia order, with the separator only between names:
            // EMPRESA and then CODIGO give "EMPRESA;CODIGO". A table without key fields keeps an
            // empty index.
            if (c.Chave) {
                if (!t.IndicePrimario.isEmpty())
                    t.IndicePrimario += QLatin1Char(';');
                t.IndicePrimario += c.Campo;
            }
            // One entry per field, with no check for repeats: two fields that update the same
            // lookup table and return field give two equal pairs.
            if (c.LookupRecebeAtualizacao && !c.TabelaLookup.isEmpty())
                camposLookupGeral.emplace_back(c.TabelaLookup, c.RetornoCampoLookup);
            if (!c.TabelaLookup.isEmpty()) {
                q4.paramByName(QStringLiteral("arquivo")).setAsString(t.NomeTabela);
                q4.paramByName(QStringLiteral("campo")).setAsString(c.Campo);
                reabre(q4);
                c.CamposLookup.reserve(size_t(q4.recordCount()));
                for (q4.first(); !q4.eof(); q4.next())
                    c.CamposLookup.push_back({texto(q4, "campopai"), texto(q4, "campoFilho")});
            }
            // Other control types run no query and keep ValoresLista empty. The values come sorted
            // by text, then by value, from the order in q5.
            if (tipoControleExato(c.TipoControle) == TipoControle::Lista) {
                q5.paramByName(QStringLiteral("arquivo")).setAsString(t.NomeTabela);
                q5.paramByName(QStringLiteral("campo")).setAsString(c.Campo);
                reabre(q5);
                c.ValoresLista.reserve(size_t(q5.recordCount()));
                for (q5.first(); !q5.eof(); q5.next())
                    c.ValoresLista.push_back({texto(q5, "texto"), texto(q5, "valor")});
            }
        }
    }
    return tabelas;
}

bool leCamposLookupGeral(TQEPConnection& connection, TCamposLookupGeral& camposLookupGeral)
{
    TZOLQuery query(&connection);
    query.setSql(dialeto::camposLookupAtualizados(connection.TipoBanco()));
    query.open();
    // An empty result returns before the clear below, so the caller's list keeps what it held;
    // only a true return means it was replaced.
    if (query.isEmpty())
        return false;
    camposLookupGeral.clear();
    // The pairs keep the order carregaDicionarioDoBanco uses: lookup table first, returned field
    // second.
    for (query.first(); !query.eof(); query.next())
        camposLookupGeral.emplace_back(texto(query, "lookup_arquivo"),
                                       texto(query, "lookup_cp_retorno"));
    return true;
}

}  // namespace zol
