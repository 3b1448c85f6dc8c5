/*
 * Builds the select of a search from a TConsultaPesquisa, and the pattern and date value to go
 * with it. sqlPesquisa checks the names it joins into the text, then takes one of three forms:
 * TEMPRESA by its CODIGO, a table without its company, or a table limited to one company. The
 * searched text and the company stay out of the statement as :pesquisa and :cod_empresa, which the
 * caller has to bind.
 */
#include "framework/ui/search/SearchSql.h"

#include <QStringList>

#include "framework/data/Dialect.h"
#include "framework/library/Dates.h"
#include "framework/library/Exception.h"
#include "platform/core/DateTime.h"

namespace zol {
namespace {

// Tables searched without their company even when they carry one.
bool semEmpresa(const QString& tabela)
{
    static const QStringList kTabelas = {QStringLiteral("TEMPRESA"), QStringLiteral("TMUNICIPIOS"),
                                         QStringLiteral("TPAISES"),
                                         QStringLiteral("TCONTAS_REFERENCIA")};
    return kTabelas.contains(tabela.toUpper());
}

void validaNome(const QString& nome, const QString& oQue)
{
    // Names of tables and columns cannot be bound as parameters, so they are checked before they
    // become part of the statement.
    if (!dialeto::identificadorValido(nome))
        throw Exception(
            QStringLiteral("Nome inválido para a pesquisa (%1): \"%2\"").arg(oQue, nome));
}

void validaLista(const QString& lista, QChar separador, const QString& oQue)
{
    // split keeps empty parts, so "A,,B" also sends an empty name to the check.
    for (const QString& nome : lista.split(separador))
        validaNome(nome.trimmed(), oQue);
}

}  // namespace

QString campoDaPesquisa(const QString& indice)
{
    // "COD_EMPRESA;NOME;CODIGO" loses its first 12 characters, separator included, and is then cut
    // at the next semicolon, which leaves "NOME".
    QString campo =
        indice.left(11).toUpper() == QLatin1String("COD_EMPRESA") ? indice.mid(12, 250) : indice;
    const qsizetype fim = campo.indexOf(QLatin1Char(';'));
    if (fim >= 0)
        campo.truncate(fim);
    return campo;
}

QString colunaEmpresa(const QString& tabela)
{
    return tabela.startsWith(QLatin1String("U_")) ? QStringLiteral("u_cod_empresa")
                                                  : QStringLiteral("cod_empresa");
}

bool pesquisaPorEmpresa(const TConsultaPesquisa& c)
{
    // sempreEmpresa overrides both the list of exempt tables and the dictionary; only TEMPRESA
    // still goes without.
    if (c.sempreEmpresa)
        return c.tabela.toUpper() != QLatin1String("TEMPRESA");
    return !semEmpresa(c.tabela) && c.empresaNoDicionario;
}

QString sqlPesquisa(const TConsultaPesquisa& c)
{
    validaNome(c.tabela, QStringLiteral("tabela"));
    validaLista(c.camposSelect, QLatin1Char(','), QStringLiteral("campos"));
    validaLista(c.indice, QLatin1Char(';'), QStringLiteral("índice"));
    validaNome(c.campo, QStringLiteral("campo"));

    const QString ordem = QString(c.indice).replace(QLatin1Char(';'), QLatin1Char(','));
    const QString inicio =
        QStringLiteral("select ") + c.camposSelect + QStringLiteral(" from ") + c.tabela;
    // Returns before the filters are built, so the active state, filtro2 and the phonetic option
    // have no effect on this table.
    if (c.tabela.toUpper() == QLatin1String("TEMPRESA"))
        return inicio + QStringLiteral(" Where CODIGO LIKE :pesquisa order by ") + ordem;

    const bool fonetica = c.fonetica && !c.data;
    const QString funcao = dialeto::funcaoFonetica(c.tipoBanco);
    QString ativo;
    // Any value other than 0 or 1 leaves ativo empty, and active and inactive records both come.
    if (c.ativos == 0)
        ativo = QStringLiteral(" ((INATIVO is NULL) or (INATIVO = 0)) ");
    else if (c.ativos == 1)
        ativo = QStringLiteral(" INATIVO = 1 ");
    // Puts the filters before the compared column, each followed by "and": filtro2 "X = 1" with
    // ativos 1 gives X = 1 and INATIVO = 1 and the column.
    const auto condicao = [&](const QString& coluna) {
        QString w;
        if (!c.filtro2.trimmed().isEmpty())
            w = c.filtro2 + QStringLiteral(" and ");
        w += ativo;
        if (!ativo.isEmpty())
            w += QStringLiteral(" and ");
        return w + coluna;
    };

    // This form has no :cod_empresa, so the caller must use pesquisaPorEmpresa to know whether to
    // bind it.
    if (!pesquisaPorEmpresa(c)) {
        // funcao already carries its opening parenthesis; only the closing one is added.
        const QString coluna = fonetica ? funcao + c.campo + QLatin1Char(')') : c.campo;
        const QString valor =
            fonetica ? funcao + QStringLiteral(":pesquisa)") : QStringLiteral(":pesquisa");
        return inicio + QStringLiteral(" Where ") + condicao(coluna) + QStringLiteral(" LIKE ") +
               valor + QStringLiteral(" order by ") + ordem;
    }

    const QString colacao = c.campoTexto ? dialeto::colacaoSemAcento(c.tipoBanco) : QString();
    const bool semCaixa = c.campoTexto && !fonetica;
    QString coluna = c.campo;
    if (fonetica)
        coluna = funcao + c.campo + QLatin1Char(')');
    else if (semCaixa)
        coluna = dialeto::colunaSemCaixa(c.tipoBanco, c.campo);
    const QString parametro =
        semCaixa ? dialeto::parametroSemCaixa(c.tipoBanco, QStringLiteral("pesquisa"))
                 : QStringLiteral(":pesquisa");
    QString valor;
    // The two layouts differ only in their spaces.
    if (c.padraoCompacto)
        valor = fonetica ? funcao + QStringLiteral(":pesquisa ") + colacao + QLatin1Char(')')
                         : parametro + QLatin1Char(' ') + colacao;
    else
        valor = fonetica ? QLatin1Char(' ') + funcao + QStringLiteral(" :pesquisa ") + colacao +
                               QStringLiteral(" ) ")
                         : QLatin1Char(' ') + parametro + QLatin1Char(' ') + colacao;
    const QString comparacao = (c.data ? QStringLiteral(" = ") : QStringLiteral(" like ")) + valor;
    // condicaoAntes and condicaoDepois are joined with no connective, so each must bring its own
    // "and".
    return inicio + QStringLiteral(" Where ") + c.condicaoAntes + colunaEmpresa(c.tabela) +
           QStringLiteral(" = :cod_empresa and ") + condicao(coluna) + comparacao +
           c.condicaoDepois + QStringLiteral(" order by ") + ordem;
}

// Adds wildcards only while they fit in maxLength. With 5, option 0 turns "ABCD" into "ABCD%" and
// leaves "ABCDE" alone.
QString padraoPesquisa(int opcao, const QString& texto, int maxLength)
{
    const qsizetype tamanho = texto.size();
    switch (opcao) {
        case 0:
            return tamanho + 1 <= maxLength ? texto + QLatin1Char('%') : texto;
        // The leading wildcard has priority: "ABC" gives "%ABC%" with a limit of 5, but "%ABC"
        // with 4.
        case 2: {
            QString padrao = tamanho + 1 <= maxLength ? QLatin1Char('%') + texto : texto;
            if (tamanho + 2 <= maxLength)
                padrao += QLatin1Char('%');
            return padrao;
        }
        default:
            return texto;
    }
}

QVariant valorData(TTipoBanco tipoBanco, const QDate& data)
{
    // SQL Server gets the date as DataAmericana gives it; other databases get the QDate itself.
    if (dialeto::ehSqlServer(tipoBanco))
        return DataAmericana(platform::fromQDate(data));
    return data;
}

}  // namespace zol
