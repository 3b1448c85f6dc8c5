#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "framework/data/FrameworkConnection.h"

class QObject;

namespace zol {

class TTB;

// The search component of a specialised search screen (a `TTTelaPesquisa` name), on the
// library's connection and company table. Raises "Connection não atribuido em funcoes" or
// "XTBEmpresa não atribuido em funcoes" when the library has not got them.
std::unique_ptr<QObject> PesquisaDaTela(const QString& tipoTela);

// The search a dictionary field of `ligada` defines in its control properties ("table |
// own=other pairs copied back | search name | screen kind | other=own filter pairs"), set
// up and ready to run: a table of the library's connection for the search table, filtered
// by `filtroAdicional` and by the filter pairs (the record's values bound, never written
// into the statement), searched through the screen kind's component when one is named
// (PesquisaDaTela's errors come from the constructor), and with the fields it copies back
// in its `Campos` when the field names a search. The search table is not opened empty: the
// search reads it.
class PesquisaDoCampo {
public:
    PesquisaDoCampo(TTB& ligada, const QString& nomeCampo, const QString& filtroAdicional);
    ~PesquisaDoCampo();
    PesquisaDoCampo(const PesquisaDoCampo&) = delete;
    PesquisaDoCampo& operator=(const PesquisaDoCampo&) = delete;

    // False when the field is not in the dictionary: there is no search table then.
    bool definida() const { return tabela_ != nullptr; }
    TTB& tabela() { return *tabela_; }

    // Runs the search. When the user chooses a record, `ligada` goes into edit state (unless
    // it is editing) and takes the pairs' values, `depoisDeCopiar` seeing each one as text.
    // False when the field defines no search or nothing was chosen.
    bool executa(const std::function<void(const QString& valor)>& depoisDeCopiar);

private:
    TTB& ligada_;
    QStringList partes_;
    std::unique_ptr<QObject> componente_;
    std::unique_ptr<TTB> tabela_;
};

// Sets up and runs the search of a dictionary field (see PesquisaDoCampo).
bool ExecutaPesquisaDoCampo(TTB& ligada, const QString& nomeCampo, const QString& filtroAdicional,
                            const std::function<void(const QString& valor)>& depoisDeCopiar);

}  // namespace zol
