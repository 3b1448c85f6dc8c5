/*
 * Exercises the routines that reach components by name and set properties, read them, call methods
 * or create objects from text. The fixture builds two separate forms and an engine holding the
 * registered libraries, which most tests pass to the C++ routines together with an owner form. The
 * last two tests go through scripts instead, so the same routines are checked as a script sees
 * them. Outcomes are read from the widgets themselves, from returned text, or from the message of
 * the exception raised.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "framework/library/Exception.h"
#include "framework/ui/dataaware/TBEdit.h"
#include "framework/ui/script/Rtti.h"
#include "framework/ui/script/RttiScript.h"
#include "framework/ui/script/ScriptEngine.h"
#include "framework/ui/script/ScriptLibraries.h"
#include "framework/ui/script/TableComponents.h"

using namespace zol;

// A component with the kinds of properties and methods screens have.
class ComponenteTeste : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QPushButton* Botao MEMBER m_botao)
    Q_PROPERTY(double Valor MEMBER m_valor)
    Q_PROPERTY(int Quantidade MEMBER m_quantidade)
    Q_PROPERTY(bool Ativo MEMBER m_ativo)
    Q_PROPERTY(Qt::Alignment Alinhamento MEMBER m_alinhamento)
public:
    using QWidget::QWidget;
    QPushButton* m_botao = nullptr;
    // The numbers start at -1 so that a conversion that writes 0 can be told from one that writes
    // nothing.
    double m_valor = -1;
    int m_quantidade = -1;
    bool m_ativo = false;
    Qt::Alignment m_alinhamento = Qt::AlignLeft;
    // Counts the calls that really ran, so a refused call can be shown to have had no effect.
    int limpezas = 0;
    QDateTime recebida;

    Q_INVOKABLE void Limpa() { ++limpezas; }
    Q_INVOKABLE int Soma(int a, int b) { return a + b; }
    Q_INVOKABLE QVariant Dobro(int a) { return a * 2; }  // as the tables' aggregates answer
    Q_INVOKABLE QString Junta(const QString& a, double b) { return a + "|" + QString::number(b); }
    Q_INVOKABLE void Agenda(const QDateTime& quando) { recebida = quando; }
    // Reports which button the argument's text led to, with 'nenhum' standing for a null pointer.
    Q_INVOKABLE QString Botao2(QPushButton* botao)
    {
        return botao ? botao->text() : QStringLiteral("nenhum");
    }
};

namespace {

// Two top-level forms let the tests tell a name looked up within one owner from a path that starts
// at another form. The raw pointers are children owned by Qt through their parents; only the two
// forms are held by unique_ptr.
class RttiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        principal = std::make_unique<QWidget>();
        principal->setObjectName("FormPrincipal");
        painel = new QFrame(principal.get());
        painel->setObjectName("pnlTopo");
        edit = new QLineEdit(painel);
        // The accented name is looked up as edtDescricao in most tests, which therefore also
        // depend on accents being ignored.
        edit->setObjectName("edtDescrição");
        componente = new ComponenteTeste(principal.get());
        componente->setObjectName("cmpTeste");

        outra = std::make_unique<QWidget>();
        outra->setObjectName("FormOutra");
        confirma = new QPushButton("Confirmar", outra.get());
        confirma->setObjectName("btnConfirma");
        RegistraBibliotecasScript(motor);
    }

    // Members are destroyed in reverse order, so the engine goes before the forms that tests add
    // to it. Keep it declared after them.
    std::unique_ptr<QWidget> principal, outra;
    QFrame* painel = nullptr;
    QLineEdit* edit = nullptr;
    ComponenteTeste* componente = nullptr;
    QPushButton* confirma = nullptr;
    ScriptEngine motor;  // the names scripts are given
};

}  // namespace

TEST_F(RttiTest, NamesMatchWithoutCaseBlanksOrAccents)
{
    EXPECT_EQ(ComponenteDoDono(principal.get(), " EDTDESCRICAO "), edit);
    EXPECT_EQ(ComponenteDoDono(principal.get(), "edtdescricão"), edit);
    // In a dotted path the first part picks the form, so the button is found although it lies
    // outside the owner passed in.
    EXPECT_EQ(LocalizaComponente(principal.get(), "formoutra.BTNCONFIRMA"), confirma);
    // An unknown form gives null, even though a button with that name exists elsewhere.
    EXPECT_EQ(LocalizaComponente(principal.get(), "Nada.btnConfirma"), nullptr);
    EXPECT_EQ(ComponenteDoDono(principal.get(), ""), nullptr);
}

TEST_F(RttiTest, SetsPropertiesOfSubObjects)
{
    // SetarPropriedade looks the component up by name under the owner, while SetaPropriedade takes
    // the component itself and returns whether the value was set.
    SetarPropriedade(motor, principal.get(), "edtDescricao", "Font.Size", "12");
    EXPECT_EQ(edit->font().pointSize(), 12);
    EXPECT_FALSE(
        SetaPropriedade(motor, principal.get(), edit, "Font.Size", "abc"));  // no font is 0 points
    EXPECT_EQ(edit->font().pointSize(), 12);

    // A name only the font has goes to the font.
    EXPECT_TRUE(SetaPropriedade(motor, principal.get(), edit, "Bold", "True"));
    EXPECT_TRUE(edit->font().bold());
    // An unknown property and a null component are both answered with false, not with an
    // exception.
    EXPECT_FALSE(SetaPropriedade(motor, principal.get(), edit, "NaoExiste", "1"));
    EXPECT_FALSE(SetaPropriedade(motor, principal.get(), nullptr, "Text", "x"));
}

TEST_F(RttiTest, ObjectPropertiesTakeComponentPathsAndClearForUnknownOnes)
{
    EXPECT_TRUE(
        SetaPropriedade(motor, principal.get(), componente, "Botao", "FormOutra.btnConfirma"));
    EXPECT_EQ(componente->m_botao, confirma);
    // A path that leads nowhere still counts as a successful set: it clears the pointer assigned
    // just before.
    EXPECT_TRUE(SetaPropriedade(motor, principal.get(), componente, "Botao", "Ninguem.btnNenhum"));
    EXPECT_EQ(componente->m_botao, nullptr);
}

TEST_F(RttiTest, TextsConvertToEachPropertyType)
{
    struct Caso {
        const char* propriedade;
        const char* texto;
        bool definida;
    };
    // The rows run in order on one component, and the checks after the loop see the final state.
    // Quantidade takes 42 and then 0, while '[Nada]' is refused and leaves the alignment of the
    // row above it. Valor is written with a decimal comma, and a set lists its names in brackets.
    const Caso casos[] = {
        {"Quantidade", "42", true},
        {"Quantidade", "abc", true},
        {"Valor", "1,5", true},
        {"Ativo", "TRUE", true},
        {"Alinhamento", "[AlignRight, AlignVCenter]", true},
        {"Alinhamento", "[Nada]", false},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(SetaPropriedade(motor, principal.get(), componente, caso.propriedade, caso.texto),
                  caso.definida)
            << caso.propriedade << " " << caso.texto;
    EXPECT_EQ(componente->m_quantidade, 0);  // "abc" reads 0
    EXPECT_DOUBLE_EQ(componente->m_valor, 1.5);
    EXPECT_TRUE(componente->m_ativo);
    EXPECT_EQ(componente->m_alinhamento, Qt::AlignRight | Qt::AlignVCenter);

    EXPECT_TRUE(SetaPropriedade(motor, principal.get(), edit, "EchoMode", "Password"));
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    // An unknown enum name is refused and the earlier mode stays, in contrast to unreadable number
    // text, which is stored as 0.
    EXPECT_FALSE(SetaPropriedade(motor, principal.get(), edit, "EchoMode", "Nenhum"));
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
}

TEST_F(RttiTest, ReadsPropertiesAsText)
{
    edit->setText("Mesa de centro");
    componente->m_valor = 2.25;
    componente->m_ativo = true;
    componente->m_botao = confirma;
    EXPECT_EQ(ValorPropriedade(motor, principal.get(), "edtDescricao", "Text"), "Mesa de centro");
    // Reading mirrors the text forms used for setting: 2.25 comes back with a decimal comma, a
    // bool as True, an enum by its key. An object is given by its name alone, without its form.
    EXPECT_EQ(ValorPropriedade(motor, principal.get(), "cmpTeste", "valor"), "2,25");
    EXPECT_EQ(ValorPropriedade(motor, principal.get(), "cmpTeste", "Ativo"), "True");
    EXPECT_EQ(ValorPropriedade(motor, principal.get(), "cmpTeste", "Botao"), "btnConfirma");
    EXPECT_EQ(ValorPropriedade(motor, principal.get(), "edtDescricao", "EchoMode"), "Normal");
    // A missing property and a missing component both read as empty text, so a caller cannot tell
    // them from a property that is really empty.
    EXPECT_EQ(ValorPropriedade(motor, principal.get(), "edtDescricao", "NaoExiste"), "");
    EXPECT_EQ(ValorPropriedade(motor, principal.get(), "ninguem", "Text"), "");
}

TEST_F(RttiTest, CallsMethodsByNameAndArgumentCount)
{
    // A void method yields an invalid QVariant, and empty argument text means no arguments. Blanks
    // and case in the method's name are ignored.
    EXPECT_FALSE(ExecutarMetodo(motor, principal.get(), " limpa ", "cmpTeste", "").isValid());
    EXPECT_EQ(componente->limpezas, 1);
    try {
        // The count has to match exactly: 'x' is one argument and Limpa takes none. The call fails
        // before the method runs, as the unchanged counter shows.
        ExecutarMetodo(motor, principal.get(), "Limpa", "cmpTeste", "x");
        FAIL() << "called with one argument too many";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "method Limpa not found");
    }
    EXPECT_EQ(componente->limpezas, 1);

    // Arguments are split at semicolons and converted to the parameter types, with blanks around
    // numbers ignored: '2; 3' becomes 2 and 3, giving 5.
    EXPECT_EQ(ExecutarMetodo(motor, principal.get(), "Soma", "cmpTeste", "2; 3").toInt(), 5);
    // The method already returns a QVariant, which must arrive as the value 42 itself and not
    // wrapped in a second QVariant.
    EXPECT_EQ(ExecutarMetodo(motor, principal.get(), "Dobro", "cmpTeste", "21"), QVariant(42));
    EXPECT_EQ(ExecutarMetodo(motor, principal.get(), "Junta", "cmpTeste", "a;   2").toString(),
              "a|2");
    // The name exists but belongs to a line edit, which is no QPushButton, so the method receives
    // null.
    EXPECT_EQ(
        ExecutarMetodo(motor, principal.get(), "Botao2", "cmpTeste", "edtDescricao").toString(),
        "nenhum");
    // Reparenting puts the button under the owner passed in, where its bare name is found. It also
    // moves ownership, so principal deletes it from now on.
    confirma->setParent(principal.get());
    EXPECT_EQ(
        ExecutarMetodo(motor, principal.get(), "Botao2", "cmpTeste", "btnConfirma").toString(),
        "Confirmar");

    // Date text is read day first, followed by the time.
    ExecutarMetodo(motor, principal.get(), "Agenda", "cmpTeste", "31/12/2026 08:30:00");
    EXPECT_EQ(componente->recebida, QDateTime(QDate(2026, 12, 31), QTime(8, 30)));

    // A property answers before any method does.
    EXPECT_EQ(ExecutarMetodo(motor, principal.get(), "Quantidade", "cmpTeste", "1; 2").toInt(), -1);
    // A missing component raises here, whereas ValorPropriedade answers it with empty text.
    EXPECT_THROW(ExecutarMetodo(motor, principal.get(), "Limpa", "naoExiste", ""), Exception);
}

TEST_F(RttiTest, CreatesRegisteredClassesOnly)
{
    // The class name is matched without case, and the last argument names the parent. The new
    // button hangs from the panel yet is still found from the form, as the lookup reaches nested
    // children.
    CriarComponente(principal.get(), "qpushbutton", "btnNovo", "pnlTopo");
    auto* novo = qobject_cast<QPushButton*>(ComponenteDoDono(principal.get(), "btnNovo"));
    ASSERT_NE(novo, nullptr);
    EXPECT_EQ(novo->parentWidget(), painel);

    {
        // The class can be created only while this registration object lives, so the block's end
        // withdraws it and the same class name fails below.
        const auto registro =
            registroClassesComponente().add("TComponenteTeste", FabricaDe<ComponenteTeste>());
        CriarComponente(principal.get(), " tcomponenteteste ", "cmpNovo", "");
        EXPECT_NE(qobject_cast<ComponenteTeste*>(ComponenteDoDono(principal.get(), "cmpNovo")),
                  nullptr);
    }

    try {
        CriarComponente(principal.get(), "TComponenteTeste", "cmpOutro", "");
        FAIL() << "created an unregistered class";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "Classe TComponenteTeste não encontrada");
    }
    // A timer is no widget, yet it can be created under the form. It cannot serve as the parent of
    // a label, so the second creation raises.
    CriarComponente(principal.get(), "QTimer", "tmrAtualiza", "");
    EXPECT_THROW(CriarComponente(principal.get(), "QLabel", "lblNovo", "tmrAtualiza"), Exception);
}

// The routines take the names the rest of the script surface gives (the libraries' Caption,
// Left, Font ... before the toolkit's own), sub-objects as the font and the data source,
// and the libraries' methods as well as the meta-object's.
TEST_F(RttiTest, TheRoutinesTakeTheNamesScriptsUse)
{
    auto* botao = new QPushButton(principal.get());
    botao->setObjectName("btnGravar");
    auto* tbEdit = new TTBEdit(principal.get());
    tbEdit->setObjectName("edtNome");
    // Owned by the other form, which is why the cases reach it through the path
    // FormOutra.dsClientes.
    auto* fonte = new TDSComponente("dsClientes", outra.get());
    motor.AddComponent(principal.get());
    const auto texto = [](auto valor) { return QVariant(valor).toString(); };
    // With observado set, the case compares the state it reads from the widgets after the call and
    // ignores the script's result; left empty, the script's returned text is compared. The cases
    // share the same widgets and depend on their order: size 14 must survive the refused '0', and
    // the later reads of 15 and 120 rely on the earlier writes of left and Width.
    struct Caso {
        const char* chamada;
        std::function<QString()> observado;
        const char* esperado;
    } casos[] = {
        // The font as the object scripts write it, and a name only the font has.
        {"SetarPropriedade(FormPrincipal, 'edtDescricao', 'Font.Size', '12')",
         [&] { return texto(edit->font().pointSize()); }, "12"},
        {"SetarPropriedade(FormPrincipal, 'edtDescricao', 'Size', '14')",
         [&] { return texto(edit->font().pointSize()); }, "14"},
        {"SetarPropriedade(FormPrincipal, 'edtDescricao', 'Font.Size', '0')",
         [&] { return texto(edit->font().pointSize()); }, "14"},
        // The settings every control has, by the names scripts use.
        {"SetarPropriedade(FormPrincipal, 'btnGravar', 'Caption', 'Gravar')",
         [&] { return botao->text(); }, "Gravar"},
        {"SetarPropriedade(FormPrincipal, 'edtDescricao', 'Width', '120')",
         [&] { return texto(edit->width()); }, "120"},
        {"SetarPropriedade(FormPrincipal, 'edtDescricao', ' left ', '15')",
         [&] { return texto(edit->x()); }, "15"},
        {"SetarPropriedade(FormPrincipal, 'EDTDESCRICAO', 'Hint', 'Descrição do item')",
         [&] { return edit->toolTip(); }, "Descrição do item"},
        {"SetarPropriedade(FormPrincipal, 'edtDescricão', 'Text', 'Mesa')",
         [&] { return edit->text(); }, "Mesa"},
        // A class-typed property of a library: a path to another form's component, or none.
        {"SetarPropriedade(FormPrincipal, 'edtNome', 'DataSource', 'FormOutra.dsClientes')",
         [&] { return texto(tbEdit->DataSource() == fonte); }, "true"},
        {"SetarPropriedade(FormPrincipal, 'edtNome', 'DataSource', 'FormOutra.dsNenhum')",
         [&] { return texto(tbEdit->DataSource() == nullptr); }, "true"},
        // Reading, and methods: the libraries' as well as the meta-object's.
        {"return ValorPropriedade(FormPrincipal, 'edtDescricao', 'Text')", {}, "Mesa"},
        {"return ValorPropriedade(FormPrincipal, 'edtDescricao', 'left')", {}, "15"},
        {"return ExecutarMetodo(FormPrincipal, 'Width', 'edtDescricao', '').AsInteger()",
         {},
         "120"},
        {"ExecutarMetodo(FormPrincipal, 'SetFocus', 'btnGravar', '')",
         [&] { return texto(QApplication::focusWidget() == botao); }, "true"},
        {"try { ExecutarMetodo(FormPrincipal, 'SetFocus', 'btnGravar', 'x'); } "
         "catch (e) { return e.message; }",
         {},
         "method SetFocus not found"},
        {"return ExecutarMetodo(FormPrincipal, 'findcomponent', 'pnlTopo', "
         "'edtDescricao').AsObject().objectName",
         {},
         "edtDescrição"},
    };
    // Keyboard focus needs a visible form in the active window; without these steps focusWidget()
    // could not report the button for the SetFocus case.
    principal->show();
    principal->activateWindow();
    QApplication::setActiveWindow(principal.get());
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.chamada);
        // Each case replaces the source with a new f, so Execute has to run again before the call.
        motor.SetSourceCode(QStringLiteral("function f() { %1; }").arg(caso.chamada));
        motor.Execute();
        const QString resultado = motor.CallFunction("f").toString();
        EXPECT_EQ(caso.observado ? caso.observado() : resultado, QString::fromUtf8(caso.esperado));
    }
}

TEST_F(RttiTest, ScriptsReachTheRoutinesOfTheLibrary)
{
    // A separate engine with this one library shows that the routines work without the others the
    // fixture registers.
    ScriptEngine engine;
    engine.AddLibrary(std::make_unique<TatzolRTTIScriptLibrary>());
    engine.AddComponent(principal.get());
    // The method's result reaches the script as an object to be asked for its value: 20 and 22
    // give 42 through AsInteger, and IsEmpty is false.
    engine.SetSourceCode(
        "function executa() {"
        "  SetarPropriedade(FormPrincipal, 'edtDescricao', 'Text', 'Olá');"
        "  SetarPropriedade(FormPrincipal, 'edtDescricao', 'NaoExiste', 'x');"  // says nothing
        "  CriarComponente(FormPrincipal, 'QLabel', 'lblTotal', 'pnlTopo');"
        "  SetarPropriedade(FormPrincipal, 'lblTotal', 'Text', 'Total');"
        "  var soma = ExecutarMetodo(FormPrincipal, 'Soma', 'cmpTeste', '20;22');"
        "  return [ValorPropriedade(FormPrincipal, 'edtDescricao', 'Text'),"
        "          ValorPropriedade(FormPrincipal, 'lblTotal', 'Text'), soma.AsInteger(), "
        "soma.IsEmpty()].join('/');"
        "}"
        "function falha() { try { ExecutarMetodo(FormPrincipal, 'Soma', 'cmpTeste', '1'); }"
        "  catch (e) { return e.message; } }");
    engine.Execute();
    EXPECT_EQ(engine.CallFunction("executa").toString(), "Olá/Total/42/false");
    // One argument for the two-parameter Soma finds no method, and the script catches that failure
    // as an ordinary error carrying the same message text.
    EXPECT_EQ(engine.CallFunction("falha").toString(), "method Soma not found");
}

#include "RttiTest.moc"
