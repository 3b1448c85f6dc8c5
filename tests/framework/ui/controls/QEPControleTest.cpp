// The field-bound control: which editor the dictionary asks for, its caption, hint and
// read-only rule, what the editors write into the record, and the messages of a control
// bound to the wrong thing.

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <typeinfo>

#include "framework/data/FrameworkConnection.h"
#include "framework/data/ZOLQuery.h"
#include "framework/library/Globals.h"
#include "framework/ui/controls/QEPcxDBEditors.h"
#include "framework/ui/controls/QEPdxLayoutControl.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "tests/framework/ui/controls/ControlFixture.h"

using namespace zol;
using controltest::ControlTest;

namespace {

// Compares the exact class. A dynamic_cast would also accept a derived editor and so miss a wrong
// choice between related ones. The pointer is tested first because typeid on a null one throws,
// and a missing editor simply counts as no match.
template <typename T>
bool eh(QWidget* w)
{
    return w && typeid(*w) == typeid(T);
}

using QEPControleTest = ControlTest;

TEST_F(QEPControleTest, BuildsTheEditorTheDictionaryAsksFor)
{
    abreControle();
    // One field with the editor expected for it. The last member tells whether a separate caption
    // label is expected beside the editor.
    struct Caso {
        const char* campo;
        std::function<bool(QWidget*)> editor;
        bool rotulo;
    };
    // Check boxes have no label because they carry the caption themselves. The two last cases
    // differ: ESTRANHO is in the dictionary with an unknown control type and still gets its label,
    // while a field that does not exist gets neither label nor editor.
    const std::vector<Caso> casos = {
        {"NOME", eh<TQEPcxDBTextEdit>, true},
        {"ATIVO", eh<TQEPcxDBCheckBox>, false},
        {"BLOQUEADO", eh<TQEPcxDBCheckBox>, false},  // "checkbox" in lower case
        {"QTDE", eh<TQEPcxDBSpinEdit>, true},
        {"SITUACAO", eh<TQEPcxDBImageComboBox>, true},
        {"COD_CIDADE", eh<TQEPcxDBButtonEdit>, true},
        {"NOME_CIDADE", eh<TQEPcxDBComboBox>, true},
        {"DATA", eh<TQEPcxDBDateEdit>, true},
        {"DATAHORA", eh<TQEPcxDBDateEdit>, true},
        {"HORA", eh<TQEPcxDBTimeEdit>, true},
        {"OBS", eh<TQEPcxDBMemo>, true},
        {"TEXTO", eh<TQEPcxDBRichEdit>, true},
        {"FOTO", eh<TQEPcxDBImage>, true},
        {"VALOR", eh<TQEPcxDBCalcEdit>, true},   // no control type, a currency
        {"NUMERO", eh<TQEPcxDBTextEdit>, true},  // no control type, an integer
        {"ESTRANHO", [](QWidget* w) { return w == nullptr; }, true},
        {"NAO_EXISTE", [](QWidget* w) { return w == nullptr; }, false},
    };
    for (const Caso& caso : casos) {
        TQEPControle* c = controle(caso.campo);
        EXPECT_TRUE(caso.editor(c->_Controle()))
            << caso.campo << ": "
            << (c->_Controle() ? typeid(*c->_Controle()).name() : "no editor");
        EXPECT_EQ(c->_CapionLabel() != nullptr, caso.rotulo) << caso.campo;
        if (c->_Controle()) {
            // The editor must be a child of its control, which is also what destroys it along with
            // the control.
            EXPECT_EQ(c->_Controle()->parentWidget(), c) << caso.campo;
        }
    }
    // Neither the unknown control type nor the unknown field is reported; both just stay without
    // an editor.
    EXPECT_TRUE(presenter.shown.isEmpty());

    TQEPControle* data = controle("DATA");
    TQEPControle* dataHora = controle("DATAHORA");
    // DATA and DATAHORA share one editor class, so the kind is what tells them apart.
    EXPECT_EQ(static_cast<TQEPcxDBDateEdit*>(data->_Controle())->Kind(), ckDate);
    EXPECT_EQ(static_cast<TQEPcxDBDateEdit*>(dataHora->_Controle())->Kind(), ckDateTime);
    EXPECT_EQ(static_cast<TQEPcxDBImage*>(controle("FOTO")->_Controle())->FitMode(), ifmFit);
    auto* lista = static_cast<TQEPcxDBImageComboBox*>(controle("SITUACAO")->_Controle());
    // The list shows the first half of each dictionary pair and stores the second: the user sees
    // Inativo and the one-character field receives I.
    ASSERT_EQ(lista->count(), 2);
    EXPECT_EQ(lista->itemText(1), "Inativo");
    EXPECT_EQ(lista->itemData(1).toString(), "I");
}

TEST_F(QEPControleTest, CaptionHintAndAbbreviation)
{
    abreControle();
    TQEPControle* nome = controle("NOME");
    ASSERT_TRUE(nome->_CapionLabel());
    EXPECT_EQ(nome->_CapionLabel()->text(), "Nome completo");
    EXPECT_EQ(nome->_CapionLabel()->toolTip(), "Nome como no documento");
    EXPECT_EQ(nome->_Controle()->toolTip(), "")
        << "an editor of no named control type gets no hint";
    // The display type can be changed after the editor is built, and the existing label is updated
    // in place.
    nome->set_TipoDoDisplay(tpdAbreviado);
    EXPECT_EQ(nome->_CapionLabel()->text(), "Nome");

    TQEPControle* cidade = controle("COD_CIDADE");
    EXPECT_EQ(cidade->_CapionLabel()->text(), "Cidade");

    // The check box carries the caption; the setter knows it only by the exact "CHECKBOX".
    TQEPControle* ativo = controle("ATIVO");
    // The caption is read from the check box itself, since a control of this type has no label.
    auto* caixa = static_cast<QCheckBox*>(ativo->_Controle());
    EXPECT_EQ(caixa->text(), "Ativo");
    ativo->set_TipoDoDisplay(tpdAbreviado);
    EXPECT_EQ(caixa->text(), "At.");
    TQEPControle* bloqueado = controle("BLOQUEADO");
    auto* outra = static_cast<QCheckBox*>(bloqueado->_Controle());
    bloqueado->set_TipoDoDisplay(tpdAbreviado);
    EXPECT_EQ(outra->text(), "Bloqueado");
}

TEST_F(QEPControleTest, CheckBoxStoresItsTwoValuesAtOnce)
{
    abreControle();
    auto* caixa = static_cast<TQEPcxDBCheckBox*>(controle("ATIVO")->_Controle());
    EXPECT_FALSE(caixa->isChecked()) << "N is not ticked";
    EXPECT_EQ(caixa->DisplayChecked, "Sim");
    EXPECT_EQ(caixa->DisplayUnchecked, "Não");
    // Clicks 6 pixels from the left edge at mid height, which falls on the tick box whatever the
    // width of the control.
    QTest::mouseClick(caixa, Qt::LeftButton, {}, QPoint(6, caixa->height() / 2));
    // No edit was started beforehand; the click itself puts the table into it.
    EXPECT_EQ(tb->state(), platform::DataSetState::Edit);
    EXPECT_EQ(tb->fieldByName("ATIVO").asString(), "S")
        << "ticked stores S without leaving the box";
    QTest::mouseClick(caixa, Qt::LeftButton, {}, QPoint(6, caixa->height() / 2));
    // The second click returns to the other half of S;N, so N is stored as a value and the field
    // is not emptied.
    EXPECT_EQ(tb->fieldByName("ATIVO").asString(), "N");
    tb->Grava();
    tb->fieldByName("ATIVO");
    EXPECT_EQ(tb->fieldByName("ATIVO").asString(), "N");
}

TEST_F(QEPControleTest, TextIsWrittenWhenEnterMovesOn)
{
    abreControle();
    TQEPControle* nome = controle("NOME");
    // Gives Enter a next control to move to.
    TQEPControle* numero = controle("NUMERO");
    auto* edit = static_cast<QLineEdit*>(nome->_Controle());
    EXPECT_EQ(edit->text(), "Primeiro");
    // A line edit receives the focus only in an active window, and both changes come through the
    // event loop, hence the wait before typing.
    janela->activateWindow();
    edit->setFocus();
    ASSERT_TRUE(espera([&] { return edit->hasFocus(); }));
    // Selected so that the typed name replaces Primeiro instead of being added to it.
    edit->selectAll();
    QTest::keyClicks(edit, "Segundo");
    EXPECT_EQ(tb->fieldByName("NOME").asString(), "Primeiro") << "nothing is written while typing";
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(tb->fieldByName("NOME").asString(), "Segundo");
    EXPECT_TRUE(espera([&] { return numero->_Controle()->hasFocus(); }))
        << "Enter goes on like Tab";

    // Dropping the edit restores the stored name in the record. The editor must show it again
    // without being touched.
    tb->Cancela();
    EXPECT_EQ(edit->text(), "Primeiro") << "the editor follows the record";
}

// Follows one amount through three displays: formatted when idle, plain while focused, and
// formatted again after leaving. The expected texts are taken from the field, so the test does not
// depend on the currency format.
TEST_F(QEPControleTest, AmountsAreShownFormattedAndEditedPlain)
{
    abreControle();
    tb->Editar();
    tb->fieldByName("VALOR").setAsFloat(1234.5);
    TQEPControle* valor = controle("VALOR");
    // Somewhere for the focus to go, as the typed amount is written when the editor is left.
    controle("NOME");
    auto* edit = static_cast<QLineEdit*>(valor->_Controle());
    EXPECT_EQ(edit->text(), tb->fieldByName("VALOR").displayText());
    janela->activateWindow();
    edit->setFocus();
    ASSERT_TRUE(espera([&] { return edit->hasFocus(); }));
    EXPECT_EQ(edit->text(), tb->fieldByName("VALOR").text()) << "the value as it is typed";
    edit->selectAll();
    // Typed with a decimal comma, which must be read as 99.75 and not as 9975.
    QTest::keyClicks(edit, "99,75");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(tb->fieldByName("VALOR").asFloat(), 99.75);
    EXPECT_EQ(edit->text(), tb->fieldByName("VALOR").displayText()) << "shown formatted once left";
}

TEST_F(QEPControleTest, ReadOnlyFromTheDictionaryOrForced)
{
    abreControle();
    TQEPControle* fixo = controle("FIXO");
    TQEPControle* nome = controle("NOME");
    // The read-only state belongs to the common editor base, which is reached from the widget by a
    // dynamic cast. The result is used unchecked, so the control must have an editor.
    auto somenteLeitura = [](TQEPControle* c) {
        return dynamic_cast<TcxDBEditor*>(c->_Controle())->ReadOnly();
    };
    EXPECT_TRUE(somenteLeitura(fixo));
    EXPECT_FALSE(somenteLeitura(nome));
    // Forcing wins over the dictionary in both directions: FIXO is read-only there and becomes
    // editable, NOME is the reverse. Both change on editors that already exist.
    fixo->set_TipoReadOnly(troForcarReadOnlyFalse);
    nome->set_TipoReadOnly(troForcarReadOnlyTrue);
    EXPECT_FALSE(somenteLeitura(fixo));
    EXPECT_TRUE(somenteLeitura(nome));
    // The rule also reaches Qt's own flag, which is what makes the line edit ignore typing.
    EXPECT_TRUE(static_cast<QLineEdit*>(nome->_Controle())->isReadOnly());

    // A read-only editor refuses the user's change and the record stays as it was.
    auto* edit = static_cast<QLineEdit*>(nome->_Controle());
    QTest::keyClicks(edit, "x");
    EXPECT_EQ(tb->state(), platform::DataSetState::Browse);
    EXPECT_EQ(tb->fieldByName("NOME").asString(), "Primeiro");
}

TEST_F(QEPControleTest, ChangingTheFieldBuildsAnotherEditor)
{
    abreControle();
    TQEPControle* c = controle("NOME");
    // A QPointer turns null when its object is destroyed, so it can be asked about the old editor
    // without touching freed memory.
    QPointer<QWidget> antigo = c->_Controle();
    c->setDataField("ATIVO");
    // Checked with no wait in between, so the old editor has to be destroyed during the field
    // change itself.
    EXPECT_TRUE(antigo.isNull());
    EXPECT_TRUE(eh<TQEPcxDBCheckBox>(c->_Controle()));
    // The label of NOME has to go as well, or the caption would appear twice beside the check box.
    EXPECT_EQ(c->_CapionLabel(), nullptr);

    // Taking the source away removes the editor and resets the flag that says the components were
    // made, so a later binding can build them again.
    c->setDataSource(nullptr);
    EXPECT_EQ(c->_Controle(), nullptr);
    EXPECT_FALSE(c->XJaFoiCriadoComponentes);
}

TEST_F(QEPControleTest, DatasetsItCannotServe)
{
    // A dataset that is neither a framework table nor a framework query.
    platform::ClientDataSet outro("CDSOutro");
    outro.fieldDefs().add("NOME", platform::FieldType::String, 20);
    outro.createDataSet();
    platform::DataSource fonte(&outro);
    QWidget tela;
    auto* c = new TQEPControle(&tela);
    c->setObjectName("CtrlOutro");
    c->setDataField("NOME");
    c->setDataSource(&fonte);
    // The message comes during the binding, while the window is still hidden. Showing it
    // afterwards builds no editor either.
    ASSERT_FALSE(presenter.shown.isEmpty());
    EXPECT_EQ(ultimaMensagem(), std::make_pair(QString("QEPControle CtrlOutro"),
                                               QString("Necessário Ligar ao componente TTB")));
    tela.show();
    EXPECT_EQ(c->_Controle(), nullptr);

    // A table without a connection while the library has none either.
    XConexao = nullptr;
    // Made directly and not with the fixture's helper, because that one would give the table a
    // connection.
    auto semConexao = std::make_unique<TTB>("TBSemConexao");
    semConexao->setTableName("TCONTROLE");
    platform::DataSource fonte2(semConexao.get());
    auto* d = new TQEPControle(&tela);
    d->setObjectName("CtrlSem");
    d->setDataField("NOME");
    d->setDataSource(&fonte2);
    EXPECT_EQ(ultimaMensagem(),
              std::make_pair(QString("QEPControle CtrlSem"), QString("Necessário connection")));
    EXPECT_EQ(d->_Controle(), nullptr);
}

// With no table list, the table that describes the fields has to come from the statement or from
// the update table. The dictionary caption in the result proves that it was found.
TEST_F(QEPControleTest, QueryWithoutTablesIsDescribedByItsUpdateTable)
{
    abreControle();
    struct Caso {
        const char* sql;
        const char* tabelaDeAtualizacao;
        bool editor;
    };
    // The third and fourth cases have the same SQL. The join alone gets no editor, and naming
    // TCONTROLE as the update table is what gives it one. A single table is recognised without
    // help, even under an alias.
    const Caso casos[] = {
        {"select * from TCONTROLE", "", true},
        {"select C.NOME, C.UF from TCONTROLE C where C.CODIGO > 0", "", true},
        {"select C.NOME, X.NOME as CIDADE from TCONTROLE C left join TCIDADE X on X.CODIGO = "
         "C.COD_CIDADE",
         "", false},  // a join of two tables has no table of its own
        {"select C.NOME, X.NOME as CIDADE from TCONTROLE C left join TCIDADE X on X.CODIGO = "
         "C.COD_CIDADE",
         "TCONTROLE", true},
    };
    for (const Caso& caso : casos) {
        TZOLQuery consulta(&conexao(), "QRSemTabelas");
        consulta.setCommandText(caso.sql);
        consulta.setUpdateTableName(caso.tabelaDeAtualizacao);
        consulta.open();
        // Checked after the opening, to be sure the query did not fill in the list by itself and
        // hide what is being tested.
        ASSERT_TRUE(consulta.Tabelas().isEmpty());
        platform::DataSource fonte(&consulta);
        // Declared after the query and its source, so in each round the window and its control are
        // destroyed before the objects they are bound to.
        QWidget tela;
        new QVBoxLayout(&tela);
        auto* c = new TQEPControle(&tela);
        c->setObjectName("CtrlConsulta");
        tela.layout()->addWidget(c);
        c->setDataField("NOME");
        c->setDataSource(&fonte);
        tela.show();
        EXPECT_EQ(eh<TQEPcxDBTextEdit>(c->_Controle()), caso.editor) << caso.sql;
        if (caso.editor) {
            ASSERT_NE(c->_CapionLabel(), nullptr);
            EXPECT_EQ(c->_CapionLabel()->text(), "Nome completo") << "the dictionary's caption";
            EXPECT_EQ(static_cast<QLineEdit*>(c->_Controle())->text(), "Primeiro");
        }
    }
    // The join that gets no editor is passed over silently, unlike the datasets that are refused
    // with a message.
    EXPECT_TRUE(presenter.shown.isEmpty());
}

// The border is drawn in design mode alone here, where the control is set to designing and then
// told it is loaded. Binding it to a field takes the border away at once.
TEST_F(QEPControleTest, DottedBorderOnlyWhileUnbound)
{
    abreControle();
    QWidget tela;
    auto* c = new TQEPControle(&tela);
    c->setDesigning(true);
    c->Loaded();
    tela.show();
    EXPECT_TRUE(c->MostrandoBorda());
    c->setDataField("NOME");
    c->setDataSource(ds.get());
    EXPECT_FALSE(c->MostrandoBorda());
}

TEST_F(QEPControleTest, NamedAfterTableAndFieldWhileDesigning)
{
    abreControle();
    QWidget tela;
    tela.setObjectName("FMCadastro");
    auto* layout = new TQEPdxLayoutControl(&tela);
    // The first control sits in a layout item and the second directly on the window. This
    // difference decides which names are seen as taken.
    auto* primeiro = new TQEPControle();
    primeiro->setDesigning(true);
    TdxLayoutItem* item = layout->Items().AddItem("", primeiro);
    auto* segundo = new TQEPControle(&tela);
    segundo->setDesigning(true);
    tela.show();
    for (TQEPControle* c : {primeiro, segundo}) {
        c->setDataField("NOME");
        c->setDataSource(ds.get());
    }
    EXPECT_EQ(primeiro->objectName(), "QepCtrl_TCONTROLE_NOME");
    // The item around the control is renamed with it, with lyt_ in front of the same name.
    EXPECT_EQ(item->objectName(), "lyt_QepCtrl_TCONTROLE_NOME");
    // The naming looks through the form's layout items only, not its other widgets.
    EXPECT_EQ(tela.findChildren<TdxLayoutItem*>(), QList<TdxLayoutItem*>({&layout->Items(), item}));
    // The plain name is already used by the first control, found through its layout item, so the
    // second gets the suffix 1.
    EXPECT_EQ(segundo->objectName(), "QepCtrl_TCONTROLE_NOME1");

    auto* manual = new TQEPControle(&tela);
    manual->setObjectName("Meu");
    manual->setDesigning(true);
    // Switched off before the binding, because it is the binding that gives the name.
    manual->_NomeDoComponenteAutomatico = false;
    manual->setDataField("NOME");
    manual->setDataSource(ds.get());
    EXPECT_EQ(manual->objectName(), "Meu");
}

TEST_F(QEPControleTest, TimingTraceNamesEachStep)
{
    abreControle();
    TQEPControle* c = controle("NOME");
    // Adds the loading steps to the log; creation and binding have written theirs by then.
    c->Loaded();
    for (const char* etapa :
         {" Create: ", " SetDataSource: ", " CreateWnd: ", " ActiveChange: ",
          " CriaComponentesControle: ", " Loaded: ", " AplicaSkin: ", " Mostra Borda: "})
        EXPECT_TRUE(c->xLog.contains(etapa)) << etapa << " in " << c->xLog.toStdString();
    // Each step is followed by a time in groups of two, two and three digits, so a text such as
    // 04:17:250 would match.
    EXPECT_TRUE(QRegularExpression(" Create: \\d\\d:\\d\\d:\\d\\d\\d").match(c->xLog).hasMatch())
        << c->xLog.toStdString();
}

TEST_F(QEPControleTest, EventAfterBuildingAndMadeAtRunTime)
{
    abreControle();
    QWidget tela;
    auto* layout = new TQEPdxLayoutControl(&tela);
    TdxLayoutGroup* grupo = layout->Items().AddGroup("Dados");
    // An item already in the group, so that a control put at index 0 has to be inserted before it
    // and not merely appended.
    grupo->AddItem("Primeiro", new QLabel("x"));
    tela.show();
    TQEPControle* c = CriaQEPControle(&tela, ds.get(), "UF", layout, 0, 0, 0, grupo);
    // A control made this way is named after its class plus a number.
    EXPECT_EQ(c->objectName(), "TQEPControle1");
    EXPECT_EQ(grupo->Items(0)->Control(), c) << "placed at the index given";
    EXPECT_TRUE(eh<TQEPcxDBTextEdit>(c->_Controle()));

    int depois = 0;
    TQEPControle* d = controle("NOME");
    // Attached after the helper has built the editor once, so the count covers the forced build
    // alone.
    d->OnDepoisCriarControles = [&](QObject* sender) {
        EXPECT_EQ(sender, d);
        ++depois;
    };
    d->ForcarCriarComponentes();
    EXPECT_EQ(depois, 0) << "posted";
    ASSERT_TRUE(espera([&] { return depois == 1; }));
    EXPECT_TRUE(eh<TQEPcxDBTextEdit>(d->_Controle()));
}

TEST_F(QEPControleTest, RichTextGoesToTheWordEditor)
{
    abreControle();
    TQEPControle* c = controle("TEXTO");
    auto* rico = static_cast<TQEPcxDBRichEdit*>(c->_Controle());
    ASSERT_EQ(rico->ButtonCount(), 1);
    // The fixture installed an empty handler, so the click has nobody to call and a message is
    // shown instead.
    rico->ClickButton(0);
    ASSERT_FALSE(presenter.shown.isEmpty()) << "no word editor in this program";
    EXPECT_TRUE(ultimaMensagem().second.contains("editor de textos"));

    platform::DataSource* fonteVista = nullptr;
    QString campoVisto;
    // The handler writes into the two variables above, and the installation object is kept in a
    // local so that it stays in force for the second click.
    const auto editor =
        editorRTFHook().install([&](platform::DataSource* fonte, const QString& campo) {
            fonteVista = fonte;
            campoVisto = campo;
        });
    rico->ClickButton(0);
    // The handler receives the data source and the field name, not the text, so a word editor can
    // read and write the record by itself.
    EXPECT_EQ(fonteVista, ds.get());
    EXPECT_EQ(campoVisto, "TEXTO");
}

TEST_F(QEPControleTest, Screenshot)
{
    abreControle();
    // The values are set in an edit that is never saved, so they exist for the picture and not in
    // the database.
    tb->Editar();
    tb->fieldByName("SITUACAO").setAsString("A");
    tb->fieldByName("OBS").setAsString("Observação de duas\nlinhas");
    tb->fieldByName("VALOR").setAsFloat(1234.5);
    // A fixed date keeps the picture the same from one run to the next.
    tb->fieldByName("DATA").setAsDateTime(platform::encodeDate(2026, 12, 17));
    for (const char* campo :
         {"NOME", "ATIVO", "SITUACAO", "COD_CIDADE", "CIDADE_EXTRA", "DATA", "VALOR", "OBS"})
        controle(campo)->Loaded();
    // The window's layout is the vertical one made by the fixture, which makes the cast valid. The
    // stretch takes the spare height, so the controls stay together at the top.
    static_cast<QVBoxLayout*>(janela->layout())->addStretch(1);
    janela->resize(420, 430);
    // Waits until the window is really on screen, then a little longer for posted work, before the
    // picture is saved. Nothing here compares it with an earlier one.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
    QTest::qWait(20);
    salvaTela(*janela, "TQEPControle");
}

}  // namespace
