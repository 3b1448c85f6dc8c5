#pragma once

#include <QString>
#include <functional>

namespace platform {
class ClientDataSet;
class DataSet;
class Field;
}  // namespace platform

class QObject;

namespace zol {

// Which statement the table's SQL builder makes.
enum TTipoSql { TSInsert, TSUpdate, TSSql, TSDelete };

// How Apaga asks before deleting.
enum TTipoMensagem { tmsgInfo, tmsgConfirmacao, tmsgConfirmacao2 };

// A detail table registered with its master; XAplicaUpdates keeps the detail's own
// apply-on-post switch while the master is being edited.
struct TTabelaRelaciona {
    platform::ClientDataSet* Tabela = nullptr;
    QString XMasterFields;
    bool XAplicaUpdates = false;
};

using TFieldChangeEvent = std::function<void(platform::DataSet& DataSet, platform::Field& Field)>;
// The search window's two user buttons; LookupTable is always null.
using TUserButtom1 = std::function<void(QObject* Sender, platform::DataSet* LookupTable)>;
using TUserButtom2 = TUserButtom1;
using TDepoisIncremento = std::function<void(int Incremento)>;

}  // namespace zol
