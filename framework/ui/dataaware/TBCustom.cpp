/*
 * Lets a code be typed or searched for in another table and brings that record's return field back
 * into the bound field or the edit. CriaTabela, called on entry, search and exit, builds the
 * search table XTb once a connection and a table name are there. Both DropDown and validaCodigo
 * work by positioning XTb; the return field is then read from its current record, so positioning
 * has to come before copying. DoExit runs the check and goes on to the base exit unless the code
 * was refused or the check was broken off.
 */
#include "framework/ui/dataaware/TBCustom.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <stdexcept>

#include "framework/data/Connection.h"
#include "framework/data/DS.h"
#include "framework/data/FrameworkConnection.h"
#include "framework/data/table/BusyCursor.h"
#include "framework/data/table/SearchWindows.h"
#include "framework/data/table/TTB.h"
#include "framework/library/Globals.h"
#include "framework/library/Messages.h"
#include "framework/library/Style.h"
#include "framework/library/TextRoutines.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

constexpr int kTelaProduto = 0;  // the product search among the search-screen kinds

TPesquisaComponente* componente(QObject* objeto)
{
    return dynamic_cast<TPesquisaComponente*>(objeto);
}

QStringList itensSemRepetir(const QStringList& listas)
{
    QStringList itens;
    for (const QString& lista : listas)
        SeparaValorStringTStrings(lista, itens, false);
    return itens;
}

// Joins two conditions without leaving a dangling "and": a blank side simply gives the other, so
// junta("", "codigo = 7") is "codigo = 7". Neither side is bracketed, so a condition containing
// "or" has to bring its own brackets.
QString junta(const QString& a, const QString& b)
{
    if (a.trimmed().isEmpty())
        return b;
    if (b.trimmed().isEmpty())
        return a;
    return a + QStringLiteral(" and ") + b;
}

}  // namespace

TTBCustom::TTBCustom(QWidget* parent) : TTBEdit(parent), F_Mensagem(mensagemPadrao())
{
    FBotao = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    FBotao->setToolTip(QStringLiteral("Pesquisar"));
    // DropDown passes a failed search on as an exception, and Qt does not support exceptions that
    // leave a slot, so the call is wrapped.
    connect(FBotao, &QAction::triggered, this, [this] { executaOuAvisa([this] { DropDown(); }); });
}

TTBCustom::~TTBCustom()
{
    // The search table goes before its company table and data source.
    XTb.reset();
}

TConnection* TTBCustom::Connection() const
{
    return FConnection;
}

QObject* TTBCustom::conexaoScript() const
{
    return Connection();
}

void TTBCustom::setConexaoScript(QObject* connection)
{
    if (auto* conexao = qobject_cast<TConnection*>(connection); conexao || !connection)
        setConnection(conexao);
}

void TTBCustom::setConnection(TConnection* connection)
{
    // Nothing is built here. When the table name was set before the connection, the tables wait
    // for the next CriaTabela.
    FConnection = XConexao ? XConexao : connection;
}

// ---------------------------------------------------------------- tables

void TTBCustom::set_NomeTabela(const QString& nome)
{
    // Once the search table exists the name is fixed: a later call returns before storing
    // anything.
    if (XTb)
        return;
    TCursorEspera cursor;
    F_NomeTabela = nome.toUpper();
    if (!FConnection)
        return;
    QString tabela = F_NomeTabela;
    // The longest suffix is tried first. "CLIENTE.ADT.DB" loses seven characters and becomes
    // "CLIENTE"; if ".ADT" were tried first, four would go and "CLIENTE.AD" would remain. The cut
    // is made from the end, so the suffix has to come last in the name.
    if (tabela.contains(QLatin1String(".ADT.DB")))
        tabela.chop(7);
    if (tabela.contains(QLatin1String(".ADT")))
        tabela.chop(4);
    if (tabela.isEmpty())
        return;
    if (tabela.contains(QLatin1String(".DB")))
        tabela.chop(3);

    FTBEmpresa = std::make_unique<TTB>(objectName() + QStringLiteral("_Empresa"));
    FTBEmpresa->setConnection(FConnection);
    FTBEmpresa->DataBaseName = QStringLiteral("SISTEMA");
    FTBEmpresa->setTableName(QStringLiteral("TEMPRESA"));
    FTBEmpresa->set_CamposSlq(QStringLiteral("codigo,nome"));
    FTBEmpresa->_IgnoraDoBeforeOpen = true;
    FTBEmpresa->setIndexFieldNames(QStringLiteral("codigo"));
    FTBEmpresa->open();
    FDSEmpresa = std::make_unique<TDS>(FTBEmpresa.get());

    XTb = std::make_unique<TTB>(objectName() + QStringLiteral("_XTb"));
    XTb->setConnection(FConnection);
    XTb->DataBaseName = QStringLiteral("sistema");
    XTb->setTableName(tabela);
    // The return fields are listed with the additional search fields because their values are read
    // from XTb after a search. The list is taken once, at building, so the fields have to be set
    // before the table is built to be in it.
    XTb->_CamposAdicionaisParaPesquisa =
        itensSemRepetir({_CamposAdicionaisXTbPesquisa, F_CampoRetorno, F_CampoRetorno2})
            .join(QLatin1Char(','));
    try {
        XTb->setIndexFieldNames(F_IndiceTabelaPesquisa.isEmpty()
                                    ? QStringLiteral("cod_empresa;codigo")
                                    : F_IndiceTabelaPesquisa);
    } catch (const std::exception&) {
        // An index the table cannot take leaves it in its own order.
    }
    try {
        XTb->TabelaVazia();
    } catch (const std::exception&) {
        // It opens at the first search instead.
    }
    XTb->UserCaption1 = F_UserCaption1;
    XTb->UserCaption2 = F_UserCaption2;
    XTb->UserButtom1 = UserButtom1;
    XTb->UserButtom2 = UserButtom2;
}

void TTBCustom::Ajusta(const QString&)
{
    EstiloAjusta(*this);
}

void TTBCustom::CriaTabela()
{
    // Repeated calls cost nothing once either table exists, which is why entry, search and exit
    // can each call it first.
    if (!XTb && !FTBEmpresa)
        set_NomeTabela(F_NomeTabela);
}

void TTBCustom::set_CodigoEmpresa(int codigo)
{
    // The code is kept even when no filter can be applied yet, because DropDown falls back on it
    // when there is no _TBEmpresa. Code 0 leaves the present filter alone; code 3 reopens the
    // company table with "codigo = 3".
    F_CodigoEmpresa = codigo;
    if (codigo == 0 || F_NomeTabela.isEmpty() || !FConnection || !FTBEmpresa)
        return;
    FTBEmpresa->close();
    FTBEmpresa->setFilter(QStringLiteral("codigo = ") + QString::number(codigo));
    FTBEmpresa->setFiltered(true);
    FTBEmpresa->open();
}

void TTBCustom::set_CampoRetorno(const QString& campo)
{
    if (XTb && XTb->active())
        XTb->Refresh();
    F_CampoRetorno = campo;
}

void TTBCustom::set_CampoRetorno2(const QString& campo)
{
    if (XTb && XTb->active())
        XTb->Refresh();
    F_CampoRetorno2 = campo;
}

void TTBCustom::set_IndiceTabelaPesquisa(const QString& indice)
{
    F_IndiceTabelaPesquisa = indice;
    if (XTb && !XTb->TableName().isEmpty() && !XTb->active()) {
        try {
            XTb->open();
        } catch (const std::exception&) {
            // As at building: the first search opens it.
        }
    }
}

QObject* TTBCustom::_Pesquisa() const
{
    return F_Pesquisa;
}

void TTBCustom::set_Pesquisa(QObject* objeto)
{
    TPesquisaComponente* pesquisa = componente(objeto);
    // An object that is not a search component is stored as null. validaCodigo relies on this: it
    // dereferences the cast of F_Pesquisa after testing only the pointer. The component receives
    // the connection held at this moment, and setConnection does not pass a later one on, so the
    // connection is set first.
    F_Pesquisa = pesquisa ? objeto : nullptr;
    if (pesquisa)
        pesquisa->set_Connection(FConnection);
}

void TTBCustom::set_Mensagem(const QString& mensagem)
{
    F_Mensagem = mensagem.trimmed().isEmpty() ? mensagemPadrao() : mensagem;
}

// ---------------------------------------------------------------- return objects

QWidget* TTBCustom::objetoAceito(QWidget* objeto)
{
    return qobject_cast<QLineEdit*>(objeto) || qobject_cast<QLabel*>(objeto) ? objeto : nullptr;
}

void TTBCustom::preparaObjeto(QWidget* objeto)
{
    if (!objeto)
        return;
    // A return object can only show something when the record has been looked up, so having one
    // turns on _Obrigatorio, which makes validaCodigo check the code. Passing null returns earlier
    // and leaves the flag as it was.
    _Obrigatorio = true;
    QPalette p = objeto->palette();
    p.setColor(QPalette::Base, toQColor(clCorFundo));
    p.setColor(QPalette::Window, toQColor(clCorFundo));
    objeto->setPalette(p);
    objeto->setFocusPolicy(Qt::NoFocus);
    if (auto* edit = qobject_cast<QLineEdit*>(objeto)) {
        edit->setReadOnly(true);
        edit->clear();
    } else if (auto* label = qobject_cast<QLabel*>(objeto)) {
        label->setAutoFillBackground(true);
        label->clear();
    }
}

void TTBCustom::set_ObjetoRetorno(QWidget* objeto)
{
    F_ObjetoRetorno = objetoAceito(objeto);
    preparaObjeto(F_ObjetoRetorno);
}

void TTBCustom::set_ObjetoRetorno2(QWidget* objeto)
{
    F_ObjetoRetorno2 = objetoAceito(objeto);
    preparaObjeto(F_ObjetoRetorno2);
}

void TTBCustom::atualizaObjetosRetorno()
{
    const auto mostra = [](QWidget* objeto, const QString& texto) {
        if (auto* edit = qobject_cast<QLineEdit*>(objeto))
            edit->setText(texto);
        else if (auto* label = qobject_cast<QLabel*>(objeto))
            label->setText(texto);
    };
    // With a blank edit the objects are emptied instead of read from XTb, which may still stand on
    // the record of an earlier code. The second object is left alone when a code is typed but no
    // second return field is named.
    const bool digitado = !text().trimmed().isEmpty();
    try {
        if (F_ObjetoRetorno)
            mostra(F_ObjetoRetorno, digitado ? valorDaTabela(F_CampoRetorno) : QString());
        if (F_ObjetoRetorno2 && (!digitado || !F_CampoRetorno2.isEmpty()))
            mostra(F_ObjetoRetorno2, digitado ? valorDaTabela(F_CampoRetorno2) : QString());
    } catch (const std::exception&) {
        // The return objects only show; a table that cannot give the value leaves them.
    }
}

QString TTBCustom::valorDaTabela(const QString& campo) const
{
    // A table that is missing or closed reads as an empty text, so callers need no test of their
    // own.
    if (!XTb || !XTb->active())
        return {};
    return XTb->fieldByName(campo).asString();
}

// ---------------------------------------------------------------- entry and search

void TTBCustom::entregaBotoesUsuario(TPesquisaComponente& pesquisa)
{
    pesquisa.setBotoesUsuario(F_UserCaption1, F_UserCaption2, UserButtom1, UserButtom2);
}

void TTBCustom::DoEnter()
{
    executaOuAvisa([this] { CriaTabela(); });
    if (TPesquisaComponente* pesquisa = componente(F_Pesquisa))
        entregaBotoesUsuario(*pesquisa);
    PesquisaOK = false;
    if (corDeFocoLigada() && !FLink.browsing())
        pintaControle(*this, clCorHint, clCorFonteHint);
}

void TTBCustom::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Down && event->modifiers().testFlag(Qt::AltModifier)) ||
        event->key() == Qt::Key_F4) {
        // The key stops here, so the base edit does not handle it as well.
        executaOuAvisa([this] { DropDown(); });
        return;
    }
    TTBEdit::keyPressEvent(event);
}

void TTBCustom::copiaRetorno()
{
    const QString valor = valorDaTabela(F_CampoRetorno);
    // There are three cases: a bound field takes the value, an edit without a data source takes it
    // as its text, and a data source whose field is not found takes nothing.
    if (platform::Field* campo = FLink.dataSource() ? FLink.field() : nullptr)
        executaOuAvisa([&] { campo->setAsString(valor); });
    else if (!FLink.dataSource())
        setText(valor);
}

// Runs one search from start to finish: choose the search component, put the data set in edit,
// settle the company and the return field, search, copy the result, then refresh what is shown. A
// read-only edit does not search. Without a component XTb runs its own search.
void TTBCustom::DropDown()
{
    if (isReadOnly())
        return;
    TPesquisaComponente* pesquisa = componente(F_Pesquisa);
    if (pesquisa)
        pesquisa->setNomePesquisa(QString());
    CriaTabela();

    // Owns the product search until the method ends; pesquisa only points into it, so it has to be
    // declared out here and not inside the branch.
    std::unique_ptr<QObject> temporaria;
    if (pesquisa) {
        entregaBotoesUsuario(*pesquisa);
    } else if (F_NomeTabela == QLatin1String("TPRODUTO") && janelasPesquisa()) {
        // The product search of the interface, for this search only.
        temporaria = janelasPesquisa()->criaPesquisaTela(kTelaProduto, FConnection, _TBEmpresa);
        pesquisa = componente(temporaria.get());
        if (pesquisa)
            pesquisa->set_TBEmpresa(_TBEmpresa);
    }

    if (platform::DataSource* fonte = FLink.dataSource()) {
        // The data set has to be in edit before the chosen value can be written. One that is
        // browsing with autoEdit off ends the call here, before any search is run.
        if (FLink.browsing()) {
            if (!fonte->autoEdit())
                return;
            fonte->edit();
        }
    }

    if (_TBEmpresa)
        set_CodigoEmpresa(_TBEmpresa->fieldByName(QStringLiteral("codigo")).asInteger());
    // The handler runs after the company is set and before the return field is read, so it can
    // still change the search. A return field left empty after it becomes "codigo".
    if (OnInitDialog)
        OnInitDialog(this);
    if (F_CampoRetorno.isEmpty())
        F_CampoRetorno = QStringLiteral("codigo");
    if (XTb)
        XTb->_TTBPesquisa = XTb.get();
    const int empresa = _TBEmpresa ? _TBEmpresa->fieldByName(QStringLiteral("codigo")).asInteger()
                                   : F_CodigoEmpresa;

    if (XTb && !F_NomeTabela.isEmpty() && pesquisa) {
        pesquisa->set_TTBPesquisa(XTb.get());
        pesquisa->setxFiltro2(XTb->_Filtro2, XTb->ValoresDaCondicao(XTb->_Filtro2));
        pesquisa->set_TrazerFiltrado(_TrazerPesquisaFiltrada);
        TChavePesquisa chave;
        try {
            chave = pesquisa->ExecutaChave();
        } catch (...) {
            // The component is not owned by this edit and may live longer than XTb, so the table
            // is taken back on the failing path as well as on the normal one.
            pesquisa->set_TTBPesquisa(nullptr);
            throw;
        }
        pesquisa->set_TTBPesquisa(nullptr);
        if (chave.escolhida()) {
            // XTb has to stand on the chosen record first, because copiaRetorno reads whichever
            // record is current.
            if (XTb->active())
                XTb->PosicionaValores(chave.valores);
            copiaRetorno();
            PesquisaOK = true;
        } else {
            PesquisaOK = false;
        }
    } else if (XTb && !F_NomeTabela.isEmpty()) {
        XTb->_TrazerPesquisaFiltrada = _TrazerPesquisaFiltrada;
        if (!F_IndiceTabelaPesquisa.isEmpty())
            XTb->setIndexFieldNames(F_IndiceTabelaPesquisa);
        XTb->UserCaption1 = F_UserCaption1;
        XTb->UserCaption2 = F_UserCaption2;
        XTb->UserButtom1 = UserButtom1;
        XTb->UserButtom2 = UserButtom2;
        // Company 0 means none was given, and the search is then asked for company 1; company 4 is
        // passed as 4.
        PesquisaOK = XTb->Pesquisa(QString(), empresa == 0 ? 1 : empresa);
        if (PesquisaOK)
            copiaRetorno();
    }

    // CloseUp is told the result before F_Retorno and F_Retorno2 are refilled below, so a handler
    // still finds the values of the earlier search in them.
    if (CloseUp)
        CloseUp(this, PesquisaOK);
    if (XTb && XTb->active()) {
        XTb->Refresh();
        F_Retorno = valorDaTabela(F_CampoRetorno);
        try {
            F_Retorno2 = F_CampoRetorno2.isEmpty() ? QString() : valorDaTabela(F_CampoRetorno2);
        } catch (const std::exception&) {
            // A second return field that cannot be read only leaves its result empty; a failure on
            // the first one leaves the method.
            F_Retorno2.clear();
        }
        XTb->Refresh();
    }
    atualizaObjetosRetorno();
}

// ---------------------------------------------------------------- exit

bool TTBCustom::tabelaTemEmpresa() const
{
    if (XTb->findField(QStringLiteral("cod_empresa")))
        return true;
    // The dictionary is asked only while the table has no fields yet. A table with fields, none of
    // them cod_empresa, is taken as having no company.
    return XTb->fieldCount() == 0 &&
           campoDoDicionario(XTb->TableName(), QStringLiteral("COD_EMPRESA"));
}

// Checks the typed text and tells DoExit how to go on. SemConsulta means there was nothing to
// check: a blank text, or a code neither mandatory nor of a product. Aceito leaves XTb on the
// record found. Recusado has already shown the message, and Interrompido means that the company
// table is needed but not set.
TTBCustom::Saida TTBCustom::validaCodigo()
{
    const bool produto = F_Pesquisa && componente(F_Pesquisa)->TipoTelaPesquisa() == kTelaProduto;
    if (text().trimmed().isEmpty() || !(_Obrigatorio || produto))
        return Saida::SemConsulta;
    // Set-up errors are thrown and not shown here; DoExit catches them and shows the programmers'
    // message.
    if (!XTb)
        throw std::runtime_error("sem tabela de pesquisa");

    QString empresa;
    if (tabelaTemEmpresa()) {
        if (!_TBEmpresa) {
            MsgInfo(QStringLiteral("Propriedade _TBEmpresa do TTBCustom \"") + objectName() +
                        QStringLiteral("\" está vazia!"),
                    396, 860);
            return Saida::Interrompido;
        }
        // The company's code and the typed text are bound, never pasted into the condition.
        empresa =
            QStringLiteral("(cod_empresa = ") +
            XTb->ParametroCondicao(_TBEmpresa->fieldByName(QStringLiteral("codigo")).value()) +
            QLatin1Char(')');
    }
    const QString base = junta(empresa, XTb->_Filtro2);
    // Without a return field there is nothing to compare with: the programmers' message.
    if (F_CampoRetorno.trimmed().isEmpty())
        throw std::runtime_error("sem campo de retorno");
    const QString retorno = F_CampoRetorno;
    // With a company, a _Filtro2 of "ativo = 1" and the return field codigo, this reads
    // "(cod_empresa = P) and ativo = 1 and codigo = Q", P and Q being what ParametroCondicao
    // returned. The fallback searches below reuse base, so they keep to the same company and
    // filter.
    const QString codigo =
        junta(base, retorno + QStringLiteral(" = ") + XTb->ParametroCondicao(text()));
    if (XTb->PosicionaTB(codigo))
        return Saida::Aceito;

    QString mensagem = F_Mensagem;
    if (produto) {
        // A product not found by its code is tried by codigo_na_fabrica, then by referencia, with
        // both sides in upper case so that case does not matter. Only a count of exactly 1 is
        // accepted: with 0 or 2 matches the loop goes on, since positioning would pick one of
        // several arbitrarily.
        int encontrados = 0;
        for (const char* coluna : {"codigo_na_fabrica", "referencia"}) {
            const QString condicao =
                junta(base, QStringLiteral("upper(%1) = ").arg(QLatin1String(coluna)) +
                                XTb->ParametroCondicao(text().toUpper()));
            encontrados = XTb->Contar(condicao, true, true);
            if (encontrados == 1 && XTb->PosicionaTB(condicao))
                return Saida::Aceito;
        }
        if (encontrados > 1)
            mensagem = QStringLiteral(
                "\"Número da Peça no Fabricante\" ou \"Referência\" cadastrado em duplicidade. "
                "Acesse a pesquisa para "
                "selecionar o correto");
    }

    atualizaObjetosRetorno();
    MsgInfo(mensagem, 396, 860);
    if (FLink.editing()) {
        try {
            if (platform::Field* campo = FLink.field())
                campo->clear();
        } catch (const std::exception&) {
            // The field keeps its value; the edit is emptied below.
        }
    }
    if (!FLink.dataSource() || !FLink.dataSet())
        clear();
    return Saida::Recusado;
}

void TTBCustom::DoExit()
{
    try {
        CriaTabela();
        const Saida saida = validaCodigo();
        // Both results have already told the user why, so the base exit and the refresh below are
        // skipped.
        if (saida == Saida::Recusado || saida == Saida::Interrompido)
            return;
        // The field takes the record's return field and not the typed text. The two differ when a
        // product was found by its referencia: the reference is typed and the code is stored.
        if (saida == Saida::Aceito && FLink.editing()) {
            platform::Field* campo = FLink.field();
            const QString& retorno = F_CampoRetorno;
            try {
                if (campo)
                    campo->setAsString(XTb->fieldByName(retorno).asString());
            } catch (const std::exception&) {
                // A field that does not accept the text leaves the value at least visible in the
                // edit.
                setText(XTb->fieldByName(retorno).displayText());
            }
        }
    } catch (const std::exception&) {
        // Errors from building the tables or from the check end in this message, and the exit then
        // goes on normally.
        MsgInfo(
            QStringLiteral(
                "Caro usuario.\rFavor avisar os programadores do aparecimento desta menssagem.\r\r"
                "Não foi colocado \"código de retorno\""),
            396, 860);
    }
    PesquisaOK = false;
    TTBEdit::DoExit();
    atualizaObjetosRetorno();
}

}  // namespace zol
