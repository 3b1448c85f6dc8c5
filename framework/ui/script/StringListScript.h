/*
 * Declares a string list that Qt's meta-object system can reach by name: properties carry the
 * whole list in several forms, and invokable methods work on single items or pairs. Every form
 * reads or writes the same m_itens, with m_ordenada deciding whether additions and whole-list
 * writes keep it ordered.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace zol {

// The classes library's string list: texts by index, "name=value" pairs, the whole list
// as lines or as comma-separated text, files read and written in UTF-8.
class TStringList : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Count READ Count)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(QString CommaText READ CommaText WRITE SetCommaText)
    Q_PROPERTY(bool Sorted READ Sorted WRITE SetSorted)
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
public:
    explicit TStringList(QObject* owner = nullptr) : QObject(owner) {}

    int Count() const { return int(m_itens.size()); }
    QString Text() const;
    void SetText(const QString& texto);
    QString CommaText() const;
    void SetCommaText(const QString& texto);
    bool Sorted() const { return m_ordenada; }
    void SetSorted(bool ordenada);
    // The reference is to the list itself, so later edits show through it; take a copy to keep the
    // items as they are now.
    const QStringList& Items() const { return m_itens; }
    void SetItems(const QStringList& itens);

    Q_INVOKABLE int Add(const QString& texto);
    Q_INVOKABLE void Insert(int indice, const QString& texto);
    Q_INVOKABLE void Delete(int indice);
    // The sorted flag stays as it was, so later additions are still placed in order.
    Q_INVOKABLE void Clear() { m_itens.clear(); }
    Q_INVOKABLE int IndexOf(const QString& texto) const;
    Q_INVOKABLE QString Strings(int indice) const;
    Q_INVOKABLE void Put(int indice, const QString& texto);
    Q_INVOKABLE void Sort();
    Q_INVOKABLE QString Values(const QString& nome) const;
    Q_INVOKABLE void SetValue(const QString& nome, const QString& valor);
    Q_INVOKABLE int IndexOfName(const QString& nome) const;
    Q_INVOKABLE void LoadFromFile(const QString& arquivo);
    Q_INVOKABLE void SaveToFile(const QString& arquivo) const;

private:
    // Raises Exception unless indice is at least 0 and less than limite.
    void confereIndice(int indice, int limite) const;
    QStringList m_itens;
    // While true, Add chooses the position itself and Insert is refused.
    bool m_ordenada = false;
};

}  // namespace zol
