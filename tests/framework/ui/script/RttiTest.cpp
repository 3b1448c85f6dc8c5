#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "framework/library/Exception.h"
#include "framework/ui/script/Rtti.h"
#include "framework/ui/script/RttiScript.h"
#include "framework/ui/script/ScriptEngine.h"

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
    double m_valor = -1;
    int m_quantidade = -1;
    bool m_ativo = false;
    Qt::Alignment m_alinhamento = Qt::AlignLeft;
    int limpezas = 0;
    QDateTime recebida;

    Q_INVOKABLE void Limpa() { ++limpezas; }
    Q_INVOKABLE int Soma(int a, int b) { return a + b; }
    Q_INVOKABLE QString Junta(const QString& a, double b) { return a + "|" + QString::number(b); }
    Q_INVOKABLE void Agenda(const QDateTime& quando) { recebida = quando; }
    Q_INVOKABLE QString Botao2(QPushButton* botao)
    {
        return botao ? botao->text() : QStringLiteral("nenhum");
    }
};

namespace {

class RttiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        principal = std::make_unique<QWidget>();
        principal->setObjectName("FormPrincipal");
        painel = new QFrame(principal.get());
        painel->setObjectName("pnlTopo");
        edit = new QLineEdit(painel);
        edit->setObjectName("edtDescrição");
        componente = new ComponenteTeste(principal.get());
        componente->setObjectName("cmpTeste");

        outra = std::make_unique<QWidget>();
        outra->setObjectName("FormOutra");
        confirma = new QPushButton("Confirmar", outra.get());
        confirma->setObjectName("btnConfirma");
    }

    std::unique_ptr<QWidget> principal, outra;
    QFrame* painel = nullptr;
    QLineEdit* edit = nullptr;
    ComponenteTeste* componente = nullptr;
    QPushButton* confirma = nullptr;
};

}  // namespace

TEST_F(RttiTest, NamesMatchWithoutCaseBlanksOrAccents)
{
    EXPECT_EQ(ComponenteDoDono(principal.get(), " EDTDESCRICAO "), edit);
    EXPECT_EQ(ComponenteDoDono(principal.get(), "edtdescricão"), edit);
    EXPECT_EQ(LocalizaComponente(principal.get(), "formoutra.BTNCONFIRMA"), confirma);
    EXPECT_EQ(LocalizaComponente(principal.get(), "Nada.btnConfirma"), nullptr);
    EXPECT_EQ(ComponenteDoDono(principal.get(), ""), nullptr);
}

TEST_F(RttiTest, SetsPropertiesOfSubObjects)
{
    SetarPropriedade(principal.get(), "edtDescricao", "Font.Size", "12");
    EXPECT_EQ(edit->font().pointSize(), 12);
    EXPECT_FALSE(
        SetaPropriedade(principal.get(), edit, "Font.Size", "abc"));  // no font is 0 points
    EXPECT_EQ(edit->font().pointSize(), 12);

    // A name only the font has goes to the font.
    EXPECT_TRUE(SetaPropriedade(principal.get(), edit, "Bold", "True"));
    EXPECT_TRUE(edit->font().bold());
    EXPECT_FALSE(SetaPropriedade(principal.get(), edit, "NaoExiste", "1"));
    EXPECT_FALSE(SetaPropriedade(principal.get(), nullptr, "Text", "x"));
}

TEST_F(RttiTest, ObjectPropertiesTakeComponentPathsAndClearForUnknownOnes)
{
    EXPECT_TRUE(SetaPropriedade(principal.get(), componente, "Botao", "FormOutra.btnConfirma"));
    EXPECT_EQ(componente->m_botao, confirma);
    EXPECT_TRUE(SetaPropriedade(principal.get(), componente, "Botao", "Ninguem.btnNenhum"));
    EXPECT_EQ(componente->m_botao, nullptr);
}

TEST_F(RttiTest, TextsConvertToEachPropertyType)
{
    struct Caso {
        const char* propriedade;
        const char* texto;
        bool definida;
    };
    const Caso casos[] = {
        {"Quantidade", "42", true},
        {"Quantidade", "abc", true},
        {"Valor", "1,5", true},
        {"Ativo", "TRUE", true},
        {"Alinhamento", "[AlignRight, AlignVCenter]", true},
        {"Alinhamento", "[Nada]", false},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(SetaPropriedade(principal.get(), componente, caso.propriedade, caso.texto),
                  caso.definida)
            << caso.propriedade << " " << caso.texto;
    EXPECT_EQ(componente->m_quantidade, 0);  // "abc" reads 0
    EXPECT_DOUBLE_EQ(componente->m_valor, 1.5);
    EXPECT_TRUE(componente->m_ativo);
    EXPECT_EQ(componente->m_alinhamento, Qt::AlignRight | Qt::AlignVCenter);

    EXPECT_TRUE(SetaPropriedade(principal.get(), edit, "EchoMode", "Password"));
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(SetaPropriedade(principal.get(), edit, "EchoMode", "Nenhum"));
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
}

TEST_F(RttiTest, ReadsPropertiesAsText)
{
    edit->setText("Mesa de centro");
    componente->m_valor = 2.25;
    componente->m_ativo = true;
    componente->m_botao = confirma;
    EXPECT_EQ(ValorPropriedade(principal.get(), "edtDescricao", "Text"), "Mesa de centro");
    EXPECT_EQ(ValorPropriedade(principal.get(), "cmpTeste", "valor"), "2,25");
    EXPECT_EQ(ValorPropriedade(principal.get(), "cmpTeste", "Ativo"), "True");
    EXPECT_EQ(ValorPropriedade(principal.get(), "cmpTeste", "Botao"), "btnConfirma");
    EXPECT_EQ(ValorPropriedade(principal.get(), "edtDescricao", "EchoMode"), "Normal");
    EXPECT_EQ(ValorPropriedade(principal.get(), "edtDescricao", "NaoExiste"), "");
    EXPECT_EQ(ValorPropriedade(principal.get(), "ninguem", "Text"), "");
}

TEST_F(RttiTest, CallsMethodsByNameAndArgumentCount)
{
    EXPECT_FALSE(ExecutarMetodo(principal.get(), " limpa ", "cmpTeste", "").isValid());
    EXPECT_EQ(componente->limpezas, 1);
    try {
        ExecutarMetodo(principal.get(), "Limpa", "cmpTeste", "x");
        FAIL() << "called with one argument too many";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "method Limpa not found");
    }
    EXPECT_EQ(componente->limpezas, 1);

    EXPECT_EQ(ExecutarMetodo(principal.get(), "Soma", "cmpTeste", "2; 3").toInt(), 5);
    EXPECT_EQ(ExecutarMetodo(principal.get(), "Junta", "cmpTeste", "a;   2").toString(), "a|2");
    EXPECT_EQ(ExecutarMetodo(principal.get(), "Botao2", "cmpTeste", "edtDescricao").toString(),
              "nenhum");
    confirma->setParent(principal.get());
    EXPECT_EQ(ExecutarMetodo(principal.get(), "Botao2", "cmpTeste", "btnConfirma").toString(),
              "Confirmar");

    ExecutarMetodo(principal.get(), "Agenda", "cmpTeste", "31/12/2026 08:30:00");
    EXPECT_EQ(componente->recebida, QDateTime(QDate(2026, 12, 31), QTime(8, 30)));

    // A property answers before any method does.
    EXPECT_EQ(ExecutarMetodo(principal.get(), "Quantidade", "cmpTeste", "1; 2").toInt(), -1);
    EXPECT_THROW(ExecutarMetodo(principal.get(), "Limpa", "naoExiste", ""), Exception);
}

TEST_F(RttiTest, CreatesRegisteredClassesOnly)
{
    CriarComponente(principal.get(), "qpushbutton", "btnNovo", "pnlTopo");
    auto* novo = qobject_cast<QPushButton*>(ComponenteDoDono(principal.get(), "btnNovo"));
    ASSERT_NE(novo, nullptr);
    EXPECT_EQ(novo->parentWidget(), painel);

    {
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
    CriarComponente(principal.get(), "QTimer", "tmrAtualiza", "");
    EXPECT_THROW(CriarComponente(principal.get(), "QLabel", "lblNovo", "tmrAtualiza"), Exception);
}

TEST_F(RttiTest, ScriptsReachTheRoutinesOfTheLibrary)
{
    ScriptEngine engine;
    engine.AddLibrary(std::make_unique<TatzolRTTIScriptLibrary>());
    engine.AddComponent(principal.get());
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
    EXPECT_EQ(engine.CallFunction("falha").toString(), "method Soma not found");
}

#include "RttiTest.moc"
