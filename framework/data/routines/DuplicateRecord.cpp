/*
 * Copies the current record of a dataset into a new one in the same dataset. A pending edit is
 * posted first, then the allowed values are gathered into a list, and only then is the new record
 * appended and filled, because appending moves the cursor off the source row.
 */
#include <QVariant>
#include <utility>
#include <vector>

#include "framework/data/QEPConnection.h"
#include "framework/data/routines/DataSetRoutines.h"
#include "framework/data/routines/RecordCopy.h"
#include "framework/data/table/TTB.h"
#include "framework/library/Globals.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

// The destructor switches the controls back on even when the post or a field read throws.
struct ControlsDisabled {
    explicit ControlsDisabled(platform::DataSet& d) : dataSet(d) { dataSet.disableControls(); }
    ~ControlsDisabled() { dataSet.enableControls(); }
    platform::DataSet& dataSet;
};

}  // namespace

void DuplicaRegistro(platform::DataSet& dataSet, const QStringList& camposIgnorados)
{
    std::vector<std::pair<QString, QVariant>> valores;
    {
        ControlsDisabled off(dataSet);
        if (dataSet.state() == platform::DataSetState::Edit ||
            dataSet.state() == platform::DataSetState::Insert) {
            // The position is taken before the post, which may move the cursor. A negative number
            // marks a record with no position yet, looked for at the end.
            const int registro = dataSet.recNo();
            dataSet.post();
            if (registro < 0)
                dataSet.last();
            else if (dataSet.recNo() != registro)
                dataSet.setRecNo(registro);
        }
        const auto* tabela = dynamic_cast<const TTB*>(&dataSet);
        const bool noDicionario = tabela && TQEPConnection::PosTabela(tabela->TabelaSemDB()) >= 0;
        for (platform::Field* f : dataSet.fields()) {
            if (f->fieldKind() != platform::FieldKind::Data)
                continue;
            bool copia = true;
            if (noDicionario) {
                if (const TSatrib* e = atributoDicionario(dataSet, *f))
                    copia = !(e->Tipo.compare(QLatin1String("ftGUID"), Qt::CaseInsensitive) == 0 ||
                              e->BloquearDuplicacao || e->Chave);
            } else {
                // Without a dictionary entry for the table, only the provider key flag decides.
                copia = !f->inKey();
            }
            // The caller's list can only exclude: it never brings back a field refused above.
            for (const QString& ignorado : camposIgnorados)
                if (ignorado.trimmed().compare(f->fieldName(), Qt::CaseInsensitive) == 0)
                    copia = false;
            if (copia)
                valores.emplace_back(f->fieldName(), f->value());
        }
    }
    dataSet.append();
    for (const auto& [nome, valor] : valores)
        dataSet.fieldByName(nome).setValue(valor);
}

}  // namespace zol
