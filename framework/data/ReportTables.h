#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "framework/data/FrameworkConnection.h"
#include "framework/library/Types.h"

namespace zol {

// One table a report designer offers when its user builds a query.
struct ReportTable {
    QString fullName;  // as the database lists it
    QString name;      // what the designer shows and writes into the query
    QString owner;     // schema or owner; empty for a file-based table
    QString alias;     // the plain name
    bool fileBased = false;
    int maxFieldAliasLength = 0;
};

// What the designer's database access tells about a table name: how the name splits and
// how long a field alias its queries may give a column of that table.
class ReportDatabaseAccess {
public:
    struct NameParts {
        QString name;
        QString second;  // the owner; for a file-based table, what follows the name's dot
        bool fileBased = false;
    };

    virtual ~ReportDatabaseAccess() = default;
    virtual NameParts splitTableName(const QString& fullName) const = 0;
    virtual int maxFieldAliasLength(const QString& fullName) const = 0;
};

// Database access of a SQL database of one kind: a name "owner.table" splits at its last
// dot, nothing is file-based, and the alias length is the kind's.
class SqlReportDatabaseAccess : public ReportDatabaseAccess {
public:
    explicit SqlReportDatabaseAccess(TTipoBanco tipoBanco) : tipoBanco_(tipoBanco) {}
    NameParts splitTableName(const QString& fullName) const override;
    int maxFieldAliasLength(const QString& fullName) const override;

private:
    TTipoBanco tipoBanco_;
};

// The designer's table collection. Changes made between beginUpdate() and the matching
// endUpdate() are announced once, by onChanged at the outermost endUpdate().
class ReportTableCollection {
public:
    const std::vector<ReportTable>& items() const { return items_; }
    int count() const { return int(items_.size()); }
    const ReportTable& at(int i) const { return items_.at(size_t(i)); }
    const ReportTable* find(const QString& name) const;  // by name, without regard to case

    void beginUpdate() { ++updating_; }
    void endUpdate();
    void clear();
    void add(ReportTable table);
    // Keeps only the tables whose full names are in the list (without regard to case).
    void keepOnly(const QStringList& fullNames);

    std::function<void(ReportTableCollection&)> onChanged;

private:
    void changed();

    std::vector<ReportTable> items_;
    int updating_ = 0;
    bool pending_ = false;
};

// The designer's table list taken from the framework connection (XConexao) rather than
// from the report's own database access, so that report authors see exactly the tables of
// the framework's database. With no framework connection the list is empty. Errors of the
// connection reach the caller; the collection is then left empty (filling) or as it was
// (refreshing).
class ReportTableList {
public:
    // Without an access object the connection's kind decides (SqlReportDatabaseAccess).
    explicit ReportTableList(const ReportDatabaseAccess* access = nullptr) : access_(access) {}

    void fillTables(ReportTableCollection& tables) const;
    void refreshTables(ReportTableCollection& tables) const;

private:
    const ReportDatabaseAccess* access_;
};

}  // namespace zol
