/*
 * Narrows the product search by family, group, sub-groups and material class, chosen in a
 * TFrame_SubGrupos placed first in the window's layout. preparaJanela readies the frame for the
 * company and opens the class list; complementaConsulta then writes the chosen path as bound
 * conditions. The combos' text tells which levels count, while the codes come from the current
 * rows of the tables behind them. setConexoes must come before preparaJanela, which opens tables
 * on those connections.
 */
#include "framework/ui/search/UPesquisaProduto_.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "framework/data/ZOLQuery.h"
#include "framework/ui/dataaware/FrameSubGrupos.h"
#include "framework/ui/dataaware/TBLookupCombo.h"
#include "framework/ui/grid/QEPcxGrid.h"
#include "framework/ui/routines/Screens.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

// The classes' products, read in the same statement as the search: the class and the
// company are bound.
const QString kProdutosDaClasse = QStringLiteral(
    " (CODIGO IN (SELECT P.CODIGO FROM TPRODUTO P INNER JOIN TFAMILIA F ON (P.COD_EMPRESA = "
    "F.COD_EMPRESA AND "
    "P.COD_FAMILIA = F.CODIGO) WHERE P.COD_EMPRESA = :cla_empresa AND F.COD_CLA_MATERIAL = "
    ":cla_material)) and ");

// A null, closed or empty table, or one without a codigo field, gives an invalid QVariant, so
// callers can pass on the frame's table pointers without testing them.
QVariant codigoAtual(TTB* tabela)
{
    if (!tabela || !tabela->active() || tabela->isEmpty())
        return QVariant();
    const platform::Field* campo = tabela->findField(QStringLiteral("codigo"));
    return campo ? campo->value() : QVariant();
}

bool vazio(const TTBLookupCombo* caixa)
{
    return caixa->Text().trimmed().isEmpty();
}

}  // namespace

TFMPesquisa_::TFMPesquisa_(QWidget* parent)
    : TFMPesquisa(parent),
      TBEmpresa(QStringLiteral("TBEmpresa")),
      DSEmpresa(&TBEmpresa),
      TBClaMaterial(QStringLiteral("TBClaMaterial")),
      DSClaMaterial(&TBClaMaterial)
{
    setObjectName(QStringLiteral("FMPesquisa_"));
    preferencias_ = {QStringLiteral("NOME_PESQ_ITEM"), QStringLiteral("OPCAO_PESQ_ITEM"),
                     QStringLiteral("ATIVO_PESQ_ITEM"), QStringLiteral("BUSFONETICA_PESQ_ITEM")};
    prefixoLayout_ = QStringLiteral("PESQ_PADRAO_PRODUTO");
    alturaRelativa_ = 0.8;
    editorData_ = false;
    larguraOpcoes_ = 249;
    botoesForcados_ = false;

    TBEmpresa.setTableName(QStringLiteral("TEMPRESA"));
    TBEmpresa.setIndexFieldNames(QStringLiteral("CODIGO"));
    TBEmpresa._Log = true;
    TBEmpresa._TabelaVaziaPrimeiraExecucao = false;
    TBClaMaterial.setTableName(QStringLiteral("TCLASSIFICACAO_MATERIAL"));
    TBClaMaterial.setIndexFieldNames(QStringLiteral("cod_empresa;codigo"));
    TBClaMaterial._TabelaVaziaPrimeiraExecucao = false;

    Frame_SubGrupos1 = new TFrame_SubGrupos(this);
    Frame_SubGrupos1->setObjectName(QStringLiteral("Frame_SubGrupos1"));
    Frame_SubGrupos1->setMinimumHeight(87);
    Frame_SubGrupos1->edClassificacao->setLookupTable(&TBClaMaterial);
    Frame_SubGrupos1->edClassificacao->setMinimumWidth(250);
    Frame_SubGrupos1->setClassificacaoVisible(true);
    principal_->insertWidget(0, Frame_SubGrupos1);
    posicionaAoMostrar_ = false;
    poeNaTela();
}

TFMPesquisa_::~TFMPesquisa_()
{
    // The frame is a child widget, deleted by the base destructor after the member tables are
    // gone, so its combo must let go of TBClaMaterial first.
    Frame_SubGrupos1->edClassificacao->setLookupTable(nullptr);
}

void TFMPesquisa_::setConexoes(TConnection* tabela, TConnection* consultas)
{
    TFMPesquisa::setConexoes(tabela, consultas);
    TBEmpresa.setConnection(tabela);
    TBClaMaterial.setConnection(tabela);
    Frame_SubGrupos1->Connection = tabela;
}

void TFMPesquisa_::preparaJanela()
{
    XOK = false;
    // A company of zero falls back to company 1 for everything this method sets up.
    const int empresa = XCodEmpresa == 0 ? 1 : XCodEmpresa;
    TBEmpresa.close();
    // The flag is on for this one open and put back at once. The locate then leaves TBEmpresa on
    // the company's row, which the frame reaches through DSEmpresa.
    TBEmpresa._DesabilitaRelacionamento = true;
    TBEmpresa.open();
    TBEmpresa._DesabilitaRelacionamento = false;
    TBEmpresa.locate(QStringLiteral("codigo"), empresa);

    TZOLQuery configuracao(TBClaMaterial.Connection(), QStringLiteral("qFamCfg"));
    configuracao.setCommandText(QStringLiteral(
        " SELECT SG_NIVEIS_INDEPENDENTES FROM TFAM_CFG  WHERE COD_EMPRESA = :cod_empresa"));
    configuracao.paramByName(QStringLiteral("cod_empresa")).setAsInteger(empresa);
    configuracao.open();
    // Without a TFAM_CFG row the result is false: isEmpty is tested first, so the field is read
    // only when there is a row. Of its values only 1 turns the option on.
    Frame_SubGrupos1->SubNiveisIndependentes =
        !configuracao.isEmpty() &&
        configuracao.fieldByName(QStringLiteral("SG_NIVEIS_INDEPENDENTES")).asInteger() == 1;
    configuracao.close();
    Frame_SubGrupos1->DSEmpresa = &DSEmpresa;
    Frame_SubGrupos1->LookupTableClassificacao = &TBClaMaterial;
    Frame_SubGrupos1->LookupFieldClassificacao = QStringLiteral("DESCRICAO");
    Frame_SubGrupos1->edClassificacao->setDisplayField(Frame_SubGrupos1->LookupFieldClassificacao);
    // Called once the company, the independence flag and the class lookup are in the frame, so
    // that the refresh works from the new settings.
    Frame_SubGrupos1->AtualizaCombos();

    // Only the company's classes are offered.
    TBClaMaterial.close();
    TBClaMaterial.setFilter(QStringLiteral("cod_empresa = ") +
                            TBClaMaterial.ParametroCondicao(empresa));
    TBClaMaterial.setFiltered(true);
    TBClaMaterial.open();
}

void TFMPesquisa_::depoisDeMostrar()
{
    EPesquisa->clear();
    if (xFiltrado)
        TBGridPesq->setFocus();
    else if (PodeTerFoco(EPesquisa))
        EPesquisa->setFocus();
}

void TFMPesquisa_::focaAoAtivar()
{
    pesquisaAoAtivar(TBGridPesq);
}

// Maps TPRODUTO_P_CODI, in any letter case, to TPRODUTO_P_N_ES and returns other names unchanged.
// The first argument plays no part.
QString TFMPesquisa_::nomeDaDefinicao(const QString&, const QString& NomePesquisa) const
{
    // The code definition gave way to the one by code and name.
    if (NomePesquisa.compare(QLatin1String("TPRODUTO_P_CODI"), Qt::CaseInsensitive) == 0)
        return definicaoReserva();
    return NomePesquisa;
}

QString TFMPesquisa_::definicaoReserva() const
{
    return QStringLiteral("TPRODUTO_P_N_ES");
}

void TFMPesquisa_::complementaConsulta(TConsultaPesquisa& consulta)
{
    consulta.sempreEmpresa = true;
    consulta.padraoCompacto = true;
    TFrame_SubGrupos& f = *Frame_SubGrupos1;
    QString condicao;
    // Family, group and first sub-group together give "cod_familia = :familia and cod_grupo =
    // :grupo and cod_subGrupo1 = :subgrupo1 and ". The closing "and" needs more condition text
    // after it. Without a family the levels below are not looked at.
    if (!vazio(f.edFamilia)) {
        condicao = QStringLiteral("cod_familia = :familia");
        consulta.parametros.append({QStringLiteral("familia"), codigoAtual(f.TBFamilia())});
        // Each level counts only below a chosen one: the first blank level ends the path.
        for (int nivel = 0; nivel <= TFrame_SubGrupos::kNiveis; ++nivel) {
            // Level 0 is the group and levels 1 to kNiveis are the sub-groups, hence the inclusive
            // bound. If sub-group 1 is blank, a value left in sub-group 2 is ignored.
            const TTBLookupCombo* caixa = nivel == 0 ? f.edGrupo : f.edSubGrupo(nivel);
            if (vazio(caixa))
                break;
            const QString parametro =
                nivel == 0 ? QStringLiteral("grupo") : QStringLiteral("subgrupo%1").arg(nivel);
            const QString coluna = nivel == 0   ? QStringLiteral("cod_grupo")
                                   : nivel == 1 ? QStringLiteral("cod_subGrupo1")
                                                : QStringLiteral("cod_subgrupo%1").arg(nivel);
            condicao += QStringLiteral(" and ") + coluna + QStringLiteral(" = :") + parametro;
            consulta.parametros.append(
                {parametro, codigoAtual(nivel == 0 ? f.TBGrupo() : f.TBSubGrupo(nivel))});
        }
        condicao += QStringLiteral(" and ");
    }
    // Applies with or without a family: the class is compared with that of the product's own
    // family, through TFAMILIA. The fragment brings its own closing "and", so it can follow the
    // path directly, and its two parameters must be added along with it.
    if (!vazio(f.edClassificacao)) {
        condicao += kProdutosDaClasse;
        consulta.parametros.append({QStringLiteral("cla_empresa"), XCodEmpresa});
        consulta.parametros.append({QStringLiteral("cla_material"), codigoAtual(&TBClaMaterial)});
    }
    consulta.condicaoAntes = condicao;
}

}  // namespace zol
