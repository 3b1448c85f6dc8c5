// The record dialog over a real table: an edit per visible field, the navigator, and its
// locate button finding the next record that shows a text, wrapping round.

#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QTest>

#include "framework/data/DS.h"
#include "framework/ui/dataaware/TBEdit.h"
#include "framework/ui/dataaware/TBNavigator.h"
#include "framework/ui/dataaware/ZOLRecordView.h"
#include "platform/dataset/Field.h"
#include "tests/support/framework/ui/TBFixture.h"

using namespace zol;
using tbtest::TBTest;

namespace {

class RecordView : public TBTest {
protected:
    void SetUp() override
    {
        TBTest::SetUp();
        insere("TPRODUTO", "COD_EMPRESA, CODIGO, DESCRICAO, ATIVO, UNIDADE",
               {"1|1|'Parafuso sextavado'|'1'|'UN'", "1|2|'Porca'|'0'|'CX'",
                "1|3|'Arruela lisa'|'1'|'PC'", "1|4|'Parafuso francês'|'1'|'CX'"});
        produtos = tabela("TPRODUTO");
        produtos->setIndexFieldNames("COD_EMPRESA;CODIGO");
        produtos->open();
        produtos->fieldByName("UNIDADE").setVisible(false);
        ds.setDataSet(produtos.get());
        visao.DataSource = &ds;
        visao.Caption = QStringLiteral("Produto");
        dialogo = visao.CriaDialogo();
        navegador = dialogo->findChild<TTBNavigator*>("Navegador");
    }
    void TearDown() override
    {
        dialogo.reset();
        ds.setDataSet(nullptr);
        produtos.reset();
        TBTest::TearDown();
    }

    int codigo() const { return produtos->fieldByName("CODIGO").asInteger(); }

    // The locate button clicked, the user answering `texto`.
    void localiza(const QString& texto)
    {
        presenter.answerInput(texto);
        navegador->botao(TTBNavigator::nbLocate)->click();
    }

    std::unique_ptr<TTB> produtos;
    TDS ds;
    TZOLRecordView visao;
    std::unique_ptr<QDialog> dialogo;
    TTBNavigator* navegador = nullptr;
};

TEST_F(RecordView, AnEditForEachVisibleFieldAndTheNavigatorsButtons)
{
    ASSERT_NE(navegador, nullptr);
    QStringList botoes;
    for (const TTBNavigator::Button* b : navegador->Buttons())
        botoes << b->toolTip();
    EXPECT_EQ(botoes, QStringList({"Anterior", "Próximo", "Incluir", "Excluir", "Alterar", "Gravar",
                                   "Cancelar", "Localizar registro"}));
    EXPECT_EQ(dialogo->windowTitle(), "Produto");
    auto* descricao = dialogo->findChild<TTBEdit*>("DESCRICAO");
    ASSERT_NE(descricao, nullptr);
    EXPECT_EQ(descricao->text(), "Parafuso sextavado");
    EXPECT_EQ(dialogo->findChild<TTBEdit*>("UNIDADE"), nullptr) << "a hidden field has no edit";

    navegador->botao(TTBNavigator::nbNext)->click();
    EXPECT_EQ(descricao->text(), "Porca") << "the edits follow the record";
}

TEST_F(RecordView, LocateFindsTheNextRecordShowingTheTextAndWrapsRound)
{
    struct Caso {
        const char* texto;
        int codigo;  // where the record pointer is after the search
    };
    const Caso casos[] = {
        {"parafuso", 4},  // the next one after the current record, without regard to case
        {"PARAFUSO", 1},  // past the last record the search goes on from the first
        {"arruela", 3},     {"porca", 2},      // wraps round again
        {"sextavado", 1},   {"sextavado", 1},  // the only one: it is found again where it is
        {"CX", 1},                             // a hidden field is not searched
        {"inexistente", 1},                    // nothing found: the record stays
    };
    for (const Caso& caso : casos) {
        localiza(QString::fromUtf8(caso.texto));
        EXPECT_EQ(codigo(), caso.codigo) << caso.texto;
    }
    EXPECT_EQ(mensagens().size(), 2);
    EXPECT_EQ(mensagens().last(), "\"inexistente\" não encontrado.");
}

TEST_F(RecordView, LocateLeavesARecordBeingEditedAlone)
{
    navegador->botao(TTBNavigator::nbEdit)->click();
    ASSERT_EQ(produtos->state(), platform::DataSetState::Edit);
    EXPECT_FALSE(navegador->botao(TTBNavigator::nbLocate)->isEnabled());
    EXPECT_FALSE(navegador->Localiza());
    EXPECT_EQ(codigo(), 1);
    EXPECT_EQ(produtos->state(), platform::DataSetState::Edit);
}

TEST_F(RecordView, Screenshot)
{
    localiza("arruela");
    dialogo->resize(460, 300);
    dialogo->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialogo.get()));
    tbtest::salvaImagem(*dialogo, "ZOLRecordView");
}

}  // namespace
