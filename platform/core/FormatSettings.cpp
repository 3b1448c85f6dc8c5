#include "platform/core/FormatSettings.h"

namespace platform {

const FormatSettings& formatSettings()
{
    static const FormatSettings settings = [] {
        FormatSettings s;
        s.decimalSeparator = QChar(',');
        s.thousandSeparator = QChar('.');
        s.dateSeparator = QChar('/');
        s.timeSeparator = QChar(':');
        s.shortDateFormat = QStringLiteral("dd/mm/yyyy");
        s.longDateFormat = QStringLiteral("dddd, d' de 'mmmm' de 'yyyy");
        s.shortTimeFormat = QStringLiteral("hh:nn");
        s.longTimeFormat = QStringLiteral("hh:nn:ss");
        s.currencyString = QStringLiteral("R$");
        s.shortMonthNames = {"jan", "fev", "mar", "abr", "mai", "jun",
                             "jul", "ago", "set", "out", "nov", "dez"};
        s.longMonthNames = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                            "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
        s.shortDayNames = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
        s.longDayNames = {"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                          "quinta-feira", "sexta-feira",   "sábado"};
        return s;
    }();
    return settings;
}

}  // namespace platform
