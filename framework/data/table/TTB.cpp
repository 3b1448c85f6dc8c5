// The table's construction, settings, small operations and the hooks that belong to no
// larger mechanism.

#include "framework/data/table/TTB.h"

#include <QMetaObject>
#include <QRegularExpression>

#include "framework/data/DictionaryNames.h"
#include "framework/data/MD5.h"
#include "framework/data/QEPConnection.h"
#include "framework/data/table/SearchWindows.h"
#include "framework/data/table/TTBSupport.h"
#include "framework/data/table/TableSql.h"
#include "framework/library/Globals.h"
#include "framework/library/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/IndexDefs.h"

namespace zol {
namespace {

// No record number is this one: the details are refreshed whatever the master shows.
constexpr int kPosicaoNenhuma = -2;

}  // namespace

// Builds the reading chain: xSqlDataSet runs the query, XProvider takes its rows and this client
// data set takes them from XProvider. Both queries start without a connection, which setConnection
// supplies.
TTB::TTB(const QString& name) : platform::ClientDataSet(name)
{
    InternalDataSource = std::make_unique<platform::DataSource>(this);
    InternalDataSource->onDataChange = [this](platform::DataSource&, platform::Field* field) {
        aoMudarDadosProprios(field);
    };
    FMestre = std::make_unique<LigacaoMestre>();
    xSqlQueryTmp = std::make_unique<TZOLQueryInternal>(nullptr, QStringLiteral("xSqlQueryTmp"));
    XProvider = std::make_unique<platform::DataSetProvider>(QStringLiteral("XProvider"));
    XProvider->setUpdateMode(platform::UpdateMode::WhereAll);
    xSqlDataSet = std::make_unique<TZOLQueryInternal>(nullptr, QStringLiteral("InternalDataSet"));
    XProvider->setDataSet(xSqlDataSet.get());
    setProvider(XProvider.get());
    setAutoCalcFields(false);
    setPacketRecords(1);
}

// The order matters: the table first leaves its master, then frees its details from their pointer
// to it, then closes, and only then releases its members. The try keeps an exception from escaping
// the destructor, which would end the program.
TTB::~TTB()
{
    try {
        // This already leaves a master the table is registered with; the next check covers a
        // registration with a table other than its current master.
        setMasterSource(nullptr);
        if (xRegistradoEm)
            xRegistradoEm->deRegistraDataSet(this);
        // A detail that outlives this table would otherwise call deRegistraDataSet on a destroyed
        // object in its own destructor. Details registered elsewhere are left as they are.
        for (TTabelaRelaciona& item : XDataSetRelacionadas)
            if (auto* detalhe = dynamic_cast<TTB*>(item.Tabela);
                detalhe && detalhe->xRegistradoEm == this) {
                detalhe->xRegistradoEm = nullptr;
                detalhe->XDataSetRegistrado = false;
            }
        close();
    } catch (...) {
        // A table going away leaves its master's list and closes; nothing else is owed.
    }
    xTabelasFilhos.clear();
    xDataSourceRelacionamentos.clear();
    // Released after close(), because MasterSource() and mestre() read through FMestre without a
    // null check and closing runs hooks.
    FMestre.reset();
    InternalDataSource.reset();
}

void TTB::Loaded()
{
    _IgnoraDoBeforeOpen = false;
}

// ---------------------------------------------------------------- settings

void TTB::setTableName(const QString& nome)
{
    FTableName = nome.toUpper();
}

QString TTB::TabelaSemDB() const
{
    return sqltabela::semSufixoDB(FTableName);
}

void TTB::setConnection(TConnection* connection)
{
    FConnection = connection;
    xSqlDataSet->setConnection(connection);
    xSqlQueryTmp->setConnection(connection);
    // Without a connection both queries keep their last XTpBanco, which nomeDoDicionario goes on
    // using.
    if (connection) {
        xSqlDataSet->XTpBanco = connection->TipoBanco();
        xSqlQueryTmp->XTpBanco = xSqlDataSet->XTpBanco;
    }
}

void TTB::set_CamposSlq(const QString& campos)
{
    // A blank list means all columns. Any other list makes the fields already built out of date,
    // so they and their definitions are cleared on both the client side and the query side.
    FCamposSlq = campos.trimmed().isEmpty() ? QStringLiteral("*") : campos.trimmed();
    XCamposCriados = false;
    // Noted before close(), so that only a table that was open is opened again.
    const bool ativo = active();
    close();
    clearFields();
    fieldDefs().clear();
    XCAMPOS.clear();
    xSqlDataSet->close();
    xSqlDataSet->clearFields();
    xSqlDataSet->fieldDefs().clear();
    if (ativo)
        open();
}

void TTB::setFilter(const QString& condicao)
{
    if (condicao == FFilter)
        return;
    FFilter = condicao;
    // While the table is closed or filtering is off, the condition is only kept and nothing is
    // read.
    if (!active() || !FFiltered)
        return;
    // A nested table gets its rows from a field of another data set, so the base class filters the
    // rows it has instead of the table being read again.
    if (dataSetField()) {
        platform::DataSet::setFilter(condicao);
        return;
    }
    close();
    open();
}

void TTB::setFiltered(bool on)
{
    if (on == FFiltered)
        return;
    // Changed before the reopening below, so that open() runs with the new setting.
    FFiltered = on;
    if (!active())
        return;
    if (dataSetField()) {
        platform::DataSet::setFiltered(on);
        return;
    }
    close();
    open();
}

// The client index of a field list is named after its digest, so that one list always
// selects one index definition.
void TTB::setIndexFieldNames(const QString& campos)
{
    FIndexFieldNames = campos;
    if (campos.isEmpty()) {
        platform::DataSet::setIndexName(QString());
        platform::DataSet::setIndexFieldNames(QString());
        return;
    }
    // In these cases the list is only kept in FIndexFieldNames; no client index is built or
    // selected.
    if (FTipoInsert != TSSql || XIgonarFiltro)
        return;
    QString semSeparador = campos;
    semSeparador.remove(QLatin1Char(';'));
    // The letter and 19 hexadecimal digits make a name of 20 characters.
    const QString nome = QLatin1Char('I') +
                         QString::fromLatin1(MD5ParaHex(MD5DeTexto(toAnsi(semSeparador))).left(19));
    // The definition is built once; a later call with the same list finds it by name and only
    // selects it.
    if (!indexDefs().find(nome)) {
        platform::IndexDef def;
        def.name = nome;
        QStringList nomes, decrescentes;
        // Commas and semicolons both separate, and the direction words are cut off: "nome desc,
        // codigo" gives the fields "NOME;CODIGO" with "NOME" as the descending one.
        for (QString item : campos.toUpper().split(QRegularExpression(QStringLiteral("[,;]")))) {
            item = item.trimmed();
            if (item.isEmpty())
                continue;
            if (item.contains(QLatin1String(" DESC"))) {
                item = item.left(item.indexOf(QLatin1String(" DESC"))).trimmed();
                decrescentes << item;
            } else if (item.contains(QLatin1String(" ASC"))) {
                item = item.left(item.indexOf(QLatin1String(" ASC"))).trimmed();
            }
            nomes << item;
        }
        def.fields = nomes.join(QLatin1Char(';'));
        def.descFields = decrescentes.join(QLatin1Char(';'));
        indexDefs().add(def);
    }
    platform::DataSet::setIndexName(nome);
}

platform::DataSource* TTB::MasterSource() const
{
    return FMestre->dataSource();
}

platform::DataSet* TTB::mestre() const
{
    platform::DataSource* fonte = FMestre->dataSource();
    return fonte ? fonte->dataSet() : nullptr;
}

TTB* TTB::mestreTTB() const
{
    // Null without a master, and also when the master is a data set of another class, so callers
    // must test the result.
    return dynamic_cast<TTB*>(mestre());
}

void TTB::setMasterSource(platform::DataSource* source)
{
    // Must run before the source is replaced, because mestreTTB() finds the old master through it.
    // Setting the same source again keeps the registration.
    if (TTB* anterior = mestreTTB();
        anterior && anterior == xRegistradoEm && source != FMestre->dataSource())
        anterior->deRegistraDataSet(this);
    FMestre->setDataSource(source);
    if (active())
        registraComMestre();
}

void TTB::set_AfterScrollAction(QObject* acao)
{
    // The action runs through its slot, so the data layer names no interface class.
    const bool disparavel = acao && acao->metaObject()->indexOfMethod("trigger()") >= 0;
    // An object without a trigger() method is kept as null, so doAfterScroll needs no more than a
    // null test before invoking it.
    FAfterScrollAction = disparavel ? acao : nullptr;
}

QObject* TTB::_Pesquisa() const
{
    return FPesquisa;
}

void TTB::set_Pesquisa(QObject* componente)
{
    // A table takes only a search with a choice of screen (the general search and its
    // descendants); any other component leaves it on the standard window.
    auto* pesquisa = dynamic_cast<TPesquisaComponente*>(componente);
    // Kinds from 0 upwards are accepted; the default of -1 clears FPesquisa, even if a component
    // was set before.
    if (pesquisa && pesquisa->TipoTelaPesquisa() < 0)
        pesquisa = nullptr;
    FPesquisa = pesquisa ? componente : nullptr;
    if (pesquisa)
        pesquisa->set_Connection(FConnection);
}

// ---------------------------------------------------------------- small operations

void TTB::DisableControlsTB()
{
    // The flag makes the pair non-nesting: two calls to disable are undone by one call to enable.
    // It also tells doAfterScroll to refresh the details itself.
    if (F_DisableControlsComponentesTela)
        return;
    F_DisableControlsComponentesTela = true;
    disableControls();
}

void TTB::EnableControlsTB()
{
    if (!F_DisableControlsComponentesTela)
        return;
    F_DisableControlsComponentesTela = false;
    enableControls();
}

bool TTB::Anterior()
{
    prior();
    return true;
}

bool TTB::Posterior()
{
    next();
    return true;
}

bool TTB::Editar()
{
    return Editar(true);
}

bool TTB::Editar(bool)
{
    edit();
    return false;
}

void TTB::Novo()
{
    // Controls are disabled only if they were enabled, so a caller that disabled them beforehand
    // finds them still disabled afterwards. Both ways out undo just what was done here.
    const bool desabilita = !controlsDisabled();
    if (desabilita)
        disableControls();
    try {
        append();
    } catch (...) {
        if (desabilita)
            enableControls();
        throw;
    }
    if (desabilita)
        enableControls();
}

void TTB::Novo(const QString&)
{
    Novo();
}

bool TTB::Grava()
{
    post();
    return true;
}

bool TTB::Cancela()
{
    // cancel() ends the edit of the current record first; cancelUpdates() then drops the changes
    // not yet applied.
    cancel();
    cancelUpdates();
    XAtualizaLookupFisico = false;
    return true;
}

bool TTB::Procura(const QString&)
{
    MsgInfo(QStringLiteral("Ver rotina procura"), 396, 860);
    return false;
}

void TTB::Prepare()
{
    montaSql();
}

QString TTB::IndicePrimario() const
{
    const TSTabela* tabela = dicionario();
    // Empty when the dictionary does not know the table.
    return tabela ? tabela->IndicePrimario : QString();
}

QString TTB::NomeCampoCodEmpresa() const
{
    // U_VENDAS gives U_COD_EMPRESA, while VENDAS gives COD_EMPRESA.
    return TabelaSemDB().startsWith(QLatin1String("U_"), Qt::CaseInsensitive)
               ? QStringLiteral("U_COD_EMPRESA")
               : QStringLiteral("COD_EMPRESA");
}

QString TTB::nomeDoDicionario(const QString& campo) const
{
    return nomeDicionario(xSqlDataSet->XTpBanco, campo, {"SATRIB.NOME", TabelaSemDB(), campo});
}

const TSTabela* TTB::dicionario() const
{
    const QString nome = TabelaSemDB();
    // xPosTabela is only a hint: it is used when it lies in range and the entry there still bears
    // this table's name, and otherwise the name is searched. The result points into
    // XTabelasSistema, so it must not be kept across a change of that list.
    if (xPosTabela >= 0 && size_t(xPosTabela) < XTabelasSistema.size() &&
        XTabelasSistema[size_t(xPosTabela)].NomeTabela.compare(nome, Qt::CaseInsensitive) == 0)
        return &XTabelasSistema[size_t(xPosTabela)];
    const int posicao = TQEPConnection::PosTabela(nome);
    return posicao < 0 ? nullptr : &XTabelasSistema[size_t(posicao)];
}

// ---------------------------------------------------------------- hooks

void TTB::doAfterScroll()
{
    // With controls disabled the data source reports no change of row, so the details are
    // refreshed here, before the base hook, whose handlers then find them matching the new row.
    if (F_DisableControlsComponentesTela)
        atualizaDetalhes();
    platform::ClientDataSet::doAfterScroll();
    // The direct connection runs the action before this call returns, while the table is still on
    // the row it scrolled to.
    if (FAfterScrollAction)
        QMetaObject::invokeMethod(FAfterScrollAction, "trigger", Qt::DirectConnection);
}

void TTB::doAfterOpen()
{
    platform::ClientDataSet::doAfterOpen();
    // The open is a change of every row: the details follow it as they follow a scroll,
    // also when the master has no row to move to.
    XPosicaoDataChange = kPosicaoNenhuma;
    atualizaDetalhes();
    // Called by hand so that the scroll action also runs when the opening brings no row.
    if (isEmpty())
        doAfterScroll();
}

void TTB::doBeforeClose()
{
    xUltimoTableName = FTableName;
    platform::ClientDataSet::doBeforeClose();
}

void TTB::doAfterClose()
{
    platform::ClientDataSet::doAfterClose();
    XPosicaoDataChange = -1;
}

void TTB::closeCursor()
{
    platform::ClientDataSet::closeCursor();
    // Set again once the base class has closed the cursor, so that the next open reads through
    // XProvider.
    setProvider(XProvider.get());
}

void TTB::dataEvent(platform::DataEvent event, platform::Field* field)
{
    // The base class handles the event first, so OnFieldChange runs after its own reactions to the
    // change.
    platform::ClientDataSet::dataEvent(event, field);
    if (!_EnableFieldChange || event != platform::DataEvent::FieldChange || !field ||
        !OnFieldChange)
        return;
    const platform::DataSetState estado = state();
    // Changes outside editing, inserting or setting a search key are not reported to the handler.
    if (estado != platform::DataSetState::Edit && estado != platform::DataSetState::Insert &&
        estado != platform::DataSetState::SetKey)
        return;
    if (const auto* texto = dynamic_cast<const TZOLWideStringField*>(field);
        texto && texto->PassandoPeloValidate)
        return;
    OnFieldChange(*this, *field);
}

}  // namespace zol
