// Lookup fields: the table registers each with its lookup groups (TGruposLookup) and gives
// the key fields a handler, so that a key typed refreshes only the groups that depend on it.

#include "framework/data/table/TTB.h"
#include "platform/dataset/Field.h"

namespace zol {

void TTB::registraLookup(platform::Field& campo, const TSatrib& atributo)
{
    const int numero = FLookups.registra(campo.fieldName(), atributo);
    for (const TSLookupSAtrib& ligacao : atributo.CamposLookup) {
        // A key field made after the lookup field has no handler: it refreshes nothing.
        if (platform::Field* chave = findField(ligacao.CampoPai)) {
            chave->setTag(numero);
            chave->onValidate = [this](platform::Field& f) { validaChave(f); };
        }
    }
}

void TTB::validaChave(platform::Field& campo)
{
    if (campo.fieldName().toUpper() == QLatin1String("COD_EMPRESA") &&
        state() == platform::DataSetState::Insert)
        return;
    for (int grupo : FLookups.gruposDaChave(campo.fieldName()))
        preencheLookups(grupo, grupo);
}

void TTB::DoOnCalcFields_validate(int Xtag)
{
    if (Xtag == 0)
        preencheLookups(1, FLookups.total());
    else
        preencheLookups(Xtag, Xtag);
}

// Lookups are data fields: they can be filled while a record is being edited, never in
// the middle of a calculation, where only calculated fields take values (the dataset
// refuses the write, and a grid's calculation of every row shown would fail).
void TTB::doOnCalcFields()
{
    platform::ClientDataSet::doOnCalcFields();
}

// A fill asked for while the table browses or calculates, of one group as of all, does
// nothing: the lookups are stored columns that already hold their copies, and writing one
// there would need the row put in edit (so marked changed) or fail.
void TTB::preencheLookups(int de, int ate)
{
    const platform::DataSetState estado = state();
    if (estado != platform::DataSetState::Edit && estado != platform::DataSetState::Insert)
        return;
    if (FIgnoraCalcFields)
        return;
    const bool antes = FIsPreenchendoLookup;
    FIsPreenchendoLookup = true;
    struct Restaura {
        bool& flag;
        bool valor;
        ~Restaura() { flag = valor; }
    } restaura{FIsPreenchendoLookup, antes};
    for (int numero = std::max(de, 1); numero <= ate && numero <= FLookups.total(); ++numero)
        FLookups.preenche(numero, *xSqlQueryTmp, *this, TabelaSemDB());
}

void TTB::Refresh()
{
    // Lookup values are read again every time a key changes: there is no cached copy to drop.
}

}  // namespace zol
