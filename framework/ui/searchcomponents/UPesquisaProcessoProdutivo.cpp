#include "framework/ui/searchcomponents/UPesquisaProcessoProdutivo.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/ui/dataaware/TBGrid.h"
#include "framework/ui/dataaware/TBSupport.h"
#include "framework/ui/search/Heading.h"
#include "framework/ui/searchcomponents/SearchScreenSupport.h"

namespace zol {
namespace {

TTBGrid* gradeSomenteLeitura(const QString& nome, platform::DataSource& fonte, QWidget* pai)
{
    auto* grade = new TTBGrid(pai);
    grade->setObjectName(nome);
    grade->setOptions(grade->options() & ~TTBGrid::Options(TTBGrid::dgEditing));
    grade->setDataSource(&fonte);
    return grade;
}

}  // namespace

TFMPesquisaPRO_PRO::TFMPesquisaPRO_PRO(QWidget* owner) : TTTela(owner)
{
    setObjectName(QStringLiteral("FMPesquisaPRO_PRO"));
    setWindowTitle(QStringLiteral("Pesquisa por Processo Produtivo"));

    PreparaTabela(TBEmpresa, QStringLiteral("TBEmpresa"), QStringLiteral("TEMPRESA"),
                  QStringLiteral("codigo"));
    DSEmpresa.setDataSet(&TBEmpresa);
    PreparaTabela(Tabela, QStringLiteral("Tabela"), QStringLiteral("TPRO_PRO.DB"),
                  QStringLiteral("COD_EMPRESA;COD_OS;COD_OS_AUX;SEQ"), &DSEmpresa,
                  QStringLiteral("codigo"));
    dsTabela.setDataSet(&Tabela);
    dsTabela.setAutoEdit(false);
    PreparaTabela(TBOS, QStringLiteral("TBOS"), QStringLiteral("TOS.DB"),
                  QStringLiteral("cod_empresa;codigo"), &dsTabela,
                  QStringLiteral("cod_empresa;cod_os"));
    DSOS.setDataSet(&TBOS);
    DSOS.setAutoEdit(false);

    QLabel* titulo = CriaTitulo(QStringLiteral("Pesquisa Por Processo Produtivo"), this);
    EProcesso = new QLineEdit(this);
    EProcesso->setObjectName(QStringLiteral("EProcesso"));
    entradaMaiuscula(*EProcesso);
    auto* dica = new QLabel(QStringLiteral("Digite o processo e pressione <ENTER>"), this);
    TBGrid1 = gradeSomenteLeitura(QStringLiteral("TBGrid1"), dsTabela, this);
    TBGrid1->ControlType = {QStringLiteral("FINALIZADO;CheckBox;1;0")};
    auto* servicos = new QGroupBox(QStringLiteral(" Serviços "), this);
    TBGrid2 = gradeSomenteLeitura(QStringLiteral("TBGrid2"), DSOS, servicos);
    (new QVBoxLayout(servicos))->addWidget(TBGrid2);
    btnOk = new QPushButton(QStringLiteral("&OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(titulo);
    auto* processo = new QHBoxLayout;
    processo->addWidget(new QLabel(QStringLiteral("Processo Produtivo"), this));
    processo->addWidget(EProcesso, 1);
    processo->addWidget(dica);
    principal->addLayout(processo);
    principal->addWidget(TBGrid1, 2);
    principal->addWidget(servicos, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    rodape->addWidget(btnOk);
    rodape->addWidget(btnCancelar);
    principal->addLayout(rodape);

    connect(EProcesso, &QLineEdit::returnPressed, this,
            [this] { executaOuAvisa([this] { FiltraProcesso(); }); });
    connect(btnOk, &QPushButton::clicked, this, [this] {
        xOk = true;
        close();
    });
    connect(btnCancelar, &QPushButton::clicked, this, &QWidget::close);

    x1024 = true;
    AfterConstruction();
}

TFMPesquisaPRO_PRO::~TFMPesquisaPRO_PRO()
{
    TBGrid1->setDataSource(nullptr);
    TBGrid2->setDataSource(nullptr);
    TBOS.close();
    TBOS.setMasterSource(nullptr);
    Tabela.close();
    Tabela.setMasterSource(nullptr);
}

void TFMPesquisaPRO_PRO::FormCreate(QObject* Sender)
{
    TTTela::FormCreate(Sender);
    xOk = false;
}

void TFMPesquisaPRO_PRO::FormActivate(QObject* Sender)
{
    TTTela::FormActivate(Sender);
    // Only the state changes: new window flags would hide the screen and end its modal loop.
    if (!(windowState() & Qt::WindowMaximized))
        setWindowState(windowState() | Qt::WindowMaximized);
    if (TBOS.active())
        TBOS.last();
}

void TFMPesquisaPRO_PRO::FiltraProcesso()
{
    Tabela.close();
    const QString processo = EProcesso->text();
    // The typed code reaches the database only as a bound value.
    Tabela.setFilter(processo.isEmpty()
                         ? QString()
                         : QStringLiteral("codigo like ") +
                               Tabela.ParametroCondicao(processo + QLatin1Char('%')));
    Tabela.setFiltered(true);
    Tabela.open();
}

}  // namespace zol
