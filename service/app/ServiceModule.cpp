#include "service/app/ServiceModule.h"

#include "service/datamodule/DataModule.h"
#include "service/runtime/RegisterLog.h"

namespace vardeck {

ServiceHost::ServiceHost(const ServiceFiles& files)
{
    TRegisterLog::i()->SetProperties(nullptr, files.LogFolder, QStringLiteral("ZOLRouter"), 30);
    dm_ = std::make_unique<Tdm>(files);
}

ServiceHost::~ServiceHost()
{
    dm_.reset();
    TRegisterLog::myFree();
}

void ServiceHost::IniciarServicoWindows()
{
    TRegisterLog::i()->Log(QStringLiteral("Iniciando serviço..."), clBlack);
    dm_->IniciarModulo();
}

void ServiceHost::PararServicoWindows()
{
    TRegisterLog::i()->Log(QStringLiteral("Parando serviço..."), clRed);
    dm_->PararModulo();
}

}  // namespace vardeck
