#pragma once

#include "framework/data/ZOLQuery.h"
#include "framework/library/Types.h"

namespace zol {

class TConnection;

// The query a table reads through its provider, and its scratch query. The text set as
// CommandText is kept as written; the query runs it in the form of XTpBanco (row limits
// and concatenation, see dialeto::ajustaSelectFirst). Set through a TZOLQuery reference the
// text runs as it is written.
class TZOLQueryInternal : public TZOLQuery {
public:
    using TZOLQuery::TZOLQuery;

    const QString& CommandText() const { return FTextoOriginal; }
    void setCommandText(const QString& texto);

    TTipoBanco XTpBanco = tbInterbase;
    int MaxBlobSize = 0;                   // stored
    TConnection* SQLConnection = nullptr;  // stored

private:
    QString FTextoOriginal;
};

}  // namespace zol
