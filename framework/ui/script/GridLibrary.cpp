#include "framework/ui/script/GridLibrary.h"

#include "framework/library/Exception.h"
#include "framework/ui/grid/GridTypes.h"
#include "framework/ui/grid/QEPcxGrid.h"

namespace zol {
namespace {

TQEPcxGrid& grade(QObject* objeto)
{
    auto* grid = qobject_cast<TQEPcxGrid*>(objeto);
    if (!grid)
        throw Exception(QStringLiteral("O objeto não é uma grade"));
    return *grid;
}

}  // namespace

void TatQEPcxGridLibrary::Init(ScriptEngine& engine)
{
    const QMetaObject& tipo = TQEPcxGrid::staticMetaObject;
    engine.DefineObjectMethod(tipo, QStringLiteral("ExportGridData"), QString(), false,
                              [](QObject* self, const QVariantList&) {
                                  grade(self).ExportGridData();
                                  return QVariant();
                              });
    // Scripts add a column always within a view update.
    engine.DefineObjectMethod(
        tipo, QStringLiteral("CriaCampo"),
        QStringLiteral(
            "pNomeCampo: string; pCarregarPropriedades: boolean = true; pView: integer = 0"),
        false, [](QObject* self, const QVariantList& a) {
            grade(self).CriaCampo(a[0].toString(), a[1].toBool(), a[2].toInt(), true);
            return QVariant();
        });
    engine.DefineObjectMethod(tipo, QStringLiteral("RemoverCampo"),
                              QStringLiteral("pNomeCampo: string; pView: integer = 0"), false,
                              [](QObject* self, const QVariantList& a) {
                                  grade(self).RemoverCampo(a[0].toString(), a[1].toInt());
                                  return QVariant();
                              });
    engine.DefineObjectMethod(tipo, QStringLiteral("SelectedRecordCount"), QString(), true,
                              [](QObject* self, const QVariantList&) {
                                  return QVariant(grade(self).SelectedRecordCount());
                              });
    engine.DefineObjectMethod(tipo, QStringLiteral("GetValueField"),
                              QStringLiteral("pPosicaoRegistro: Integer; pNomeColuna:String"), true,
                              [](QObject* self, const QVariantList& a) {
                                  return grade(self).GetValueField(a[0].toInt(), a[1].toString());
                              });
    engine.DefineConstant(QStringLiteral("nbNavegacao"), int(nbNavegacao));
    engine.DefineConstant(QStringLiteral("nbCRUD"), int(nbCRUD));
    engine.DefineConstant(QStringLiteral("nbDefinidoView"), int(nbDefinidoView));
    engine.DefineConstant(QStringLiteral("nbNenhum"), int(nbNenhum));
    engine.DefineConstant(QStringLiteral("nbSomenteEdicao"), int(nbSomenteEdicao));
    engine.DefineConstant(QStringLiteral("cstUltimaVisao"), TQEPcxGrid::cstUltimaVisao);
    engine.DefineConstant(QStringLiteral("WM_RESTOREFINDPANEL"), 0x401);
}

}  // namespace zol
