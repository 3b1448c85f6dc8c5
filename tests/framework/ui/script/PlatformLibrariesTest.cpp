// The platform's script libraries that have a counterpart here: SysUtils and DateUtils
// routines, the string list, the dialogs, the common settings of widgets, the InfoPower
// grids and the data-access unit's SQL routines.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "framework/ui/dataaware/TBGrid.h"
#include "framework/ui/script/Rtti.h"
#include "framework/ui/script/ScriptLibraries.h"
#include "framework/ui/script/TableComponents.h"
#include "platform/core/DateTime.h"
#include "platform/dialogs/MessageDialog.h"
#include "tests/framework/ui/script/ScriptTestUtil.h"

using namespace zol;
using scripttest::executa;

namespace {

class PlatformLibraries : public scripttest::EngineWithLibraries {};

TEST_F(PlatformLibraries, SysUtilsAndDateUtilsRoutines)
{
    // Everything derives from 31 January 2026, a Saturday. IncMonth clamps to 28 February, IncDay
    // rolls over to 1 February, and DayOfWeek gives 7 because Sunday counts as 1. String positions
    // start at 1, so Copy from 2 for 3 characters of 'Vardeck' gives 'ard' and Pos finds 'deck' at
    // 4.
    const QString r =
        executa(engine,
                "var d = EncodeDate(2026, 1, 31);"
                "return [IntToStr(42), StrToIntDef('x', 7), FormatFloat('#,##0.00', 1234.5),"
                " FormatDateTime('dd/mm/yyyy', IncMonth(d)), FormatDateTime('yyyy-mm-dd', "
                "IncDay(d, 1)), DaysBetween(IncDay(d, 10), d), YearOf(d), DayOfWeek(d),"
                " FormatDateTime('dd', EndOfTheMonth(IncMonth(d))), Copy('Vardeck', 2, 3),"
                " Pos('deck', 'Vardeck'), QuotedStr(\"d'Ávila\"), StringReplace('a-b-c', '-', "
                "'+', [rfReplaceAll]), ExtractFileExt('/tmp/x.tar.gz'), UpperCase('ção')]"
                ".join('|');")
            .toString();
    EXPECT_EQ(r, "42|7|1.234,50|28/02/2026|2026-02-01|10|2026|7|28|ard|4|'d''Ávila'|a+b+c|.gz|ÇÃO")
        << r.toStdString();
    // Unlike StrToIntDef, which falls back to its second argument, these raise for text that is no
    // number and for a day the month lacks.
    EXPECT_THROW(executa(engine, "StrToInt('doze');"), ScriptError);
    EXPECT_THROW(executa(engine, "EncodeDate(2026, 2, 30);"), ScriptError);
}

TEST_F(PlatformLibraries, StringListsByNameAndThroughTheClassesLibrary)
{
    QTemporaryDir pasta;
    engine.DefineConstant("ARQUIVO", pasta.filePath("lista.txt"));
    // SetValue adds the line 'cor=verde', making four entries. The order ignores case, with
    // Abacaxi ahead of cor=verde, pera and uva, and IndexOf finds 'UVA' at 3. The second list is
    // never told to sort, so its order comes from the saved file.
    EXPECT_EQ(executa(engine,
                      "var l = TStringList_Create(); l.Sorted = true;"
                      "l.Add('pera'); l.Add('Abacaxi'); l.Add('uva');"
                      "l.SetValue('cor', 'verde'); l.SaveToFile(ARQUIVO);"
                      "var m = TStringList_Create(); m.LoadFromFile(ARQUIVO);"
                      "return [m.Count, m.Strings(0), m.Values('cor'), m.IndexOf('UVA'),"
                      " m.CommaText].join('|');")
                  .toString(),
              "4|Abacaxi|verde|3|Abacaxi,cor=verde,pera,uva");
    // Index 0 is already out of range in an empty list.
    EXPECT_THROW(executa(engine, "TStringList_Create().Strings(0);"), ScriptError);
    executa(engine, "CriarComponente(FMTeste, 'TStringList', 'Nomes', '');");
    EXPECT_NE(ComponenteDoDono(&tela, "Nomes"), nullptr);
}

TEST_F(PlatformLibraries, DialogsAskThroughThePlatformsMessageBoxes)
{
    QList<platform::MessageRequest> pedidos;
    // The handler records each request and answers No at once, so the script does not wait for a
    // user.
    auto respondidas =
        platform::messageHandlerHook().install([&](const platform::MessageRequest& pedido) {
            pedidos << pedido;
            return QMessageBox::No;
        });
    // ShowMessage passes through the same handler, hence two requests although only MessageDlg's
    // answer is used. The strict comparison also requires that answer to have the same script type
    // as mrNo.
    EXPECT_EQ(executa(engine,
                      "ShowMessage('Olá');"
                      "return MessageDlg('Continuar?', mtConfirmation, [mbYes, mbNo], 0)"
                      " === mrNo;")
                  .toBool(),
              true);
    // The handler holds pedidos by reference, so its installation is given up here before the
    // requests are examined.
    respondidas = {};
    ASSERT_EQ(pedidos.size(), 2);
    EXPECT_EQ(pedidos[0].Text, "Olá");
    EXPECT_EQ(pedidos[1].Kind, platform::MessageKind::Confirmation);
    EXPECT_EQ(pedidos[1].Buttons, QMessageBox::Yes | QMessageBox::No);
}

TEST_F(PlatformLibraries, WidgetsHaveTheirUsualSettingsAndClassesNames)
{
    executa(engine,
            "var edCodigo = TEdit_Create(FMTeste); edCodigo.Name = 'edCodigo';"
            "var btOk = TButton_Create(FMTeste); btOk.Name = 'btOk';"
            "edCodigo.Left = 10; edCodigo.Top = 20; edCodigo.Width = 80; "
            "edCodigo.Text = '123'; edCodigo.Hint = 'O código';"
            "btOk.Caption = '&OK'; btOk.Enabled = false;");
    // Setting Name in the script is what makes the widgets findable here under the owner they were
    // created with.
    auto* codigo = qobject_cast<QLineEdit*>(ComponenteDoDono(&tela, "edCodigo"));
    auto* ok = qobject_cast<QPushButton*>(ComponenteDoDono(&tela, "btOk"));
    ASSERT_NE(codigo, nullptr);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(codigo->geometry().topLeft(), QPoint(10, 20));
    EXPECT_EQ(codigo->width(), 80);
    EXPECT_EQ(codigo->text(), "123");
    EXPECT_EQ(codigo->toolTip(), "O código");
    // The ampersand stays in the text, where Qt reads it as the shortcut marker.
    EXPECT_EQ(ok->text(), "&OK");
    EXPECT_FALSE(ok->isEnabled());
    // Makes the edit reachable by its object name in the next script, which declares no variable
    // for it.
    engine.AddComponent(codigo);
    // Text is a string, so the additions concatenate: '123', then 10, then true. The 10 is the
    // Left set by the first script.
    EXPECT_EQ(
        executa(engine, "return edCodigo.Text + edCodigo.Left + edCodigo.Enabled;").toString(),
        "12310true");
    executa(engine, "CriarComponente(FMTeste, 'TMemo', 'mmObs', '');");
    EXPECT_NE(ComponenteDoDono(&tela, "mmObs"), nullptr);
}

TEST_F(PlatformLibraries, TheInfoPowerGridsAreTheTBGrid)
{
    // Covers three ways to a grid: the two class constructors and creation by class name. Each has
    // to yield a TTBGrid.
    executa(engine,
            "var g = TwwDBGrid_Create(FMTeste); g.Name = 'grdItens';"
            "var b = TwwCustomDBGrid_Create(FMTeste); b.Name = 'grdBase';"
            "CriarComponente(FMTeste, 'TwwDBGrid', 'grdNomeado', '');");
    for (const char* nome : {"grdItens", "grdBase", "grdNomeado"})
        EXPECT_NE(qobject_cast<TTBGrid*>(ComponenteDoDono(&tela, nome)), nullptr) << nome;
    // The TB grid's data source, through the InfoPower grid's name.
    auto* fonte = new TDSComponente("DSItens", &tela);
    // The source must be added before the script below can name DSItens.
    engine.AddComponent(fonte);
    executa(engine, "var g = FMTeste.FindComponent('grdItens'); g.DataSource = DSItens;");
    EXPECT_EQ(qobject_cast<TTBGrid*>(ComponenteDoDono(&tela, "grdItens"))->DataSource(), fonte);
}

TEST_F(PlatformLibraries, DBCommonTellsTheTableAStatementReadsAndWhetherItTakesParameters)
{
    // A table is answered only for a select from a single one; a comma list, a join or an update
    // gives an empty name. Parameters are judged separately: the update still reports true, while
    // a colon inside a quoted text or after a comment mark does not count.
    const struct {
        const char* sql;
        const char* resposta;  // the table, twice, and whether it takes parameters
    } casos[] = {
        {"select * from TCLIENTE where CODIGO = :codigo", "TCLIENTE|TCLIENTE|true"},
        {"select c.NOME from TCLIENTE c, TCIDADE d where c.COD_CIDADE = d.CODIGO", "||false"},
        {"select NOME from TCLIENTE join TCIDADE on 1 = 1", "||false"},
        {"select ':nao' as texto from TCIDADE -- :comentario", "TCIDADE|TCIDADE|false"},
        {"update TCLIENTE set NOME = :nome", "||true"},
    };
    // The function is defined once and Execute must run before CallFunction can reach it; the loop
    // then only changes the argument.
    engine.SetSourceCode(
        "function f(sql) { return [GetTableNameFromSQL(sql), GetTableNameFromQuery(sql),"
        " SQLRequiresParams(sql)].join('|'); }");
    engine.Execute();
    for (const auto& caso : casos)
        EXPECT_EQ(engine.CallFunction("f", {QString::fromUtf8(caso.sql)}).toString(), caso.resposta)
            << caso.sql;
}

}  // namespace
