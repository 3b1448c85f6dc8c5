#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include "platform/dataset/Query.h"

namespace zol {

class TQEPConnection;

// The framework's query: the engine's query on a framework connection, with the SQL text
// settable in one assignment (CommandText) and a list of table names that callers keep
// with it. Every statement that deletes from the service-request table TSOL_MAX_OS
// leaves a row in the system trace, when it is assigned and again before each run.
class TZOLQuery : public platform::Query {
public:
    explicit TZOLQuery(TQEPConnection* connection = nullptr, const QString& name = QString());

    // Null once the connection is destroyed.
    TQEPConnection* Connection() const;
    void setConnection(TQEPConnection* connection);

    const QString& CommandText() const { return FCommandText; }
    // The trace row is written first: when it fails, the text is not taken.
    void setCommandText(const QString& texto);

    const QStringList& Tabelas() const { return FTabelas; }
    void setTabelas(const QStringList& tabelas) { FTabelas = tabelas; }

    // "DELETE" and "TSOL_MAX_OS" anywhere in the text, letter case ignored.
    static bool apagaSolicitacoes(const QString& texto);

protected:
    void doBeforeExecute() override;

private:
    QPointer<TQEPConnection> FConnection;
    QString FCommandText;
    QStringList FTabelas;
};

}  // namespace zol
