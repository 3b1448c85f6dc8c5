#include "framework/data/DictionaryNames.h"

#include <QStringList>

#include "framework/data/Dialect.h"
#include "framework/library/DictionaryVocabulary.h"
#include "framework/library/Exception.h"

namespace zol {
namespace {

// Walks the dictionary with the place of each name, so that a refusal can say where the
// name is kept.
class Verificacao {
public:
    explicit Verificacao(TTipoBanco tipoBanco) : tipoBanco_(tipoBanco) {}

    void tabela(const TSTabela& t)
    {
        tabela_ = t.NomeTabela;
        campo_.clear();
        nome(t.NomeTabela, "SARQUIVO.NOME_ARQUIVO");
        nome(t.TabelaPai, "SARQUIVO.ARQUIVO_PAI");
        nome(t.CampoConfigSincronismo, "SARQUIVO.CAMPO_CONFIG_SINCRONISMO");
        for (const QString& chave : t.IndicePrimario.split(QLatin1Char(';')))
            nome(chave, "SATRIB.NOME");  // the key fields' names
        for (const TSRelacionaTabelaPai& r : t.RelacionamentoTabelaPai) {
            nome(r.CampoPai, "SARQ_RELACIONA_PAI.CAMPO_PAI");
            nome(r.CampoFilho, "SARQ_RELACIONA_PAI.CAMPO_FILHO");
        }
        for (const TSatrib& c : t.Campos)
            campo(c);
    }

    void lookupGeral(const std::pair<QString, QString>& par)
    {
        tabela_.clear();
        campo_.clear();
        nome(par.first, "SATRIB.LOOKUP_ARQUIVO");
        nome(par.second, "SATRIB.LOOKUP_CP_RETORNO");
    }

private:
    void campo(const TSatrib& c)
    {
        campo_ = c.Campo;
        nome(c.Campo, "SATRIB.NOME");
        nome(c.TabelaLookup, "SATRIB.LOOKUP_ARQUIVO");
        nome(c.RetornoCampoLookup, "SATRIB.LOOKUP_CP_RETORNO");
        for (const TSLookupSAtrib& l : c.CamposLookup) {
            nome(l.CampoPai, "SLOOKUP.CAMPOPAI");
            nome(l.CampoFilho, "SLOOKUP.CAMPOFILHO");
        }
        propriedades(c);
    }

    // A search field: the searched table (part 1) and the filter map (part 5, "field of the
    // searched table=own field" entries at ";"). A lookup list: the table of its extra
    // search (part 4). The list's SQL and its search condition are code, not names.
    void propriedades(const TSatrib& c)
    {
        const std::optional<TipoControle> tipo = tipoControle(c.TipoControle);
        if (!tipo)
            return;
        const QStringList partes = c.PropriedadeControle.split(QLatin1Char('|'));
        const char* const coluna = "SATRIB.PROPRIEDADE_CONTROLE";
        if (*tipo == TipoControle::Pesquisa) {
            nome(partes.value(0), coluna);
            for (const QString& entrada : partes.value(4).split(QLatin1Char(';'))) {
                const qsizetype igual = entrada.indexOf(QLatin1Char('='));
                if (igual < 0)
                    continue;
                nome(entrada.left(igual), coluna);
                nome(entrada.mid(igual + 1), coluna);
            }
        } else if (*tipo == TipoControle::LookupComboBox && partes.size() >= 5 &&
                   !partes.at(4).isEmpty()) {
            nome(partes.at(3), coluna);
        }
    }

    void nome(const QString& valor, const char* coluna) const
    {
        const QString n = valor.trimmed();
        if (n.isEmpty() || dialeto::identificadorValido(tipoBanco_, n))
            return;
        QStringList onde;
        if (!tabela_.isEmpty())
            onde << QStringLiteral("tabela ") + tabela_;
        if (!campo_.isEmpty())
            onde << QStringLiteral("campo ") + campo_;
        throw Exception(QStringLiteral("O dicionário de dados tem um nome inválido em %1%2: \"%3\"")
                            .arg(QLatin1String(coluna),
                                 onde.isEmpty()
                                     ? QString()
                                     : QStringLiteral(" (") + onde.join(QStringLiteral(", ")) +
                                           QLatin1Char(')'),
                                 valor));
    }

    TTipoBanco tipoBanco_;
    QString tabela_;
    QString campo_;
};

}  // namespace

void verificaNomesDicionario(TTipoBanco tipoBanco, const TArrayOfTabela& tabelas,
                             const TCamposLookupGeral& camposLookupGeral)
{
    Verificacao verificacao(tipoBanco);
    for (const TSTabela& t : tabelas)
        verificacao.tabela(t);
    for (const auto& par : camposLookupGeral)
        verificacao.lookupGeral(par);
}

}  // namespace zol
