// The classification frame over real tables: families of the current company, groups of
// the family, sub-group levels that follow the level above (or the link table), and the
// close-up cascade that clears the levels below.

#include <QApplication>
#include <QFocusEvent>

#include "framework/data/DS.h"
#include "framework/ui/dataaware/FrameSubGrupos.h"
#include "framework/ui/dataaware/TBEdit.h"
#include "framework/ui/dataaware/TBLookupCombo.h"
#include "platform/dataset/Field.h"
#include "tests/support/framework/ui/TBFixture.h"

using namespace zol;
using tbtest::entra;
using tbtest::TBTest;

namespace {

// The texts a box shows, in its order, so that comparisons check the sorting too.
QStringList lista(const TTBLookupCombo& c)
{
    QStringList itens;
    for (int i = 0; i < c.count(); ++i)
        itens << c.itemText(i);
    return itens;
}

// Fixture with a frame bound to one product of company 1 whose family, group and first three
// sub-group levels are filled. Its close-ups are recorded by box name.
class Frame : public TBTest {
protected:
    void SetUp() override
    {
        TBTest::SetUp();
        insere("TFAMILIA", "COD_EMPRESA, CODIGO, NOME",
               {"1|10|'Fixadores'", "1|20|'Ferragens'", "2|30|'Outra'"});
        insere("TFAMGRP", "COD_EMPRESA, COD_FAMILIA, CODIGO, NOME",
               {"1|10|1|'Parafusos'", "1|10|2|'Porcas'", "1|20|3|'Dobradiças'"});
        // A first-level row has 0 as the level above. The chains are 100, 200, 300 and 101, 201;
        // row 102 belongs to group 2, and only 101 is flagged for the first level.
        insere(
            "TFAMSUB",
            "COD_EMPRESA, CODIGO, COD_FAMILIA, COD_GRUPO, COD_ANTERIOR, NIVEL, DESCRICAO, "
            "EXIBE_PRI_NIVEL",
            {"1|100|10|1|0|1|'Aço'|0", "1|101|10|1|0|1|'Inox'|1", "1|102|10|2|0|1|'Latão'|0",
             "1|200|10|1|100|2|'M6'|0", "1|201|10|1|101|2|'M8'|0", "1|300|10|1|200|3|'Curto'|0"});
        // These links differ from the chains above on purpose: 201 hangs from 100 here but from
        // 101 there. The last row is company 2's and must not count for company 1.
        insere("TFAMSUB_AUX",
               "COD_EMPRESA, COD_FAMILIA, COD_GRUPO, COD_SUBGRUPO_PAI, COD_SUBGRUPO_FILHO",
               {"1|10|1|100|200", "1|10|1|100|201", "1|10|1|200|101", "2|10|1|100|300"});
        insere("TPRODUTO",
               "COD_EMPRESA, CODIGO, DESCRICAO, UNIDADE, COD_FAMILIA, COD_GRUPO, COD_SUBGRUPO1, "
               "COD_SUBGRUPO2, "
               "COD_SUBGRUPO3",
               {"1|1|'Parafuso sextavado'|'UN'|10|1|100|200|300"});
        empresas = tabela("TEMPRESA");
        empresas->setIndexFieldNames("CODIGO");
        empresas->open();
        empresas->locate("CODIGO", 1);
        dsEmpresa.setDataSet(empresas.get());
        produtos = tabela("TPRODUTO");
        produtos->setIndexFieldNames("COD_EMPRESA;CODIGO");
        produtos->open();
        dsProduto.setDataSet(produtos.get());

        frame = std::make_unique<TFrame_SubGrupos>();
        frame->Connection = &conexao();
        frame->DSEmpresa = &dsEmpresa;
        frame->DataSource = &dsProduto;
        frame->DataFieldFamilia = "COD_FAMILIA";
        frame->DataFieldGrupo = "COD_GRUPO";
        frame->DataFieldSubGrupo1 = "COD_SUBGRUPO1";
        frame->DataFieldSubGrupo2 = "COD_SUBGRUPO2";
        frame->DataFieldSubGrupo3 = "COD_SUBGRUPO3";
        frame->DataFieldSubGrupo4 = "COD_SUBGRUPO4";
        frame->DataFieldSubGrupo5 = "COD_SUBGRUPO5";
        frame->DataFieldSubGrupo6 = "COD_SUBGRUPO6";
        frame->DataFieldSubGrupo7 = "COD_SUBGRUPO7";
        frame->DataFieldUnidade = "UNIDADE";
        frame->OnCloseUp = [this](TTBLookupCombo* c) { fechados << c->objectName(); };
    }
    // The frame goes before the data sources it points at, and these let go of their tables before
    // the tables are destroyed.
    void TearDown() override
    {
        frame.reset();
        dsProduto.setDataSet(nullptr);
        dsEmpresa.setDataSet(nullptr);
        produtos.reset();
        empresas.reset();
        TBTest::TearDown();
    }
    // A blank level reads as an empty string, so one comparison covers all seven levels.
    QStringList subGrupos() const
    {
        QStringList v;
        for (int n = 1; n <= 7; ++n)
            v << produtos->fieldByName(QStringLiteral("COD_SUBGRUPO%1").arg(n)).asString();
        return v;
    }

    std::unique_ptr<TTB> empresas, produtos;
    TDS dsEmpresa, dsProduto;
    std::unique_ptr<TFrame_SubGrupos> frame;
    // Declared after the frame and so destroyed before it: TearDown has to reset the frame first,
    // because its close-up handler writes here.
    QStringList fechados;
};

TEST_F(Frame, WithoutTheCompanyEveryListStaysClosedAndEmpty)
{
    // AtualizaCombos must cope with no company source at all and leave the tables closed.
    frame->DSEmpresa = nullptr;
    frame->AtualizaCombos();
    EXPECT_FALSE(frame->TBFamilia()->active());
    EXPECT_FALSE(frame->TBGrupo()->active());
    for (int n = 1; n <= 7; ++n) {
        EXPECT_FALSE(frame->TBSubGrupo(n)->active());
        EXPECT_EQ(frame->edSubGrupo(n)->count(), 0);
    }
    EXPECT_EQ(frame->edFamilia->count(), 0);
    EXPECT_EQ(frame->edFamilia->Text(), "");
}

TEST_F(Frame, EachLevelListsWhatFollowsTheLevelAbove)
{
    frame->AtualizaCombos();
    EXPECT_EQ(lista(*frame->edFamilia), QStringList({"Ferragens", "Fixadores"}))
        << "the current company's, by name";
    EXPECT_EQ(frame->edFamilia->Text(), "Fixadores");
    EXPECT_EQ(lista(*frame->edGrupo), QStringList({"Parafusos", "Porcas"}));
    EXPECT_EQ(frame->edGrupo->Text(), "Parafusos");

    // The tests enter a sub-group box before reading its list; family and group are read straight
    // after AtualizaCombos.
    entra(*frame->edSubGrupo(1));
    EXPECT_EQ(lista(*frame->edSubGrupo(1)), QStringList({"Aço", "Inox"}));
    EXPECT_EQ(frame->edSubGrupo(1)->Text(), "Aço");
    entra(*frame->edSubGrupo(2));
    // Only 200 follows 100; M8 follows 101 and is left out.
    EXPECT_EQ(lista(*frame->edSubGrupo(2)), QStringList({"M6"}));
    entra(*frame->edSubGrupo(3));
    EXPECT_EQ(lista(*frame->edSubGrupo(3)), QStringList({"Curto"}));
    entra(*frame->edSubGrupo(5));
    EXPECT_EQ(frame->edSubGrupo(5)->count(), 0) << "level 4 is blank";
    // A blank level above gives an open table with no rows, unlike the missing company, which
    // keeps it closed.
    EXPECT_TRUE(frame->TBSubGrupo(5)->active());
}

TEST_F(Frame, ChangingALevelClearsTheLevelsBelow)
{
    frame->AtualizaCombos();
    entra(*frame->edSubGrupo(1));
    entra(*frame->edSubGrupo(2));
    produtos->edit();

    // Moving from 100 to 101 blanks levels 2 and 3, since 200 and 300 belong to the old chain.
    // Only the box that was changed raises a close-up.
    frame->edSubGrupo(1)->Escolhe("101");
    EXPECT_EQ(subGrupos(), QStringList({"101", "", "", "", "", "", ""}));
    EXPECT_EQ(fechados, QStringList({"edSubGrupo1"}));
    // Entering the box again makes its list follow the new level above: 201 comes after 101.
    entra(*frame->edSubGrupo(2));
    EXPECT_EQ(lista(*frame->edSubGrupo(2)), QStringList({"M8"}));
    entra(*frame->edSubGrupo(3));
    EXPECT_EQ(frame->edSubGrupo(3)->count(), 0) << "sub-group 2 is blank";

    // A new group clears the first level as well, 101 included.
    frame->edGrupo->Escolhe("2");
    EXPECT_EQ(subGrupos(), QStringList({"", "", "", "", "", "", ""}));
    EXPECT_EQ(fechados.last(), "edGrupo");
    // Closing a sub-group without choosing still raises the close-up.
    frame->edSubGrupo(7)->FechaSemEscolher();
    EXPECT_EQ(fechados.last(), "edSubGrupo7");
}

TEST_F(Frame, ClosingTheFamilyUnchangedClearsNothing)
{
    frame->AtualizaCombos();
    produtos->edit();
    // The product already has family 10, so choosing it again must not start the cascade.
    frame->edFamilia->Escolhe("10");
    frame->edFamilia->FechaSemEscolher();
    EXPECT_EQ(produtos->fieldByName("COD_GRUPO").asString(), "1");
    EXPECT_EQ(subGrupos().first(), "100");

    frame->edFamilia->Escolhe("20");
    EXPECT_TRUE(produtos->fieldByName("COD_GRUPO").isNull());
    EXPECT_EQ(subGrupos(), QStringList({"", "", "", "", "", "", ""}));
    // The group list follows the new family without the box being entered.
    EXPECT_EQ(lista(*frame->edGrupo), QStringList({"Dobradiças"}));
    EXPECT_TRUE(fechados.isEmpty()) << "a new family raises no close-up";
}

TEST_F(Frame, IndependentLevelsFollowTheLinkTable)
{
    frame->SubNiveisIndependentes = true;
    frame->AtualizaCombos();
    entra(*frame->edSubGrupo(1));
    // Inox is a child of 200 but carries the first-level flag. Curto is a child only in company
    // 2's link, so for company 1 it has no parent. M6 and M8 are children of 100, and Latão is in
    // another group.
    EXPECT_EQ(lista(*frame->edSubGrupo(1)), QStringList({"Aço", "Curto", "Inox"}))
        << "shown on the first level, or nobody's child in this family and group";
    entra(*frame->edSubGrupo(2));
    // M8 comes from the link 100 to 201, although its own row names 101 as the level above.
    EXPECT_EQ(lista(*frame->edSubGrupo(2)), QStringList({"M6", "M8"})) << "the children of Aço";
}

// The boxes' handlers call into the frame: a screen that goes while a list is open must not
// reach the frame once it is only half there.
TEST_F(Frame, GoingWithAListOpenRaisesNoCloseUp)
{
    frame->AtualizaCombos();
    frame->show();
    // The list is left open so that destroying the frame has to close it, the moment at which a
    // late close-up could arise.
    frame->edFamilia->showPopup();
    frame.reset();
    EXPECT_TRUE(fechados.isEmpty()) << fechados.join(", ").toStdString();
}

TEST_F(Frame, Screenshot)
{
    // Unit and classification are switched on explicitly so that the picture includes them.
    frame->setUnidadeVisible(true);
    frame->setClassificacaoVisible(true);
    frame->AtualizaCombos();
    entra(*frame->edSubGrupo(1));
    entra(*frame->edSubGrupo(2));
    entra(*frame->edSubGrupo(3));
    EXPECT_EQ(frame->edUnidade->text(), "UN");
    frame->resize(760, 150);
    frame->show();
    tbtest::salvaImagem(*frame, "tb_frame_subgrupos");
}

}  // namespace
