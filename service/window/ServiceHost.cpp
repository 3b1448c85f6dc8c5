#include "service/window/ServiceHost.h"

#include <stdexcept>

namespace vardeck {

ServiceHost::ServiceHost(const ServiceFiles& files, const DataModuleFactory& createDataModule,
                         LogEchoTarget* echoTarget)
    : files_(files)
{
    TRegisterLog::i()->SetProperties(echoTarget, files_.LogFolder, kLogFileName, kLogFilesKept);
    try {
        if (createDataModule)
            dm_ = createDataModule();
        if (!dm_)
            throw std::logic_error("ServiceHost: no data module");
    } catch (...) {
        // The echo target may not outlive this failure.
        TRegisterLog::i()->SetProperties(nullptr, files_.LogFolder, kLogFileName, kLogFilesKept);
        throw;
    }
}

ServiceHost::~ServiceHost()
{
    TRegisterLog::i()->SetProperties(nullptr, files_.LogFolder, kLogFileName, kLogFilesKept);
    dm_.reset();  // its last lines still reach the file
    TRegisterLog::myFree();
}

void ServiceHost::IniciarServico()
{
    TRegisterLog::i()->Log(QStringLiteral("Iniciando serviço..."), clBlack);
    dm_->IniciarModulo();
}

void ServiceHost::PararServico()
{
    TRegisterLog::i()->Log(QStringLiteral("Parando serviço..."), clRed);
    dm_->PararModulo();
}

}  // namespace vardeck
