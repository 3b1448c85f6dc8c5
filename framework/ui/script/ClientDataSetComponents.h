#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include "framework/data/ZOLQuery.h"
#include "framework/ui/script/DataSetScript.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"

namespace zol {

// The framework's query as a component scripts create: its connection, its SQL text and
// its parameters by name, besides the dataset's own operations. A provider reads it.
class TZOLQueryComponente : public TDataSetScript, public TZOLQuery {
    Q_OBJECT
    Q_PROPERTY(QObject* Connection READ conexao WRITE setConexao)
    Q_PROPERTY(QString SQL READ CommandText WRITE setSQL)
    Q_PROPERTY(QString CommandText READ CommandText WRITE setSQL)
    Q_PROPERTY(QStringList Tabelas READ Tabelas WRITE setTabelas)
public:
    explicit TZOLQueryComponente(QObject* owner = nullptr);
    ~TZOLQueryComponente() override;

    QObject* conexao() const;
    void setConexao(QObject* conexao);
    void setSQL(const QString& texto);

    // The parameter found again by name on every use; raises for a name the SQL lacks.
    Q_INVOKABLE QObject* ParamByName(const QString& nome);
    // Runs a statement that returns no rows: the rows it changed (-1 when unknown).
    Q_INVOKABLE int ExecSQL();
};

// One parameter of a scripted query.
class TParamScript : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name CONSTANT)
    Q_PROPERTY(QVariant Value READ Value WRITE SetValue)
    Q_PROPERTY(QString AsString READ AsString WRITE SetAsString)
    Q_PROPERTY(qint64 AsInteger READ AsInteger WRITE SetAsInteger)
    Q_PROPERTY(double AsFloat READ AsFloat WRITE SetAsFloat)
public:
    TParamScript(TZOLQueryComponente* query, const QString& nome);

    QString Name() const { return m_nome; }
    QVariant Value() const;
    void SetValue(const QVariant& valor);
    QString AsString() const;
    void SetAsString(const QString& valor);
    qint64 AsInteger() const;
    void SetAsInteger(qint64 valor);
    double AsFloat() const;
    void SetAsFloat(double valor);
    Q_INVOKABLE void Clear();

private:
    template <class R>
    R noParametro(const std::function<R(platform::Param&)>& acao) const;

    QPointer<TZOLQueryComponente> m_query;
    QString m_nome;
};

// The dataset provider as a component: the query it reads, how it finds the rows it
// writes back (UpdateMode: upWhereAll, upWhereChanged, upWhereKeyOnly), whether a client
// may replace its statement, and the table it writes to.
class TDataSetProviderComponente : public QObject, public platform::DataSetProvider {
    Q_OBJECT
    Q_PROPERTY(QObject* DataSet READ query WRITE setQuery)
    Q_PROPERTY(int UpdateMode READ modo WRITE setModo)
    Q_PROPERTY(bool AllowCommandText READ permiteComando WRITE setPermiteComando)
    Q_PROPERTY(QString TableName READ tableName WRITE setTableName)
public:
    explicit TDataSetProviderComponente(QObject* owner = nullptr);

    QObject* query() const { return m_query; }
    void setQuery(QObject* query);
    int modo() const { return int(updateMode()); }
    void setModo(int modo);
    bool permiteComando() const { return options().allowCommandText; }
    void setPermiteComando(bool permite);

private:
    QPointer<TZOLQueryComponente> m_query;
};

// The client dataset as a component: fed by the provider its owner holds under
// ProviderName (looked up at every opening, as the component may come later, with the
// letter case, blanks and accents FindComponent ignores), keeping its changes until
// ApplyUpdates writes them back. When that provider is destroyed the client lets it go:
// writing back or refreshing then fails, saying so.
class TClientDataSetComponente : public TDataSetScript, public platform::ClientDataSet {
    Q_OBJECT
    Q_PROPERTY(QString ProviderName MEMBER m_providerName)
    Q_PROPERTY(QString CommandText READ commandText WRITE setCommandText)
    Q_PROPERTY(int PacketRecords READ packetRecords WRITE setPacketRecords)
    Q_PROPERTY(bool FetchOnDemand READ fetchOnDemand WRITE setFetchOnDemand)
    Q_PROPERTY(int ChangeCount READ ChangeCount)
public:
    explicit TClientDataSetComponente(QObject* owner = nullptr);
    ~TClientDataSetComponente() override;

    int ChangeCount() const;
    // The rows the database refused; they stay in the change log.
    Q_INVOKABLE int ApplyUpdates(int MaxErrors = -1);
    Q_INVOKABLE void CancelUpdates();
    Q_INVOKABLE void RevertRecord();
    Q_INVOKABLE void MergeChangeLog();
    Q_INVOKABLE void RefreshRecord();
    Q_INVOKABLE int GetNextPacket();

protected:
    void openCursor() override;

private:
    void usaProvedor(TDataSetProviderComponente* provedor);
    // The provider component it was opened with must still be there to be written to.
    void exigeProvedor() const;

    QString m_providerName;
    QPointer<TDataSetProviderComponente> m_provider;
    bool m_provedorPerdido = false;  // the provider it was opened with was destroyed
};

}  // namespace zol
