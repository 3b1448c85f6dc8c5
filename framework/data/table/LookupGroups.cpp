#include "framework/data/table/LookupGroups.h"

#include "framework/data/Dialect.h"
#include "framework/data/DictionaryNames.h"
#include "framework/data/table/ZOLQueryInternal.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

constexpr int kMaxGruposPorChave = 230;
constexpr int kMaxRetornosPorGrupo = 229;

// Key values travel as the query compares them: numbers as floats, an empty text as null.
void vinculaChave(platform::Param& p, const platform::Field* chave)
{
    if (!chave) {
        p.setAsString(QString());
        return;
    }
    const platform::FieldType tipo = chave->dataType();
    if (platform::isIntegerType(tipo) || tipo == platform::FieldType::Float ||
        tipo == platform::FieldType::Currency) {
        p.setAsFloat(chave->asFloat());
    } else if (platform::isTextType(tipo)) {
        p.setAsString(chave->asString());
        if (chave->asString().isEmpty())
            p.clear();
    } else {
        p.setValue(chave->value());
    }
}

void preencheCampo(platform::Field& alvo, const platform::Field* origem)
{
    const platform::FieldType tipo = alvo.dataType();
    if (platform::isTextType(tipo))
        alvo.setAsString(origem ? origem->asString() : QString());
    else if (platform::isIntegerType(tipo))
        alvo.setAsInteger(origem ? origem->asInteger() : 0);
    else if (tipo == platform::FieldType::Float || tipo == platform::FieldType::Currency)
        alvo.setAsFloat(origem ? origem->asFloat() : 0.0);
    else
        alvo.setValue(origem ? origem->value() : QVariant());
}

}  // namespace

int TGruposLookup::registra(const QString& campo, const TSatrib& atributo)
{
    const QString tabela = atributo.TabelaLookup;
    QStringList partes;
    for (const TSLookupSAtrib& ligacao : atributo.CamposLookup)
        partes << tabela + QLatin1Char('.') + ligacao.CampoFilho + QStringLiteral(" = :") +
                      ligacao.CampoPai;
    const QString condicao = partes.join(QStringLiteral(" and "));

    int numero = 0;
    for (size_t i = 0; i < grupos_.size() && numero == 0; ++i)
        if (grupos_[i].tabela == tabela && grupos_[i].condicao == condicao)
            numero = int(i) + 1;
    if (numero == 0) {
        grupos_.push_back({tabela, condicao, atributo.CamposLookup, {}});
        numero = total();
    }
    grupos_[size_t(numero - 1)].campos.push_back({campo, atributo.RetornoCampoLookup});

    TLookupList descricao;
    descricao.nomeCampo = campo;
    descricao.Nome_arquivo = tabela;
    descricao.CamposRetorno = atributo.RetornoCampoLookup;
    const QStringList itens = itensDicionario(atributo.RetornoCampoLookup, QLatin1Char(';'));
    for (const QString& item : itens.mid(0, int(descricao.XCamposRetorno.size())))
        descricao.XCamposRetorno[size_t(descricao.XNumeroCampos++)] = item;
    QStringList chaves, comparados;
    for (const TSLookupSAtrib& ligacao : atributo.CamposLookup) {
        chaves << ligacao.CampoPai;
        comparados << ligacao.CampoFilho;
        porChave_[ligacao.CampoPai.toUpper()].append(numero);
    }
    descricao.Relacionamento = chaves.join(QLatin1Char(';'));
    descricao.Indice = comparados.join(QLatin1Char(';'));
    descricao.xwhere = condicao;
    descricoes_.push_back(descricao);
    return numero;
}

QList<int> TGruposLookup::gruposDaChave(const QString& campo) const
{
    QList<int> grupos;
    for (int grupo : porChave_.value(campo.toUpper()).mid(0, kMaxGruposPorChave))
        if (!grupos.contains(grupo))
            grupos << grupo;
    return grupos;
}

QString TGruposLookup::sql(int numero, TTipoBanco tipoBanco, const QString& tabelaPropria,
                           std::vector<QStringList>* colunas) const
{
    const Grupo& grupo = grupos_.at(size_t(numero - 1));
    const QString primeiro = grupo.campos.empty() ? QString() : grupo.campos.front().nome;
    const QString lookup =
        nomeDicionario(tipoBanco, grupo.tabela, {"SATRIB.LOOKUP_ARQUIVO", tabelaPropria, primeiro});
    QStringList selecionadas;
    if (colunas)
        colunas->clear();
    for (const Grupo::Campo& campo : grupo.campos) {
        const QStringList retornos =
            nomesDicionario(tipoBanco, campo.retorno, QLatin1Char(';'),
                            {"SATRIB.LOOKUP_CP_RETORNO", tabelaPropria, campo.nome});
        for (const QString& coluna : retornos) {
            const QString item = lookup + QLatin1Char('.') + coluna;
            if (!selecionadas.contains(item, Qt::CaseInsensitive) &&
                selecionadas.size() < kMaxRetornosPorGrupo)
                selecionadas << item;
        }
        if (colunas)
            colunas->push_back(retornos);
    }
    QStringList condicoes;
    for (const TSLookupSAtrib& ligacao : grupo.ligacoes)
        condicoes << lookup + QLatin1Char('.') +
                         nomeDicionario(tipoBanco, ligacao.CampoFilho,
                                        {"SLOOKUP.CAMPOFILHO", tabelaPropria, primeiro}) +
                         QStringLiteral(" = :") +
                         nomeDicionario(tipoBanco, ligacao.CampoPai,
                                        {"SLOOKUP.CAMPOPAI", tabelaPropria, primeiro});
    return dialeto::consultaLookup(tipoBanco, selecionadas.join(QLatin1Char(',')), lookup,
                                   condicoes.join(QStringLiteral(" and ")));
}

void TGruposLookup::preenche(int numero, TZOLQueryInternal& consulta, platform::DataSet& tabela,
                             const QString& tabelaPropria)
{
    const Grupo& grupo = grupos_.at(size_t(numero - 1));
    std::vector<QStringList> colunas;
    const QString texto = sql(numero, consulta.XTpBanco, tabelaPropria, &colunas);
    consulta.close();
    consulta.setCommandText(texto);
    QVariantList pesquisados;
    for (platform::Param& p : consulta.params()) {
        vinculaChave(p, tabela.findField(p.name()));
        pesquisados << p.value();
    }
    if (consulta.params().count() >= 1) {
        consulta.open();
        const bool vazio = consulta.isEmpty();
        auto coluna = [&](const QString& nome) {
            return vazio ? nullptr : consulta.findField(nome);
        };
        for (size_t i = 0; i < grupo.campos.size(); ++i) {
            platform::Field* alvo = tabela.findField(grupo.campos[i].nome);
            if (!alvo || colunas[i].isEmpty())
                continue;
            preencheCampo(*alvo, coluna(colunas[i].front()));
            QVariant recebido = alvo->value();
            if (colunas[i].size() > 1) {
                QVariantList valores;
                for (const QString& nome : colunas[i]) {
                    const platform::Field* origem = coluna(nome);
                    valores << (origem ? origem->value() : QVariant());
                }
                recebido = valores;
            }
            for (TLookupList& descricao : descricoes_)
                if (descricao.nomeCampo.compare(alvo->fieldName(), Qt::CaseInsensitive) == 0) {
                    descricao.sql = texto;
                    descricao.valor_pesquisado =
                        pesquisados.size() == 1 ? pesquisados.front() : QVariant(pesquisados);
                    descricao.valor_retorno = recebido;
                }
        }
    }
    consulta.close();
}

void TGruposLookup::limpa()
{
    grupos_.clear();
    porChave_.clear();
    descricoes_.clear();
}

}  // namespace zol
