#include "platform/skins/SkinRegistry.h"

#include <QApplication>
#include <QList>
#include <mutex>

namespace platform {
namespace {

struct Registry {
    std::mutex mutex;
    QList<Skin> skins;
};

Registry& registry()
{
    static Registry r;
    return r;
}

qsizetype indexOf(const QList<Skin>& skins, const QString& name)
{
    for (qsizetype k = 0; k < skins.size(); ++k)
        if (skins[k].Name.compare(name, Qt::CaseInsensitive) == 0)
            return k;
    return -1;
}

}  // namespace

void SkinRegistry::registerSkin(Skin skin)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const qsizetype k = indexOf(r.skins, skin.Name);
    if (k >= 0)
        r.skins[k] = std::move(skin);
    else
        r.skins.append(std::move(skin));
}

bool SkinRegistry::unregisterSkin(const QString& name)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const qsizetype k = indexOf(r.skins, name);
    if (k < 0)
        return false;
    r.skins.removeAt(k);
    return true;
}

std::optional<Skin> SkinRegistry::find(const QString& name)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const qsizetype k = indexOf(r.skins, name);
    if (k < 0)
        return std::nullopt;
    return r.skins[k];
}

QStringList SkinRegistry::names()
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    QStringList result;
    for (const Skin& skin : r.skins)
        result.append(skin.Name);
    return result;
}

void SkinRegistry::apply(QApplication& application, const QString& name)
{
    const std::optional<Skin> skin = find(name);
    if (!skin)
        throw SkinError(QStringLiteral("Skin \"%1\" não registrada").arg(name).toStdString());
    application.setPalette(skin->Palette);
    application.setStyleSheet(skin->StyleSheet);
}

}  // namespace platform
