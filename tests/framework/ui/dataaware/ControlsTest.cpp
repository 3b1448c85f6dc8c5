// The data-aware controls of the TB family over a real table: binding, the dictionary's
// read-only and masks, focus colours, the check box's values and the navigator's buttons.

#include <QApplication>
#include <QFocusEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include "framework/data/DS.h"
#include "framework/library/Globals.h"
#include "framework/library/RichText.h"
#include "framework/library/Style.h"
#include "framework/ui/dataaware/PictureMask.h"
#include "framework/ui/dataaware/TBCheckBox.h"
#include "framework/ui/dataaware/TBComboBox.h"
#include "framework/ui/dataaware/TBData.h"
#include "framework/ui/dataaware/TBEdit.h"
#include "framework/ui/dataaware/TBImage.h"
#include "framework/ui/dataaware/TBLookupCombo.h"
#include "framework/ui/dataaware/TBNavigator.h"
#include "framework/ui/dataaware/TBRichEdit.h"
#include "framework/ui/dataaware/TBSpinEdit.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "tests/support/framework/ui/TBFixture.h"

using namespace zol;
using tbtest::entra;
using tbtest::sai;
using tbtest::TBTest;

namespace {

QColor fundo(const QWidget& w)
{
    return w.palette().color(QPalette::Base);
}

class Controls : public TBTest {
protected:
    void SetUp() override
    {
        TBTest::SetUp();
        insere("TPRODUTO", "COD_EMPRESA, CODIGO, DESCRICAO, ATIVO, UNIDADE, COD_FAMILIA",
               {"1|1|'Parafuso'|'1'|'UN'|10", "1|2|'Porca'|'0'|'CX'|20"});
        insere("TFAMILIA", "COD_EMPRESA, CODIGO, NOME", {"1|10|'Fixadores'", "1|20|'Ferragens'"});
        produtos = tabela("TPRODUTO");
        produtos->setIndexFieldNames("COD_EMPRESA;CODIGO");
        produtos->open();
        ds.setDataSet(produtos.get());
    }
    void TearDown() override
    {
        ds.setDataSet(nullptr);
        produtos.reset();
        TBTest::TearDown();
    }

    std::unique_ptr<TTB> produtos;
    TDS ds;
};

// ---------------------------------------------------------------- focus colours

TEST_F(Controls, FocusColoursOnlyWhileTheDatasetIsEditedAndColouringIsOn)
{
    struct Caso {
        const char* nome;
        bool colorir;
        bool editando;
        bool somenteLeitura;
        bool fixaCor;
        std::optional<TColor> aoEntrar, aoSair;
    };
    const Caso casos[] = {
        {"colouring off", false, true, false, false, {}, {}},
        {"browsing", true, false, false, false, {}, {}},
        {"editing", true, true, false, false, clCorHint, clCorDigitacao},
        {"read-only while editing", true, true, true, false, {}, clCorFundo},
        {"fixed colour", true, true, false, true, {}, {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const auto colorir = corDeFocoHook().install(caso.colorir);
        if (caso.editando)
            produtos->edit();
        TTBEdit edit;
        edit.setDataSource(&ds);
        edit.setDataField("DESCRICAO");
        edit.setReadOnly(caso.somenteLeitura);
        edit._FixaCor = caso.fixaCor;
        const QColor antes = fundo(edit);

        entra(edit);
        EXPECT_EQ(fundo(edit), caso.aoEntrar ? toQColor(*caso.aoEntrar) : antes);
        if (caso.aoEntrar) {
            EXPECT_EQ(edit.palette().color(QPalette::Text), toQColor(clCorFonteHint));
        }
        sai(edit);
        EXPECT_EQ(fundo(edit), caso.aoSair ? toQColor(*caso.aoSair) : antes);
        if (produtos->state() != platform::DataSetState::Browse)
            produtos->cancel();
    }
}

TEST_F(Controls, OtherMembersColourWithoutTheReadOnlyTestOnEntry)
{
    produtos->edit();
    TTBComboBox combo;
    combo.setDataSource(&ds);
    combo.setDataField("ATIVO");
    combo.setReadOnly(true);
    entra(combo);
    EXPECT_EQ(fundo(combo), toQColor(clCorHint));
    sai(combo);
    EXPECT_EQ(fundo(combo), toQColor(clCorFundo));

    TTBData data;
    data.setDataSource(&ds);
    data.setDataField("CADASTRO");
    const QColor antes = fundo(data);
    entra(data);
    EXPECT_EQ(fundo(data), antes) << "the date box takes no colour on entry";
    sai(data);
    EXPECT_EQ(fundo(data), toQColor(clCorDigitacao));
}

// ---------------------------------------------------------------- dictionary

TEST_F(Controls, AjustaTakesReadOnlyMaskAndDescriptionFromTheDictionary)
{
    TTBEdit unidade, estoque, custo;
    for (auto [edit, campo] :
         {std::pair{&unidade, "UNIDADE"}, {&estoque, "ESTOQUE"}, {&custo, "CUSTO"}}) {
        edit->setDataSource(&ds);
        edit->setDataField(campo);
        edit->Ajusta();
    }
    EXPECT_EQ(unidade.Picture(), "*!");
    EXPECT_FALSE(unidade.isReadOnly());
    EXPECT_EQ(unidade._Descricao, "UNIDADE");
    EXPECT_EQ(estoque.Picture(), "") << "a mask on an integer field is not a picture mask";
    EXPECT_TRUE(custo.isReadOnly());
    EXPECT_EQ(custo.focusPolicy(), Qt::ClickFocus) << "out of the tab order";

    // A dataset that is not a framework table leaves the edit as it was.
    platform::ClientDataSet memoria;
    memoria.fieldDefs().add("CUSTO", platform::FieldType::Float);
    memoria.createDataSet();
    platform::DataSource outra(&memoria);
    TTBEdit solto;
    solto.setDataSource(&outra);
    solto.setDataField("CUSTO");
    solto.Ajusta();
    EXPECT_FALSE(solto.isReadOnly());
}

TEST(PictureValidator, ReadsTheDictionarysMasks)
{
    struct Caso {
        const char* mascara;
        const char* texto;
        QValidator::State esperado;
        const char* depois;
    };
    const Caso casos[] = {
        {"*!", "sp", QValidator::Acceptable, "SP"},
        {"###.###.###-##", "123.456.789-01", QValidator::Acceptable, "123.456.789-01"},
        {"###.###.###-##", "123.4", QValidator::Intermediate, "123.4"},
        {"###.###.###-##", "12a", QValidator::Invalid, "12a"},
        {"*3#", "1234", QValidator::Invalid, "1234"},
        {"{S,N}", "N", QValidator::Acceptable, "N"},
        {"##[-#]", "12", QValidator::Acceptable, "12"},
        {"##;#", "12#", QValidator::Acceptable, "12#"},
        {"&&", "ab", QValidator::Acceptable, "AB"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mascara);
        PictureValidator v(c.mascara);
        EXPECT_TRUE(v.valida());
        QString texto = c.texto;
        int pos = 0;
        EXPECT_EQ(v.validate(texto, pos), c.esperado) << c.texto;
        EXPECT_EQ(texto, c.depois);
    }
    EXPECT_FALSE(PictureValidator("{S,N").valida());
    EXPECT_FALSE(PictureValidator("#]").valida());
}

// ---------------------------------------------------------------- binding

TEST_F(Controls, EditShowsTheRecordAndWritesOnlyWhileEditing)
{
    TTBEdit edit;
    edit.setDataSource(&ds);
    edit.setDataField("DESCRICAO");
    EXPECT_EQ(edit.text(), "Parafuso");
    produtos->next();
    EXPECT_EQ(edit._Text(), "Porca");

    QTest::keyClicks(&edit, "X");
    EXPECT_EQ(edit.text(), "Porca")
        << "the framework's data source does not start editing by itself";

    produtos->edit();
    edit.setText("Porca sextavada");
    emit edit.textEdited(edit.text());
    produtos->post();
    EXPECT_EQ(scalar("select DESCRICAO from TPRODUTO where CODIGO = 2").toString(),
              "Porca sextavada");

    platform::DataSource automatica(produtos.get());
    TTBEdit outro;
    outro.setDataSource(&automatica);
    outro.setDataField("DESCRICAO");
    QTest::keyClicks(&outro, "!");
    EXPECT_EQ(produtos->state(), platform::DataSetState::Edit)
        << "a data source that edits automatically";
    sai(outro);
    EXPECT_EQ(produtos->fieldByName("DESCRICAO").asString(), "Porca sextavada!");
    produtos->cancel();
}

TEST_F(Controls, DateBoxFormats)
{
    TTBData data;
    EXPECT_EQ(data.DisplayFormat(), "dd/mm/yyyy");
    data.set_DataEHora(true);
    EXPECT_EQ(data.DisplayFormat(), "dd/mm/yyyy hh:mm");
    EXPECT_EQ(data.displayFormat(), "dd/MM/yyyy HH:mm");
    data.set_DataEHora(false);
    EXPECT_EQ(data.DisplayFormat(), "dd/mm/yyyy");
    EXPECT_EQ(data.displayFormat(), "dd/MM/yyyy");

    data.setDataSource(&ds);
    data.setDataField("CADASTRO");
    EXPECT_TRUE(data.isBlank());
    produtos->edit();
    data.setDateTime(QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    sai(data);
    produtos->post();
    EXPECT_EQ(scalar("select CADASTRO from TPRODUTO where CODIGO = 1").toDateTime().date(),
              QDate(2024, 2, 29));
}

TEST_F(Controls, CheckBoxValues)
{
    TTBCheckBox caixa;
    caixa.setDataSource(&ds);
    caixa.setDataField("ATIVO");
    EXPECT_TRUE(caixa.isChecked());
    produtos->next();
    EXPECT_FALSE(caixa.isChecked());

    produtos->edit();
    caixa.click();
    EXPECT_EQ(produtos->fieldByName("ATIVO").asString(), "1");
    caixa.click();
    EXPECT_EQ(produtos->fieldByName("ATIVO").asString(), "0");
    produtos->cancel();

    caixa.click();
    EXPECT_FALSE(caixa.isChecked()) << "a browsing dataset keeps its value";

    XCorFonteEstilo = 0x0000FF;
    caixa.setColor(0);
    caixa.Loaded();
    EXPECT_EQ(caixa.Color(), 0xE9E9E9);
    EXPECT_EQ(caixa.palette().color(QPalette::WindowText), QColor(255, 0, 0));
    XCorFonteEstilo = -1;
}

TEST_F(Controls, ComboBoxShowsDescriptionsAndWritesValues)
{
    TTBComboBox combo;
    combo.setDataSource(&ds);
    combo.setDataField("ATIVO");
    combo.setItems({"Ativo\t1", "Inativo\t0"});
    EXPECT_EQ(combo._Text(), "Ativo");
    produtos->edit();
    combo.setValue("0");
    EXPECT_EQ(produtos->fieldByName("ATIVO").asString(), "0");
    EXPECT_EQ(combo._Text(), "Inativo");
    produtos->cancel();
}

TEST_F(Controls, LookupComboListsTheTableAndReportsWhetherTheValueChanged)
{
    auto familias = tabela("TFAMILIA");
    familias->setIndexFieldNames("COD_EMPRESA;CODIGO");
    familias->open();
    TTBLookupCombo combo;
    combo.setLookupTable(familias.get());
    combo.setLookupField("CODIGO");
    combo.setDisplayField("NOME");
    combo.setDataSource(&ds);
    combo.setDataField("COD_FAMILIA");
    QList<bool> fechamentos;
    combo.OnCloseUp = [&](TTBLookupCombo& s, platform::DataSet* lookup, platform::DataSet*,
                          bool modificado) {
        EXPECT_EQ(&s, &combo);
        EXPECT_EQ(lookup, familias.get());
        fechamentos << modificado;
    };
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.Text(), "Fixadores");

    produtos->edit();
    combo.Escolhe("10");
    combo.Escolhe("20");
    EXPECT_EQ(fechamentos, QList<bool>({false, true}));
    EXPECT_EQ(produtos->fieldByName("COD_FAMILIA").asInteger(), 20);
    EXPECT_EQ(familias->fieldByName("NOME").asString(), "Ferragens")
        << "the lookup table follows the choice";
    combo.FechaSemEscolher();
    EXPECT_EQ(fechamentos.last(), false);
    produtos->cancel();
    EXPECT_EQ(combo.Text(), "Fixadores");

    // A list the user opens and closes raises a close-up; one that goes because the box is
    // hidden (its screen closing) raises none, and hiding a box without a list neither.
    fechamentos.clear();
    combo.show();
    combo.showPopup();
    combo.hidePopup();
    EXPECT_EQ(fechamentos, QList<bool>({false}));
    combo.showPopup();
    combo.hide();
    combo.show();
    combo.hide();
    EXPECT_EQ(fechamentos, QList<bool>({false}));
}

TEST_F(Controls, SpinEditAndRichEditWriteTheirFields)
{
    TTBSpinEdit spin;
    spin.setDataSource(&ds);
    spin.setDataField("ESTOQUE");
    TTBRichEdit rico;
    rico.setDataSource(&ds);
    rico.setDataField("OBS");
    produtos->edit();
    spin.setValue(42);
    rico.setPlainText("Nota");
    produtos->post();
    EXPECT_EQ(scalar("select ESTOQUE from TPRODUTO where CODIGO = 1").toInt(), 42);
    EXPECT_TRUE(scalar("select OBS from TPRODUTO where CODIGO = 1").toString().contains("Nota"));

    QTimer::singleShot(0, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    EXPECT_FALSE(rico.Execute());
    EXPECT_TRUE(rico.isReadOnly()) << "read-only while the dataset browses";
}

// ---------------------------------------------------------------- routines over the controls

TEST_F(Controls, PlainTextOfTheRichTextFieldAsEightBitText)
{
    const QString rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
        "\\f0\\fs20 Pe\\'e7a \\b\\cf1 cr\\'edtica\\b0\\cf0\\par Custo \\u8364? e \\u1046?}";
    struct Caso {
        const char* nome;
        QVariant valor;
        QByteArray esperado;
    };
    const Caso casos[] = {
        {"rtf with formatting", rtf,
         QByteArray("Pe\xE7"
                    "a cr\xEDtica\r\nCusto \x80 e ?")},
        {"html", QString("<p>Linha <b>um</b></p><p>Linha dois</p>"),
         QByteArray("Linha um\r\nLinha dois")},
        {"plain text", QString("sem formata\u00E7\u00E3o"), QByteArray("sem formata\xE7\xE3o")},
        {"null", QVariant(), QByteArray()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        produtos->edit();
        produtos->fieldByName("OBS").setValue(c.valor);
        produtos->post();
        EXPECT_EQ(LimpaFormatacaoRichEdit(&ds, "OBS"), c.esperado);
    }
    produtos->edit();
    produtos->fieldByName("OBS").setAsString(rtf);
    produtos->post();
    EXPECT_EQ(LimpaFormatacaoRichEdit(&ds, "OBS"), LimpaFormatacaoTexto(rtf))
        << "the same text as from the RTF itself";

    EXPECT_EQ(LimpaFormatacaoRichEdit(nullptr, "OBS"), QByteArray());
    EXPECT_THROW(LimpaFormatacaoRichEdit(&ds, "NAO_EXISTE"), std::exception);
    produtos->setFilter("CODIGO = 99");
    produtos->setFiltered(true);
    ASSERT_TRUE(produtos->isEmpty());
    EXPECT_EQ(LimpaFormatacaoRichEdit(&ds, "OBS"), QByteArray()) << "no current record";
    produtos->setFiltered(false);
    produtos->close();
    EXPECT_EQ(LimpaFormatacaoRichEdit(&ds, "OBS"), QByteArray()) << "closed dataset";
}

TEST_F(Controls, EstiloEditDrawsAnEtchedFrameWhileNotFocused)
{
    QWidget janela;
    auto* edit = new TTBEdit(&janela);
    edit->setGeometry(10, 10, 200, 24);
    edit->Loaded();
    EXPECT_FALSE(edit->Frame.Enabled);
    EXPECT_TRUE(edit->hasFrame()) << "its own border while the drawn frame is off";

    EstiloEdit(edit);
    EXPECT_TRUE(edit->Frame.Enabled);
    EXPECT_EQ(edit->Frame.NonFocusBorders, TBFrame::AllBorders);
    EXPECT_EQ(edit->Frame.NonFocusStyle, TBFrame::Etched);
    EXPECT_EQ(edit->Frame.NonFocusColor, clWindow);
    EXPECT_FALSE(edit->hasFrame());

    pintaControle(*edit,
                  0x00C0FFFF);  // a colour of its own: the frame's colour shows while unfocused
    janela.show();
    const QImage imagem = edit->grab().toImage();
    const QColor escuro = edit->palette().color(QPalette::Dark);
    const QColor claro = edit->palette().color(QPalette::Light);
    const int meio = imagem.height() / 2;
    for (const QPoint& p : {QPoint(0, meio), QPoint(imagem.width() - 2, meio), QPoint(100, 0),
                            QPoint(100, imagem.height() - 2)})
        EXPECT_EQ(imagem.pixelColor(p).rgb(), escuro.rgb())
            << p.x() << "," << p.y() << " of " << imagem.width();
    EXPECT_EQ(imagem.pixelColor(1, meio).rgb(), claro.rgb())
        << "etched: a light line inside the dark one";
    EXPECT_EQ(imagem.pixelColor(100, meio).rgb(), toQColor(clWindow).rgb())
        << "the non-focused colour";
    tbtest::salvaImagem(janela, "tb_estilo_edit");

    EstiloEdit(nullptr);  // harmless
    edit->Loaded();
    EXPECT_FALSE(edit->Frame.Enabled) << "loading turns the frame off again";
    EXPECT_TRUE(edit->hasFrame());
}

// ---------------------------------------------------------------- navigator

TEST_F(Controls, NavigatorInsertButtonsAppendOnlyWhileBrowsing)
{
    TTBNavigator nav;
    nav.setDataSource(&ds);
    nav.criaBotoesPadrao();
    auto* proprio = nav.adicionaBotao(TTBNavigator::nbCustom, "Meu");
    proprio->Tag = -1;
    int cliquesProprios = 0;
    proprio->OnClick = [&](TTBNavigator::Button&) { ++cliquesProprios; };
    auto* outro = nav.adicionaBotao(TTBNavigator::nbCustom, "Novo");
    nav.Loaded();

    TTBNavigator::Button* inserir = nav.Buttons()[TTBNavigator::nbInsert];
    EXPECT_EQ(inserir->Style, TTBNavigator::nbCustom);
    EXPECT_EQ(outro->Style, TTBNavigator::nbCustom);
    EXPECT_TRUE(outro->isEnabled());
    EXPECT_EQ(proprio->Style, TTBNavigator::nbCustom);

    produtos->edit();
    inserir->click();
    EXPECT_EQ(produtos->state(), platform::DataSetState::Edit) << "nothing happens while editing";
    produtos->cancel();
    outro->click();
    EXPECT_EQ(produtos->state(), platform::DataSetState::Insert);
    produtos->cancel();
    proprio->click();
    EXPECT_EQ(cliquesProprios, 1);
    EXPECT_EQ(produtos->state(), platform::DataSetState::Browse);

    nav.Buttons()[TTBNavigator::nbNext]->click();
    EXPECT_EQ(produtos->fieldByName("CODIGO").asInteger(), 2);

    nav.EsconderBotoesDesnecessarios();
    QStringList visiveis;
    for (auto* b : nav.Buttons())
        if (!b->isHidden())
            visiveis << b->toolTip();
    EXPECT_EQ(visiveis, QStringList({"Anterior", "Próximo", "Incluir", "Excluir", "Alterar",
                                     "Gravar", "Cancelar", "", ""}));
}

TEST_F(Controls, Screenshot)
{
    QWidget janela;
    auto* form = new QFormLayout(&janela);
    auto* edit = new TTBEdit;
    edit->setDataSource(&ds);
    edit->setDataField("DESCRICAO");
    auto* combo = new TTBComboBox;
    combo->setItems({"Ativo\t1", "Inativo\t0"});
    combo->setDataSource(&ds);
    combo->setDataField("ATIVO");
    auto* data = new TTBData;
    data->set_DataEHora(true);
    auto* spin = new TTBSpinEdit;
    auto* caixa = new TTBCheckBox;
    caixa->setText("Ativo");
    caixa->setDataSource(&ds);
    caixa->setDataField("ATIVO");
    auto* rico = new TTBRichEdit;
    rico->setHtml("<b>Observação</b> do produto");
    auto* nav = new TTBNavigator;
    nav->criaBotoesPadrao();
    nav->setDataSource(&ds);
    form->addRow("Descrição", edit);
    form->addRow("Situação", combo);
    form->addRow("Cadastro", data);
    form->addRow("Estoque", spin);
    form->addRow("", caixa);
    form->addRow("Observações", rico);
    form->addRow(nav);
    janela.resize(560, 360);
    janela.show();
    tbtest::salvaImagem(janela, "tb_controles");
    EXPECT_EQ(edit->text(), "Parafuso");
}

}  // namespace
