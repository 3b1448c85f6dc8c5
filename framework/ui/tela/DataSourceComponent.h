#pragma once

#include <QObject>
#include <QString>

#include "framework/data/DS.h"

namespace zol {

// A data source that a screen owns under a name, so that user-defined fields and scripts
// find it among the screen's components ("FMClientes.DSClientes").
class DataSourceComponent : public QObject, public TDS {
    Q_OBJECT
public:
    explicit DataSourceComponent(const QString& nome, QObject* owner = nullptr,
                                 platform::DataSet* dataSet = nullptr)
        : QObject(owner), TDS(dataSet)
    {
        setObjectName(nome);
    }
};

}  // namespace zol
