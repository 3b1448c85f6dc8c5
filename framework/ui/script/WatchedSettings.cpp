#include "framework/ui/script/WatchedSettings.h"

#include <QHash>

namespace zol {
namespace {

// The watches of one object's settings, as its child: they end with it.
class Vigias : public QObject {
public:
    using QObject::QObject;
    QHash<QString, QMetaObject::Connection> porAjuste;
};

Vigias* vigiasDe(QObject* dono, bool cria)
{
    if (!dono) {
        static auto* globais = new Vigias;  // the library's globals, for the whole process
        return globais;
    }
    for (QObject* filho : dono->children())
        if (auto* vigias = dynamic_cast<Vigias*>(filho))
            return vigias;
    return cria ? new Vigias(dono) : nullptr;
}

// Read while `objeto` is destroyed, when its owners are still set.
bool pertenceA(const QObject* objeto, const QObject* dono)
{
    for (const QObject* o = objeto; o; o = o->parent())
        if (o == dono)
            return true;
    return false;
}

}  // namespace

void VigiaAjuste(QObject* dono, const QString& nome, QObject* objeto, std::function<void()> limpa)
{
    Vigias* vigias = vigiasDe(dono, objeto != nullptr);
    if (!vigias)
        return;
    QObject::disconnect(vigias->porAjuste.take(nome));
    if (!objeto)
        return;
    vigias->porAjuste.insert(
        nome, QObject::connect(objeto, &QObject::destroyed, vigias,
                               [vigias, nome, objeto, dono, limpa = std::move(limpa)] {
                                   vigias->porAjuste.remove(nome);
                                   if (!pertenceA(objeto, dono))
                                       limpa();
                               }));
}

}  // namespace zol
