#pragma once

#include <QObject>
#include <QString>

#include "framework/ui/script/TableComponents.h"

namespace zol {

// A data source that a screen owns under a name, so that user-defined fields and scripts
// find it among the screen's components ("FMClientes.DSClientes").
class DataSourceComponent : public TDSComponente {
    Q_OBJECT
public:
    explicit DataSourceComponent(const QString& nome, QObject* owner = nullptr,
                                 platform::DataSet* dataSet = nullptr)
        : TDSComponente(nome, owner, dataSet)
    {
    }
};

}  // namespace zol
