#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVarLengthArray>
#include <map>

#include "service/messages/ProtMsg.h"

namespace vardeck {

// The route table of one broker connection: descriptions in insertion order, with indexes by
// ID, by NomeInstancia and by RouterID so that finding a route never scans the table. A route
// is addressed by a handle that stays valid while the route is in the table and that orders
// routes as the table does (later routes have greater handles). Two routes may share an ID;
// "first" and "last" are then taken in table order.
//
// A router may hold a hundred thousand routes, so they are kept small: the texts that many
// routes repeat (group, version, methods, the router they sit behind ...) share one copy, and
// an index key with a single route needs no block of its own. Routes reached without a router
// (RouterID empty or "LOCAL") are not indexed by RouterID: nothing is behind them.
class RouteTable {
public:
    using Handle = qint64;
    static constexpr Handle npos = -1;

    int size() const { return static_cast<int>(routes_.size()); }
    bool isEmpty() const { return routes_.empty(); }

    Handle append(const TProClienteDescricao& route);
    void replace(Handle handle, const TProClienteDescricao& route);  // keeps its place
    void remove(Handle handle);  // no-op for npos or a stale handle
    void clear();

    bool contains(Handle handle) const { return routes_.count(handle) != 0; }
    const TProClienteDescricao& at(Handle handle) const { return routes_.at(handle); }

    Handle firstById(const QString& id) const;
    Handle lastById(const QString& id) const;
    QList<Handle> withId(const QString& id) const;
    QList<Handle> withInstance(const QString& nomeInstancia) const;
    QList<Handle> withRouterId(const QString& routerId) const;  // empty for "" and "LOCAL"
    // Routes whose NomeInstancia or ID is `name`, each once, in table order.
    QList<Handle> withInstanceOrId(const QString& name) const;
    QList<Handle> handles() const;  // every route, in table order

    // Iteration in table order, as (handle, route) pairs.
    auto begin() const { return routes_.begin(); }
    auto end() const { return routes_.end(); }
    auto rbegin() const { return routes_.rbegin(); }
    auto rend() const { return routes_.rend(); }

private:
    // The handles of one key, in table order; one of them is kept in place.
    using Handles = QVarLengthArray<Handle, 1>;
    using Index = QHash<QString, Handles>;
    static void addTo(Index& index, const QString& key, Handle handle);
    static void removeFrom(Index& index, const QString& key, Handle handle);
    static QList<Handle> lookup(const Index& index, const QString& key);
    void indexRoute(Handle handle, const TProClienteDescricao& route);
    void unindexRoute(Handle handle, const TProClienteDescricao& route);
    TProClienteDescricao stored(const TProClienteDescricao& route);
    void share(QString& text);

    std::map<Handle, TProClienteDescricao> routes_;
    Handle next_ = 0;
    Index byId_;
    Index byInstance_;
    Index byRouterId_;
    // One copy of each repeated text; bounded, so that odd announcements cannot make it grow
    // without end (beyond the bound texts are simply not shared).
    QSet<QString> shared_;
};

}  // namespace vardeck
