#pragma once

#include <QString>

namespace vardeck {

enum TStatusServico { ssIndefinido, ssServicoParado, ssConectando, ssConectado };

QString enumName(TStatusServico value);

}  // namespace vardeck
