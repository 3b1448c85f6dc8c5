#pragma once

#include "framework/data/QEPConnection.h"

namespace zol {

// The dictionary as the system tables of the connection's database describe it (SARQUIVO,
// SATRIB, SARQ_RELACIONA_PAI, SLOOKUP, SLISTA_CONTROLE), and the fields whose lookups are
// copied physically. Raises the database's error; nothing global is touched.
TArrayOfTabela carregaDicionarioDoBanco(TQEPConnection& connection,
                                        TCamposLookupGeral& camposLookupGeral);

// The fields whose lookups are copied physically, as the cache path reads them; false when
// the query returned no row.
bool leCamposLookupGeral(TQEPConnection& connection, TCamposLookupGeral& camposLookupGeral);

}  // namespace zol
