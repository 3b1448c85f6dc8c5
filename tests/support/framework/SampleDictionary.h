/*
 * Turns the sample application's definition into the framework's own dictionary types, in memory
 * and with no database or connection. It walks the tables and their fields in the order of the
 * definition and copies each property across, and each call builds a new list.
 */
#pragma once

#include <QStringList>

#include "framework/library/DictionaryTypes.h"
#include "tests/support/DictionaryDatabase.h"

namespace tabletest {

// The sample application's dictionary, as the connection would load it.
inline zol::TArrayOfTabela dicionarioDeExemplo()
{
    zol::TArrayOfTabela tabelas;
    for (const testsupport::DictionaryTable& t :
         testsupport::DictionaryDatabase::sampleApplication()) {
        zol::TSTabela tabela;
        tabela.NomeTabela = t.name;
        tabela.TabelaPai = t.parent;
        tabela.Descricao_Tabela = t.description;
        for (const auto& [pai, filho] : t.parentLinks)
            tabela.RelacionamentoTabelaPai.push_back({pai, filho});
        QStringList chaves;
        for (const testsupport::DictionaryField& f : t.fields) {
            zol::TSatrib a;
            a.Campo = f.name;
            // A field without a description shows its name instead.
            a.Descricao = f.description.isEmpty() ? f.name : f.description;
            a.Tipo = f.type;
            a.Tamanho = f.size;
            a.Chave = f.key;
            a.Mascara = f.mask;
            a.Incremento = f.increment;
            a.ValorPadrao = f.defaultValue;
            a.Obrigatorio = f.required;
            a.Visivel = f.visible;
            a.TabelaLookup = f.lookupTable;
            a.RetornoCampoLookup = f.lookupReturn;
            for (const auto& [pai, filho] : f.lookupLinks)
                a.CamposLookup.push_back({pai, filho});
            a.Precisao_decimal = f.decimalPrecision;
            // Key fields are gathered in field order, which sets their order in the primary index.
            if (f.key)
                chaves << f.name;
            tabela.Campos.push_back(a);
        }
        // Keys A and B give "A;B", a single key gives just its name, and a table without keys gets
        // an empty index.
        tabela.IndicePrimario = chaves.join(';');
        tabelas.push_back(tabela);
    }
    return tabelas;
}

}  // namespace tabletest
