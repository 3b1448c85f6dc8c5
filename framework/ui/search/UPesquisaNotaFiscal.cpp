/*
 * Limits the invoice search to the model, series and sub-series of one configuration. Choosing or
 * leaving edConfig runs edConfigExit, which finds the configuration by its description, then its
 * parameters, and fills the three read-only edits. complementaConsulta turns those edits, not the
 * combo, into bound conditions, so they must be filled before a search starts. conferirCampos
 * separately drops the columns the dictionary does not list. The connections must be set before
 * either table is opened.
 */
#include "framework/ui/search/UPesquisaNotaFiscal.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "framework/data/ZOLQuery.h"
#include "framework/library/Messages.h"
#include "framework/ui/dataaware/TBData.h"
#include "framework/ui/dataaware/TBLookupCombo.h"
#include "framework/ui/routines/Screens.h"
#include "framework/ui/search/RadioGroup.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

QLineEdit* somenteLeitura(const QString& nome, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(nome);
    e->setReadOnly(true);
    return e;
}

}  // namespace

TFMPesquisaNotaFiscal::TFMPesquisaNotaFiscal(QWidget* parent)
    : TFMPesquisa(parent),
      TBCFG_NF(QStringLiteral("TBCFG_NF")),
      TbCFG_NF_Parametro(QStringLiteral("TbCFG_NF_Parametro"))
{
    setObjectName(QStringLiteral("FMPesquisaNotaFiscal"));
    preferencias_ = {QStringLiteral("NOME_PESQ_PADRAO_NF"), QStringLiteral("OPCAO_PESQ_PADRAO_NF"),
                     QString(), QStringLiteral("BUSFONETICA_PESQ_NF")};
    prefixoLayout_ = QStringLiteral("PESQ_PADRAO_NF");
    alturaRelativa_ = 0.8;
    ofereceAtivos_ = false;
    larguraOpcoes_ = std::nullopt;
    botoesForcados_ = false;
    RGAtivos->setVisible(false);
    RGOpcao->setTitle(QStringLiteral(" Opções "));

    TBCFG_NF.setTableName(QStringLiteral("TCFG_NF"));
    // The same columns, in the same order, that edConfigExit locates by.
    TBCFG_NF.setIndexFieldNames(QStringLiteral("cod_empresa;descricao"));
    TBCFG_NF._TabelaVaziaPrimeiraExecucao = false;
    TbCFG_NF_Parametro.setTableName(QStringLiteral("TCFG_NF_PARAMETROS"));
    TbCFG_NF_Parametro.setIndexFieldNames(QStringLiteral("cod_empresa;COD_CFG_NF"));

    GroupBox1 =
        new QGroupBox(QStringLiteral("Pesquisa por Modelo NF, Serie NF e Sub Serie NF"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    edConfig = new TTBLookupCombo(GroupBox1);
    edConfig->setObjectName(QStringLiteral("edConfig"));
    edConfig->setLookupField(QStringLiteral("CODIGO"));
    edConfig->setDisplayField(QStringLiteral("DESCRICAO"));
    edConfig->setLookupTable(&TBCFG_NF);
    edModelo = somenteLeitura(QStringLiteral("edModelo"), GroupBox1);
    edSerie = somenteLeitura(QStringLiteral("edSerie"), GroupBox1);
    edSubSerie = somenteLeitura(QStringLiteral("edSubSerie"), GroupBox1);
    auto* grade = new QGridLayout(GroupBox1);
    const std::pair<const char*, QWidget*> campos[] = {{"Configuração da NF", edConfig},
                                                       {"Modelo da NF", edModelo},
                                                       {"Série NF", edSerie},
                                                       {"Sub Série NF", edSubSerie}};
    int coluna = 0;
    for (const auto& [rotulo, controle] : campos) {
        auto* l = new QLabel(QString::fromUtf8(rotulo), GroupBox1);
        l->setBuddy(controle);
        grade->addWidget(l, 0, coluna);
        // The increment sits in the second call so that label and control land in the same column,
        // in grid rows 0 and 1.
        grade->addWidget(controle, 1, coluna++);
    }
    grade->setColumnStretch(0, 2);
    principal_->insertWidget(0, GroupBox1);

    for (QWidget* w : {static_cast<QWidget*>(edModelo), static_cast<QWidget*>(edSerie),
                       static_cast<QWidget*>(edSubSerie)}) {
        w->installEventFilter(this);
        editoresDePesquisa_ << w;
    }
    // edConfig stays out of editoresDePesquisa_: its Enter must first fill the three edits, which
    // eventFilter sees to before passing the key on.
    edConfig->installEventFilter(this);
    edConfig->OnBeforeDropDown = [this](TTBLookupCombo&) { edConfigBeforeDropDown(); };
    // Closing the list with a blank combo leaves the edits alone; they are brought up to date when
    // the combo loses focus.
    edConfig->OnCloseUp = [this](TTBLookupCombo& c, platform::DataSet*, platform::DataSet*, bool) {
        if (!c.Text().trimmed().isEmpty())
            edConfigExit();
    };
}

TFMPesquisaNotaFiscal::~TFMPesquisaNotaFiscal()
{
    // Member tables are destroyed before the base destructor deletes the combo, so it must drop
    // its pointer to TBCFG_NF here.
    edConfig->setLookupTable(nullptr);
}

void TFMPesquisaNotaFiscal::setConexoes(TConnection* tabela, TConnection* consultas)
{
    TFMPesquisa::setConexoes(tabela, consultas);
    TBCFG_NF.setConnection(tabela);
    TbCFG_NF_Parametro.setConnection(tabela);
}

void TFMPesquisaNotaFiscal::edConfigBeforeDropDown()
{
    TBCFG_NF.close();
    TBCFG_NF.setFilter(QStringLiteral("cod_empresa = ") + TBCFG_NF.ParametroCondicao(XCodEmpresa));
    TBCFG_NF.setFiltered(true);
    TBCFG_NF.open();
}

void TFMPesquisaNotaFiscal::edConfigExit()
{
    // The strings start empty, so a failure at either step clears all three edits instead of
    // leaving the last configuration's values. The order within the condition matters: codigo is
    // read only after locate has put TBCFG_NF on the row. The table is opened first because the
    // list may never have dropped; matching by description lets typed text work as well as a pick.
    QString modelo, serie, subSerie;
    if (!TBCFG_NF.active())
        edConfigBeforeDropDown();
    if (TBCFG_NF.locate(QStringLiteral("cod_empresa;descricao"),
                        QVariantList{XCodEmpresa, edConfig->Text()}) &&
        TbCFG_NF_Parametro.PosicionaTB(
            QStringLiteral("cod_empresa = ") + TbCFG_NF_Parametro.ParametroCondicao(XCodEmpresa) +
            QStringLiteral(" and COD_CFG_NF = ") +
            TbCFG_NF_Parametro.ParametroCondicao(
                TBCFG_NF.fieldByName(QStringLiteral("codigo")).value()))) {
        serie = TbCFG_NF_Parametro.fieldByName(QStringLiteral("serie_nf")).asString();
        subSerie = TbCFG_NF_Parametro.fieldByName(QStringLiteral("sub_serie_nf")).asString();
        modelo = TbCFG_NF_Parametro.fieldByName(QStringLiteral("modelo_nf")).asString();
    }
    edSerie->setText(serie);
    edSubSerie->setText(subSerie);
    edModelo->setText(modelo);
}

bool TFMPesquisaNotaFiscal::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edConfig) {
        if (event->type() == QEvent::FocusOut) {
            edConfigExit();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // The edits are filled before teclaDePesquisa because the search reads them. Returning
            // true keeps the base from handling the same key again, whereas a focus loss still
            // goes on to it.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                edConfigExit();
                teclaDePesquisa(key);
                return true;
            }
        }
    }
    return TFMPesquisa::eventFilter(watched, event);
}

void TFMPesquisaNotaFiscal::depoisDeMostrar()
{
    EPesquisa->clear();
    if (PodeTerFoco(EPesquisa))
        EPesquisa->setFocus();
    else if (PodeTerFoco(TBData1))
        TBData1->setFocus();
}

void TFMPesquisaNotaFiscal::focaAoAtivar()
{
    if (TBData1->isVisible())
        TBData1->setFocus();
    pesquisaAoAtivar(EPesquisa);
}

void TFMPesquisaNotaFiscal::conferirCampos(QStringList& campos)
{
    const QString arquivo = arquivoAtual().toUpper();
    TZOLQuery dicionario(TBPesqAux.Connection(), QStringLiteral("qCampoDicionario"));
    dicionario.setCommandText(
        QStringLiteral("select nome, lookup_arquivo from satrib where (upper(arquivo) = :arquivo) "
                       "and (nome = :nome)"));
    // Collects the names the dictionary confirms, in their original order, in upper case and
    // without repeats. If only NUMERO is known, the fields Numero, numero and XYZ become NUMERO
    // alone, and XYZ is reported. With none known, campos ends up empty.
    QStringList conhecidos;
    for (const QString& campo : std::as_const(campos)) {
        dicionario.close();
        dicionario.paramByName(QStringLiteral("arquivo")).setAsString(arquivo);
        dicionario.paramByName(QStringLiteral("nome")).setAsString(campo.toUpper());
        dicionario.open();
        if (dicionario.isEmpty()) {
            // The two-argument arg replaces both markers in one pass, so a marker-like text inside
            // the field name is left as it is.
            MsgInfo(
                QStringLiteral("Campo \"%1\" da cláusula de seleção da tabela de Pesquisa (XTB) "
                               "\"%2\" não encontrado!\r"
                               "Verificar propriedade _CamposSQL e/ou _CamposAdicionaisXTbPesquisa")
                    .arg(campo, arquivoAtual()));
            continue;
        }
        const QString nome =
            dicionario.fieldByName(QStringLiteral("nome")).asString().trimmed().toUpper();
        if (!conhecidos.contains(nome))
            conhecidos << nome;
    }
    dicionario.close();
    campos = conhecidos;
}

void TFMPesquisaNotaFiscal::complementaConsulta(TConsultaPesquisa& consulta)
{
    consulta.sempreEmpresa = true;
    QString condicao;
    // The column name doubles as the parameter name. Model A with series 1 and no sub-series gives
    // "modelo = :modelo and serie = :serie and ".
    const std::pair<const char*, QLineEdit*> filtros[] = {
        {"modelo", edModelo}, {"serie", edSerie}, {"sub_serie", edSubSerie}};
    for (const auto& [coluna, edit] : filtros) {
        if (edit->text().trimmed().isEmpty())
            continue;
        if (!condicao.isEmpty())
            condicao += QStringLiteral(" and ");
        const QString nome = QString::fromLatin1(coluna);
        condicao += nome + QStringLiteral(" = :") + nome;
        // Bound exactly as it stands in the edit; the trimming above only decides whether it is
        // blank.
        consulta.parametros.append({nome, edit->text()});
    }
    // The closing "and" needs more condition text after it. With no filter the string stays empty,
    // since a lone "and" would break the statement.
    if (!condicao.isEmpty())
        condicao += QStringLiteral(" and ");
    consulta.condicaoAntes = condicao;
}

}  // namespace zol
