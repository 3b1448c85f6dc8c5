#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "framework/data/table/TableTypes.h"
#include "framework/ui/fields/SearchEvents.h"
#include "framework/ui/script/ScriptEngine.h"

namespace zol {

// Ways of putting a script's handler on an object's event (ScriptEngine::DefineObjectEvent),
// for the three kinds of events the application's objects raise.

namespace detalhe {

// The value a handler member holds while a script handles the event: the script's call in
// front of the handler there was. Taken off, it only passes the event on to that handler,
// so what was put on after it (another engine's handler, one the screen assigned) stays.
template <class Handler>
struct ChamadaDoScript;
template <class R, class... A>
struct ChamadaDoScript<std::function<R(A...)>> {
    struct Estado {
        std::function<R(A...)> comScript;  // the script's call, then the handler there was
        std::function<R(A...)> anterior;
        bool ligada = true;
    };
    std::shared_ptr<Estado> estado;

    R operator()(A... argumentos) const
    {
        // The handler may take itself off, or put another in its place, while it runs: the
        // member's value this is goes then, so what runs is held here until it returns.
        const std::shared_ptr<Estado> vivo = estado;
        if (vivo->ligada)
            return vivo->comScript(std::forward<A>(argumentos)...);
        if (vivo->anterior)
            return vivo->anterior(std::forward<A>(argumentos)...);
        return R();
    }
};

// Takes the script's calls that are off from the top of a handler member, so handlers put
// on and taken off again do not pile up there.
template <class Handler>
void DescartaDesligadas(Handler& membro)
{
    while (auto* topo = membro.template target<ChamadaDoScript<Handler>>()) {
        if (topo->estado->ligada)
            return;
        Handler anterior = topo->estado->anterior;  // copied: the assignment frees `topo`
        membro = std::move(anterior);
    }
}

}  // namespace detalhe

// A handler member of the object's class (a std::function the screen assigns): the
// script's handler goes in front of the one the screen had, which still runs after it.
// `encadeia` makes the member's new value from the script's call and the handler there was.
// Taking it off switches it off; the member gets the handler there was back only while
// nothing was put on after it.
template <class T, class Handler>
ScriptEngine::EventInstall EventoDeMembro(
    Handler T::*membro, std::function<Handler(ScriptEngine::EventCall, Handler)> encadeia)
{
    using Chamada = detalhe::ChamadaDoScript<Handler>;
    return [membro, encadeia](QObject* self, ScriptEngine::EventCall chamada) {
        T* objeto = dynamic_cast<T*>(self);
        auto estado = std::make_shared<typename Chamada::Estado>();
        estado->anterior = objeto->*membro;
        estado->comScript = encadeia(std::move(chamada), estado->anterior);
        objeto->*membro = Chamada{estado};
        return std::function<void()>([vivo = QPointer<QObject>(self), objeto, membro, estado] {
            estado->ligada = false;
            if (vivo)
                detalhe::DescartaDesligadas(objeto->*membro);
        });
    };
}

// An event's argument as the script's handler receives it: an object, or the value.
template <class X>
QVariant ParaScript(X&& valor)
{
    using U = std::remove_cvref_t<X>;
    if constexpr (std::is_pointer_v<U> && std::is_base_of_v<QObject, std::remove_pointer_t<U>>)
        return QVariant::fromValue<QObject*>(valor);
    else if constexpr (std::is_base_of_v<QObject, U>)
        return QVariant::fromValue<QObject*>(&valor);
    else
        return QVariant::fromValue(valor);
}

// A handler member whose arguments the script only reads (no in/out ones): they go to the
// script's handler as they are, then to the handler there was.
template <class T, class C, class... A>
ScriptEngine::EventInstall EventoDeMembro(std::function<void(A...)> C::*membro)
{
    using Handler = std::function<void(A...)>;
    return EventoDeMembro<T, Handler>(
        membro, [](ScriptEngine::EventCall chamada, Handler anterior) -> Handler {
            return [chamada, anterior](A... argumentos) {
                QVariantList valores{ParaScript(argumentos)...};
                chamada(valores);
                if (anterior)
                    anterior(argumentos...);
            };
        });
}

// A signal of the toolkit (a button's clicked): the script's handler is one more receiver,
// after those connected before it. The handler receives the object alone (Sender), not the
// signal's arguments.
template <class T, class... Sinal>
ScriptEngine::EventInstall EventoDeSinal(void (T::*sinal)(Sinal...))
{
    return [sinal](QObject* self, ScriptEngine::EventCall chamada) {
        const QMetaObject::Connection ligacao =
            QObject::connect(static_cast<T*>(self), sinal, self, [self, chamada](Sinal...) {
                QVariantList argumentos{QVariant::fromValue(self)};
                chamada(argumentos);
            });
        return std::function<void()>([ligacao] { QObject::disconnect(ligacao); });
    };
}

// An event the object receives (shown, closed, focus in or out): the script's handler runs
// before the object's own handling; `depois` reads back what the handler changed (the
// close action) and may accept or refuse the event.
ScriptEngine::EventInstall EventoRecebido(
    QEvent::Type tipo, QVariantList argumentosExtras = {},
    std::function<bool(QObject* self, QEvent* evento, const QVariantList& argumentos)> depois = {});

TAntesInicarPesquisa AntesInicarPesquisaDoScript(ScriptEngine::EventCall chamada,
                                                 TAntesInicarPesquisa anterior);
TUserButtom1 UserButtomDoScript(ScriptEngine::EventCall chamada, TUserButtom1 anterior);

// The dictionary searches' events, raised alike by the field-bound control and the grid:
// before a search (the script may give back an extra filter) and after each value copied.
template <class T>
void DefineEventosDePesquisa(ScriptEngine& engine)
{
    engine.DefineObjectEvent(
        T::staticMetaObject, QStringLiteral("OnAntesInicarPesquisa"),
        QStringLiteral("Sender: TObject; pNomeCampo: string; var pFiltroAdicional: string"),
        EventoDeMembro<T, TAntesInicarPesquisa>(&T::OnAntesInicarPesquisa,
                                                &AntesInicarPesquisaDoScript));
    engine.DefineObjectEvent(
        T::staticMetaObject, QStringLiteral("OnDepoisPesquisa"),
        QStringLiteral("Sender: TObject; pNomeCampo: string; pValorRetorno: string"),
        EventoDeMembro<T>(&T::OnDepoisPesquisa));
}

// A search window's user buttons, handed over by a table and by the code look-up edit.
template <class T>
void DefineEventosUserButtom(ScriptEngine& engine)
{
    for (auto [nome, membro] :
         {std::pair{"UserButtom1", &T::UserButtom1}, {"UserButtom2", &T::UserButtom2}})
        engine.DefineObjectEvent(T::staticMetaObject, QString::fromLatin1(nome),
                                 QStringLiteral("Sender: TObject; LookupTable: TObject"),
                                 EventoDeMembro<T, TUserButtom1>(membro, &UserButtomDoScript));
}

}  // namespace zol
