#pragma once

#include <QDateTimeEdit>
#include <QList>
#include <functional>

#include "framework/ui/dataaware/TBFrame.h"
#include "framework/ui/dataaware/TBSupport.h"

class QMenu;
class QToolButton;

namespace zol {

// The date (or date and time) box with a calendar, in the flat look; an empty field shows a
// blank box. The calendar shows week numbers and the day states the screen gives, and its
// year button opens a list of years that starts at 2000.
class TTBData : public QDateTimeEdit, public TBFieldControl, public TBFramedControl {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE setDataField)
    Q_PROPERTY(bool _DataEHora READ _DataEHora WRITE set_DataEHora)
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat)
    Q_PROPERTY(QDateTime Date READ dateTime WRITE setDateTime)
    Q_PROPERTY(bool Blank READ isBlank)

public:
    static constexpr int kPrimeiroAnoPopup = 2000;

    explicit TTBData(QWidget* parent = nullptr);

    // False: "dd/mm/yyyy"; true: "dd/mm/yyyy hh:mm".
    bool _DataEHora() const { return FDataEHora; }
    void set_DataEHora(bool on);
    // The format in the system's pattern language.
    QString DisplayFormat() const;
    bool isBlank() const { return dateTime() == minimumDateTime(); }

    // The calendar's year pop-up: the years from kPrimeiroAnoPopup to ten years past the
    // later of this year and the year shown, a column per decade; picking one turns the
    // calendar to it.
    QMenu* PopupAno() const { return FPopupAno; }
    void MostraPopupAno();

    // The day states: the days of a month the calendar shows in bold (days with
    // appointments, say). Asked each time the calendar shows a month; days the month does
    // not have are passed over. Without a handler no day is bold.
    std::function<QList<int>(TTBData& Sender, int Ano, int Mes)> OnEstadoDosDias;
    // Asks again for the month shown, after what the handler answers has changed.
    void AtualizaEstadoDosDias();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mostraCampo();
    void aoMudar();
    void gravaCampo();
    void marcaDias(int ano, int mes);

    QToolButton* FBotaoAno = nullptr;  // the calendar's own
    QMenu* FPopupAno = nullptr;
    bool FDataEHora = false;
    bool FMostrando = false;
};

}  // namespace zol
