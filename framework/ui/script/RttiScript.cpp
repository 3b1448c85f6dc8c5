/*
 * Publishes four routines to scripts, each as a name, a Pascal-style parameter text and a lambda
 * that unpacks the argument list and forwards to the function in Rtti.h. The engine checks and
 * converts the arguments by that text first, so the indexes a lambda uses must follow the order
 * declared there.
 */
#include "framework/ui/script/RttiScript.h"

#include "framework/ui/script/Rtti.h"

namespace zol {

void TatzolRTTIScriptLibrary::Init(ScriptEngine& engine)
{
    engine.DefineMethod(
        QStringLiteral("CriarComponente"),
        QStringLiteral("pOnwer: TComponent; PClasse: string; pNome: String; pParent: string"),
        false, [](const QVariantList& a) {
            CriarComponente(a[0].value<QObject*>(), a[1].toString(), a[2].toString(),
                            a[3].toString());
            return QVariant();
        });
    // The lambda refers to the engine that stores it, so the reference holds for as long as
    // scripts can call the routine.
    engine.DefineMethod(
        QStringLiteral("SetarPropriedade"),
        QStringLiteral("pParentForm: TForm; pObjeto: String; pPropriedade: string; pValor: string"),
        false, [&engine](const QVariantList& a) {
            SetarPropriedade(engine, a[0].value<QObject*>(), a[1].toString(), a[2].toString(),
                             a[3].toString());
            return QVariant();
        });
    engine.DefineMethod(
        QStringLiteral("ExecutarMetodo"),
        QStringLiteral(
            "pFormPrincipal: TForm; MethodName: string; pComponent: string; Args: String"),
        true, [&engine](const QVariantList& a) {
            const QVariant valor = ExecutarMetodo(engine, a[0].value<QObject*>(), a[1].toString(),
                                                  a[2].toString(), a[3].toString());
            // Scripts get the wrapper even when the method gave nothing: IsEmpty tells that case
            // apart, and the As functions choose the type to read.
            return QVariant::fromValue<QObject*>(new TValueWrapper(valor));
        });
    engine.DefineMethod(QStringLiteral("ValorPropriedade"),
                        QStringLiteral("pParentForm: TForm; pObjeto: String; Propriedade: string"),
                        true, [&engine](const QVariantList& a) {
                            return QVariant(ValorPropriedade(engine, a[0].value<QObject*>(),
                                                             a[1].toString(), a[2].toString()));
                        });
}

}  // namespace zol
