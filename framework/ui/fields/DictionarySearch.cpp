#include "framework/ui/fields/DictionarySearch.h"

#include <QRegularExpression>
#include <QStringList>

#include "framework/data/QEPConnection.h"
#include "framework/data/table/SearchWindows.h"
#include "framework/data/table/TTB.h"
#include "framework/library/AnsiText.h"
#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "framework/ui/components/TEnum.h"
#include "framework/ui/components/TTTelaPesquisa.h"
#include "framework/ui/fields/LookupSupport.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

bool editando(const platform::DataSet& ds)
{
    const platform::DataSetState estado = ds.state();
    return estado == platform::DataSetState::Edit || estado == platform::DataSetState::Insert ||
           estado == platform::DataSetState::SetKey;
}

// The search component stays with the table only while the search runs.
struct ComponenteDaPesquisa {
    TTB& tabela;
    std::unique_ptr<QObject> componente;
    ~ComponenteDaPesquisa() { tabela.set_Pesquisa(nullptr); }
};

}  // namespace

std::unique_ptr<QObject> PesquisaDaTela(const QString& tipoTela)
{
    if (!XConexao)
        throw Exception(QStringLiteral("Connection não atribuido em funcoes"));
    if (!XTBEmpresa)
        throw Exception(QStringLiteral("XTBEmpresa não atribuido em funcoes"));
    const TTTelaPesquisa tela = TEnum<TTTelaPesquisa>::GetEnum(tipoTela);
    TJanelasPesquisa* janelas = janelasPesquisa();
    std::unique_ptr<QObject> componente =
        janelas ? janelas->criaPesquisaTela(static_cast<int>(tela), XConexao, XTBEmpresa) : nullptr;
    if (!componente)
        throw Exception(
            QStringLiteral("A pesquisa \"%1\" não está disponível neste programa.").arg(tipoTela));
    return componente;
}

bool ExecutaPesquisaDoCampo(TTB& ligada, const QString& nomeCampo, const QString& filtroAdicional,
                            bool vaziaAntes,
                            const std::function<void(const QString& valor)>& depoisDeCopiar)
{
    int posTabela = -1;
    const int posCampo = TQEPConnection::PosCampo(ligada.TabelaSemDB(), nomeCampo, posTabela);
    if (posCampo < 0 || posTabela < 0)
        return false;
    QStringList partes = XTabelasSistema.at(std::size_t(posTabela))
                             .Campos.at(std::size_t(posCampo))
                             .PropriedadeControle.split(QLatin1Char('|'));
    while (partes.size() < 5)
        partes << QString();
    const QRegularExpression pontoEVirgula(QStringLiteral(";"));

    // The screen's component first: without the library's connection or company table
    // nothing is opened.
    std::unique_ptr<QObject> componente;
    if (!TextoVazio(partes.at(3)))
        componente = PesquisaDaTela(partes.at(3).trimmed());

    TTB pesquisa;
    pesquisa.setConnection(XConexao);
    pesquisa.setTableName(partes.at(0).trimmed());
    pesquisa._Filtro2 = filtroAdicional;
    QString filtro;
    for (const auto& [outro, proprio] : ParesDeCampos(partes.at(4), pontoEVirgula)) {
        const platform::Field& origem = ligada.fieldByName(proprio);
        QVariant valor = origem.value();
        if (!valor.isValid() && platform::isTextType(origem.dataType()))
            valor = QString();
        filtro = (filtro.isEmpty() ? QString() : filtro + QStringLiteral(" and ")) + outro +
                 QStringLiteral(" = ") + pesquisa.ParametroCondicao(valor);
    }
    pesquisa.setFilter(filtro);
    pesquisa.setFiltered(true);
    pesquisa.setIndexFieldNames(pesquisa.IndicePrimario());
    pesquisa._TabelaVaziaPrimeiraExecucao = vaziaAntes;
    ComponenteDaPesquisa tela{pesquisa, std::move(componente)};
    if (tela.componente)
        pesquisa.set_Pesquisa(tela.componente.get());
    if (TextoVazio(partes.at(2)) || !pesquisa.Pesquisa(partes.at(2).trimmed(), XCodEmpresa))
        return false;
    if (!editando(ligada))
        ligada.edit();
    for (const auto& [proprio, outro] : ParesDeCampos(partes.at(1), pontoEVirgula)) {
        const platform::Field& origem = pesquisa.fieldByName(outro);
        ligada.fieldByName(proprio).setValue(origem.value());
        if (depoisDeCopiar)
            depoisDeCopiar(origem.asString());
    }
    return true;
}

}  // namespace zol
