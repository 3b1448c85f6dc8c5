#include "service/app/ServiceModule.h"

#include "service/datamodule/DataModule.h"
#include "service/router/RouterProtocol.h"

namespace vardeck {
namespace {

class TdmControl : public DataModuleControl {
public:
    explicit TdmControl(const ServiceFiles& files) : dm_(files) {}

    TStatusServico StatusServico() const override { return dm_.StatusServico(); }
    void IniciarModulo() override { dm_.IniciarModulo(); }
    void PararModulo() override { dm_.PararModulo(); }
    void ZerarTodasRotas() override { dm_.RouterProtocol().ZerarTodasRotas(); }
    void RequisitarRotas() override { dm_.RouterProtocol().RequisitarRotas(); }
    void ResetarTimerThread() override { dm_.RouterProtocol().ResetarTimerThread(); }
    void ResetarClients() override { dm_.RouterProtocol().ResetarClients(); }

private:
    Tdm dm_;
};

}  // namespace

DataModuleFactory TdmFactory(const ServiceFiles& files)
{
    return [files]() -> std::unique_ptr<DataModuleControl> {
        return std::make_unique<TdmControl>(files);
    };
}

}  // namespace vardeck
