/*
 * Joins the framework's tables and data sources to the QObjects that scripts handle. A table
 * component is both the script's dataset object and the table itself, and its methods pass each
 * call to the TTB side. Data source components enter themselves in a shared map while they live,
 * so that a plain data source pointer can be turned back into its component. The functions at the
 * end convert in both directions: towards scripts they give an object or null, and from scripts
 * they check the type and raise Exception when it is wrong.
 */
#include "framework/ui/script/TableComponents.h"

#include <QHash>

#include "framework/data/Connection.h"
#include "framework/library/Exception.h"
#include "platform/dataset/DataSet.h"

namespace zol {
namespace {

// The data sources that are components, for the controls that hold only the data source.
QHash<const platform::DataSource*, TDSComponente*>& fontes()
{
    // Being local, the map is created at its first use, so a component built during static
    // initialisation still finds it ready.
    static QHash<const platform::DataSource*, TDSComponente*> mapa;
    return mapa;
}

}  // namespace

// ---------------------------------------------------------------- the table

TTBComponente::TTBComponente(QObject* owner, const QString& nome) : TDataSetScript(owner), TTB(nome)
{
    setObjectName(nome);
    // The TDataSetScript base is built before the TTB base, so the two are linked here, once both
    // exist. The component thus serves as its own dataset.
    ligaDataSet(static_cast<TTB*>(this));
    NomeSegueObjeto(this);
}

TTBComponente::~TTBComponente() = default;

QObject* TTBComponente::fonteMestre() const
{
    // A master source that is no component reads as null, the same as having none.
    return ObjetoDaFonte(MasterSource());
}

void TTBComponente::setFonteMestre(QObject* fonte)
{
    // FonteDoObjeto raises for null, so nil is handled here and clears the master source.
    setMasterSource(fonte ? FonteDoObjeto(fonte) : nullptr);
}

QObject* TTBComponente::conexao() const
{
    return TTB::Connection();
}

void TTBComponente::setConexao(QObject* conexao)
{
    // No check for nil is needed, since ConexaoDoObjeto passes null through.
    setConnection(ConexaoDoObjeto(conexao));
}

QString TTBComponente::opcoes() const
{
    return Options().allowCommandText ? QStringLiteral("[poAllowCommandText]")
                                      : QStringLiteral("[]");
}

void TTBComponente::setOpcoes(const QString& opcoes)
{
    // The brackets are optional: "[poAllowCommandText]" and "poAllowCommandText" are read alike.
    QString lista = opcoes.trimmed();
    if (lista.startsWith(u'[') && lista.endsWith(u']'))
        lista = lista.mid(1, lista.size() - 2);
    // Built afresh instead of from the table's current options, so the text given replaces the
    // whole set. It is applied only after the loop, and an unknown name leaves the table's options
    // untouched.
    platform::ProviderOptions novas;
    for (const QString& opcao : lista.split(u',', Qt::SkipEmptyParts)) {
        if (opcao.trimmed().compare(u"poAllowCommandText", Qt::CaseInsensitive) != 0)
            throw Exception(QStringLiteral("Opção desconhecida: %1").arg(opcao.trimmed()));
        novas.allowCommandText = true;
    }
    setOptions(novas);
}

bool TTBComponente::Anterior()
{
    // The TTB qualifier is required here and in the forwarding methods below: without it, the call
    // would find this class's method of the same name and signature and recurse without end.
    return TTB::Anterior();
}

bool TTBComponente::Posterior()
{
    return TTB::Posterior();
}

bool TTBComponente::Editar()
{
    return TTB::Editar();
}

void TTBComponente::Novo()
{
    // Returning the call is valid in a void method because the call itself yields void.
    return TTB::Novo();
}

bool TTBComponente::Grava()
{
    return TTB::Grava();
}

bool TTBComponente::Cancela()
{
    return TTB::Cancela();
}

bool TTBComponente::Procura(const QString& campo)
{
    return TTB::Procura(campo);
}

void TTBComponente::Prepare()
{
    return TTB::Prepare();
}

bool TTBComponente::Apaga()
{
    return TTB::Apaga();
}

void TTBComponente::Update(const QString& Campos, const QString& WhereAdicional)
{
    // The defaults for omitted arguments come from this class's declaration, not from TTB's; both
    // values are passed on explicitly. The same holds for the other methods with optional
    // arguments.
    return TTB::Update(Campos, WhereAdicional);
}

void TTBComponente::DeleteTB(const QString& WhereAdicional)
{
    return TTB::DeleteTB(WhereAdicional);
}

int TTBComponente::Incremento()
{
    return TTB::Incremento();
}

int TTBComponente::AutoInc()
{
    return TTB::AutoInc();
}

void TTBComponente::ArrumaIncrementos()
{
    return TTB::ArrumaIncrementos();
}

void TTBComponente::Ultimo(bool Usar_Filtro2)
{
    return TTB::Ultimo(Usar_Filtro2);
}

void TTBComponente::TB_Proximo(bool Usar_Filtro2, const QString& IndiceAdicional)
{
    return TTB::TB_Proximo(Usar_Filtro2, IndiceAdicional);
}

void TTBComponente::TB_Anterior(bool Usar_Filtro2, const QString& IndiceAdicional)
{
    return TTB::TB_Anterior(Usar_Filtro2, IndiceAdicional);
}

bool TTBComponente::PosicionaTB(const QString& Filtro, bool Usar_Filtro2)
{
    return TTB::PosicionaTB(Filtro, Usar_Filtro2);
}

void TTBComponente::Posiciona(const QString& XcamposPesquisa)
{
    return TTB::Posiciona(XcamposPesquisa);
}

void TTBComponente::TabelaVazia()
{
    return TTB::TabelaVazia();
}

void TTBComponente::RefreshTB()
{
    return TTB::RefreshTB();
}

void TTBComponente::Refresh()
{
    return TTB::Refresh();
}

QString TTBComponente::RetornaValoresIndicePrimario(const QString& Indice)
{
    return TTB::RetornaValoresIndicePrimario(Indice);
}

bool TTBComponente::GotoKey()
{
    return TTB::GotoKey();
}

bool TTBComponente::LocateTB(const QString& pString, const QVariant& pVariant)
{
    return TTB::LocateTB(pString, pVariant);
}

void TTBComponente::MarcaRegistro()
{
    return TTB::MarcaRegistro();
}

void TTBComponente::VaiParaRegistroMarcado()
{
    return TTB::VaiParaRegistroMarcado();
}

QVariant TTBComponente::Soma(const QString& Campos, const QString& WhereAdicional,
                             bool IgnoraFiltros)
{
    return TTB::Soma(Campos, WhereAdicional, IgnoraFiltros);
}

QVariant TTBComponente::Maximo(const QString& Campos, const QString& WhereAdicional,
                               bool IgnoraFiltros)
{
    return TTB::Maximo(Campos, WhereAdicional, IgnoraFiltros);
}

QVariant TTBComponente::Minimo(const QString& Campos, const QString& WhereAdicional,
                               bool IgnoraFiltros)
{
    return TTB::Minimo(Campos, WhereAdicional, IgnoraFiltros);
}

int TTBComponente::Contar(const QString& WhereAdicional, bool IgnoraFiltro, bool ignoraFiltro2)
{
    return TTB::Contar(WhereAdicional, IgnoraFiltro, ignoraFiltro2);
}

bool TTBComponente::Pesquisa(const QString& NomePesquisa, int cod_empresa)
{
    return TTB::Pesquisa(NomePesquisa, cod_empresa);
}

bool TTBComponente::PossuiPesquisaAvancada(const QString& pNomeTabela)
{
    return TTB::PossuiPesquisaAvancada(pNomeTabela);
}

bool TTBComponente::PesquisaAvancada(const QString& pNomeVisao)
{
    return TTB::PesquisaAvancada(pNomeVisao);
}

void TTBComponente::Optimiza(bool Sim)
{
    return TTB::Optimiza(Sim);
}

void TTBComponente::ResetTabela()
{
    return TTB::ResetTabela();
}

void TTBComponente::DisableControlsTB()
{
    return TTB::DisableControlsTB();
}

void TTBComponente::EnableControlsTB()
{
    return TTB::EnableControlsTB();
}

QString TTBComponente::DescritivoResgistro(bool pComQuebraLinha, bool PComDescricaoDaTabela,
                                           bool pComCodEmpresa)
{
    return TTB::DescritivoResgistro(pComQuebraLinha, PComDescricaoDaTabela, pComCodEmpresa);
}

QString TTBComponente::ParametroCondicao(const QVariant& valor)
{
    return TTB::ParametroCondicao(valor);
}

void TTBComponente::DoOnCalcFields_validate(int Xtag)
{
    return TTB::DoOnCalcFields_validate(Xtag);
}

// ---------------------------------------------------------------- the data source

TDSComponente::TDSComponente(const QString& nome, QObject* owner, platform::DataSet* dataSet)
    : QObject(owner), TDS(dataSet)
{
    setObjectName(nome);
    // The key is the data source part of this object and the value the component; with two base
    // classes their addresses can differ, hence the map instead of comparing raw pointers.
    fontes().insert(this, this);
}

TDSComponente::~TDSComponente()
{
    // Without this, ObjetoDaFonte could return a component that no longer exists for as long as
    // its entry stayed in the map.
    fontes().remove(this);
}

QObject* TDSComponente::dataSetScript()
{
    // A wrapper made for a plain dataset becomes a child of this data source and is destroyed with
    // it.
    return ObjetoDoDataSet(dataSet(), this);
}

void TDSComponente::setDataSetScript(QObject* dataSet)
{
    // Nil detaches the dataset; it is tested here because DataSetDoObjeto raises for null.
    setDataSet(dataSet ? DataSetDoObjeto(dataSet) : nullptr);
}

QString TDSComponente::estado() const
{
    return NomeDoEstado(state());
}

void TDSComponente::Edit()
{
    edit();
}

// ---------------------------------------------------------------- between the two

QObject* ObjetoDaFonte(const platform::DataSource* fonte)
{
    // The pointer is only looked up, not followed, and one that is not in the map gives null.
    return fonte ? fontes().value(fonte) : nullptr;
}

platform::DataSource* FonteDoObjeto(QObject* objeto)
{
    // The cast gives null both for nil and for an object of another class, so both raise here.
    // Callers that accept nil must test for it first, as setFonteMestre does.
    auto* fonte = qobject_cast<TDSComponente*>(objeto);
    if (!fonte)
        throw Exception(QStringLiteral("O objeto %1 não é uma fonte de dados")
                            .arg(objeto ? objeto->objectName() : QStringLiteral("nil")));
    return fonte;
}

// Tries three answers in order: the dataset itself when it is also a QObject, a wrapper that dono
// already has, and last a new wrapper. Past the first case dono must not be null, as its children
// are searched.
QObject* ObjetoDoDataSet(platform::DataSet* dataSet, QObject* dono)
{
    if (!dataSet)
        return nullptr;
    if (auto* proprio = dynamic_cast<QObject*>(dataSet))
        return proprio;
    // Reusing the wrapper gives scripts the same object on repeated reads and keeps wrappers from
    // piling up. If a source goes from dataset A to B and back to A, the third read finds the
    // wrapper made for A. The search covers direct children only, which is where the new wrappers
    // are placed.
    for (auto* existente : dono->findChildren<TDataSetScript*>(Qt::FindDirectChildrenOnly))
        if (existente->DataSet() == dataSet)
            return existente;
    return new TDataSetScript(dataSet, dono);
}

platform::DataSet* DataSetDoObjeto(QObject* objeto)
{
    auto* dados = qobject_cast<TDataSetScript*>(objeto);
    // A dataset object that is linked to no dataset is refused as well, so the result is never
    // null.
    if (!dados || !dados->DataSet())
        throw Exception(QStringLiteral("O objeto %1 não é um conjunto de dados")
                            .arg(objeto ? objeto->objectName() : QStringLiteral("nil")));
    return dados->DataSet();
}

platform::ClientDataSet& ClientDataSetDoValor(const QVariant& valor)
{
    // A value holding no object arrives as null and raises inside DataSetDoObjeto; the check below
    // is for a real dataset of another kind.
    auto* cliente =
        dynamic_cast<platform::ClientDataSet*>(DataSetDoObjeto(valor.value<QObject*>()));
    if (!cliente)
        throw Exception(QStringLiteral("O conjunto de dados não é uma tabela em memória"));
    return *cliente;
}

TConnection* ConexaoDoObjeto(QObject* objeto)
{
    auto* conexao = qobject_cast<TConnection*>(objeto);
    // A null cast result means either nil or a wrong type; testing objeto tells them apart and
    // also makes it valid to read its name for the message.
    if (objeto && !conexao)
        throw Exception(QStringLiteral("O objeto %1 não é uma conexão").arg(objeto->objectName()));
    return conexao;
}

TTB* TabelaDoObjeto(QObject* objeto)
{
    // dynamic_cast can cross from the QObject side of a table component to its TTB side, which is
    // a separate base class.
    auto* tabela = dynamic_cast<TTB*>(objeto);
    if (objeto && !tabela)
        throw Exception(QStringLiteral("O objeto %1 não é uma tabela").arg(objeto->objectName()));
    return tabela;
}

}  // namespace zol
