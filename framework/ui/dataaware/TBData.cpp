#include "framework/ui/dataaware/TBData.h"

#include <QCalendarWidget>
#include <QFocusEvent>

#include "platform/core/DateTime.h"
#include "platform/dataset/Field.h"

namespace zol {

TTBData::TTBData(QWidget* parent) : QDateTimeEdit(parent)
{
    setCalendarPopup(true);
    calendarWidget()->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    // The earliest date stands for "no date", shown blank.
    setMinimumDateTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    setSpecialValueText(QStringLiteral(" "));
    set_DataEHora(false);
    setDateTime(minimumDateTime());
    FLink.onShow = [this] { mostraCampo(); };
    FLink.onUpdateData = [this] { gravaCampo(); };
    connect(this, &QDateTimeEdit::dateTimeChanged, this, &TTBData::aoMudar);
}

void TTBData::set_DataEHora(bool on)
{
    FDataEHora = on;
    setDisplayFormat(on ? QStringLiteral("dd/MM/yyyy HH:mm") : QStringLiteral("dd/MM/yyyy"));
}

QString TTBData::DisplayFormat() const
{
    return FDataEHora ? QStringLiteral("dd/mm/yyyy hh:mm") : QStringLiteral("dd/mm/yyyy");
}

void TTBData::focusOutEvent(QFocusEvent* event)
{
    QDateTimeEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason)
        return;
    gravaCampo();
    coresAoSair(*this, FLink, isReadOnly());
}

void TTBData::mostraCampo()
{
    if (!FLink.dataSource())
        return;
    FModificado = false;
    const platform::Field* campo = FLink.field();
    FMostrando = true;
    if (campo && !campo->isNull())
        setDateTime(platform::toQDateTime(campo->asDateTime()));
    else
        setDateTime(minimumDateTime());
    FMostrando = false;
}

void TTBData::aoMudar()
{
    if (FMostrando || !FLink.dataSource())
        return;
    const QDateTime escolhido = dateTime();
    if (!FLink.beginEdit()) {
        mostraCampo();
        return;
    }
    FMostrando = true;
    setDateTime(escolhido);
    FMostrando = false;
    FModificado = true;
}

void TTBData::gravaCampo()
{
    if (!FModificado)
        return;
    FModificado = false;
    platform::Field* campo = FLink.field();
    if (!campo || !FLink.editing())
        return;
    const bool ok = executaOuAvisa([&] {
        if (isBlank())
            campo->clear();
        else
            campo->setAsDateTime(
                platform::fromQDateTime(FDataEHora ? dateTime() : QDateTime(date(), QTime(0, 0))));
    });
    if (!ok)
        mostraCampo();
}

}  // namespace zol
