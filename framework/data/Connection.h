#pragma once

#include "framework/data/QEPConnection.h"

namespace zol {

// The connection type that tables, queries, search components and the library's routines
// declare; it adds nothing to TQEPConnection.
class TConnection : public TQEPConnection {
    Q_OBJECT

public:
    using TQEPConnection::TQEPConnection;
};

}  // namespace zol
