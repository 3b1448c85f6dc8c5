/*
 * Drives a chain of lookup boxes, family, group and seven sub-group levels, where each list is
 * filtered by the row chosen above it. AtualizaCombos must run after the public properties are
 * set: it gives the tables their connection and company, and until then the filters do nothing.
 * From there, entering a box filters its list, and closing one with a new choice clears the levels
 * below, in the bound record or, without one, in the boxes. Each box has its own table object,
 * whose current row supplies the code for the filters further down.
 */
#include "framework/ui/dataaware/FrameSubGrupos.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "framework/data/Connection.h"
#include "framework/data/table/TTB.h"
#include "framework/library/Style.h"
#include "framework/ui/dataaware/TBEdit.h"
#include "framework/ui/dataaware/TBLookupCombo.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

// Adding the control to the cell's layout makes the cell its parent, which setUnidadeVisible
// relies on to hide caption and edit as one. The label is handed back only to callers that ask for
// it.
QWidget* comRotulo(const QString& rotulo, QWidget* controle, QWidget* parent,
                   QLabel** label = nullptr)
{
    auto* celula = new QWidget(parent);
    auto* layout = new QVBoxLayout(celula);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    auto* l = new QLabel(rotulo, celula);
    l->setBuddy(controle);
    layout->addWidget(l);
    layout->addWidget(controle);
    if (label)
        *label = l;
    return celula;
}

TTBLookupCombo* caixa(const QString& nome, const QString& mostra, QWidget* parent)
{
    auto* c = new TTBLookupCombo(parent);
    c->setObjectName(nome);
    c->setLookupField(QStringLiteral("CODIGO"));
    c->setDisplayField(mostra);
    c->AutoDropDown = true;
    return c;
}

}  // namespace

TFrame_SubGrupos::TFrame_SubGrupos(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frame_SubGrupos"));
    FTBFamilia = std::make_unique<TTB>(QStringLiteral("TBFamilia"));
    FTBFamilia->setTableName(QStringLiteral("TFAMILIA"));
    // Moving to another family row refilters the groups even when no box is entered.
    FTBFamilia->afterScroll = [this](platform::DataSet&) { TBFamiliaAfterScroll(); };
    FTBGrupo = std::make_unique<TTB>(QStringLiteral("TBGrupo"));
    FTBGrupo->setTableName(QStringLiteral("TFAMGRP"));
    // The seven levels read the same table through separate objects, because each needs its own
    // filter and its own current row at the same time.
    for (int n = 1; n <= kNiveis; ++n) {
        auto& t = FTBSubGrupo.at(static_cast<size_t>(n - 1));
        t = std::make_unique<TTB>(QStringLiteral("TBSubGrupo%1").arg(n));
        t->setTableName(QStringLiteral("TFAMSUB"));
    }

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    auto* grade = new QGridLayout();
    grade->setSpacing(2);
    edFamilia = caixa(QStringLiteral("edFamilia"), QStringLiteral("NOME"), this);
    edFamilia->setLookupTable(FTBFamilia.get());
    edGrupo = caixa(QStringLiteral("edGrupo"), QStringLiteral("NOME"), this);
    edGrupo->setLookupTable(FTBGrupo.get());
    grade->addWidget(comRotulo(QStringLiteral("Família"), edFamilia, this), 0, 0);
    grade->addWidget(comRotulo(QStringLiteral("Grupo"), edGrupo, this), 0, 1);
    for (int n = 1; n <= kNiveis; ++n) {
        TTBLookupCombo* c =
            caixa(QStringLiteral("edSubGrupo%1").arg(n), QStringLiteral("DESCRICAO"), this);
        c->setLookupTable(TBSubGrupo(n));
        FedSubGrupo.at(static_cast<size_t>(n - 1)) = c;
        // Family and group take cells 0 and 1, so level n sits in cell n + 1, five to a row: level
        // 3 gives cell 4, the end of row 0, and level 4 gives cell 5, row 1 column 0.
        const int celula = n + 1;
        grade->addWidget(comRotulo(QStringLiteral("Sub Grupo %1").arg(n), c, this), celula / 5,
                         celula % 5);
        // Filtering waits until the box is entered, so the list reflects what the boxes above hold
        // at that moment.
        c->OnEnter = [this, n](TTBLookupCombo&) { FiltrarSubGrupo(n); };
        c->OnCloseUp = [this, n](TTBLookupCombo&, platform::DataSet*, platform::DataSet*,
                                 bool modificado) { aoFecharNivel(n, modificado); };
    }
    for (int coluna = 0; coluna < 5; ++coluna)
        grade->setColumnStretch(coluna, 1);
    raiz->addLayout(grade);
    edGrupo->OnEnter = [this](TTBLookupCombo&) { FiltrarGrupo(); };
    edFamilia->OnCloseUp = [this](TTBLookupCombo&, platform::DataSet*, platform::DataSet*,
                                  bool modificado) { aoFecharFamilia(modificado); };
    // Level 0 stands for the group, which lets it share the cascade of the sub-groups.
    edGrupo->OnCloseUp = [this](TTBLookupCombo&, platform::DataSet*, platform::DataSet*,
                                bool modificado) { aoFecharNivel(0, modificado); };

    auto* linha = new QHBoxLayout();
    edUnidade = new TTBEdit(this);
    edUnidade->setObjectName(QStringLiteral("edUnidade"));
    QWidget* unidade = comRotulo(QStringLiteral("Unidade"), edUnidade, this, &lbUnidade);
    linha->addWidget(unidade);
    pnClassificacao = new QWidget(this);
    pnClassificacao->setObjectName(QStringLiteral("pnClassificacao"));
    pnClassificacao->setAutoFillBackground(true);
    QPalette p = pnClassificacao->palette();
    p.setColor(QPalette::Window, toQColor(15329769));
    pnClassificacao->setPalette(p);
    auto* classificacao = new QHBoxLayout(pnClassificacao);
    classificacao->setContentsMargins(0, 0, 0, 0);
    edClassificacao =
        caixa(QStringLiteral("edClassificacao"), QStringLiteral("DESCRICAO"), pnClassificacao);
    edClassificacao->CharCaseUpper = true;
    // The sender reported here is the last sub-group's box, not the classification box, so a
    // handler cannot tell the two apart by Sender.
    edClassificacao->OnCloseUp = [this](TTBLookupCombo&, platform::DataSet*, platform::DataSet*,
                                        bool) {
        if (OnCloseUp)
            OnCloseUp(edSubGrupo(kNiveis));
    };
    classificacao->addWidget(
        comRotulo(QStringLiteral("Classificação"), edClassificacao, pnClassificacao));
    linha->addWidget(pnClassificacao);
    linha->addStretch();
    raiz->addLayout(linha);
    // Hidden to match the two visibility flags, which start false; the setters change flag and
    // widgets together.
    unidade->setVisible(false);
    edUnidade->setVisible(false);
    lbUnidade->setVisible(false);
    pnClassificacao->setVisible(false);
}

TFrame_SubGrupos::~TFrame_SubGrupos()
{
    // The boxes let go of the tables before the tables go, and of the handlers that call
    // into this frame before its members go: the boxes outlive them.
    for (TTBLookupCombo* c : caixas()) {
        c->setLookupTable(nullptr);
        c->OnEnter = nullptr;
        c->OnCloseUp = nullptr;
    }
    // Members are destroyed in reverse order, the group table before the family table, so a late
    // scroll of the family would otherwise reach a group table already gone.
    FTBFamilia->afterScroll = nullptr;
}

// The order is fixed: family at 0, group at 1 and level n at n + 1. caixas() uses the same order,
// so equal positions belong together.
std::array<TTB*, TFrame_SubGrupos::kNiveis + 2> TFrame_SubGrupos::tabelas() const
{
    std::array<TTB*, kNiveis + 2> t{FTBFamilia.get(), FTBGrupo.get()};
    for (int n = 1; n <= kNiveis; ++n)
        t.at(static_cast<size_t>(n + 1)) = TBSubGrupo(n);
    return t;
}

std::array<TTBLookupCombo*, TFrame_SubGrupos::kNiveis + 2> TFrame_SubGrupos::caixas() const
{
    std::array<TTBLookupCombo*, kNiveis + 2> c{edFamilia, edGrupo};
    for (int n = 1; n <= kNiveis; ++n)
        c.at(static_cast<size_t>(n + 1)) = edSubGrupo(n);
    return c;
}

void TFrame_SubGrupos::setUnidadeVisible(bool on)
{
    FUnidadeVisible = on;
    edUnidade->parentWidget()->setVisible(on);
    edUnidade->setVisible(on);
    lbUnidade->setVisible(on);
}

void TFrame_SubGrupos::setClassificacaoVisible(bool on)
{
    FClassificacaoVisible = on;
    pnClassificacao->setVisible(on);
}

// Takes 0 to 7 without checking, 0 being the group. An empty name means the screen binds no field
// to that level.
QString TFrame_SubGrupos::campoDoNivel(int nivel) const
{
    const QString* campos[] = {&DataFieldGrupo,     &DataFieldSubGrupo1, &DataFieldSubGrupo2,
                               &DataFieldSubGrupo3, &DataFieldSubGrupo4, &DataFieldSubGrupo5,
                               &DataFieldSubGrupo6, &DataFieldSubGrupo7};
    return *campos[nivel];
}

void TFrame_SubGrupos::AtualizaCombos()
{
    if (!Connection)
        return;
    // Clearing and closing come before the company check, so a screen that takes the company away
    // is left with closed tables rather than the old company's rows.
    for (TTBLookupCombo* c : caixas())
        c->Clear();
    edClassificacao->Clear();
    for (TTB* t : tabelas())
        t->close();
    if (!DSEmpresa)
        return;

    for (TTB* t : tabelas()) {
        const bool subGrupo = t != FTBFamilia.get() && t != FTBGrupo.get();
        t->setIndexFieldNames(subGrupo ? QStringLiteral("cod_empresa;descricao")
                                       : QStringLiteral("COD_EMPRESA;NOME"));
        // The company's codigo is matched with the leading index field, cod_empresa, which limits
        // every list to that company; the second index field gives the sort order.
        t->setMasterSource(DSEmpresa);
        t->MasterFields = QStringLiteral("codigo");
        t->setConnection(Connection);
        t->_TabelaVaziaPrimeiraExecucao = false;
    }
    // The family opens first because the group filter reads the code from its current row.
    FTBFamilia->open();
    FTBGrupo->open();
    for (int n = 1; n <= kNiveis; ++n)
        FiltrarSubGrupo(n);

    if (DataSource) {
        edFamilia->setDataSource(DataSource);
        edFamilia->setDataField(DataFieldFamilia);
        edGrupo->setDataSource(DataSource);
        edGrupo->setDataField(DataFieldGrupo);
        for (int n = 1; n <= kNiveis; ++n) {
            edSubGrupo(n)->setDataSource(DataSource);
            edSubGrupo(n)->setDataField(campoDoNivel(n));
        }
        // The unit edit is bound only if it is already visible, so setUnidadeVisible(true) has to
        // come before AtualizaCombos.
        if (FUnidadeVisible) {
            edUnidade->setDataSource(DataSource);
            edUnidade->setDataField(DataFieldUnidade);
        }
        FTBGrupo->close();
        FTBGrupo->open();
    }
}

// ---------------------------------------------------------------- filters

void TFrame_SubGrupos::filtraGrupos()
{
    // With no family row to read, the group table keeps the filter and state it had.
    if (!FTBFamilia->active() || FTBFamilia->isEmpty())
        return;
    FTBGrupo->close();
    // The family's code is bound, not pasted into the condition.
    const QVariant codigo = FTBFamilia->fieldByName(QStringLiteral("codigo")).value();
    FTBGrupo->setFilter(QStringLiteral("(COD_FAMILIA = ") + FTBGrupo->ParametroCondicao(codigo) +
                        QLatin1Char(')'));
    FTBGrupo->setFiltered(true);
    FTBGrupo->open();
}

// Before AtualizaCombos has given the group table a connection there is nothing to filter, so the
// scroll is ignored.
void TFrame_SubGrupos::TBFamiliaAfterScroll()
{
    if (FTBGrupo->Connection())
        filtraGrupos();
}

// Goes by the text of the family box, not just by the table's row: the table still stands on some
// row when the box is blank, and its groups must not be offered then.
void TFrame_SubGrupos::FiltrarGrupo()
{
    if (!edFamilia->Text().trimmed().isEmpty())
        filtraGrupos();
    else if (FTBGrupo->Connection())
        FTBGrupo->TabelaVazia();
}

void TFrame_SubGrupos::FiltrarSubGrupo(int nivel)
{
    TTB& tabela = *TBSubGrupo(nivel);
    if (!tabela.Connection())
        return;
    // The level above decides whether there is a list at all: level 1 looks at the group box and
    // level 4 at the box of level 3. Blank text there gives an empty list.
    TTBLookupCombo* acima = nivel == 1 ? edGrupo : edSubGrupo(nivel - 1);
    if (acima->Text().trimmed().isEmpty()) {
        tabela.TabelaVazia();
        return;
    }
    // Codes of the rows above, each bound where the condition names it.
    const auto valor = [&](TTB& origem, const char* campo) {
        // A closed table or a missing field yields a null value in the condition instead of an
        // error.
        const platform::Field* f =
            origem.active() ? origem.findField(QString::fromLatin1(campo)) : nullptr;
        return tabela.ParametroCondicao(f ? f->value() : QVariant());
    };
    const auto F = [&] { return valor(*FTBFamilia, "codigo"); };
    const auto G = [&] { return valor(*FTBGrupo, "codigo"); };
    const auto E = [&] { return valor(*FTBFamilia, "cod_empresa"); };
    // Only to be called from level 2 on: at level 1 it would ask for TBSubGrupo(0), whose index is
    // out of range and throws. As a lambda it is evaluated just in the branches that use it.
    const auto P = [&] { return valor(*TBSubGrupo(nivel - 1), "CODIGO"); };

    QString filtro;
    // Chained levels: a row carries its level and the code of its predecessor. Level 3 under
    // family 2, group 5 and level 2 row 40 asks, with the values written out, for nivel = 3 and
    // COD_FAMILIA = 2 and cod_grupo = 5 and cod_anterior = 40.
    if (!SubNiveisIndependentes) {
        filtro = QStringLiteral(" nivel = %1 and COD_FAMILIA = ").arg(nivel) + F() +
                 QStringLiteral(" and cod_grupo = ") + G();
        if (nivel > 1)
            filtro += QStringLiteral(" and cod_anterior = ") + P();
    } else if (nivel == 1) {
        // With the link table, the first level offers rows flagged by exibe_pri_nivel and rows
        // that are nobody's child within this company, family and group.
        filtro = QStringLiteral(" cod_familia = ") + F() + QStringLiteral(" and cod_grupo = ") +
                 G() +
                 QStringLiteral(
                     " and ((exibe_pri_nivel = 1) or(codigo not in (select COD_SUBGRUPO_FILHO from "
                     "TFAMSUB_AUX "
                     " where cod_empresa = ") +
                 E() + QStringLiteral(" and cod_familia = ") + F() +
                 QStringLiteral(" and cod_grupo = ") + G() + QStringLiteral(" )))");
    } else {
        // Deeper levels offer just the codes linked as children of the row chosen above, so one
        // sub-group can appear under several parents.
        filtro = QStringLiteral(" cod_familia = ") + F() + QStringLiteral(" and cod_grupo = ") +
                 G() +
                 QStringLiteral(
                     " and codigo in (select COD_SUBGRUPO_FILHO from TFAMSUB_AUX  where "
                     "cod_empresa = ") +
                 E() + QStringLiteral(" and cod_familia = ") + F() +
                 QStringLiteral(" and cod_grupo = ") + G() +
                 QStringLiteral(" and cod_subgrupo_pai = ") + P() + QStringLiteral(" )");
    }
    tabela.close();
    tabela.setFilter(filtro);
    tabela.setFiltered(true);
    tabela.open();
}

// While the family is closed filtraGrupos returns at once, so the groups are left alone until
// CBTipoDragDrop opens it again.
void TFrame_SubGrupos::CBTipoExit()
{
    FTBFamilia->close();
}

void TFrame_SubGrupos::CBTipoDragDrop()
{
    FTBFamilia->close();
    FTBFamilia->setFilter(QString());
    FTBFamilia->setFiltered(true);
    FTBFamilia->open();
}

// ---------------------------------------------------------------- close-up cascade

void TFrame_SubGrupos::limpaNiveis(int primeiro)
{
    // With a record the fields are cleared, not the boxes; without one, the text of the boxes is.
    // Levels that have no field name, or whose field the record lacks, are skipped.
    platform::DataSet* ds = DataSource ? DataSource->dataSet() : nullptr;
    for (int nivel = primeiro; nivel <= kNiveis; ++nivel) {
        if (ds) {
            const QString campo = campoDoNivel(nivel);
            if (!campo.isEmpty())
                if (platform::Field* f = ds->findField(campo))
                    executaOuAvisa([f] { f->clear(); });
        } else {
            (nivel == 0 ? edGrupo : edSubGrupo(nivel))->setText(QString());
        }
    }
}

void TFrame_SubGrupos::aoFecharFamilia(bool modificado)
{
    // A close without a new choice must not wipe the levels below, and a blank family is left for
    // FiltrarGrupo to handle on entry.
    if (!modificado || edFamilia->Text().trimmed().isEmpty())
        return;
    limpaNiveis(0);
    filtraGrupos();
}

void TFrame_SubGrupos::aoFecharNivel(int nivel, bool modificado)
{
    // The last level has nothing below it to clear and reports each close, even one without a
    // change.
    if (nivel == kNiveis) {
        if (OnCloseUp)
            OnCloseUp(edSubGrupo(kNiveis));
        return;
    }
    if (!modificado)
        return;
    // Clearing comes before the report, so the handler finds no stale codes below: a new choice at
    // level 2 clears 3 to 7, then reports level 2.
    limpaNiveis(nivel + 1);
    if (OnCloseUp)
        OnCloseUp(nivel == 0 ? edGrupo : edSubGrupo(nivel));
}

}  // namespace zol
