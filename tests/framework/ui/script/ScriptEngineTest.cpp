/*
 * Drives ScriptEngine from C++ with small JavaScript snippets and checks what crosses between the
 * two sides: parameter declarations, arguments, globals, plain objects, Qt values, components and
 * errors. Most tests register routines, globals or components on a local engine, then pass a
 * function body to a helper that loads, executes and calls it. Registration comes first, because
 * the snippets use those names as they run. Failures on the C++ side are expected to surface in
 * the script as errors, and as ScriptError once no script code catches them.
 */
#include <gtest/gtest.h>

#include <QJSEngine>
#include <QLineEdit>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <stdexcept>

#include "framework/library/Exception.h"
#include "framework/ui/script/ScriptEngine.h"
#include "framework/ui/script/ScriptRoutines.h"

using namespace zol;

namespace {

// Wraps the source as the body of one function, so a snippet can use `return` and its `var` names
// stay local to that call. Each call replaces the source on the same engine, while registered
// routines, globals and components remain usable, which lets a test call this repeatedly.
QVariant run(ScriptEngine& engine, const QString& source)
{
    engine.SetSourceCode(QStringLiteral("function resultado() { ") + source + QStringLiteral(" }"));
    engine.Execute();
    return engine.CallFunction(QStringLiteral("resultado"));
}

// Turns the outcome into text that can be compared. A snippet that runs without error gives "(no
// error)", which fails the caller's check on the message; an exception other than ScriptError is
// not caught here and fails the test.
QString scriptError(ScriptEngine& engine, const QString& source)
{
    try {
        run(engine, source);
    } catch (const ScriptError& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

}  // namespace

TEST(ScriptParameters, ReadsTheDeclarationForms)
{
    const auto p = parseScriptParameters(QStringLiteral(
        "pNomeCampo: string; pCarregarPropriedades: boolean = true; pView: integer = 0"));
    // The size check is an ASSERT because the lines below index the result; carrying on with fewer
    // entries would read past its end.
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].name, "pNomeCampo");
    EXPECT_EQ(p[0].type, "string");
    EXPECT_FALSE(p[0].hasDefault);
    EXPECT_TRUE(p[1].hasDefault);
    EXPECT_EQ(p[1].defaultValue, QVariant(true));
    EXPECT_EQ(p[2].defaultValue.toInt(), 0);

    // One type after a comma list applies to each name in it, so `a, b: integer` gives two
    // entries. `const` is not part of the name, and the quotes are not part of the default value.
    const auto grouped =
        parseScriptParameters(QStringLiteral("a, b: integer; const c: string = 'x'"));
    ASSERT_EQ(grouped.size(), 3u);
    EXPECT_EQ(grouped[1].name, "b");
    EXPECT_EQ(grouped[1].type, "integer");
    EXPECT_EQ(grouped[2].name, "c");
    EXPECT_EQ(grouped[2].defaultValue, QVariant(QStringLiteral("x")));

    EXPECT_TRUE(parseScriptParameters(QString()).empty());
    // A parameter without a default may not follow one that has it: arguments are matched by
    // position, so `a` could never be left out.
    EXPECT_THROW(parseScriptParameters(QStringLiteral("a: integer = 1; b: string")),
                 std::invalid_argument);
    EXPECT_THROW(parseScriptParameters(QStringLiteral("1a: integer")), std::invalid_argument);
}

TEST(ScriptEngineRoutines, DefaultsCountsAndConversions)
{
    ScriptEngine engine;
    // The lambda reads a[1] without checking the list's size, so it depends on the engine filling
    // in missing defaults before the call. Soma(1) arrives as 1 and 10 and gives 11.
    engine.DefineMethod(
        QStringLiteral("Soma"), QStringLiteral("a: integer; b: integer = 10"), true,
        [](const QVariantList& a) { return QVariant(a[0].toLongLong() + a[1].toLongLong()); });
    engine.DefineMethod(QStringLiteral("Eco"), QStringLiteral("pTexto: string"), true,
                        [](const QVariantList& a) {
                            return QVariant(QStringLiteral("[") + a[0].toString() + "]");
                        });

    EXPECT_EQ(run(engine, "return Soma(1);").toInt(), 11);
    EXPECT_EQ(run(engine, "return Soma(1, 2);").toInt(), 3);
    // 1.6 becomes 2 and the sum is 4; cutting off the fraction would give 3.
    EXPECT_EQ(run(engine, "return Soma(1.6, 2);").toInt(), 4);  // integers round
    // For a string parameter, null arrives as empty text rather than the word "null", and the
    // number 12 arrives as "12".
    EXPECT_EQ(run(engine, "return Eco(null) + Eco(12);").toString(), "[][12]");

    // The three refusals differ: a required argument missing, more arguments than declared, and a
    // value that cannot be converted. The last names both the routine and the parameter.
    EXPECT_TRUE(scriptError(engine, "return Soma();").contains("Soma"));
    EXPECT_TRUE(scriptError(engine, "return Soma(1, 2, 3);").contains("recebidos 3"));
    EXPECT_EQ(scriptError(engine, "return Soma('abc');"),
              "Soma: o parâmetro a espera um número inteiro");
}

TEST(ScriptEngineRoutines, AnExceptionOfTheRoutineReachesTheScriptAsAnError)
{
    ScriptEngine engine;
    engine.DefineMethod(QStringLiteral("Falha"), QString(), false,
                        [](const QVariantList&) -> QVariant {
                            throw Exception(QStringLiteral("Registro não encontrado"));
                        });
    // The C++ exception becomes a script error that `catch` can handle, with its message
    // unchanged. Left uncaught, the same text comes out in the ScriptError checked next.
    EXPECT_EQ(
        run(engine, "try { Falha(); return 'seguiu'; } catch (e) { return e.message; }").toString(),
        "Registro não encontrado");
    EXPECT_EQ(scriptError(engine, "Falha();"), "Registro não encontrado");
}

TEST(ScriptEngineGlobals, VariablesWriteThroughConstantsRefuse)
{
    ScriptEngine engine;
    QString texto = QStringLiteral("antes");
    const int fixo = 7;
    // The global is tied to the C++ variable itself, so an assignment in the script changes
    // `texto` directly, as the check below shows. The variable must therefore live as long as
    // scripts may use the name.
    DefineGlobal(engine, "cTexto", texto);
    DefineGlobalSomenteLeitura(engine, "Fixo", fixo);
    engine.DefineConstant(QStringLiteral("nbCRUD"), 1);

    EXPECT_EQ(run(engine, "cTexto = cTexto + ' e depois'; return Fixo + nbCRUD;").toInt(), 8);
    EXPECT_EQ(texto, "antes e depois");
    // Outside strict mode, plain JavaScript silently ignores an assignment to a read-only
    // property; here it has to raise an error naming the global.
    EXPECT_TRUE(scriptError(engine, "Fixo = 3;").contains("Fixo não pode ser alterado"));
    EXPECT_TRUE(scriptError(engine, "nbCRUD = 3;").contains("nbCRUD"));
    EXPECT_EQ(fixo, 7);

    // Two libraries that offer the same name: the later one's stands.
    EXPECT_NO_THROW(engine.DefineConstant(QStringLiteral("nbCRUD"), 2));
    EXPECT_EQ(run(engine, "return nbCRUD;").toInt(), 2);
}

// A plain object a script hands over keeps the objects inside it; a value that holds itself
// stops, as null, instead of being followed for ever.
TEST(ScriptEngineValues, PlainObjectsKeepTheirObjectsAndACycleStops)
{
    ScriptEngine engine;
    QObject componente;
    componente.setObjectName(QStringLiteral("Componente"));
    engine.AddComponent(&componente);
    QVariant recebido;
    // The routine stores its argument in `recebido`, so after each run the test can inspect what
    // the script's value became in C++.
    engine.DefineMethod(QStringLiteral("recebe"), QStringLiteral("v: variant"), false,
                        [&](const QVariantList& a) {
                            recebido = a[0];
                            return QVariant();
                        });
    run(engine, "recebe({ Nome: 'x', Alvo: Componente, Lista: [Componente, 2] });");
    const QVariantMap mapa = recebido.toMap();
    EXPECT_EQ(mapa.value("Nome").toString(), "x");
    // Pointers are compared, so the nested component must come back as the same object, whether it
    // sits in a property or in an array.
    EXPECT_EQ(mapa.value("Alvo").value<QObject*>(), &componente);
    EXPECT_EQ(mapa.value("Lista").toList().value(0).value<QObject*>(), &componente);

    run(engine, "var a = { Nome: 'a' }; a.Proprio = a; recebe(a);");
    QVariant fundo = recebido;
    int niveis = 0;
    // Walks down the nested copies until one no longer holds `Proprio`. The innermost value must
    // be invalid, which is how the script's null arrives, and more than ten levels must come
    // before it; the exact depth limit is left open.
    while (fundo.toMap().contains("Proprio")) {
        fundo = fundo.toMap().value("Proprio");
        ++niveis;
    }
    EXPECT_FALSE(fundo.isValid());
    EXPECT_GT(niveis, 10);
}

// A value of the application's that the engine shows as an object of its own (bytes as an
// ArrayBuffer, a Qt value wrapped) comes back as it went, not as an empty plain object.
TEST(ScriptEngineValues, BytesAndWrappedValuesComeBackAsTheyWent)
{
    ScriptEngine engine;
    engine.SetSourceCode(
        QStringLiteral("function devolve(v) { return v; }\n"
                       "function dentro(v) { return { Valor: v }; }"));
    engine.Execute();
    // The length is given explicitly because the data begins with a zero byte; measured as a C
    // string it would be empty.
    const QByteArray bytes("\x00\x01zol\xff", 6);
    const QVariant valores[] = {QVariant(bytes), QVariant(QSize(16, 24)), QVariant(QPoint(3, 4))};
    for (const QVariant& valor : valores) {
        SCOPED_TRACE(valor.typeName());
        // Each value makes the round trip twice, once returned directly and once as a property of
        // a plain object, since the object's members are converted as well.
        EXPECT_EQ(engine.CallFunction(QStringLiteral("devolve"), {valor}), valor);
        EXPECT_EQ(engine.CallFunction(QStringLiteral("dentro"), {valor}).toMap().value("Valor"),
                  valor)
            << "inside a plain object";
    }
}

TEST(ScriptEngineObjects, ComponentsAreReachableAndStayTheApplications)
{
    ScriptEngine engine;
    // QJSEngine by default takes ownership of a wrapped QObject that has no parent and may delete
    // it during garbage collection. AddComponent must prevent that.
    auto* edit = new QLineEdit;  // a top-level window has no parent
    edit->setObjectName(QStringLiteral("edtNome"));
    QPointer<QLineEdit> guarda(edit);
    engine.AddComponent(edit);

    EXPECT_EQ(
        run(engine,
            "edtNome.text = 'Maria'; edtNome.clear(); edtNome.text = 'José'; return edtNome.text;")
            .toString(),
        "José");
    // Forces a collection, after which the QPointer would be null had the engine deleted the
    // widget. The test still owns it and deletes it below.
    engine.jsEngine().collectGarbage();
    EXPECT_FALSE(guarda.isNull());
    delete edit;
}

namespace {

// An application class as scripts see it through its meta-object.
class Contador : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Passo MEMBER Passo)
    Q_PROPERTY(QString Nome READ Nome WRITE SetNome)
    Q_PROPERTY(int Total READ Total)
public:
    int Passo = 1;
    QString Nome() const { return m_nome; }
    void SetNome(const QString& nome)
    {
        // Throws before the assignment, so a refused name leaves the previous one in place; the
        // error test relies on this.
        if (nome.isEmpty())
            throw std::runtime_error("nome vazio");
        m_nome = nome;
    }
    int Total() const { return m_total; }
    // The default argument makes moc expose two signatures, with and without `vezes`, so a script
    // may call it either way. Each call adds to the running total.
    Q_INVOKABLE int Soma(int vezes = 1) { return m_total += Passo * vezes; }
    Q_INVOKABLE QObject* Eu() { return this; }
    Q_INVOKABLE void Falha(const QString& motivo)
    {
        throw std::runtime_error(motivo.toStdString());
    }

private:
    QString m_nome;
    int m_total = 0;
};

}  // namespace

TEST(ScriptEngineObjects, MethodsAndPropertiesGoThroughTheMetaObjectAndTheirErrorsReachTheScript)
{
    ScriptEngine engine;
    Contador contador;
    contador.setObjectName(QStringLiteral("Contador1"));
    engine.AddComponent(&contador);

    // The text '3' is converted to the int property, so the two calls add 3 and then 6, giving 9.
    // The `===` holds only if an object returned by a method is the same script object as the
    // registered component.
    EXPECT_EQ(run(engine,
                  "Contador1.Passo = '3'; Contador1.Soma(); Contador1.Soma(2);"
                  "Contador1.Nome = 'ok';"
                  "return Contador1.Total + '|' + (Contador1.Eu() === Contador1);")
                  .toString(),
              "9|true");
    EXPECT_EQ(contador.Nome(), "ok");

    struct Caso {
        const char* script;
        const char* mensagem;
    };
    // Each case pairs a failing snippet with a fragment its message must contain. They cover a
    // throwing method, wrong argument count or type, a throwing setter, a property without WRITE,
    // an unconvertible value and an unknown method.
    const Caso casos[] = {
        {"Contador1.Falha('disco cheio');", "Contador1.Falha: disco cheio"},
        {"Contador1.Soma(1, 2, 3);", "Contador1.Soma: parâmetros inválidos (3 recebidos)"},
        {"Contador1.Soma('muitas');", "Contador1.Soma: parâmetros inválidos (1 recebidos)"},
        {"Contador1.Nome = '';", "Contador1.Nome: nome vazio"},
        {"Contador1.Total = 5;", "Contador1.Total não pode ser alterado"},
        {"Contador1.Passo = 'x';", "Contador1.Passo: o valor não serve para int"},
        {"Contador1.NaoExiste();", "NaoExiste"},
    };
    for (const Caso& c : casos) {
        try {
            run(engine, QString::fromUtf8(c.script));
            // Records a failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.script;
        } catch (const ScriptError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.mensagem)))
                << c.script << " -> " << e.message().toStdString();
        }
    }
    // None of the failed calls may have changed the object: total and name are still those set by
    // the successful script.
    EXPECT_EQ(contador.Total(), 9);
    EXPECT_EQ(contador.Nome(), "ok");
}

TEST(ScriptEngineSource, ErrorsCarryTheLineAndFunctionsCanBeCalled)
{
    ScriptEngine engine;
    engine.SetSourceCode(
        QStringLiteral("function OnColEnter(coluna, linha) { return coluna + ':' + linha; }\n"
                       "var x = 1;\n"));
    engine.Execute();
    EXPECT_TRUE(engine.HasFunction(QStringLiteral("OnColEnter")));
    // A global that exists but is not a function does not count.
    EXPECT_FALSE(engine.HasFunction(QStringLiteral("x")));
    EXPECT_EQ(
        engine.CallFunction(QStringLiteral("OnColEnter"), {QStringLiteral("NOME"), 3}).toString(),
        "NOME:3");
    EXPECT_THROW(engine.CallFunction(QStringLiteral("NaoExiste")), ScriptError);

    engine.SetSourceCode(QStringLiteral("var a = 1;\nvar b = 2;\nnaoDefinida();\n"));
    try {
        engine.Execute();
        FAIL() << "no error";
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.line(), 3);
        EXPECT_TRUE(e.message().contains("naoDefinida"));
    }
}

TEST(ScriptEngineSource, ScriptsHaveNoWayOutOfWhatTheApplicationGives)
{
    ScriptEngine engine;
    // `typeof` gives "undefined" for a name that does not exist, where reading the name directly
    // would throw, so one script can probe all seven.
    const QString disponiveis = run(engine,
                                    "return [typeof Qt, typeof XMLHttpRequest, typeof require, "
                                    "typeof print, typeof console,"
                                    " typeof importScripts, typeof Worker].join(',');")
                                    .toString();
    EXPECT_EQ(disponiveis, "undefined,undefined,undefined,undefined,undefined,undefined,undefined");
}

#include "ScriptEngineTest.moc"
