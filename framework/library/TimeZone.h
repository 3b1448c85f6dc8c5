#pragma once

#include <QString>

namespace zol {

// The UTC offset of a company ("-03:00") from its state code and the daylight-saving
// switch of its company row (1: daylight saving in force). The states of the UTC-3 group
// (PA, AP, MA, TO, GO, PI, CE, RN, PB, PE, AL, SE, BA, MG, ES, RJ, SP, PR, SC, RS; blanks
// around the code ignored) give "-03:00", or "-02:00" in daylight saving; every other
// code gives "-04:00", or "-03:00".
QString FusoHorarioEstado(const QString& estado, int horarioVerao);

}  // namespace zol
