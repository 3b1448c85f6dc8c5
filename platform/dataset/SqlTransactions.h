#pragma once

#include <QString>

namespace platform::sqltransaction {

// The transaction of each connection, as the layers above the driver see it: the driver
// cannot say whether one is open, so whoever starts or ends one goes through here.
// Main thread only, like the connections themselves.

// Starts a transaction on the connection; false (and nothing done) when one is open.
// Throws DataSetError when the driver refuses.
bool begin(const QString& connectionName);
// Ends the open transaction; throws DataSetError with the database's message on failure
// (the transaction is then over: rolled back by the server or the driver).
void commit(const QString& connectionName);
void rollback(const QString& connectionName);  // never throws; a failure leaves it closed anyway
bool active(const QString& connectionName);
// The connection was closed or lost: whatever was open is gone.
void forget(const QString& connectionName);

}  // namespace platform::sqltransaction
