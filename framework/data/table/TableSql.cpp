#include "framework/data/table/TableSql.h"

#include <QSet>

#include "framework/data/DictionaryNames.h"
#include "framework/library/Exception.h"
#include "framework/library/TextRoutines.h"

namespace zol::sqltabela {
namespace {

constexpr int kMaxCamposRelacionamento = 15;

// The settings tables, one text: a table is one of them when its name occurs in it.
const QString kTabelasConfiguracao = QStringLiteral(
    "TAP_CFG;TBOL_CFG;TCFGCNAB;TCFG_ANEXOS;TCFG_APONTA;TCFG_AP_SERV;TCFG_CERTIFICADO_QUALIDADE;"
    "TCFG_COMPRAS;"
    "TCFG_COT_MAT;TCFG_FIN;TCFG_FIN_TAXA_CAPTACAO;TCFG_IMPORTACAO;TCFG_INSPECAO;TCFG_INSTRUMENTO;"
    "TCFG_ITEM_FIXO;"
    "TCFG_MARKUP_VENDA;TCFG_NF;TCFG_NF_PARAMETROS;TCFG_NF_PARAMETROS_ACESSO;TCFG_NF_PARAMETROS_"
    "LAYOUT;"
    "TCFG_NF_PAR_LAYOUT_MATRI;TCFG_N_CONFORMIDADE;TCFG_ORCAMENTO;TCFG_ORD_COM;TCFG_PERMISSAO_"
    "COMPRA;"
    "TCFG_PERMISSAO_COMPRA_AUX;TCFG_PLU;TCFG_RELATORIOS;TCFG_RETORNO;TCFG_RM2;TCFG_SAIDA;TCFG_SER;"
    "TCFG_SOL_MAT;"
    "TFAM_CFG;TMENSAGERIA_CFG;");

// Whole names of a comma-separated list, upper-cased: "NOME" is not taken for "SOBRENOME".
QSet<QString> nomesDaLista(const QString& lista)
{
    QSet<QString> nomes;
    for (const QString& parte : lista.split(QLatin1Char(',')))
        if (const QString nome = parte.trimmed().toUpper(); !nome.isEmpty())
            nomes.insert(nome);
    return nomes;
}

QStringList separaCampos(const QString& lista)
{
    QStringList nomes;
    for (const QString& parte : lista.split(QLatin1Char(';')))
        if (const QString nome = parte.trimmed(); !nome.isEmpty())
            nomes << nome;
    return nomes.mid(0, kMaxCamposRelacionamento);
}

}  // namespace

QString semSufixoDB(const QString& nome)
{
    return nome.toUpper().contains(QLatin1String(".DB")) ? nome.left(nome.size() - 3) : nome;
}

bool pedeAgregado(const QString& camposSlq)
{
    static const char* const agregados[] = {"COUNT", "SUM(", "SUM (", "MIN(", "MIN (",
                                            "MAX (", "MAX(", "AVG(",  "AVG ("};
    const QString texto = camposSlq.toUpper();
    for (const char* a : agregados)
        if (texto.contains(QLatin1String(a)))
            return true;
    return false;
}

QString listaCampos(TTipoBanco tipoBanco, const QString& camposSlq, const QString& camposIgnorados,
                    const TSTabela* tabela, QStringList& nomes)
{
    nomes.clear();
    const QString pedidos = camposSlq.trimmed();
    const bool todos = pedidos.isEmpty() || pedidos == QLatin1String("*");
    if (camposIgnorados.trimmed().isEmpty() && todos)
        return QStringLiteral("*");
    QStringList lista;
    if (camposIgnorados.trimmed().isEmpty()) {
        for (const QString& parte : pedidos.split(QLatin1Char(','))) {
            const QString nome = parte.trimmed().toUpper();
            if (nome.isEmpty())
                continue;
            lista << nome;
            if (!nomes.contains(nome))
                nomes << nome;
        }
    } else if (tabela) {
        const QSet<QString> escolhidos = nomesDaLista(todos ? QStringLiteral("*") : pedidos);
        const QSet<QString> ignorados = nomesDaLista(camposIgnorados);
        for (const TSatrib& campo : tabela->Campos) {
            const QString nome = campo.Campo.toUpper();
            const bool pedido =
                escolhidos.contains(QStringLiteral("*")) || escolhidos.contains(nome);
            if ((pedido && !ignorados.contains(nome)) || nome.startsWith(QLatin1String("U_"))) {
                nomeDicionario(tipoBanco, campo.Campo,
                               {"SATRIB.NOME", tabela->NomeTabela, campo.Campo});
                lista << nome;
                nomes << nome;
            }
        }
    }
    return lista.isEmpty() ? QStringLiteral("*") : lista.join(QLatin1Char(','));
}

QList<std::pair<QString, QString>> paresMestreDetalhe(const QString& indexFieldNames,
                                                      const QString& masterFields)
{
    const QStringList detalhe = separaCampos(indexFieldNames);
    const QStringList mestre = separaCampos(masterFields);
    QList<std::pair<QString, QString>> pares;
    for (int i = 0; i < mestre.size(); ++i) {
        if (i >= detalhe.size())
            throw Exception(
                QStringLiteral(
                    "O campo mestre %1 não tem campo correspondente em IndexFieldNames (%2)")
                    .arg(mestre.at(i), indexFieldNames));
        pares.append({detalhe.at(i), mestre.at(i)});
    }
    return pares;
}

QString condicaoDetalhe(const QString& campo, bool agrupar, const std::array<int, 15>& empresas,
                        int maxEmpresas)
{
    if (campo.toUpper() != QLatin1String("COD_EMPRESA"))
        return campo + QStringLiteral(" = :") + campo;
    if (!agrupar)
        return QStringLiteral("(") + campo + QStringLiteral(" = :") + campo + QStringLiteral(")");
    QString texto = QStringLiteral("((") + campo + QStringLiteral(" = :") + campo +
                    QStringLiteral(") or (cod_empresa = ") +
                    QString::number(empresas[0] == 0 ? 1 : empresas[0]) + QStringLiteral(") ");
    for (int i = 1; i < maxEmpresas && i < int(empresas.size()); ++i)
        if (empresas[size_t(i)] != 0)
            texto += QStringLiteral(" or (cod_empresa = ") + QString::number(empresas[size_t(i)]) +
                     QStringLiteral(") ");
    return texto + QStringLiteral(") ");
}

bool tabelaDeConfiguracao(const QString& tabela)
{
    return kTabelasConfiguracao.contains(tabela.toUpper());
}

QString condicaoChaveVazia(TTipoBanco tipoBanco, const TSTabela* tabela)
{
    QStringList partes;
    if (tabela)
        for (const TSatrib& campo : tabela->Campos)
            if (campo.Chave)
                partes << nomeDicionario(tipoBanco, campo.Campo,
                                         {"SATRIB.NOME", tabela->NomeTabela, campo.Campo}) +
                              QStringLiteral(" is null ");
    return partes.join(QStringLiteral(" and "));
}

void acrescentaCondicao(QString& sql, const QString& condicao)
{
    sql +=
        sql.contains(QLatin1String("where")) ? QStringLiteral(" and ") : QStringLiteral(" where ");
    sql += condicao;
}

TInstrucao monta(TEntrada& e)
{
    TInstrucao r;
    const QString tabela = semSufixoDB(e.tabela);
    switch (e.tipo) {
        case TSSql: {
            QStringList itens;
            if (pedeAgregado(e.camposSlq)) {
                itens << e.camposSlq;
            } else {
                QString lista = listaCampos(e.tipoBanco, e.camposSlq, e.camposIgnorados,
                                            e.dicionario, r.camposSelect);
                SeparaValorStringTStrings(lista.replace(QLatin1Char(','), QLatin1Char(';')), itens,
                                          false);
            }
            r.sql = QStringLiteral("Select ") + itens.join(QStringLiteral(", ")) +
                    QStringLiteral(" from ") + tabela;
            break;
        }
        case TSUpdate:
            r.sql = QStringLiteral("Update ") + tabela + QStringLiteral(" set ") + e.camposSlq;
            break;
        case TSDelete:
            r.sql = QStringLiteral("Delete from ") + tabela;
            break;
        case TSInsert:
            throw Exception(QStringLiteral("Error Message"));
    }

    // Each condition is enclosed: an "or" in one of them must not reach into the others.
    auto entre = [](const QString& condicao) {
        return QLatin1Char('(') + condicao + QLatin1Char(')');
    };
    if (!e.filter.isEmpty() && e.filtered)
        r.sql += QStringLiteral(" where ") + entre(e.filter);
    if (e.mestreDetalhe) {
        if (e.agruparEmpresa && e.empresas[0] == 0)
            e.empresas[0] = 1;
        r.paresMestre = paresMestreDetalhe(e.indexFieldNames, e.masterFields);
        for (const auto& [detalhe, mestre] : r.paresMestre)
            acrescentaCondicao(r.sql, condicaoDetalhe(detalhe, e.agruparEmpresa, e.empresas, 15));
    }
    if (!e.filtro2.trimmed().isEmpty() && e.filtered)
        acrescentaCondicao(r.sql, entre(e.filtro2));
    if (!e.filtro3.trimmed().isEmpty())
        acrescentaCondicao(r.sql, entre(e.filtro3));

    const QString ordem = QString(e.indexFieldNames).replace(QLatin1Char(';'), QLatin1Char(','));
    const QString maiusculo = r.sql.toUpper();
    static const char* const semOrdem[] = {"SUM", "MAX", "COUNT", "INSERT", "UPDATE", "DELETE"};
    bool ordena = !ordem.isEmpty();
    for (const char* palavra : semOrdem)
        ordena = ordena && !maiusculo.contains(QLatin1String(palavra));
    if (ordena)
        r.sql += QStringLiteral(" order by ") + ordem;
    return r;
}

}  // namespace zol::sqltabela
