// Lookup fields: values of another table, found by key fields of the record. Fields that
// read the same table under the same condition form one group and one query; a key field
// refreshes, when it is validated, only the groups that depend on it.

#include <QSet>

#include "framework/data/Dialect.h"
#include "framework/data/DictionaryNames.h"
#include "framework/data/table/TTB.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

constexpr int kMaxGruposPorChave = 230;
constexpr int kMaxRetornosPorGrupo = 229;

}  // namespace

void TTB::registraLookup(platform::Field& campo, const TSatrib& atributo)
{
    const QString tabela = atributo.TabelaLookup;
    QStringList partes;
    for (const TSLookupSAtrib& ligacao : atributo.CamposLookup)
        partes << tabela + QLatin1Char('.') + ligacao.CampoFilho + QStringLiteral(" = :") +
                      ligacao.CampoPai;
    const QString condicao = partes.join(QStringLiteral(" and "));

    int numero = 0;
    for (size_t i = 0; i < XCDLookup.size(); ++i) {
        if (XCDLookup[i].tabela == tabela && XCDLookup[i].condicao == condicao) {
            numero = int(i) + 1;
            break;
        }
    }
    if (numero == 0) {
        XCDLookup.push_back({tabela, condicao, atributo.CamposLookup, {}});
        numero = int(XCDLookup.size());
    }
    XCDLookup[size_t(numero - 1)].campos.push_back(
        {campo.fieldName(), atributo.RetornoCampoLookup});

    TLookupList descricao;
    descricao.nomeCampo = campo.fieldName();
    descricao.Nome_arquivo = tabela;
    descricao.CamposRetorno = atributo.RetornoCampoLookup;
    const QStringList itens =
        atributo.RetornoCampoLookup.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& item : itens.mid(0, int(descricao.XCamposRetorno.size())))
        descricao.XCamposRetorno[size_t(descricao.XNumeroCampos++)] = item.trimmed();
    QStringList chaves, comparados;
    for (const TSLookupSAtrib& ligacao : atributo.CamposLookup) {
        chaves << ligacao.CampoPai;
        comparados << ligacao.CampoFilho;
    }
    descricao.Relacionamento = chaves.join(QLatin1Char(';'));
    descricao.Indice = comparados.join(QLatin1Char(';'));
    descricao.xwhere = condicao;
    FVarLookup.push_back(descricao);

    for (const TSLookupSAtrib& ligacao : atributo.CamposLookup) {
        // A key field made after the lookup field has no handler: it refreshes nothing.
        if (platform::Field* chave = findField(ligacao.CampoPai)) {
            chave->setTag(numero);
            chave->onValidate = [this](platform::Field& f) { validaChave(f); };
        }
        XTBTempLookupAux[ligacao.CampoPai.toUpper()].append(numero);
    }
}

void TTB::validaChave(platform::Field& campo)
{
    if (campo.fieldName().toUpper() == QLatin1String("COD_EMPRESA") &&
        state() == platform::DataSetState::Insert)
        return;
    QSet<int> feitos;
    const QList<int> grupos =
        XTBTempLookupAux.value(campo.fieldName().toUpper()).mid(0, kMaxGruposPorChave);
    for (int grupo : grupos)
        if (!feitos.contains(grupo)) {
            feitos.insert(grupo);
            preencheLookups(grupo, grupo);
        }
}

void TTB::DoOnCalcFields_validate(int Xtag)
{
    if (Xtag == 0)
        preencheLookups(1, int(XCDLookup.size()));
    else
        preencheLookups(Xtag, Xtag);
}

// Lookups are data fields: they can be filled while a record is being edited, never in
// the middle of a calculation, where only calculated fields take values.
void TTB::doOnCalcFields()
{
    platform::ClientDataSet::doOnCalcFields();
}

void TTB::preencheLookups(int de, int ate)
{
    const platform::DataSetState estado = state();
    if (estado != platform::DataSetState::Edit && estado != platform::DataSetState::Insert)
        return;
    if (FIgnoraCalcFields)
        return;
    const bool antes = FIsPreenchendoLookup;
    FIsPreenchendoLookup = true;
    struct Restaura {
        bool& flag;
        bool valor;
        ~Restaura() { flag = valor; }
    } restaura{FIsPreenchendoLookup, antes};
    for (int numero = std::max(de, 1); numero <= ate && numero <= int(XCDLookup.size()); ++numero)
        preencheGrupo(XCDLookup[size_t(numero - 1)]);
}

namespace {

// The query of a lookup group, its names checked first: the columns its fields return, each
// once, and the condition of its links. `colunas` receives each field's return columns (a
// field may return several; it takes the first).
QString sqlDoGrupo(TTipoBanco tipoBanco, const QString& tabelaPropria, const QString& tabela,
                   const std::vector<TSLookupSAtrib>& ligacoes, const std::vector<QString>& campos,
                   const std::vector<QString>& retornos, std::vector<QStringList>& colunas)
{
    const QString primeiro = campos.empty() ? QString() : campos.front();
    const QString lookup =
        nomeDicionario(tipoBanco, tabela, {"SATRIB.LOOKUP_ARQUIVO", tabelaPropria, primeiro});
    QStringList selecionadas;
    colunas.clear();
    for (size_t i = 0; i < campos.size(); ++i) {
        colunas.push_back(nomesDicionario(tipoBanco, retornos[i], QLatin1Char(';'),
                                          {"SATRIB.LOOKUP_CP_RETORNO", tabelaPropria, campos[i]}));
        for (const QString& coluna : colunas.back()) {
            const QString item = lookup + QLatin1Char('.') + coluna;
            if (!selecionadas.contains(item, Qt::CaseInsensitive) &&
                selecionadas.size() < kMaxRetornosPorGrupo)
                selecionadas << item;
        }
    }
    QStringList condicoes;
    for (const TSLookupSAtrib& ligacao : ligacoes) {
        const QString filho = nomeDicionario(tipoBanco, ligacao.CampoFilho,
                                             {"SLOOKUP.CAMPOFILHO", tabelaPropria, primeiro});
        const QString pai = nomeDicionario(tipoBanco, ligacao.CampoPai,
                                           {"SLOOKUP.CAMPOPAI", tabelaPropria, primeiro});
        condicoes << lookup + QLatin1Char('.') + filho + QStringLiteral(" = :") + pai;
    }
    return dialeto::consultaLookup(tipoBanco, selecionadas.join(QLatin1Char(',')), lookup,
                                   condicoes.join(QStringLiteral(" and ")));
}

QVariant valorDaColuna(const TZOLQueryInternal& consulta, bool vazio, const QString& coluna)
{
    const platform::Field* origem = vazio ? nullptr : consulta.findField(coluna);
    return origem ? origem->value() : QVariant();
}

}  // namespace

void TTB::preencheGrupo(const GrupoLookup& grupo)
{
    std::vector<QString> campos, retornos;
    for (const GrupoLookup::Campo& campo : grupo.campos) {
        campos.push_back(campo.nome);
        retornos.push_back(campo.retorno);
    }
    std::vector<QStringList> colunas;
    const QString sql = sqlDoGrupo(xSqlDataSet->XTpBanco, TabelaSemDB(), grupo.tabela,
                                   grupo.ligacoes, campos, retornos, colunas);
    TZOLQueryInternal& consulta = *xSqlQueryTmp;
    consulta.close();
    consulta.setCommandText(sql);
    for (platform::Param& p : consulta.params()) {
        const platform::Field* chave = findField(p.name());
        if (!chave) {
            p.setAsString(QString());
            continue;
        }
        const platform::FieldType tipo = chave->dataType();
        if (platform::isIntegerType(tipo) || tipo == platform::FieldType::Float ||
            tipo == platform::FieldType::Currency)
            p.setAsFloat(chave->asFloat());
        else if (platform::isTextType(tipo)) {
            p.setAsString(chave->asString());
            if (chave->asString().isEmpty())
                p.clear();
        } else
            p.setValue(chave->value());
    }
    QVariantList pesquisados;
    for (const platform::Param& p : consulta.params())
        pesquisados << p.value();
    if (consulta.params().count() >= 1) {
        consulta.open();
        const bool vazio = consulta.isEmpty();
        for (size_t i = 0; i < campos.size(); ++i) {
            platform::Field* alvo = findField(campos[i]);
            if (!alvo || colunas[i].isEmpty())
                continue;
            const platform::Field* origem =
                vazio ? nullptr : consulta.findField(colunas[i].front());
            const platform::FieldType tipo = alvo->dataType();
            if (platform::isTextType(tipo))
                alvo->setAsString(origem ? origem->asString() : QString());
            else if (platform::isIntegerType(tipo))
                alvo->setAsInteger(origem ? origem->asInteger() : 0);
            else if (tipo == platform::FieldType::Float || tipo == platform::FieldType::Currency)
                alvo->setAsFloat(origem ? origem->asFloat() : 0.0);
            else
                alvo->setValue(origem ? origem->value() : QVariant());
            QVariant recebido = alvo->value();
            if (colunas[i].size() > 1) {
                QVariantList valores;
                for (const QString& coluna : colunas[i])
                    valores << valorDaColuna(consulta, vazio, coluna);
                recebido = valores;
            }
            for (TLookupList& descricao : FVarLookup)
                if (descricao.nomeCampo.compare(alvo->fieldName(), Qt::CaseInsensitive) == 0) {
                    descricao.sql = sql;
                    descricao.valor_pesquisado =
                        pesquisados.size() == 1 ? pesquisados.front() : QVariant(pesquisados);
                    descricao.valor_retorno = recebido;
                }
        }
    }
    consulta.close();
}

void TTB::Refresh()
{
    // Lookup values are read again every time a key changes: there is no cached copy to drop.
}

}  // namespace zol
