#pragma once

#include <QString>
#include <optional>

namespace zol {

class TConnection;

// The codes a table hands out: numbers from the counters of TGENERAT, one per company and
// key (the table's name, with its master's key when it numbers per master record), and the
// unique text codes of new records. A counter is written apart from the caller's work and
// committed at once, so that every user sees it.
class TCodigosTabela {
public:
    // A new unique code (15 characters), greater as text than the last one this table made.
    QString novoCodigoGUID();

    // The counter of (empresa, chave), or nothing when it has no row.
    static std::optional<int> contador(TConnection& conexao, int empresa, const QString& chave);
    // The counter plus one, written back; a new counter starts at 1. Products of a company
    // other than 1 are numbered by hand: 0 and no new counter. A write the database refuses
    // is tried three times in all.
    static int proximo(TConnection& conexao, int empresa, const QString& chave);
    // The counter set to `valor`, or made at 1 when it has no row and `valor` is nothing.
    static void grava(TConnection& conexao, int empresa, const QString& chave,
                      std::optional<int> valor);
    // A deleted record gives its code back when it was the counter's last.
    static void devolve(TConnection& conexao, int empresa, const QString& chave, int codigo);
    // After the database refused a new record's key: the counter set to `valor` (made with
    // it when it has no row) on a connection of its own to the alias of `modelo`, apart from
    // whatever `modelo` is doing; the counter is read on `leitura`, or on that connection.
    static void acertaAposViolacao(TConnection& modelo, TConnection* leitura, int empresa,
                                   const QString& chave, int valor);

private:
    QString FUltimoCodigoGerado;
};

}  // namespace zol
