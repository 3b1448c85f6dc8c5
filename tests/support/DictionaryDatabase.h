#pragma once

#include <QList>
#include <QPair>
#include <QSqlQuery>
#include <QString>
#include <map>

#include "tests/support/TestDatabase.h"

namespace testsupport {

// What an alias needs to reach a test database: the kind's name and the location and
// login the connection uses ("tbInterbase": the embedded file as Path + DataBase;
// "tbMySQL": "127.0.0.1:port", the schema, and a user with a password of its own).
struct DatabaseLogin {
    QString kind;
    QString hostName;
    QString path;
    QString database;
    QString user;
    QString password;
};
DatabaseLogin loginFor(TestDatabase& database);

// One field of the dictionary (a SATRIB row and what hangs from it).
struct DictionaryField {
    QString name;
    QString type = QStringLiteral("ftString");
    int size = 0;
    bool key = false;
    QString control;      // tipo_controle: "Lista", "PESQUISA", "DATA" ...
    QString description;  // discriminacao (the name when empty)
    int increment = 0;
    bool required = false;
    bool readOnly = false;
    bool visible = true;
    bool visibleInSearch = true;
    QString mask;
    QString defaultValue;
    QString lookupTable;
    QString lookupReturn;
    bool lookupUpdates = false;
    QList<QPair<QString, QString>> lookupLinks;  // (campopai, campofilho)
    QList<QPair<QString, QString>> listValues;   // (texto, valor)
    QString reference1, reference2, hint;
    int decimalPrecision = 0;
    bool descriptive = false;       // campo_descritivo: part of the record's description
    bool blockDuplication = false;  // bloquear_duplicacao: left out of a duplicated record
    QString controlProperties;      // propriedade_controle: how the control type is configured
    QString abbreviation;           // display_abreviado: the short caption
    bool main = false;              // principal: listed first in the search windows
};

// One table of the dictionary (a SARQUIVO row with its fields and parent relation).
struct DictionaryTable {
    QString name;
    QString parent;
    QList<QPair<QString, QString>> parentLinks;  // (campo_pai, campo_filho)
    QString description;
    QString module;
    bool advancedSearch = false;
    bool synchronise = false;
    QList<DictionaryField> fields;
};

// The system tables of the data dictionary (SISTEMA, SARQUIVO, SATRIB, SARQ_RELACIONA_PAI,
// SLOOKUP, SLISTA_CONTROLE, SINDSEC, SINDSECA, SADMMOD), the code counters TGENERAT, the
// settings table TINI, the search definitions SPESQ and SPESQAUX, the trace TLOG_SISTEMA,
// the companies TEMPRESA, the file versions TARQ_VER, the service requests TSOL_MAX_OS and
// the company service settings TCFG_SER,
// made on a test database in its engine's types. Tables added to the dictionary are made
// as real tables too.
class DictionaryDatabase {
public:
    // withReferenceColumns false leaves SATRIB without referencia1, referencia2, hint and
    // PREC_DECIMAL_ARREDONDAMENTO, as older dictionaries are.
    explicit DictionaryDatabase(TestDatabase& database, bool withReferenceColumns = true);

    TestDatabase& database() const { return db_; }
    void setVersion(int version);
    void addTable(const DictionaryTable& table, bool createTable = true);
    // A small application: cities, customers (with lookups of the city's name and state, and
    // a list field), orders (with a lookup of the customer's name) and their items (a child
    // table of orders, numbered per order); company 1 in TEMPRESA.
    void addSampleApplication();
    static QList<DictionaryTable> sampleApplication();
    // Work orders and what they ask for, outside the dictionary: TOS and TOS_AUX, the
    // request lines TOS_SOLICITACAO_NECESSIDADE and TSOL_MAX, budgets TORCAMENTO and
    // TORCAMENTO_ITENS (customers are the sample application's TCLIENTE).
    void addWorkOrderTables();
    // The user-defined fields of screens, tcampo_personalizado, empty.
    void addUserFieldsTable();
    // `tables` tables of `fieldsPerTable` fields, every tenth field a lookup and every
    // tenth a list of three values; no real tables. For benchmarks.
    void addGeneratedTables(int tables, int fieldsPerTable);

    // A search definition of a table (an SPESQ row): its name is the table's, "_P_" and
    // `name`; `index` lists the fields ";"-separated, the searched one after COD_EMPRESA.
    void addSearch(const QString& table, int seq, const QString& name, const QString& index,
                   const QString& title);
    // A field listed in the table's search results besides those visible in searches (SPESQAUX).
    void addSearchField(const QString& table, const QString& field);

    // The engine's column types.
    QString textType(int size) const;
    QString blobType() const;
    QString dateTimeType() const;
    QString memoType() const;

private:
    void addTableRows(const DictionaryTable& table, bool createTable);
    void insert(const QString& table, const QStringList& columns, const QVariantList& values) const;

    TestDatabase& db_;
    bool references_;
    mutable std::map<QString, QSqlQuery> prepared_;  // one prepared INSERT per statement
};

}  // namespace testsupport
