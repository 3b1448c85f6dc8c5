#include "framework/data/ReportTables.h"

#include <algorithm>
#include <memory>

#include "framework/data/Connection.h"
#include "framework/data/Dialect.h"
#include "framework/data/FrameworkConnection.h"
#include "framework/library/Globals.h"

namespace zol {

ReportDatabaseAccess::NameParts SqlReportDatabaseAccess::splitTableName(
    const QString& fullName) const
{
    const qsizetype ponto = fullName.lastIndexOf(QLatin1Char('.'));
    if (ponto < 0)
        return {fullName, QString(), false};
    return {fullName.mid(ponto + 1), fullName.left(ponto), false};
}

int SqlReportDatabaseAccess::maxFieldAliasLength(const QString&) const
{
    return dialeto::comprimentoMaximoApelido(tipoBanco_);
}

const ReportTable* ReportTableCollection::find(const QString& name) const
{
    for (const ReportTable& t : items_)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

void ReportTableCollection::endUpdate()
{
    if (updating_ > 0 && --updating_ == 0 && pending_) {
        pending_ = false;
        if (onChanged)
            onChanged(*this);
    }
}

void ReportTableCollection::changed()
{
    if (updating_ > 0) {
        pending_ = true;
        return;
    }
    if (onChanged)
        onChanged(*this);
}

void ReportTableCollection::clear()
{
    if (items_.empty())
        return;
    items_.clear();
    changed();
}

void ReportTableCollection::add(ReportTable table)
{
    items_.push_back(std::move(table));
    changed();
}

void ReportTableCollection::keepOnly(const QStringList& fullNames)
{
    const auto saiu = [&](const ReportTable& t) {
        return !fullNames.contains(t.fullName, Qt::CaseInsensitive);
    };
    const auto fim = std::remove_if(items_.begin(), items_.end(), saiu);
    if (fim == items_.end())
        return;
    items_.erase(fim, items_.end());
    changed();
}

namespace {

class Atualizacao {
public:
    explicit Atualizacao(ReportTableCollection& tables) : tables_(tables) { tables_.beginUpdate(); }
    ~Atualizacao() { tables_.endUpdate(); }
    Atualizacao(const Atualizacao&) = delete;
    Atualizacao& operator=(const Atualizacao&) = delete;

private:
    ReportTableCollection& tables_;
};

}  // namespace

void ReportTableList::fillTables(ReportTableCollection& tables) const
{
    Atualizacao atualizacao(tables);
    tables.clear();
    TQEPConnection* connection = XConexao;
    if (!connection)
        return;
    QStringList nomes;
    connection->GetTableNames(nomes, false);
    std::unique_ptr<SqlReportDatabaseAccess> propria;
    const ReportDatabaseAccess* access = access_;
    if (!access) {
        propria = std::make_unique<SqlReportDatabaseAccess>(connection->TipoBanco());
        access = propria.get();
    }
    for (const QString& completo : nomes) {
        const ReportDatabaseAccess::NameParts partes = access->splitTableName(completo);
        ReportTable tabela;
        tabela.fullName = completo;
        if (partes.fileBased) {
            tabela.name = partes.name + QLatin1Char('.') + partes.second;
        } else {
            tabela.owner = partes.second;
            tabela.name = partes.name;
        }
        tabela.alias = partes.name;
        tabela.fileBased = partes.fileBased;
        tabela.maxFieldAliasLength = access->maxFieldAliasLength(completo);
        tables.add(std::move(tabela));
    }
}

void ReportTableList::refreshTables(ReportTableCollection& tables) const
{
    QStringList nomes;
    if (XConexao)
        XConexao->GetTableNames(nomes, false);
    tables.keepOnly(nomes);
}

}  // namespace zol
