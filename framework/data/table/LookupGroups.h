#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "framework/data/table/TableTypes.h"
#include "framework/library/DictionaryTypes.h"
#include "framework/library/Types.h"

namespace platform {
class DataSet;
}

namespace zol {

class TZOLQueryInternal;

// The lookup fields of a table: values of another table, found by key fields of the record.
// Fields that read the same table under the same condition form one group and one query;
// each key field knows the groups that depend on it, so that a change of the key reads only
// those. Names are kept as the dictionary writes them and checked when a group's query is
// made (DictionaryNames.h): a bad one fails that query alone.
class TGruposLookup {
public:
    // Registers a lookup field of the table; the number of the group it joins (from 1).
    int registra(const QString& campo, const TSatrib& atributo);
    int total() const { return int(grupos_.size()); }
    // The groups a key field refreshes, each once, in the order they were registered.
    QList<int> gruposDaChave(const QString& campo) const;
    // The query of group `grupo`: the columns its fields return, each once, from the looked-up
    // table under the condition of its links, one parameter per key field of the table
    // (named after it). `colunas` receives each field's return columns: a field that returns
    // several takes the first.
    QString sql(int grupo, TTipoBanco tipoBanco, const QString& tabelaPropria,
                std::vector<QStringList>* colunas = nullptr) const;
    // Reads group `grupo` on `consulta`, with the key values `tabela`'s fields hold, and fills
    // its fields in `tabela` (empty or zero when no row is found); a group whose query has no
    // parameter reads nothing.
    void preenche(int grupo, TZOLQueryInternal& consulta, platform::DataSet& tabela,
                  const QString& tabelaPropria);
    // Each lookup field as the dictionary describes it, with its last fill.
    const std::vector<TLookupList>& descricoes() const { return descricoes_; }
    void limpa();

private:
    struct Grupo {
        QString tabela;
        QString condicao;  // "T.C = :P" per link, as written: what makes two fields one group
        std::vector<TSLookupSAtrib> ligacoes;
        struct Campo {
            QString nome;     // this table's field
            QString retorno;  // its return column(s), ";"-separated
        };
        std::vector<Campo> campos;
    };

    std::vector<Grupo> grupos_;
    QHash<QString, QList<int>> porChave_;  // key field (upper-cased) -> groups
    std::vector<TLookupList> descricoes_;
};

}  // namespace zol
