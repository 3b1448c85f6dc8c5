#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <vector>

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Windows1252.h"

class QWidget;

namespace platform {
class IniFile;
}

// The framework for database desktop applications: function library, data access and user
// interface share this namespace, so that the library's short routine names (Left, Empty,
// IIF ...) never meet another library's.
namespace zol {

using platform::Currency;
using platform::FormatSettings;
using platform::formatSettings;
using platform::TDateTime;

// An 8-bit text: one byte per character, Windows-1252. Used where bytes must match what
// other programs wrote (scrambled passwords, Base64 of 8-bit texts).
using AnsiString = QByteArray;

inline AnsiString toAnsi(QStringView text)
{
    return platform::toWindows1252(text);
}
inline QString fromAnsi(QByteArrayView bytes)
{
    return platform::fromWindows1252(bytes);
}

// A colour as the framework stores it: 0x00BBGGRR, or a system colour (negative: the
// high byte 0xFF and the index of the system element in the low byte).
using TColor = qint32;
inline constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clInfoText = clSystemColor | 23;
inline constexpr TColor clInfoBk = clSystemColor | 24;

// The database kind; stored and shown as its name ("tbInterbase" ...).
enum TTipoBanco { tbInterbase, tbMySQL, tbOracle, tbSQLServer, tbODBC };

// The standard result of the library's routines: they set Result first and clear it, with
// msg_retorno, on failure.
struct TRetornoPadrao {
    bool Result = false;
    QString msg_retorno;
    int cod_erro = 0;
    QString Result_string;
    double Result_double = 0;
    int Result_integer = 0;
};

// One agenda entry, filled by scripts.
struct RCDadosAgenda {
    QString Assunto;
    bool Lembrete = false;
    int CodEmpresa = 0;
    QString TabelaLink;
    QString ChavePrimaria;
    QString DescricaoTabelaLink;
    int concluido = 0;
};

using TForms = std::vector<QWidget*>;

// The grid's image list, which the library's globals point to.
class TImageList;

}  // namespace zol
