/*
 * Turns Qt events and two kinds of application callbacks into calls to a script's handler.
 * EventoRecebido makes an installer that puts an event filter on the object and returns the
 * function that takes it off again. The other two functions build a callback that runs the script
 * first and then the handler there was before. Arguments travel in a QVariantlist that the
 * script's call may change in place, so whatever must come back is read from the list after the
 * call.
 */
#include "framework/ui/script/ScriptEvents.h"

#include <QFocusEvent>
#include <QWidget>

#include "framework/ui/dataaware/TBSupport.h"
#include "framework/ui/script/TableComponents.h"

namespace zol {
namespace {

// Watches one kind of event of one object for the script's handler; it lives as the
// object's child until the handler is taken off, which the handler itself may do while
// the watch runs it.
class FiltroDeEvento : public QObject {
public:
    FiltroDeEvento(QObject& alvo, QEvent::Type tipo, QVariantList extras,
                   ScriptEngine::EventCall chamada,
                   std::function<bool(QObject*, QEvent*, const QVariantList&)> depois)
        : QObject(&alvo),
          m_tipo(tipo),
          m_extras(std::move(extras)),
          m_chamada(std::move(chamada)),
          m_depois(std::move(depois))
    {
        alvo.installEventFilter(this);
    }

    void desliga()
    {
        // The filter comes off at once, so no further event reaches the script, but deletion waits
        // for the event loop: eventFilter may still be running and reads m_depois after the
        // script's call returns.
        parent()->removeEventFilter(this);
        deleteLater();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != parent() || event->type() != m_tipo)
            return false;
        // A control is entered and left as the TB controls are.
        if (auto* controle = qobject_cast<QWidget*>(watched);
            controle && (m_tipo == QEvent::FocusIn || m_tipo == QEvent::FocusOut) &&
            !entraOuSai(*controle, *static_cast<QFocusEvent*>(event)))
            return false;
        // The object is argument 0 and the extras follow from 1, in the order of the parameters
        // declared for the event. `m_depois` gets the same list after the script has changed it.
        // Returning true stops the event before the object handles it; without `m_depois` it
        // always goes on.
        QVariantList argumentos{QVariant::fromValue(watched)};
        argumentos << m_extras;
        m_chamada(argumentos);
        return m_depois && m_depois(watched, event, argumentos);
    }

private:
    QEvent::Type m_tipo;
    QVariantList m_extras;
    ScriptEngine::EventCall m_chamada;
    std::function<bool(QObject*, QEvent*, const QVariantList&)> m_depois;
};

}  // namespace

ScriptEngine::EventInstall EventoRecebido(
    QEvent::Type tipo, QVariantList argumentosExtras,
    std::function<bool(QObject* self, QEvent* evento, const QVariantList& argumentos)> depois)
{
    return [tipo, argumentosExtras, depois](QObject* self, ScriptEngine::EventCall chamada) {
        // The filter is a child of the object and dies with it, so the removal function holds a
        // guarded pointer and does nothing once the filter is gone.
        QPointer<FiltroDeEvento> filtro =
            new FiltroDeEvento(*self, tipo, argumentosExtras, std::move(chamada), depois);
        return std::function<void()>([filtro] {
            if (filtro)
                filtro->desliga();
        });
    };
}

TAntesInicarPesquisa AntesInicarPesquisaDoScript(ScriptEngine::EventCall chamada,
                                                 TAntesInicarPesquisa anterior)
{
    return
        [chamada, anterior](QObject* Sender, const QString& pNomeCampo, QString& pFiltroAdicional) {
            QVariantList argumentos{QVariant::fromValue(Sender), pNomeCampo, pFiltroAdicional};
            chamada(argumentos);
            // Index 2 is the "var" parameter. It is read back before the earlier handler runs, so
            // that handler receives the script's filter and can still change it.
            pFiltroAdicional = argumentos[2].toString();
            if (anterior)
                anterior(Sender, pNomeCampo, pFiltroAdicional);
        };
}

TUserButtom1 UserButtomDoScript(ScriptEngine::EventCall chamada, TUserButtom1 anterior)
{
    return [chamada, anterior](QObject* Sender, platform::DataSet* LookupTable) {
        // ObjetoDoDataSet is called only with both a table and a sender. Otherwise the table
        // itself is passed if it is a QObject, and a null table gives the script a null object.
        // The earlier handler still receives the original LookupTable.
        QObject* tabela = LookupTable && Sender ? ObjetoDoDataSet(LookupTable, Sender)
                                                : dynamic_cast<QObject*>(LookupTable);
        QVariantList argumentos{QVariant::fromValue(Sender), QVariant::fromValue(tabela)};
        chamada(argumentos);
        if (anterior)
            anterior(Sender, LookupTable);
    };
}

}  // namespace zol
