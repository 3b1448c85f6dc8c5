#pragma once

#include <QString>

#include "framework/library/Types.h"

namespace zol {

// Validators of dates, hours and periods typed as bare digits. They never raise and never
// touch the regional settings.
bool VDATA(const QString& texto);      // ddmmyy (19yy) or ddmmyyyy, separators ignored
bool VMES_ANO2(const QString& texto);  // mmyy or mmyyyy
// A valid date typed as six or eight digits that falls in today's year / month / month and
// year.
bool VANO(const QString& texto);
bool VMES(const QString& texto);
bool VMES_ANO1(const QString& texto);
bool VH24(const QString& texto);    // an integer below 24
bool VHM24(const QString& texto);   // hhmm
bool VHMS24(const QString& texto);  // hhmmss
bool VNULO(const QString& texto);   // neither empty nor "0"

// Month names and dates in words from a "dd/mm/yyyy" text. A month that is not a number
// raises the conversion error, one outside 1..12 an error naming it.
QString NomeMes(const QString& data);
QString DATA_EXTENSO(const QString& data);
QString DataAmericana(TDateTime data);  // "mm/dd/yyyy", for SQL filters

int dif(TDateTime data1, TDateTime data2);  // days from data2 to data1, times ignored
int s(TDateTime data1, TDateTime data2);    // a day count on 30-day months
int UtlDiaMes(TDateTime data);              // last day of its month
// Hours from the start to the end (times to the second), times a / b (0 counts as 1),
// rounded to 4 decimals.
double DifHoras(int a, int b, TDateTime dataInicio, TDateTime horaInicio, TDateTime dataFim,
                TDateTime horaFim);

// Hour texts "H:M:S" with any number of digits per part; normalised as "HH:MM:SS".
QString AjustaHoraHMS(const QString& hora);  // 1:75:90 gives 02:16:30
QString HorasParaTexto(double horas);        // 25.5 gives 25:30:00
double TextoParaHoras(const QString& hora);
QString ArrumaHrString(const QString& hora);
QString ConverteFloatTime(double horas);
double ConverteHoraFloat(const QString& hora);
double HoraStringParaFloat(const QString& hora);
QString ConverteDataParaHoraMinuto(double fracaoDia);  // seconds always 00
double ConverteHoraMinutoData(const QString& hora);    // fraction of a day, seconds ignored

}  // namespace zol
