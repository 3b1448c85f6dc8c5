#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace platform {

// The process's regional settings. The system is Brazilian: every routine that formats or
// reads numbers and dates uses these pt-BR values, and nothing touches the C or Qt locale.
struct FormatSettings {
    QChar decimalSeparator;
    QChar thousandSeparator;
    QChar dateSeparator;
    QChar timeSeparator;
    QString shortDateFormat;
    QString longDateFormat;
    QString shortTimeFormat;
    QString longTimeFormat;
    QString timeAMString;
    QString timePMString;
    QString currencyString;
    int currencyDecimals = 2;
    QStringList shortMonthNames;  // 12 entries, January first
    QStringList longMonthNames;
    QStringList shortDayNames;  // 7 entries, Sunday first
    QStringList longDayNames;
    int twoDigitYearCenturyWindow = 50;
};

const FormatSettings& formatSettings();

}  // namespace platform
