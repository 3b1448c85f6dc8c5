/*
 * Runs short scripts against a small table built from text rows and checks both what they return
 * and what the table holds afterwards. The dataset is exposed to the engine under a script name,
 * while the C++ side keeps ownership, so a test can destroy it and see how the script objects
 * react. Its own errors must also arrive in the script as exceptions that can be caught.
 */
#include <gtest/gtest.h>

#include <memory>

#include "framework/ui/script/DataSetScript.h"
#include "framework/ui/script/ScriptEngine.h"
#include "tests/framework/ui/script/ScriptTestUtil.h"
#include "tests/support/DataSetTestUtil.h"

using namespace zol;

using scripttest::executa;

TEST(DataSetScript, ScriptsWalkReadAndEditATable)
{
    auto clientes = datasettest::people({"1|Ana|10,5|01/02/1990", "2|Bia|-3|", "3|Caio|1234,56|"});
    ScriptEngine engine;
    AdicionaDataSetScript(engine, "TBClientes", clientes.get());

    // Lower-case nome and upper-case SALDO both find their fields. The sum is 10.5 - 3 + 1234.56 =
    // 1242.06, so the decimal commas of the rows were read as decimals.
    EXPECT_EQ(
        executa(engine,
                "var nomes = []; var total = 0;"
                "for (TBClientes.First(); !TBClientes.Eof; TBClientes.Next()) {"
                "  nomes.push(TBClientes.FieldByName('nome').AsString);"
                "  total += TBClientes.FieldByName('SALDO').AsFloat; }"
                "return nomes.join(',') + '=' + total.toFixed(2) + ' ' + TBClientes.RecordCount;")
            .toString(),
        "Ana,Bia,Caio=1242.06 3");

    // Searching for bia finds Bia because the third argument ignores case. Only that row's balance
    // changes, hence index 1 below.
    executa(engine,
            "if (TBClientes.Locate('NOME', 'bia', true)) {"
            "  TBClientes.Edit(); TBClientes.FieldByName('SALDO').AsFloat = 7; TBClientes.Post(); }"
            "TBClientes.Append(); TBClientes.FieldByName('CODIGO').AsInteger = 4;"
            "TBClientes.FieldByName('NOME').AsString = 'Dora'; TBClientes.Post();");
    EXPECT_EQ(datasettest::column(*clientes, "NOME"), (QStringList{"Ana", "Bia", "Caio", "Dora"}));
    EXPECT_EQ(datasettest::column(*clientes, "SALDO").value(1), "7");
    EXPECT_EQ(
        executa(engine, "return TBClientes.State + '/' + (TBClientes.FindField('NADA') === null);")
            .toString(),
        "dsBrowse/true");
}

TEST(DataSetScript, ErrorsOfTheDatasetAndAGoneDatasetReachTheScript)
{
    auto clientes = datasettest::people({"1|Ana"});
    ScriptEngine engine;
    AdicionaDataSetScript(engine, "TBClientes", clientes.get());

    EXPECT_EQ(
        executa(engine,
                "try { TBClientes.FieldByName('NAOEXISTE'); } catch (e) { return e.message; }")
            .toString(),
        "people: Field 'NAOEXISTE' not found");
    EXPECT_EQ(
        executa(
            engine,
            "try { TBClientes.FieldByName('CODIGO').AsString = 'x'; } catch (e) { return 'erro'; }"
            "return 'sem erro';")
            .toString(),
        "erro");

    // Assigned without var, campo becomes a script global and survives into the later call, after
    // its dataset is gone.
    executa(engine, "campo = TBClientes.FieldByName('NOME');");
    clientes.reset();
    EXPECT_EQ(
        executa(engine, "try { TBClientes.First(); } catch (e) { return e.message; }").toString(),
        "O conjunto de dados TBClientes não existe mais");
    // A field obtained earlier must fail with a script error as well, rather than read through the
    // destroyed dataset.
    EXPECT_THROW(executa(engine, "return campo.AsString;"), ScriptError);
}
