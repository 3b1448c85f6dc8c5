/*
 * Builds the search window over TFORNECE and adds its own conditions to the base window's query.
 * The role flags decide both the tipo condition and whether the filter box appears. Each list is
 * refiltered by company when it drops down, and dependent lists also by the current row of the
 * table above them. At search time complementaConsulta looks at the controls' text to see which
 * filters count, but takes the codes from the current rows of their tables, so moving one of those
 * tables changes the search. setConexoes must run before the first list or search.
 */
#include "framework/ui/search/UPesquisaFornecedor.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <iterator>
#include <stdexcept>
#include <string>

#include "framework/ui/dataaware/TBCustom.h"
#include "framework/ui/dataaware/TBLookupCombo.h"
#include "framework/ui/grid/QEPcxGrid.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

// The combo points at the caller's table, so the table must outlive it or be detached first, as
// the destructor does.
TTBLookupCombo* lista(const QString& nome, TTB& tabela, const QString& mostra, QWidget* parent)
{
    auto* c = new TTBLookupCombo(parent);
    c->setObjectName(nome);
    c->setLookupField(QStringLiteral("CODIGO"));
    c->setDisplayField(mostra);
    c->setLookupTable(&tabela);
    return c;
}

// Each logical row takes two grid rows, the label above its control: linha 0 uses grid rows 0 and
// 1, linha 1 uses 2 and 3.
void poeNaGrade(QGridLayout* grade, int linha, int coluna, const QString& rotulo, QWidget* controle)
{
    auto* l = new QLabel(rotulo, controle->parentWidget());
    l->setBuddy(controle);
    grade->addWidget(l, linha * 2, coluna);
    grade->addWidget(controle, linha * 2 + 1, coluna);
}

// Blanks alone count as empty. Anything that is not a TTBLookupCombo is cast to QLineEdit
// unchecked, so pass no other kind of control.
bool vazio(const QWidget* controle)
{
    if (const auto* c = qobject_cast<const TTBLookupCombo*>(controle))
        return c->Text().trimmed().isEmpty();
    return static_cast<const QLineEdit*>(controle)->text().trimmed().isEmpty();
}

// Gives an invalid QVariant when the table is closed, empty or lacks the field. Otherwise the
// value belongs to whatever row the table stands on, chosen by the user or not.
QVariant codigoAtual(TTB& tabela)
{
    if (!tabela.active() || tabela.isEmpty())
        return QVariant();
    const platform::Field* campo = tabela.findField(QStringLiteral("codigo"));
    return campo ? campo->value() : QVariant();
}

}  // namespace

TFMPesqFornecedor::TFMPesqFornecedor(QWidget* parent)
    : TFMPesquisa(parent),
      TBFamilia(QStringLiteral("TBFamilia")),
      TBGrupo(QStringLiteral("TBGrupo")),
      TBGrupoServTer(QStringLiteral("TBGrupoServTer")),
      TBSubGrupoServTer(QStringLiteral("TBSubGrupoServTer")),
      TBTipoMe(QStringLiteral("TBTipoMe")),
      TBFormatoME(QStringLiteral("TBFormatoME")),
      TBSubGrupo1(QStringLiteral("TBSubGrupo1")),
      TBSubGrupo2(QStringLiteral("TBSubGrupo2")),
      TBSubGrupo3(QStringLiteral("TBSubGrupo3")),
      TBSubGrupo4(QStringLiteral("TBSubGrupo4")),
      TBSubGrupo5(QStringLiteral("TBSubGrupo5"))
{
    setObjectName(QStringLiteral("FMPesqFornecedor"));
    preferencias_ = {QStringLiteral("NOME_PESQ_PAD_FORN"), QStringLiteral("OPCAO_PESQ_PAD_FUNC"),
                     QStringLiteral("ATIVO_PESQ_PAD_FUNC"),
                     QStringLiteral("BUSFONETICA_PESQ_ITEM")};
    prefixoLayout_ = QStringLiteral("PESQ_PADRAO_FORNECE");
    alturaRelativa_ = 0.8;
    posicionaAoMostrar_ = false;
    editorData_ = false;
    larguraOpcoes_ = std::nullopt;
    botoesForcados_ = false;

    // The five sub-group tables all read TFAMSUB, one per level, so that filtraSubGrupo can read
    // the parent's current row while it refilters the level below.
    const std::pair<TTB*, const char*> tabelas[] = {{&TBFamilia, "TFAMILIA"},
                                                    {&TBGrupo, "TFAMGRP"},
                                                    {&TBGrupoServTer, "TGRUPO_SERV_TERCEIRO"},
                                                    {&TBSubGrupoServTer, "TSUB_GRUPO_SERV_TER"},
                                                    {&TBTipoMe, "TTIPO_ME"},
                                                    {&TBFormatoME, "TFORMATO_ME"},
                                                    {&TBSubGrupo1, "TFAMSUB"},
                                                    {&TBSubGrupo2, "TFAMSUB"},
                                                    {&TBSubGrupo3, "TFAMSUB"},
                                                    {&TBSubGrupo4, "TFAMSUB"},
                                                    {&TBSubGrupo5, "TFAMSUB"}};
    for (const auto& [tabela, nome] : tabelas) {
        tabela->setTableName(QString::fromLatin1(nome));
        tabela->_TabelaVaziaPrimeiraExecucao = false;
    }

    RGFornecedor = new QGroupBox(QStringLiteral("Filtrar Fornecedores que forneçam:"), this);
    RGFornecedor->setObjectName(QStringLiteral("RGFornecedor"));
    edFamilia = lista(QStringLiteral("edFamilia"), TBFamilia, QStringLiteral("NOME"), RGFornecedor);
    edGrupo = lista(QStringLiteral("edGrupo"), TBGrupo, QStringLiteral("NOME"), RGFornecedor);
    edGrupoServTerc = lista(QStringLiteral("edGrupoServTerc"), TBGrupoServTer,
                            QStringLiteral("DESCRICAO"), RGFornecedor);
    edSubGrupoServTerc = lista(QStringLiteral("edSubGrupoServTerc"), TBSubGrupoServTer,
                               QStringLiteral("DESCRICAO"), RGFornecedor);
    edTipoME =
        lista(QStringLiteral("edTipoME"), TBTipoMe, QStringLiteral("DESCRICAO"), RGFornecedor);
    edFormatoME = lista(QStringLiteral("edFormatoME"), TBFormatoME, QStringLiteral("DESCRICAO"),
                        RGFornecedor);
    TBCCodProduto = new TTBCustom(RGFornecedor);
    TBCCodProduto->setObjectName(QStringLiteral("TBCCodProduto"));
    TBCCodProduto->_NomePesquisa = QStringLiteral("nome");
    TBCCodProduto->set_CampoRetorno(QStringLiteral("CODIGO_INTERNO"));
    TBCCodProduto->set_CampoRetorno2(QStringLiteral("nome"));
    TBCCodProduto->set_IndiceTabelaPesquisa(QStringLiteral("cod_empresa;codigo"));
    TBCCodProduto->_Obrigatorio = true;
    TBCCodProduto->set_Mensagem(QStringLiteral("Código não encontrado!"));
    TBCCodProduto->installEventFilter(this);
    Edit1 = new QLineEdit(RGFornecedor);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);

    auto* grade = new QGridLayout(RGFornecedor);
    poeNaGrade(grade, 0, 0, QStringLiteral("Família"), edFamilia);
    poeNaGrade(grade, 0, 1, QStringLiteral("Grupo"), edGrupo);
    poeNaGrade(grade, 0, 2, QStringLiteral("Produto"), TBCCodProduto);
    // Placed by hand because it has no label: grid row 1 is the control row of linha 0, so the
    // name sits right beside the product code.
    grade->addWidget(Edit1, 1, 3);
    poeNaGrade(grade, 1, 0, QStringLiteral("Grupo de Serviços de Terceiro"), edGrupoServTerc);
    poeNaGrade(grade, 1, 1, QStringLiteral("Sub Grupo de Serviços de Terceiro"),
               edSubGrupoServTerc);
    poeNaGrade(grade, 1, 2, QStringLiteral("Tipo de Material Especifico"), edTipoME);
    poeNaGrade(grade, 1, 3, QStringLiteral("Formato de Material Especifico"), edFormatoME);
    for (int coluna = 0; coluna < 4; ++coluna)
        grade->setColumnStretch(coluna, 1);
    // Hidden, the box leaves its room to the search and the result.
    principal_->insertWidget(0, RGFornecedor);

    // Both dependent lists start disabled to match their blank parents; the currentTextChanged
    // connections below enable them while the parent has text.
    edGrupo->setEnabled(false);
    edSubGrupoServTerc->setEnabled(false);
    edFamilia->OnBeforeDropDown = [this](TTBLookupCombo&) { edFamiliaBeforeDropDown(); };
    edGrupo->OnBeforeDropDown = [this](TTBLookupCombo&) { edGrupoBeforeDropDown(); };
    edGrupoServTerc->OnBeforeDropDown = [this](TTBLookupCombo&) {
        edGrupoServTercBeforeDropDown();
    };
    edSubGrupoServTerc->OnBeforeDropDown = [this](TTBLookupCombo&) {
        edSubGrupoServTercBeforeDropDown();
    };
    edTipoME->OnBeforeDropDown = [this](TTBLookupCombo&) { edTipoMEBeforeDropDown(); };
    edFormatoME->OnBeforeDropDown = [this](TTBLookupCombo&) { edFormatoMEBeforeDropDown(); };
    // Groups are listed per family, so a changed family clears the chosen group; closing the list
    // without a change keeps it. The service group treats its subgroup the same way.
    edFamilia->OnCloseUp = [this](TTBLookupCombo&, platform::DataSet*, platform::DataSet*,
                                  bool modificado) {
        if (modificado)
            edGrupo->setText(QString());
    };
    edGrupoServTerc->OnCloseUp = [this](TTBLookupCombo&, platform::DataSet*, platform::DataSet*,
                                        bool modificado) {
        if (modificado)
            edSubGrupoServTerc->setText(QString());
    };
    connect(edFamilia, &QComboBox::currentTextChanged, this,
            [this](const QString& texto) { edGrupo->setEnabled(!texto.trimmed().isEmpty()); });
    connect(edGrupoServTerc, &QComboBox::currentTextChanged, this, [this](const QString& texto) {
        edSubGrupoServTerc->setEnabled(!texto.trimmed().isEmpty());
    });
    poeNaTela();
}

TFMPesqFornecedor::~TFMPesqFornecedor()
{
    // The tables are members and are destroyed before the base destructor deletes the child
    // widgets, so the combos must let go of them here or be left with dangling pointers.
    for (TTBLookupCombo* c :
         {edFamilia, edGrupo, edGrupoServTerc, edSubGrupoServTerc, edTipoME, edFormatoME})
        c->setLookupTable(nullptr);
}

void TFMPesqFornecedor::setConexoes(TConnection* tabela, TConnection* consultas)
{
    // The constructor gives the tables no connection, so this must come before a list drops or a
    // product is looked up. The product edit also gets its table name only here.
    TFMPesquisa::setConexoes(tabela, consultas);
    for (TTB* t :
         {&TBFamilia, &TBGrupo, &TBGrupoServTer, &TBSubGrupoServTer, &TBTipoMe, &TBFormatoME,
          &TBSubGrupo1, &TBSubGrupo2, &TBSubGrupo3, &TBSubGrupo4, &TBSubGrupo5})
        t->setConnection(tabela);
    TBCCodProduto->setConnection(tabela);
    TBCCodProduto->set_NomeTabela(QStringLiteral("TPRODUTO"));
}

void TFMPesqFornecedor::depoisDeMostrar()
{
    // This visibility also governs the query: complementaConsulta skips the whole box while it is
    // hidden, so seller and carrier searches ignore its contents. The role flags must therefore be
    // set before the window shows.
    RGFornecedor->setVisible(XFornecedor || xFornecedorTransportadora);
    EPesquisa->setFocus();
}

void TFMPesqFornecedor::focaAoAtivar()
{
    pesquisaAoAtivar(TBGridPesq);
}

// ---------------------------------------------------------------- the filter box

void TFMPesqFornecedor::filtraDaEmpresa(TTB& tabela,
                                        const std::vector<std::pair<const char*, QVariant>>& iguais)
{
    // The table is closed, given its new filter and reopened, so each drop-down works with the
    // present XCodEmpresa. For the group list the filter reads cod_empresa = (company) and
    // COD_FAMILIA = (family). Column names are joined in as they are, so pass only literals; the
    // values go through ParametroCondicao.
    tabela.close();
    QString filtro = QStringLiteral("cod_empresa = ") + tabela.ParametroCondicao(XCodEmpresa);
    for (const auto& [coluna, valor] : iguais)
        filtro += QStringLiteral(" and ") + QLatin1String(coluna) + QStringLiteral(" = ") +
                  tabela.ParametroCondicao(valor);
    tabela.setFilter(filtro);
    tabela.setFiltered(true);
    tabela.open();
}

void TFMPesqFornecedor::edFamiliaBeforeDropDown()
{
    filtraDaEmpresa(TBFamilia);
}

void TFMPesqFornecedor::edGrupoBeforeDropDown()
{
    // The family is taken from TBFamilia's current row, not from the text of edFamilia.
    filtraDaEmpresa(TBGrupo, {{"COD_FAMILIA", codigoAtual(TBFamilia)}});
}

void TFMPesqFornecedor::edGrupoServTercBeforeDropDown()
{
    filtraDaEmpresa(TBGrupoServTer);
}

void TFMPesqFornecedor::edSubGrupoServTercBeforeDropDown()
{
    filtraDaEmpresa(TBSubGrupoServTer, {{"cod_grupo_serv_ter", codigoAtual(TBGrupoServTer)}});
}

void TFMPesqFornecedor::edTipoMEBeforeDropDown()
{
    filtraDaEmpresa(TBTipoMe);
}

void TFMPesqFornecedor::edFormatoMEBeforeDropDown()
{
    filtraDaEmpresa(TBFormatoME);
}

TTB& TFMPesqFornecedor::TBSubGrupo(int nivel)
{
    // Levels count from 1 and the array from 0: level 5 gives TBSubGrupo5, while 0 and 6 throw
    // before the array is indexed.
    TTB* niveis[] = {&TBSubGrupo1, &TBSubGrupo2, &TBSubGrupo3, &TBSubGrupo4, &TBSubGrupo5};
    if (nivel < 1 || nivel > int(std::size(niveis)))
        throw std::out_of_range("sub-group level " + std::to_string(nivel) + " is not 1 to 5");
    return *niveis[nivel - 1];
}

void TFMPesqFornecedor::filtraSubGrupo(int nivel)
{
    TTB& tabela = TBSubGrupo(nivel);
    std::vector<std::pair<const char*, QVariant>> iguais{{"nivel", nivel},
                                                         {"COD_FAMILIA", codigoAtual(TBFamilia)},
                                                         {"COD_GRUPO", codigoAtual(TBGrupo)}};
    // Level 1 has no parent, and asking TBSubGrupo for level 0 would throw. Level 3 adds
    // COD_ANTERIOR with the codigo of TBSubGrupo2's current row, so the levels have to be chosen
    // from the top down.
    if (nivel > 1)
        iguais.emplace_back("COD_ANTERIOR", codigoAtual(TBSubGrupo(nivel - 1)));
    filtraDaEmpresa(tabela, iguais);
}

// Looks the typed code up as CODIGO_INTERNO within the company. A hit leaves XTb on the product's
// row, which complementaConsulta relies on; a blank or unknown code empties both edits. A blank
// code skips the lookup altogether.
void TFMPesqFornecedor::TBCCodProdutoExit()
{
    const QString codigo = TBCCodProduto->text().trimmed();
    TTB* produtos = nullptr;
    if (!codigo.isEmpty()) {
        TBCCodProduto->CriaTabela();
        produtos = TBCCodProduto->XTb.get();
    }
    if (produtos && produtos->PosicionaTB(QStringLiteral("cod_empresa = ") +
                                          produtos->ParametroCondicao(XCodEmpresa) +
                                          QStringLiteral(" and CODIGO_INTERNO = ") +
                                          produtos->ParametroCondicao(codigo))) {
        Edit1->setText(produtos->fieldByName(QStringLiteral("nome")).asString());
        return;
    }
    TBCCodProduto->clear();
    Edit1->clear();
}

// The event is watched, not consumed: the base still receives it. The window is the timer's
// context, so the pending call is dropped if the window is destroyed first.
bool TFMPesqFornecedor::eventFilter(QObject* watched, QEvent* event)
{
    // The edit's own leave handling runs first; the name follows it.
    if (watched == TBCCodProduto && event->type() == QEvent::FocusOut)
        QTimer::singleShot(0, this, [this] { TBCCodProdutoExit(); });
    return TFMPesquisa::eventFilter(watched, event);
}

// ---------------------------------------------------------------- the search

void TFMPesqFornecedor::complementaConsulta(TConsultaPesquisa& consulta)
{
    consulta.sempreEmpresa = true;
    consulta.padraoCompacto = true;
    // Each fragment starts with "and" because the text has to follow an existing condition. The
    // first flag set wins, in the order tested. Rows with a null tipo count as suppliers, so both
    // supplier roles include them.
    QString condicao;
    if (XVendedor)
        condicao = QStringLiteral(" and ((tipo = 2) or (tipo = 3))");
    else if (XTransportadora)
        condicao = QStringLiteral(" and (tipo = 1) ");
    else if (XFornecedor)
        condicao = QStringLiteral(" and ((tipo = 0) or (tipo is null)) ");
    else if (xFornecedorTransportadora)
        condicao = QStringLiteral(" and ((tipo = 1) or (tipo = 0) or (tipo is null)) ");

    // Registers the value and returns its placeholder, which keeps the text and the parameter list
    // in step: for familia it appends the pair and gives " = :familia". A name must not be used
    // twice in one query.
    const auto valor = [&consulta](const QString& nome, const QVariant& v) {
        consulta.parametros.append({nome, v});
        return QStringLiteral(" = :") + nome;
    };
    // isHidden looks at the box's own state; isVisible would also be false whenever the window
    // itself is off screen, and the filters would then be dropped.
    if (!RGFornecedor->isHidden()) {
        bool produto = false;
        // The leave handling queued by eventFilter may not have run yet, so the lookup is done
        // now. An unknown code is cleared by it, which is why the edit is tested a second time.
        if (!vazio(TBCCodProduto)) {
            TBCCodProduto->Exit();
            TBCCodProdutoExit();
        }
        if (!vazio(TBCCodProduto)) {
            produto = true;
            // Opens one parenthesis more than it closes, so that a family condition can be joined
            // to it. The subselect is tied to the outer row's company through the name TFORNECE.
            // XTb stands on the product here, because a code that was not found has already been
            // cleared.
            condicao += QStringLiteral(
                            " and (codigo in(select cod_fornecedor from TFORNECE_MATERIAIS where "
                            "cod_empresa = "
                            "TFORNECE.cod_empresa and cod_produto") +
                        valor(QStringLiteral("produto"), codigoAtual(*TBCCodProduto->XTb)) +
                        QLatin1Char(')');
        }
        // A group counts only inside its family: without a family the product's condition
        // is closed at once.
        const bool familia = !vazio(edFamilia);
        if (produto && !familia)
            condicao += QLatin1Char(')');
        if (familia) {
            // Product and family widen each other: together they give "and (codigo in(...) or
            // codigo in(...))", where suppliers of either one match. The family alone gives a
            // plain "and codigo in(...)".
            condicao += produto ? QStringLiteral(" or ") : QStringLiteral(" and ");
            condicao +=
                QStringLiteral(
                    "codigo in(select cod_fornecedor from TFORNECE_FAMILIA_GRP where cod_empresa = "
                    "TFORNECE.cod_empresa and cod_familia") +
                valor(QStringLiteral("familia"), codigoAtual(TBFamilia));
            // Tested inside the same subselect, so family and group must match on one row of
            // TFORNECE_FAMILIA_GRP, not on two separate rows.
            if (!vazio(edGrupo))
                condicao += QStringLiteral(" and cod_familia_grp") +
                            valor(QStringLiteral("grupo"), codigoAtual(TBGrupo));
            // With a product, the first parenthesis ends the subselect and the second the group
            // opened before the product; otherwise only the subselect is open.
            condicao += produto ? QStringLiteral("))") : QStringLiteral(")");
        }
        // Unlike the family, this narrows what the conditions so far let through. The subgroup
        // goes inside the subselect, so it counts only together with a service group and on the
        // same row.
        if (!vazio(edGrupoServTerc)) {
            condicao += QStringLiteral(
                            " and codigo in(select cod_fornecedor from TFORNECE_SERV_TE where "
                            "TFORNECE_SERV_TE.cod_empresa = TFORNECE.cod_empresa and "
                            "TFORNECE_SERV_TE.cod_grupo_serv_ter") +
                        valor(QStringLiteral("grupo_serv"), codigoAtual(TBGrupoServTer));
            if (!vazio(edSubGrupoServTerc))
                condicao += QStringLiteral(" and TFORNECE_SERV_TE.cod_sub_grupo_serv_ter") +
                            valor(QStringLiteral("sub_grupo_serv"), codigoAtual(TBSubGrupoServTer));
            condicao += QLatin1Char(')');
        }
        // Narrows the result too; a format without a type adds nothing.
        if (!vazio(edTipoME)) {
            condicao += QStringLiteral(
                            " and codigo in(select cod_fornecedor from TFORNECE_ME where "
                            "TFORNECE_ME.cod_empresa "
                            "= TFORNECE.cod_empresa and TFORNECE_ME.cod_produto") +
                        valor(QStringLiteral("tipo_me"), codigoAtual(TBTipoMe));
            if (!vazio(edFormatoME))
                condicao += QStringLiteral(" and TFORNECE_ME.cod_tipo_me") +
                            valor(QStringLiteral("formato_me"), codigoAtual(TBFormatoME));
            condicao += QLatin1Char(')');
        }
    }
    consulta.condicaoDepois = condicao;
}

}  // namespace zol
