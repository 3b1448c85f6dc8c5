#include "service/router/RouteTable.h"

#include <algorithm>
#include <iterator>

namespace vardeck {

void RouteTable::addTo(Index& index, const QString& key, Handle handle)
{
    index[key].insert(handle);
}

void RouteTable::removeFrom(Index& index, const QString& key, Handle handle)
{
    const auto it = index.find(key);
    if (it == index.end())
        return;
    it->erase(handle);
    if (it->empty())
        index.erase(it);
}

QList<RouteTable::Handle> RouteTable::lookup(const Index& index, const QString& key)
{
    const auto it = index.constFind(key);
    if (it == index.constEnd())
        return {};
    return QList<Handle>(it->begin(), it->end());
}

void RouteTable::indexRoute(Handle handle, const TProClienteDescricao& route)
{
    addTo(byId_, route.ID, handle);
    addTo(byInstance_, route.NomeInstancia, handle);
    addTo(byRouterId_, route.RouterID, handle);
}

void RouteTable::unindexRoute(Handle handle, const TProClienteDescricao& route)
{
    removeFrom(byId_, route.ID, handle);
    removeFrom(byInstance_, route.NomeInstancia, handle);
    removeFrom(byRouterId_, route.RouterID, handle);
}

RouteTable::Handle RouteTable::append(const TProClienteDescricao& route)
{
    const Handle handle = next_++;
    routes_.emplace(handle, route);
    indexRoute(handle, route);
    return handle;
}

void RouteTable::replace(Handle handle, const TProClienteDescricao& route)
{
    const auto it = routes_.find(handle);
    if (it == routes_.end())
        return;
    unindexRoute(handle, it->second);
    it->second = route;
    indexRoute(handle, route);
}

void RouteTable::remove(Handle handle)
{
    const auto it = routes_.find(handle);
    if (it == routes_.end())
        return;
    unindexRoute(handle, it->second);
    routes_.erase(it);
}

void RouteTable::clear()
{
    routes_.clear();
    byId_.clear();
    byInstance_.clear();
    byRouterId_.clear();
}

RouteTable::Handle RouteTable::firstById(const QString& id) const
{
    const auto it = byId_.constFind(id);
    return it == byId_.constEnd() ? npos : *it->begin();
}

RouteTable::Handle RouteTable::lastById(const QString& id) const
{
    const auto it = byId_.constFind(id);
    return it == byId_.constEnd() ? npos : *it->rbegin();
}

QList<RouteTable::Handle> RouteTable::withId(const QString& id) const
{
    return lookup(byId_, id);
}

QList<RouteTable::Handle> RouteTable::withInstance(const QString& nomeInstancia) const
{
    return lookup(byInstance_, nomeInstancia);
}

QList<RouteTable::Handle> RouteTable::withRouterId(const QString& routerId) const
{
    return lookup(byRouterId_, routerId);
}

QList<RouteTable::Handle> RouteTable::withInstanceOrId(const QString& name) const
{
    const QList<Handle> byInstance = withInstance(name);
    const QList<Handle> byId = withId(name);
    QList<Handle> merged;
    merged.reserve(byInstance.size() + byId.size());
    std::set_union(byInstance.begin(), byInstance.end(), byId.begin(), byId.end(),
                   std::back_inserter(merged));
    return merged;
}

QList<RouteTable::Handle> RouteTable::handles() const
{
    QList<Handle> result;
    result.reserve(static_cast<qsizetype>(routes_.size()));
    for (const auto& [handle, route] : routes_)
        result.append(handle);
    return result;
}

}  // namespace vardeck
