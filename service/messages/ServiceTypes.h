#pragma once

#include <QString>
#include <optional>

namespace vardeck {

// The service's enumerations. Their value names travel as texts (message fields, log
// lines), so each has a name function; the ordinals are never written anywhere.

enum TLogType { ltInfo, ltError, ltStatus, ltWarning };

enum TComunicationType { ctApenasPontoAPonto, ctParaTodos, ctMaiorDisponibilidade };

enum TTipoConexao { tcMaster, tcSlave };

enum TStatusServico { ssIndefinido, ssServicoParado, ssConectando, ssConectado };

QString enumName(TLogType value);
QString enumName(TComunicationType value);
QString enumName(TTipoConexao value);
QString enumName(TStatusServico value);

// Looks a communication type up by its value name, letter case ignored.
std::optional<TComunicationType> comunicationTypeFromName(QStringView name);

}  // namespace vardeck
