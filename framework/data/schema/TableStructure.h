#pragma once

#include <QString>

namespace platform {
class ClientDataSet;
}

namespace zol {

class TConnection;
class TTB;

// The structure of a table brought in line with its data dictionary rows (SATRIB): made
// from them, given the columns it lacks, rid of the columns the dictionary dropped. Every
// statement runs through ExecuteDirect of the connection given, so a failing statement is
// swallowed unless that connection raises statement errors; the dictionary is read on the
// table's own connection where the routine says so. Applications and scripts call these;
// the framework itself does not.

// The column definition that follows a column's name, for the table's kind.
QString Campo(TTB& tabela, const QString& tipo, int Obrigatorio, const QString& Tamanho,
              const QString& padrao, const QString& xCalculo);

// Makes the table (or, with Backup, an empty table "B" + the name beside it) from the
// dictionary. An existing table without Backup is left alone. The statement is first
// written to the diagnostic file (ArquivoErroCriacao); a statement that fails is shown with
// "Erro ao criar tabela " + the name. Raises "SAtrib da tabela X não existe!" when the
// dictionary has no row for the table. The result is always False: no caller reads it.
bool CriaTabela(TTB& tabela, TConnection& Conexcao, const QString& Nome_tabela, bool Backup);

// Drops the physical columns the dictionary no longer has (never one whose name begins
// with "U_"), first their default constraint and plain index, and adds the dictionary's
// fields the table lacks. A table the dictionary does not know is not touched: it raises
// as CriaTabela does, rather than losing every column. The result is always False.
bool AtualizaTabela(TTB& tabela, TConnection& Conexcao, const QString& Tabela);

// Drops the table and makes it again from the dictionary: its rows are lost. A table the
// dictionary does not know raises before anything is dropped.
void ReCriaTabela(TTB& tabela, TConnection& Conexcao, const QString& Nome_tabela);

// Among the connection's table names (its list as last read), letter case aside.
bool ExisteTabela(TTB& tabela, TConnection& Conexcao, const QString& Tabela);

// Appends a copy of every record of TBanco to the table, field by field by name, posting
// and applying each; a record or field that fails is skipped, and a record that failed
// leaves nothing pending. The connection is closed and opened again after every
// `registrosPorConexao` copied records. The table stops checking required fields. Returns
// the number of records copied.
int AtualizaBanco(TTB& tabela, platform::ClientDataSet& TBanco, int registrosPorConexao = 10000);

// Where CriaTabela leaves its last statement: "erroCria.sql" in the current folder.
QString ArquivoErroCriacao();

}  // namespace zol
