#include "framework/ui/searchcomponents/UPesquisaPlanoContas.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "framework/library/Messages.h"
#include "framework/ui/dataaware/TBComboBox.h"
#include "framework/ui/dataaware/TBEdit.h"
#include "framework/ui/dataaware/TBSupport.h"
#include "framework/ui/search/Heading.h"
#include "framework/ui/search/RadioGroup.h"
#include "framework/ui/searchcomponents/DBTreeView.h"
#include "framework/ui/searchcomponents/SearchScreenSupport.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

QLineEdit* editDePesquisa(const QString& nome, QWidget* pai)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    entradaMaiuscula(*edit);
    return edit;
}

TTBEdit* campoSomenteLeitura(const QString& campo, platform::DataSource& fonte, QWidget* pai)
{
    auto* edit = new TTBEdit(pai);
    edit->setDataSource(&fonte);
    edit->setDataField(campo);
    edit->setReadOnly(true);
    return edit;
}

QPushButton* botao(const QString& texto, const QString& nome, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

TFMPesquisaPlanoContas::TFMPesquisaPlanoContas(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FMPesquisaPlanoContas"));
    setWindowTitle(QStringLiteral("Plano de Contas"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    PreparaTabela(TBEmpresa, QStringLiteral("TBEmpresa"), QStringLiteral("TEMPRESA"),
                  QStringLiteral("codigo"));
    DSEmpresa.setDataSet(&TBEmpresa);
    PreparaTabela(Tabela, QStringLiteral("Tabela"), QStringLiteral("TTP_MOVI"),
                  QStringLiteral("cod_empresa;NUMERO_CONTA"), &DSEmpresa, QStringLiteral("codigo"));
    dsTabela.setDataSet(&Tabela);
    dsTabela.setAutoEdit(false);

    QLabel* titulo = CriaTitulo(QStringLiteral("Pesquisa de Plano de Contas"), this);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    edNumeroConta = editDePesquisa(QStringLiteral("edNumeroConta"), Panel2);
    edNomeConta = editDePesquisa(QStringLiteral("edNomeConta"), Panel2);
    edCodIntegracao = editDePesquisa(QStringLiteral("edCodIntegracao"), Panel2);
    RGAtivos = new TRadioGroup(
        QStringLiteral("Ativo/Inativo"),
        {QStringLiteral("Ativo"), QStringLiteral("Inativo"), QStringLiteral("Todos")}, Panel2);
    RGAtivos->setObjectName(QStringLiteral("RGAtivos"));
    RGAtivos->setItemIndex(0);
    auto* edits = new QFormLayout;
    edits->addRow(QStringLiteral("Nº Conta:"), edNumeroConta);
    edits->addRow(QStringLiteral("Nome Conta:"), edNomeConta);
    edits->addRow(QStringLiteral("Cód. Integração (Cód. Plano de Contas Contabil):"),
                  edCodIntegracao);
    auto* busca = new QHBoxLayout(Panel2);
    busca->setContentsMargins(0, 0, 0, 0);
    busca->addLayout(edits, 1);
    busca->addWidget(RGAtivos);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    dxDBTreeView1 = new TdxDBTreeView(Panel1);
    dxDBTreeView1->setObjectName(QStringLiteral("dxDBTreeView1"));
    dxDBTreeView1->KeyField = QStringLiteral("CODIGO");
    dxDBTreeView1->ParentField = QStringLiteral("CODIGO_PAI");
    dxDBTreeView1->DisplayField = QStringLiteral("nome");
    dxDBTreeView1->ListField = QStringLiteral("NUMERO_CONTA");
    dxDBTreeView1->Separator = QStringLiteral(" ;  ");
    dxDBTreeView1->setDataSource(&dsTabela);
    auto* arvore = new QVBoxLayout(Panel1);
    arvore->setContentsMargins(0, 0, 0, 0);
    arvore->addWidget(dxDBTreeView1);

    gbItemSelecionado = new QGroupBox(QStringLiteral(" Item Selecionado "), this);
    edNome = campoSomenteLeitura(QStringLiteral("NOME"), dsTabela, gbItemSelecionado);
    cbTipoConta = new TTBComboBox(gbItemSelecionado);
    cbTipoConta->setItems({QStringLiteral("Custo Fixo\t0"), QStringLiteral("Custo variavel\t1"),
                           QStringLiteral("Despesa fixa\t2"), QStringLiteral("Despesa Variavel\t3"),
                           QStringLiteral("Investimento\t4"), QStringLiteral("Receita\t5"),
                           QStringLiteral("Outros Movimentos Financeiros\t6"),
                           QStringLiteral("Definido pelo CC\t7")});
    cbTipoConta->setDataSource(&dsTabela);
    cbTipoConta->setDataField(QStringLiteral("TIPO_CONTA"));
    cbTipoConta->setReadOnly(true);
    edNumero = campoSomenteLeitura(QStringLiteral("NUMERO_CONTA"), dsTabela, gbItemSelecionado);
    edIntegracao =
        campoSomenteLeitura(QStringLiteral("CODIGO_INTEGRACAO"), dsTabela, gbItemSelecionado);
    auto* item = new QFormLayout(gbItemSelecionado);
    item->addRow(edNome);
    item->addRow(cbTipoConta);
    item->addRow(QStringLiteral("Nº Conta: "), edNumero);
    item->addRow(QStringLiteral("Cód. Integração (Cód. Plano de Contas Contábil):"), edIntegracao);

    btnOk = botao(QStringLiteral("&Ok"), QStringLiteral("btnOk"), this);
    btnOk->setDefault(true);
    btnCancelar = botao(QStringLiteral("&Cancelar"), QStringLiteral("btnCancelar"), this);
    btnPesqPadrao = botao(QStringLiteral("Pesq. Padrão"), QStringLiteral("btnPesqPadrao"), this);

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(titulo);
    principal->addWidget(Panel2);
    principal->addWidget(Panel1, 1);
    principal->addWidget(gbItemSelecionado);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(btnPesqPadrao);
    rodape->addStretch(1);
    rodape->addWidget(btnOk);
    rodape->addWidget(btnCancelar);
    principal->addLayout(rodape);
    resize(640, 600);

    connect(edNumeroConta, &QLineEdit::textChanged, this,
            [this] { procura(QStringLiteral("numero_conta"), *edNumeroConta); });
    connect(edNomeConta, &QLineEdit::textChanged, this,
            [this] { procura(QStringLiteral("NOME"), *edNomeConta); });
    connect(edCodIntegracao, &QLineEdit::textChanged, this,
            [this] { procura(QStringLiteral("CODIGO_INTEGRACAO"), *edCodIntegracao); });
    connect(RGAtivos, &TRadioGroup::clicked, this,
            [this] { executaOuAvisa([this] { RGAtivosClick(); }); });
    connect(btnOk, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(dxDBTreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { OkClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnPesqPadrao, &QPushButton::clicked, this,
            [this] { executaOuAvisa([this] { PesqPadraoClick(); }); });
}

TFMPesquisaPlanoContas::~TFMPesquisaPlanoContas()
{
    dxDBTreeView1->setDataSource(nullptr);
    Tabela.close();
    Tabela.setMasterSource(nullptr);
}

void TFMPesquisaPlanoContas::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    xOk = false;
    executaOuAvisa([this] { RGAtivosClick(); });
}

void TFMPesquisaPlanoContas::RGAtivosClick()
{
    if (RGAtivos->isHidden())
        return;
    Tabela.close();
    switch (RGAtivos->ItemIndex()) {
        case 0:
            Tabela.setFiltro3(QStringLiteral(" ((INATIVO is NULL) or (INATIVO = 0)) "));
            break;
        case 1:
            Tabela.setFiltro3(QStringLiteral(" (INATIVO = 1) "));
            break;
        default:
            Tabela.setFiltro3(QString());
    }
    Tabela.setFiltered(true);
    Tabela.open();
}

// Failures of the partial search are of no interest to the user, who simply keeps typing.
void TFMPesquisaPlanoContas::procura(const QString& campo, QLineEdit& edit)
{
    try {
        if (Tabela.active())
            Tabela.locate(campo, edit.text(), {.caseInsensitive = true, .partialKey = true});
    } catch (const std::exception&) {
    }
    edit.setCursorPosition(int(edit.text().size()));
}

void TFMPesquisaPlanoContas::OkClick()
{
    if (!xPesquisa && Tabela.active() &&
        Tabela.fieldByName(QStringLiteral("lancavel")).asInteger() == 0) {
        MsgInfo(QStringLiteral("Não é permitido selecionar grupos de contas"));
        return;
    }
    xOk = true;
    accept();
}

void TFMPesquisaPlanoContas::PesqPadraoClick()
{
    const QString filtro = Tabela.Filter();
    const bool filtrado = Tabela.Filtered();
    const QString filtro2 = Tabela._Filtro2;
    // The standard search lists only accounts of this window's kind and extra condition.
    QStringList condicoes;
    for (const QString& c : {filtro, filtro2})
        if (!c.trimmed().isEmpty())
            condicoes << QStringLiteral("(") + c + QStringLiteral(")");
    Tabela._Filtro2 = condicoes.join(QStringLiteral(" and "));
    // The window's own conditions come back whatever the search did to the table.
    const auto restaura = [&] {
        Tabela.close();
        Tabela._Filtro2 = filtro2;
        Tabela.setFiltered(filtrado);
        Tabela.setFilter(filtro);
        Tabela.open();
    };
    bool achou = false;
    QVariant codigo;
    try {
        achou = Tabela.Pesquisa(QStringLiteral("NOME"), 0);
        if (achou)
            codigo = Tabela.fieldByName(QStringLiteral("codigo")).value();
    } catch (...) {
        restaura();
        throw;
    }
    restaura();
    if (!achou)
        return;
    Tabela.locate(QStringLiteral("codigo"), codigo);
    OkClick();
}

}  // namespace zol
