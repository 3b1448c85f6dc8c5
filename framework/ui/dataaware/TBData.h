#pragma once

#include <QDateTimeEdit>

class QMenu;
class QToolButton;

#include "framework/ui/dataaware/TBSupport.h"

namespace zol {

// The date (or date and time) box with a calendar; an empty field shows a blank box. The
// calendar's year button opens a list of years that starts at 2000.
class TTBData : public QDateTimeEdit, public TBFieldControl {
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

protected:
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mostraCampo();
    void aoMudar();
    void gravaCampo();

    QToolButton* FBotaoAno = nullptr;  // the calendar's own
    QMenu* FPopupAno = nullptr;
    bool FDataEHora = false;
    bool FMostrando = false;
};

}  // namespace zol
