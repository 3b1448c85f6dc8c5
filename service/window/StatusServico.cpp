#include "service/window/StatusServico.h"

namespace vardeck {

QString enumName(TStatusServico value)
{
    switch (value) {
        case ssIndefinido:
            return QStringLiteral("ssIndefinido");
        case ssServicoParado:
            return QStringLiteral("ssServicoParado");
        case ssConectando:
            return QStringLiteral("ssConectando");
        case ssConectado:
            return QStringLiteral("ssConectado");
    }
    return QString::number(static_cast<int>(value));
}

}  // namespace vardeck
