#include "service/messages/ServiceTypes.h"

#include <array>

namespace vardeck {
namespace {

template <typename E, std::size_t N>
QString nameOf(E value, const std::array<const char*, N>& names)
{
    const auto index = static_cast<std::size_t>(value);
    return index < N ? QString::fromLatin1(names[index]) : QString();
}

constexpr std::array<const char*, 4> kLogTypeNames{"ltInfo", "ltError", "ltStatus", "ltWarning"};
constexpr std::array<const char*, 3> kComunicationTypeNames{"ctApenasPontoAPonto", "ctParaTodos",
                                                            "ctMaiorDisponibilidade"};
constexpr std::array<const char*, 2> kTipoConexaoNames{"tcMaster", "tcSlave"};
constexpr std::array<const char*, 4> kStatusServicoNames{"ssIndefinido", "ssServicoParado",
                                                         "ssConectando", "ssConectado"};

}  // namespace

QString enumName(TLogType value)
{
    return nameOf(value, kLogTypeNames);
}

QString enumName(TComunicationType value)
{
    return nameOf(value, kComunicationTypeNames);
}

QString enumName(TTipoConexao value)
{
    return nameOf(value, kTipoConexaoNames);
}

QString enumName(TStatusServico value)
{
    return nameOf(value, kStatusServicoNames);
}

std::optional<TComunicationType> comunicationTypeFromName(QStringView name)
{
    for (std::size_t i = 0; i < kComunicationTypeNames.size(); ++i) {
        if (name.compare(QLatin1String(kComunicationTypeNames[i]), Qt::CaseInsensitive) == 0)
            return static_cast<TComunicationType>(i);
    }
    return std::nullopt;
}

}  // namespace vardeck
