/*
 * Stores routes in an ordered map and keeps three hash indexes in step with it. Writes enter
 * through append, replace or remove, which pair each change of the map with indexRoute or
 * unindexRoute. The finders read only the indexes and hand back handles, which the caller resolves
 * with at(). They depend on two rules kept by addTo and removeFrom: each handle list is ascending,
 * and no key is left with an empty list.
 */
#include "service/router/RouteTable.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace vardeck {

namespace {

constexpr qsizetype kMaxSharedTexts = 4096;

bool routedThroughARouter(const QString& routerId)
{
    return !routerId.isEmpty() && routerId != QLatin1String("LOCAL");
}

}  // namespace

void RouteTable::addTo(Index& index, const QString& key, Handle handle)
{
    // Creates an empty list for a new key. The sorted position matters after replace: handle 3
    // joining {1, 5} gives {1, 3, 5}, so front and back stay the first and last route.
    Handles& handles = index[key];
    // Handles mostly come in increasing order: then this is an append.
    handles.insert(std::lower_bound(handles.begin(), handles.end(), handle), handle);
}

void RouteTable::removeFrom(Index& index, const QString& key, Handle handle)
{
    const auto it = index.find(key);
    if (it == index.end())
        return;
    Handles& handles = *it;
    const auto at = std::lower_bound(handles.begin(), handles.end(), handle);
    if (at != handles.end() && *at == handle)
        handles.erase(at);
    // An emptied key must go: firstById and lastById call front() and back() on whatever list they
    // find.
    if (handles.isEmpty())
        index.erase(it);
}

QList<RouteTable::Handle> RouteTable::lookup(const Index& index, const QString& key)
{
    const auto it = index.constFind(key);
    if (it == index.constEnd())
        return {};
    // The result is a copy, so a caller may remove or replace routes while looping over it.
    return QList<Handle>(it->begin(), it->end());
}

void RouteTable::indexRoute(Handle handle, const TProClienteDescricao& route)
{
    addTo(byId_, route.ID, handle);
    addTo(byInstance_, route.NomeInstancia, handle);
    if (routedThroughARouter(route.RouterID))
        addTo(byRouterId_, route.RouterID, handle);
}

void RouteTable::unindexRoute(Handle handle, const TProClienteDescricao& route)
{
    removeFrom(byId_, route.ID, handle);
    removeFrom(byInstance_, route.NomeInstancia, handle);
    if (routedThroughARouter(route.RouterID))
        removeFrom(byRouterId_, route.RouterID, handle);
}

void RouteTable::share(QString& text)
{
    if (text.isEmpty())
        return;
    const auto it = shared_.constFind(text);
    // A known text is swapped for the stored QString, whose buffer is reference counted, so the
    // duplicate is released. Known texts are still shared once the set is full.
    if (it != shared_.constEnd())
        text = *it;
    else if (shared_.size() < kMaxSharedTexts)
        shared_.insert(text);
}

TProClienteDescricao RouteTable::stored(const TProClienteDescricao& route)
{
    TProClienteDescricao copy = route;
    for (QString* text :
         {&copy.Grupo, &copy.SubGrupo, &copy.Versao, &copy.Descricao, &copy.Propriedades,
          &copy.Dominio, &copy.Metodos, &copy.Eventos, &copy.RouterID})
        share(*text);
    return copy;
}

RouteTable::Handle RouteTable::append(const TProClienteDescricao& route)
{
    // Numbers are not reused, even after clear(), so an old handle cannot come to mean a newer
    // route.
    const Handle handle = next_++;
    const auto it = routes_.emplace(handle, stored(route)).first;
    indexRoute(handle, it->second);
    return handle;
}

void RouteTable::replace(Handle handle, const TProClienteDescricao& route)
{
    const auto it = routes_.find(handle);
    if (it == routes_.end())
        return;
    // Must run before the overwrite, because the old texts are the keys under which the handle is
    // filed.
    unindexRoute(handle, it->second);
    it->second = stored(route);
    indexRoute(handle, it->second);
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
    shared_.clear();
    byId_.clear();
    byInstance_.clear();
    byRouterId_.clear();
}

RouteTable::Handle RouteTable::firstById(const QString& id) const
{
    const auto it = byId_.constFind(id);
    return it == byId_.constEnd() ? npos : it->front();
}

RouteTable::Handle RouteTable::lastById(const QString& id) const
{
    const auto it = byId_.constFind(id);
    return it == byId_.constEnd() ? npos : it->back();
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
    return routedThroughARouter(routerId) ? lookup(byRouterId_, routerId) : QList<Handle>();
}

QList<RouteTable::Handle> RouteTable::withInstanceOrId(const QString& name) const
{
    const QList<Handle> byInstance = withInstance(name);
    const QList<Handle> byId = withId(name);
    QList<Handle> merged;
    merged.reserve(byInstance.size() + byId.size());
    // Both inputs must be ascending. {2, 5} by instance and {5, 7} by ID give {2, 5, 7}: a route
    // matching both ways appears once.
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
