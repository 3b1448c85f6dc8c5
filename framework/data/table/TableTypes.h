#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <utility>

namespace platform {
class ClientDataSet;
class DataSet;
class Field;
}  // namespace platform

class QObject;

namespace zol {

// Which statement the table's SQL builder makes.
enum TTipoSql { TSInsert, TSUpdate, TSSql, TSDelete };

// The values of a condition's placeholders, by name (without the ":").
using TValoresCondicao = QList<std::pair<QString, QVariant>>;

// How Apaga asks before deleting.
enum TTipoMensagem { tmsgInfo, tmsgConfirmacao, tmsgConfirmacao2 };

// A detail table registered with its master; XAplicaUpdates keeps the detail's own
// apply-on-post switch while the master is being edited.
struct TTabelaRelaciona {
    platform::ClientDataSet* Tabela = nullptr;
    QString XMasterFields;
    bool XAplicaUpdates = false;
};

// One lookup field of a table, as its dictionary field describes it, with the values of its
// last fill: the key values it looked for and the value it received (a field that returns
// several columns takes the first, and valor_retorno lists them all).
struct TLookupList {
    QString nomeCampo;  // the field of this table
    QString sql;        // the select that fills it (and the rest of its group)
    QVariant valor_pesquisado;
    QVariant valor_retorno;
    QString Nome_arquivo;    // the looked-up table
    QString Indice;          // its fields the keys are compared with, ";"-separated
    QString Relacionamento;  // this table's key fields, ";"-separated
    QString CamposRetorno;   // the looked-up column(s), ";"-separated
    std::array<QString, 101> XCamposRetorno;  // CamposRetorno, one per item
    int XNumeroCampos = 0;                    // items of XCamposRetorno in use
    QString xwhere;                           // the condition, one ":key" per key field
};

using TFieldChangeEvent = std::function<void(platform::DataSet& DataSet, platform::Field& Field)>;
// The search window's two user buttons; LookupTable is always null.
using TUserButtom1 = std::function<void(QObject* Sender, platform::DataSet* LookupTable)>;
using TUserButtom2 = TUserButtom1;
using TDepoisIncremento = std::function<void(int Incremento)>;

}  // namespace zol
