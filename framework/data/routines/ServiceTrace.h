#pragma once

#include "framework/library/Types.h"

namespace platform {
class ClientDataSet;
class DataSet;
}  // namespace platform

namespace zol {

class TQEPConnection;

// Which material requests a work order (TOS) of a company generated and where each of them
// stands, one row per request line: requests for a budget (origin P88), requests for a
// service (origin M14) and requests served from stock, in that order. The dataset is
// given its fields here; the rows of a step that ran stay when a later step fails, and the
// dataset is left on its first row. A work order 0 runs the steps and finds nothing.
TRetornoPadrao RastreioServico(TQEPConnection* connection, int codEmpresa, int codOS,
                               platform::ClientDataSet* dataSet);

// Closes the dataset and gives it the trace's fields (names, types, sizes and labels),
// created and empty.
TRetornoPadrao EstruturaRastreioServico(platform::ClientDataSet* dataSet);

// The three steps: each runs one query and appends its rows to the dataset that
// EstruturaRastreioServico prepared. A failure is returned, never raised.
TRetornoPadrao RastreioOrcamento(TQEPConnection* connection, int codEmpresa, int codOS,
                                 platform::ClientDataSet& dataSet);
TRetornoPadrao RastreioServicoOrigem(TQEPConnection* connection, int codEmpresa, int codOS,
                                     platform::ClientDataSet& dataSet);
TRetornoPadrao RastreioEstoque(TQEPConnection* connection, int codEmpresa, int codOS,
                               platform::ClientDataSet& dataSet);

// One trace row from the current row of a step's query.
void CopiaRastreioOrcamento(const platform::DataSet& query, platform::ClientDataSet& dataSet);
void CopiaRastreioServico(const platform::DataSet& query, platform::ClientDataSet& dataSet);
void CopiaRastreioEstoque(const platform::DataSet& query, platform::ClientDataSet& dataSet);

}  // namespace zol
