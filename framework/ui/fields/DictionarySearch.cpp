/*
 * Runs the search attached to a data field: the dictionary's control properties are split at "|"
 * and turned into a filtered search table, whose chosen row is copied back into the bound record.
 * The constructor does the setup and executa does the asking and copying, both from the same split
 * parts. An object may exist with no search behind it, which executa answers with false. The
 * connection, company table and company code come from the library's globals.
 */
#include "framework/ui/fields/DictionarySearch.h"

#include <QRegularExpression>
#include <QStringList>

#include "framework/data/FrameworkConnection.h"
#include "framework/data/QEPConnection.h"
#include "framework/data/table/SearchWindows.h"
#include "framework/data/table/TTB.h"
#include "framework/library/AnsiText.h"
#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "framework/library/TEnum.h"
#include "framework/ui/fields/LookupSupport.h"
#include "framework/ui/fields/TTTelaPesquisa.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

// SetKey counts as editing too, so executa does not call edit() on a record that is being filled
// as a search key.
bool editando(const platform::DataSet& ds)
{
    const platform::DataSetState estado = ds.state();
    return estado == platform::DataSetState::Edit || estado == platform::DataSetState::Insert ||
           estado == platform::DataSetState::SetKey;
}

const QRegularExpression kPontoEVirgula(QStringLiteral(";"));

}  // namespace

std::unique_ptr<QObject> PesquisaDaTela(const QString& tipoTela)
{
    if (!XConexao)
        throw Exception(QStringLiteral("Connection não atribuido em funcoes"));
    if (!XTBEmpresa)
        throw Exception(QStringLiteral("XTBEmpresa não atribuido em funcoes"));
    const TTTelaPesquisa tela = TEnum<TTTelaPesquisa>::GetEnum(tipoTela);
    TJanelasPesquisa* janelas = janelasPesquisa();
    // A missing window registry and a factory that yields nothing end in the same exception, so a
    // caller that gets a result has a component.
    std::unique_ptr<QObject> componente =
        janelas ? janelas->criaPesquisaTela(static_cast<int>(tela), XConexao, XTBEmpresa) : nullptr;
    if (!componente)
        throw Exception(
            QStringLiteral("A pesquisa \"%1\" não está disponível neste programa.").arg(tipoTela));
    return componente;
}

PesquisaDoCampo::PesquisaDoCampo(TTB& ligada, const QString& nomeCampo,
                                 const QString& filtroAdicional)
    : ligada_(ligada)
{
    int posTabela = -1;
    const int posCampo = TQEPConnection::PosCampo(ligada.TabelaSemDB(), nomeCampo, posTabela);
    if (posCampo < 0 || posTabela < 0)
        return;
    partes_ = XTabelasSistema.at(std::size_t(posTabela))
                  .Campos.at(std::size_t(posCampo))
                  .PropriedadeControle.split(QLatin1Char('|'));
    // Trailing parts may be left out of the text; padding keeps at(0) to at(4) valid. For example
    // "T|A=B" splits into two parts and gains three empty ones, read as no search name, no screen
    // kind and no filter pairs.
    while (partes_.size() < 5)
        partes_ << QString();

    // The screen's component first: without the library's connection or company table
    // nothing is opened.
    if (!TextoVazio(partes_.at(3)))
        componente_ = PesquisaDaTela(partes_.at(3).trimmed());

    tabela_ = std::make_unique<TTB>();
    TTB& pesquisa = *tabela_;
    pesquisa.setConnection(XConexao);
    pesquisa.setTableName(partes_.at(0).trimmed());
    pesquisa._Filtro2 = filtroAdicional;
    QString filtro;
    // Here the search table's field comes first in the pair and the bound record's second, the
    // reverse of the copy-back pairs in executa.
    for (const auto& [outro, proprio] : ParesDeCampos(partes_.at(4), kPontoEVirgula)) {
        const platform::Field& origem = ligada.fieldByName(proprio);
        // A text field without a value is compared as an empty string; other types pass their
        // invalid value on unchanged.
        QVariant valor = origem.value();
        if (!valor.isValid() && platform::isTextType(origem.dataType()))
            valor = QString();
        filtro = (filtro.isEmpty() ? QString() : filtro + QStringLiteral(" and ")) + outro +
                 QStringLiteral(" = ") + pesquisa.ParametroCondicao(valor);
    }
    pesquisa.setFilter(filtro);
    pesquisa.setFiltered(true);
    pesquisa.setIndexFieldNames(pesquisa.IndicePrimario());
    pesquisa._TabelaVaziaPrimeiraExecucao = false;
    if (componente_)
        pesquisa.set_Pesquisa(componente_.get());
    if (!TextoVazio(partes_.at(2))) {
        QStringList trazidos;
        for (const auto& par : ParesDeCampos(partes_.at(1), kPontoEVirgula))
            trazidos << par.second;
        pesquisa.AdicionaCampos(trazidos);
    }
}

// The table lets go of its component before either goes.
PesquisaDoCampo::~PesquisaDoCampo()
{
    if (tabela_)
        tabela_->set_Pesquisa(nullptr);
}

bool PesquisaDoCampo::executa(const std::function<void(const QString& valor)>& depoisDeCopiar)
{
    // The order of the tests matters: for a field unknown to the dictionary tabela_ is null and
    // partes_ is empty, so at(2) may be read only after the first test.
    if (!tabela_ || TextoVazio(partes_.at(2)) ||
        !tabela_->Pesquisa(partes_.at(2).trimmed(), XCodEmpresa))
        return false;
    // Edit state is entered only once a record was chosen, so a search that returns nothing does
    // not start an edit here.
    if (!editando(ligada_))
        ligada_.edit();
    for (const auto& [proprio, outro] : ParesDeCampos(partes_.at(1), kPontoEVirgula)) {
        const platform::Field& origem = tabela_->fieldByName(outro);
        ligada_.fieldByName(proprio).setValue(origem.value());
        if (depoisDeCopiar)
            depoisDeCopiar(origem.asString());
    }
    return true;
}

bool ExecutaPesquisaDoCampo(TTB& ligada, const QString& nomeCampo, const QString& filtroAdicional,
                            const std::function<void(const QString& valor)>& depoisDeCopiar)
{
    PesquisaDoCampo pesquisa(ligada, nomeCampo, filtroAdicional);
    return pesquisa.executa(depoisDeCopiar);
}

}  // namespace zol
