#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "platform/dataset/DataSetTypes.h"

namespace platform {
class DataSet;
class DataSource;
class Field;
}  // namespace platform

namespace zol {

class ScriptEngine;

// A dataset's state as scripts read it: "dsBrowse", "dsEdit" ...
QString NomeDoEstado(platform::DataSetState estado);

// An error of a call a script made on `objeto`: thrown into the script that runs it, or
// raised when no script does.
void ErroNoScript(const QObject* objeto, const QString& mensagem);

// The component's messages and traces name it as the screen does: its name follows the
// object name.
template <class C>
void NomeSegueObjeto(C* componente)
{
    QObject::connect(componente, &QObject::objectNameChanged, componente,
                     [componente](const QString& novo) { componente->setName(novo); });
}

// A dataset as scripts see it (tables TTB and queries alike): opening, moving, editing and
// its fields by name. The dataset stays its owner's; when it is destroyed first, every
// call says so to the script instead of touching it. Errors of the dataset reach the
// script as errors with their message.
class TDataSetScript : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(QString State READ State)
    Q_PROPERTY(bool Eof READ Eof)
    Q_PROPERTY(bool Bof READ Bof)
    Q_PROPERTY(int RecordCount READ RecordCount)
    Q_PROPERTY(int FieldCount READ FieldCount)
    Q_PROPERTY(QString Filter READ Filter WRITE SetFilter)
    Q_PROPERTY(bool Filtered READ Filtered WRITE SetFiltered)
public:
    TDataSetScript(platform::DataSet* dataSet, QObject* parent = nullptr);
    ~TDataSetScript() override;

    platform::DataSet* DataSet() const;  // null once the dataset is gone

    bool Active() const;
    void SetActive(bool active);
    QString State() const;  // "dsInactive", "dsBrowse", "dsEdit", "dsInsert" ...
    bool Eof() const;
    bool Bof() const;
    int RecordCount() const;
    int FieldCount() const;
    QString Filter() const;
    void SetFilter(const QString& filter);
    bool Filtered() const;
    void SetFiltered(bool on);

    Q_INVOKABLE void Open();
    Q_INVOKABLE void Close();
    Q_INVOKABLE void First();
    Q_INVOKABLE void Last();
    Q_INVOKABLE void Next();
    Q_INVOKABLE void Prior();
    Q_INVOKABLE void Edit();
    Q_INVOKABLE void Insert();
    Q_INVOKABLE void Append();
    Q_INVOKABLE void Post();
    Q_INVOKABLE void Cancel();
    Q_INVOKABLE void Delete();
    // "CODIGO;NOME" with one value or an array of values; without regard to case when asked.
    Q_INVOKABLE bool Locate(const QString& campos, const QVariant& valores, bool semCaixa = false);
    Q_INVOKABLE QObject* FieldByName(const QString& nome);  // raises for a name the dataset lacks
    Q_INVOKABLE QObject* FindField(const QString& nome);    // null for a name the dataset lacks
    Q_INVOKABLE QObject* Fields(int indice);

    // Runs `acao` on the dataset; a missing dataset or an exception becomes a script error.
    template <class R>
    R protege(const std::function<R(platform::DataSet&)>& acao, R padrao = R()) const;

protected:
    // For a dataset that is this object itself: bound once its dataset part is built.
    explicit TDataSetScript(QObject* parent);
    void ligaDataSet(platform::DataSet* dataSet);
    void executa(const std::function<void(platform::DataSet&)>& acao);

private:
    QObject* campo(platform::Field* field);
    std::unique_ptr<platform::DataSource> m_ligacao;  // tells when the dataset goes
};

// One field of a scripted dataset, found again by name on every use.
class TFieldScript : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString FieldName READ FieldName CONSTANT)
    Q_PROPERTY(QString DisplayLabel READ DisplayLabel)
    Q_PROPERTY(QString AsString READ AsString WRITE SetAsString)
    Q_PROPERTY(qint64 AsInteger READ AsInteger WRITE SetAsInteger)
    Q_PROPERTY(double AsFloat READ AsFloat WRITE SetAsFloat)
    Q_PROPERTY(bool AsBoolean READ AsBoolean WRITE SetAsBoolean)
    Q_PROPERTY(QVariant Value READ Value WRITE SetValue)
    Q_PROPERTY(bool IsNull READ IsNull)
public:
    TFieldScript(TDataSetScript* dataSet, const QString& nome);

    QString FieldName() const { return m_nome; }
    QString DisplayLabel() const;
    QString AsString() const;
    void SetAsString(const QString& valor);
    qint64 AsInteger() const;
    void SetAsInteger(qint64 valor);
    double AsFloat() const;
    void SetAsFloat(double valor);
    bool AsBoolean() const;
    void SetAsBoolean(bool valor);
    QVariant Value() const;
    void SetValue(const QVariant& valor);
    bool IsNull() const;
    Q_INVOKABLE void Clear();

private:
    template <class R>
    R noCampo(const std::function<R(platform::Field&)>& acao) const;

    QPointer<TDataSetScript> m_dataSet;
    QString m_nome;
};

// Puts the dataset into the engine under `nome` (a screen's tables: "TBClientes"); the
// object lives as long as the engine. Returns it.
TDataSetScript* AdicionaDataSetScript(ScriptEngine& engine, const QString& nome,
                                      platform::DataSet* dataSet);

}  // namespace zol
